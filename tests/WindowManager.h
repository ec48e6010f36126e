#pragma once

// A window manager on the test's X display, and the requests a desktop sends
// it about a window. A GUI test runs on a bare X server of its own
// (cmake/gui-test.sh), where nothing but the program sizes its windows; on a
// desktop a window manager does, from the size hints the window gives
// (WM_NORMAL_HINTS) and the requests of others: a task bar's or a title
// bar's maximise (_NET_WM_STATE), a pager's move-resize
// (_NET_MOVERESIZE_WINDOW), another program's plain resize (a
// ConfigureRequest). The window manager is openbox, which honours the size
// hints (scripts/setup.sh installs it). The test talks to the display over a
// connection of its own and sees the window manager's answers there, in the
// order the server sends them.

#include "WaitBound.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace wm {

class Display {
public:
    Display() : c(xcb_connect(nullptr, &screenNumber))
    {
        if (xcb_connection_has_error(c))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem)
            root = it.data->root;
    }
    ~Display() { xcb_disconnect(c); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    bool ok() const { return !xcb_connection_has_error(c) && root != XCB_NONE; }
    int screen() const { return screenNumber; }
    xcb_window_t rootWindow() const { return root; }

    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    }

    // This connection's events of a window: its configure notifies (real
    // and those the window manager sends) and its property changes.
    void watch(xcb_window_t window, uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE)
    {
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    // Waits, within the bound, for an event that 'matches' takes; the
    // events before it are dropped. Gives up early once 'over' says the
    // event can no longer come.
    bool waitFor(const std::function<bool(const xcb_generic_event_t *)> &matches,
                 const std::function<bool()> &over = [] { return false; })
    {
        bool seen = false;
        (void)QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                    seen = seen || matches(e);
                    std::free(e);
                    if (seen)
                        break;
                }
                return seen || xcb_connection_has_error(c) || over();
            },
            testwait::kEventMs);
        return seen;
    }

    // The window's size as the server has it.
    QSize size(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
        return g ? QSize(g->width, g->height) : QSize();
    }

    // A message to the window manager about a window (sent to the root
    // window, where window managers listen for requests about windows).
    void tellWindowManager(xcb_window_t window, const char *type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = atom(type);
        int i = 0;
        for (uint32_t d : data)
            m.data.data32[i++] = d;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&m));
        xcb_flush(c);
    }

    // Another program's resize of the window: the server hands it to the
    // window manager.
    void requestSize(xcb_window_t window, QSize size)
    {
        const uint32_t values[] = {uint32_t(size.width()), uint32_t(size.height())};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(c);
    }

    // Returns once the window manager has handled every request sent so far
    // about the window: it answers a request that changes nothing with a
    // configure notify of its own (as a window manager does for a request
    // it does not grant), after the requests before it.
    bool windowManagerCaughtUp(xcb_window_t window)
    {
        xcb_configure_window(c, window, 0, nullptr);
        xcb_flush(c);
        return waitFor([&](const xcb_generic_event_t *e) {
            const bool sent = e->response_type & 0x80;
            if ((e->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY || !sent)
                return false;
            return reinterpret_cast<const xcb_configure_notify_event_t *>(e)->window == window;
        });
    }

private:
    int screenNumber = 0;
    xcb_connection_t *c;
    xcb_window_t root = XCB_NONE;
};

// Openbox on the display, for the lifetime of the object.
class WindowManager {
public:
    // Starts it and returns once it manages the screen: it then names its
    // check window on the root window (_NET_SUPPORTING_WM_CHECK), having
    // taken over the requests of the windows on it.
    bool start(QString *error)
    {
        // On an X server: the suite runs on its own (cmake/gui-test.sh). A
        // suite without a window of its own runs its programs there.
        const QString platform = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::platformName()
            : qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
        if (platform != QLatin1String("xcb")) {
            *error = QStringLiteral("a window manager needs the X server cmake/gui-test.sh starts, not the %1 platform")
                         .arg(platform);
            return false;
        }
        Display d;
        if (!d.ok()) {
            *error = QStringLiteral("no X display");
            return false;
        }
        const xcb_atom_t check = d.atom("_NET_SUPPORTING_WM_CHECK");
        d.watch(d.rootWindow(), XCB_EVENT_MASK_PROPERTY_CHANGE);
        // Its caches and settings in a folder of the test's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path());
        env.insert(QStringLiteral("HOME"), home.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!process.waitForStarted(testwait::kEventMs)) {
            *error = QStringLiteral("openbox did not start (%1); scripts/setup.sh installs it")
                         .arg(process.errorString());
            return false;
        }
        // It ends at once where another window manager has the screen.
        const bool managing = d.waitFor(
            [&](const xcb_generic_event_t *e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                return p->window == d.rootWindow() && p->atom == check && p->state == XCB_PROPERTY_NEW_VALUE;
            },
            [&] { return process.state() == QProcess::NotRunning; });
        if (!managing)
            *error = QStringLiteral("openbox did not take the screen: %1").arg(QString::fromLocal8Bit(process.readAll()));
        return managing;
    }

    ~WindowManager()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(testwait::kEventMs))
            process.kill();
        process.waitForFinished(testwait::kEventMs);
    }

private:
    QTemporaryDir home;
    QProcess process;
};

} // namespace wm

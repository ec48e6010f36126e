#pragma once

// Pages hosted the way the program hosts them, talking to the simulated
// controller over a real pseudo-terminal: shared resources, the program's
// link side as the program assembles it (LinkAssembly: the serial device,
// the connection supervisor, the record store that takes every reply and
// the controller status in its header; by default without the command
// queue, the flashing engine and the frame log, which only the window and
// the upgrade use), and a container (by default like the Basic one: help
// pane 240 wide, page id 19). No window: WindowRig.h puts the program's
// main window around the link.

#include "CmdTable.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "LinkAssembly.h"
#include "MessageBox.h"
#include "RecordStore.h"
#include "SimController.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "qPageTemplate.h"
#include "qResources.h"
#include "WaitBound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

namespace rig {

inline QByteArray bytesOf(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}
template <class T>
QByteArray bytesOf(const T &record)
{
    return bytesOf(&record, int(sizeof(T)));
}
template <class T>
T recordOf(const QByteArray &params)
{
    T r;
    memset(&r, 0, sizeof r);
    memcpy(&r, params.constData(), qMin(int(sizeof r), int(params.size())));
    return r;
}
// Fields of the packed records are compared through a copy: a reference to
// one may be misaligned.
template <class T>
T value(T v)
{
    return v;
}
inline float f32At(const QByteArray &b, int offset)
{
    float f;
    memcpy(&f, b.constData() + offset, 4);
    return f;
}
inline quint16 u16At(const QByteArray &b, int offset)
{
    return quint16(quint8(b[offset]) | (quint8(b[offset + 1]) << 8));
}
inline qint32 i32At(const QByteArray &b, int offset)
{
    qint32 v;
    memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Message boxes answered without a user: records title and text, clicks
// the button chosen by 'answer' (index into the box's buttons; -1 Escape).
// 'whileOpen', when set, runs first, as things that happen while the user
// reads the box (a reply arriving, say).
struct BoxLog {
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
        QString defaultButton{}; // text of the button Enter answers; empty: none
    };
    QList<Box> boxes;
    int answer = 0;
    std::function<void()> whileOpen;
    void install()
    {
        KelumMessageBox::setResponder([this](QMessageBox &box) {
            Box b;
            b.title = box.windowTitle();
            b.text = box.text();
            const auto buttons = box.buttons();
            for (QAbstractButton *button : buttons)
                b.buttons << button->text();
            if (box.defaultButton())
                b.defaultButton = box.defaultButton()->text();
            boxes << b;
            if (whileOpen)
                whileOpen();
            if (answer < 0 || answer >= buttons.size()) {
                QTest::keyClick(&box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *button : buttons) {
                if (button->text() == b.buttons.value(answer)) {
                    button->click();
                    return;
                }
            }
        });
    }
    ~BoxLog() { KelumMessageBox::setResponder(nullptr); }
};

// Hands a received frame (sync word first) to a page as the serial device
// does: the record store takes it before the page looks at it. Returns what
// the page's intake returns.
inline bool offer(qTabPage *page, QByteArray &frame)
{
    uvo::DevNotify n;
    n.type = uvo::DEV_NOTIFY_FRAME;
    n.header = reinterpret_cast<const uvo::cmd_header *>(frame.constData() + 4);
    uvo::records().fireNotify(n);
    return page->doCopyParameters(reinterpret_cast<uvo::cmd_header *>(frame.data() + 4));
}

// Counts the frames the serial device hands to its listeners, by command
// ID: a reply counted here has been taken in by every page.
class ReplyCount : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &notify) override
    {
        if (notify.type == uvo::DEV_NOTIFY_FRAME && notify.header)
            ++seen[notify.header->cmdId];
    }
    int of(quint16 id) const { return seen.value(id); }

private:
    QHash<quint16, int> seen;
};

// The link side the page suites use: the pages need neither the command
// queue nor the flashing engine.
inline LinkOptions pageLink()
{
    return LinkOptions{false, false, false};
}

class Rig {
public:
    // Starts the simulator and the link; pages are added to the container
    // afterwards, then open() opens the port.
    bool start(int helpWidth = 240, int containerId = 19, const LinkOptions &parts = pageLink())
    {
        if (!startLink(parts))
            return false;
        container.reset(new qPageTemplate(nullptr, helpWidth, 0, containerId));
        return true;
    }

    // Starts the simulator and the link with the parts named (no container:
    // a rig with a window takes the program's own).
    bool startLink(const LinkOptions &parts)
    {
        if (!SingletonEx<qResources>::_instance) {
            auto *res = new qResources(qApp);
            res->initial();
        }
        uvo::g_SimpleDevIo.setArrivalDelay(0);
        if (!dir.isValid() || !sim.start(dir.filePath("port")))
            return false;
        link = std::make_unique<LinkAssembly>(parts);
        // After the store: a reply counted here has been taken by it.
        link->addListener(&replies);
        return true;
    }

    bool open()
    {
        uvo::g_SimpleDevIo._fireDeviceArrival(dir.filePath("port"));
        return QTest::qWaitFor([] { return uvo::g_SimpleDevIo.isOpen(); }, testwait::kEventMs)
               && QTest::qWaitFor([] { return SingletonEx<qConnector>::_instance->bConnected != 0; }, testwait::kEventMs);
    }

    // Adds the page to the container, shows it, opens the port and enters
    // the page. Returns the log index from which the page's entry reads
    // arrive, or -1 when the port did not open.
    int hostAndEnter(qPageTemplate *page)
    {
        container->addTabPage(page);
        container->show();
        if (!open())
            return -1;
        const int from = mark();
        container->focusPage(container->pageCount() - 1);
        return from;
    }

    // Opens the port through the USB monitor watching its path, as the
    // program follows KELUM_RIVU_PORT: the port comes back by itself when
    // the controller re-enumerates (a reboot into its loader). Instead of
    // open().
    bool watchPort()
    {
        link->stopMonitor();
        link->startMonitor(dir.filePath("port"));
        return QTest::qWaitFor([] { return uvo::g_SimpleDevIo.isOpen(); }, testwait::kEventMs)
               && QTest::qWaitFor([] { return SingletonEx<qConnector>::_instance->bConnected != 0; }, testwait::kEventMs);
    }
    // The path is no longer watched: nothing opens the port again by itself.
    void stopWatchingPort() { link->stopMonitor(); }

    // Closes and reopens the port: a new "port opening" for the pages.
    // The controller's end starts afresh too (a fresh pty behind the same
    // path, while the port is closed): whatever it answered to the earlier
    // opening, written or still on its way, is discarded and never reaches
    // this one, so no page takes an earlier opening's answer as a record
    // received since this one. (Waiting for those answers instead has no
    // event to wait for: nothing says the last one has come.)
    bool reopen()
    {
        uvo::g_SimpleDevIo.DevClose();
        sim.hangUp();
        return open();
    }

    void stop()
    {
        uvo::g_SimpleDevIo.DevClose();
        if (container) {
            for (int i = 0; i < container->pageCount(); ++i)
                uvo::g_SimpleDevIo.removeListener(container->page(i));
        }
        container.reset();
        uvo::g_SimpleDevIo.removeListener(&replies);
        link.reset();
        sim.stop();
    }

    // The controller is pulled out and the USB monitor reports it.
    void unplug()
    {
        const QString port = uvo::g_SimpleDevIo.currentPortName();
        sim.unplug();
        uvo::g_SimpleDevIo._fireDeviceRemoveComplete(port);
    }

    // The controller is plugged in again after unplug().
    bool replug()
    {
        if (!sim.isPlugged())
            sim.replug();
        return open();
    }

    int mark() const { return sim.receivedCount(); }

    // Frames with the ID received at log index >= from.
    QList<kelumsim::LoggedFrame> frames(quint16 id, int from) const
    {
        QList<kelumsim::LoggedFrame> out;
        const auto all = sim.receivedFrames();
        for (int i = from; i < all.size(); ++i) {
            if (all[i].cmdId == id)
                out << all[i];
        }
        return out;
    }
    // IDs of the frames received at index >= from, leaving out the polls
    // and handshake frames listed in 'ignore'.
    QList<quint16> ids(int from, const QList<quint16> &ignore = {}) const
    {
        QList<quint16> out;
        const auto all = sim.receivedFrames();
        for (int i = from; i < all.size(); ++i) {
            if (!ignore.contains(all[i].cmdId))
                out << all[i].cmdId;
        }
        return out;
    }
    // Waits until 'count' frames with the ID have arrived since 'from'.
    bool waitFrames(quint16 id, int from, int count = 1, int timeoutMs = testwait::kEventMs) const
    {
        return QTest::qWaitFor([&] { return frames(id, from).size() >= count; }, timeoutMs);
    }
    // Gives the frames in flight time to arrive (for "nothing was sent").
    void settle(int ms = 150) const { QTest::qWait(ms); }

    // An unsolicited reply: result byte 0, then the record.
    void reply(quint16 id, const QByteArray &record) { sim.sendUnsolicited(id, QByteArray(1, '\0') + record); }
    // The same, waiting until a reply with that ID has reached the pages
    // (one already in flight may be the one counted: callers that need
    // their own check its content, in the cache say).
    bool replyTaken(quint16 id, const QByteArray &record, int timeoutMs = testwait::kEventMs)
    {
        const int before = replies.of(id);
        reply(id, record);
        return QTest::qWaitFor([&] { return replies.of(id) > before; }, timeoutMs);
    }

    // Sends the record as a reply and waits until 'cached' (the cache field
    // the pages copy it into) holds it and 'shown' is true. Should the cache
    // hold it already, a copy with its first byte changed goes first, so
    // that the wait ends on this reply and not on an earlier one.
    template <class T>
    bool deliver(quint16 id, const T &record, const T &cached, const std::function<bool()> &shown)
    {
        const auto holds = [&](const T &r) { return memcmp(&cached, &r, sizeof r) == 0; };
        if (holds(record)) {
            T other = record;
            reinterpret_cast<unsigned char *>(&other)[0] ^= 1;
            reply(id, bytesOf(other));
            if (!QTest::qWaitFor([&] { return holds(other) && shown(); }, testwait::kEventMs))
                return false;
        }
        reply(id, bytesOf(record));
        return QTest::qWaitFor([&] { return holds(record) && shown(); }, testwait::kEventMs);
    }

    QTemporaryDir dir;
    kelumsim::SimController sim;
    ReplyCount replies;
    std::unique_ptr<LinkAssembly> link;
    std::unique_ptr<qPageTemplate> container;
};

// A named widget of a page; a missing one is a broken fixture, not a result.
template <class T>
T *child(const QObject *root, const char *name)
{
    T *w = root->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// A page built now, so that its form takes the texts of the language in
// force, in 'container' (owned by it), shown and entered.
template <class Page>
Page *enterFresh(qPageTemplate &container, int pageId)
{
    auto *page = new Page(nullptr, 0, 0, pageId);
    container.addTabPage(page);
    container.show();
    container.focusPage(container.pageCount() - 1);
    return page;
}

} // namespace rig

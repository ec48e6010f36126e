#pragma once

// Pages hosted the way the program hosts them, talking to the simulated
// controller over a real pseudo-terminal: shared resources, the serial
// device, the connection supervisor, the controller status taken from every
// reply header as the main window takes it, and a container (by default
// like the Basic one: help pane 240 wide, page id 19).

#include "CmdTable.h"
#include "DevMonitor.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "MessageBox.h"
#include "SimController.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "qPageTemplate.h"
#include "qResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
struct BoxLog {
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
    };
    QList<Box> boxes;
    int answer = 0;
    void install()
    {
        KelumMessageBox::setResponder([this](QMessageBox &box) {
            Box b;
            b.title = box.windowTitle();
            b.text = box.text();
            const auto buttons = box.buttons();
            for (QAbstractButton *button : buttons)
                b.buttons << button->text();
            boxes << b;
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

// Takes the controller status from reply headers into the cache, as the
// main window does in the program.
class StatusTaker : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &notify) override
    {
        if (notify.type == uvo::DEV_NOTIFY_FRAME && uvo::GlobalDataCache::carriesStatus(notify.header))
            uvo::GlobalDataCache::_instance->takeStatus(notify.header);
    }
};

class Rig {
public:
    // Starts the simulator; pages are added to the container afterwards,
    // then open() opens the port.
    bool start(int helpWidth = 240, int containerId = 19)
    {
        if (!SingletonEx<qResources>::_instance) {
            auto *res = new qResources(qApp);
            res->initial();
        }
        uvo::DevIo::devIoPtr = &uvo::g_SimpleDevIo;
        uvo::DevCodec::crc_init = Singleton<GlobalCfg>::_instance->nCrcSeed;
        uvo::DevCodec::enable_crc = Singleton<GlobalCfg>::_instance->bCrcEnable;
        uvo::g_SimpleDevIo.setArrivalDelay(0);
        if (!dir.isValid() || !sim.start(dir.filePath("port")))
            return false;
        if (!SingletonEx<qConnector>::_instance)
            connector.reset(new qConnector);
        uvo::g_SimpleDevIo.addListener(SingletonEx<qConnector>::_instance);
        uvo::g_SimpleDevIo.addListener(&status);
        container.reset(new qPageTemplate(nullptr, helpWidth, 0, containerId));
        return true;
    }

    bool open()
    {
        uvo::g_SimpleDevIo._fireDeviceArrival(dir.filePath("port"));
        return QTest::qWaitFor([] { return uvo::g_SimpleDevIo.isOpen(); }, 5000)
               && QTest::qWaitFor([] { return SingletonEx<qConnector>::_instance->bConnected != 0; }, 5000);
    }

    // Opens the port through a watch of its path, as the program follows
    // KELUM_RIVU_PORT: the port comes back by itself when the controller
    // re-enumerates (a reboot into its loader). Instead of open().
    bool watchPort()
    {
        monitor.reset(new DevMonitor);
        monitor->setExtraPortPath(dir.filePath("port"));
        QObject::connect(monitor.get(), &DevMonitor::SignalDeviceArrival, &uvo::g_SimpleDevIo,
                         &uvo::SimpleDevIo::_fireDeviceArrival);
        QObject::connect(monitor.get(), &DevMonitor::SignalDeviceRemoveComplete, &uvo::g_SimpleDevIo,
                         &uvo::SimpleDevIo::_fireDeviceRemoveComplete);
        monitor->Setup();
        return QTest::qWaitFor([] { return uvo::g_SimpleDevIo.isOpen(); }, 5000)
               && QTest::qWaitFor([] { return SingletonEx<qConnector>::_instance->bConnected != 0; }, 5000);
    }

    // Closes and reopens the port: a new "port opening" for the pages.
    bool reopen()
    {
        uvo::g_SimpleDevIo.DevClose();
        QTest::qWait(50);
        return open();
    }

    void stop()
    {
        monitor.reset();
        uvo::g_SimpleDevIo.DevClose();
        if (container) {
            for (int i = 0; i < container->pageCount(); ++i)
                uvo::g_SimpleDevIo.removeListener(container->page(i));
        }
        container.reset();
        uvo::g_SimpleDevIo.removeListener(&status);
        if (connector)
            uvo::g_SimpleDevIo.removeListener(connector.get());
        connector.reset();
        sim.stop();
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
    bool waitFrames(quint16 id, int from, int count = 1, int timeoutMs = 5000) const
    {
        return QTest::qWaitFor([&] { return frames(id, from).size() >= count; }, timeoutMs);
    }
    // Gives the frames in flight time to arrive (for "nothing was sent").
    void settle(int ms = 150) const { QTest::qWait(ms); }

    // An unsolicited reply: result byte 0, then the record.
    void reply(quint16 id, const QByteArray &record) { sim.sendUnsolicited(id, QByteArray(1, '\0') + record); }

    QTemporaryDir dir;
    kelumsim::SimController sim;
    StatusTaker status;
    std::unique_ptr<qConnector> connector;
    std::unique_ptr<qPageTemplate> container;
    std::unique_ptr<DevMonitor> monitor;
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

} // namespace rig

#pragma once

// A flashing engine wired as the program wires it: the serial device opened
// and reopened by the monitor's watch of the simulator's port path, the
// acknowledgement logger registered first, and a probe after the engine that
// samples the app status and the logger's verbose flag on every frame of an
// active run.

#include "DevMonitor.h"
#include "DevUpgrade.h"
#include "LinkFixture.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "WaitBound.h"

#include <QList>

class FlashProbe : public uvo::DevListener {
public:
    FlashProbe(uvo::DevUpgrade &engine, uvo::DevAckID &logger) : up(engine), ack(logger) {}
    void fireNotify(const uvo::DevNotify &n) override
    {
        if (n.type != uvo::DEV_NOTIFY_FRAME || !up.bActive)
            return;
        statuses << qAppModel::_instance->getAppStatus();
        if (up.nReady == 1)
            verboseWhileReady << ack.verbose;
    }
    uvo::DevUpgrade &up;
    uvo::DevAckID &ack;
    QList<int> statuses;
    QList<bool> verboseWhileReady;
};

struct FlashRig {
    explicit FlashRig(int tickMs)
    {
        dev.setArrivalDelay(0);
        dev.addListener(&ack);
        dev.addListener(&up);
        dev.addListener(&probe);
        up.setTickInterval(tickMs);
        monitor.setExtraPortPath(port.path);
        monitor.connectDevice(&dev);
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    }

    // Reports the port: the device opens it.
    bool plugIn()
    {
        monitor.Setup();
        return QTest::qWaitFor([this] { return dev.isOpen(); }, testwait::kEventMs);
    }

    // Starts a run on the target.
    void flash(int device, bool direct, const QByteArray &image)
    {
        up.nDeviceId = uint8_t(device);
        up.nSubId = 0;
        up.nDirect = direct ? 1 : 0;
        up.upgradeData(image.constData(), int(image.size()), true);
    }

    // Plugs the port in, starts a run on the target and waits for its end;
    // false when the port did not open or the run did not end in time.
    bool flashToEnd(int device, bool direct, const QByteArray &image, int timeoutMs)
    {
        if (!plugIn())
            return false;
        flash(device, direct, image);
        return QTest::qWaitFor([this] { return up.bFinished; }, timeoutMs);
    }

    // The start, data and end records the loader received, in order.
    QList<kelumsim::LoggedFrame> loaderRecords() const
    {
        QList<kelumsim::LoggedFrame> out;
        for (const kelumsim::LoggedFrame &f : port.sim.receivedFrames())
            if (f.crcOk && uvo::loaderAckFor(f.cmdId) != 0)
                out << f;
        return out;
    }
    int received(quint16 id) const
    {
        int n = 0;
        for (const kelumsim::LoggedFrame &f : port.sim.receivedFrames())
            n += f.cmdId == id ? 1 : 0;
        return n;
    }

    SimPort port;
    uvo::SimpleDevIo dev;
    uvo::DevAckID ack;
    uvo::DevUpgrade up;
    FlashProbe probe{up, ack};
    DevMonitor monitor;
};

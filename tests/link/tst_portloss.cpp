// The controller's port going away and coming back, as the device hears of
// it from the monitor watching the port path and from the I/O thread seeing
// the port hang up.

#include "DevMonitor.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "SimpleDevIo.h"
#include "qConnector.h"

#include <QThread>
#include <QtTest>

using namespace uvo;

namespace {

// Whether a status query reached the controller on its nth pty.
bool queriedOn(const kelumsim::SimController &sim, int generation)
{
    for (const kelumsim::LoggedFrame &f : sim.receivedFrames())
        if (f.cmdId == 0x0101 && f.portGeneration == generation)
            return true;
    return false;
}

} // namespace

class TestPortLoss : public QObject {
    Q_OBJECT

    // A device and a monitor watching the simulator's path, wired as the
    // program wires them.
    struct Rig {
        Rig()
        {
            dev.setArrivalDelay(0);
            dev.addListener(&heard);
            monitor.setExtraPortPath(port.path);
            monitor.connectDevice(&dev);
        }
        SimPort port;
        SimpleDevIo dev;
        RecordingListener heard;
        DevMonitor monitor;
    };

private slots:
    void initTestCase()
    {
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    void unplugAndReplugThroughTheMonitor()
    {
        Rig r;
        QVERIFY(r.port.started);
        r.monitor.Setup(); // the port is already there: opened during Setup
        QCOMPARE(r.heard.types(), QList<uint32_t>{DEV_NOTIFY_OPENED});
        QCOMPARE(r.dev.currentPortName(), r.port.path);

        r.port.sim.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.types(),
                                  (QList<uint32_t>{DEV_NOTIFY_OPENED, DEV_NOTIFY_DISCONNECTED,
                                                   DEV_NOTIFY_DISCONNECTED}),
                                  3000);
        QVERIFY(!r.dev.isOpen());
        QVERIFY(!r.dev.Write(uint16_t(0x0101)));

        r.port.sim.replug();
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.count(DEV_NOTIFY_OPENED), 2, 3000);
        QCOMPARE(r.heard.types().size(), 4);
        QVERIFY(r.dev.Write(uint16_t(0x0101)));
        kelumsim::LoggedFrame f;
        QVERIFY(r.port.sim.waitForFrame(0x0101, 3000, &f) >= 0);
        QCOMPARE(f.portGeneration, 2);
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.frames().size(), 1, 3000);
    }

    // The device end closes and a new port takes the same path at once: no
    // removal is ever reported for it.
    void hangUpIsADisconnection()
    {
        Rig r;
        QVERIFY(r.port.started);
        // The monitor looks only when told to: the loss must be heard from
        // the port itself.
        r.monitor.checkExtraPath();
        QCOMPARE(r.heard.types(), QList<uint32_t>{DEV_NOTIFY_OPENED});

        LogCapture log;
        r.port.sim.hangUp();
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.types(),
                                  (QList<uint32_t>{DEV_NOTIFY_OPENED, DEV_NOTIFY_DISCONNECTED,
                                                   DEV_NOTIFY_DISCONNECTED}),
                                  3000);
        QVERIFY(log.messages().contains("Device Remove Completed : " + r.port.path));
        QVERIFY(!r.dev.isOpen());
        QVERIFY(!r.dev.Write(uint16_t(0x0101)));

        // The monitor's next look (it looks four times a second) opens the
        // port now behind the path.
        r.monitor.checkExtraPath();
        QCOMPARE(r.heard.types().size(), 4);
        QCOMPARE(r.heard.types().last(), uint32_t(DEV_NOTIFY_OPENED));
        QCOMPARE(r.dev.currentPortName(), r.port.path);
        QVERIFY(r.dev.Write(uint16_t(0x0101)));
        QVERIFY(r.port.sim.waitForFrame(0x0101, 3000) >= 0);
        QVERIFY(queriedOn(r.port.sim, 2));
    }

    // While the window's thread is busy nobody looks at the path, and the
    // port that comes back may carry the identity of the one that left: here
    // the watched path is the user's own link to the port, which stays, and
    // the port usually comes back under the device number it had.
    void replugWhileTheWindowThreadIsBlocked()
    {
        Rig r;
        QVERIFY(r.port.started);
        const QString own = r.port.dir.filePath(QStringLiteral("own-link"));
        QVERIFY(QFile::link(r.port.path, own));
        r.monitor.setExtraPortPath(own);
        qConnector connector;
        r.dev.addListener(&connector);
        r.monitor.Setup();
        QTRY_VERIFY_WITH_TIMEOUT(connector.bConnected, 5000);

        r.port.sim.unplug();
        QThread::msleep(500);
        r.port.sim.replug();
        QThread::msleep(500);

        // Connected again means: the handshake went out on the new port and
        // was answered.
        QTRY_VERIFY_WITH_TIMEOUT(queriedOn(r.port.sim, 2) && connector.bConnected, 5000);
        QVERIFY(r.dev.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestPortLoss)
#include "tst_portloss.moc"

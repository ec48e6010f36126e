// The controller's port going away and coming back, as the device hears of
// it from the monitor watching the port path and from the I/O thread seeing
// the port hang up.

#include "DevMonitor.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "SimpleDevIo.h"
#include "qConnector.h"
#include "WaitBound.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>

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
                                  testwait::kEventMs);
        QVERIFY(!r.dev.isOpen());
        QVERIFY(!r.dev.Write(uint16_t(0x0101)));

        r.port.sim.replug();
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.count(DEV_NOTIFY_OPENED), 2, testwait::kEventMs);
        QCOMPARE(r.heard.types().size(), 4);
        QVERIFY(r.dev.Write(uint16_t(0x0101)));
        kelumsim::LoggedFrame f;
        QVERIFY(r.port.sim.waitForFrame(0x0101, testwait::kEventMs, &f) >= 0);
        QCOMPARE(f.portGeneration, 2);
        QTRY_COMPARE_WITH_TIMEOUT(r.heard.frames().size(), 1, testwait::kEventMs);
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
                                  testwait::kEventMs);
        QVERIFY(log.messages().contains("Device Remove Completed : " + r.port.path));
        // The read that saw it returned end of file, which sets no error
        // number: the line names the hang-up, not what an earlier call left.
        QVERIFY2(log.messages().contains("port " + r.port.path + " hung up: the device end closed (hang-up)"),
                 qPrintable(log.text));
        QVERIFY(!r.dev.isOpen());
        QVERIFY(!r.dev.Write(uint16_t(0x0101)));

        // The monitor's next look (it looks four times a second) opens the
        // port now behind the path.
        r.monitor.checkExtraPath();
        QCOMPARE(r.heard.types().size(), 4);
        QCOMPARE(r.heard.types().last(), uint32_t(DEV_NOTIFY_OPENED));
        QCOMPARE(r.dev.currentPortName(), r.port.path);
        QVERIFY(r.dev.Write(uint16_t(0x0101)));
        QVERIFY(r.port.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
        QVERIFY(queriedOn(r.port.sim, 2));
    }

    // A listener runs an event loop of its own inside the first loss
    // notice (as a modal box does), and the watch of the path looks during
    // it (it looks four times a second; here the test has it look): it
    // finds the new port, which opens and connects before the loop ends.
    // Whichever report of the loss came first, the rest of that loss is not
    // handed on after the new opening, later looks do not report the port
    // once more, and the connection stays up: one loss, one arrival.
    void eventLoopInsideTheLossNotice_data()
    {
        QTest::addColumn<bool>("removalFirst");
        QTest::newRow("the port reports the hang-up") << false;
        QTest::newRow("a removal report comes first") << true;
    }
    void eventLoopInsideTheLossNotice()
    {
        QFETCH(bool, removalFirst);
        Rig r;
        QVERIFY(r.port.started);
        qConnector connector;
        r.dev.addListener(&connector);
        struct Spinner : DevListener {
            std::function<void()> whileOpen;
            int openings = 0;
            int noticesAfterOpening = 0;
            bool spun = false;
            QElapsedTimer sinceOpening;
            void fireNotify(const DevNotify &n) override
            {
                if (n.type == DEV_NOTIFY_OPENED) {
                    ++openings;
                    sinceOpening.start();
                    return;
                }
                if (n.type != DEV_NOTIFY_DISCONNECTED)
                    return;
                if (openings > 1)
                    ++noticesAfterOpening;
                if (!spun) {
                    spun = true;
                    whileOpen();
                }
            }
        } spinner;
        bool backInside = false;
        spinner.whileOpen = [&] {
            r.monitor.checkExtraPath();
            backInside = QTest::qWaitFor([&] { return spinner.openings > 1 && connector.bConnected; }, testwait::kEventMs);
        };
        r.dev.addListener(&spinner);
        int losses = 0;
        bool up = false;
        QObject scope;
        connect(&connector, &qConnector::connectionChanged, &scope, [&](bool now) {
            if (up && !now)
                ++losses;
            up = now;
        });
        r.monitor.checkExtraPath();
        QTRY_VERIFY_WITH_TIMEOUT(connector.bConnected, testwait::kEventMs);

        LogCapture log;
        r.port.sim.hangUp();
        if (removalFirst)
            r.dev._fireDeviceRemoveComplete(r.port.path);
        QTRY_VERIFY_WITH_TIMEOUT(spinner.spun, testwait::kEventMs);
        QVERIFY(backInside);
        // The looks of the next two seconds.
        QTimer looks;
        connect(&looks, &QTimer::timeout, &r.monitor, &DevMonitor::checkExtraPath);
        looks.start(250);
        QVERIFY(QTest::qWaitFor([&] { return spinner.sinceOpening.elapsed() >= 2000; }, testwait::kEventMs));
        looks.stop();
        QCOMPARE(losses, 1);
        QCOMPARE(spinner.openings, 2);
        QCOMPARE(spinner.noticesAfterOpening, 0);
        QVERIFY(connector.bConnected);
        QVERIFY(r.dev.isOpen());
        QVERIFY2(!log.messages().contains("Protocol error,close it."), qPrintable(log.text));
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
        QTRY_VERIFY_WITH_TIMEOUT(connector.bConnected, testwait::kEventMs);

        r.port.sim.unplug();
        QThread::msleep(500);
        r.port.sim.replug();
        QThread::msleep(500);

        // Connected again means: the handshake went out on the new port and
        // was answered.
        QTRY_VERIFY_WITH_TIMEOUT(queriedOn(r.port.sim, 2) && connector.bConnected, testwait::kEventMs);
        QVERIFY(r.dev.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestPortLoss)
#include "tst_portloss.moc"

// The controller upkeep without a window: the keep-alive on a device that keeps
// what it is given, the load and the reset against the simulator, the
// version gate's decision.

#include "CmdTable.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "LinkFixture.h"
#include "ControllerUpkeep.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "qCmdQueue.h"
#include "qConnector.h"
#include "WaitBound.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace uvo;

namespace {

quint16 frameId(const QByteArray &frame)
{
    return quint16(uint8_t(frame[9]) | (uint8_t(frame[10]) << 8)); // sync word, then the header
}

QList<quint16> ids(const QList<CmdInfo const *> &reads)
{
    QList<quint16> out;
    for (const CmdInfo *r : reads)
        out << r->id;
    return out;
}

// The upkeep on the simulator, connected and idle.
struct SimLink {
    SimLink()
    {
        dev.setArrivalDelay(0);
        dev.addListener(&connector);
        dev.addListener(&queue);
        dev._fireDeviceArrival(port.path);
        up = QTest::qWaitFor([&] { return connector.bConnected != 0; }, testwait::kEventMs)
            && QTest::qWaitFor([&] { return connector.nDeviceState != qConnector::DEVICE_STATE_PENDING; }, testwait::kEventMs);
        QObject::connect(&queue, &qCmdQueue::queuefinished, &sup, &ControllerUpkeep::queueFinished);
        port.sim.clearLog();
    }
    // The block 'readId' gets no answer: the queue's retry timer, driven
    // here, resends it three times and then drops it.
    bool giveUpOn(quint16 readId)
    {
        if (!QTest::qWaitFor([&] { return port.sim.waitForFrame(readId, 0) >= 0; }, testwait::kEventMs))
            return false;
        for (int i = 0; i < 4; ++i)
            queue.handleTimeout();
        return true;
    }
    // The IDs the controller received, in order, among 'wanted'.
    QList<quint16> received(const QList<quint16> &wanted) const
    {
        QList<quint16> out;
        for (const auto &f : port.sim.receivedFrames())
            if (wanted.contains(f.cmdId))
                out << f.cmdId;
        return out;
    }

    SimPort port;
    SimpleDevIo dev;
    qConnector connector;
    qCmdQueue queue;
    ControllerUpkeep sup{[this] { return static_cast<DevIo *>(&dev); }};
    bool up = false;
};

} // namespace

class TestControllerUpkeep : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        *GlobalDataCache::_instance = GlobalDataCache();
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
        GlobalCfg::_instance->szSeries = QStringLiteral("kelum");
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    // Every round: the short keep-alive (this series only, not while
    // flashing), the online side's beat, then the long one (not while
    // flashing or loading); nothing without a link. The round ends telling
    // whether the controller's error is shown (never from a loader).
    void keepAliveRound_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<quint16>>("frames"); // per round; 0 marks the beat
        QTest::addColumn<bool>("errorShown");
        const quint16 s = cmd_heartbeat_short, l = cmd_heartbeat;
        const int app = qConnector::DEVICE_STATE_NORMAL;
        QTest::newRow("idle") << true << int(qAppModel::APP_STATUS_IDLE) << "kelum" << app
                              << QList<quint16>{s, 0, l} << true;
        QTest::newRow("other series") << true << int(qAppModel::APP_STATUS_IDLE) << "other" << app
                                      << QList<quint16>{0, l} << true;
        QTest::newRow("loading") << true << int(qAppModel::APP_STATUS_LOADING) << "kelum" << app
                                 << QList<quint16>{s, 0} << true;
        QTest::newRow("resetting") << true << int(qAppModel::APP_STATUS_RESETTING) << "kelum" << app
                                   << QList<quint16>{s, 0, l} << true;
        QTest::newRow("upgrading") << true << int(qAppModel::APP_STATUS_UPGRADING) << "kelum" << app
                                   << QList<quint16>{0} << true;
        QTest::newRow("in loader") << true << int(qAppModel::APP_STATUS_IDLE) << "kelum"
                                   << int(qConnector::DEVICE_STATE_MC_LOADER)
                                   << QList<quint16>{s, 0, l} << false;
        QTest::newRow("no link") << false << int(qAppModel::APP_STATUS_IDLE) << "kelum" << app
                                 << QList<quint16>{} << false;
    }
    void keepAliveRound()
    {
        QFETCH(bool, linked);
        QFETCH(int, status);
        QFETCH(QString, series);
        QFETCH(int, state);
        QFETCH(QList<quint16>, frames);
        QFETCH(bool, errorShown);

        QuietDevIo dev;
        qConnector connector;
        connector.bConnected = linked;
        connector.nDeviceState = state;
        GlobalCfg::_instance->szSeries = series;
        qAppModel::_instance->setAppStatus(status);
        GlobalDataCache::_instance->nErrorCode = 7;

        ControllerUpkeep sup([&] { return static_cast<DevIo *>(&dev); });
        QCOMPARE(sup.keepAliveTimer()->interval(), 500);
        QVERIFY(sup.keepAliveTimer()->isActive());
        sup.keepAliveTimer()->stop(); // driven directly below

        QList<quint16> seen;
        connect(&sup, &ControllerUpkeep::keepAliveBeat, this, [&] {
            for (const QByteArray &f : dev.written)
                seen << frameId(f);
            seen << 0;
            dev.written.clear();
        });
        QSignalSpy shown(&sup, &ControllerUpkeep::controllerErrorShown);
        QList<quint16> expected;
        for (int round = 0; round < 2; ++round) {
            sup.keepAliveRound();
            for (const QByteArray &f : dev.written) {
                seen << frameId(f);
                if (frameId(f) == cmd_heartbeat) // the long one carries its one byte
                    QCOMPARE(f.mid(30, 1), QByteArray(1, '\x04'));
            }
            dev.written.clear();
            expected << frames;
        }
        QCOMPARE(seen, expected);
        QCOMPARE(shown.size(), linked ? 2 : 0);
        for (const auto &args : shown)
            QCOMPARE(args.first().toBool(), errorShown);
    }

    // The load reads every block the table marks, in the table's order, and
    // ends with the program idle again, whether every block answered or one
    // stayed silent; a reset never ends in a reset message.
    void load_data()
    {
        QTest::addColumn<bool>("silentBlock");
        QTest::newRow("every block answers") << false;
        QTest::newRow("one block silent") << true;
    }
    void load()
    {
        QFETCH(bool, silentBlock);
        const auto table = parameterLoadReads();
        const QList<quint16> reads = ids(QList<const CmdInfo *>(table.begin(), table.end()));
        QCOMPARE(reads.size(), 16);
        SimLink link;
        QVERIFY(link.up);
        if (silentBlock)
            link.port.sim.dropReplies(table.at(5)->replyId, -1);
        QSignalSpy finished(&link.queue, &qCmdQueue::queuefinished);
        QSignalSpy resets(&link.sup, &ControllerUpkeep::resetFinished);

        link.sup.loadParameters();
        QCOMPARE(qAppModel::_instance->getAppStatus(), int(qAppModel::APP_STATUS_LOADING));
        if (silentBlock)
            QVERIFY(link.giveUpOn(reads.at(5)));
        QVERIFY(finished.wait(testwait::kEventMs) || finished.size() == 1);
        QCOMPARE(finished.first().first().toBool(), !silentBlock);
        QCOMPARE(qAppModel::_instance->getAppStatus(), int(qAppModel::APP_STATUS_IDLE));
        QCOMPARE(resets.size(), 0);
        QList<quint16> got = link.received(reads);
        got.erase(std::unique(got.begin(), got.end()), got.end()); // resends of the silent block
        QCOMPARE(got, reads); // the load goes on past a silent block
    }

    // No load or reset while the program is busy or the controller sits in
    // its loader; no load before the controller's state is known either.
    void loadRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("resetRefused");
        QTest::newRow("upgrading") << int(qAppModel::APP_STATUS_UPGRADING) << int(qConnector::DEVICE_STATE_NORMAL) << true;
        QTest::newRow("resetting") << int(qAppModel::APP_STATUS_RESETTING) << int(qConnector::DEVICE_STATE_NORMAL) << true;
        QTest::newRow("loader") << int(qAppModel::APP_STATUS_IDLE) << int(qConnector::DEVICE_STATE_MC_LOADER) << true;
        QTest::newRow("pending") << int(qAppModel::APP_STATUS_IDLE) << int(qConnector::DEVICE_STATE_PENDING) << false;
    }
    void loadRefused()
    {
        QFETCH(int, status);
        QFETCH(int, state);
        QFETCH(bool, resetRefused);
        QuietDevIo dev;
        qConnector connector;
        qCmdQueue queue;
        dev.addListener(&queue);
        connector.bConnected = true;
        connector.nDeviceState = state;
        qAppModel::_instance->setAppStatus(status);
        ControllerUpkeep sup([&] { return static_cast<DevIo *>(&dev); });
        sup.loadParameters();
        QCOMPARE(qAppModel::_instance->getAppStatus(), status);
        QVERIFY(dev.written.isEmpty());
        QCOMPARE(sup.startReset(), !resetRefused);
        QCOMPARE(qAppModel::_instance->getAppStatus(),
                 resetRefused ? status : int(qAppModel::APP_STATUS_RESETTING));
        QCOMPARE(dev.written.isEmpty(), resetRefused);
        queue.clearAll();
    }

    // The reset reads the restore blocks with the restore status word and
    // reports its end, good or bad, leaving the program idle.
    void reset_data()
    {
        QTest::addColumn<bool>("silentBlock");
        QTest::newRow("every block answers") << false;
        QTest::newRow("one block silent") << true;
    }
    void reset()
    {
        QFETCH(bool, silentBlock);
        const auto table = parameterResetReads();
        const QList<quint16> reads = ids(QList<const CmdInfo *>(table.begin(), table.end()));
        SimLink link;
        QVERIFY(link.up);
        if (silentBlock)
            link.port.sim.dropReplies(table.at(2)->replyId, -1);
        QSignalSpy resets(&link.sup, &ControllerUpkeep::resetFinished);

        QVERIFY(link.sup.startReset());
        QCOMPARE(qAppModel::_instance->getAppStatus(), int(qAppModel::APP_STATUS_RESETTING));
        if (silentBlock)
            QVERIFY(link.giveUpOn(reads.at(2)));
        QVERIFY(resets.wait(testwait::kEventMs) || resets.size() == 1);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(resets.first().first().toBool(), !silentBlock);
        QCOMPARE(qAppModel::_instance->getAppStatus(), int(qAppModel::APP_STATUS_IDLE));
        QList<quint16> got;
        for (const auto &f : link.port.sim.receivedFrames())
            if (reads.contains(f.cmdId)) {
                QCOMPARE(f.status, quint16(kStatusQueuedRestore));
                if (got.isEmpty() || got.last() != f.cmdId)
                    got << f.cmdId;
            }
        QCOMPARE(got, reads);
    }

    // Minor number first, then the hidden one: older, newer or equal; once
    // per opening, and never armed by an opening during an upgrade.
    void versionGate_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("hide");
        QTest::addColumn<int>("code");
        QTest::newRow("equal") << 5 << 3 << 0;
        QTest::newRow("minor older") << 4 << 9 << 1;
        QTest::newRow("minor newer") << 6 << 0 << 2;
        QTest::newRow("hidden older") << 5 << 2 << 1;
        QTest::newRow("hidden newer") << 5 << 4 << 2;
    }
    void versionGate()
    {
        QFETCH(int, minor);
        QFETCH(int, hide);
        QFETCH(int, code);
        GlobalCfg::_instance->nFwMinor = 5;
        GlobalCfg::_instance->nFwHide = 3;
        uint8_t *fw = GlobalDataCache::_instance->fwVersion;
        fw[1] = uint8_t(minor);
        fw[2] = uint8_t(hide);
        ControllerUpkeep sup({});
        sup.keepAliveTimer()->stop();
        QSignalSpy checked(&sup, &ControllerUpkeep::versionChecked);

        sup.checkVersion();
        QCOMPARE(checked.size(), 0); // not armed before an opening
        sup.linkOpened();
        QVERIFY(sup.versionCheckArmed());
        sup.checkVersion();
        sup.checkVersion();
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked.first().first().toInt(), code);
        QVERIFY(!sup.versionCheckArmed());

        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
        sup.linkOpened();
        sup.checkVersion();
        QCOMPARE(checked.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestControllerUpkeep)
#include "tst_controllerupkeep.moc"

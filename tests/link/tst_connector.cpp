// The connection supervisor: the handshake on the wire, and what it makes of
// the answers of a controller in each of its conditions.

#include "CmdTable.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "RefFrame.h"
#include "SimCommands.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "WaitBound.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace uvo;

namespace {

// Every signal of the connector, in emission order.
QStringList *record(qConnector &c, QObject *context)
{
    // The caller owns this list; the tests hold it in a unique_ptr. The lambdas write through the
    // raw pointer, so the connector must not emit after the list is deleted.
    auto *out = new QStringList;
    QObject::connect(&c, &qConnector::connectionChanged, context,
                     [out](bool b) { *out << QString("connected(%1)").arg(int(b)); });
    QObject::connect(&c, &qConnector::dataTransfer, context,
                     [out](bool b) { *out << QString("transfer(%1)").arg(int(b)); });
    QObject::connect(&c, &qConnector::connectFail, context, [out] { *out << "fail"; });
    QObject::connect(&c, &qConnector::deviceAbnormal, context,
                     [out](int s) { *out << QString("abnormal(%1)").arg(s); });
    return out;
}

// Keeps the log lines tagged CONNECT and cuts everything up to the first closing bracket and
// space, so the expected texts need not contain the variable tag.
QStringList connectLines(const LogCapture &log)
{
    QStringList out;
    for (const QString &l : log.lines())
        if (l.startsWith("[CONNECT "))
            out << l.mid(l.indexOf("] ") + 2);
    return out;
}

} // namespace

class TestConnector : public QObject {
    Q_OBJECT

private slots:
    // Once per run is enough here, since no test in this class changes the two settings. The seed
    // has to match the one behind ref::frame, or the wire comparisons fail.
    void initTestCase()
    {
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    // Each row pairs a simulated controller condition with the expected signals in exact order.
    // Every answer ends in transfer(0), and the first status answer adds connected(1) before it.
    // An abnormal signal comes ahead of both, so a listener knows about the loader before it hears
    // of the connection.
    void handshakeScenarios_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("loaderDevice");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("extraPings"); // status queries sent after the handshake
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("signalOrder");

        using M = kelumsim::Mode;
        using O = kelumsim::HandshakeOrder;
        const QString t0 = "transfer(0)", c1 = "connected(1)";
        QTest::newRow("application firmware")
            << int(M::Normal) << 0 << int(O::InfoThenStatus) << 0 << 0 << QStringList{}
            << QStringList{t0, c1, t0};
        // One transfer(0) in this row means a single answer: in this mode the information query
        // stays unanswered. The loader is recognised from the status answer alone and reported as
        // device 1.
        QTest::newRow("main controller in its loader, over USB")
            << int(M::McLoader) << 0 << int(O::InfoThenStatus) << 0 << 1
            << QStringList{"Main Controller is in loader mode. Connect type :USB"}
            << QStringList{"abnormal(1)", c1, t0};
        QTest::newRow("RC unit in its loader")
            << int(M::CanLoader) << 8 << int(O::InfoThenStatus) << 0 << 8
            << QStringList{"RC is in loader mode."} << QStringList{t0, "abnormal(8)", c1, t0};
        QTest::newRow("LED unit in its loader")
            << int(M::CanLoader) << 4 << int(O::InfoThenStatus) << 0 << 4
            << QStringList{"LED is in loader mode."} << QStringList{t0, "abnormal(4)", c1, t0};
        QTest::newRow("main controller in its loader, over CAN")
            << int(M::CanLoader) << 1 << int(O::InfoThenStatus) << 0 << 1
            << QStringList{"Main Controller is in loader mode. Connect type :CAN"}
            << QStringList{t0, "abnormal(1)", c1, t0};
        // Device 2 is stored as the state and logged, but raises no abnormal signal. The extra
        // query shows that the finding is settled: its answer adds a transfer(0) and no second log
        // line.
        QTest::newRow("another device in its loader: logged only")
            << int(M::CanLoader) << 2 << int(O::InfoThenStatus) << 1 << 2
            << QStringList{"In loader mode. deviceID = 0x02"} << QStringList{t0, c1, t0, t0};
        // A status answer that arrives before the information answer is not searched for a device
        // in its loader, so the state becomes 0 although device 8 is in its loader. The next row
        // shows that the check stays open and a later query finds it.
        QTest::newRow("information answer late: status read as the controller's")
            << int(M::CanLoader) << 8 << int(O::StatusThenInfo) << 0 << 0 << QStringList{}
            << QStringList{c1, t0, t0};
        QTest::newRow("information answer late, next status query finds the RC loader")
            << int(M::CanLoader) << 8 << int(O::StatusThenInfo) << 1 << 8
            << QStringList{"RC is in loader mode."}
            << QStringList{c1, t0, t0, "abnormal(8)", t0};
        QTest::newRow("no information answer at all")
            << int(M::CanLoader) << 8 << int(O::NoInfo) << 1 << 0 << QStringList{}
            << QStringList{c1, t0, t0};
    }

    void handshakeScenarios()
    {
        QFETCH(int, mode);
        QFETCH(int, loaderDevice);
        QFETCH(int, order);
        QFETCH(int, extraPings);
        QFETCH(int, state);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, signalOrder);

        SimPort p;
        QVERIFY(p.started);
        p.sim.setMode(kelumsim::Mode(mode), quint8(loaderDevice));
        p.sim.setHandshakeOrder(kelumsim::HandshakeOrder(order));
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        qConnector connector;
        dev.addListener(&connector);
        std::unique_ptr<QStringList> sig(record(connector, this));
        LogCapture log;
        dev._fireDeviceArrival(p.path);
        // No event loop has run since the arrival, so no answer has been handled yet: the state is
        // still the unknown value -1 and the information answer is still awaited.
        QCOMPARE(connector.nDeviceState, -1);
        QCOMPARE(connector.bAwaitingDeviceInfo, 1);

        // Exactly the two handshake frames, in order.
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
        const QList<kelumsim::LoggedFrame> wire = p.sim.receivedFrames();
        QCOMPARE(wire.size(), 2);
        QCOMPARE(wire[0].bytes.size(), 36);
        QCOMPARE(wire[0].bytes, ref::frame(0x0FB1, QByteArray::fromHex("0800")));
        QCOMPARE(wire[1].bytes.size(), 34);
        QCOMPARE(wire[1].bytes, ref::frame(0x0101));

        // Number of answers the handshake itself brings. In the late RC row three transfer(0) are
        // expected with one extra query, so two must arrive before that query goes out.
        const int before = int(signalOrder.count("transfer(0)")) - extraPings;
        QTRY_COMPARE_WITH_TIMEOUT(int(sig->count("transfer(0)")), before, testwait::kEventMs);
        for (int i = 0; i < extraPings; ++i) {
            // Waits for each answer before sending the next query, so the signals of two answers
            // cannot mix.
            const int n = int(sig->count("transfer(0)"));
            QVERIFY(dev.Write(uint16_t(0x0101)));
            QTRY_COMPARE_WITH_TIMEOUT(int(sig->count("transfer(0)")), n + 1, testwait::kEventMs);
        }
        QTest::qWait(50); // nothing further is expected
        QCOMPARE(*sig, signalOrder);
        QCOMPARE(connector.nDeviceState, state);
        QCOMPARE(connectLines(log), lines);
        QCOMPARE(int(connector.bConnected), 1);

        // A removal tells it twice that the link is gone.
        sig->clear();
        dev._fireDeviceRemoveComplete(p.path);
        QCOMPARE(*sig, (QStringList{"connected(0)", "connected(0)"}));
        QCOMPARE(int(connector.bConnected), 0);
    }

    // Feeds answers by hand in orders the simulator does not offer. The upper four bits of the
    // result byte give the device: 0x40 leads to state 4 and 0x80 to state 8. The checked column
    // tells whether the connector has settled the matter and ignores the result bytes of later
    // answers.
    void answerSequences_data()
    {
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QStringList>("signalOrder");
        const QByteArray info = ref::reply(0x0FB2, QByteArray(32, '\0'));
        auto status = [](uint8_t r) { return ref::reply(0x0102, QByteArray(), r); };
        const QString t0 = "transfer(0)", c1 = "connected(1)";

        QTest::newRow("0 after the information answer: checked again next time")
            << QList<QByteArray>{info, status(0), status(0x40)} << 4 << 1
            << QStringList{t0, c1, t0, "abnormal(4)", t0};
        // 0x20 sets state 2 and closes the check. The later 0x80 leaves the state at 2 and brings
        // no abnormal signal, just its transfer(0).
        QTest::newRow("unknown device: recorded, not examined again")
            << QList<QByteArray>{info, status(0x20), status(0x80)} << 2 << 1
            << QStringList{t0, c1, t0, t0};
        // Before the information answer, 0x12 is not split into a device number. It connects and
        // leaves the check open, so 0x80 can still be found afterwards.
        QTest::newRow("not 0xFE before the information answer: open")
            << QList<QByteArray>{status(0x12), info, status(0x80)} << 8 << 1
            << QStringList{c1, t0, t0, "abnormal(8)", t0};
        // 0xFE counts as the loader marker of the main controller even without an information
        // answer. It closes the check at state 1, and the later 0x80 no longer changes it.
        QTest::newRow("loader marker with the information answer after it")
            << QList<QByteArray>{status(0xFE), info, status(0x80)} << 1 << 1
            << QStringList{"abnormal(1)", c1, t0, t0, t0};
        // No result byte, no loader mark: the controller runs its application,
        // and the next answer is still examined.
        QTest::newRow("status answer without a result byte: normal mode, check stays open")
            << QList<QByteArray>{info, ref::frame(0x0102), status(0x40)} << 4 << 1
            << QStringList{t0, c1, t0, "abnormal(4)", t0};
        QTest::newRow("status answer without a result byte before the information answer")
            << QList<QByteArray>{ref::frame(0x0102)} << 0 << 0 << QStringList{c1, t0};
        // An ordinary reply passes through as transfer(0). It neither connects nor moves the state
        // from -1, because a status answer is needed for both.
        QTest::newRow("other frames do not connect")
            << QList<QByteArray>{ref::reply(0x0257, QByteArray(60, '\0'))} << -1 << 0
            << QStringList{t0};
    }

    void answerSequences()
    {
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, state);
        QFETCH(int, checked);
        QFETCH(QStringList, signalOrder);
        // This device stores written frames and takes notifications by direct call. No event loop
        // runs between them, so the signals compared below come from these calls alone.
        QuietDevIo dev;
        qConnector connector;
        dev.addListener(&connector);
        std::unique_ptr<QStringList> sig(record(connector, this));
        dev.notify(DEV_NOTIFY_OPENED);
        // Opening sends the handshake pair at once, before any answer is fed in.
        QCOMPARE(dev.written.size(), 2);
        for (const QByteArray &f : frames)
            dev.notify(DEV_NOTIFY_FRAME, f);
        QCOMPARE(*sig, signalOrder);
        QCOMPARE(connector.nDeviceState, state);
        QCOMPARE(int(connector.bStateChecked), checked);
    }

    // A lost or mangled status answer gets the status query again, every
    // retry interval, three times at most; then the port is left open and
    // idle with one log line.
    void handshakeRetries_data()
    {
        QTest::addColumn<QString>("fault");       // simulator command
        QTest::addColumn<int>("statusQueries");   // 0x0101 frames on the wire
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("lines");   // "CONNECT" log lines
        // Two queries on the wire: the one of the handshake, whose answer is dropped, and the
        // first resend, which is answered.
        QTest::newRow("first status answer lost") << "drop 0x0102 1" << 2 << true << 0 << QStringList{};
        QTest::newRow("first status answer with a broken CRC")
            << "badcrc 0x0102 1" << 2 << true << 0 << QStringList{};
        // An answer without a result byte is still an answer. It connects with state 0, so the
        // count stays at 1 and nothing is resent.
        QTest::newRow("status answer without a result byte")
            << "noresult 0x0102 1" << 1 << true << 0
            << QStringList{"Status answer without a result byte: normal mode."};
        // The first query plus three resends make 4. The state stays -1, since no status answer
        // was ever read.
        QTest::newRow("no status answer at all")
            << "drop 0x0102 all" << 4 << false << -1 << QStringList{"connect fail, try re-plug"};
    }

    void handshakeRetries()
    {
        QFETCH(QString, fault);
        QFETCH(int, statusQueries);
        QFETCH(bool, connected);
        QFETCH(int, state);
        QFETCH(QStringList, lines);
        SimPort p;
        QVERIFY(p.started);
        // The fault has to be set before the arrival below, because opening the port starts the
        // handshake straight away.
        QCOMPARE(kelumsim::runCommand(p.sim, fault).ok, true);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        qConnector connector;
        // Shortens the interval before the port opens, so all three resends and the final failure
        // fit into the wait below.
        connector.setHandshakeRetryInterval(250);
        dev.addListener(&connector);
        QSignalSpy failed(&connector, &qConnector::handshakeFailed);
        LogCapture log;
        dev._fireDeviceArrival(p.path);
        if (connected)
            QTRY_VERIFY_WITH_TIMEOUT(connector.bConnected, testwait::kEventMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, testwait::kEventMs);
        QTest::qWait(600); // two retry intervals: nothing further is sent
        int queries = 0;
        // Counts status queries alone; the information query is in the same list and is not
        // repeated with them.
        for (const kelumsim::LoggedFrame &f : p.sim.receivedFrames())
            queries += f.cmdId == 0x0101 ? 1 : 0;
        QCOMPARE(queries, statusQueries);
        QCOMPARE(bool(connector.bConnected), connected);
        QCOMPARE(connector.nDeviceState, state);
        QCOMPARE(connectLines(log), lines);
        QCOMPARE(failed.count(), connected ? 0 : 1);
        // Both outcomes end the handshake. A pending one would mean that resends or a late failure
        // could still follow.
        QVERIFY(!connector.handshakePending());
        QVERIFY(dev.isOpen()); // left open, idle
    }

    void closingEndsTheRetries()
    {
        QuietDevIo dev;
        qConnector connector;
        connector.setHandshakeRetryInterval(200);
        dev.addListener(&connector);
        dev.notify(DEV_NOTIFY_OPENED);
        // The handshake pair, then one status query again.
        QVERIFY(QTest::qWaitFor([&] { return dev.written.size() >= 3; }, testwait::kEventMs));
        QCOMPARE(dev.written.size(), 3);
        QCOMPARE(dev.written.last(), makePlainRequest(0x0101));
        dev.notify(DEV_NOTIFY_DISCONNECTED);
        QVERIFY(!connector.handshakePending());
        // Two intervals of 200 ms pass. A retry that survived the disconnect would show up as a
        // fourth frame.
        QTest::qWait(400);
        QCOMPARE(dev.written.size(), 3);
        // The next opening starts a fresh count.
        dev.notify(DEV_NOTIFY_OPENED);
        // The new opening adds its pair and three resends: 3 + 2 + 3 = 8. Had the earlier resend
        // still counted, the total would stop at 7.
        QTRY_COMPARE_WITH_TIMEOUT(dev.written.size(), 8, testwait::kEventMs);
        QTest::qWait(400);
        QCOMPARE(dev.written.size(), 8);
    }

    // A flashing run (app status 1) pings its own target: the resends and
    // the failure wait for its end, then go on where they stopped.
    void noResendsDuringAFlashingRun()
    {
        QuietDevIo dev;
        qConnector connector;
        connector.setHandshakeRetryInterval(20);
        dev.addListener(&connector);
        QSignalSpy failed(&connector, &qConnector::handshakeFailed);
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
        // A failing check returns from the function at once. The guard still sets the shared app
        // status back to idle, otherwise the tests that follow would run with their resends held
        // back.
        auto idle = qScopeGuard([] { qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE); });
        dev.notify(DEV_NOTIFY_OPENED);
        QCOMPARE(dev.written.size(), 2); // the handshake pair
        QTest::qWait(200);               // ten resend intervals
        QCOMPARE(dev.written.size(), 2);
        QCOMPARE(failed.count(), 0);
        // The handshake is held, not dropped: it stays pending, so that the resends can go on once
        // the status is idle.
        QVERIFY(connector.handshakePending());
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, testwait::kEventMs);
        // None of the resends was used up during the run, so the full number follows the pair
        // before the failure is reported.
        QCOMPARE(dev.written.size(), 2 + qConnector::kStatusResends);
        QCOMPARE(dev.written.last(), makePlainRequest(0x0101));
    }

    void otherNotifications()
    {
        QuietDevIo dev;
        qConnector connector;
        dev.addListener(&connector);
        std::unique_ptr<QStringList> sig(record(connector, this));
        // A repeated disconnect is reported each time, even when the connector was not connected
        // to begin with.
        dev.notify(DEV_NOTIFY_DISCONNECTED);
        dev.notify(DEV_NOTIFY_DISCONNECTED);
        dev.notify(DEV_NOTIFY_TRANSFER);
        // Set by hand so that the effect of the failure is visible: it clears the flag and emits
        // the fail signal, without a connected(0) beside it.
        connector.bConnected = 1;
        dev.notify(DEV_NOTIFY_CONNECT_FAIL);
        // A code the connector does not know changes nothing and emits nothing.
        dev.notify(9);
        QCOMPARE(*sig, (QStringList{"connected(0)", "connected(0)", "transfer(1)", "fail"}));
        QCOMPARE(int(connector.bConnected), 0);
        // None of these notifications starts a handshake; in these tests that takes the opened
        // one.
        QVERIFY(dev.written.isEmpty());
    }

    void queryDeviceInfoFrame()
    {
        QuietDevIo dev;
        qConnector connector;
        dev.addListener(&connector);
        // The two arguments become the two payload bytes, 09 01. The frame has 36 bytes, so
        // comparing the first 34 covers everything except the CRC.
        connector.queryDeviceInfo(9, 1);
        QCOMPARE(dev.written.size(), 1);
        // Unsealed here: the device writes the CRC.
        QCOMPARE(dev.written[0].left(34), ref::frame(0x0FB1, QByteArray::fromHex("0901")).left(34));
        // Each test builds its own connector, so the shared instance pointer has to follow the one
        // that is alive now.
        QCOMPARE(SingletonEx<qConnector>::_instance, &connector);
    }

    // A key is a section and a name with exactly one slash between them. The value must already be
    // stored with the same type, so setValue can change an entry but neither retype nor create
    // one.
    void setValueNeedsOneDelimiterAndTheStoredType_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ok");
        QTest::newRow("stored, same type") << "gain/pitch" << int(VT_QUINT16) << true;
        QTest::newRow("stored, other type") << "gain/pitch" << int(VT_QUINT8) << false;
        QTest::newRow("not stored") << "gain/roll" << int(VT_QUINT16) << false;
        QTest::newRow("no delimiter") << "gainpitch" << int(VT_QUINT16) << false;
        QTest::newRow("two delimiters") << "gain/pitch/x" << int(VT_QUINT16) << false;
    }

    void setValueNeedsOneDelimiterAndTheStoredType()
    {
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(bool, ok);
        DevModel &model = *Singleton<DevModel>::_instance;
        DevVariant stored;
        stored.type = VT_QUINT16;
        stored.value[0] = 1;
        // Stored anew for each row, so a value changed by the row before cannot influence this
        // one.
        model.setVar(L"gain", L"pitch", stored);
        qConnector connector;
        DevVariant v;
        v.type = type;
        v.value[0] = 7;
        QCOMPARE(connector.setValue(key, v), ok);
        DevVariant now;
        model.getVar(L"gain", L"pitch", now);
        // Checks the model as well as the return value: an accepted call leaves 7, a refused one
        // must leave the stored 1 untouched.
        QCOMPARE(int(now.value[0]), ok ? 7 : 1);
        // The model is shared by the whole process, so the entry is removed again at the end.
        model.delVar(L"gain", L"pitch");
    }
};

// Runs with a core application and no GUI. Its event handling is what lets the waits above deliver
// serial data and retry timeouts.
QTEST_GUILESS_MAIN(TestConnector)
#include "tst_connector.moc"

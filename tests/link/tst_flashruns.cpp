// Flashing runs through the serial device and the monitor's watch against the
// simulated controller on a real pty: direct and CAN-relayed runs that
// succeed, the loader's faults, and acknowledgements that do not belong to
// the record in flight.

#include "FlashRig.h"
#include "LogCapture.h"
#include "qConnector.h"
#include "WaitBound.h"

#include <QtTest>

using namespace uvo;
using kelumsim::FlashResult;
using kelumsim::Mode;

namespace {

int chunkOf(int device) { return device == 17 ? 128 : 256; }
int recordsOf(int device, int size) { return (size + chunkOf(device) - 1) / chunkOf(device) + 2; }

void addGimbalImu(kelumsim::SimController &sim)
{
    kelumsim::CanDevice g;
    g.type = 17;
    g.hwId = "KRGIMU0001";
    sim.setCanDevice(g);
}

constexpr int kFaultTickMs = 100;

} // namespace

class TestFlashRuns : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    void success_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("size");
        QTest::newRow("direct through 0x0242") << "0242" << 1 << 3000;
        QTest::newRow("direct through 0x0FA1") << "0FA1" << 1 << 3000;
        QTest::newRow("direct, already in the loader") << "loader" << 1 << 3000;
        QTest::newRow("direct, empty image") << "0242" << 1 << 0;
        QTest::newRow("can to the pmu") << "can" << 7 << 3000;
        QTest::newRow("can to the pmu, 257 bytes") << "can" << 7 << 257;
        QTest::newRow("can to a gimbal imu") << "can" << 17 << 1000;
    }

    // Real 600 ms tick.
    void success()
    {
        QFETCH(QString, entry);
        QFETCH(int, device);
        QFETCH(int, size);
        const bool direct = device == 1;
        FlashRig rig(DevUpgrade::kTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.setControllerCanEntry(entry == "0FA1");
        if (entry == "loader")
            sim.setMode(Mode::McLoader);
        if (device == 17)
            addGimbalImu(sim);
        QVERIFY(rig.plugIn());
        const int generation = sim.portGeneration();

        const QByteArray img = flashImage(size);
        rig.flash(device, direct, img);
        QCOMPARE(qAppModel::_instance->getAppStatus(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(rig.up.bFinished, testwait::kEventMs);
        QVERIFY(rig.up.bResult);
        QCOMPARE(rig.up.nPercent, 100);
        QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
        QVERIFY(rig.ack.verbose);
        QVERIFY(!rig.probe.statuses.isEmpty());
        QVERIFY(rig.probe.statuses.count(1) == rig.probe.statuses.size());
        if (direct) {
            QVERIFY(!rig.probe.verboseWhileReady.isEmpty());
            QVERIFY(!rig.probe.verboseWhileReady.contains(true));
        }

        // The loader holds the exact image, received once in order.
        const FlashResult r = sim.flashResult(quint8(device));
        QVERIFY(r.ended);
        QCOMPARE(r.image.toHex(), img.toHex());
        QCOMPARE(r.resentRecords, 0);
        QCOMPARE(r.sequenceErrors, 0);
        if (size > 0)
            QCOMPARE(r.imageFlag, quint8(1));
        QCOMPARE(r.verified, !direct);
        const QList<kelumsim::LoggedFrame> recs = rig.loaderRecords();
        QCOMPARE(recs.size(), recordsOf(device, size));
        for (int i = 0; i < recs.size(); ++i)
            QCOMPARE(int(recs[i].seq), i + 1);

        // How the loader was reached.
        QCOMPARE(rig.received(0x0242), entry == "0242" ? 1 : 0);
        if (entry == "loader") {
            QCOMPARE(rig.received(0x0FA0), 1);
            QCOMPARE(sim.portGeneration(), generation);
        } else {
            QVERIFY(sim.portGeneration() > generation);
        }

        // The next tick closes the port; a power cycle brings the controller back.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dev.isOpen(), 2 * DevUpgrade::kTickMs);
        QVERIFY(!rig.up.tickTimer()->isActive());
        sim.powerCycle();
        QTRY_VERIFY_WITH_TIMEOUT(rig.dev.isOpen(), testwait::kEventMs);
        QCOMPARE(sim.mode(), Mode::Normal);
        const int from = sim.receivedCount();
        QVERIFY(rig.dev.Write(uint16_t(0x0101)));
        QVERIFY(sim.waitForFrame(0x0101, testwait::kEventMs, nullptr, from) >= 0);
    }

    // The engine closes the port as soon as it reads the entry's
    // acknowledgement, and answers to its other frames may follow the
    // acknowledgement unread. The controller reboots once the
    // acknowledgement itself is read: the port re-enumerates within the
    // reboot and re-enumeration delays, never after waiting out the
    // simulator's bound for a host that does not read.
    void entryRebootIsNotHeldUp_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("statusDelayMs"); // the first status answer comes this much later
        QTest::addColumn<bool>("paced");
        QTest::newRow("relayed, paced at 115200 baud") << "can" << 7 << 0 << true;
        QTest::newRow("relayed, status answer after the acknowledgement") << "can" << 7 << 15 << false;
        QTest::newRow("direct through 0x0FA1, status answer after the acknowledgement") << "0FA1" << 1 << 15 << false;
        QTest::newRow("direct through 0x0242, paced") << "0242" << 1 << 0 << true;
    }

    void entryRebootIsNotHeldUp()
    {
        QFETCH(QString, entry);
        QFETCH(int, device);
        QFETCH(int, statusDelayMs);
        QFETCH(bool, paced);
        FlashRig rig(DevUpgrade::kTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.setPacing(paced);
        sim.setControllerCanEntry(entry == "0FA1");
        if (statusDelayMs > 0)
            sim.addFault({kelumsim::Fault::Delay, 0x0102, 1, statusDelayMs});
        QVERIFY(rig.plugIn());
        const QByteArray img = flashImage(600);
        rig.flash(device, device == 1, img);
        QTRY_VERIFY_WITH_TIMEOUT(rig.up.bFinished, testwait::kEventMs);
        QVERIFY(rig.up.bResult);
        QCOMPARE(sim.flashResult(quint8(device)).image.toHex(), img.toHex());
        const kelumsim::RebootReport r = sim.rebootReport();
        QCOMPARE(r.reboots, 1);
        QCOMPARE(r.boundReached, 0);
        QVERIFY(r.lastWaitUs >= 0);
        qInfo("acknowledgement written to reboot: %lld us; left unread: %d bytes", r.lastWaitUs, r.lastUnread);
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("line");
        const QString error = "data transmit error!", tries = "try 6 times failed ,Stop upgrade!",
                      silent = "Device is not responding ,Stop upgrade!";
        QTest::newRow("result 1 on the start record") << "fail 1" << 1 << 512 << false << error;
        QTest::newRow("result 1 on a data record") << "fail 3" << 1 << 512 << false << error;
        QTest::newRow("result 1 on the end record") << "fail 4" << 1 << 512 << false << error;
        QTest::newRow("result 1 on the relayed end record") << "fail 4" << 7 << 512 << false << error;
        QTest::newRow("acknowledgement dropped once") << "drop 3" << 1 << 1000 << true
                                                      << "success, re-power device !";
        QTest::newRow("data acknowledgement dropped always") << "drop always 3" << 1 << 1000 << false << tries;
        QTest::newRow("start acknowledgement dropped always") << "drop always 1" << 1 << 1000 << false << tries;
        QTest::newRow("loader never ready") << "never ready" << 1 << 512 << false << silent;
        QTest::newRow("can device absent") << "absent" << 12 << 512 << false << silent;
        QTest::newRow("slow re-appearance inside the limit") << "slow" << 1 << 512 << true
                                                             << "success, re-power device !";
        QTest::newRow("verify answers 1") << "verify fails" << 7 << 512 << false << "Verify result:0x01";
        QTest::newRow("verify answer never comes") << "verify silent" << 7 << 512 << false << silent;
        QTest::newRow("unplugged mid-run") << "unplug" << 1 << 20 * 256 << false << tries;
        QTest::newRow("late duplicate of the first data acknowledgement")
            << "late" << 1 << 20 * 256 << true << "success, re-power device !";
        QTest::newRow("broken crc on a data acknowledgement") << "badcrc" << 1 << 1000 << true
                                                              << "success, re-power device !";
        // A stray end acknowledgement arrives just ahead of the loader's own
        // answer, which refuses the end record.
        QTest::newRow("stray end acknowledgement, end record refused")
            << "fail stray 4" << 1 << 512 << false << error;
        QTest::newRow("stray end acknowledgement, relayed end record refused")
            << "fail stray 4" << 7 << 512 << false << error;
    }

    // Shortened tick; the give-up counts are driven tick by tick.
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(int, device);
        QFETCH(int, size);
        QFETCH(bool, success);
        QFETCH(QString, line);
        const bool direct = device == 1;
        const QStringList words = fault.split(' ');
        const int nth = words.last().toInt();
        // Where the rows count the sendings of a record, an answer must come
        // before the engine resends (two ticks after a sending): those rows
        // give the loader the engine's own tick, not the shortened one.
        const bool countsSendings = words[0] == "fail" || (words[0] == "drop" && words[1] != "always")
                                    || fault == "late" || fault == "badcrc";
        const int tickMs = countsSendings ? int(DevUpgrade::kTickMs) : kFaultTickMs;
        FlashRig rig(tickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        if (words[0] == "fail")
            sim.failFlashRecord(nth);
        if (words[0] == "fail" && words[1] == "stray")
            sim.strayAck(nth, direct ? 0x0241 : 0x0FA7, 0);
        else if (words[0] == "drop")
            sim.dropFlashAck(nth, words[1] == "always");
        else if (fault == "never ready")
            sim.setLoaderNeverReady(true);
        else if (fault == "slow")
            sim.setReenumerationDelay(40 * kFaultTickMs);
        else if (fault == "verify fails")
            sim.setFailVerify(true);
        else if (fault == "verify silent")
            sim.dropReplies(0x0FA9, -1);
        else if (fault == "unplug" || fault == "late")
            sim.setFlashRecordDelay(20);
        if (fault == "late")
            sim.addFault({kelumsim::Fault::Delay, 0x0236, 1, 4 * tickMs});
        else if (fault == "badcrc")
            sim.addFault({kelumsim::Fault::BadCrc, 0x0236, 1, 0});
        QVERIFY(rig.plugIn());
        QSignalSpy errors(&rig.up, &DevUpgrade::upgradeError);
        QSignalSpy checks(&rig.up, &DevUpgrade::upgradeCheckResult);
        QSignalSpy verifying(&rig.up, &DevUpgrade::upgradeStartCheck);
        LogCapture log;

        const QByteArray img = flashImage(size);
        rig.flash(device, direct, img);
        const int records = recordsOf(device, size);
        if (fault == "never ready" || fault == "absent") {
            // Tick by tick: the 52nd tick without readiness gives up.
            rig.up.tickTimer()->stop();
            for (int t = 1; t <= 51; ++t) {
                rig.up.handleTimeout();
                QTest::qWait(2);
            }
            QVERIFY(!rig.up.bFinished);
            QCOMPARE(int(log.text.count("Waitting for Response...")), 51);
            rig.up.handleTimeout();
            QVERIFY(rig.up.bFinished);
        } else if (fault == "verify silent") {
            QTRY_VERIFY2_WITH_TIMEOUT(rig.received(0x0FA8) == 1, qPrintable(log.text), testwait::kEventMs);
            QCOMPARE(rig.up.queuedRecords(), 0);
            // Counted from the end record's acknowledgement, which reset the
            // count; the real tick may have run a few times since.
            rig.up.tickTimer()->stop();
            for (int t = rig.up.nTicks + 1; t <= 51; ++t)
                rig.up.handleTimeout();
            QVERIFY(!rig.up.bFinished);
            rig.up.handleTimeout();
            QVERIFY(rig.up.bFinished);
        } else if (fault == "unplug") {
            QTRY_VERIFY_WITH_TIMEOUT(rig.loaderRecords().size() >= 5, testwait::kEventMs);
            sim.unplug();
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.up.bFinished, testwait::kEventMs);
        // The console progress bar shares lines with the log: look at the text.
        QVERIFY2(log.text.contains(line), qPrintable(log.text));
        QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
        QCOMPARE(rig.up.bResult, success);
        QCOMPARE(rig.up.nPercent, 100);
        QCOMPARE(log.text.contains("success, re-power device !"), success);

        const FlashResult r = sim.flashResult(quint8(device));
        const QList<kelumsim::LoggedFrame> recs = rig.loaderRecords();
        if (success) {
            QVERIFY(r.ended);
            QCOMPARE(r.image.toHex(), img.toHex());
        }
        if (words[0] == "fail") {
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors.at(0).at(0).toInt(), 1);
            // Nothing is sent after the refused record (the relayed end
            // record's acknowledgement has already released the verify).
            // The verify request is written just before the run ends; the
            // port closes on the next tick and may take it along unsent on a
            // loaded machine, so the engine's own report is what counts.
            const int verifies = nth == records && !direct ? 1 : 0;
            QCOMPARE(verifying.size(), verifies);
            QTest::qWait(3 * tickMs);
            QCOMPARE(rig.loaderRecords().size(), nth);
            QVERIFY(rig.received(0x0FA8) <= verifies);
            QCOMPARE(checks.size(), 0); // the late verify answer finds the run over
        } else if (words[0] == "drop") {
            const int sends = words[1] == "always" ? (nth == 1 ? 6 : 7) : 2;
            int same = 0;
            for (const kelumsim::LoggedFrame &f : recs)
                same += f.seq == nth ? 1 : 0;
            QCOMPARE(same, sends);
            if (success)
                QCOMPARE(r.resentRecords, 1);
        } else if (fault == "verify fails") {
            QCOMPARE(checks.size(), 1);
            QCOMPARE(checks.at(0).at(0).toInt(), 1);
        } else if (fault == "late" || fault == "badcrc") {
            QCOMPARE(r.resentRecords, 1);
            QCOMPARE(r.sequenceErrors, 0);
        }
    }

    void lateAnswerAndLostRecord_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("zeroSeq");
        QTest::addColumn<int>("k");
        // 20 data records: sequence numbers 2..21, the end record 22.
        const struct {
            const char *name;
            int k;
        } records[] = {{"first data record", 2}, {"middle data record", 11}, {"second-to-last data record", 20}};
        for (int device : {1, 7})
            for (bool zero : {false, true})
                for (const auto &rec : records)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(device == 1 ? "direct" : "relayed",
                                                      zero ? "answers 0" : "echoed", rec.name)))
                        << device << zero << rec.k;
    }

    // The loader answers record k only after its resend has gone out, so k
    // is answered twice; the first sending of k+1 is lost on the line and
    // the second answer of k arrives while k+1 is in flight. It must not be
    // taken for k+1's.
    void lateAnswerAndLostRecord()
    {
        QFETCH(int, device);
        QFETCH(bool, zeroSeq);
        QFETCH(int, k);
        const bool direct = device == 1;
        FlashRig rig(kFaultTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.setAckSeqZero(zeroSeq);
        sim.holdFirstAnswer(k);
        sim.loseRecord(k + 1);
        QVERIFY(rig.plugIn());
        LogCapture log;
        const QByteArray img = flashImage(20 * 256);
        rig.flash(device, direct, img);
        QTRY_VERIFY_WITH_TIMEOUT(rig.up.bFinished, testwait::kEventMs);

        // The scenario happened: k's first answer held, k resent before the
        // release, the release triggered by k+1's first sending, which was
        // dropped, and nothing past k+1 sent by then.
        const kelumsim::LateAnswerReport late = sim.lateAnswerReport();
        const QList<kelumsim::LoggedFrame> frames = sim.receivedFrames();
        QCOMPARE(late.heldSeq, k);
        QCOMPARE(late.lostSeq, k + 1);
        QVERIFY(late.heldAt >= 0);
        QCOMPARE(late.releasedAt, late.lostAt);
        QVERIFY(frames.at(late.lostAt).lost);
        QCOMPARE(int(frames.at(late.lostAt).seq), k + 1);
        QCOMPARE(int(late.releasedAckSeq), zeroSeq ? 0 : k);
        int sendingsOfK = 0, laterBefore = 0;
        for (int i = 0; i < late.lostAt; ++i) {
            const kelumsim::LoggedFrame &f = frames.at(i);
            if (!f.crcOk || loaderAckFor(f.cmdId) == 0)
                continue;
            sendingsOfK += f.seq == k ? 1 : 0;
            laterBefore += f.seq > k ? 1 : 0;
        }
        QVERIFY2(sendingsOfK >= 2, qPrintable(log.text));
        QCOMPARE(laterBefore, 0);

        // Never "Success" with another image.
        const FlashResult r = sim.flashResult(quint8(device));
        QCOMPARE(log.text.contains("success, re-power device !"), rig.up.bResult);
        if (rig.up.bResult) {
            QVERIFY(r.ended);
            QCOMPARE(r.image.toHex(), img.toHex());
        } else {
            QVERIFY2(log.text.contains("failure !"), qPrintable(log.text));
        }
        // An echoed number names the stale answer outright: k+1 is resent and
        // the run goes through.
        if (!zeroSeq)
            QVERIFY2(rig.up.bResult, qPrintable(log.text));
    }

    void heldAnswerThenLaterLoss_data()
    {
        QTest::addColumn<int>("device");
        QTest::newRow("direct") << 1;
        QTest::newRow("relayed") << 7;
    }

    // A loader that answers 0, on a line paced like the real one: the answer
    // to data record 10 is held 3 s (less than the answer window at the real
    // tick), so record 10 is resent and answered twice; much later the first
    // sending of record 50 is lost. That loss must be resent like any other.
    void heldAnswerThenLaterLoss()
    {
        QFETCH(int, device);
        const bool direct = device == 1;
        FlashRig rig(DevUpgrade::kTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.setAckSeqZero(true);
        sim.setRecordPace(28000);
        sim.holdAnswer(10, 3000);
        sim.loseRecord(50);
        LogCapture log;
        const QByteArray img = flashImage(64 * 256);
        QVERIFY2(rig.flashToEnd(device, direct, img, 120000), qPrintable(log.text));
        const kelumsim::LateAnswerReport late = sim.lateAnswerReport();
        QCOMPARE(late.lostSeq, 50);
        QVERIFY(sim.receivedFrames().at(late.lostAt).lost);
        const FlashResult r = sim.flashResult(quint8(device));
        QVERIFY2(rig.up.bResult, qPrintable(log.text));
        QVERIFY(r.ended);
        QCOMPARE(r.skippedRecords, 0);
        QCOMPARE(r.image.toHex(), img.toHex());
    }

    void strayEndAcknowledgementUnnumbered_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("refused");
        for (int size : {0, 256, 3000, 16 * 1024}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes, end refused").arg(size))) << size << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes, end accepted").arg(size))) << size << false;
        }
    }

    // A loader that answers 0; a stray end acknowledgement arrives while the
    // end record of a direct run is in flight, just ahead of the loader's own
    // answer. Refused: the loader has not taken the image. Accepted: two
    // end acknowledgements for one sending, which the engine cannot tell
    // from a stray taken for the end record's after a lost record.
    void strayEndAcknowledgementUnnumbered()
    {
        QFETCH(int, size);
        QFETCH(bool, refused);
        FlashRig rig(kFaultTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.setAckSeqZero(true);
        const int records = recordsOf(1, size);
        sim.strayAck(records, 0x0241, 0);
        if (refused)
            sim.failFlashRecord(records);
        LogCapture log;
        QVERIFY2(rig.flashToEnd(1, true, flashImage(size), 20000), qPrintable(log.text));
        QVERIFY2(!rig.up.bResult, qPrintable(log.text));
        QVERIFY(!log.text.contains("success, re-power device !"));
        QVERIFY2(log.text.contains(refused ? "data transmit error!" : "2 end acknowledgements for 1 sendings"),
                 qPrintable(log.text));
        QCOMPARE(rig.received(0x0240), 1);
        QCOMPARE(sim.flashResult(1).ended, !refused);
    }

    void otherNumberings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("lostAnswers");
        using N = kelumsim::AckNumbering;
        const struct {
            const char *name;
            N::Kind kind;
            int value;
        } loaders[] = {{"constant 1", N::Constant, 1}, {"counter from 0", N::Counter, 0}, {"counter from 1", N::Counter, 1}};
        for (const auto &l : loaders)
            for (int lost : {0, 1, 2})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 lost answer(s)").arg(l.name).arg(lost)))
                    << int(l.kind) << l.value << lost;
    }

    // Loaders that number their answers neither with the record's number nor
    // with 0. A lost answer is lost on the line: a counter has moved on.
    // Without losses the real tick leaves no room for a resend.
    void otherNumberings()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(int, lostAnswers);
        FlashRig rig(lostAnswers ? kFaultTickMs : int(DevUpgrade::kTickMs));
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        kelumsim::AckNumbering n;
        n.kind = kelumsim::AckNumbering::Kind(kind);
        n.value = quint16(value);
        sim.setAckNumbering(n);
        if (lostAnswers >= 1)
            sim.dropFlashAck(6, false);
        if (lostAnswers >= 2)
            sim.dropReplies(0x0236, 1); // the first data record's
        LogCapture log;
        const QByteArray img = flashImage(3000);
        QVERIFY2(rig.flashToEnd(1, true, img, 30000), qPrintable(log.text));
        QVERIFY2(rig.up.bResult, qPrintable(log.text));
        const FlashResult r = sim.flashResult(1);
        QVERIFY(r.ended);
        QCOMPARE(r.image.toHex(), img.toHex());
        if (lostAnswers)
            QVERIFY(r.resentRecords >= lostAnswers);
        else
            QCOMPARE(r.resentRecords, 0);
    }

    void otherModeAcknowledgements_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("zeroSeq");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("line");
        QTest::newRow("direct, echoed") << 1 << false << true << "success, re-power device !";
        QTest::newRow("direct, answers 0") << 1 << true << true << "success, re-power device !";
        // 0x0241 acknowledges the relayed end record but asks for no verify.
        QTest::newRow("relayed, echoed") << 7 << false << false << "Device is not responding ,Stop upgrade!";
    }

    // The loader answers every record with the other mode's acknowledgement
    // of the same kind (0x0FA3, 0x0FA5, 0x0FA7 in a direct run).
    void otherModeAcknowledgements()
    {
        QFETCH(int, device);
        QFETCH(bool, zeroSeq);
        QFETCH(bool, success);
        QFETCH(QString, line);
        FlashRig rig(kFaultTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setAckIdsOfOtherMode(true);
        sim.setAckSeqZero(zeroSeq);
        sim.setReenumerationDelay(100);
        LogCapture log;
        const QByteArray img = flashImage(3000);
        QVERIFY2(rig.flashToEnd(device, device == 1, img, 30000), qPrintable(log.text));
        QVERIFY2(log.text.contains(line), qPrintable(log.text));
        QCOMPARE(rig.up.bResult, success);
        const FlashResult r = sim.flashResult(quint8(device));
        QVERIFY(r.ended);
        QCOMPARE(r.image.toHex(), img.toHex());
        QCOMPARE(r.resentRecords, 0);
        QCOMPARE(rig.received(0x0FA8), 0);
    }

    // The connection supervisor listens as in the program, with a short
    // handshake resend interval. The loader's status answers are lost for a
    // while after the re-enumeration: the supervisor must not resend its
    // unaddressed status query (its answer would reach the engine as its
    // target's) nor declare the link failed while the run holds the app
    // status; the engine's own pings bring the loader up.
    void handshakeResendsWaitDuringARun()
    {
        qConnector connector; // outlives the device it listens to
        FlashRig rig(kFaultTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.setControllerCanEntry(true);
        connector.setHandshakeRetryInterval(kFaultTickMs / 4);
        rig.dev.addListener(&connector);
        QVERIFY(rig.plugIn());
        QTRY_VERIFY_WITH_TIMEOUT(connector.bConnected, testwait::kEventMs);
        const int generation = sim.portGeneration();
        sim.dropReplies(0x0102, 6);
        LogCapture log;
        const QByteArray img = flashImage(600);
        rig.flash(1, true, img);
        QTRY_VERIFY_WITH_TIMEOUT(rig.up.bFinished, testwait::kEventMs);
        QVERIFY2(rig.up.bResult, qPrintable(log.text));
        QCOMPARE(sim.flashResult(1).image.toHex(), img.toHex());
        QVERIFY(sim.portGeneration() > generation);
        int unaddressed = 0;
        for (const kelumsim::LoggedFrame &f : sim.receivedFrames())
            unaddressed += f.cmdId == 0x0101 && f.portGeneration > generation && f.params().isEmpty();
        QCOMPARE(unaddressed, 1); // the loader port's own handshake query
        QVERIFY2(!log.text.contains("connect fail, try re-plug"), qPrintable(log.text));
    }

    void strayAcknowledgements_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("stray");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("dropAlways");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("line");
        // 512 bytes: start, two data records, end (record 4).
        QTest::newRow("stray data acknowledgement while the end record waits")
            << 1 << 0x0236 << 4 << 4 << false << "try 6 times failed ,Stop upgrade!";
        QTest::newRow("the other mode's data acknowledgement while the end record waits")
            << 1 << 0x0FA5 << 4 << 4 << false << "try 6 times failed ,Stop upgrade!";
        QTest::newRow("verify answer before the relayed run has ended")
            << 7 << 0x0FA9 << 2 << 0 << true << "Verify result:0x00";
        QTest::newRow("end acknowledgement while a data record is in flight")
            << 7 << 0x0FA7 << 2 << 0 << true << "Verify result:0x00";
    }

    void strayAcknowledgements()
    {
        QFETCH(int, device);
        QFETCH(int, stray);
        QFETCH(int, before);
        QFETCH(int, dropAlways);
        QFETCH(bool, success);
        QFETCH(QString, line);
        FlashRig rig(kFaultTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.strayAck(before, quint16(stray), 0);
        if (dropAlways)
            sim.dropFlashAck(dropAlways, true);
        QVERIFY(rig.plugIn());
        LogCapture log;
        const QByteArray img = flashImage(512);
        rig.flash(device, device == 1, img);
        QTRY_VERIFY_WITH_TIMEOUT(rig.up.bFinished, testwait::kEventMs);
        QVERIFY2(log.text.contains(line), qPrintable(log.text));
        QCOMPARE(rig.up.bResult, success);
        QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
        const FlashResult r = sim.flashResult(quint8(device));
        if (success) {
            // The run went on to its own verify.
            QVERIFY(r.ended);
            QVERIFY(r.verified);
            QCOMPARE(r.image, img);
            QCOMPARE(rig.received(0x0FA8), 1);
        } else {
            int endSends = 0;
            for (const kelumsim::LoggedFrame &f : rig.loaderRecords())
                endSends += f.seq == dropAlways ? 1 : 0;
            QCOMPARE(endSends, 7);
        }
    }
};

QTEST_GUILESS_MAIN(TestFlashRuns)
#include "tst_flashruns.moc"

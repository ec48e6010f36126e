// Flashing over the pty with hand-built loader records, direct and CAN-relayed,
// and the loader faults.
#include "SimController.h"
#include "SimWire.h"
#include "WaitBound.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace simwire;
using kelumsim::SimController;

class TstSimFlash : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SimController *m_sim = nullptr;
    Client m_client;

    QString link() const { return m_dir.filePath("port"); }

    static QByteArray image(int size)
    {
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = char((i * 7 + i / 256) & 0xFF);
        if (size >= 40) // sync bytes inside a data record must not break it
            b.replace(30, 4, QByteArray::fromHex("55aa55aa"));
        return b;
    }

    // Start, data and end records of a run, with sequence numbers 1, 2, ...
    static QList<QByteArray> records(bool direct, quint8 dev, const QByteArray &img, quint8 flag)
    {
        const int k = dev == 17 ? 128 : 256;
        const QByteArray addr = QByteArray(1, char(dev)) + QByteArray(1, 0);
        QList<QByteArray> l;
        quint16 seq = 1;
        l << request(direct ? 0x0233 : 0x0FA2, (direct ? QByteArray() : addr) + le32(quint32(img.size())), 0x8000, seq++);
        const int n = (int(img.size()) + k - 1) / k;
        for (int i = 0; i < n; ++i) {
            QByteArray chunk = img.mid(i * k, k);
            chunk.append(QByteArray(k - chunk.size(), '\0'));
            const QByteArray body = QByteArray(1, char(flag)) + (direct ? QByteArray() : addr) + chunk;
            l << request(direct ? 0x0235 : 0x0FA4, body, 0x8000, seq++);
        }
        l << request(direct ? 0x0240 : 0x0FA6, (direct ? QByteArray() : addr) + le32(quint32(n * k)), 0x8000, seq++);
        return l;
    }

    static QByteArray verifyRecord(quint8 dev, const QByteArray &img)
    {
        const int k = dev == 17 ? 128 : 256;
        QByteArray last = img.isEmpty() ? QByteArray() : img.mid(((int(img.size()) - 1) / k) * k);
        last.append(QByteArray(256 - last.size(), '\0'));
        return request(0x0FA8, QByteArray(1, char(dev)) + QByteArray(1, 0) + last);
    }

    static QByteArray ping(quint8 dev) { return request(0x0101, QByteArray(1, char(dev)) + QByteArray(1, 0)); }

    // The acknowledgement of the same kind in the other mode.
    static quint16 otherModeAck(quint16 ack)
    {
        const quint16 direct[] = {0x0234, 0x0236, 0x0241}, relayed[] = {0x0FA3, 0x0FA5, 0x0FA7};
        for (int i = 0; i < 3; ++i) {
            if (ack == direct[i])
                return relayed[i];
            if (ack == relayed[i])
                return direct[i];
        }
        return 0;
    }

    bool waitForNewPort(int gen)
    {
        // On a loaded machine the old port may vanish and the new one appear
        // before this looks: wait for the next port itself, not for the gap.
        QElapsedTimer t;
        t.start();
        while (m_sim->portGeneration() <= gen) {
            if (t.elapsed() > 7000)
                return false;
            QThread::msleep(5);
        }
        return m_sim->portGeneration() == gen + 1 && m_sim->isPlugged() && m_client.open(link());
    }

    // The request into the controller's own loader (0x0242) or into the GPS's
    // (0x0FA0 for device 3), and the acknowledgement it gets.
    static QByteArray entryRequest(bool direct)
    {
        return direct ? request(0x0242) : request(0x0FA0, QByteArray::fromHex("03") + QByteArray(5, 0));
    }
    static quint16 entryAnswer(bool direct) { return direct ? 0x0243 : 0x0FA1; }

    // After an entry request sent on port `gen`: the port came back with the
    // loader running, and a power cycle brings the application firmware back
    // for the next round.
    bool rebootedAndBack(bool direct, int gen)
    {
        if (!waitForNewPort(gen))
            return false;
        if (m_sim->mode() != (direct ? kelumsim::Mode::McLoader : kelumsim::Mode::CanLoader))
            return false;
        const int inLoader = m_sim->portGeneration();
        m_sim->powerCycle();
        return waitForNewPort(inLoader);
    }

    // Brings the target's loader up as the flashing engine would; returns the
    // result byte of the first status answer from the loader.
    int enterLoader(bool direct, quint8 dev)
    {
        Frame f;
        QList<Frame> others;
        const int gen = m_sim->portGeneration();
        m_client.write(request(0x0FA0, QByteArray(1, char(dev)) + QByteArray(5, 0)));
        if (direct) {
            m_client.write(ping(1));
            if (!m_client.readUntil(0x0102, f, testwait::kEventMs, &others) || !others.isEmpty() || f.result() == 0xFE)
                return -1;
            m_client.write(request(0x0242));
            if (!m_client.readUntil(0x0243, f))
                return -2;
        } else if (!m_client.readUntil(0x0FA1, f)) {
            return -3;
        }
        if (!waitForNewPort(gen))
            return -4;
        m_client.write(ping(dev));
        if (!m_client.readUntil(0x0102, f))
            return -5;
        return f.result();
    }

    Frame send(const QByteArray &rec, int ms = testwait::kEventMs)
    {
        Frame f;
        m_client.write(rec);
        if (!m_client.readFrame(f, ms))
            return Frame();
        return f;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_sim = new SimController;
        m_sim->setReenumerationDelay(50);
        QVERIFY(m_sim->start(link()));
        QVERIFY(m_client.open(link()));
    }

    void cleanup()
    {
        m_client.close();
        delete m_sim;
        m_sim = nullptr;
    }

    void run_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("size");
        QTest::newRow("direct, 700 bytes") << true << 1 << 700;
        QTest::newRow("direct, 512 bytes") << true << 1 << 512;
        QTest::newRow("can gps, 600 bytes") << false << 3 << 600;
        QTest::newRow("can gimbal imu, 200 bytes") << false << 17 << 200;
        QTest::newRow("can led, empty image") << false << 4 << 0;
    }

    void run()
    {
        QFETCH(bool, direct);
        QFETCH(int, device);
        QFETCH(int, size);
        const quint8 dev = quint8(device);
        if (dev == 17) {
            kelumsim::CanDevice g;
            g.type = 17;
            g.hwId = "KRGIMU0001";
            m_sim->setCanDevice(g);
        }
        const int ready = enterLoader(direct, dev);
        if (direct)
            QCOMPARE(ready, 0xFE);
        else
            QCOMPARE(ready, int(quint8((dev << 4) | (dev >> 4))));
        QCOMPARE(m_sim->mode(), direct ? kelumsim::Mode::McLoader : kelumsim::Mode::CanLoader);

        const QByteArray img = image(size);
        const QList<QByteArray> recs = records(direct, dev, img, 1);
        for (int i = 0; i < recs.size(); ++i) {
            const quint16 id = u16(recs[i], 9);
            const int tries = i == 1 ? 2 : 1; // the first data record (or the end) is resent once
            for (int t = 0; t < tries; ++t) {
                const Frame ack = send(recs[i]);
                QCOMPARE(ack.cmdId, quint16(id + 1));
                QCOMPARE(ack.result(), quint8(0));
                QCOMPARE(ack.seq, quint16(i + 1));
                QVERIFY(ack.crcOk());
            }
        }
        kelumsim::FlashResult r = m_sim->flashResult(dev);
        QVERIFY(r.ended);
        QCOMPARE(r.resentRecords, 1);
        QCOMPARE(r.imageFlag, quint8(size ? 1 : 0));
        QCOMPARE(r.image.toHex(), img.toHex());
        QCOMPARE(m_sim->flashedImage(dev), img);
        if (!direct) {
            const Frame v = send(verifyRecord(dev, img));
            QCOMPARE(v.cmdId, quint16(0x0FA9));
            QCOMPARE(v.result(), quint8(0));
            QVERIFY(m_sim->flashResult(dev).verified);
        }

        // A power cycle brings the controller back in its application.
        const int gen = m_sim->portGeneration();
        m_sim->powerCycle();
        QVERIFY(waitForNewPort(gen));
        QCOMPARE(m_sim->mode(), kelumsim::Mode::Normal);
        const Frame st = send(request(0x0101));
        QCOMPARE(st.cmdId, quint16(0x0102));
        QCOMPARE(st.result(), quint8(0));
    }

    void loaderFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("result 1 on record 3") << "fail";
        QTest::newRow("ack of record 2 dropped once") << "drop once";
        QTest::newRow("ack of record 2 dropped always") << "drop always";
        QTest::newRow("sequence gap") << "gap";
        QTest::newRow("verify fails") << "verify";
    }

    void loaderFaults()
    {
        QFETCH(QString, fault);
        const bool direct = fault != "verify";
        const quint8 dev = direct ? 1 : 3;
        if (fault == "fail")
            m_sim->failFlashRecord(3);
        else if (fault == "drop once")
            m_sim->dropFlashAck(2, false);
        else if (fault == "drop always")
            m_sim->dropFlashAck(2, true);
        else if (fault == "verify")
            m_sim->setFailVerify(true);
        QVERIFY(enterLoader(direct, dev) > 0);
        const QByteArray img = image(600);
        const QList<QByteArray> recs = records(direct, dev, img, 0);
        QCOMPARE(send(recs[0]).result(), quint8(0));
        if (fault == "fail") {
            QCOMPARE(send(recs[1]).result(), quint8(0));
            const Frame f = send(recs[2]);
            QCOMPARE(f.cmdId, quint16(0x0236));
            QCOMPARE(f.result(), quint8(1));
        } else if (fault.startsWith("drop")) {
            QCOMPARE(send(recs[1], 300).cmdId, quint16(0)); // no acknowledgement
            const Frame again = send(recs[1], 300);          // the resend
            QCOMPARE(again.cmdId, quint16(fault == "drop once" ? 0x0236 : 0));
            if (fault == "drop once")
                QCOMPARE(m_sim->flashResult(dev).dataRecords, 1); // not appended twice
        } else if (fault == "gap") {
            const Frame f = send(recs[2]); // record 2 skipped
            QCOMPARE(f.cmdId, quint16(0x0236));
            QCOMPARE(f.result(), quint8(1));
            QCOMPARE(m_sim->flashResult(dev).sequenceErrors, 1);
            QCOMPARE(send(recs[1]).result(), quint8(0)); // the run goes on from the right record
        } else if (fault == "verify") {
            for (int i = 1; i < recs.size(); ++i)
                QCOMPARE(send(recs[i]).result(), quint8(0));
            const Frame v = send(verifyRecord(dev, img));
            QCOMPARE(v.cmdId, quint16(0x0FA9));
            QVERIFY(v.result() != 0);
            QCOMPARE(m_sim->flashedImage(dev), img); // the image itself arrived whole
        }
    }

    void loaderNeverReady()
    {
        m_sim->setLoaderNeverReady(true);
        QCOMPARE(enterLoader(true, 1), 0);     // the loader answers, but never 0xFE
        m_sim->setLoaderNeverReady(false);
        Frame f;
        m_client.write(ping(1));
        QVERIFY(m_client.readUntil(0x0102, f));
        QCOMPARE(f.result(), quint8(0xFE));
    }

    // The controller reboots into a loader only once the host has read the
    // entry's acknowledgement: closing the port earlier would take the
    // unread answer with it. It answers nothing after the acknowledgement,
    // so a query the host sent behind the entry does not hold the reboot up
    // (a host that closes its port on the acknowledgement would never read
    // the answer), and a host that reads nothing does not hold it up for
    // good.
    void rebootAwaitsTheHostReading_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("readAfterMs"); // -1: the host never reads
        QTest::addColumn<bool>("statusQuery"); // a status query follows the entry
        QTest::newRow("controller's loader, host reads late") << true << 200 << false;
        QTest::newRow("CAN device's loader, host reads late") << false << 200 << false;
        QTest::newRow("controller's loader, host never reads") << true << -1 << false;
        QTest::newRow("CAN device's loader, host reads late, the next answer never")
            << false << 200 << true;
        QTest::newRow("CAN device's loader, host reads at once, the next answer never")
            << false << 0 << true;
    }

    void rebootAwaitsTheHostReading()
    {
        QFETCH(bool, direct);
        QFETCH(int, readAfterMs);
        QFETCH(bool, statusQuery);
        const quint16 answer = entryAnswer(direct);
        const int gen = m_sim->portGeneration();
        QByteArray entry = entryRequest(direct);
        if (statusQuery)
            entry += ping(3); // due right after the acknowledgement, left unanswered
        m_client.write(entry);
        if (readAfterMs >= 0) {
            // A host too busy to read for a while.
            QThread::msleep(ulong(readAfterMs));
            QByteArray ack;
            QVERIFY(m_client.readBytes(35, ack)); // the acknowledgement alone
            QCOMPARE(u16(ack, 9), answer);
            QCOMPARE(quint8(ack[30]), quint8(0));
            if (statusQuery)
                m_client.close(); // as the flashing engine does on the acknowledgement
        }
        QVERIFY(waitForNewPort(gen));
        QCOMPARE(m_sim->mode(), direct ? kelumsim::Mode::McLoader : kelumsim::Mode::CanLoader);
        const kelumsim::RebootReport r = m_sim->rebootReport();
        QCOMPARE(r.reboots, 1);
        // Only a host that never reads holds the port for the whole bound.
        QCOMPARE(r.boundReached, readAfterMs < 0 ? 1 : 0);
        QVERIFY(r.lastWaitUs >= 0);
        QCOMPARE(r.lastUnread, readAfterMs < 0 ? 35 : 0);
    }

    // A host that goes on asking for the status every 20 ms after the entry
    // request and reads only 1.5 s later still reads the acknowledgement,
    // round after round: whatever the controller writes or has on its way
    // to the host meanwhile never passes for the acknowledgement read.
    void rebootAwaitsAHostStillQuerying_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("controller's loader") << true;
        QTest::newRow("CAN device's loader") << false;
    }

    void rebootAwaitsAHostStillQuerying()
    {
        QFETCH(bool, direct);
        const quint16 answer = entryAnswer(direct);
        const QByteArray entry = entryRequest(direct);
        for (int round = 1; round <= 8; ++round) {
            const int gen = m_sim->portGeneration();
            m_client.write(entry);
            QElapsedTimer late;
            late.start();
            while (late.elapsed() < 1500) {
                m_client.write(ping(1)); // fails once the port is gone
                QThread::msleep(20);
            }
            QByteArray ack;
            QVERIFY2(m_client.readBytes(35, ack), qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(u16(ack, 9), answer);
            QVERIFY(rebootedAndBack(direct, gen));
        }
        QCOMPARE(m_sim->rebootReport().reboots, 8);
    }

    // A host leaves a backlog of frames unread (a flood the controller sends
    // beside the entry request, many times what the port itself holds),
    // reads nothing for a second and then reads on, a port's read at a time,
    // while the controller looks whether the acknowledgement has been read.
    // The controller reboots only once the host has read the
    // acknowledgement: the host reads every frame of the backlog and then
    // the acknowledgement, in every round, and no reboot waits out the bound
    // for a host that does not read.
    void rebootAwaitsAHostReadingABacklog_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("backlog"); // frames left unread
        QTest::addColumn<int>("rounds");
        QTest::newRow("controller's loader, 3000 frames") << true << 3000 << 15;
        QTest::newRow("CAN device's loader, 3000 frames") << false << 3000 << 15;
        QTest::newRow("controller's loader, 300 frames") << true << 300 << 3;
    }

    void rebootAwaitsAHostReadingABacklog()
    {
        QFETCH(bool, direct);
        QFETCH(int, backlog);
        QFETCH(int, rounds);
        const quint16 answer = entryAnswer(direct);
        const QByteArray entry = entryRequest(direct);
        const QList<quint16> flooded{0x020A, 0x020E, 0x021D, 0x022A, 0x0245, 0x024D, 0x0281, 0x0284};
        int acksRead = 0;
        for (int round = 1; round <= rounds; ++round) {
            const QString where = QStringLiteral("round %1").arg(round);
            const int gen = m_sim->portGeneration();
            QVERIFY(m_sim->flood(flooded, 20000, backlog));
            QTRY_VERIFY_WITH_TIMEOUT(m_sim->floodDone(), testwait::kEventMs);
            m_client.write(entry);
            QThread::msleep(1000); // the host reads nothing for a second
            Frame f;
            QList<Frame> before;
            if (m_client.readUntil(answer, f, testwait::kEventMs, &before)) {
                ++acksRead;
                QVERIFY2(before.size() == backlog, qPrintable(where));
                QVERIFY2(before.last().cmdId == flooded[(backlog - 1) % flooded.size()], qPrintable(where));
            } else {
                qWarning("%s: the port went with the acknowledgement unread, %d of %d frames before it read",
                         qPrintable(where), int(before.size()), backlog);
            }
            QVERIFY2(rebootedAndBack(direct, gen), qPrintable(where));
        }
        QCOMPARE(acksRead, rounds);
        const kelumsim::RebootReport r = m_sim->rebootReport();
        QCOMPARE(r.reboots, rounds);
        QCOMPARE(r.boundReached, 0);
    }

    void slowReappearance()
    {
        m_sim->setReenumerationDelay(600);
        // Started before the request: the port's absence begins after it,
        // so the time to its return can only be longer than the delay.
        const int gen = m_sim->portGeneration();
        QElapsedTimer t;
        t.start();
        m_client.write(request(0x0242));
        Frame f;
        QVERIFY(m_client.readUntil(0x0243, f));
        const auto away = [&] { return !m_sim->isPlugged() && m_sim->portGeneration() == gen; };
        QTRY_VERIFY_WITH_TIMEOUT(away() || m_sim->portGeneration() > gen, testwait::kEventMs);
        // The link is gone while the port is away (when this thread looks
        // before the port is back).
        const bool linkGone = !QFileInfo(link()).isSymLink();
        QVERIFY(linkGone || !away());
        QVERIFY(m_sim->waitPlugged(true, 3000));
        QCOMPARE(m_sim->portGeneration(), gen + 1);
        QVERIFY(t.elapsed() >= 600);
        QVERIFY(QFileInfo(link()).isSymLink());
    }

    void controllerCanEntry_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("switched off: ignored") << false;
        QTest::newRow("switched on: acknowledged, reboot into the loader") << true;
    }

    void controllerCanEntry()
    {
        QFETCH(bool, on);
        m_sim->setControllerCanEntry(on);
        const int gen = m_sim->portGeneration();
        m_client.write(request(0x0FA0, QByteArray::fromHex("0100") + QByteArray(4, 0)) + request(0x0101));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(on ? 0x0FA1 : 0x0102));
        if (!on) {
            QTest::qWait(100);
            QVERIFY(m_sim->isPlugged());
            QCOMPARE(m_sim->mode(), kelumsim::Mode::Normal);
            return;
        }
        QVERIFY(waitForNewPort(gen));
        QCOMPARE(m_sim->mode(), kelumsim::Mode::McLoader);
        QCOMPARE(send(ping(1)).result(), quint8(0xFE));
    }

    // The stray frame comes just before the answer to the nth record, once.
    void strayAcknowledgement()
    {
        QVERIFY(enterLoader(true, 1) == 0xFE);
        m_sim->strayAck(2, 0x0FA5, 2);
        const QList<QByteArray> recs = records(true, 1, image(300), 1);
        QCOMPARE(send(recs[0]).cmdId, quint16(0x0234));
        const Frame stray = send(recs[1]);
        QCOMPARE(stray.cmdId, quint16(0x0FA5));
        QCOMPARE(stray.result(), quint8(2));
        Frame ack;
        QVERIFY(m_client.readFrame(ack));
        QCOMPARE(ack.cmdId, quint16(0x0236));
        QCOMPARE(ack.seq, quint16(2));
        QCOMPARE(send(recs[2]).cmdId, quint16(0x0236));
        QCOMPARE(send(recs[3]).cmdId, quint16(0x0241));
        QVERIFY(m_sim->flashResult(1).ended);
    }

    void heldAnswerAndLostRecord_data()
    {
        QTest::addColumn<bool>("zeroSeq");
        QTest::newRow("acknowledgements echo the number") << false;
        QTest::newRow("acknowledgements carry 0") << true;
    }

    // Record 2's first answer is held until record 3's first sending, which
    // is lost, has arrived; a loader answering 0 also leaves a skipped number
    // erased instead of refusing it.
    void heldAnswerAndLostRecord()
    {
        QFETCH(bool, zeroSeq);
        m_sim->setAckSeqZero(zeroSeq);
        QVERIFY(enterLoader(true, 1) == 0xFE);
        m_sim->holdFirstAnswer(2);
        m_sim->loseRecord(3);
        const QByteArray img = image(1000);
        const QList<QByteArray> recs = records(true, 1, img, 1);
        const Frame start = send(recs[0]);
        QCOMPARE(start.cmdId, quint16(0x0234));
        QCOMPARE(start.seq, quint16(zeroSeq ? 0 : 1));
        QCOMPARE(send(recs[1], 300).cmdId, quint16(0)); // held
        const Frame resent = send(recs[1]);
        QCOMPARE(resent.cmdId, quint16(0x0236));
        QCOMPARE(resent.seq, quint16(zeroSeq ? 0 : 2));
        const Frame late = send(recs[2]); // lost; its arrival releases the held answer
        QCOMPARE(late.cmdId, quint16(0x0236));
        QCOMPARE(late.seq, quint16(zeroSeq ? 0 : 2));
        Frame more;
        QVERIFY(!m_client.readFrame(more, 300)); // the lost record itself is never answered

        const kelumsim::LateAnswerReport r = m_sim->lateAnswerReport();
        const QList<kelumsim::LoggedFrame> log = m_sim->receivedFrames();
        QCOMPARE(r.heldSeq, 2);
        QCOMPARE(int(log.at(r.heldAt).seq), 2);
        QCOMPARE(r.lostSeq, 3);
        QCOMPARE(r.releasedAt, r.lostAt);
        QVERIFY(log.at(r.lostAt).lost);
        QCOMPARE(int(log.at(r.lostAt).seq), 3);
        QCOMPARE(int(r.releasedAckSeq), zeroSeq ? 0 : 2);
        QCOMPARE(m_sim->flashResult(1).resentRecords, 1); // record 2 once again; the lost one is not counted

        // Record 4 while record 3 never arrived.
        const Frame after = send(recs[3]);
        QCOMPARE(after.result(), quint8(zeroSeq ? 0 : 1));
        if (!zeroSeq) { // refused: the gap is filled first
            QCOMPARE(send(recs[2]).result(), quint8(0));
            QCOMPARE(send(recs[3]).result(), quint8(0));
        }
        for (int i = 4; i < recs.size(); ++i)
            QCOMPARE(send(recs[i]).result(), quint8(0));
        const kelumsim::FlashResult fr = m_sim->flashResult(1);
        QVERIFY(fr.ended);
        if (zeroSeq) {
            QCOMPARE(fr.skippedRecords, 1);
            QByteArray holed = img;
            holed.replace(256, 256, QByteArray(256, char(0xFF)));
            QCOMPARE(fr.image.toHex(), holed.toHex());
        } else {
            QCOMPARE(fr.sequenceErrors, 1);
            QCOMPARE(fr.skippedRecords, 0);
            QCOMPARE(fr.image, img);
        }
    }

    void answerNumbersAndIds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<bool>("otherIds");
        QTest::addColumn<QList<int>>("numbers");
        using N = kelumsim::AckNumbering;
        // Start, data, the same data again, data, end.
        QTest::newRow("echo") << int(N::Echo) << 0 << true << false << QList<int>{1, 2, 2, 3, 4};
        QTest::newRow("constant 0") << int(N::Constant) << 0 << true << false << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("constant 7") << int(N::Constant) << 7 << true << false << QList<int>{7, 7, 7, 7, 7};
        QTest::newRow("counter from 0") << int(N::Counter) << 0 << true << false << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("counter from 1") << int(N::Counter) << 1 << true << false << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("counter from 1, relayed") << int(N::Counter) << 1 << false << false
                                                 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("echo, other mode's IDs") << int(N::Echo) << 0 << true << true << QList<int>{1, 2, 2, 3, 4};
        QTest::newRow("echo, relayed, other mode's IDs") << int(N::Echo) << 0 << false << true
                                                         << QList<int>{1, 2, 2, 3, 4};
    }

    // How the loader numbers its acknowledgements and which IDs it answers
    // with; the image arrives whole either way.
    void answerNumbersAndIds()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(bool, direct);
        QFETCH(bool, otherIds);
        QFETCH(QList<int>, numbers);
        kelumsim::AckNumbering n;
        n.kind = kelumsim::AckNumbering::Kind(kind);
        n.value = quint16(value);
        m_sim->setAckNumbering(n);
        m_sim->setAckIdsOfOtherMode(otherIds);
        const quint8 dev = direct ? 1 : 3;
        QVERIFY(enterLoader(direct, dev) > 0);
        const QByteArray img = image(512);
        const QList<QByteArray> recs = records(direct, dev, img, 1);
        const QList<QByteArray> sent = {recs[0], recs[1], recs[1], recs[2], recs[3]};
        for (int i = 0; i < sent.size(); ++i) {
            const quint16 id = u16(sent[i], 9);
            const quint16 own = quint16(id + 1);
            const Frame ack = send(sent[i]);
            QCOMPARE(ack.cmdId, otherIds ? otherModeAck(own) : own);
            QCOMPARE(ack.result(), quint8(0));
            QCOMPARE(int(ack.seq), numbers[i]);
        }
        const kelumsim::FlashResult r = m_sim->flashResult(dev);
        QVERIFY(r.ended);
        QCOMPARE(r.resentRecords, 1);
        QCOMPARE(r.image.toHex(), img.toHex());
    }

    // A held answer comes after the answer to a record sent behind it.
    void heldAnswerComesLater()
    {
        QVERIFY(enterLoader(true, 1) == 0xFE);
        m_sim->holdAnswer(2, 300);
        const QList<QByteArray> recs = records(true, 1, image(600), 1);
        QCOMPARE(send(recs[0]).seq, quint16(1));
        m_client.write(recs[1] + recs[2]);
        Frame first, second;
        QVERIFY(m_client.readFrame(first));
        QVERIFY(m_client.readFrame(second));
        QCOMPARE(first.seq, quint16(3));
        QCOMPARE(second.seq, quint16(2));
        QCOMPARE(second.cmdId, quint16(0x0236));
        // Only the first answer to a record is held.
        m_sim->holdAnswer(4, 300);
        m_client.write(recs[3] + recs[2]);
        QVERIFY(m_client.readFrame(first));
        QVERIFY(m_client.readFrame(second));
        QCOMPARE(first.seq, quint16(3));
        QCOMPARE(second.seq, quint16(4));
    }

    void answerSentTwice()
    {
        QVERIFY(enterLoader(true, 1) == 0xFE);
        m_sim->answerTwice(2, 0);
        const QList<QByteArray> recs = records(true, 1, image(600), 1);
        QCOMPARE(send(recs[0]).seq, quint16(1));
        QCOMPARE(send(recs[1]).seq, quint16(2));
        Frame copy;
        QVERIFY(m_client.readFrame(copy));
        QCOMPARE(copy.cmdId, quint16(0x0236));
        QCOMPARE(copy.seq, quint16(2));
        QCOMPARE(send(recs[2]).seq, quint16(3)); // no third copy came before it
        QCOMPARE(m_sim->flashResult(1).dataRecords, 2);
    }

    void recordPace_data()
    {
        QTest::addColumn<int>("paceUs");
        QTest::newRow("off") << 0;
        QTest::newRow("300 ms per record") << 300000;
    }

    // The pace holds loader records back, not the frames behind them.
    void recordPace()
    {
        QFETCH(int, paceUs);
        QVERIFY(enterLoader(true, 1) == 0xFE);
        m_sim->setRecordPace(paceUs);
        const QList<QByteArray> recs = records(true, 1, image(300), 1);
        m_client.write(recs[0] + ping(1));
        Frame first, second;
        QVERIFY(m_client.readFrame(first));
        QVERIFY(m_client.readFrame(second));
        QCOMPARE(first.cmdId, quint16(paceUs ? 0x0102 : 0x0234));
        QCOMPARE(second.cmdId, quint16(paceUs ? 0x0234 : 0x0102));
    }

    // The same seed draws the same faults; what was drawn is counted.
    void randomFaultsFollowTheirSeed()
    {
        QVERIFY(enterLoader(true, 1) == 0xFE);
        const QList<QByteArray> recs = records(true, 1, image(300), 1);
        QList<QList<bool>> patterns; // per round: lost or not, for each sending
        for (int round = 0; round < 2; ++round) {
            kelumsim::RandomFaults rf;
            rf.seed = 7;
            rf.losePercent = 30;
            rf.dropPercent = 30;
            m_sim->setRandomFaults(rf);
            m_sim->clearLog();
            QByteArray burst;
            for (int i = 0; i < 30; ++i)
                burst += recs[0];
            m_client.write(burst + ping(1));
            Frame fence;
            QList<Frame> answers;
            QVERIFY(m_client.readUntil(0x0102, fence, testwait::kEventMs, &answers));
            const kelumsim::RandomFaultReport r = m_sim->randomFaultReport();
            QCOMPARE(r.records, 30);
            QVERIFY(r.lost > 0);
            QVERIFY(r.dropped > 0);
            QCOMPARE(r.held, 0);
            QCOMPARE(int(answers.size()), 30 - r.lost - r.dropped);
            QList<bool> lost;
            for (const kelumsim::LoggedFrame &f : m_sim->receivedFrames())
                if (f.cmdId == 0x0233)
                    lost << f.lost;
            QCOMPARE(int(lost.count(true)), r.lost);
            patterns << lost;
        }
        QCOMPARE(patterns[1], patterns[0]);
        QCOMPARE(int(patterns[0].size()), 30);
        m_sim->setRandomFaults(kelumsim::RandomFaults());
        QCOMPARE(send(recs[0]).cmdId, quint16(0x0234));
    }

    void canEnterForAbsentDeviceIsIgnored()
    {
        m_client.write(request(0x0FA0, QByteArray::fromHex("0c00") + QByteArray(4, 0)) + request(0x0101));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));
        QVERIFY(m_sim->isPlugged());
    }
};

QTEST_GUILESS_MAIN(TstSimFlash)
#include "tst_sim_flash.moc"

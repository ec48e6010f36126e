// Each injected fault seen taking effect on the wire.
#include "SimCommands.h"
#include "SimController.h"
#include "SimWire.h"
#include "WaitBound.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace simwire;
using kelumsim::Fault;
using kelumsim::SimController;

Q_DECLARE_METATYPE(kelumsim::Fault::Kind)

class TstSimFaults : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SimController *m_sim = nullptr;
    Client m_client;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_sim = new SimController;
        QVERIFY(m_sim->start(m_dir.filePath("port")));
        QVERIFY(m_client.open(m_dir.filePath("port")));
    }

    void cleanup()
    {
        m_client.close();
        delete m_sim;
        m_sim = nullptr;
    }

    void replyFaults_data()
    {
        QTest::addColumn<Fault::Kind>("kind");
        QTest::addColumn<int>("param");
        QTest::newRow("wrong length") << Fault::WrongLength << 0;
        QTest::newRow("bad crc") << Fault::BadCrc << 0;
        QTest::newRow("seed 0x7000") << Fault::SeedAlt << 0;
        QTest::newRow("leading garbage") << Fault::LeadingGarbage << 5;
        QTest::newRow("sync word in record") << Fault::SyncInRecord << 0;
        QTest::newRow("no result byte") << Fault::NoResult << 0;
        QTest::newRow("split in 3") << Fault::Split << 3;
        QTest::newRow("delay 300 ms") << Fault::Delay << 300;
    }

    // The mixer reply carries the fault once; the next reply is clean.
    void replyFaults()
    {
        QFETCH(Fault::Kind, kind);
        QFETCH(int, param);
        Fault fault;
        fault.kind = kind;
        fault.cmdId = 0x020A;
        fault.param = param;
        m_sim->addFault(fault);
        const QByteArray stored = m_sim->record(0x020A);

        QElapsedTimer t;
        t.start();
        m_client.write(request(0x0209));
        if (kind == Fault::Delay)
            m_client.write(request(0x0101)); // overtakes the delayed reply
        QList<QByteArray> chunks;
        // The delayed reply is read as it comes, so that its time is measured;
        // the others are pumped first so that their chunks can be counted.
        if (kind != Fault::Delay)
            QVERIFY(m_client.pump(150, &chunks));
        Frame f;
        QList<Frame> before;
        QVERIFY(m_client.readUntil(0x020A, f, kind == Fault::Delay ? 1000 : 100, &before));
        const qint64 elapsed = t.elapsed();

        switch (kind) {
        case Fault::WrongLength:
            QCOMPARE(f.length, quint16(65));
            QVERIFY(f.crcHost);
            QCOMPARE(f.record().left(33), stored);
            break;
        case Fault::BadCrc:
            QCOMPARE(f.length, quint16(64));
            QVERIFY(!f.crcOk());
            break;
        case Fault::SeedAlt:
            QVERIFY(f.crcAlt);
            QVERIFY(!f.crcHost);
            break;
        case Fault::LeadingGarbage:
            QCOMPARE(m_client.skipped.size(), 5);
            QVERIFY(f.crcHost);
            break;
        case Fault::SyncInRecord:
            QCOMPARE(f.record().left(4), QByteArray::fromHex("55aa55aa"));
            QCOMPARE(f.length, quint16(64));
            QVERIFY(f.crcHost);
            break;
        case Fault::NoResult:
            QCOMPARE(f.length, quint16(63));
            QVERIFY(f.crcHost);
            QCOMPARE(f.bytes.mid(30, 33), stored); // the record moves up into the result byte's place
            break;
        case Fault::Split:
            QVERIFY2(chunks.size() >= 2, qPrintable(QString::number(chunks.size())));
            QVERIFY(f.crcHost);
            break;
        case Fault::Delay:
            QCOMPARE(before.size(), 1);
            QCOMPARE(before[0].cmdId, quint16(0x0102));
            QVERIFY(elapsed >= 290);
            break;
        default:
            QFAIL("no check");
        }
        // Only the first reply is affected.
        m_client.skipped.clear();
        m_client.write(request(0x0209));
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x020A));
        QCOMPARE(f.length, quint16(64));
        QVERIFY(f.crcHost);
        QVERIFY(m_client.skipped.isEmpty());
        QCOMPARE(f.record(), stored);
    }

    void dropFirstReplies_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("answered");  // of four requests
        QTest::newRow("first two") << 2 << 2;
        QTest::newRow("all") << -1 << 0;
    }

    void dropFirstReplies()
    {
        QFETCH(int, count);
        QFETCH(int, answered);
        m_sim->dropReplies(0x020A, count);
        int got = 0;
        for (int i = 0; i < 4; ++i) {
            m_client.write(request(0x0209) + request(0x0101));
            Frame f;
            QList<Frame> others;
            QVERIFY(m_client.readUntil(0x0102, f, testwait::kEventMs, &others));
            got += int(others.size());
        }
        QCOMPARE(got, answered);
        QCOMPARE(m_sim->receivedCount(), 8); // every request still reached it
    }

    void mergedWithNextFrame()
    {
        Fault fault;
        fault.kind = Fault::Merge;
        fault.cmdId = 0x020A;
        m_sim->addFault(fault);
        m_client.write(request(0x0209));
        QList<QByteArray> chunks;
        QVERIFY(m_client.pump(150, &chunks));
        QVERIFY(chunks.isEmpty());                 // held back
        m_client.write(request(0x0101));
        QVERIFY(m_client.pump(150, &chunks));
        QCOMPARE(chunks.size(), 1);                // one write carries both
        Frame a, b;
        QVERIFY(m_client.readFrame(a, 10));
        QVERIFY(m_client.readFrame(b, 10));
        QCOMPARE(a.cmdId, quint16(0x020A));
        QCOMPARE(b.cmdId, quint16(0x0102));
    }

    void eepromWriteFails()
    {
        m_sim->failEepromWrite(2);
        const QByteArray before = m_sim->eepromBlock(2);
        Frame f;
        m_client.write(request(0x0294, le32(128) + le32(128) + QByteArray(130, 1)));
        QVERIFY(m_client.readFrame(f));
        QVERIFY(f.result() != 0);
        m_client.write(request(0x0294, le32(256) + le32(128) + QByteArray(130, 1)));
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0295));
        QCOMPARE(f.result(), quint8(0));
        QCOMPARE(u32(f.record(), 0), 256u);
        QCOMPARE(m_sim->eepromBlock(2), before);
    }

    void unplugMidRun()
    {
        // The reply is due a second after the request arrived: the unplug
        // comes first even when this thread is kept waiting.
        m_sim->setProcessingDelay(1000);
        QElapsedTimer t;
        t.start();
        m_client.write(request(0x0209));
        QVERIFY(m_sim->waitForFrame(0x0209, testwait::kEventMs) >= 0);
        m_sim->unplug();                           // the reply is still pending
        QVERIFY(!m_client.pump(300));
        m_sim->setProcessingDelay(0);
        m_sim->replug();
        QVERIFY(m_client.open(m_dir.filePath("port")));
        // Until past the time the reply was due: nothing stale on the new port.
        QList<QByteArray> chunks;
        QVERIFY(m_client.pump(qMax(200, 1500 - int(t.elapsed())), &chunks));
        QVERIFY(chunks.isEmpty());
        m_client.write(request(0x0101));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));
    }

    // A flood goes round its IDs with their stored records, sealed as every
    // reply, while requests are still answered in between.
    void floodRoundTheIds()
    {
        QVERIFY(kelumsim::runCommand(*m_sim, "flood 0x020A,0x0281,0x0245 20000 3000").ok);
        int flooded = 0;
        bool answered = false;
        QList<quint16> firstIds;
        Frame f;
        while (flooded < 3000 || !answered) {
            if (flooded == 1000 && !answered && firstIds.size() == 1000)
                QVERIFY(m_client.write(request(0x0101)));
            QVERIFY2(m_client.readFrame(f, testwait::kEventMs), qPrintable(QString::number(flooded)));
            QVERIFY(f.crcHost);
            if (f.cmdId == 0x0102) {
                answered = true;
                continue;
            }
            QCOMPARE(f.record(), m_sim->record(f.cmdId));
            QCOMPARE(f.result(), quint8(0));
            if (firstIds.size() < 1000)
                firstIds << f.cmdId;
            ++flooded;
        }
        QCOMPARE(flooded, 3000);
        for (int i = 0; i < firstIds.size(); ++i)
            QCOMPARE(firstIds[i], (QList<quint16>{0x020A, 0x0281, 0x0245}).at(i % 3));
        QCOMPARE(kelumsim::runCommand(*m_sim, "flood").text, QString("ok sent 3000"));
        QVERIFY(m_sim->floodDone());
        QVERIFY(m_client.pump(100));
        Frame late;
        QVERIFY(!m_client.readFrame(late, 50)); // nothing beyond the count
    }

    void pacingSpreadsBytesAtLineRate()
    {
        m_sim->setPacing(true);
        QElapsedTimer t;
        // One round trip: the 34-byte request crosses the line (2.95 ms)
        // before the controller can answer, and the 134-byte reply (11.6 ms)
        // must not be readable before its own last byte has crossed it.
        t.start();
        m_client.write(request(0x021C));
        Frame one;
        QVERIFY(m_client.readFrame(one));
        QVERIFY2(t.nsecsElapsed() >= 14'000'000, qPrintable(QString::number(t.nsecsElapsed())));
        t.start();
        for (int i = 0; i < 10; ++i)
            m_client.write(request(0x021C)); // 10 x 134 bytes of replies
        Frame f;
        for (int i = 0; i < 10; ++i)
            QVERIFY(m_client.readFrame(f));
        // The link is full duplex: the 10 replies of 134 bytes alone take
        // 116 ms at 115200 8N1 (86.8 us per byte); unpaced they take ~1 ms.
        QVERIFY2(t.elapsed() >= 112, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TstSimFaults)
#include "tst_sim_faults.moc"

/*
 * Feeds reply frames to the record store and checks what it leaves in the shared GlobalDataCache
 * instance, what it signals and what it reports as received. The first test takes the long path,
 * from a simulated controller on a port through SimpleDevIo to the listeners; the others hand
 * frames straight to a QuietDevIo with notify. The cache and the store from records() are shared
 * between the tests, so init() resets the cache and each test takes the store off its own local
 * device at its end.
 */
#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "ParameterLoad.h"
#include "RecordStore.h"
#include "RefFrame.h"
#include "SimpleDevIo.h"
#include "qCmdQueue.h"
#include "qConnector.h"
#include "WaitBound.h"

#include <QSignalSpy>
#include <QtTest>

using namespace uvo;

namespace {

QByteArray cached(const CmdInfo &reply)
{
    return QByteArray(static_cast<const char *>(reply.cache.at(*GlobalDataCache::_instance)),
                      reply.cache.size);
}

// A record whose every byte tells where it comes from.
QByteArray pattern(uint16_t id, int size)
{
    // Steps of 3 make a shifted copy differ, and the ID moves the start: ID 1 gives 8, 11, 14 and
    // so on. IDs that are 0x100 apart give the same bytes.
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((id * 7 + i * 3 + 1) & 0xFF);
    return b;
}

} // namespace

class TestRecordStore : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        *GlobalDataCache::_instance = GlobalDataCache();
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    // No page exists: the store alone fills the cache from the load's
    // replies, and every bound member holds the controller's record.
    void loadFillsEveryBoundMember()
    {
        SimPort p;
        QVERIFY(p.started);
        const auto reads = parameterLoadReads();
        QVERIFY(!reads.empty());
        for (const CmdInfo *read : reads) {
            const CmdInfo *reply = findCommand(read->replyId);
            QVERIFY(reply && reply->cache.at);
            p.sim.setRecord(read->replyId, pattern(read->replyId, reply->recordSize));
        }
        // The parts add up to 0x8915. The checks at the end expect them back as separate fields:
        // failsafe 1, flight mode 2 (the value placed at bit 10), GPS missing 1 and a low part of
        // 0x15.
        p.sim.setStatusWord(0x8000 | (2 << 10) | 0x0100 | 0x15);
        p.sim.setFirmwareVersion(1, 2, 3, 4);

        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        qConnector connector;
        qCmdQueue queue;
        RecordStore &store = records();
        dev.addListener(&connector);
        dev.addListener(&queue);
        dev.addListener(&store);
        QSignalSpy changed(&store, &RecordStore::recordChanged);
        QSignalSpy finished(&queue, &qCmdQueue::queuefinished);

        dev._fireDeviceArrival(p.path);
        QVERIFY(QTest::qWaitFor([&] { return connector.bConnected != 0; }, testwait::kEventMs));
        QVERIFY(queueParameterLoad(queue));
        queue.start();
        // wait() returns true only for a signal that comes while it waits. The size check accepts
        // a queue that had already finished by then.
        QVERIFY(finished.wait(testwait::kEventMs) || finished.size() == 1);
        QCOMPARE(finished.first().first().toBool(), true);

        QSet<quint16> signalled;
        for (const QList<QVariant> &args : changed)
            signalled.insert(quint16(args.first().toUInt()));
        for (const CmdInfo *read : reads) {
            const CmdInfo &reply = *findCommand(read->replyId);
            // The comparison covers the length too, so a binding whose size differs from the
            // controller's record fails here.
            QVERIFY2(cached(reply) == p.sim.record(reply.id), reply.name);
            QVERIFY2(store.received(reply.id), reply.name);
            QVERIFY2(signalled.contains(reply.id), reply.name);
        }
        // The status header of the replies, unpacked.
        const GlobalDataCache &c = *GlobalDataCache::_instance;
        QCOMPARE(int(c.bFailsafe), 1);
        QCOMPARE(int(c.nFlightMode), 2);
        QCOMPARE(int(c.bGpsMissing), 1);
        QCOMPARE(int(c.nStatusLow), 0x15);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(c.fwVersion), 4), QByteArray::fromHex("01020304"));

        dev.DevClose();
        QVERIFY(QTest::qWaitFor([&] { return !dev.isOpen(); }, testwait::kEventMs));
        for (const CmdInfo *read : reads)
            QVERIFY2(!store.received(read->replyId), findCommand(read->replyId)->name);
        dev.removeListener(&store);
    }

    // A reply of the wrong length is refused once, whoever shows the record.
    void wrongLengthLoggedOnce()
    {
        QuietDevIo dev;
        RecordStore &store = records();
        dev.addListener(&store);
        QSignalSpy changed(&store, &RecordStore::recordChanged);
        dev.notify(DEV_NOTIFY_OPENED);
        LogCapture log;
        // The full record has 23 bytes. With 22, the length is 26 header bytes, 1 result byte, 22
        // record bytes and 4 trailer bytes, which makes the 53 in the log line against the desired
        // 54.
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(cmd_failsafe_ack, pattern(1, 22)));
        QCOMPARE(log.messages(), QStringList{"Ack Len:53,desire Len:54 ,ID = 0x024d"});
        QCOMPARE(changed.size(), 0);
        QVERIFY(!store.received(cmd_failsafe_ack));
        // init() left zeros here and the pattern starts with 8, so even a partly copied record
        // would show.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&GlobalDataCache::_instance->failSafe), 23),
                 QByteArray(23, '\0'));
        dev.removeListener(&store);
    }

    // "Received" lasts one port opening: the bit goes with the link, and a
    // new opening starts without it.
    void receiptLastsOnePortOpening_data()
    {
        QTest::addColumn<uint32_t>("end");
        QTest::addColumn<int>("lost");
        QTest::newRow("disconnected") << uint32_t(DEV_NOTIFY_DISCONNECTED) << 1;
        QTest::newRow("opened again") << uint32_t(DEV_NOTIFY_OPENED) << 0;
    }
    void receiptLastsOnePortOpening()
    {
        QFETCH(uint32_t, end);
        QFETCH(int, lost);
        QuietDevIo dev;
        RecordStore &store = records();
        dev.addListener(&store);
        QSignalSpy arrivals(&store, &RecordStore::recordArrived);
        QSignalSpy linkLost(&store, &RecordStore::linkLost);
        dev.notify(DEV_NOTIFY_OPENED);
        const QByteArray swash = pattern(cmd_swash_ack, 33);
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(cmd_swash_ack, swash));
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(cmd_swash_ack, swash));
        QVERIFY(store.received(cmd_swash_ack));
        QVERIFY(!store.received(cmd_mounting_ack));
        QCOMPARE(arrivals.size(), 1); // the first arrival only
        QCOMPARE(arrivals.first().first().toUInt(), uint(cmd_swash_ack));
        dev.notify(end);
        QVERIFY(!store.received(cmd_swash_ack));
        QCOMPARE(linkLost.size(), lost);
        if (lost)
            QCOMPARE(linkLost.first().first().value<QList<quint16>>(), QList<quint16>{cmd_swash_ack});
        // The cache keeps the last record across links.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&GlobalDataCache::_instance->swash), 33), swash);
        // For the row that ended with a second opening this is the third one; in both rows the
        // same record must count as a first arrival again.
        dev.notify(DEV_NOTIFY_OPENED);
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(cmd_swash_ack, swash));
        QVERIFY(store.received(cmd_swash_ack));
        QCOMPARE(arrivals.size(), 2);
        dev.removeListener(&store);
    }

    // Frames that carry another device's header leave the status alone.
    void statusOnlyFromControllerHeaders()
    {
        QuietDevIo dev;
        RecordStore &store = records();
        dev.addListener(&store);
        // Header offsets 9..25: a spare byte, the firmware version, the
        // hardware ID, the error code and its extra byte.
        const QByteArray tail = QByteArray::fromHex("000a0b0c0d") + QByteArray("HW-ID-0001") + QByteArray::fromHex("0700");
        // 0x0C05 holds 3 at bit 10 and 5 in its low part.
        dev.notify(DEV_NOTIFY_FRAME, ref::frame(cmd_ping_ack, QByteArray(1, '\0'), 0x1012, 0x0C05, tail));
        const GlobalDataCache &c = *GlobalDataCache::_instance;
        QCOMPARE(int(c.nFlightMode), 3);
        QCOMPARE(int(c.nStatusLow), 5);
        QCOMPARE(int(c.nErrorCode), 7);
        QCOMPARE(QByteArray(c.szHwIdMc), QByteArray("HW-ID-0001"));
        // The status word 0x8000 has no flight mode bits, so taking either of these two frames
        // would turn mode 3 into 0. The first has another ID, the second has ffff in the error
        // code and its extra byte.
        dev.notify(DEV_NOTIFY_FRAME, ref::frame(cmd_mc_log, QByteArray(4, '\0'), 0x1012, 0x8000, tail));
        dev.notify(DEV_NOTIFY_FRAME, ref::frame(cmd_ping_ack, QByteArray(1, '\0'), 0x1012, 0x8000,
                                                tail.left(15) + QByteArray::fromHex("ffff")));
        QCOMPARE(int(c.bFailsafe), 0);
        QCOMPARE(int(c.nFlightMode), 3);
        dev.removeListener(&store);
    }
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"

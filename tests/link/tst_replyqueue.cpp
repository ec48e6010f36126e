// The queue of received frames between the port's I/O thread and the
// window's thread: what it merges while the window's thread is behind, what
// it never merges, the order it keeps, and the bounds it holds.

#include "CmdTable.h"
#include "RefFrame.h"
#include "ReplyQueue.h"

#include <QtTest>

#include <atomic>
#include <thread>

using uvo::ReplyQueue;

namespace {

// A reply of 'id' at the record size its handlers take (one byte for IDs
// taken at any length), the record's first byte 'tag'; one byte longer
// when 'wrongLength'.
QByteArray replyFrame(uint16_t id, int tag, bool wrongLength = false)
{
    const int expected = uvo::expectedReplyLength(id);
    int record = expected > 0 ? expected - uvo::kReplyRecordOffset - uvo::kTrailerSize : 1;
    if (wrongLength)
        ++record;
    QByteArray r(record, '\x5A');
    r[0] = char(tag);
    return ref::reply(id, r);
}

// "id:tag" of a taken frame (header through CRC), with "!" when it is not
// the length its handlers take.
QString describe(const QByteArray &frame)
{
    const auto *h = reinterpret_cast<const uvo::cmd_header *>(frame.constData());
    const int expected = uvo::expectedReplyLength(h->cmdId);
    const bool wrong = expected > 0 && h->length != expected;
    return QString::asprintf("%04x:%d%s", h->cmdId, int(uint8_t(frame[uvo::kReplyRecordOffset])),
                             wrong ? "!" : "");
}

QString takeAll(ReplyQueue &q)
{
    QStringList out;
    for (const QByteArray &f : q.take(1 << 20).frames)
        out << describe(f);
    return out.join(' ');
}

} // namespace

class TestReplyQueue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        uvo::DevCodec::crc_init = 0x1012;
        uvo::DevCodec::enable_crc = 1;
    }

    // A script of steps: "ID:TAG" pushes a reply (with "!" one byte too
    // long), "expect:ID" announces a write's answer, "take" takes every
    // waiting frame, "clear" ends the session. What was taken, take by
    // take, and how many were merged.
    void rules_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<int>("merged");

        QTest::newRow("a cached reply: the latest waits at the first one's place")
            << "020a:1 020e:1 020a:2 020a:3 0281:1 take"
            << QStringList{"020a:3 020e:1 0281:1"} << 2;
        QTest::newRow("eight cached replies, each merged alone")
            << "020a:1 020e:1 021d:1 022a:1 0245:1 024d:1 0281:1 0284:1 "
               "0284:2 0281:2 024d:2 0245:2 022a:2 021d:2 020e:2 020a:2 take"
            << QStringList{"020a:2 020e:2 021d:2 022a:2 0245:2 024d:2 0281:2 0284:2"} << 8;
        QTest::newRow("nothing merges into a reply already taken")
            << "020a:1 take 020a:2 take" << QStringList{"020a:1", "020a:2"} << 0;
        QTest::newRow("memory transfer answers, each one")
            << "0293:1 0293:2 0295:1 0295:2 take" << QStringList{"0293:1 0293:2 0295:1 0295:2"} << 0;
        QTest::newRow("flashing answers, each one")
            << "0234:1 0234:2 0236:1 0236:2 0241:1 0241:2 0fa5:1 0fa5:2 0fa9:1 0fa9:2 take"
            << QStringList{"0234:1 0234:2 0236:1 0236:2 0241:1 0241:2 0fa5:1 0fa5:2 0fa9:1 0fa9:2"} << 0;
        QTest::newRow("status answers, reports, device information, each one")
            << "0102:1 0102:2 0222:1 0222:2 029d:1 029d:2 0fb2:1 0fb2:2 7702:1 7702:2 take"
            << QStringList{"0102:1 0102:2 0222:1 0222:2 029d:1 029d:2 0fb2:1 0fb2:2 7702:1 7702:2"} << 0;
        QTest::newRow("a reply of another length is handed on as it came")
            << "020a:1! 020a:2! 020a:3 020a:4 take" << QStringList{"020a:1! 020a:2! 020a:4"} << 1;
        QTest::newRow("the answer to a write is kept whole")
            << "expect:0281 0281:1 0281:2 0281:3 take" << QStringList{"0281:1 0281:3"} << 1;
        QTest::newRow("nothing later merges in front of a write's answer")
            << "0281:1 expect:0281 0281:2 0281:3 0281:4 take" << QStringList{"0281:1 0281:2 0281:4"} << 1;
        QTest::newRow("two writes keep two answers")
            << "expect:0281 expect:0281 0281:1 0281:2 0281:3 take" << QStringList{"0281:1 0281:2 0281:3"} << 0;
        QTest::newRow("a write's answer on another ID leaves this one")
            << "expect:0284 0281:1 0281:2 take" << QStringList{"0281:2"} << 1;
        QTest::newRow("the end of a session drops what waits and what was expected")
            << "020a:1 expect:0281 clear 0281:1 0281:2 take" << QStringList{"0281:2"} << 1;
    }

    void rules()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, taken);
        QFETCH(int, merged);
        ReplyQueue q;
        QStringList got;
        for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
            if (step == "take") {
                got << takeAll(q);
            } else if (step == "clear") {
                q.clear();
            } else if (step.startsWith("expect:")) {
                q.expectAnswer(uint16_t(step.mid(7).toUInt(nullptr, 16)));
            } else {
                const QStringList p = QString(step).remove('!').split(':');
                q.push(replyFrame(uint16_t(p[0].toUInt(nullptr, 16)), p[1].toInt(), step.endsWith('!')));
            }
        }
        QCOMPARE(got, taken);
        QCOMPARE(int(q.takeMergedCount()), merged);
        QCOMPARE(int(q.takeMergedCount()), 0); // counted once
    }

    // The same frames cut anywhere: whole frames come out once their last
    // byte is in, merged as if they had come in one piece.
    void framesAcrossPushes()
    {
        const QByteArray stream = replyFrame(0x020A, 1) + replyFrame(0x0293, 7) + replyFrame(0x020A, 2);
        for (int cut = 1; cut < stream.size(); ++cut) {
            ReplyQueue q;
            q.push(stream.left(cut));
            q.push(stream.mid(cut));
            QCOMPARE(q.partialBytes(), 0);
            QCOMPARE(takeAll(q), QString("020a:2 0293:7"));
        }
        ReplyQueue q;
        q.push(stream.left(20));
        QCOMPARE(q.waiting(), 0);
        QCOMPARE(q.partialBytes(), 20);
        q.clear();
        QCOMPARE(q.partialBytes(), 0);
    }

    // While frames wait, one wake-up is on its way to the taker. A script of
    // steps, each with the wake-up it must (+) or must not (-) ask for: "p"
    // pushes a frame, "e" pushes nothing, "tN" takes N frames, "a" is the
    // arrival of the wake-up sent, "r" a reminder, "c" the end of the session.
    void wakeUps_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("one stands for what comes before it arrives") << "p+ p- p- p-";
        QTest::newRow("frames after its arrival send the next") << "p+ p- a p+ p-";
        QTest::newRow("a take that leaves frames sends the next one, once")
            << "p+ p- p- a t1+ t1- p- t1- p- a p+";
        QTest::newRow("a take before the arrival sends none; after a take that empties, the one on "
                      "its way still stands")
            << "p+ p- t1- a p+ t5- p- a p+";
        QTest::newRow("a take that empties the queue sends none") << "p+ p- a t5- p+";
        QTest::newRow("nothing waits: no wake-up") << "e- a e- t1- r-";
        QTest::newRow("a reminder only while frames wait and none is on its way")
            << "r- p+ r- a r+ r- a t1- r-";
        QTest::newRow("the end of a session: the next frames send one") << "p+ p- c p+ p-";
    }

    void wakeUps()
    {
        QFETCH(QString, script);
        ReplyQueue q;
        int tag = 0;
        for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
            const QChar op = step[0];
            const QString at = QString("step %1 of \"%2\"").arg(step, script);
            bool wake = false;
            if (op == 'p')
                wake = q.push(replyFrame(0x0293, ++tag)).wake;
            else if (op == 'e')
                wake = q.push(QByteArray()).wake;
            else if (op == 't')
                wake = q.take(step.mid(1, step.size() - 2).toInt()).wake;
            else if (op == 'r')
                wake = q.remind();
            else if (op == 'a')
                q.wakeUpArrived();
            else if (op == 'c')
                q.clear();
            if (step.endsWith('+') || step.endsWith('-'))
                QVERIFY2(wake == step.endsWith('+'), qPrintable(at));
        }
    }

    // Frames that must not merge fill the queue up to its cap: the reader
    // is told to pause there (once) and to read again after a take.
    void readerPausesAtTheCap()
    {
        ReplyQueue q;
        int pauses = 0;
        for (int i = 0; i < ReplyQueue::kMaxWaiting - 1; ++i)
            pauses += q.push(replyFrame(0x0293, i & 0xFF)).pause;
        QCOMPARE(pauses, 0);
        QVERIFY(q.push(replyFrame(0x0293, 1)).pause);
        QVERIFY(!q.push(replyFrame(0x0293, 2)).pause); // told once
        const ReplyQueue::Taken t = q.take(16);
        QVERIFY(t.resume);
        QVERIFY(t.more);
        QVERIFY(!q.take(16).resume);
        QCOMPARE(q.waiting(), ReplyQueue::kMaxWaiting + 1 - 32);
    }

    // A reader thread floods eight cached replies while the taker takes
    // now and then: what waits never exceeds one frame per ID, every take
    // hands out each ID at most once, and the last value of each ID comes
    // out last.
    void boundedUnderAFlood()
    {
        const QList<uint16_t> ids{0x020A, 0x020E, 0x021D, 0x022A, 0x0245, 0x024D, 0x0281, 0x0284};
        ReplyQueue q;
        const int rounds = 20000;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            for (int i = 0; i < rounds; ++i) {
                QByteArray chunk;
                for (uint16_t id : ids)
                    chunk += replyFrame(id, i % 251);
                q.push(chunk);
            }
            done = true;
        });
        int maxWaiting = 0, taken = 0;
        QHash<QString, int> last;
        bool oncePerTake = true;
        for (;;) {
            const bool finished = done;
            maxWaiting = qMax(maxWaiting, q.waiting());
            QSet<QString> seen;
            for (const QByteArray &f : q.take(1 << 20).frames) {
                const QString d = describe(f);
                const QString id = d.left(4);
                oncePerTake = oncePerTake && !seen.contains(id);
                seen.insert(id);
                last[id] = d.mid(5).toInt();
                ++taken;
            }
            if (finished && q.waiting() == 0)
                break;
        }
        reader.join();
        QVERIFY(maxWaiting <= ids.size());
        QVERIFY(oncePerTake);
        QCOMPARE(int(q.takeMergedCount()) + taken, rounds * ids.size());
        for (uint16_t id : ids)
            QCOMPARE(last.value(QString::asprintf("%04x", id)), (rounds - 1) % 251);
        qInfo("%d frames pushed, %d taken, at most %d waiting", rounds * int(ids.size()), taken, maxWaiting);
    }
};

QTEST_GUILESS_MAIN(TestReplyQueue)
#include "tst_replyqueue.moc"

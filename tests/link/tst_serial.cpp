// The serial device and its I/O thread, against the simulated controller on
// a real pty, plus the receive path fed with exact chunks.

#include "CmdTable.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "ManageSerialPort.h"
#include "RefFrame.h"
#include "ReplyQueue.h"
#include "Records.h"
#include "SimpleDevIo.h"
#include "qConnector.h"
#include "WaitBound.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using namespace uvo;

namespace {

// Calls the receive slot by name and directly, so the chunk has been parsed and its frames
// delivered when this returns. The port, its I/O thread and the reply queue are not involved.
// invokeMethod returns false if no slot matches the name and argument, which the check reports.
void feed(SimpleDevIo &dev, const QByteArray &chunk)
{
    QVERIFY(QMetaObject::invokeMethod(&dev, "onDataReceived", Qt::DirectConnection,
                                      Q_ARG(QByteArray, chunk)));
}

// Lets queued deliveries run for a while (for checks that something does
// NOT happen).
void settle(int ms)
{
    // The loop keeps going until the time is up, even when no event is pending, so a late delivery
    // within that time is still taken in.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A reply of the record size the controller uses for the ID.
QByteArray replyOfSize(uint16_t id, int recordSize, char fill)
{
    // The whole frame is the record plus 35 bytes: 4 for the sync word, 26 for the header, 1 for
    // the result and 4 for the trailer. A 33-byte record gives 68 bytes.
    return ref::reply(id, QByteArray(recordSize, fill));
}

QStringList deliveredIds(const RecordingListener &l)
{
    QStringList ids;
    for (const Heard &h : l.frames())
        ids << QString::asprintf("%04x", h.cmdId());
    return ids;
}

// A device, heard by a recording listener, opened on a port.
struct OpenedDevice {
    // The listener is added before the arrival so that it hears the opening as well. With an
    // arrival delay of 0 the port is opened inside _fireDeviceArrival, and isOpen() can be asked
    // right away.
    bool open(const QString &path)
    {
        dev.setArrivalDelay(0);
        dev.addListener(&heard);
        dev._fireDeviceArrival(path);
        return dev.isOpen();
    }
    // Keep this order: members are destroyed in reverse, so the listener goes first and can still
    // unregister from a living device.
    SimpleDevIo dev;
    RecordingListener heard;
};

} // namespace

// Parser tests push chunks through feed() and need no port. Tests with a SimPort cross the I/O
// thread, so their frames reach a listener only while this thread runs its event loop; the QTRY
// macros and settle() do that, QThread::msleep does not.
class TestSerial : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // What start-up does before any traffic.
        DevCodec::crc_init = 0x1012;
        // Both settings are static and no test here changes them, so setting them once before the
        // first test is enough.
        DevCodec::enable_crc = 1;
    }

    // ---------------------------------------------------------------- wire

    void pingIsTheGolden34Bytes()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        dev._fireDeviceArrival(p.path);
        QVERIFY(dev.isOpen());
        QVERIFY(dev.Write(uint16_t(0x0101)));
        kelumsim::LoggedFrame f;
        // waitForFrame gives the index of the logged frame, or a negative value when the time runs
        // out, hence the comparison with 0 instead of a plain truth test.
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs, &f) >= 0);
        // After the sync word 55aa55aa comes the length 1e00, low byte first: 30 bytes, counting
        // everything behind the sync word. The command ID 0101 and the status word 0080 follow a
        // few bytes later, and the last two bytes are the CRC.
        const QByteArray golden = QByteArray::fromHex(
            "55aa55aa1e000100000101008000000000000000000000000000000000000000540f");
        QCOMPARE(f.bytes.size(), 34);
        QCOMPARE(f.bytes, golden);
        // This ties the reference builder to fixed bytes. Other tests take ref::frame as the
        // expected value, so a change in the builder alone is noticed here.
        QCOMPARE(f.bytes, ref::frame(0x0101));
        // A surplus frame could still be on its way, so the count is read only after a pause.
        settle(50);
        QCOMPARE(p.sim.receivedCount(), 1); // nothing else on the wire
    }

    void burstArrivesByteExactInOrder()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        dev._fireDeviceArrival(p.path);
        QVERIFY(dev.isOpen());
        // Request forms of several sizes, sent in one go from the GUI thread.
        QList<QByteArray> expected;
        for (int i = 0; i < 60; ++i) {
            QByteArray frame;
            QByteArray params;
            const uint16_t id = uint16_t(0x7700 + i); // IDs the simulator only logs
            // Twenty frames of each form: 34 bytes without parameters, 35 with one zero byte and
            // 234 with 200 bytes. The program's own builders make what is sent, the reference
            // builder makes what is expected.
            switch (i % 3) {
            case 0:
                frame = makePlainRequest(id);
                break;
            case 1:
                params = QByteArray(1, '\0');
                frame = makeQueuedRead(id);
                break;
            default:
                for (int k = 0; k < 200; ++k)
                    params.append(char((i * 7 + k) & 0xFF));
                frame = makeFrame(id, params.constData(), int(params.size()));
                break;
            }
            QVERIFY(dev.Write(frame.data(), int(frame.size())));
            expected << ref::frame(id, params);
        }
        // The frames leave through the I/O thread, so Write returning true does not yet mean that
        // the controller has them. Only the full count makes the comparison by index valid.
        QTRY_COMPARE_WITH_TIMEOUT(p.sim.receivedCount(), 60, testwait::kEventMs);
        const QList<kelumsim::LoggedFrame> got = p.sim.receivedFrames();
        for (int i = 0; i < 60; ++i) {
            QVERIFY2(got[i].crcOk, qPrintable(QString::number(i)));
            QCOMPARE(got[i].bytes, expected[i]);
        }
    }

    void largeRandomTransferBothWays()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        RecordingListener l;
        dev.addListener(&l);
        QList<QThread *> readyThreads;
        connect(&dev.portManager(), &ManageSerialPort::framesReady, this,
                [&] { readyThreads << QThread::currentThread(); });
        dev._fireDeviceArrival(p.path);
        QVERIFY(dev.isOpen());
        // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
        QRandomGenerator rng(1234);

        // Host to controller: 150 frames with 400 random parameter bytes.
        QList<QByteArray> sent;
        for (int i = 0; i < 150; ++i) {
            QByteArray params(400, '\0');
            for (char &c : params)
                c = char(rng.bounded(256));
            QByteArray frame = makeFrame(0x7701, params.constData(), int(params.size()));
            QVERIFY(dev.Write(frame.data(), int(frame.size())));
            sent << ref::frame(0x7701, params);
        }
        QTRY_COMPARE_WITH_TIMEOUT(p.sim.receivedCount(), 150, testwait::kEventMs);
        const QList<kelumsim::LoggedFrame> got = p.sim.receivedFrames();
        for (int i = 0; i < 150; ++i)
            QCOMPARE(got[i].bytes, sent[i]);

        // Controller to host: 150 frames of random records, every byte delivered.
        QList<QByteArray> payloads;
        for (int i = 0; i < 150; ++i) {
            // bounded(470) yields 0 to 469, so a payload has 1 to 470 bytes and there is always
            // room for the result byte set below.
            QByteArray payload(1 + int(rng.bounded(470)), '\0');
            for (char &c : payload)
                c = char(rng.bounded(256));
            payload[0] = char(i); // result byte numbers the frames
            payloads << payload;
            p.sim.sendUnsolicited(0x7702, payload);
        }
        QTRY_COMPARE_WITH_TIMEOUT(l.frames().size(), 150, testwait::kEventMs);
        const QList<Heard> frames = l.frames();
        for (int i = 0; i < 150; ++i) {
            const Heard &h = frames[i];
            QCOMPARE(h.cmdId(), uint16_t(0x7702));
            // 26 header bytes stand before the payload and 4 trailer bytes behind it, 30 together.
            // A payload of 5 bytes comes in a frame of 35, and mid(26, 5) cuts it out.
            QCOMPARE(h.frame.mid(26, h.frame.size() - 30), payloads[i]);
            QCOMPARE(h.thread, QThread::currentThread());
        }
        QVERIFY(!readyThreads.isEmpty());
        for (QThread *t : readyThreads)
            QCOMPARE(t, QThread::currentThread());
        dev.removeListener(&l);
    }

    // ------------------------------------------------------- receive path

    void streamCases_data()
    {
        // Each row pairs its chunks with the IDs delivered by the end of each chunk. The lists are
        // cumulative: an ID that was delivered earlier stays in the later texts.
        QTest::addColumn<QList<QByteArray>>("chunks");
        // After each chunk: the IDs delivered so far, as hex text.
        QTest::addColumn<QStringList>("deliveredAfter");

        // On the wire a has 35 bytes, b has 68 and c has 45. The cuts in the rows below refer to
        // these sizes.
        const QByteArray a = ref::reply(0x0102, QByteArray());
        const QByteArray b = ref::reply(0x020A, QByteArray(33, '\x11'));
        const QByteArray c = ref::reply(0x0247, QByteArray(10, '\x22'));
        QByteArray bad = a;
        // XOR with a value other than zero is sure to change the last CRC byte, whatever it was.
        bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x5A);

        QTest::newRow("two frames in one chunk, in order")
            << QList<QByteArray>{a + b} << QStringList{"0102 020a"};
        // The cuts fall at 3, 23 and 53 of 68 bytes: inside the sync word, inside the header and
        // inside the record.
        QTest::newRow("split frame delivered once, at its last byte")
            << QList<QByteArray>{b.left(3), b.mid(3, 20), b.mid(23, 30), b.mid(53)}
            << QStringList{"", "", "", "020a"};
        QTest::newRow("broken frame loses only itself")
            << QList<QByteArray>{bad + b + c} << QStringList{"020a 0247"};
        // The 20 bytes left of a still claim 35, so the claimed span covers the first 15 bytes of
        // b. Skipping the whole span after the failed check would lose b.
        QTest::newRow("cut-short frame loses only itself")
            << QList<QByteArray>{a.left(20) + b + c} << QStringList{"020a 0247"};
        // The last garbage byte equals the first byte of a sync word. The search has to start
        // again at the next 0x55 and not give up on the pair 55 55.
        QTest::newRow("garbage before a frame")
            << QList<QByteArray>{QByteArray("\x01\x02\x03\x55", 4) + a} << QStringList{"0102"};
        QTest::newRow("frame and the start of the next")
            << QList<QByteArray>{a + b.left(10), b.mid(10)} << QStringList{"0102", "0102 020a"};
        QTest::newRow("sync word split across chunks")
            << QList<QByteArray>{c.left(2), c.mid(2)} << QStringList{"", "0247"};

        // A frame cut off early claims a span that has not arrived; the sound
        // frame behind it is not held back by a broken frame in between.
        QByteArray flipped = replyOfSize(0x0281, int(sizeof(qox::tagFBL)), '\x33');
        // Index 40 lies in the record, which starts at 31. The length field stays correct and only
        // the checksum fails.
        flipped[40] = char(flipped[40] ^ 0x08);
        const QByteArray swash = replyOfSize(0x020A, int(sizeof(qox::tagSwash)), '\x44');
        QTest::newRow("cut-off frame, broken frame, sound frame: delivered by that read")
            << QList<QByteArray>{replyOfSize(0x0293, int(sizeof(qox::tagEepromBlock)), '\x55').left(24)
                                 + flipped + swash}
            << QStringList{"020a"};
    }

    void streamCases()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, deliveredAfter);
        SimpleDevIo dev;
        RecordingListener l;
        dev.addListener(&l);
        for (int i = 0; i < chunks.size(); ++i) {
            feed(dev, chunks[i]);
            QStringList ids;
            for (const Heard &h : l.frames())
                ids << QString::asprintf("%04x", h.cmdId());
            // Comparing after each chunk, and not just at the end, catches a frame that is
            // delivered a read too late.
            QCOMPARE(ids.join(' '), deliveredAfter[i]);
        }
        // The first two bytes of a delivered frame are its length, low byte first. Listeners get
        // the frame without the sync word, so that length equals the size they see; the 0102 reply
        // without a record has 31.
        for (const Heard &h : l.frames()) // delivered whole
            QCOMPARE(int(h.frame.size()), int(uint8_t(h.frame[0]) | (uint8_t(h.frame[1]) << 8)));
    }

    // A reply missing bytes claims a span that reaches into the next frame's
    // sync word. Wherever the read boundary falls, the next frame survives
    // and comes with the read that completes it.
    void brokenFrameReachingIntoTheNextSyncWord_data()
    {
        QTest::addColumn<int>("missing");
        QTest::newRow("one byte missing") << 1;
        QTest::newRow("two bytes missing") << 2;
        QTest::newRow("three bytes missing") << 3;
        QTest::newRow("four bytes missing: the whole sync word inside the span") << 4;
    }

    void brokenFrameReachingIntoTheNextSyncWord()
    {
        QFETCH(int, missing);
        QByteArray broken = replyOfSize(0x020A, int(sizeof(qox::tagSwash)), '\x66');
        // The length field is not adjusted, so the frame still claims its old size. Each byte
        // removed moves the next frame one byte further into the claimed span, and with 4 removed
        // the whole sync word of that frame is covered.
        broken.remove(45, missing);
        const QByteArray pair = broken + replyOfSize(0x020E, int(sizeof(qox::tagMounting)), '\x77');
        LogCapture quiet;
        // Both ends are included: at 0 the first chunk is empty, at pair.size() the second one is.
        for (int cut = 0; cut <= pair.size(); ++cut) {
            // A new device for each boundary keeps leftovers of one round out of the next.
            SimpleDevIo dev;
            RecordingListener l;
            dev.addListener(&l);
            feed(dev, pair.left(cut));
            const QStringList first = deliveredIds(l);
            feed(dev, pair.mid(cut));
            const QString at = QString("boundary at %1").arg(cut);
            // The second frame may come with the first chunk only if that chunk holds the whole
            // pair. One byte less and nothing may have been delivered yet.
            QVERIFY2(first == (cut == pair.size() ? QStringList{"020e"} : QStringList{}), qPrintable(at));
            QVERIFY2(deliveredIds(l) == QStringList{"020e"}, qPrintable(at));
        }
    }

    // A long random stream of sound frames, broken frames and garbage, read
    // in chunks whose ends are placed inside sync words and inside the spans
    // that broken frames claim. Every sound frame must reach the listeners
    // once, in order, with the read that completes it. Only a broken frame
    // that passes its CRC by chance (a collision) may swallow or delay what
    // follows it; those cases are counted, not failed.
    void randomStreamDeliversEveryFrameWithItsLastRead()
    {
        QRandomGenerator rng(20261212);
        struct Sound {
            QByteArray frame; // header through CRC, as the listeners get it
            int end = 0;      // stream offset just behind it
        };
        QList<Sound> sound;
        // Finds the position of a delivered frame among the sound ones by its bytes. This relies
        // on no two sound frames being alike, which the serial number in the header provides.
        QHash<QByteArray, int> soundIndex;
        QByteArray stream;
        QList<int> syncStarts;
        QList<QPair<int, int>> claimed; // broken frames: actual end, claimed end
        int missingBytes = 0, truncated = 0, flipped = 0, badLength = 0, garbage = 0;
        const QByteArray sync = QByteArray::fromHex("55AA55AA");

        for (int n = 0; n < 50000; ++n) {
            // Of 20 values, 0 makes garbage, 1 to 8 make a broken frame and the remaining 11 a
            // sound one, so a little over half of the rounds add a frame that must arrive.
            const int kind = rng.bounded(20);
            if (kind == 0) {
                QByteArray g(rng.bounded(1, 40), '\0');
                for (char &c : g)
                    c = char(rng.bounded(256));
                g += sync.left(rng.bounded(4)); // often ends like the start of a sync word
                stream += g;
                ++garbage;
                continue;
            }
            QByteArray params(rng.bounded(4) == 0 ? rng.bounded(0, 483) : rng.bounded(0, 120), '\0');
            for (char &c : params)
                c = char(rng.bounded(256));
            // Puts a complete sync word into the parameters of some frames. The parser must not
            // take it for the start of a frame while the frame around it is sound.
            if (params.size() > 8 && rng.bounded(5) == 0)
                params.replace(rng.bounded(int(params.size()) - 4), 4, sync);
            QByteArray tail(17, '\0'); // a serial number keeps every frame unique
            // The round number goes in low byte first: round 1000 gives e8 03 00 00.
            for (int b = 0; b < 4; ++b)
                tail[5 + b] = char(n >> (8 * b));
            // Either value of the third argument makes a sound frame, so the receiver has to
            // accept both.
            QByteArray f = ref::frame(uint16_t(rng.bounded(0x10000)), params,
                                      rng.bounded(2) ? 0x1012 : 0x7000, 0x8000, tail);
            const int start = int(stream.size());
            // Both offsets are taken before any damage, so this is where the frame would have
            // ended if it were whole.
            const int claimedEnd = start + int(f.size());
            syncStarts << start;
            switch (kind) {
            case 1: case 2: case 3: { // bytes missing behind the header
                const int k = rng.bounded(1, 6);
                // Position 30 is the first byte behind the sync word and header, so the length
                // field survives and claims more than is there. Near the end of the frame fewer
                // than k bytes may be left to remove.
                f.remove(rng.bounded(30, int(f.size()) - 3), k);
                ++missingBytes;
                break;
            }
            case 4: case 5:
                f.truncate(rng.bounded(1, int(f.size())));
                ++truncated;
                break;
            case 6: case 7: { // one covered byte changed (the two bytes before the CRC are not covered)
                int at = rng.bounded(int(f.size()) - 2);
                // The two bytes before the CRC are not covered, and changing one of them would
                // leave the frame sound. Moving back by 2 lands on a covered byte: in a 34-byte
                // frame 30 becomes 28 and 31 becomes 29.
                if (at >= f.size() - 4)
                    at -= 2;
                f[at] = char(f[at] ^ char(rng.bounded(1, 256)));
                ++flipped;
                break;
            }
            case 8: { // another length field (never the frame's own)
                const int own = int(f.size()) - 4;
                // Values from the frame's own length upwards move up by one, so that length cannot
                // come out. With an own length of 40, 39 stays 39, 40 becomes 41 and 511 becomes
                // 512.
                const int other = rng.bounded(30, 512);
                ref::put16(f, 4, uint16_t(other >= own ? other + 1 : other));
                ++badLength;
                break;
            }
            default:
                sound << Sound{f.mid(4), claimedEnd};
                soundIndex.insert(f.mid(4), int(sound.size()) - 1);
                stream += f;
                continue;
            }
            stream += f;
            // A truncated frame may have lost its length field; missing bytes count as 0, and the
            // larger of both ends is kept. The pair then marks the stretch in which a parser that
            // trusts the length would still be waiting.
            const int claimedTo = start + 4 + int(uint8_t(f.size() > 5 ? f[5] : 0)) * 256
                                  + int(uint8_t(f.size() > 4 ? f[4] : 0));
            claimed << qMakePair(int(stream.size()), qMax(claimedTo, claimedEnd));
        }
        // Its end is the end of the stream, so the last read has to deliver it along with whatever
        // sound frame was still open before it.
        stream += ref::frame(0x0101); // a last sound frame closes the stream
        sound << Sound{ref::frame(0x0101).mid(4), int(stream.size())};
        soundIndex.insert(sound.last().frame, int(sound.size()) - 1);

        // Read ends: inside sync words, inside claimed spans, and at random.
        QList<int> cuts;
        // Offsets 1 to 3 split a sync word into 1+3, 2+2 or 3+1 bytes.
        for (int s : syncStarts)
            if (rng.bounded(2))
                cuts << s + rng.bounded(1, 4);
        for (const auto &c : claimed)
            if (c.second > c.first && rng.bounded(2))
                cuts << c.first + rng.bounded(c.second - c.first);
        for (int at = 0; at < stream.size(); at += rng.bounded(1, 250))
            cuts << at;
        cuts << int(stream.size());
        // The three sources overlap and come unordered. The feeding loop needs strictly rising
        // ends, because each read runs from the previous end to the next.
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        cuts.removeAll(0);
        // A broken frame near the end may claim bytes beyond the stream, and a cut placed there
        // has nothing to read. The stream's size stays as the last cut, so the whole stream is
        // fed.
        while (!cuts.isEmpty() && cuts.last() > stream.size())
            cuts.removeLast();
        // One flag per offset, with one more entry than the stream has bytes because a cut may
        // stand at its very end. They serve the counts in the closing message, not the checks.
        QByteArray inSync(stream.size() + 1, '\0'), inSpan(stream.size() + 1, '\0');
        for (int s : syncStarts)
            for (int k = s + 1; k < s + 4 && k <= stream.size(); ++k)
                inSync[k] = 1;
        for (const auto &c : claimed)
            for (int k = c.first; k < c.second && k <= stream.size(); ++k)
                inSpan[k] = 1;
        int cutsInSync = 0, cutsInSpan = 0;
        for (int c : cuts) {
            cutsInSync += inSync[c];
            cutsInSpan += inSpan[c];
        }

        LogCapture quiet; // checksum lines are expected here
        SimpleDevIo dev;
        RecordingListener l;
        dev.addListener(&l);
        // next is the index of the first sound frame not yet accounted for, and seen is how many
        // notifications were examined. Together they let each read check just what it added.
        int next = 0, seen = 0, collisions = 0, lost = 0, late = 0, maxBuffer = 0;
        bool behindCollision = false;
        int prevEnd = 0;
        for (int c : cuts) {
            feed(dev, stream.mid(prevEnd, c - prevEnd));
            maxBuffer = qMax(maxBuffer, dev.bufferedBytes());
            for (; seen < l.heard.size(); ++seen) {
                QCOMPARE(l.heard[seen].type, uint32_t(DEV_NOTIFY_FRAME));
                const QByteArray &f = l.heard[seen].frame;
                // -1 means that the delivered bytes are none of the sound frames: something broken
                // passed its CRC. From here on, loss and delay are tolerated until a sound frame
                // comes on time again.
                const int j = soundIndex.value(f, -1);
                QVERIFY2(j < 0 || j >= next, "a sound frame came twice or out of order");
                if (j < 0) {
                    ++collisions;
                    behindCollision = true;
                    continue;
                }
                // A jump means skipped frames: with next at 10 and j at 12, frames 10 and 11 are
                // lost.
                if (j > next) {
                    QVERIFY2(behindCollision, qPrintable(QString("sound frame %1 lost").arg(next)));
                    lost += j - next;
                }
                // A frame cannot be delivered before its last byte was fed.
                QVERIFY(sound[j].end <= c);
                // The frame was already complete at the end of the previous read, so it should
                // have come then. The flag stays set in this case, since the parser is still
                // catching up.
                if (sound[j].end <= prevEnd) {
                    QVERIFY2(behindCollision, qPrintable(QString("sound frame %1 came late").arg(j)));
                    ++late;
                } else {
                    behindCollision = false;
                }
                next = j + 1;
            }
            // Nothing may be held back after a read: the next sound frame has to end beyond what
            // was fed so far.
            if (!behindCollision)
                QVERIFY2(next >= sound.size() || sound[next].end > c,
                         qPrintable(QString("sound frame %1 held back at offset %2").arg(next).arg(c)));
            prevEnd = c;
        }
        // Reached only if the closing frame was delivered, since next moves just behind a
        // delivered sound frame.
        QCOMPARE(next, int(sound.size()));
        // The longest frame made here is 516 bytes, 482 of them parameters, so the limit leaves
        // room for about two.
        QVERIFY2(maxBuffer <= 1100, "the receive buffer must stay bounded");
        qInfo("%d sound frames, %d with bytes missing, %d truncated, %d with a changed byte, "
              "%d with a wrong length field, %d garbage runs; %d reads, %d ending inside a sync word, "
              "%d inside a claimed span; %d CRC collisions, %d sound frames lost and %d late behind them",
              int(sound.size()), missingBytes, truncated, flipped, badLength, garbage, int(cuts.size()),
              cutsInSync, cutsInSpan, collisions, lost, late);
    }

    void streamFaultsFromTheSimulator_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("replies"); // of the two status answers sent

        // Two status answers are sent and one is hit by the fault. Only the broken CRC costs a
        // reply; the other faults change how the bytes come, not whether they are sound.
        QTest::newRow("merged into one write") << int(kelumsim::Fault::Merge) << 0 << 2;
        QTest::newRow("split into 5 writes") << int(kelumsim::Fault::Split) << 5 << 2;
        QTest::newRow("broken CRC") << int(kelumsim::Fault::BadCrc) << 0 << 1;
        QTest::newRow("leading garbage") << int(kelumsim::Fault::LeadingGarbage) << 7 << 2;
        QTest::newRow("controller seed") << int(kelumsim::Fault::SeedAlt) << 0 << 2;
    }

    void streamFaultsFromTheSimulator()
    {
        QFETCH(int, kind);
        QFETCH(int, param);
        QFETCH(int, replies);
        SimPort p;
        QVERIFY(p.started);
        kelumsim::Fault f;
        f.kind = kelumsim::Fault::Kind(kind);
        f.cmdId = 0x0102;
        f.count = 1;
        f.param = param;
        p.sim.addFault(f);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        RecordingListener l;
        dev.addListener(&l);
        dev._fireDeviceArrival(p.path);
        QVERIFY(dev.Write(uint16_t(0x0101)));
        QVERIFY(dev.Write(uint16_t(0x0101)));
        QVERIFY(dev.Write(uint16_t(0x0256))); // a third answer closes the stream
        // Replies come in the order of the requests. Once 0257 is the last one heard, the status
        // answers before it have either been delivered or dropped, and no fixed delay is needed.
        QTRY_VERIFY_WITH_TIMEOUT(!l.frames().isEmpty() && l.frames().last().cmdId() == 0x0257, testwait::kEventMs);
        QStringList ids;
        for (const Heard &h : l.frames())
            ids << QString::asprintf("%04x", h.cmdId());
        QStringList want;
        for (int i = 0; i < replies; ++i)
            want << "0102";
        want << "0257";
        QCOMPARE(ids, want);
    }

    // ------------------------------------------------------ port lifecycle

    void secondArrivalWhileOpen_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QList<uint32_t>>("types");
        QTest::addColumn<QString>("line");
        QTest::newRow("connected: ignored") << true << QList<uint32_t>{} << "Already opened,ignore it.";
        QTest::newRow("not connected: closed and opened again")
            << false << QList<uint32_t>{DEV_NOTIFY_DISCONNECTED, DEV_NOTIFY_OPENED}
            << "Protocol error,close it.";
    }

    void secondArrivalWhileOpen()
    {
        QFETCH(bool, connected);
        QFETCH(QList<uint32_t>, types);
        QFETCH(QString, line);
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        // Not added to the device's listeners, so no handshake runs and bConnected keeps the value
        // set here. The device still goes by it when the second arrival comes.
        qConnector connector;
        connector.bConnected = connected ? 1 : 0;
        RecordingListener l;
        dev.addListener(&l);
        dev._fireDeviceArrival(p.path);
        QCOMPARE(l.types(), QList<uint32_t>{DEV_NOTIFY_OPENED});
        // Forgets the first opening, so that the list below holds just what the second arrival
        // caused.
        l.clear();
        LogCapture log;
        dev._fireDeviceArrival(p.path);
        QCOMPARE(l.types(), types);
        QVERIFY2(log.messages().contains(line), qPrintable(log.text));
        QVERIFY(dev.isOpen());
        QVERIFY(dev.Write(uint16_t(0x0101)));
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
    }

    // A record goes into the controller only while the connection
    // supervisor reports the link connected; requests go out whatever it
    // says (the handshake is made of them).
    void recordsOnlyWhileConnected_data()
    {
        QTest::addColumn<bool>("answered"); // the handshake's status query
        QTest::addColumn<quint16>("id");
        QTest::addColumn<bool>("written");
        QTest::newRow("basic gains, handshake unanswered") << false << quint16(0x0282) << false;
        QTest::newRow("memory block, handshake unanswered") << false << quint16(0x0294) << false;
        QTest::newRow("read, handshake unanswered") << false << quint16(0x0280) << true;
        QTest::newRow("basic gains, connected") << true << quint16(0x0282) << true;
    }

    void recordsOnlyWhileConnected()
    {
        QFETCH(bool, answered);
        QFETCH(quint16, id);
        QFETCH(bool, written);
        SimPort p;
        QVERIFY(p.started);
        // Without an answer to the status query the connector stays unconnected while the port
        // itself is open, which is the state under test.
        if (!answered)
            p.sim.dropReplies(0x0102, -1);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        qConnector connector;
        dev.addListener(&connector);
        dev._fireDeviceArrival(p.path);
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
        if (answered)
            QTRY_VERIFY_WITH_TIMEOUT(connector.bConnected, testwait::kEventMs);
        QVERIFY(!connector.bConnected || answered);
        const CmdInfo *row = findCommand(id);
        QVERIFY(row);
        // The record is made at the table's size, and qMax turns a negative size into an empty
        // record.
        const QByteArray record(qMax(row->recordSize, 0), '\x21');
        QCOMPARE(dev.Write(makeFrame(id, record.constData(), int(record.size()))), written);
        // A request behind it shows what went out before.
        const int fence = p.sim.receivedCount();
        // Frames go out in order, so once this request is logged, a record written before it would
        // be in the log too. That is why the last check can ask with a timeout of 0. The search
        // starts at fence to skip what was logged earlier.
        QVERIFY(dev.Write(uint16_t(0x0256)));
        QVERIFY(p.sim.waitForFrame(0x0256, testwait::kEventMs, nullptr, fence) >= 0);
        QCOMPARE(p.sim.waitForFrame(id, 0) >= 0, written);
    }

    void removalOfAnotherPortIgnored()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        RecordingListener l;
        dev.addListener(&l);
        dev._fireDeviceArrival(p.path);
        l.clear();
        // Another port's name must leave the open one untouched: no notification, and writes still
        // go out.
        dev._fireDeviceRemoveComplete(QStringLiteral("/dev/ttyACM9"));
        QVERIFY(l.heard.isEmpty());
        QVERIFY(dev.isOpen());
        QVERIFY(dev.Write(uint16_t(0x0101)));
    }

    void removalDropsHalfFrameAndNotifiesTwice()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        RecordingListener l;
        dev.addListener(&l);
        dev._fireDeviceArrival(p.path);
        // The first 20 of 35 bytes stay in the buffer. If they survived the removal, the first
        // frame of the next session would be joined to them.
        feed(dev, ref::reply(0x0102, QByteArray()).left(20));
        QCOMPARE(dev.bufferedBytes(), 20);
        l.clear();
        LogCapture log;
        dev._fireDeviceRemoveComplete(p.path);
        // Listeners hear the loss twice for one removal, so what they do on it has to bear
        // repetition.
        QCOMPARE(l.types(), (QList<uint32_t>{DEV_NOTIFY_DISCONNECTED, DEV_NOTIFY_DISCONNECTED}));
        QCOMPARE(dev.bufferedBytes(), 0);
        QVERIFY(log.messages().contains("Device Remove Completed : " + p.path));
        QVERIFY(!dev.Write(uint16_t(0x0101)));
        // A removal once closed does nothing more.
        l.clear();
        dev._fireDeviceRemoveComplete(p.path);
        QVERIFY(l.heard.isEmpty());
    }

    void failedOpenRefusesWritesUntilArrival()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        RecordingListener l;
        dev.addListener(&l);
        LogCapture log;
        // The directory exists but the port does not, so opening fails. No opening is announced,
        // and the error stays until an arrival succeeds.
        dev._fireDeviceArrival(p.dir.path() + "/no-such-port");
        QVERIFY(log.messages().contains("connect fail, try re-plug"));
        QVERIFY(log.messages().contains("Device: " + p.dir.path() + "/no-such-port, is opened: 0"));
        QVERIFY(l.heard.isEmpty());
        QVERIFY(dev.hasPortError());
        QVERIFY(!dev.Write(uint16_t(0x0101)));
        dev._fireDeviceArrival(p.path);
        QVERIFY(!dev.hasPortError());
        QVERIFY(dev.Write(uint16_t(0x0101)));
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
    }

    void reopenAfterRemovalClearsTheError()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        RecordingListener l;
        dev.addListener(&l);
        dev._fireDeviceArrival(p.path);
        feed(dev, QByteArray::fromHex("55aa55aa2200"));
        dev._fireDeviceRemoveComplete(p.path);
        QVERIFY(dev.hasPortError());
        // The port comes back under the same name and the program reopens it
        // (as after system sleep): writes must work again.
        l.clear();
        // DevOpen takes no path: the device has kept the one from the arrival. A successful
        // opening clears the error that made Write refuse.
        QVERIFY(dev.DevOpen());
        QCOMPARE(l.types(), QList<uint32_t>{DEV_NOTIFY_OPENED});
        QCOMPARE(dev.bufferedBytes(), 0);
        QVERIFY(dev.Write(uint16_t(0x0101)));
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
    }

    void sleepAndWake()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        RecordingListener l;
        dev.addListener(&l);
        QVERIFY(!dev.DevOpen()); // no port known yet
        dev._fireDeviceArrival(p.path);
        l.clear();
        // Closing keeps the port's name, which lets DevOpen below work without a new arrival.
        dev.DevClose();
        QVERIFY(!dev.Write(uint16_t(0x0101)));
        QVERIFY(dev.DevOpen());
        QCOMPARE(l.types(), (QList<uint32_t>{DEV_NOTIFY_DISCONNECTED, DEV_NOTIFY_OPENED}));
        QVERIFY(dev.Write(uint16_t(0x0101)));
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
        // One answer for the one request that went out; the write on the closed port left nothing
        // behind. It also shows that receiving works again, not just sending.
        QTRY_COMPARE_WITH_TIMEOUT(l.frames().size(), 1, testwait::kEventMs);
    }

    void hungUpPortLoggedOnceAndQuiet()
    {
        SimPort p;
        QVERIFY(p.started);
        SimpleDevIo dev;
        dev.setArrivalDelay(0);
        dev._fireDeviceArrival(p.path);
        QVERIFY(dev.isOpen());
        LogCapture log;
        p.sim.unplug(); // the pty goes away; nobody reports the removal
        QTRY_VERIFY_WITH_TIMEOUT(log.text.contains("hung up"), testwait::kEventMs);
        // A reader that kept polling the dead port would log again within this time.
        settle(300);
        QCOMPARE(int(log.text.count("hung up")), 1);
        QVERIFY(!dev.Write(uint16_t(0x0101)));
        dev._fireDeviceRemoveComplete(p.path);
        QVERIFY(!dev.isOpen());
    }

    void noFrameOfAClosedSession()
    {
        SimPort a;
        SimPort b;
        QVERIFY(a.started && b.started);
        a.sim.setPacing(true);
        for (int i = 0; i < 40; ++i) // about 140 ms of paced traffic
            a.sim.sendUnsolicited(0x7703, QByteArray(30, char(i)));
        ManageSerialPort port;
        port.setPort(a.path);
        QVERIFY(port.open());
        port.enableReceiving();
        int got = 0;
        // Takes up to 1000 frames at each signal, so got counts what this thread really received.
        // The lambda runs only while the event loop does, and the frames pile up during the sleep
        // below.
        connect(&port, &ManageSerialPort::framesReady, this,
                [&] { got += int(port.takeFrames(1000).size()); });
        QCOMPARE(port.receiveData(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(got > 0, testwait::kEventMs);
        // Keep the GUI thread busy so that frames of the first session pile
        // up for it; none of them may show up in the next session (b stays
        // silent).
        QThread::msleep(60);
        port.close();
        port.setPort(b.path);
        QVERIFY(port.open());
        port.enableReceiving();
        QCOMPARE(port.receiveData(), 1);
        // Signals of the first session may still be queued for this thread. They are delivered
        // inside settle(), and taking frames then has to yield nothing.
        got = 0;
        settle(400);
        QCOMPARE(got, 0);
    }

    // Frames that are never merged (memory blocks here) come faster than
    // the window's thread takes them in: the I/O thread stops reading once
    // the queue is full and the port holds the rest back, so what waits
    // stays bounded; once the window's thread takes frames again, every
    // one arrives, in order.
    void unmergedFramesHeldBackNotLost()
    {
        SimPort p;
        QVERIFY(p.started);
        OpenedDevice opened;
        QVERIFY(opened.open(p.path));
        SimpleDevIo &dev = opened.dev;
        const RecordingListener &l = opened.heard;
        const int n = 2000;
        for (int i = 0; i < n; ++i) {
            // The number of the block sits at offsets 8 and 9, low byte first: block 300 holds 2c
            // 01. One byte alone would repeat after 256 blocks.
            QByteArray block(8 + 130, '\x33');
            block[8] = char(i & 0xFF);
            block[9] = char(i >> 8);
            p.sim.sendUnsolicited(0x0293, QByteArray(1, '\0') + block);
        }
        // The window's thread is busy elsewhere meanwhile: nothing is
        // taken, and the queue fills up to its cap.
        QElapsedTimer busy;
        busy.start();
        // Sleeping runs no event loop, so no frame is taken meanwhile. The limit of 5000 ms ends
        // the loop if the queue does not fill, and the check behind it then fails.
        while (dev.portManager().waitingFrames() < ReplyQueue::kMaxWaiting && busy.elapsed() < 5000)
            QThread::msleep(1);
        QVERIFY(dev.portManager().waitingFrames() >= ReplyQueue::kMaxWaiting);
        // ... and no further: the rest waits in the port (whatever it
        // would have read in the next 300 ms).
        const qint64 full = busy.elapsed();
        while (busy.elapsed() < full + 300)
            QThread::msleep(1);
        const int waiting = dev.portManager().waitingFrames();
        // The queue may go somewhat over its cap, since the frames of the read that reaches it are
        // still accepted. Half of all frames is a loose bound that still shows that reading
        // stopped.
        QVERIFY2(waiting < n / 2, qPrintable(QString::number(waiting)));
        QTRY_COMPARE_WITH_TIMEOUT(l.frames().size(), n, testwait::kEventMs);
        const QList<Heard> frames = l.frames();
        for (int i = 0; i < n; ++i) {
            QCOMPARE(frames[i].cmdId(), uint16_t(0x0293));
            // The block starts at 27, behind 26 header bytes and the result byte. 2c and 01 give
            // 44 + 256 = 300.
            QCOMPARE(int(uint8_t(frames[i].frame[27 + 8])) | (int(uint8_t(frames[i].frame[27 + 9])) << 8), i);
        }
        qInfo("%d frames waited at most when the reader paused", waiting);
    }

    // ------------------------------------------------------- port manager

    void portManagerCodes()
    {
        SimPort p;
        QVERIFY(p.started);
        ManageSerialPort port;
        QVERIFY(!port.hasThread()); // nothing runs before the first open
        QByteArray ping = ref::frame(0x0101);
        // The codes in this test: 2 while the port is closed, 3 while it is open but the direction
        // is not enabled, 1 on success. Sending and receiving are enabled separately.
        QCOMPARE(port.sendData(ping), 2);
        QCOMPARE(port.receiveData(), 2);
        port.setPort(p.path);
        QVERIFY(port.open());
        QVERIFY(port.hasThread());
        QCOMPARE(port.sendData(ping), 3); // sending not enabled
        QCOMPARE(port.receiveData(), 3);
        port.enableSending();
        port.enableReceiving();
        QCOMPARE(port.receiveData(), 1);
        QCOMPARE(port.receiveData(), 1);
        QCOMPARE(port.sendData(ping), 1);
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs) >= 0);
        // A close and a plain open bring back what was enabled.
        port.close();
        QVERIFY(!port.isOpen());
        QCOMPARE(port.sendData(ping), 2);
        QVERIFY(port.open());
        QVERIFY(port.isSendingEnabled() && port.isReceivingEnabled());
        QCOMPARE(port.sendData(ping), 1);
        // The first ping has index 0 in the log, so the search starts at 1 and finds only the one
        // sent after the reopening.
        QVERIFY(p.sim.waitForFrame(0x0101, testwait::kEventMs, nullptr, 1) >= 0);
    }

    void portManagerTexts()
    {
        ManageSerialPort port;
        port.setStopBits(QSerialPort::OneStop);
        QCOMPARE(port.getStopBit(), QString("1"));
        port.setStopBits(QSerialPort::TwoStop);
        QCOMPARE(port.getStopBit(), QString("2"));
        port.setParity(QSerialPort::SpaceParity);
        QCOMPARE(port.getParity(), QString("Space"));
        port.setFlowControl(QSerialPort::SoftwareControl);
        QCOMPARE(port.getFlowControl(), QString("Xon/Xoff"));
        port.setDataBits(QSerialPort::Data7);
        QCOMPARE(port.getDataBits(), QChar('7'));
    }

    // ------------------------------------------------------------ listeners

    void listenersInRegistrationOrderAndSelfRemoval()
    {
        SimpleDevIo dev;
        QStringList order;
        struct Named : DevListener {
            QString name;
            QStringList *order = nullptr;
            std::function<void()> then;
            bool leave = false;
            void fireNotify(const DevNotify &) override
            {
                *order << name;
                // The name is noted before the object goes. After the delete no member may be
                // touched, hence the immediate return.
                if (leave) {
                    delete this; // unregisters itself in its destructor
                    return;
                }
                if (then)
                    then();
            }
        };
        // Allocation order opposite to registration order.
        auto *c = new Named;
        // Created in the order c, b, a but registered as a, b, c, so a container sorted by address
        // would be likely to notify them in the wrong order.
        auto *b = new Named;
        auto *a = new Named;
        a->name = "a";
        b->name = "b";
        c->name = "c";
        a->order = b->order = c->order = &order;
        dev.addListener(a);
        dev.addListener(b);
        dev.addListener(c);
        dev.addListener(a); // twice: no effect
        QCOMPARE(dev.listenerCount(), 3);
        QCOMPARE(a->devIo(), static_cast<DevIo *>(&dev));
        b->leave = true; // leaves while being notified
        a->then = [&] { dev.removeListener(c); };  // and takes a later one out
        // One frame covers both cases: a takes c out before its turn, so c hears nothing, and b
        // deletes itself during its own call. The device has to go on from there without using
        // either.
        feed(dev, ref::reply(0x0102, QByteArray()));
        QCOMPARE(order, QStringList({"a", "b"}));
        QCOMPARE(dev.listenerCount(), 1);
        order.clear();
        // c is no longer registered, so the second frame must not ask for its removal again.
        a->then = nullptr;
        feed(dev, ref::reply(0x0102, QByteArray()));
        QCOMPARE(order, QStringList({"a"}));
        delete a; // unregisters itself
        QCOMPARE(dev.listenerCount(), 0);
        // Taken out by a but not deleted, so the test still owns it. b is already gone.
        delete c;
    }

    void ackLoggerTexts_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<QString>("line");
        // The two bytes before the CRC are outside it: filling them keeps the
        // frame valid and shows whether a reader runs into them.
        auto trailer = [](QByteArray f, const char *two) {
            f[f.size() - 4] = two[0];
            f[f.size() - 3] = two[1];
            return f;
        };
        // The explicit sizes are needed because the parameters contain zero bytes. The leading 07
        // 00 becomes [7] and the text follows.
        QTest::newRow("log line") << ref::frame(0x0222, QByteArray("\x07\x00" "abc\0", 6)) << true
                                  << "[7] abc";
        // The text ends with the parameters. Reading on to a terminator would add the filler and
        // print xyzQR. Log lines appear even when verbose is off.
        QTest::newRow("log line without terminator, quiet")
            << trailer(ref::frame(0x0222, QByteArray("\x03\x00" "xyz", 5)), "QR") << false
            << "[3] xyz";
        QTest::newRow("reply") << ref::reply(0x020A, QByteArray(33, '\0'), 0x12) << true
                               << "ID : 0x020A  result 0x12 ,body_len = 64";
        QTest::newRow("reply, quiet") << ref::reply(0x020A, QByteArray(33, '\0')) << false << "";
        // With 30 bytes there is no result byte, and its place at offset 26 holds the filler. The
        // line has to show 0x00 and not 0x77.
        QTest::newRow("frame without result byte")
            << trailer(ref::frame(0x0102), "\x77\x77") << true
            << "ID : 0x0102  result 0x00 ,body_len = 30";
    }

    void ackLoggerTexts()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, verbose);
        QFETCH(QString, line);
        SimpleDevIo dev;
        DevAckID ack;
        ack.verbose = verbose;
        dev.addListener(&ack);
        LogCapture cap;
        feed(dev, frame);
        // Joining shows surplus messages as well, and no message at all gives the empty text that
        // the quiet reply row expects.
        QCOMPARE(cap.messages().join('|'), line);
    }
};

QTEST_GUILESS_MAIN(TestSerial)
#include "tst_serial.moc"

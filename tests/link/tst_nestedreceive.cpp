// Receiving while a listener's handler runs an event loop of its own (a
// modal box opened by a frame), against the simulated controller on a real
// pty.
//
// Fault model: a listener may open a modal box on any frame, inside a box
// opened by an earlier one too, and keep it open as long as the user likes;
// the frame that opened it may have come in one read with others; the port
// may hang up while the box is open; a listener may throw on any notice (a
// frame, the port's opening or its loss), a standard exception or not. What
// the device then promises: every frame read is handed to every listener,
// inside the box too, each listener getting them in the order read, none
// twice; nothing of a session that has ended is handed on, inside the box or
// after it closes; a throw costs the thrower that one notice and nothing more
// (it is logged, the other listeners get the notice, the program goes on);
// the reader pauses when frames pile up and every frame it kept arrives.

#include "CmdTable.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "ParameterLoad.h"
#include "ReplyQueue.h"
#include "SimReads.h"
#include "SimpleDevIo.h"
#include "WaitBound.h"
#include "qCmdQueue.h"

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using namespace uvo;

namespace {

constexpr uint16_t kBoxFrame = 0x7702;    // an ID the simulator only sends
constexpr uint16_t kSecondBox = 0x7703;

int tagOf(const Heard &h)
{
    return h.frame.size() > 26 ? int(uint8_t(h.frame[26])) : -1;
}

// "ID:tag" of each frame heard (the tag is the result byte), with the boxes
// open when it came ("ID:tag@1").
QStringList described(const RecordingListener &l)
{
    QStringList out;
    for (const Heard &h : l.frames())
        out << QString::asprintf("%04x:%d@%d", h.cmdId(), tagOf(h), h.boxes);
    return out;
}

// A frame of the IDs the simulator only sends, told apart by its tag (the
// result byte).
QByteArray tagged(int tag)
{
    return QByteArray(1, char(tag)) + QByteArray(8, '\x5A');
}

// The device with the command queue ahead of the listener that opens boxes
// (as the program registers them), and a plain listener behind it.
struct Rig {
    bool open()
    {
        if (!port.started)
            return false;
        dev.setArrivalDelay(0);
        dev.addListener(&queue);
        dev.addListener(&boxer);
        dev.addListener(&behind);
        dev._fireDeviceArrival(port.path);
        return dev.isOpen();
    }
    ~Rig()
    {
        dev.removeListener(&queue);
        dev.removeListener(&boxer);
        dev.removeListener(&behind);
    }
    SimPort port;
    SimpleDevIo dev;
    qCmdQueue queue;
    RecordingListener boxer;
    RecordingListener behind;
};

// The replies of the parameter load, in the order its reads go out.
QStringList loadReplies(int boxes)
{
    QStringList out;
    for (const CmdInfo *read : parameterLoadReads())
        out << QString::asprintf("%04x:0@%d", read->replyId, boxes);
    return out;
}

// A reply the queue had sent again may come twice in a row on a busy
// machine; it counts once.
QStringList withoutRepeats(const QStringList &in)
{
    QStringList out;
    for (const QString &s : in)
        if (out.isEmpty() || out.last() != s)
            out << s;
    return out;
}

// Replies of the parameter load a listener heard more or fewer times than
// the simulator was asked for them (each read it receives, one the queue
// sent again too, it answers once): "ID heard/asked" each.
QStringList answersNotHeardOnce(const RecordingListener &l, const QList<kelumsim::LoggedFrame> &asked)
{
    QMap<uint16_t, int> askedFor;
    for (const CmdInfo *read : parameterLoadReads())
        for (const kelumsim::LoggedFrame &f : asked)
            askedFor[read->replyId] += f.cmdId == read->id ? 1 : 0;
    QMap<uint16_t, int> heard;
    for (const Heard &h : l.frames())
        if (askedFor.contains(h.cmdId()))
            ++heard[h.cmdId()];
    QStringList out;
    for (auto it = askedFor.cbegin(); it != askedFor.cend(); ++it)
        if (heard.value(it.key()) != it.value())
            out << QString::asprintf("%04x %d/%d", it.key(), heard.value(it.key()), it.value());
    return out;
}

} // namespace

class TestNestedReceive : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    // The parameter load runs while a box is open, the box opened by a
    // frame that came in one read with a log line: the run succeeds, and
    // what came in the box arrived in it, in the order written.
    void parameterLoadInsideABox_data()
    {
        QTest::addColumn<int>("depth"); // boxes open while the load runs
        QTest::newRow("one box") << 1;
        QTest::newRow("a frame handed on inside the box opens a second one") << 2;
    }

    void parameterLoadInsideABox()
    {
        QFETCH(int, depth);
        Rig r;
        QVERIFY(r.open());
        QSignalSpy finished(&r.queue, &qCmdQueue::queuefinished);
        bool closedByRun = false;
        bool outerClosed = true;
        auto runLoadInABox = [&] {
            QVERIFY(queueParameterLoad(r.queue));
            r.queue.start();
            closedByRun = runModalBox([&] { return !finished.isEmpty(); });
        };
        r.boxer.onNotify = [&](const DevNotify &n) {
            if (n.type != DEV_NOTIFY_FRAME)
                return;
            const Heard &h = r.boxer.heard.last();
            if (h.cmdId() == kBoxFrame && h.boxes == 0) {
                if (depth == 1)
                    runLoadInABox();
                else
                    outerClosed = runModalBox([&] { return closedByRun; });
            } else if (depth == 2 && h.cmdId() == cmd_mc_log && h.boxes == 1 && tagOf(h) == 1) {
                sendWithLogLine(r.port.sim, kSecondBox, {tagged(2)}, 2);
            } else if (h.cmdId() == kSecondBox && h.boxes == 1) {
                runLoadInABox();
            }
        };
        sendWithLogLine(r.port.sim, kBoxFrame, {tagged(1)}, 1);
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, testwait::kEventMs));
        QVERIFY(closedByRun);
        QVERIFY(outerClosed);
        QCOMPARE(finished.first().first().toBool(), true);

        QStringList expected{"7702:1@0", "0222:1@1"};
        if (depth == 2)
            expected << "7703:2@1" << "0222:2@2";
        expected << loadReplies(depth);
        // Every listener, the one behind the box too, in the order written.
        QCOMPARE(withoutRepeats(described(r.boxer)), expected);
        QStringList behind = withoutRepeats(described(r.behind));
        QCOMPARE(behind.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(behind[i].section('@', 0, 0), expected[i].section('@', 0, 0));
        // Nothing twice: the repeats set aside above are answers to reads
        // sent again, each heard once (an answer still on its way counts
        // when it comes).
        for (const RecordingListener *l : {&r.boxer, &r.behind})
            QTRY_COMPARE_WITH_TIMEOUT(answersNotHeardOnce(*l, r.port.sim.receivedFrames()), QStringList(),
                                      testwait::kEventMs);
    }

    // The port hangs up while the box is open and frames keep coming:
    // frames flow in the box until then, and after the loss nothing of that
    // session is handed on, in the box nor once it has closed.
    void hangUpWhileABoxIsOpen()
    {
        Rig r;
        QVERIFY(r.open());
        bool closedByLoss = false;
        int inBox = 0;
        r.boxer.onNotify = [&](const DevNotify &n) {
            if (n.type != DEV_NOTIFY_FRAME)
                return;
            const Heard &h = r.boxer.heard.last();
            if (h.cmdId() == kBoxFrame && h.boxes == 0) {
                closedByLoss = runModalBox(
                    [&] { return r.behind.count(DEV_NOTIFY_DISCONNECTED) == 2; });
            } else if (h.boxes == 1 && h.cmdId() == cmd_mc_log) {
                QVERIFY(r.port.sim.flood({cmd_swash_ack}, 2000, 1000000));
            } else if (h.boxes == 1 && h.cmdId() == cmd_swash_ack && ++inBox == 20) {
                r.port.sim.hangUp();
            }
        };
        LogCapture quiet;
        sendWithLogLine(r.port.sim, kBoxFrame, {tagged(1)}, 1);
        QVERIFY(QTest::qWaitFor([&] { return r.behind.count(DEV_NOTIFY_DISCONNECTED) == 2; },
                                testwait::kEventMs));
        QVERIFY(closedByLoss);
        QVERIFY(inBox >= 20);
        r.port.sim.flood({}, 0, 0);
        // Whatever the outer turn and queued wake-ups would still do.
        QVERIFY(testwait::queuedEventsRun());
        QVERIFY(!r.dev.isOpen());
        for (const RecordingListener *l : {&r.boxer, &r.behind}) {
            const QList<uint32_t> types = l->types();
            const int lost = int(types.indexOf(DEV_NOTIFY_DISCONNECTED));
            QVERIFY(lost > 0);
            QCOMPARE(types.mid(lost), (QList<uint32_t>{DEV_NOTIFY_DISCONNECTED, DEV_NOTIFY_DISCONNECTED}));
        }
        // Both heard the same frames, the box's first.
        QCOMPARE(r.behind.frames().first().cmdId(), kBoxFrame);
        QCOMPARE(described(r.behind).size(), described(r.boxer).size());
    }

    // A listener throws on a frame that came in one read with others: it
    // and every other listener get the rest of that read and later reads,
    // whatever it throws.
    void listenerThatThrows_data()
    {
        QTest::addColumn<bool>("standard"); // a std::exception, else an int
        QTest::newRow("a standard exception") << true;
        QTest::newRow("an int") << false;
    }

    void listenerThatThrows()
    {
        QFETCH(bool, standard);
        Rig r;
        QVERIFY(r.open());
        r.boxer.onNotify = [&](const DevNotify &n) {
            if (n.type != DEV_NOTIFY_FRAME || r.boxer.heard.last().cmdId() != kBoxFrame
                || tagOf(r.boxer.heard.last()) != 1)
                return;
            if (standard)
                throw std::runtime_error("a listener's fault");
            throw 7;
        };
        LogCapture log;
        sendWithLogLine(r.port.sim, kBoxFrame, {tagged(1), tagged(2)}, 1);
        QVERIFY(QTest::qWaitFor([&] { return r.behind.frames().size() >= 3; }, testwait::kEventMs));
        r.port.sim.sendLogLine(2, "a later read");
        QVERIFY(QTest::qWaitFor([&] { return r.behind.frames().size() >= 4; }, testwait::kEventMs));
        const QStringList expected{"7702:1@0", "7702:2@0", "0222:1@0", "0222:2@0"};
        QCOMPARE(described(r.behind), expected);
        QCOMPARE(described(r.boxer), expected);
        QCOMPARE(int(log.messages().count("Exception catched when Read Serial port")), 1);
    }

    // A listener throws on the port's opening or on its loss: the listener
    // behind it gets that notice too, and the link goes on (frames after the
    // opening, a new opening after the loss), each throw logged once.
    void listenerThatThrowsOnANotice_data()
    {
        QTest::addColumn<int>("notice");
        QTest::addColumn<bool>("standard"); // a std::exception, else an int
        for (const bool standard : {true, false}) {
            const char *kind = standard ? "a standard exception" : "an int";
            QTest::addRow("opened, %s", kind) << int(DEV_NOTIFY_OPENED) << standard;
            QTest::addRow("disconnected, %s", kind) << int(DEV_NOTIFY_DISCONNECTED) << standard;
        }
    }

    void listenerThatThrowsOnANotice()
    {
        QFETCH(int, notice);
        QFETCH(bool, standard);
        Rig r;
        r.boxer.onNotify = [&](const DevNotify &n) {
            if (int(n.type) != notice)
                return;
            if (standard)
                throw std::runtime_error("a listener's fault");
            throw 7;
        };
        LogCapture log;
        QVERIFY(r.open());
        if (notice == DEV_NOTIFY_DISCONNECTED) {
            r.dev.DevClose();
            QVERIFY(!r.dev.isOpen());
            r.dev._fireDeviceArrival(r.port.path);
            QVERIFY(r.dev.isOpen());
        }
        const QList<uint32_t> notices = notice == DEV_NOTIFY_OPENED
            ? QList<uint32_t>{DEV_NOTIFY_OPENED}
            : QList<uint32_t>{DEV_NOTIFY_OPENED, DEV_NOTIFY_DISCONNECTED, DEV_NOTIFY_OPENED};
        for (const RecordingListener *l : {&r.boxer, &r.behind})
            QCOMPARE(l->types(), notices);
        r.port.sim.sendLogLine(2, "after the throw");
        QVERIFY(QTest::qWaitFor([&] { return r.behind.frames().size() >= 1; }, testwait::kEventMs));
        QVERIFY(QTest::qWaitFor([&] { return r.boxer.frames().size() >= 1; }, testwait::kEventMs));
        QCOMPARE(described(r.behind), QStringList{"0222:2@0"});
        QCOMPARE(described(r.boxer), QStringList{"0222:2@0"});
        QCOMPARE(int(log.messages().count("Exception catched when Read Serial port")), 1);
    }

    // Inside a box a listener is deleted and a new one is made in the very
    // storage it had (as an allocator may hand it out again) and joins the
    // device: the new one gets the frames made after it joined, and none of
    // those made before, not the one that opened the box nor one handed on
    // inside it while the new one joined.
    void listenerRemadeInItsPlaceInsideABox_data()
    {
        QTest::addColumn<bool>("byAFrame"); // remade on a frame handed on in the box, else by the box itself
        QTest::newRow("by the box, the frame that opened it still due") << false;
        QTest::newRow("by a frame handed on in the box, still due") << true;
    }

    void listenerRemadeInItsPlaceInsideABox()
    {
        QFETCH(bool, byAFrame);
        Rig r;
        QVERIFY(r.open());
        // Behind every other listener, so that each frame is still due to it
        // when it is remade.
        alignas(RecordingListener) unsigned char place[sizeof(RecordingListener)];
        RecordingListener *inPlace = new (place) RecordingListener;
        struct Remains {
            RecordingListener *&l;
            ~Remains() { l->~RecordingListener(); }
        } remains{inPlace};
        r.dev.addListener(inPlace);
        QStringList firstHeard;
        auto remake = [&] {
            firstHeard = described(*inPlace);
            inPlace->~RecordingListener();
            inPlace = new (place) RecordingListener;
            r.dev.addListener(inPlace);
            r.port.sim.sendLogLine(2, "after the new listener joined");
        };
        auto laterLineHeard = [&] { return described(r.behind).contains("0222:2@1"); };
        bool closedByLine = false;
        r.boxer.onNotify = [&](const DevNotify &n) {
            if (n.type != DEV_NOTIFY_FRAME)
                return;
            const Heard &h = r.boxer.heard.last();
            if (h.cmdId() == kBoxFrame && h.boxes == 0) {
                if (!byAFrame)
                    QTimer::singleShot(0, remake); // runs in the box's loop
                closedByLine = runModalBox(laterLineHeard);
            } else if (byAFrame && h.cmdId() == cmd_mc_log && tagOf(h) == 1) {
                remake();
            }
        };
        if (byAFrame)
            sendWithLogLine(r.port.sim, kBoxFrame, {tagged(1)}, 1);
        else
            r.port.sim.sendUnsolicited(kBoxFrame, tagged(1));
        QVERIFY(QTest::qWaitFor(laterLineHeard, testwait::kEventMs));
        QVERIFY(closedByLine);
        QVERIFY(testwait::queuedEventsRun());
        // The one it replaced had heard what came before, up to the frame in
        // hand; the new one hears only the line sent after it joined.
        QCOMPARE(firstHeard, byAFrame ? QStringList{"7702:1@1"} : QStringList());
        QCOMPARE(described(*inPlace), QStringList{"0222:2@1"});
    }

    // More frames than the queue keeps come while the box is open and the
    // window's thread is held up in it: the reader pauses, reads again once
    // frames are taken, and every frame arrives in the box, in order.
    void readerPausesInsideABox()
    {
        Rig r;
        QVERIFY(r.open());
        const int total = 3 * ReplyQueue::kMaxWaiting;
        bool closedByLast = false;
        bool paused = false;
        auto blocks = [&] {
            int count = 0;
            for (const Heard &h : r.behind.frames())
                count += h.cmdId() == cmd_eeprom_read_ack;
            return count;
        };
        r.boxer.onNotify = [&](const DevNotify &n) {
            if (n.type != DEV_NOTIFY_FRAME)
                return;
            const Heard &h = r.boxer.heard.last();
            if (h.cmdId() == kBoxFrame && h.boxes == 0) {
                closedByLast = runModalBox([&] { return blocks() == total; });
            } else if (h.boxes == 1 && h.cmdId() == cmd_mc_log) {
                for (int i = 0; i < total; ++i) {
                    QByteArray block(1 + 8 + 130, '\x33');
                    block[0] = 0;
                    block[9] = char(i & 0xFF);
                    block[10] = char(i >> 8);
                    r.port.sim.sendUnsolicited(cmd_eeprom_read_ack, block);
                }
                // The window's thread is held up in the box: the queue fills
                // to its cap and the reader pauses there.
                QElapsedTimer held;
                held.start();
                while (!paused && held.elapsed() < testwait::kEventMs) {
                    paused = r.dev.portManager().waitingFrames() >= ReplyQueue::kMaxWaiting;
                    QThread::msleep(1);
                }
            }
        };
        sendWithLogLine(r.port.sim, kBoxFrame, {tagged(1)}, 1);
        QVERIFY(QTest::qWaitFor([&] { return blocks() == total; }, testwait::kEventMs));
        QVERIFY(paused);
        QVERIFY(closedByLast);
        int next = 0;
        for (const Heard &h : r.behind.frames()) {
            if (h.cmdId() != cmd_eeprom_read_ack)
                continue;
            QCOMPARE(h.boxes, 1);
            QCOMPARE(int(uint8_t(h.frame[26 + 9])) | (int(uint8_t(h.frame[26 + 10])) << 8), next);
            ++next;
        }
        QCOMPARE(next, total);
    }
};

QTEST_GUILESS_MAIN(TestNestedReceive)
#include "tst_nestedreceive.moc"

// A controller that floods its port with ordinary page records, ten thousand
// frames a second for twenty seconds (a USB serial device is not held to the
// line rate), while the window is up with its View, Basic, Advanced, Tools,
// Upgrade and Info tabs as the program builds them and the console log has
// a line for every frame. The window's thread falls behind: besides the
// pages, its work on each frame takes 0.3 ms more (on a fast machine the
// pages alone take some 15 us, on the slower ones the flood was seen on
// more than the 0.1 ms between two frames), so it could take in at most a
// third of what comes. What must hold all the same:
// - resident memory grows by less than 20 MB over the flood;
// - the longest single piece of work the port hands to the window's thread
//   (one batch of received frames) stays under 50 ms of that thread's own
//   processor time (a busy machine stretches the wall-clock time of a
//   piece of work, not its processor time; the few batches a virtual
//   machine's host stalled are told apart, see StallWatch);
// - a record written during the flood is answered.
// Replies are counted in the rig's own log of what the listeners got.

#include "WindowRig.h"
#include "Log.h"
#include "PageContainers.h"
#include "WaitBound.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

qint64 threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// In a virtual machine the host may take a processor away for tens of
// milliseconds, and the thread that ran on it is charged for all of it: its
// processor time jumps. A timer on the thread's processor time, every 5 ms
// of it, sees such a jump as expiries missed at once (its overrun); the
// thread's own work never misses one (the clock is looked at every tick,
// 4 ms at most, while it runs). Stalls shorter than about two intervals go
// unseen. The timer's signal may come a tick after the jump.
class StallWatch {
public:
    static constexpr qint64 kIntervalNs = 5 * 1000 * 1000;

    // On the calling thread.
    bool start()
    {
        struct sigaction sa = {};
        sa.sa_sigaction = &StallWatch::onExpiry;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        if (sigaction(SIGRTMIN, &sa, nullptr) != 0)
            return false;
        sigevent ev = {};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = SIGRTMIN;
        ev._sigev_un._tid = pid_t(syscall(SYS_gettid));
        if (timer_create(CLOCK_THREAD_CPUTIME_ID, &ev, &timer) != 0)
            return false;
        const itimerspec every = {{0, long(kIntervalNs)}, {0, long(kIntervalNs)}};
        return timer_settime(timer, 0, &every, nullptr) == 0;
    }
    static int stalls() { return seen.load(); }
    static qint64 stalledNs() { return stalled.load(); }

private:
    static void onExpiry(int, siginfo_t *, void *)
    {
        const int missed = timer_getoverrun(timer);
        if (missed > 0) {
            ++seen;
            stalled += qint64(missed) * kIntervalNs;
        }
    }
    static inline timer_t timer = {};
    static inline std::atomic<int> seen{0};
    static inline std::atomic<qint64> stalled{0};
};

// The application, measuring the processor time the window's thread spends
// on each event it is handed (the outermost one, with everything done on its
// behalf). The events handed to the serial port manager are the port's
// batches of received frames; a batch a host stall fell into (seen by the
// start of the next event at the latest) is counted apart, as its time is
// not the program's.
class MeteredApp : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        static thread_local int depth = 0;
        if (depth > 0 || QThread::currentThread() != thread()) {
            ++depth;
            const bool r = QApplication::notify(receiver, event);
            --depth;
            return r;
        }
        settle();
        ++depth;
        const int stallsBefore = StallWatch::stalls();
        const qint64 start = threadCpuNs();
        const bool r = QApplication::notify(receiver, event);
        const qint64 busy = threadCpuNs() - start;
        --depth;
        if (metering) {
            if (receiver == &uvo::g_SimpleDevIo.portManager()) {
                ++batches;
                longestChargedBatchNs = std::max(longestChargedBatchNs, busy);
                lastBatchNs = busy;
                lastBatchStalls = stallsBefore;
            }
            longestEventNs = std::max(longestEventNs, busy);
        }
        return r;
    }

    // Counts the last batch, once it is known whether a stall fell into it.
    void settle()
    {
        if (lastBatchStalls < 0)
            return;
        if (StallWatch::stalls() == lastBatchStalls)
            longestBatchNs = std::max(longestBatchNs, lastBatchNs);
        else
            ++stalledBatches;
        lastBatchStalls = -1;
    }

    bool metering = false;
    int batches = 0;
    int stalledBatches = 0;
    qint64 longestBatchNs = 0;        // of the batches no stall fell into
    qint64 longestChargedBatchNs = 0; // of all, host stalls included
    qint64 longestEventNs = 0;
    qint64 lastBatchNs = 0;
    int lastBatchStalls = -1;
};

MeteredApp *app()
{
    return static_cast<MeteredApp *>(qApp);
}

// Runs the window thread's event loop, as the program does, until 'done'
// holds (looked at every 20 ms) or the time is up. Unlike QTest::qWaitFor,
// which sleeps between its rounds, the loop takes every event as it comes.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// 0.3 ms of the window thread's processor time on each frame received.
constexpr qint64 kWorkPerFrameNs = 300 * 1000;

// A listener whose work on each received frame takes a fixed amount of
// the window thread's processor time.
class SlowListener : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &n) override
    {
        if (n.type != uvo::DEV_NOTIFY_FRAME || costNs <= 0)
            return;
        const qint64 until = threadCpuNs() + costNs;
        while (threadCpuNs() < until) {
        }
    }
    qint64 costNs = 0;
};

} // namespace

class TestFlood : public QObject {
    Q_OBJECT

    rig::WindowRig window;
    rig::Rig &r = window.r;
    qMainFrame *frame = nullptr;
    SlowListener slow;
    StallWatch stalls;
    QStringList mergeLines;

private slots:
    void initTestCase()
    {
        // The console log has a line for every frame received, as the
        // program's has; the lines are made and then dropped here (where
        // they go is not the window's work), all but those on merged
        // replies.
        Helper::setLogSink([this](const char *text, size_t n, bool) {
            const QByteArray line(text, int(n));
            if (line.contains("merged"))
                mergeLines << QString::fromUtf8(line).trimmed();
        });
        QVERIFY(stalls.start());
        // The program's six tabs; the frame log first, as the program has it.
        PageContainerKinds tabs = allPageContainers();
        tabs.removeAll(PageContainer::Internal);
        QVERIFY(window.start(rig::windowOptions(tabs), rig::windowLink(true)));
        frame = window.frame;
        frame->show();
        frame->focusPage(0);
        QVERIFY(r.open());
        uvo::g_SimpleDevIo.addListener(&slow);
        // The load after connecting has ended and the View tab shows the
        // gains.
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        QVERIFY(QTest::qWaitFor([] { return uvo::records().received(uvo::cmd_fbl_ack); }, testwait::kEventMs));
    }

    void cleanupTestCase()
    {
        uvo::g_SimpleDevIo.removeListener(&slow);
        window.stop();
        Helper::setLogSink(nullptr);
    }

    void floodOfPageRecords()
    {
        const QList<quint16> ids{0x020A, 0x020E, 0x021D, 0x022A, 0x0245, 0x024D, 0x0281, 0x0284};
        const int total = 200000;
        const int perSecond = 10000;
        QHash<quint16, int> before;
        for (quint16 id : ids)
            before[id] = r.replies.of(id);

        qint64 peak = residentBytes();
        const qint64 start = peak;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentBytes()); });
        sampler.start(100);
        slow.costNs = kWorkPerFrameNs;
        app()->metering = true;
        QVERIFY(r.sim.flood(ids, perSecond, total));

        // Halfway, a write of a record that is flooded: its answer must come
        // through.
        QVERIFY(waitUntil([&] { return r.sim.floodSent() >= total / 2; }, 120000));
        QByteArray written = r.sim.record(uvo::cmd_fbl_ack);
        written[20] = char(written[20] ^ 0x55);
        const int from = r.mark();
        QVERIFY(uvo::DevIo::devIoPtr->Write(uvo::makeFrame(uvo::cmd_fbl_write, written.constData(),
                                                           int(written.size()))));
        const auto fblCached = [] {
            const auto &fbl = uvo::GlobalDataCache::_instance->fbl;
            return rig::bytesOf(&fbl, int(sizeof fbl));
        };
        QVERIFY(waitUntil([&] { return fblCached() == written; }, 60000));
        QCOMPARE(r.frames(uvo::cmd_fbl_write, from).size(), 1);
        QCOMPARE(r.sim.record(uvo::cmd_fbl_ack), written);

        QVERIFY(waitUntil([&] { return r.sim.floodDone(); }, 180000));
        // Everything sent before it has been taken in once this has.
        const int marks = r.replies.of(uvo::cmd_eeprom_write_ack);
        r.reply(uvo::cmd_eeprom_write_ack, QByteArray(8, '\x01'));
        QVERIFY(waitUntil([&] { return r.replies.of(uvo::cmd_eeprom_write_ack) > marks; }, 120000));
        sampler.stop();
        peak = std::max(peak, residentBytes());
        app()->metering = false;
        app()->settle();

        int delivered = 0;
        for (quint16 id : ids) {
            const int n = r.replies.of(id) - before[id];
            QVERIFY2(n > 0, qPrintable(QString::asprintf("no 0x%04x taken in", id)));
            delivered += n;
        }
        const double growthMb = double(peak - start) / (1024 * 1024);
        qInfo("%d frames flooded, %d taken in by the pages, %d batches; resident memory grew by %.1f MB; "
              "longest batch %.2f ms of the window thread's processor time (%.2f ms counting the %d batches "
              "a host stall fell into; %d stalls, %.0f ms), longest event %.2f ms",
              total, delivered, app()->batches, growthMb, app()->longestBatchNs / 1e6,
              app()->longestChargedBatchNs / 1e6, app()->stalledBatches, StallWatch::stalls(),
              StallWatch::stalledNs() / 1e6, app()->longestEventNs / 1e6);
        QVERIFY2(growthMb < 20, qPrintable(QString::number(growthMb)));
        // What was merged is told once, when the port's session ends.
        QVERIFY(mergeLines.isEmpty());
        uvo::g_SimpleDevIo.DevClose();
        QCOMPARE(mergeLines.size(), 1);
        const QRegularExpression counted(
            QStringLiteral("\\] (\\d+) replies were merged into later ones of the same ID while the window's thread was behind$"));
        const QRegularExpressionMatch m = counted.match(mergeLines.first());
        QVERIFY2(m.hasMatch(), qPrintable(mergeLines.first()));
        QVERIFY(m.captured(1).toInt() > 0);
        QVERIFY2(app()->longestBatchNs < 50 * 1000 * 1000, qPrintable(QString::number(app()->longestBatchNs)));
    }
};

int main(int argc, char **argv)
{
    MeteredApp a(argc, argv);
    TestFlood t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_flood.moc"

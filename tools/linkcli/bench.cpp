// kelum-link-bench: how much time the host side of the link adds, measured
// against the simulated controller paced at 115200 baud.
//
//   kelum-link-bench [--rounds N] [--loads M]
//
// Round trip: a 34-byte status query and its answer, N times, one at a time.
// The simulator charges the wire time of each request (86.8 us per byte)
// before it answers, and hands its answer over only once the answer's own
// wire time has passed, so
//   host-added latency = round trip - request and reply wire time
// covers the serial I/O thread, the hand-over to the GUI thread, decoding
// and notification, and the simulator's own wake-up.
// Parameter load: the sixteen queued reads, M times; its time is compared
// with the wire time of every request and reply byte at 115200 baud.

#include "CmdTable.h"
#include "DevCodec.h"
#include "GlobalCfg.h"
#include "Log.h"
#include "LoadReplies.h"
#include "ParameterLoad.h"
#include "RecordStore.h"
#include "SimController.h"
#include "SimpleDevIo.h"
#include "qCmdQueue.h"
#include "qConnector.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kUsPerByte = 10.0 * 1e6 / 115200.0; // 8N1: ten bit times per byte

class FrameTimes : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &n) override
    {
        if (n.type == uvo::DEV_NOTIFY_FRAME && n.header && onFrame)
            onFrame(n.header);
    }
    std::function<void(const uvo::cmd_header *)> onFrame;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

bool runFor(QEventLoop &loop, int timeoutMs)
{
    bool timedOut = false;
    QTimer t;
    t.setSingleShot(true);
    QObject::connect(&t, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    t.start(timeoutMs);
    loop.exec();
    return !timedOut;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 200, loads = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--rounds" && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == "--loads" && i + 1 < args.size())
            loads = std::max(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: kelum-link-bench [--rounds N] [--loads M]\n");
            return 2;
        }
    }
    // The log of every reply would dominate what is measured.
    Helper::setLogSink([](const char *, size_t, bool) {});

    QTemporaryDir dir;
    kelumsim::SimController sim;
    QString err;
    if (!sim.start(dir.path() + "/port", &err)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(err));
        return 1;
    }
    sim.setPacing(true);

    const GlobalCfg &cfg = *Singleton<GlobalCfg>::_instance;
    uvo::DevCodec::crc_init = cfg.nCrcSeed;
    uvo::DevCodec::enable_crc = cfg.bCrcEnable;
    uvo::SimpleDevIo dev;
    dev.setArrivalDelay(0);
    qConnector connector;
    uvo::qCmdQueue queue;
    FrameTimes times;
    LoadReplies replies;
    dev.addListener(&connector);
    // Before the queue: the queue reports the end of a load from inside the
    // notification of its last reply.
    dev.addListener(&uvo::records());
    dev.addListener(&queue);
    dev.addListener(&times);

    QEventLoop loop;
    QObject::connect(&connector, &qConnector::connectionChanged, &loop, [&](bool up) {
        if (up)
            loop.quit();
    });
    dev._fireDeviceArrival(sim.linkPath());
    if (!dev.isOpen() || !runFor(loop, 5000)) {
        std::fprintf(stderr, "no connection to the simulator\n");
        return 1;
    }
    // Let the rest of the handshake settle.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();

    // --- round trips
    const int requestBytes = int(uvo::makePlainRequest(0x0101).size());
    std::vector<double> rtt, added;
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = 0, gotAt = 0;
    int replyBytes = 0;
    times.onFrame = [&](const uvo::cmd_header *h) {
        if (h->cmdId == uvo::cmd_ping_ack) {
            gotAt = clock.nsecsElapsed();
            replyBytes = 4 + h->length;
            loop.quit();
        }
    };
    for (int i = 0; i < rounds; ++i) {
        sentAt = clock.nsecsElapsed();
        if (!dev.Write(uint16_t(uvo::cmd_ping)) || !runFor(loop, 2000)) {
            std::fprintf(stderr, "round trip %d: no answer\n", i);
            return 1;
        }
        const double us = double(gotAt - sentAt) / 1000.0;
        rtt.push_back(us);
        added.push_back(us - (requestBytes + replyBytes) * kUsPerByte);
    }
    times.onFrame = nullptr;

    // --- parameter loads
    std::vector<double> loadMs;
    int wireBytes = 0;
    bool loadOk = true;
    QObject::connect(&queue, &uvo::qCmdQueue::queuefinished, &loop, [&](bool ok) {
        loadOk = loadOk && ok;
        loop.quit();
    });
    const int blocks = int(uvo::parameterLoadReads().size());
    for (int i = 0; i < loads; ++i) {
        replies.clear();
        int bytes = 0;
        times.onFrame = [&](const uvo::cmd_header *h) {
            for (const uvo::CmdInfo *read : uvo::parameterLoadReads())
                if (h->cmdId == read->replyId)
                    bytes += 4 + h->length;
        };
        uvo::queueParameterLoad(queue);
        bytes += blocks * uvo::cmd_t<qox::tagNoneParm>::kFrameSize;
        const qint64 t0 = clock.nsecsElapsed();
        queue.start();
        if (!runFor(loop, 10000) || replies.count() != blocks) {
            std::fprintf(stderr, "load %d did not complete (%d of %d)\n", i, replies.count(), blocks);
            return 1;
        }
        loadMs.push_back(double(clock.nsecsElapsed() - t0) / 1e6);
        wireBytes = bytes;
    }
    times.onFrame = nullptr;
    const double wireMs = wireBytes * kUsPerByte / 1000.0;

    std::printf("round trips (%d, %d + %d bytes, wire time %.1f us)\n", rounds, requestBytes,
                replyBytes, (requestBytes + replyBytes) * kUsPerByte);
    std::printf("  round trip         median %8.1f us   p95 %8.1f us\n", percentile(rtt, 0.5),
                percentile(rtt, 0.95));
    std::printf("  host-added latency median %8.1f us   p95 %8.1f us   (target: median < 1000 us)\n",
                percentile(added, 0.5), percentile(added, 0.95));
    std::printf("parameter load (%d runs, %d reads, %d bytes on the wire = %.1f ms at 115200)\n",
                loads, blocks, wireBytes, wireMs);
    std::printf("  load time          median %8.1f ms   p95 %8.1f ms\n", percentile(loadMs, 0.5),
                percentile(loadMs, 0.95));
    std::printf("  load / wire time   median %8.3f      p95 %8.3f      (target: < 1.1)\n",
                percentile(loadMs, 0.5) / wireMs, percentile(loadMs, 0.95) / wireMs);
    std::printf("  all loads acknowledged: %s\n", loadOk ? "yes" : "no");

    dev.shutdown();
    sim.stop();
    return loadOk ? 0 : 1;
}

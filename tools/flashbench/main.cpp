// kelum-flash-bench: how long a flashing run takes against the simulated
// controller paced at 115200 baud (flash delay 0, the engine's real 600 ms
// tick), compared with the wire time of its frames.
//
//   kelum-flash-bench [--sizes 64,256] [--modes direct,can] [--acks echo|zero]
//                     [--lose-answer N] [--loss PCT] [--seed S] [--runs N]
//
// --acks: the loader echoes the records' sequence numbers (default) or
// answers 0; --lose-answer: its answer to record N (sequence number) is lost
// once; --loss: every sending of a record and every answer is lost with PCT
// percent, drawn from seed S (S+1 for the next run ...); --runs: runs per
// mode and size.
//
// For each run (sizes in KiB; direct = the main controller, can = the PMU
// relayed by the controller) it prints
// - set-up: from the start of the run to the start record going out (the
//   enter-loader exchange, the port re-enumerating, the tick that releases
//   the start record), measured and as wire time of its frames;
// - streaming: from the start record to the last acknowledgement (direct) or
//   the verify answer (CAN), measured and as the wire-time bound of the
//   stop-and-wait exchange: every byte of every frame, both ways, at 86.8 us;
// - the time the records would take at one record per tick;
// - the whole run, from its start to its end as the engine reports it, and
//   its outcome: the exact image, a failure, or "Success" with another image.

#include "DevCodec.h"
#include "DevMonitor.h"
#include "DevUpgrade.h"
#include "GlobalCfg.h"
#include "LoaderRecords.h"
#include "Log.h"
#include "SimController.h"
#include "SimpleDevIo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr double kUsPerByte = 10.0 * 1e6 / 115200.0; // 8N1: ten bit times per byte

// Times every frame the engine writes: the start record marks the end of the
// set-up. Bytes written before and after it are the two phases' host side.
class TimedDevIo : public uvo::SimpleDevIo {
public:
    using uvo::SimpleDevIo::Write;
    bool Write(void *frame, int size) override
    {
        const uint16_t id = uvo::rd16(static_cast<uint8_t *>(frame) + 9);
        if (startNs < 0 && (id == uvo::cmd_load_start || id == uvo::cmd_load_start_can))
            startNs = clock->nsecsElapsed();
        (startNs < 0 ? setupBytes : streamBytes) += size;
        return uvo::SimpleDevIo::Write(frame, size);
    }
    bool Write(unsigned short cmdId) override { return uvo::SimpleDevIo::Write(cmdId); }

    QElapsedTimer *clock = nullptr;
    qint64 startNs = -1;
    qint64 setupBytes = 0, streamBytes = 0;
};

// The controller's side: bytes received in each phase and the moment of the
// answer that ends the run.
class Answers : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &n) override
    {
        if (n.type != uvo::DEV_NOTIFY_FRAME || !n.header)
            return;
        (dev->startNs < 0 ? setupBytes : streamBytes) += n.header->length + uvo::kSyncSize;
        if (n.header->cmdId == endId)
            endNs = dev->clock->nsecsElapsed();
    }
    TimedDevIo *dev = nullptr;
    uint16_t endId = 0;
    qint64 endNs = -1;
    qint64 setupBytes = 0, streamBytes = 0;
};

struct Figures {
    int records = 0;
    bool ok = false;
    bool success = false;
    double setupMs = 0, setupWireMs = 0, streamMs = 0, streamWireMs = 0, totalMs = 0;
};

// What the simulated loader and the line do in a run.
struct Faults {
    bool zeroAcks = false;
    int loseAnswer = 0;
    double lossPercent = 0;
    quint32 seed = 1;
};

Figures runOnce(bool direct, int kib, const Faults &faults)
{
    Figures fig;
    QTemporaryDir dir;
    const QString link = dir.filePath("port");
    kelumsim::SimController sim;
    sim.setPacing(true);
    sim.setFlashRecordDelay(0);
    sim.setAckSeqZero(faults.zeroAcks);
    if (faults.loseAnswer > 0)
        sim.dropFlashAck(faults.loseAnswer, false);
    if (faults.lossPercent > 0) {
        kelumsim::RandomFaults rf;
        rf.seed = faults.seed;
        rf.losePercent = faults.lossPercent;
        rf.dropPercent = faults.lossPercent;
        sim.setRandomFaults(rf);
    }
    if (!sim.start(link))
        return fig;

    QElapsedTimer clock;
    TimedDevIo dev;
    dev.clock = &clock;
    dev.setArrivalDelay(0);
    uvo::DevUpgrade up;
    Answers answers;
    answers.dev = &dev;
    answers.endId = direct ? uvo::cmd_load_end_ack : uvo::cmd_load_verify_can_ack;
    dev.addListener(&up);
    dev.addListener(&answers);
    DevMonitor monitor;
    monitor.setExtraPortPath(link);
    monitor.connectDevice(&dev);
    monitor.Setup();
    QEventLoop loop;
    for (int i = 0; i < 100 && !dev.isOpen(); ++i) {
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!dev.isOpen())
        return fig;

    QByteArray image(kib * 1024, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 256) & 0xFF);
    up.nDeviceId = direct ? uvo::kDevMainController : uvo::kDevPmu;
    up.nSubId = 0;
    up.nDirect = direct ? 1 : 0;
    clock.start();
    up.upgradeData(image.constData(), int(image.size()), true);
    fig.records = up.nTotal;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (up.bFinished)
            loop.quit();
    });
    poll.start(5);
    loop.exec();

    fig.totalMs = double(clock.nsecsElapsed()) / 1e6;
    fig.success = up.bResult;
    fig.ok = up.bResult && sim.flashedImage(up.nDeviceId) == image;
    fig.setupMs = double(dev.startNs) / 1e6;
    fig.streamMs = double(answers.endNs - dev.startNs) / 1e6;
    fig.setupWireMs = double(dev.setupBytes + answers.setupBytes) * kUsPerByte / 1000.0;
    fig.streamWireMs = double(dev.streamBytes + answers.streamBytes) * kUsPerByte / 1000.0;
    return fig;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList sizes = {"64", "256"}, modes = {"direct", "can"};
    Faults faults;
    int runs = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const bool more = i + 1 < args.size();
        bool ok = true;
        if (args[i] == "--sizes" && more)
            sizes = args[++i].split(',', Qt::SkipEmptyParts);
        else if (args[i] == "--modes" && more)
            modes = args[++i].split(',', Qt::SkipEmptyParts);
        else if (args[i] == "--acks" && more && (args[i + 1] == "echo" || args[i + 1] == "zero"))
            faults.zeroAcks = args[++i] == "zero";
        else if (args[i] == "--lose-answer" && more)
            faults.loseAnswer = args[++i].toInt(&ok);
        else if (args[i] == "--loss" && more)
            faults.lossPercent = args[++i].toDouble(&ok);
        else if (args[i] == "--seed" && more)
            faults.seed = args[++i].toUInt(&ok);
        else if (args[i] == "--runs" && more)
            runs = args[++i].toInt(&ok);
        else
            ok = false;
        if (!ok || runs < 1) {
            fprintf(stderr, "usage: kelum-flash-bench [--sizes 64,256] [--modes direct,can] [--acks echo|zero]\n"
                            "                         [--lose-answer N] [--loss PCT] [--seed S] [--runs N]\n");
            return 4;
        }
    }
    uvo::DevCodec::crc_init = GlobalCfg::_instance->nCrcSeed;
    uvo::DevCodec::enable_crc = GlobalCfg::_instance->bCrcEnable;
    // The engine's console log would swamp the figures; its few plain lines
    // (the tick's "handleTimeout" line) come before the table.
    Helper::setLogSink([](const char *, size_t, bool) {});

    struct Row {
        QString name;
        Figures f;
    };
    QList<Row> rows;
    for (const QString &mode : modes) {
        for (const QString &size : sizes) {
            for (int run = 0; run < runs; ++run) {
                Faults f = faults;
                f.seed = faults.seed + quint32(run);
                QString name = QString("%1 %2 KiB").arg(mode, size);
                if (faults.lossPercent > 0)
                    name += QString(" s%1").arg(f.seed);
                fprintf(stderr, "running %s ...\n", qPrintable(name));
                rows.append({name, runOnce(mode == "direct", size.toInt(), f)});
            }
        }
    }

    printf("\nFlashing against the simulator paced at 115200 baud (86.8 us per byte), flash delay 0,\n"
           "tick %d ms, re-enumeration %d ms, loader answers %s",
           int(uvo::DevUpgrade::kTickMs), kelumsim::SimController().reenumerationDelay(),
           faults.zeroAcks ? "with 0" : "with the record's number");
    if (faults.loseAnswer > 0)
        printf(", its answer to record %d lost once", faults.loseAnswer);
    if (faults.lossPercent > 0)
        printf(", every sending and every answer lost with %g %%", faults.lossPercent);
    printf(".\nTimes in ms; ratio = measured / wire time.\n\n");
    printf("%-20s %7s | %7s %6s %6s | %8s %8s %6s %7s | %10s %5s | %8s | %s\n", "run", "records",
           "set-up", "wire", "ratio", "stream", "wire", "ratio", "ms/rec", "1 per tick", "x", "total", "image");
    int failures = 0;
    for (const Row &r : rows) {
        const Figures &f = r.f;
        const double perTick = double(f.records) * uvo::DevUpgrade::kTickMs;
        printf("%-20s %7d | %7.0f %6.1f %6.1f | %8.0f %8.0f %6.3f %7.2f | %10.0f %5.1f | %8.0f | %s\n",
               qPrintable(r.name), f.records, f.setupMs, f.setupWireMs,
               f.setupWireMs > 0 ? f.setupMs / f.setupWireMs : 0, f.streamMs, f.streamWireMs,
               f.streamWireMs > 0 ? f.streamMs / f.streamWireMs : 0,
               f.records ? f.streamMs / f.records : 0, perTick,
               f.streamMs > 0 ? perTick / f.streamMs : 0, f.totalMs,
               f.ok ? "exact" : (f.success ? "\"Success\" WITH ANOTHER IMAGE" : "failed"));
        failures += f.ok ? 0 : 1;
    }
    printf("\nOne data record and its acknowledgement: 291 + 35 bytes = %.1f ms on the wire.\n"
           "x = one record per tick / measured streaming.\n",
           326 * kUsPerByte / 1000.0);
    fflush(stdout);
    return failures ? 1 : 0;
}

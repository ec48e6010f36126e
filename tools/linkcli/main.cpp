// kelum-linkcli: connects to the controller, runs the handshake and the
// parameter load, and reports.
//
//   kelum-linkcli [--port PATH] [--timeout-ms N]
//
// Without --port it waits for the USB monitor to report the controller (or
// the port named by KELUM_RIVU_PORT). Exit codes: 0 every block loaded,
// 1 the load failed or the link went away, 2 time-out, 3 the controller or a
// device waits in its loader (nothing is loaded then), 4 usage, 5 no status
// answer to the handshake and its resends.

#include "DevMonitor.h"
#include "GlobalCfg.h"
#include "Log.h"
#include "LoadReplies.h"
#include "ParameterLoad.h"
#include "RecordStore.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "qCmdQueue.h"
#include "qConnector.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: kelum-linkcli [--port PATH] [--timeout-ms N]\n"
                         "Without --port, waits for the controller (USB, or the path in %s).\n",
                 DevMonitor::kExtraPortVariable);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString port;
    int timeoutMs = 30000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size()) {
            port = args[++i];
        } else if (args[i] == "--timeout-ms" && i + 1 < args.size()) {
            timeoutMs = args[++i].toInt();
        } else {
            usage();
            return args[i] == "--help" || args[i] == "-h" ? 0 : 4;
        }
    }

    // The start-up steps the link needs, in the program's order.
    qAppModel &model = *Singleton<qAppModel>::_instance;
    const GlobalCfg &cfg = *Singleton<GlobalCfg>::_instance;
    model.setAppStatus(qAppModel::APP_STATUS_IDLE);
    uvo::qCmdQueue queue;
    uvo::DevIo::devIoPtr = &uvo::g_SimpleDevIo;
    auto connector = std::make_unique<qConnector>();
    uvo::DevAckID ack;
    LoadReplies replies;
    uvo::g_SimpleDevIo.addListener(&ack);
    uvo::g_SimpleDevIo.addListener(connector.get());
    // Before the queue: the queue reports the end of the run from inside the
    // notification of the last reply.
    uvo::g_SimpleDevIo.addListener(&uvo::records());
    uvo::g_SimpleDevIo.addListener(&queue);
    uvo::DevCodec::crc_init = cfg.nCrcSeed;
    uvo::DevCodec::enable_crc = cfg.bCrcEnable;

    int result = -1;
    auto done = [&](int code) {
        if (result >= 0)
            return;
        result = code;
        QTimer::singleShot(0, &app, [&app, code] { app.exit(code); });
    };

    QObject::connect(connector.get(), &qConnector::deviceAbnormal, &app, [&](int state) {
        std::printf("device in its loader (state %d): no parameters loaded\n", state);
        done(3);
    });
    QObject::connect(connector.get(), &qConnector::handshakeFailed, &app, [&] {
        std::printf("no status answer from the controller\n");
        done(5);
    });
    QObject::connect(connector.get(), &qConnector::connectionChanged, &app, [&](bool up) {
        if (!up) {
            if (model.getAppStatus() == qAppModel::APP_STATUS_LOADING || result < 0)
                std::printf("link lost\n");
            done(1);
            return;
        }
        const int state = connector->nDeviceState;
        if (state == -1 || state == 1 || state == 4
            || model.getAppStatus() != qAppModel::APP_STATUS_IDLE) {
            std::printf("_loadAllParameters not invoked,APP_STATUS = %d,isLoaderMode = %d\n",
                        model.getAppStatus(), state);
            done(3);
            return;
        }
        std::printf("apploadingData -- status:%d ,isLoaderMode:%d\n", model.getAppStatus(), state);
        std::fflush(stdout);
        model.setAppStatus(qAppModel::APP_STATUS_LOADING);
        replies.clear();
        if (!uvo::queueParameterLoad(queue)) {
            done(1);
            return;
        }
        queue.start();
    });
    QObject::connect(&queue, &uvo::qCmdQueue::queuefinished, &app, [&](bool ok) {
        model.setAppStatus(qAppModel::APP_STATUS_IDLE);
        const int blocks = int(uvo::parameterLoadReads().size());
        std::printf("parameter load %s: %d of %d blocks\n", ok ? "finished" : "failed",
                    replies.count(), blocks);
        std::fflush(stdout);
        done(ok && replies.count() == blocks ? 0 : 1);
    });

    std::unique_ptr<DevMonitor> monitor;
    if (port.isEmpty()) {
        monitor = std::make_unique<DevMonitor>();
        monitor->connectDevice(&uvo::g_SimpleDevIo);
        std::printf("waiting for the controller...\n");
        std::fflush(stdout);
        QTimer::singleShot(0, &app, [&] { monitor->Setup(); });
    } else {
        QTimer::singleShot(0, &app, [&] {
            uvo::g_SimpleDevIo._fireDeviceArrival(port);
            if (!uvo::g_SimpleDevIo.isOpen())
                done(1);
        });
    }
    QTimer::singleShot(timeoutMs, &app, [&] {
        std::printf("timed out after %d ms\n", timeoutMs);
        done(2);
    });

    const int code = app.exec();
    // Stop the I/O thread while the application still exists; listeners
    // leave the device as they are destroyed.
    monitor.reset();
    uvo::g_SimpleDevIo.shutdown();
    std::fflush(stdout);
    return code;
}

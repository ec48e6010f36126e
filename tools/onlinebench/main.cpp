// kelum-online-bench: start-up time and resident memory of the assistant
// with its online side. The assistant runs in this process (its own start-up
// code, with a probe at the main window); the simulated controller and the
// web-service stand-in run as processes of their own beside it, as in
// scripts/run.sh, so that their memory is not counted.
//
//   kelum-online-bench [--offline] [--runs N]
//
// Prints: start-up time to the main window (each run), resident memory once
// the online start (configuration, login, newsletter, pack and software
// queries) is over, and once the newsletter's web view has been shown (the
// assistant alone and with the engine's helper processes).

#include "DataUploader.h"
#include "OnlineDialogs.h"
#include "Startup.h"
#include "qMainFrame.h"
#include "qWelcome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QElapsedTimer gClock;

long rssKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// This process and every process below it.
long treeRssKb(qint64 pid)
{
    long sum = rssKb(pid);
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray &c : children.readAll().split(' '))
            if (!c.trimmed().isEmpty())
                sum += treeRssKb(c.trimmed().toLongLong());
    return sum;
}

void report(const char *what, double value, const char *unit)
{
    std::printf("BENCH %-44s %8.1f %s\n", what, value, unit);
    std::fflush(stdout);
}

void after(int ms, std::function<void()> f)
{
    QTimer::singleShot(ms, qApp, std::move(f));
}

// The main window of the run, once shown.
qMainFrame *gWindow = nullptr;

// The assistant in this process, with the probes of a measured run.
int runAssistant(bool online, int argc, char **argv)
{
    setStartupProbe([online](StartupStage stage, const StartupContext &c) {
        if (stage == StartupStage::SplashShown)
            QTimer::singleShot(0, c.splash, &QWidget::close);
        if (stage != StartupStage::MainWindowShown)
            return;
        report(online ? "start-up to main window, online road" : "start-up to main window, offline",
               gClock.nsecsElapsed() / 1e6, "ms");
        gWindow = c.mainFrame;
        gWindow->activateWindow();
        if (!online) {
            after(3000, [] {
                report("resident memory after start-up (offline)", rssKb(QCoreApplication::applicationPid()) / 1024.0, "MB");
                gWindow->close();
            });
            return;
        }
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (!gWindow->loginDialog()->isLoginOK())
                return;
            poll->stop();
            // The three queries of the first login go out and come back.
            after(3000, [] {
                const qint64 me = QCoreApplication::applicationPid();
                report("resident memory after start-up", rssKb(me) / 1024.0, "MB");
                report("web engine started", qWebView::engineStarted() ? 1 : 0, "(0/1)");
                newsletter *dlg = gWindow->newsletterDialog();
                QObject::connect(dlg->view(), &QWebEngineView::loadFinished, dlg, [dlg, me] {
                    after(2000, [dlg, me] {
                        report("resident memory, web view shown", rssKb(me) / 1024.0, "MB");
                        report("  with the engine's helper processes", treeRssKb(me) / 1024.0, "MB");
                        dlg->close();
                        gWindow->close();
                    });
                });
                gWindow->onShowNewsLetter();
            });
        });
        poll->start(50);
        // A dialog the start-up opens (it should open none) is reported and
        // closed, so that a run never hangs.
        auto *closer = new QTimer(qApp);
        QObject::connect(closer, &QTimer::timeout, [] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w != gWindow->newsletterDialog()) {
                std::fprintf(stderr, "bench: closing an unexpected %s\n", w->metaObject()->className());
                w->close();
            }
        });
        closer->start(200);
    });
    return kelumRunAssistant(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    gClock.start();
    bool offline = false;
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--offline"))
            offline = true;
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--child"))
            return runAssistant(!offline, 1, argv);
    }

    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir tmp;
    QProcess sim, web;
    sim.setProgram(bin + "/kelum-sim");
    sim.setArguments({"--link", tmp.filePath("port")});
    sim.start();
    // A free port of our own: another stand-in may hold the default one.
    quint16 port = 0;
    {
        QTcpServer free;
        free.listen(QHostAddress::LocalHost, 0);
        port = free.serverPort();
    }
    web.setProgram(bin + "/kelum-websim");
    web.setArguments({"--port", QString::number(port)});
    web.start();
    if (!sim.waitForStarted() || !web.waitForStarted()) {
        std::fprintf(stderr, "cannot start kelum-sim or kelum-websim beside %s\n", qPrintable(bin));
        return 1;
    }
    // No pop-ups from the start-up's own replies: the first memory figure
    // is the assistant without a web view shown.
    web.write("body newsletter <r><id>n</id><code>0</code></r>\nbody software <r><code>0</code></r>\n");
    web.waitForBytesWritten(3000);
    for (int i = 0; i < 50 && !QFile::exists(tmp.filePath("port")); ++i)
        QThread::msleep(100);
    QTcpSocket probe;
    for (int i = 0; i < 50; ++i) {
        probe.connectToHost("127.0.0.1", port);
        if (probe.waitForConnected(100))
            break;
        QThread::msleep(100);
    }
    probe.abort();

    int status = 0;
    for (int run = 0; run < runs; ++run) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("cfg%1").arg(run)));
        env.insert("XDG_DATA_HOME", tmp.filePath(QStringLiteral("data%1").arg(run)));
        env.insert("KELUM_RIVU_PORT", tmp.filePath("port"));
        env.insert("KELUM_SERVER_CONFIG_URL", offline ? "http://127.0.0.1:1/kelum-rivu/config.xml"
                                                      : QStringLiteral("http://127.0.0.1:%1/kelum-rivu/config.xml").arg(port));
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + tmp.filePath("no-bus"));
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        if (geteuid() == 0)
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        {
            QSettings s(tmp.filePath(QStringLiteral("cfg%1/QOX/KELUM-Rivu.conf").arg(run)), QSettings::IniFormat);
            s.setValue("remember", "true");
            s.setValue("emailAddress", "demo@kelum.test");
            s.setValue("Password", "fe01ce2a7fbac8fafaed7c982a04e229");
        }
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{"--child"};
        if (offline)
            args.prepend("--offline");
        child.start(QCoreApplication::applicationFilePath(), args);
        child.waitForFinished(60000);
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("BENCH"))
                std::printf("%s\n", line.constData());
        if (child.exitCode() != 0)
            status = 1;
    }
    report("simulator resident memory", rssKb(sim.processId()) / 1024.0, "MB");
    report("stand-in resident memory", rssKb(web.processId()) / 1024.0, "MB");
    if (qEnvironmentVariableIsSet("KELUM_BENCH_VERBOSE"))
        std::fprintf(stderr, "%s", web.readAllStandardOutput().constData());
    sim.write("quit\n");
    web.write("quit\n");
    sim.waitForFinished(3000);
    web.waitForFinished(3000);
    return status;
}

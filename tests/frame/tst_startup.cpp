// Start-up and shut-down end to end. Each case runs the assistant in a
// process of its own (this program started again with "--child CASE"),
// against the simulated controller where one is needed, and checks the
// console and the exit code. The child reports what it sees through
// "CHECK ..." lines.

#include "GlobalDataCache.h"
#include "MessageBox.h"
#include "SimController.h"
#include "SimpleDevIo.h"
#include "Startup.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "qMainFrame.h"
#include "qToolsPage.h"
#include "qWelcome.h"
#include "DataUploader.h"
#include "GlobalCfg.h"
#include "OnlineDialogs.h"
#include "WebSim.h"
#include "WaitBound.h"
#include "WindowManager.h"
#include "qLogin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {

void check(const char *format, ...) __attribute__((format(printf, 1, 2)));
void check(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    printf("CHECK ");
    vprintf(format, args);
    printf("\n");
    fflush(stdout);
    va_end(args);
}

void saveShot(QWidget *w, const char *name)
{
    QDir().mkpath(QStringLiteral(KELUM_ARTIFACT_DIR));
    w->grab().save(QStringLiteral(KELUM_ARTIFACT_DIR "/") + QLatin1String(name));
}

void showAndShoot(QMessageBox &box, const char *name)
{
    box.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    saveShot(&box, name);
}

// Polls until the condition holds or the time is up, then runs done(ok).
void whenReady(std::function<bool()> condition, int timeoutMs, std::function<void(bool)> done)
{
    auto *timer = new QTimer;
    auto *elapsed = new int(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *elapsed += 50;
        const bool ok = condition();
        if (ok || *elapsed >= timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete elapsed;
            done(ok);
        }
    });
    timer->start(50);
}

// The help pack of the online start has been unpacked and its version
// stored.
bool c_packStored()
{
    return openAppConfig()->value(QStringLiteral("doc_version")).toInt() == websim::WebSim::kPackVersion;
}

int runChild(const QString &which, int argc, char **argv)
{
    if (which == QLatin1String("connected")) {
        setStartupProbe([](StartupStage stage, const StartupContext &c) {
            switch (stage) {
            case StartupStage::SplashShown:
                saveShot(c.splash, "splash.png");
                break;
            case StartupStage::MainWindowShown:
                check("wait connected=%d splash=%d tab=%d", c.connectedAtWaitEnd,
                      c.splashVisibleAtWaitEnd, c.mainFrame->currentPage());
                whenReady(
                    [] {
                        // The main window writes "1.05", the Upgrade tab
                        // after it "1.05 " with its trailing blank.
                        return qAppModel::_instance->getAppStatus() == 0
                            && qAppModel::_instance->valueAt("fw_mc").trimmed() == QLatin1String("1.05");
                    },
                    8000,
                    [m = c.mainFrame](bool ok) {
                        check("loaded=%d status=%d", ok, qAppModel::_instance->getAppStatus());
                        saveShot(m, "mainwindow_connected.png");
                        m->focusPage(1);
                        QCoreApplication::processEvents();
                        saveShot(m, "mainwindow_basic.png");
                        m->close();
                    });
                break;
            case StartupStage::EventLoopEnded:
                check("loop ended port-open=%d", uvo::g_SimpleDevIo.isOpen());
                break;
            case StartupStage::ShutDownDone:
                check("shut down main=%d", c.mainFrame != nullptr);
                break;
            }
        });
    } else if (which == QLatin1String("skip")) {
        setStartupProbe([](StartupStage stage, const StartupContext &c) {
            if (stage == StartupStage::SplashShown) {
                qWelcome *splash = c.splash;
                check("skip at start=%d", splash->ui.skip->isVisible());
                // Measured: the skip button appears after one second.
                // The one-second timer runs from the splash's construction;
                // what is left of it now (nothing, when building the window
                // took longer) is the least the wait for the button may last.
                auto *clock = new QElapsedTimer;
                clock->start();
                const QTimer &timer = splash->skipTimer();
                const int remaining = timer.remainingTime();
                check("skip timer=%d single=%d interval=%d", timer.isActive(), timer.isSingleShot(),
                      timer.interval());
                whenReady([splash] { return splash->ui.skip->isVisible(); }, 5000,
                          [splash, clock, remaining](bool ok) {
                              const qint64 ms = clock->elapsed();
                              delete clock;
                              check("skip shown=%d late-enough=%d", ok, ms >= remaining - 60);
                              splash->ui.skip->click();
                          });
            } else if (stage == StartupStage::MainWindowShown) {
                check("wait connected=%d splash=%d tab=%d", c.connectedAtWaitEnd,
                      c.splashVisibleAtWaitEnd, c.mainFrame->currentPage());
                QTimer::singleShot(0, c.mainFrame, &QWidget::close);
            }
        });
    } else if (which == QLatin1String("disabled")) {
        KelumMessageBox::setResponder([](QMessageBox &box) {
            check("box %s", qPrintable(box.text()));
            showAndShoot(box, "startup_version_disabled.png");
            box.buttons().first()->click();
        });
        setStartupProbe([](StartupStage, const StartupContext &) { check("window built"); });
    } else if (which == QLatin1String("servicedisables")) {
        // The service declares this version disabled while the window runs.
        KelumMessageBox::setResponder([](QMessageBox &box) {
            check("box %s over-main=%d", qPrintable(box.text()),
                  qobject_cast<qMainFrame *>(box.parentWidget()) != nullptr);
            showAndShoot(box, "software_disabled_box.png");
            box.buttons().first()->click();
        });
        setStartupProbe([](StartupStage stage, const StartupContext &c) {
            if (stage == StartupStage::SplashShown)
                QTimer::singleShot(0, c.splash, &QWidget::close);
            if (stage == StartupStage::MainWindowShown) {
                // No window manager under Xvfb: activate by hand.
                c.mainFrame->activateWindow();
                DataUploader *client = c.client;
                whenReady([client] { return client->bConfigLoaded; }, 10000, [client](bool ok) {
                    check("config loaded=%d", ok);
                    client->requestSoftware();
                });
            }
            if (stage == StartupStage::EventLoopEnded)
                check("loop ended");
        });
    } else if (which == QLatin1String("online")) {
        // A remembered profile logs in by itself; the dialogs the replies
        // open are closed as they come.
        auto *closer = new QTimer;
        QObject::connect(closer, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                check("modal %s", w->metaObject()->className());
                w->close();
            }
        });
        closer->start(100);
        setStartupProbe([closer](StartupStage stage, const StartupContext &c) {
            if (stage == StartupStage::MainWindowShown) {
                c.mainFrame->activateWindow();
                whenReady(
                    [m = c.mainFrame] {
                        return c_packStored() && m->loginDialog()->isLoginOK();
                    },
                    50000,
                    [m = c.mainFrame](bool ok) {
                        check("online done=%d", ok);
                        m->close();
                    });
            }
            if (stage == StartupStage::EventLoopEnded)
                delete closer;
        });
    } else if (which == QLatin1String("firstlogin")) {
        // A first start: no login remembered, so the window's first
        // activation (by the window manager, as it shows the window) opens
        // the login dialog. Whether the splash is still up when it shows.
        static bool seen = false;
        setStartupProbe([](StartupStage stage, const StartupContext &c) {
            if (stage == StartupStage::SplashShown) {
                // Timers run once the application exists.
                auto *watch = new QTimer(c.splash);
                QObject::connect(watch, &QTimer::timeout, [watch, splash = c.splash] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *login = qobject_cast<qLogin *>(w);
                        if (!login || !login->isVisible())
                            continue;
                        check("login shown splash=%d", splash->isVisible());
                        watch->stop();
                        seen = true;
                        login->reject();
                        return;
                    }
                });
                watch->start(20);
            }
            if (stage == StartupStage::MainWindowShown)
                whenReady([] { return seen; }, testwait::kEventMs, [m = c.mainFrame](bool ok) {
                    check("login seen=%d", ok);
                    m->close();
                });
        });
    } else if (which == QLatin1String("productswitch")) {
        // The controller reports a new product variant: the box, then a new
        // instance started after the port closed, then the normal shut-down.
        KelumMessageBox::setResponder([](QMessageBox &box) {
            check("box %s", qPrintable(box.text()));
            box.buttons().first()->click();
        });
        qToolsPage::setLauncher([](const QString &program, const QStringList &arguments) {
            check("launch self=%d args=%s port-open=%d", program == QCoreApplication::applicationFilePath(),
                  qPrintable(arguments.join(QLatin1Char('|'))), uvo::g_SimpleDevIo.isOpen());
            return true;
        });
        setStartupProbe([](StartupStage stage, const StartupContext &c) {
            if (stage == StartupStage::MainWindowShown) {
                whenReady([] { return qAppModel::_instance->getAppStatus() == 0 && uvo::g_SimpleDevIo.isOpen(); },
                          8000, [](bool ok) { check("ready=%d", ok); });
                Q_UNUSED(c);
            } else if (stage == StartupStage::EventLoopEnded) {
                check("loop ended port-open=%d", uvo::g_SimpleDevIo.isOpen());
            } else if (stage == StartupStage::ShutDownDone) {
                check("shut down main=%d", c.mainFrame != nullptr);
            }
        });
    } else if (which == QLatin1String("loopcode")) {
        setStartupProbe([](StartupStage stage, const StartupContext &c) {
            if (stage == StartupStage::SplashShown)
                QTimer::singleShot(0, c.splash, &QWidget::close);
            if (stage == StartupStage::MainWindowShown)
                QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
            if (stage == StartupStage::EventLoopEnded)
                check("loop returned %d", c.eventLoopResult);
        });
    }
    return kelumRunAssistant(argc, argv);
}

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void connectedStartAndCleanStop();
    void skipWithoutController();
    void disabledVersionEndsBeforeAnyWindow();
    void exitCodeIsZeroWhateverTheLoopReturns();
    void serviceDisablesTheVersionForTheNextStart();
    void onlineStartWithARememberedProfile();
    void splashGoneBeforeTheFirstLogin();
    void fileSizeLimitEndsNothing();
    void productSwitchRestartsTheProgram();

private:
    struct Run {
        int exitCode = -1;
        QStringList lines;
        QString all;
    };
    // `inChild` runs in the child before it starts (a limit of its own).
    Run runCase(const QString &which, const QProcessEnvironment &env, int timeoutMs = 30000,
                const std::function<void()> &inChild = {});
    QProcessEnvironment baseEnv(const QString &configHome) const;
    QTemporaryDir tmp;
};

void tst_Startup::initTestCase()
{
    QVERIFY(tmp.isValid());
}

QProcessEnvironment tst_Startup::baseEnv(const QString &configHome) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // The program runs on the test's own display (a private Xvfb), or
    // offscreen where the test has none.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("KELUM_RIVU_PORT"));
    // Nothing listens on port 1: the online start fails at once, whatever
    // runs on the machine's default service port.
    env.insert(QStringLiteral("KELUM_SERVER_CONFIG_URL"),
               QStringLiteral("http://127.0.0.1:1/kelum-rivu/config.xml"));
    // No login manager in a test: the power layer says so and goes on.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + tmp.filePath(QStringLiteral("no-bus")));
    return env;
}

tst_Startup::Run tst_Startup::runCase(const QString &which, const QProcessEnvironment &env, int timeoutMs,
                                      const std::function<void()> &inChild)
{
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setWorkingDirectory(tmp.path());
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), which});
    Run r;
    // An event loop, not a blocking wait: a stand-in served from this
    // process must go on answering the child.
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.all = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.lines = r.all.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

void tst_Startup::connectedStartAndCleanStop()
{
    kelumsim::SimController sim;
    const QString link = tmp.filePath(QStringLiteral("port-start"));
    QVERIFY(sim.start(link));
    QProcessEnvironment env = baseEnv(tmp.filePath(QStringLiteral("cfg-connected")));
    env.insert(QStringLiteral("KELUM_RIVU_PORT"), link);
    const Run r = runCase(QStringLiteral("connected"), env);
    QVERIFY2(!r.lines.isEmpty(), qPrintable(r.all));
    QCOMPARE(r.lines.first(), QStringLiteral("Product:kelum_rivu "));
    QVERIFY2(r.all.contains(QStringLiteral("IORegisterForSystemPower failed")), qPrintable(r.all));
    // The handshake ended the wait while the splash was still up; View in front.
    QVERIFY2(r.all.contains(QStringLiteral("CHECK wait connected=1 splash=1 tab=0")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK loaded=1 status=0")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("Series:kelum_rivu")), qPrintable(r.all));
    // Closing the window closed the port before anything was torn down.
    QVERIFY2(r.all.contains(QStringLiteral("CHECK loop ended port-open=0")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK shut down main=0")), qPrintable(r.all));
    QCOMPARE(r.exitCode, 0);
    // The controller saw the handshake and the load.
    QVERIFY(sim.waitForFrame(0x0256, 0) >= 0);
    QVERIFY(sim.waitForFrame(0x0508, 0) >= 0);
}

void tst_Startup::skipWithoutController()
{
    const Run r = runCase(QStringLiteral("skip"), baseEnv(tmp.filePath(QStringLiteral("cfg-skip"))));
    QCOMPARE(r.lines.value(0), QStringLiteral("Product:kelum_rivu "));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK skip at start=0")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK skip timer=1 single=1 interval=1000")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK skip shown=1 late-enough=1")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK wait connected=0 splash=0 tab=0")), qPrintable(r.all));
    QCOMPARE(r.exitCode, 0);
}

void tst_Startup::disabledVersionEndsBeforeAnyWindow()
{
    const QString home = tmp.filePath(QStringLiteral("cfg-disabled"));
    {
        qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
        QSettings s(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu"));
        s.setValue(QStringLiteral("1.00"), 1);
        s.sync();
    }
    const Run r = runCase(QStringLiteral("disabled"), baseEnv(home));
    QCOMPARE(r.lines.value(0), QStringLiteral("Product:kelum_rivu "));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK box Current version of application has been disabled,Please download the latest version!")),
             qPrintable(r.all));
    QVERIFY2(!r.all.contains(QStringLiteral("CHECK window built")), qPrintable(r.all));
    QCOMPARE(r.exitCode, 0);
}

void tst_Startup::exitCodeIsZeroWhateverTheLoopReturns()
{
    const Run r = runCase(QStringLiteral("loopcode"), baseEnv(tmp.filePath(QStringLiteral("cfg-code"))));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK loop returned 3")), qPrintable(r.all));
    QCOMPARE(r.exitCode, 0);
}

void tst_Startup::serviceDisablesTheVersionForTheNextStart()
{
    websim::WebSim web;
    QVERIFY(web.listen(0));
    web.setBody(websim::Software,
                "<reply><code>1</code><latest><firmware>1.0</firmware><software>1.01</software>"
                "</latest><note>n</note><url>u</url><status>2</status><ver>1.01</ver></reply>");
    const QString home = tmp.filePath(QStringLiteral("cfg-service"));
    QProcessEnvironment env = baseEnv(home);
    env.insert(QStringLiteral("KELUM_SERVER_CONFIG_URL"), web.configUrl());
    const Run r = runCase(QStringLiteral("servicedisables"), env);
    QVERIFY2(r.all.contains(QStringLiteral("CHECK config loaded=1")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK box Current version of software has been "
                                           "disabled,Please download the latest version! over-main=1")),
             qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK loop ended")), qPrintable(r.all));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(web.requestsTo(websim::Config).size(), 1);
    QCOMPARE(web.requestsTo(websim::Software).size(), 1);
    {
        qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
        QSettings s(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu"));
        QCOMPARE(s.value(QStringLiteral("1.00")).toInt(), 1);
    }

    const Run next = runCase(QStringLiteral("disabled"), baseEnv(home));
    QVERIFY2(next.all.contains(QStringLiteral("CHECK box Current version of application has been "
                                              "disabled,Please download the latest version!")),
             qPrintable(next.all));
    QVERIFY2(!next.all.contains(QStringLiteral("CHECK window built")), qPrintable(next.all));
    QCOMPARE(next.exitCode, 0);
}

void tst_Startup::onlineStartWithARememberedProfile()
{
    websim::WebSim web;
    QVERIFY(web.listen(0));
    kelumsim::SimController sim;
    const QString link = tmp.filePath(QStringLiteral("port-online"));
    QVERIFY(sim.start(link));
    const QString home = tmp.filePath(QStringLiteral("cfg-online"));
    const QString data = tmp.filePath(QStringLiteral("data-online"));
    {
        // By its file: QSettings keeps the configuration folder it found
        // first, whatever XDG_CONFIG_HOME says later.
        QSettings s(home + QStringLiteral("/QOX/KELUM-Rivu.conf"), QSettings::IniFormat);
        s.setValue(QStringLiteral("remember"), QStringLiteral("true"));
        s.setValue(QStringLiteral("emailAddress"), QString::fromLatin1(websim::WebSim::kDemoEmail));
        s.setValue(QStringLiteral("Password"), QStringLiteral("fe01ce2a7fbac8fafaed7c982a04e229"));
        s.sync();
    }
    QProcessEnvironment env = baseEnv(home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("KELUM_SERVER_CONFIG_URL"), web.configUrl());
    env.insert(QStringLiteral("KELUM_RIVU_PORT"), link);
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // The web engine starts for the newsletter: slow on a loaded machine.
    const Run r = runCase(QStringLiteral("online"), env, 60000);
    QStringList checks = r.lines.filter(QStringLiteral("CHECK"));
    for (const auto &q : web.requests())
        checks << QStringLiteral("request %1").arg(QString::fromLatin1(q.path()));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK online done=1")),
             qPrintable(checks.join('\n') + '\n' + r.all.right(1500)));
    QCOMPARE(r.exitCode, 0);
    QList<websim::Endpoint> order;
    for (const auto &q : web.requests())
        order << q.endpoint;
    const QList<websim::Endpoint> expected{websim::Config, websim::Login, websim::Newsletter,
                                           websim::DocQuery, websim::Software};
    QList<websim::Endpoint> seen;
    for (websim::Endpoint e : order)
        if (expected.contains(e) && !seen.contains(e))
            seen << e;
    QCOMPARE(seen, expected);
    QCOMPARE(web.requestsTo(websim::Login).constFirst().field("password"),
             QByteArray("fe01ce2a7fbac8fafaed7c982a04e229"));
    // The pack went to the user data folder, never the working directory.
    QVERIFY(QFile::exists(data + QStringLiteral("/QOX/KELUM-Rivu/doc/websim/readme.txt")));
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("doc.zip"))));
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("app.conf"))));
    QVERIFY(sim.waitForFrame(0x0256, 0) >= 0);
}

// A first start on a desktop: a window manager activates the main window as
// it shows it, which starts the online road; with no login remembered the
// login dialog opens at once. The splash is gone by then, never left up
// behind the window while the dialog waits for the user.
void tst_Startup::splashGoneBeforeTheFirstLogin()
{
    wm::WindowManager windowManager;
    QString error;
    QVERIFY2(windowManager.start(&error), qPrintable(error));
    websim::WebSim web;
    QVERIFY(web.listen(0));
    kelumsim::SimController sim;
    const QString link = tmp.filePath(QStringLiteral("port-firstlogin"));
    QVERIFY(sim.start(link));
    QProcessEnvironment env = baseEnv(tmp.filePath(QStringLiteral("cfg-firstlogin")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("data-firstlogin")));
    env.insert(QStringLiteral("KELUM_SERVER_CONFIG_URL"), web.configUrl());
    env.insert(QStringLiteral("KELUM_RIVU_PORT"), link);
    const Run r = runCase(QStringLiteral("firstlogin"), env, 60000);
    QVERIFY2(r.all.contains(QStringLiteral("CHECK login seen=1")), qPrintable(r.all.right(1500)));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK login shown splash=0")), qPrintable(r.all.right(1500)));
    QCOMPARE(r.exitCode, 0);
}

// A user whose file-size limit is below the size of the settings file that
// the start saves (the language it chose): that save fails as on a full
// disk, the file keeps what it held, and the program goes on as usual.
void tst_Startup::fileSizeLimitEndsNothing()
{
    const QString home = tmp.filePath(QStringLiteral("cfg-limit"));
    QString file;
    {
        qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
        QSettings s(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu"));
        for (int i = 0; i < 50; ++i)
            s.setValue(QStringLiteral("earlier/key%1").arg(i), QString(100, QLatin1Char('a')));
        s.sync();
        file = s.fileName();
    }
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytesOf(file);
    QVERIFY(before.size() > 5000);
    const Run r = runCase(QStringLiteral("skip"), baseEnv(home), 30000, [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY2(r.all.contains(QStringLiteral("Default language : ")), qPrintable(r.all));
    QVERIFY2(r.all.contains(QStringLiteral("CHECK wait connected=0 splash=0 tab=0")), qPrintable(r.all));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(bytesOf(file), before);
}

void tst_Startup::productSwitchRestartsTheProgram()
{
    kelumsim::SimController sim;
    const QString link = tmp.filePath(QStringLiteral("port-switch"));
    QVERIFY(sim.start(link));
    QProcessEnvironment env = baseEnv(tmp.filePath(QStringLiteral("cfg-switch")));
    env.insert(QStringLiteral("KELUM_RIVU_PORT"), link);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(tmp.path());
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("productswitch")});
    QString out;
    QVERIFY(QTest::qWaitFor([&] {
        p.waitForReadyRead(50);
        out += QString::fromLocal8Bit(p.readAllStandardOutput());
        return out.contains(QStringLiteral("CHECK ready=")) || p.state() == QProcess::NotRunning;
    }, testwait::kEventMs));
    QVERIFY2(out.contains(QStringLiteral("CHECK ready=1")), qPrintable(out));
    // A report of the wrong length first (length field 40): logged, the
    // program goes on; then the report itself (result byte and 8 bytes).
    sim.sendUnsolicited(0x029D, QByteArray(10, '\0'));
    sim.sendUnsolicited(0x029D, QByteArray(9, '\0'));
    if (!p.waitForFinished(testwait::kEventMs))
        p.kill();
    out += QString::fromLocal8Bit(p.readAllStandardOutput());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains(QStringLiteral("Ack Len:40,desire Len:39 ,ID = 0x029d")), qPrintable(out));
    QCOMPARE(int(out.count(QStringLiteral("CHECK box "))), 1);
    QVERIFY2(out.contains(QStringLiteral("CHECK box Change to kelum Success,Please repower you controller.")),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("CHECK launch self=1 args=SKIPSTARTUPLOGO1 port-open=0")), qPrintable(out));
    QVERIFY2(out.indexOf(QStringLiteral("CHECK box Change")) < out.indexOf(QStringLiteral("CHECK launch")),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("CHECK loop ended port-open=0")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("CHECK shut down main=0")), qPrintable(out));
}

int main(int argc, char **argv)
{
    if (argc >= 3 && strcmp(argv[1], "--child") == 0) {
        const QString which = QString::fromLatin1(argv[2]);
        int childArgc = 1;
        return runChild(which, childArgc, argv);
    }
    QCoreApplication app(argc, argv);
    tst_Startup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startup.moc"

#include "Startup.h"

#include "AppAssembly.h"
#include "LinkAssembly.h"
#include "Log.h"
#include "AppGlobals.h"
#include "DataUploader.h"
#include "Fonts.h"
#include "GlobalCfg.h"
#include "Language.h"
#include "PowerWatch.h"
#include "SimpleDevIo.h"
#include "VersionGate.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "qHtmlHelper.h"
#include "qMainFrame.h"
#include "qResources.h"
#include "qWelcome.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QWindow>
#include <QTranslator>

#include <csignal>
#include <cstdlib>

namespace {

StartupProbe gProbe;

// Closes the splash the moment the main window is on screen or active.
// finish() waits for that in an event loop of its own, in which the
// window's first activation (a window manager's, as it shows the window)
// may already have opened a modal dialog (the login at a first start): the
// splash would stay up behind the window until that dialog closed. Seen
// before the window's own handling of the event, so before any dialog.
class SplashCloser : public QObject {
public:
    SplashCloser(QSplashScreen *splash, QWidget *window) : splash(splash), window(window)
    {
        window->createWinId();
        window->installEventFilter(this);
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool onScreen = (event->type() == QEvent::Expose && window->windowHandle()->isExposed())
            || (event->type() == QEvent::ActivationChange && window->isActiveWindow());
        if (onScreen && splash->isVisible())
            splash->close();
        return false;
    }

private:
    QSplashScreen *splash;
    QWidget *window;
};

void probe(StartupStage stage, const StartupContext &context)
{
    if (gProbe)
        gProbe(stage, context);
}

// Writes the string model to "model.xml" in the user data folder at exit, in
// inner mode only.
void debugDump()
{
    if (g_bInnerMode)
        qAppModel::_instance->dumpToFile(userDataDir() + QStringLiteral("/model.xml"));
}

} // namespace

void setStartupProbe(StartupProbe p)
{
    gProbe = std::move(p);
}

int kelumRunAssistant(int argc, char **argv)
{
    // A write past the user's file-size limit fails as on a full disk, and
    // is handled as such (a save is judged by what it wrote), instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    qAppModel *model = qAppModel::_instance;
    const GlobalCfg *cfg = GlobalCfg::_instance;
    model->setAppStatus(qAppModel::APP_STATUS_IDLE);

    // The web views (newsletter, release notes) share the GUI's OpenGL
    // contexts; the engine requires this before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    new qResources(&app);
    auto *client = new DataUploader(nullptr);

    logPrint("Product:%s \n", cfg->szSeries.toLatin1().constData());

    // Sleep and wake. The bus needs the application object, so this comes
    // after it; without a login manager (containers, CI) the program goes on
    // without sleep handling rather than refusing to run.
    qPowerWatch power(&app);
    power.registerForSystemPower();

    KelumFonts::setupApplication(app);

    QTranslator translator;
    initLanguage(translator);

    qResources *res = qResources::_instance;
    res->initial();
    res->bInnerMode = g_bInnerMode;
    res->localeLanguage = int(QLocale(g_langShortName).language());
    QApplication::setWindowIcon(QIcon(res->appIconPath));

    uvo::DevIo::devIoPtr = &uvo::g_SimpleDevIo;

    model->valueAt("series") = cfg->szSeries;
    model->valueAt("software") = cfg->szSoftware;
    model->valueAt("doc_version") = cfg->szDocVersion;

    if (!isThisSoftwareVersionEnabled()) {
        QCoreApplication::removeTranslator(&translator);
        return 0;
    }
    model->valueAt("request_xml_url") = cfg->szServerConfigUrl;

    qWelcome splash(nullptr);
    StartupContext context;
    context.splash = &splash;
    context.power = &power;
    context.client = client;
    if (bEnableWelcome) {
        splash.show();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    new qHtmlHelper(&app);

    LinkAssembly link;
    qConnector *connector = link.connector();
    AppOptions options;
    options.client = client;
    AppAssembly assembly(&link, options);
    qMainFrame *window = assembly.window();
    context.mainFrame = window;
    context.monitor = link.monitor();

    if (bEnableWelcome) {
        probe(StartupStage::SplashShown, context);
        // A local event loop: device notifications are handled at once while
        // waiting, and the handshake or the closing splash ends the wait. No
        // time limit.
        QEventLoop wait;
        QObject::connect(connector, &qConnector::connectionChanged, &wait, [&wait](bool up) {
            if (up)
                wait.quit();
        });
        QObject::connect(&splash, &qWelcome::hidden, &wait, &QEventLoop::quit);
        if (!connector->bConnected && splash.isVisible())
            wait.exec();
        context.connectedAtWaitEnd = connector->bConnected;
        context.splashVisibleAtWaitEnd = splash.isVisible();
        SplashCloser closer(&splash, window);
        window->show();
        splash.finish(window);
        // The connection that ended the wait has already started the
        // parameter load; clearing its status would let the keep-alive cut
        // into the load and lose its end report.
        if (model->getAppStatus() != qAppModel::APP_STATUS_LOADING)
            model->setAppStatus(qAppModel::APP_STATUS_IDLE);
    } else {
        window->show();
    }
    probe(StartupStage::MainWindowShown, context);

    atexit(debugDump);

    context.eventLoopResult = QApplication::exec();
    probe(StartupStage::EventLoopEnded, context);

    // The port closes and its thread ends before anything it could still
    // notify goes away.
    uvo::g_SimpleDevIo.shutdown();
    assembly.tearDown();
    context.mainFrame = nullptr;
    context.monitor = nullptr;
    probe(StartupStage::ShutDownDone, context);
    QCoreApplication::removeTranslator(&translator);
    return 0;
}

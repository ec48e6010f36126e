// The upgrade road end to end with the main window in-process: the
// simulated controller on a pty watched through KELUM_RIVU_PORT reports a
// firmware that fails the version gate, the window locks the tabs on the
// Upgrade tab, the dialog is opened there for the device as the tab opens
// it, checks the local web stand-in, downloads and checks the image, and
// after the confirmation flashes it; the window's tabs unlock at the end.
#include "../online/ClientRig.h"
#include "../pages/BasicRig.h"
#include "AppGlobals.h"
#include "DevMonitor.h"
#include "DevUpgrade.h"
#include "Fonts.h"
#include "qCmdQueue.h"
#include "qLogin.h"
#include "qMainFrame.h"
#include "qPageButton.h"
#include "qUpdater.h"

#include "WebTestMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

namespace {

class TabPage : public qPageTemplate {
public:
    explicit TabPage(const QString &name) : qPageTemplate(nullptr, 0, 0, 17)
    {
        setPageProperities(name, nullptr, QString());
    }
};

} // namespace

// The program's parts as main() builds them (the logger and the engine
// listen first), the main window with its six tabs, the stand-in, and the
// controller on a port watched through KELUM_RIVU_PORT.
struct RoadRig {
    RoadRig()
    {
        qPageButton::bEnableAll = true;
        qAppModel::_instance->setAppStatus(0);
        g_dataRequest = &web.client;
        engine.setTickInterval(60);
        for (uvo::DevListener *l : listeners())
            uvo::g_SimpleDevIo.addListener(l);
        frame = std::make_unique<qMainFrame>(nullptr);
        g_pMainFrame = frame.get();
        uvo::g_SimpleDevIo.addListener(frame.get());
        for (const char *n : {"View", "Basic", "Advanced", "Tools", "Upgrade", "Info"})
            frame->addTabPage(new TabPage(QString::fromLatin1(n)));
        frame->refreshTabs();
        frame->focusPage(0);
        frame->show();
        boxes.install();
        dialog = frame->updater();
        QObject::connect(dialog, &qUpdater::statusInfoChanged, [this](const QString &t) { statuses << t; });
    }

    // Plugs in a controller whose firmware is older than this build expects.
    bool plugIn()
    {
        sim.setReenumerationDelay(100);
        sim.setFirmwareVersion(0, quint8(GlobalCfg::_instance->nFwMinor - 1), 0, 0);
        const QString port = tmp.filePath(QStringLiteral("rivu"));
        if (!sim.start(port))
            return false;
        qputenv(DevMonitor::kExtraPortVariable, port.toLocal8Bit());
        QObject::connect(&monitor, &DevMonitor::SignalDeviceArrival, &uvo::g_SimpleDevIo,
                         &uvo::SimpleDevIo::_fireDeviceArrival);
        QObject::connect(&monitor, &DevMonitor::SignalDeviceRemoveComplete, &uvo::g_SimpleDevIo,
                         &uvo::SimpleDevIo::_fireDeviceRemoveComplete);
        monitor.Setup();
        return QTest::qWaitFor([this] { return connector.bConnected != 0; }, 5000);
    }

    // What the Upgrade tab does to open the dialog.
    void open(int type)
    {
        dialog->nDeviceType = type;
        dialog->doEnterPage();
        dialog->show();
    }

    ~RoadRig()
    {
        KelumMessageBox::setResponder(nullptr);
        uvo::g_SimpleDevIo.DevClose();
        uvo::g_SimpleDevIo.removeListener(frame.get());
        g_pMainFrame = nullptr;
        frame.reset();
        for (uvo::DevListener *l : listeners())
            uvo::g_SimpleDevIo.removeListener(l);
        g_dataRequest = nullptr;
        qunsetenv(DevMonitor::kExtraPortVariable);
    }

    QList<uvo::DevListener *> listeners() { return {&ack, &engine, &connector, &queue}; }

    ClientRig web;
    uvo::DevAckID ack;
    uvo::DevUpgrade engine;
    qConnector connector{nullptr};
    uvo::qCmdQueue queue{nullptr};
    std::unique_ptr<qMainFrame> frame;
    qUpdater *dialog = nullptr;
    rig::BoxLog boxes;
    QStringList statuses;
    QTemporaryDir tmp;
    kelumsim::SimController sim;
    DevMonitor monitor;
};

class tst_UpdaterRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data();
    void road();
    void notLoggedInAsksForLogin();
};

void tst_UpdaterRoad::initTestCase()
{
    KelumFonts::setupApplication(*qobject_cast<QApplication *>(qApp));
    auto *res = new qResources(qApp);
    res->initial();
    uvo::DevIo::devIoPtr = &uvo::g_SimpleDevIo;
    uvo::DevCodec::crc_init = GlobalCfg::_instance->nCrcSeed;
    uvo::DevCodec::enable_crc = GlobalCfg::_instance->bCrcEnable;
    uvo::g_SimpleDevIo.setArrivalDelay(0);
}

void tst_UpdaterRoad::road_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("main controller") << 1 << "Main Controller";
    QTest::newRow("PMU") << 7 << "PMU";
}

void tst_UpdaterRoad::road()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    RoadRig r;
    QVERIFY(r.plugIn());
    // The version gate locked the tabs on the Upgrade tab.
    QTRY_VERIFY_WITH_TIMEOUT(!qPageButton::bEnableAll, 5000);
    QCOMPARE(r.frame->currentPage(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(qAppModel::_instance->getAppStatus(), 0, 10000); // the load ended

    r.open(type);
    QVERIFY2(r.dialog->ui.webView->html().contains(
                 QStringLiteral("Checking for %1 firmware updates, please wait...").arg(name)),
             qPrintable(r.dialog->ui.webView->html()));
    QVERIFY(QTest::qWaitFor([&] { return r.statuses.join('|').contains("Download successfully!"); }, 10000));
    QCOMPARE(r.web.sim.requestsTo(websim::Firmware).size(), 1);
    QCOMPARE(r.web.sim.requestsTo(websim::Image).size(), 1);

    // Confirmed: flashed to the end, with the success box over the window.
    bool unlockedAtBox = false;
    int statusAtBox = -1;
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        r.boxes.boxes << rig::BoxLog::Box{box.windowTitle(), box.text(), {}};
        if (box.windowTitle() == QLatin1String("Success")) {
            unlockedAtBox = qPageButton::bEnableAll;
            statusAtBox = qAppModel::_instance->getAppStatus();
        }
        box.buttons().value(0)->click();
    });
    r.dialog->ui.buttonUpgrade->click();
    QCOMPARE(r.dialog->status(), QStringLiteral("Upgrading ,please wait..."));
    QVERIFY(QTest::qWaitFor([&] { return r.boxes.boxes.size() == 2; }, 30000));
    QCOMPARE(r.boxes.boxes[1].title, QStringLiteral("Success"));
    QVERIFY(unlockedAtBox);
    QCOMPARE(statusAtBox, 0);
    QTRY_VERIFY(!r.dialog->isVisible());
    // The controller back from its loader may be read again meanwhile.
    QVERIFY(qAppModel::_instance->getAppStatus() != qAppModel::APP_STATUS_UPGRADING);
    if (type != 1)
        QVERIFY(r.statuses.join('|').contains(QStringLiteral("Verify Success!")));
    QCOMPARE(r.sim.flashedImage(quint8(type)).toHex(), r.web.sim.image().toHex());
}

void tst_UpdaterRoad::notLoggedInAsksForLogin()
{
    RoadRig r;
    QVERIFY(r.plugIn());
    QTRY_COMPARE_WITH_TIMEOUT(qAppModel::_instance->getAppStatus(), 0, 10000);
    qAppModel::_instance->valueAt("ssid").clear();
    r.web.client.bConfigLoaded = true;
    // The login dialog runs modally: note it and close it.
    bool loginShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (r.frame->loginDialog()->isVisible()) {
            loginShown = true;
            r.frame->loginDialog()->reject();
        }
    });
    watch.start(10);
    r.open(1);
    QVERIFY(loginShown);
    QTest::qWait(200);
    QVERIFY(r.web.sim.requestsTo(websim::Firmware).isEmpty());
    QCOMPARE(r.dialog->nDownloadState, 0);
    qAppModel::_instance->valueAt("ssid") = QStringLiteral("tok");
}

KELUM_WEB_TEST_MAIN(tst_UpdaterRoad)
#include "tst_updater_road.moc"

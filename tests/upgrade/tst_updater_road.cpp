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
#include "qMainFrame.h"
#include "qPageButton.h"
#include "qUpdater.h"

#include "WebTestMain.h"

#include <QApplication>
#include <QTemporaryDir>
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

class tst_UpdaterRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data();
    void road();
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
    qPageButton::bEnableAll = true;
    qAppModel::_instance->setAppStatus(0);

    // As main() builds them: the logger and the engine listen first.
    ClientRig web;
    g_dataRequest = &web.client;
    uvo::DevAckID ack;
    uvo::DevUpgrade engine;
    engine.setTickInterval(60);
    qConnector connector(nullptr);
    uvo::qCmdQueue queue(nullptr);
    for (uvo::DevListener *l : std::initializer_list<uvo::DevListener *>{&ack, &engine, &connector, &queue})
        uvo::g_SimpleDevIo.addListener(l);
    auto frame = std::make_unique<qMainFrame>(nullptr);
    g_pMainFrame = frame.get();
    uvo::g_SimpleDevIo.addListener(frame.get());
    for (const char *n : {"View", "Basic", "Advanced", "Tools", "Upgrade", "Info"})
        frame->addTabPage(new TabPage(QString::fromLatin1(n)));
    frame->refreshTabs();
    frame->focusPage(0);
    frame->show();
    rig::BoxLog boxes;
    boxes.install();
    QStringList statuses;
    qUpdater *dialog = frame->updater();
    connect(dialog, &qUpdater::statusInfoChanged, this, [&](const QString &t) { statuses << t; });

    // A controller whose firmware is older than this build expects.
    QTemporaryDir tmp;
    kelumsim::SimController sim;
    sim.setReenumerationDelay(100);
    sim.setFirmwareVersion(0, quint8(GlobalCfg::_instance->nFwMinor - 1), 0, 0);
    const QString port = tmp.filePath(QStringLiteral("rivu"));
    QVERIFY(sim.start(port));
    qputenv(DevMonitor::kExtraPortVariable, port.toLocal8Bit());
    DevMonitor monitor;
    connect(&monitor, &DevMonitor::SignalDeviceArrival, &uvo::g_SimpleDevIo, &uvo::SimpleDevIo::_fireDeviceArrival);
    connect(&monitor, &DevMonitor::SignalDeviceRemoveComplete, &uvo::g_SimpleDevIo,
            &uvo::SimpleDevIo::_fireDeviceRemoveComplete);
    monitor.Setup();
    QTRY_VERIFY_WITH_TIMEOUT(connector.bConnected, 5000);
    // The version gate locked the tabs on the Upgrade tab.
    QTRY_VERIFY_WITH_TIMEOUT(!qPageButton::bEnableAll, 5000);
    QCOMPARE(frame->currentPage(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(qAppModel::_instance->getAppStatus(), 0, 10000); // the load ended

    // Opened as the Upgrade tab opens it.
    dialog->nDeviceType = type;
    dialog->doEnterPage();
    dialog->show();
    QVERIFY2(dialog->ui.webView->html().contains(
                 QStringLiteral("Checking for %1 firmware updates, please wait...").arg(name)),
             qPrintable(dialog->ui.webView->html()));
    QVERIFY(QTest::qWaitFor([&] { return statuses.join('|').contains("Download successfully!"); }, 10000));
    QCOMPARE(web.sim.requestsTo(websim::Firmware).size(), 1);
    QCOMPARE(web.sim.requestsTo(websim::Image).size(), 1);

    // Confirmed: flashed to the end, with the success box over the window.
    bool unlockedAtBox = false;
    int statusAtBox = -1;
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        boxes.boxes << rig::BoxLog::Box{box.windowTitle(), box.text(), {}};
        if (box.windowTitle() == QLatin1String("Success")) {
            unlockedAtBox = qPageButton::bEnableAll;
            statusAtBox = qAppModel::_instance->getAppStatus();
        }
        box.buttons().value(0)->click();
    });
    dialog->ui.buttonUpgrade->click();
    QCOMPARE(dialog->status(), QStringLiteral("Upgrading ,please wait..."));
    QVERIFY(QTest::qWaitFor([&] { return boxes.boxes.size() == 2; }, 30000));
    QCOMPARE(boxes.boxes[1].title, QStringLiteral("Success"));
    QVERIFY(unlockedAtBox);
    QCOMPARE(statusAtBox, 0);
    QTRY_VERIFY(!dialog->isVisible());
    // The controller back from its loader may be read again meanwhile.
    QVERIFY(qAppModel::_instance->getAppStatus() != qAppModel::APP_STATUS_UPGRADING);
    if (type != 1)
        QVERIFY(statuses.join('|').contains(QStringLiteral("Verify Success!")));
    QCOMPARE(sim.flashedImage(quint8(type)).toHex(), web.sim.image().toHex());

    KelumMessageBox::setResponder(nullptr);
    uvo::g_SimpleDevIo.DevClose();
    uvo::g_SimpleDevIo.removeListener(frame.get());
    g_pMainFrame = nullptr;
    frame.reset();
    for (uvo::DevListener *l : std::initializer_list<uvo::DevListener *>{&ack, &engine, &connector, &queue})
        uvo::g_SimpleDevIo.removeListener(l);
    g_dataRequest = nullptr;
    qunsetenv(DevMonitor::kExtraPortVariable);
}

KELUM_WEB_TEST_MAIN(tst_UpdaterRoad)
#include "tst_updater_road.moc"

// The upgrade road end to end with the main window in-process: the
// simulated controller on a pty watched through KELUM_RIVU_PORT reports a
// firmware that fails the version gate, the window locks the tabs on the
// Upgrade tab; the user logs in through the login dialog, the tab checks
// its devices and forces the dialog open for the controller (or the user
// leaves it and presses the PMU's button), the dialog checks the local web
// stand-in again, downloads and checks the image, and after the
// confirmation flashes it; the window's tabs unlock at the end.
#include "../online/ClientRig.h"
#include "WaitBound.h"
#include "../pages/PageRig.h"
#include "AppAssembly.h"
#include "DevMonitor.h"
#include "DevUpgrade.h"
#include "Fonts.h"
#include "LinkAssembly.h"
#include "PageContainers.h"
#include "qLogin.h"
#include "qMainFrame.h"
#include "qPageButton.h"
#include "qUpdater.h"
#include "qUpgradePage.h"

#include "RecordStore.h"
#include "SimCommands.h"
#include "WebTestMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

// The program's assembly (the frame log and the engine listen first), the
// main window with its six tabs (the Upgrade tab real), the stand-in, and the
// controller on a port watched through KELUM_RIVU_PORT.
struct RoadRig {
    RoadRig()
    {
        qPageButton::bEnableAll = true;
        qAppModel::_instance->setAppStatus(0);
        link.engine()->setTickInterval(60);
        AppOptions options;
        options.client = &web.client;
        // The configuration comes when the test asks for it.
        options.fetchOnFirstActivation = false;
        options.containers = {PageContainer::Upgrade};
        // The monitor starts when the controller is plugged in.
        options.monitor = false;
        app = std::make_unique<AppAssembly>(&link, options);
        frame = app->window();
        tab = app->containers().upgrade->pUpgradePage;
        frame->show();
        boxes.install();
        dialog = frame->updater();
        QObject::connect(dialog, &qUpdater::statusInfoChanged, [this](const QString &t) { statuses << t; });
    }

    // Plugs in a controller whose firmware is older than this build expects
    // (or, with false, the simulator as it starts).
    bool plugIn(bool olderFirmware = true)
    {
        sim.setReenumerationDelay(100);
        if (olderFirmware)
            sim.setFirmwareVersion(0, quint8(GlobalCfg::_instance->nFwMinor - 1), 0, 0);
        const QString port = tmp.filePath(QStringLiteral("rivu"));
        if (!sim.start(port))
            return false;
        qputenv(DevMonitor::kExtraPortVariable, port.toLocal8Bit());
        link.startMonitor();
        return QTest::qWaitFor([this] { return link.connector()->bConnected != 0; }, testwait::kEventMs);
    }

    // Not logged in yet; the server configuration comes as after the start
    // of the program, the automatic login finds no remembered profile and
    // runs the login dialog, where the demo account is typed and Login
    // pressed. True once the login was accepted.
    bool logInThroughDialog()
    {
        qAppModel::_instance->valueAt("ssid").clear();
        qLogin *login = frame->loginDialog();
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [login] {
            if (!login->isVisible())
                return;
            login->ui.lineEditEmail->setText(QString::fromLatin1(websim::WebSim::kDemoEmail));
            login->ui.lineEditPassword->setText(QString::fromLatin1(websim::WebSim::kDemoPassword));
            login->ui.checkBoxKeep->setChecked(false);
            login->ui.pushButton_2->click();
        });
        typist.start(10);
        web.client.requestServerAddress();
        return QTest::qWaitFor([login] { return login->isLoginOK(); }, testwait::kEventMs);
    }

    // The stand-in's log for one device as a trace: "check" for its
    // firmware checks, "note" for its release note, "download" for its
    // image.
    QStringList trace(int type) const
    {
        const QByteArray series = updater::updateFlagString(type).toLatin1();
        const QByteArray id = "fw-" + series;
        QStringList out;
        for (const websim::LoggedRequest &q : web.sim.requests()) {
            if (q.endpoint == websim::Firmware && q.field("series") == series)
                out << QStringLiteral("check");
            else if (q.endpoint == websim::Info && q.field("id") == id)
                out << QStringLiteral("note %1").arg(QString::fromLatin1(q.target.mid(q.target.indexOf('&'))));
            else if (q.endpoint == websim::Image && q.field("id") == id + "-1.0.0.1.bin")
                out << QStringLiteral("download %1").arg(QString::fromLatin1(q.contentType));
        }
        return out;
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
        app.reset();
        qunsetenv(DevMonitor::kExtraPortVariable);
    }

    ClientRig web;
    QTemporaryDir tmp;
    kelumsim::SimController sim;
    LinkAssembly link;
    std::unique_ptr<AppAssembly> app;
    qMainFrame *frame = nullptr;
    qUpgradePage *tab = nullptr;
    qUpdater *dialog = nullptr;
    rig::BoxLog boxes;
    QStringList statuses;
};

class tst_UpdaterRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data();
    void road();
    void notLoggedInAsksForLogin();
    void firstRunOffers_data();
    void firstRunOffers();
};

void tst_UpdaterRoad::initTestCase()
{
    KelumFonts::setupApplication(*qobject_cast<QApplication *>(qApp));
    auto *res = new qResources(qApp);
    res->initial();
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
    r.web.sim.setOffers(websim::Offers::Uniform); // 1.0.0.1 for every device
    // What the dialog's check on opening shows, as it shows it.
    QStringList checking;
    connect(r.dialog, &qUpdater::signal_EnterPage, this,
            [&] { checking << QStringLiteral("%1:%2").arg(r.dialog->nDeviceType).arg(r.dialog->ui.webView->html()); });
    QVERIFY(r.plugIn());
    // The version gate locked the tabs on the Upgrade tab.
    QTRY_VERIFY_WITH_TIMEOUT(!qPageButton::bEnableAll, testwait::kEventMs);
    QCOMPARE(r.frame->currentPage(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(qAppModel::_instance->getAppStatus(), 0, 10000); // the load ended
    QVERIFY(!r.dialog->isVisible());
    QVERIFY(r.web.sim.requestsTo(websim::Firmware).isEmpty()); // checks wait for the login

    // The login through the login dialog; the tab checks the controller
    // and, offered newer firmware, forces the dialog open for it.
    QVERIFY(r.logInThroughDialog());
    QTRY_VERIFY_WITH_TIMEOUT(r.dialog->isVisible(), testwait::kEventMs);
    QCOMPARE(r.dialog->nDeviceType, 1);
    QCOMPARE(r.frame->currentPage(), 4);
    QCOMPARE(r.tab->form().BTN_MC->text(), QStringLiteral("New version available:1.0.0.1"));
    QCOMPARE(checking.size(), 1);
    QVERIFY2(checking[0].startsWith(QStringLiteral("1:"))
                 && checking[0].contains(QStringLiteral("Checking for Main Controller firmware updates, please wait...")),
             qPrintable(checking[0]));
    // The statuses of the run that flashes (the forced dialog's own, for
    // the controller, may have downloaded its image already).
    qsizetype runFrom = 0;
    if (type != 1) {
        // The user leaves the forced dialog and presses the device's button
        // once the tab has checked it.
        QTRY_VERIFY_WITH_TIMEOUT(r.trace(type).contains(QStringLiteral("check")), testwait::kEventMs);
        QTRY_VERIFY2_WITH_TIMEOUT(r.tab->form().BTN_PMU->text().endsWith(QStringLiteral("version:1.0.0.1")),
                     qPrintable(r.tab->form().BTN_PMU->text()), testwait::kEventMs);
        r.dialog->ui.buttonExit->click();
        QVERIFY(!r.dialog->isVisible());
        runFrom = r.statuses.size();
        r.tab->form().BTN_PMU->click();
        QVERIFY(r.dialog->isVisible());
        QCOMPARE(r.dialog->nDeviceType, type);
        QCOMPARE(checking.size(), 2);
        QVERIFY2(checking[1].contains(QStringLiteral("Checking for %1 firmware updates, please wait...").arg(name)),
                 qPrintable(checking[1]));
    }
    // Upgrade is offered once this run's download has finished.
    QVERIFY(QTest::qWaitFor([&] { return r.statuses.mid(runFrom).join(QLatin1Char('|')).contains("Download successfully!"); }, testwait::kEventMs));
    QVERIFY(r.dialog->ui.buttonUpgrade->isEnabled());
    // The tab's check, then the dialog's; the release note and the
    // download in either order (the web engine fetches on its own).
    const QString note = QStringLiteral("note &type=0&language=en_US");
    const QString download = QStringLiteral("download application/x-www-form-urlencoded");
    QTRY_COMPARE_WITH_TIMEOUT(r.trace(type).size(), 4, testwait::kEventMs);
    const QStringList trace = r.trace(type);
    QCOMPARE(trace.mid(0, 2), (QStringList{"check", "check"}));
    QVERIFY2(trace.mid(2) == (QStringList{note, download}) || trace.mid(2) == (QStringList{download, note}),
             qPrintable(trace.join('|')));
    QCOMPARE(r.web.sim.requestsTo(websim::Login).size(), 1);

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
    const int boxesBefore = r.boxes.boxes.size();
    r.dialog->ui.buttonUpgrade->click();
    QCOMPARE(r.dialog->status(), QStringLiteral("Upgrading ,please wait..."));
    QVERIFY(r.dialog->ui.progressBar->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return r.boxes.boxes.size() == boxesBefore + 2; }, 30000));
    QCOMPARE(r.boxes.boxes[boxesBefore + 1].title, QStringLiteral("Success"));
    QCOMPARE(r.boxes.boxes[boxesBefore + 1].text, QStringLiteral("Upgrade success! Please power cycle device!"));
    QVERIFY(unlockedAtBox);
    QCOMPARE(statusAtBox, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!r.dialog->isVisible(), testwait::kEventMs);
    QVERIFY(qPageButton::bEnableAll);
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

// A new user's first run: the simulator and the stand-in as they start.
// The Upgrade tab offers a newer main controller (and opens the dialog for
// it), and for each device on the bus the version it already runs, never an
// older one as "New version available". A controller or device with a
// hardware ID other than the simulator's stands for real hardware: the
// stand-in's made-up image is offered to nothing but the simulator.
void tst_UpdaterRoad::firstRunOffers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("firmware"); // the tab's label of the device's own version
    QTest::addColumn<QString>("commands"); // given to the simulator before it is plugged in
    QTest::addColumn<QString>("offer");    // "newer", "latest" or "none"
    QTest::newRow("main controller") << "BTN_MC" << "mc_fw_version" << "" << "newer";
    QTest::newRow("PMU") << "BTN_PMU" << "pmu_fw_version" << "" << "latest";
    QTest::newRow("receiver") << "BTN_RECEIVER" << "receiver_fw_version" << "" << "latest";
    QTest::newRow("main controller, another hardware ID") << "BTN_MC" << "mc_fw_version"
                                                          << "hwid KRMC000777" << "none";
    QTest::newRow("PMU, another hardware ID, on another controller")
        << "BTN_PMU" << "pmu_fw_version" << "hwid KRMC000777|device 7 KRPMU00777 16777728 16777217" << "none";
}

void tst_UpdaterRoad::firstRunOffers()
{
    QFETCH(QString, button);
    QFETCH(QString, firmware);
    QFETCH(QString, commands);
    QFETCH(QString, offer);
    RoadRig r;
    for (const QString &command : commands.split('|', Qt::SkipEmptyParts))
        QVERIFY(kelumsim::runCommand(r.sim, command).ok);
    QVERIFY(r.plugIn(false));
    QTRY_COMPARE_WITH_TIMEOUT(qAppModel::_instance->getAppStatus(), 0, 10000);
    QVERIFY(r.logInThroughDialog());
    r.frame->focusPage(4); // the user opens the Upgrade tab, which lists the bus
    auto *label = rig::child<QPushButton>(r.tab, qPrintable(button));
    const QString unchecked = label->text();
    QTRY_VERIFY_WITH_TIMEOUT(label->isVisibleTo(r.tab) && label->text() != unchecked, testwait::kEventMs);
    const QString own = rig::child<QLabel>(r.tab, qPrintable(firmware))->text().trimmed();
    QVERIFY(!own.isEmpty());
    if (offer == "newer") {
        QVERIFY2(label->text().startsWith(QStringLiteral("New version available:")), qPrintable(label->text()));
        QVERIFY2(!label->text().endsWith(own), qPrintable(label->text()));
        // Newer controller firmware opens the dialog for it at once.
        QTRY_VERIFY_WITH_TIMEOUT(r.dialog->isVisible(), testwait::kEventMs);
        QCOMPARE(r.dialog->nDeviceType, 1);
    } else if (offer == "latest") {
        QCOMPARE(label->text(), QStringLiteral("Latest version:") + own);
    } else {
        QCOMPARE(label->text(), QStringLiteral("No updates"));
        // The answer was read (the label changed with it): no dialog opened,
        // nothing was downloaded.
        QVERIFY(!r.dialog->isVisible());
        QVERIFY(r.web.sim.requestsTo(websim::Image).isEmpty());
    }
}

KELUM_WEB_TEST_MAIN(tst_UpdaterRoad)
#include "tst_updater_road.moc"

// The Upgrade tab against the simulated controller on a real pty and the
// local web stand-in: the rows it lists and the texts and model keys it
// writes, the poll rotation and the ageing of silent devices, what a link
// loss clears, the firmware checks once per device and connection, the
// check results on the buttons, and the refusals of the upgrade buttons.

#include "pages/LayoutCheck.h"
#include "LogCapture.h"
#include "SimCommands.h"
#include "UpgradeRig.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using upgraderig::Rig;

namespace {

QByteArray mcVersionRecord(quint32 imuFw, quint32 loader)
{
    qox::tagMcVersion v = {};
    v.nVersion1 = imuFw;
    v.nVersion2 = loader;
    return rig::bytesOf(v);
}

} // namespace

class tst_UpgradePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listing();
    void wrongLengthMcVersion();
    void rotationInRealTime();
    void noPolling_data();
    void noPolling();
    void halfCycleResumes();
    void silentDeviceHidden();
    void receiverWithoutBand();
    void linkLoss_data();
    void linkLoss();
    void checksDeferredUntilLogin();
    void checksOncePerConnection();
    void checkResults_data();
    void checkResults();
    void refusals_data();
    void refusals();
    void changeTab();
    void hoverAndToolTips();
    void populatedScreen();

private:
    void listDevices();
    std::unique_ptr<Rig> r;
};

void tst_UpgradePage::initTestCase()
{
    layout::useProgramFonts();
}

void tst_UpgradePage::init()
{
    r = std::make_unique<Rig>();
    QVERIFY(r->start());
    upgraderig::presentListingDevices(r->base.sim);
    r->base.sim.setHardwareId(QByteArray("KMC0000001"));
    QVERIFY(r->base.sim.setRecord(0x0257, mcVersionRecord(0x01020304, 0x05060708)));
}

void tst_UpgradePage::cleanup()
{
    r->stop();
    r.reset();
}

// Connected, Upgrade tab in view, one poll cycle answered.
void tst_UpgradePage::listDevices()
{
    QVERIFY(r->connectController());
    r->showUpgradeTab();
    r->page->pollTimer()->stop();
    r->pollCycle();
}

void tst_UpgradePage::listing()
{
    listDevices();
    const Ui_qUpgradePage &ui = r->ui();
    auto shown = [&](QWidget *w) { return w->isVisibleTo(r->page); };
    // Rows of the devices present; none of the others.
    for (QWidget *w : {ui.label_pmu, ui.label_receiver, ui.label_gps, ui.label_bluetooth, ui.label_gcu,
                       ui.label_gimbal_cmu, ui.label_gimbal_imu})
        QVERIFY2(shown(w), qPrintable(w->objectName()));
    for (QWidget *w : {ui.label_imu, ui.label_led, ui.label_nv08c, ui.label_glonass})
        QVERIFY2(!shown(w), qPrintable(w->objectName()));
    QVERIFY(shown(ui.BTN_PMU) && shown(ui.BTN_GIMBAL_IMU));
    QVERIFY(!shown(ui.BTN_GPS));

    QCOMPARE(ui.pmu_fw_version->text(), QStringLiteral("4.2.1.0"));
    QCOMPARE(ui.pmu_loader_version->text(), QStringLiteral("1.0.0.1"));
    QCOMPARE(ui.cmu_fw_version->text(), QStringLiteral("4.0"));
    QCOMPARE(ui.cmu_loader_version->text(), QStringLiteral("2.7"));
    QCOMPARE(ui.gimbal_imu_fw_version->text(), QStringLiteral("3.9"));
    QCOMPARE(ui.label_receiver->text(), QStringLiteral("Receiver-5.8G"));
    QCOMPARE(ui.receiver_fw_version->text(), QStringLiteral("1.0.4.0"));

    qAppModel *m = qAppModel::_instance;
    const QString pmuHwid = QString::fromLatin1("KPMU\0\0\0\0\0\0", 10);
    QCOMPARE(m->valueAt("hwid_pmu"), pmuHwid);
    QCOMPARE(ui.pmu_HW_ID->text(), pmuHwid);
    QCOMPARE(m->valueAt("fw_pmu"), QStringLiteral("4.2.1.0"));
    QCOMPARE(m->valueAt("fw_gimbal_cmu"), QStringLiteral("4.0"));
    QCOMPARE(m->valueAt("hwid_gimbal_imu"), QStringLiteral("KGIM000017"));
    QCOMPARE(m->valueAt("fw_bluetooth"), QStringLiteral("1.0.5.0"));
    QCOMPARE(m->valueAt("fw_gcu"), QStringLiteral("1.0.6.0"));
    QCOMPARE(m->valueAt("fw_gps"), QStringLiteral("1.2.0.0"));
    QCOMPARE(m->valueAt("receiver_freq"), QStringLiteral("5.8G"));

    // The controller row from the reply headers (firmware 0 1 0 5).
    QCOMPARE(ui.mc_fw_version->text(), QStringLiteral("1.05 "));
    QCOMPARE(m->valueAt("fw_mc"), QStringLiteral("1.05 "));
    QCOMPARE(m->valueAt("hwid_mc"), QStringLiteral("KMC0000001"));
    QCOMPARE(ui.mc_HW_ID->text(), QStringLiteral("KMC0000001"));

    // The controller version of the parameter load.
    QCOMPARE(ui.mc_loader_version->text(), QStringLiteral("5.6.7.8"));
    QCOMPARE(ui.imu_fw_version->text(), QStringLiteral("1.2.3.4"));

    // A GPS version report, in hex, without touching the model.
    qox::tagGpsVersion gps = {{0x11111111, 0x010a00ff, 0x0b0c0d0e}};
    r->base.reply(0x0602, rig::bytesOf(gps));
    QTRY_COMPARE(ui.gps_fw_version->text(), QStringLiteral("1.a.0.ff"));
    QCOMPARE(ui.gps_HW_ID->text(), QStringLiteral("b.c.d.e"));
    QCOMPARE(m->valueAt("fw_gps"), QStringLiteral("1.2.0.0"));
}

void tst_UpgradePage::wrongLengthMcVersion()
{
    QVERIFY(r->connectController());
    const Ui_qUpgradePage &ui = r->ui();
    QCOMPARE(ui.mc_loader_version->text(), QStringLiteral("5.6.7.8"));
    LogCapture log;
    // 47 bytes of record: length field 78.
    QVERIFY(kelumsim::runCommand(r->base.sim, "send 0x0257 00 " + QString("09 ").repeated(47)).ok);
    QTRY_VERIFY(log.messages().contains(QStringLiteral("Ack Len:78,desire Len:79 ,ID = 0x0257")));
    // One byte too many (length field 80) is refused the same way.
    QVERIFY(kelumsim::runCommand(r->base.sim, "badlen 0x0257").ok);
    r->base.reply(0x0257, mcVersionRecord(0x09090909, 0x09090909));
    QTRY_VERIFY(log.messages().contains(QStringLiteral("Ack Len:80,desire Len:79 ,ID = 0x0257")));
    QCOMPARE(ui.mc_loader_version->text(), QStringLiteral("5.6.7.8"));
    QCOMPARE(ui.imu_fw_version->text(), QStringLiteral("1.2.3.4"));
}

void tst_UpgradePage::rotationInRealTime()
{
    QVERIFY(r->connectController());
    const int from = r->base.mark();
    r->showUpgradeTab();
    QVERIFY(r->base.waitFrames(0x0FB1, from, 8, 6000));
    const auto frames = r->base.frames(0x0FB1, from);
    QCOMPARE(r->polled(from).mid(0, 8), (QList<int>{9, 7, 12, 14, 16, 17, 3, 9}));
    // About 100 ms apart (a late timer tick may be followed by an early
    // one, so the mean is what counts), then 2.5 s until the next cycle.
    const qint64 stepsMs = (frames[6].usec - frames[0].usec) / 1000;
    QVERIFY2(stepsMs >= 6 * 80 && stepsMs < 6 * 300, qPrintable(QString("%1 ms for six steps").arg(stepsMs)));
    const qint64 cycleMs = (frames[7].usec - frames[0].usec) / 1000;
    QVERIFY2(cycleMs >= 2000 && cycleMs < 4000, qPrintable(QString("%1 ms").arg(cycleMs)));
    QCOMPARE(frames[0].length, quint16(32));
}

void tst_UpgradePage::noPolling_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("another tab") << "tab";
    QTest::newRow("link down") << "link";
    QTest::newRow("flashing") << "flashing";
}

void tst_UpgradePage::noPolling()
{
    QFETCH(QString, why);
    QVERIFY(r->connectController());
    r->showUpgradeTab();
    if (why == "tab") {
        r->frame->focusPage(0);
        QVERIFY(!r->page->pollTimer()->isActive());
        const int from = r->base.mark();
        QTest::qWait(900);
        QVERIFY(r->base.frames(0x0FB1, from).isEmpty());
        return;
    }
    r->page->pollTimer()->stop();
    r->armPoll();
    if (why == "link")
        uvo::g_SimpleDevIo.DevClose();
    else
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
    const int from = r->base.mark();
    for (int i = 0; i < 7; ++i)
        r->page->onTimeout2();
    QCOMPARE(r->page->pollStep(), 0);
    QVERIFY(r->page->pollArmed());
    QCOMPARE(r->page->age(7), 0);
    r->base.settle();
    QVERIFY(r->base.frames(0x0FB1, from).isEmpty());
}

void tst_UpgradePage::halfCycleResumes()
{
    QVERIFY(r->connectController());
    r->showUpgradeTab();
    r->page->pollTimer()->stop();
    r->armPoll();
    const int from = r->base.mark();
    for (int i = 0; i < 3; ++i)
        r->page->onTimeout2();
    r->frame->focusPage(0);
    r->frame->focusPage(4);
    r->page->pollTimer()->stop();
    QVERIFY(r->page->pollArmed());
    for (int i = 0; i < 4; ++i)
        r->page->onTimeout2();
    QVERIFY(r->base.waitFrames(0x0FB1, from, 7));
    QCOMPARE(r->polled(from), (QList<int>{9, 7, 12, 14, 16, 17, 3}));
    QVERIFY(!r->page->pollArmed());
    QCOMPARE(r->page->pollStep(), 0);
}

void tst_UpgradePage::silentDeviceHidden()
{
    listDevices();
    const Ui_qUpgradePage &ui = r->ui();
    // Every cycle ages all devices at its end, after their answers: a device
    // that answered is one cycle old then.
    QCOMPARE(r->page->age(12), 1);
    r->base.sim.removeCanDevice(12);
    for (int age = 2; age <= upgrade::kMaxAge; ++age) {
        QVERIFY2(ui.label_bluetooth->isVisibleTo(r->page), qPrintable(QString("age %1").arg(age)));
        r->pollCycle();
        QCOMPARE(r->page->age(12), age);
        QCOMPARE(r->page->age(14), 1);
    }
    QVERIFY(!ui.label_bluetooth->isVisibleTo(r->page));
    QVERIFY(!ui.BTN_BLUETOOTH->isVisibleTo(r->page));
    QCOMPARE(ui.bluetooth_fw_version->text(), QStringLiteral("-.-.-"));
    // The model keeps the last version; the others answer and stay.
    QCOMPARE(qAppModel::_instance->valueAt("fw_bluetooth"), QStringLiteral("1.0.5.0"));
    QVERIFY(ui.label_gcu->isVisibleTo(r->page));
    QVERIFY(ui.label_gimbal_imu->isVisibleTo(r->page));
}

void tst_UpgradePage::receiverWithoutBand()
{
    QVERIFY(r->loadConfiguration());
    r->login();
    r->base.sim.setCanDevice(upgraderig::device(9, "KRRX000009", 0x01000400, 0x01000002, 0));
    listDevices();
    const Ui_qUpgradePage &ui = r->ui();
    QVERIFY(!ui.label_receiver->isVisibleTo(r->page));
    QVERIFY(!(r->page->queriedBits() & 32));
    // Its answer reset its age like any other's.
    QCOMPARE(r->page->age(9), 1);
    QCOMPARE(r->page->age(7), 1);
    QCOMPARE(qAppModel::_instance->valueAt("receiver_freq"), QString());

    r->base.sim.setCanDevice(upgraderig::device(9, "KRRX000009", 0x01000400, 0x01000002, 2));
    r->pollCycle();
    r->pollCycle();
    QVERIFY(ui.label_receiver->isVisibleTo(r->page));
    QCOMPARE(ui.label_receiver->text(), QStringLiteral("Receiver-5.8G"));
    QTRY_COMPARE(r->checkedSeries().count("kelum_rivu_receiver58G"), 1);
    r->base.settle(300);
    QCOMPARE(r->checkedSeries().count("kelum_rivu_receiver58G"), 1);
}

void tst_UpgradePage::linkLoss_data()
{
    QTest::addColumn<bool>("flashing");
    QTest::newRow("idle") << false;
    QTest::newRow("during a run") << true;
}

void tst_UpgradePage::linkLoss()
{
    QFETCH(bool, flashing);
    listDevices();
    const Ui_qUpgradePage &ui = r->ui();
    FirmwareDataInfo offer;
    offer.deviceId = 7;
    offer.ver = QStringLiteral("9.0.0.0");
    offer.url = QStringLiteral("fw-pmu.bin");
    offer.size = 100;
    emit g_dataRequest->firmwareCheckResult(offer);
    QCOMPARE(ui.BTN_PMU->text(), QStringLiteral("New version available:9.0.0.0"));
    if (flashing)
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
    uvo::g_SimpleDevIo.DevClose();
    for (QLabel *l : {ui.mc_fw_version, ui.mc_HW_ID, ui.mc_loader_version})
        QCOMPARE(l->text(), QStringLiteral("-.-.-"));
    if (flashing) {
        QVERIFY(ui.label_pmu->isVisibleTo(r->page));
        QCOMPARE(ui.pmu_fw_version->text(), QStringLiteral("4.2.1.0"));
        QCOMPARE(ui.BTN_PMU->text(), QStringLiteral("New version available:9.0.0.0"));
        QCOMPARE(qAppModel::_instance->valueAt("receiver_freq"), QStringLiteral("5.8G"));
        return;
    }
    for (const upgrade::DeviceRow &row : upgrade::deviceRows())
        QVERIFY2(!r->page->deviceButton(row.type)->isVisibleTo(r->page), row.name);
    QVERIFY(!ui.label_receiver->isVisibleTo(r->page));
    QCOMPARE(ui.pmu_fw_version->text(), QStringLiteral("-.-.-"));
    QCOMPARE(qAppModel::_instance->valueAt("receiver_freq"), QString());
    for (QPushButton *b : r->page->findChildren<QPushButton *>(QRegularExpression("^BTN_")))
        QCOMPARE(b->text(), QStringLiteral("No updates"));
}

void tst_UpgradePage::checksDeferredUntilLogin()
{
    QVERIFY(r->loadConfiguration());
    listDevices();
    r->base.settle(200);
    QCOMPARE(r->checks(), 0);
    QCOMPARE(r->page->getUpdateCheckerStatus(), 1 | 8 | 16 | 32 | 256 | 512 | 1024 | 2048);
    r->login();
    const QList<QByteArray> expected{"kelum_rivu",          "kelum_rivu_gps", "kelum_rivu_pmu",
                                     "kelum_rivu_receiver58G", "kelum_rivu_btu", "kelum_rivu_gcu",
                                     "G7_5C_cmu",           "G7_5C_imu"};
    QTRY_COMPARE(r->checks(), expected.size());
    QCOMPARE(r->checkedSeries(), expected);
    QCOMPARE(r->page->getUpdateCheckerStatus(), 0);
    const auto requests = r->web.requestsTo(websim::Firmware);
    QCOMPARE(requests[0].field("firmware"), QByteArray("1.05 "));
    QCOMPARE(requests[0].field("hwid"), QByteArray("KMC0000001"));
    QCOMPARE(requests[2].field("hwid"), QByteArray("KPMU\0\0\0\0\0\0", 10));
    QCOMPARE(requests[2].field("firmware"), QByteArray("4.2.1.0"));
    QCOMPARE(requests[6].field("firmware"), QByteArray("4.0"));
    QCOMPARE(requests[2].field("ssid"), QByteArray(websim::WebSim::kDemoToken));
    // A second login has nothing left to ask.
    r->login();
    r->base.settle(300);
    QCOMPARE(r->checks(), expected.size());
}

void tst_UpgradePage::checksOncePerConnection()
{
    QVERIFY(r->loadConfiguration());
    r->login();
    listDevices();
    QTRY_COMPARE(r->checks(), 8);
    r->pollCycle();
    r->base.settle(300);
    QCOMPARE(r->checks(), 8);
    // A new connection: every device is checked once more.
    QVERIFY(r->base.reopen());
    QTRY_COMPARE(qAppModel::_instance->getAppStatus(), 0);
    r->pollCycle();
    QTRY_COMPARE(r->checks(), 16);
    QCOMPARE(r->checkedSeries(8).mid(0, 1), QList<QByteArray>{"kelum_rivu"});
    QCOMPARE(r->checkedSeries(8).count("G7_5C_imu"), 1);
}

void tst_UpgradePage::checkResults_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("ver");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    const QString none = QStringLiteral("No updates");
    QTest::newRow("newer") << 7 << "1.06" << "f.bin" << 10 << "New version available:1.06";
    QTest::newRow("equal") << 7 << "1.05" << "f.bin" << 10 << "Latest version:1.05";
    QTest::newRow("older") << 7 << "1.04" << "f.bin" << 10 << "Latest version:1.04";
    QTest::newRow("size 0") << 7 << "1.06" << "f.bin" << 0 << none;
    QTest::newRow("no version") << 7 << "" << "f.bin" << 10 << none;
    QTest::newRow("no file") << 7 << "1.06" << "" << 10 << none;
    QTest::newRow("unknown type") << 5 << "1.06" << "f.bin" << 10 << none;
}

void tst_UpgradePage::checkResults()
{
    QFETCH(int, type);
    QFETCH(QString, ver);
    QFETCH(QString, url);
    QFETCH(int, size);
    QFETCH(QString, text);
    qAppModel::_instance->valueAt("fw_pmu") = QStringLiteral("1.05");
    FirmwareDataInfo info;
    info.deviceId = type;
    info.ver = ver;
    info.url = url;
    info.size = size;
    emit g_dataRequest->firmwareCheckResult(info);
    QCOMPARE(r->ui().BTN_PMU->text(), text);
    for (QPushButton *b : r->page->findChildren<QPushButton *>(QRegularExpression("^BTN_"))) {
        if (b != r->ui().BTN_PMU && b != r->ui().BTN_GPS)
            QCOMPARE(b->text(), QStringLiteral("No updates"));
    }
    QVERIFY(!r->updater()->isVisible());
}

void tst_UpgradePage::refusals_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("opened"); // device type of the dialog, 0: not opened
    QTest::addColumn<bool>("loginShown");
    const QString net = QStringLiteral("Network error,please check you connection to the internet and restart the application! ");
    const QString noDev = QStringLiteral("Get device infomation failed,Please confirm the connection is OK.");
    const QString unsupported = QStringLiteral("Current connection does not support upgrade! ");
    QTest::newRow("dialog visible") << "dialog" << "BTN_PMU" << "" << "" << 0 << false;
    QTest::newRow("dialog visible, MC") << "dialog" << "BTN_MC" << "" << "" << 0 << false;
    QTest::newRow("not connected") << "offline" << "BTN_PMU" << "Info|Please connect to the controller!" << ""
                                   << 0 << false;
    QTest::newRow("no configuration") << "noconfig" << "BTN_MC" << "" << net << 0 << false;
    QTest::newRow("not logged in") << "nologin" << "BTN_PMU" << "" << "Please login first! " << 0 << true;
    QTest::newRow("no device info, CAN") << "noinfo" << "BTN_GCU" << "" << unsupported << 0 << false;
    QTest::newRow("no device info, gimbal") << "noinfo" << "BTN_GIMBAL_CMU" << "Error|" + noDev << "" << 0 << false;
    QTest::newRow("no device info, MC") << "noinfo" << "BTN_MC" << "" << "" << 1 << false;
    QTest::newRow("gimbal not answered") << "ready" << "BTN_GIMBAL_IMU" << "Error|" + noDev << "" << 0 << false;
    QTest::newRow("ready, PMU") << "ready" << "BTN_PMU" << "" << "" << 7 << false;
    QTest::newRow("ready, gimbal answered") << "listed" << "BTN_GIMBAL_IMU" << "" << "" << 17 << false;
}

void tst_UpgradePage::refusals()
{
    QFETCH(QString, state);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, tip);
    QFETCH(int, opened);
    QFETCH(bool, loginShown);
    rig::BoxLog boxes;
    boxes.install();
    if (state == "noinfo")
        r->base.sim.setHandshakeOrder(kelumsim::HandshakeOrder::NoInfo);
    if (state != "noconfig")
        QVERIFY(r->loadConfiguration());
    if (state != "offline")
        QVERIFY(r->connectController());
    if (state != "nologin")
        r->login();
    r->showUpgradeTab();
    if (state == "listed") {
        r->page->pollTimer()->stop();
        r->pollCycle();
    }
    if (state == "dialog") {
        r->updater()->nDeviceType = 12;
        r->updater()->show();
    }
    bool sawLogin = false;
    if (loginShown) {
        // The login dialog runs modally: close it from inside its loop.
        QTimer::singleShot(100, r->frame, [&] {
            sawLogin = r->frame->loginDialog()->isVisible();
            r->frame->loginDialog()->reject();
        });
    }
    rig::child<QPushButton>(r->page, button.toLatin1().constData())->click();
    QTest::qWait(loginShown ? 300 : 50);

    QCOMPARE(sawLogin, loginShown);
    QStringList shownBoxes;
    for (const auto &b : boxes.boxes)
        shownBoxes << b.title + "|" + b.text;
    QCOMPARE(shownBoxes, box.isEmpty() ? QStringList() : QStringList{box});
    const QLabel *tipLabel = r->ui().label_tip;
    QCOMPARE(tipLabel->isVisibleTo(r->page), !tip.isEmpty());
    if (!tip.isEmpty())
        QCOMPARE(tipLabel->text(), tip);
    if (state == "dialog") {
        QCOMPARE(r->updater()->nDeviceType, 12);
        return;
    }
    QCOMPARE(r->updater()->isVisible(), opened != 0);
    if (opened) {
        QCOMPARE(r->updater()->nDeviceType, opened);
        // The page was left and entered again: still in view and polling.
        QVERIFY(r->page->pollTimer()->isActive() || state == "listed");
        QVERIFY(r->page->isTicking());
    }
}

void tst_UpgradePage::changeTab()
{
    // Hidden in this product, but it switches the two pages when used.
    const Ui_qUpgradePage &ui = r->ui();
    QVERIFY(!ui.pushButtonChangeTab->isVisibleTo(r->page));
    ui.pushButtonChangeTab->click();
    QCOMPARE(ui.tabWidget_Upgrade->currentIndex(), 1);
    QCOMPARE(ui.pushButtonChangeTab->text(), QStringLiteral("Basic"));
    ui.pushButtonChangeTab->click();
    QCOMPARE(ui.tabWidget_Upgrade->currentIndex(), 0);
    QCOMPARE(ui.pushButtonChangeTab->text(), QStringLiteral("Advance"));
}

void tst_UpgradePage::hoverAndToolTips()
{
    const Ui_qUpgradePage &ui = r->ui();
    QCOMPARE(ui.BTN_GCU->toolTip(), QStringLiteral("R418TK-G7-5C"));
    QCOMPARE(ui.BTN_MC->toolTip(), QStringLiteral("Main Controller"));
    QCOMPARE(ui.BTN_RECEIVER->toolTip(), QStringLiteral("Receiver-"));
    QCOMPARE(ui.BTN_GPS->toolTip(), QString());
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ui.BTN_PMU, &enter);
    QVERIFY(ui.BTN_PMU->font().underline());
    QVERIFY(!ui.BTN_PMU->font().italic());
    QCoreApplication::sendEvent(ui.BTN_PMU, &leave);
    QVERIFY(!ui.BTN_PMU->font().underline());
    // The hidden GPS button is left alone.
    QCoreApplication::sendEvent(ui.BTN_GPS, &enter);
    QVERIFY(!ui.BTN_GPS->font().underline());
}

void tst_UpgradePage::populatedScreen()
{
    listDevices();
    // The LED is never polled: its row comes with an answer sent some other
    // way.
    r->base.reply(0x0FB2, upgraderig::ledInfo());
    QTRY_VERIFY(r->ui().label_led->isVisibleTo(r->page));

    auto offer = [](int type, const char *ver) {
        FirmwareDataInfo info;
        info.deviceId = type;
        info.ver = QString::fromLatin1(ver);
        info.url = QStringLiteral("f.bin");
        info.size = 10;
        emit g_dataRequest->firmwareCheckResult(info);
    };
    qResources::_instance->bInnerMode = true; // labels only, no forced dialog
    offer(1, "1.06");
    offer(4, "1.0.1.0");
    offer(7, "4.3.0.0");
    offer(16, "4.0");
    qResources::_instance->bInnerMode = false;
    r->frame->showTipsMsg(QStringLiteral("A tip for the screenshot"));
    r->frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(r->frame));
    QCoreApplication::processEvents();
    KELUM_CHECK_SCREEN(r->page, "upgrade-populated.png", upgraderig::kScreen);
    // The tab as it sits in the window.
    QVERIFY(layout::saveShot(r->frame, "upgrade-in-window.png"));
    QVERIFY(QRect(QPoint(0, 0), r->page->parentWidget()->size()).contains(r->page->geometry()));
    r->frame->hide();
}

QTEST_MAIN(tst_UpgradePage)
#include "tst_upgradepage.moc"

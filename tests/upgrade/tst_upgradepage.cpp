// The Upgrade tab's listing half against the simulated controller on a real
// pty: the rows it lists and the texts and model keys it writes, replies of
// the wrong length, the poll rotation and the ageing of silent devices, the
// receiver's band, and what a link loss clears.

#include "WebTestMain.h"
#include "pages/LayoutCheck.h"
#include "LogCapture.h"
#include "SimCommands.h"
#include "UpgradeRig.h"
#include "WaitBound.h"

#include <QElapsedTimer>
#include <QThread>

using upgraderig::Rig;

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
    void answersWaitingTogether();
    void receiverWithoutBand_data();
    void receiverWithoutBand();
    void linkLoss_data();
    void linkLoss();

private:
    std::unique_ptr<Rig> r;
};

void tst_UpgradePage::initTestCase()
{
    layout::useProgramFonts();
}

void tst_UpgradePage::init()
{
    r = std::make_unique<Rig>();
    QVERIFY(r->startWithListingDevices());
}

void tst_UpgradePage::cleanup()
{
    r->stop();
    r.reset();
}

void tst_UpgradePage::listing()
{
    QVERIFY(r->listDevices());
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
    QTRY_COMPARE_WITH_TIMEOUT(ui.gps_fw_version->text(), QStringLiteral("1.a.0.ff"), testwait::kEventMs);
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
    QTRY_VERIFY_WITH_TIMEOUT(log.messages().contains(QStringLiteral("Ack Len:78,desire Len:79 ,ID = 0x0257")),
                             testwait::kEventMs);
    // One byte too many (length field 80) is refused the same way.
    QVERIFY(kelumsim::runCommand(r->base.sim, "badlen 0x0257").ok);
    r->base.reply(0x0257, upgraderig::mcVersionRecord(0x09090909, 0x09090909));
    QTRY_VERIFY_WITH_TIMEOUT(log.messages().contains(QStringLiteral("Ack Len:80,desire Len:79 ,ID = 0x0257")),
                             testwait::kEventMs);
    QCOMPARE(ui.mc_loader_version->text(), QStringLiteral("5.6.7.8"));
    QCOMPARE(ui.imu_fw_version->text(), QStringLiteral("1.2.3.4"));
}

void tst_UpgradePage::rotationInRealTime()
{
    QVERIFY(r->connectController());
    const int from = r->base.mark();
    r->showUpgradeTab();
    QVERIFY(r->base.waitFrames(0x0FB1, from, 8, testwait::kEventMs));
    const auto frames = r->base.frames(0x0FB1, from);
    QCOMPARE(r->polled(from).mid(0, 8), (QList<int>{9, 7, 12, 14, 16, 17, 3, 9}));
    QCOMPARE(frames[0].length, quint16(32));
    // The pace is the page's own: its timers' settings, a query every 100 ms
    // and a tick every 500 ms, and what it does on each of their shots.
    // (The gaps between the frames are the machine's: a busy one delays and
    // bunches timer shots.)
    QCOMPARE(r->page->pollTimer()->interval(), 100);
    QCOMPARE(r->page->pageTickTimer()->interval(), 500);
    r->page->pollTimer()->stop();
    r->page->pageTickTimer()->stop();
    r->pollCycle();
    // After a cycle, the fifth tick arms the next one (2.5 s apart).
    int ticks = 0;
    while (!r->page->pollArmed() && ticks < 100) {
        r->page->PageTick();
        ++ticks;
    }
    QCOMPARE(ticks, 5);
    // Then one query per shot of the poll timer, and none once the cycle has
    // ended; the ping after them arrives after anything they sent.
    const int start = r->base.mark();
    const QList<int> &order = upgrade::pollOrder();
    for (int i = 0; i <= order.size(); ++i)
        r->page->onTimeout2();
    QVERIFY(uvo::DevIo::devIoPtr->Write(uvo::cmd_ping));
    QVERIFY(r->base.waitFrames(uvo::cmd_ping, start));
    QCOMPARE(r->polled(start), order);
    QVERIFY(!r->page->pollArmed());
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
    QVERIFY(r->listDevices());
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

// The CAN devices answer on one reply ID. While the window's thread is
// behind, the answers of a whole cycle wait for it together, among cached
// replies that may merge meanwhile: each device's answer is still taken and
// shown, none stands in for another's.
void tst_UpgradePage::answersWaitingTogether()
{
    QVERIFY(r->connectController());
    r->showUpgradeTab();
    r->page->pollTimer()->stop();
    r->pollCycle();
    r->armPoll();
    const int from = r->base.mark();
    const QList<int> &order = upgrade::pollOrder();
    const QByteArray rc = r->base.sim.record(uvo::cmd_rc_ack);
    for (int i = 0; i < order.size(); ++i) {
        r->page->onTimeout2();
        r->base.reply(uvo::cmd_rc_ack, rc);
    }
    // The window's thread does nothing until the simulator has had every
    // query and every answer waits for it: one per device, none merged, and
    // the cached replies merged into one.
    int at = from;
    for (int i = 0; i < order.size(); ++i) {
        at = r->base.sim.waitForFrame(0x0FB1, testwait::kEventMs, nullptr, at);
        QVERIFY(at >= 0);
        ++at;
    }
    ManageSerialPort &port = uvo::g_SimpleDevIo.portManager();
    QElapsedTimer held;
    held.start();
    while (port.waitingFrames() < order.size() + 1 && held.elapsed() < testwait::kEventMs)
        QThread::msleep(1);
    QCOMPARE(port.waitingFrames(), int(order.size()) + 1);
    QCOMPARE(r->polled(from), order);
    // The query of the last step aged every device before any answer was
    // taken: each answer that is shown sets its own device back to 0.
    const auto ages = [&] {
        QList<int> out;
        for (int type : order)
            out << r->page->age(type);
        return out;
    };
    const QList<int> answered(order.size(), 0);
    const bool settled = QTest::qWaitFor([&] { return !r->page->updatePending() && ages() == answered; },
                                         testwait::kEventMs);
    QCOMPARE(ages(), answered);
    QVERIFY(settled);
    QVERIFY(r->ui().label_gps->isVisibleTo(r->page));
    for (int type : order) {
        if (type != uvo::kDevGps)
            QVERIFY2(r->page->deviceButton(type)->isVisibleTo(r->page), qPrintable(QString::number(type)));
    }
}

void tst_UpgradePage::receiverWithoutBand_data()
{
    // Whether the page's own rotation has begun a cycle when the test takes
    // the polling over (on a busy machine the dialog's entry can come that
    // long before).
    QTest::addColumn<bool>("ownCycleBegun");
    QTest::newRow("taken over at once") << false;
    QTest::newRow("taken over in the page's own cycle") << true;
}

void tst_UpgradePage::receiverWithoutBand()
{
    QFETCH(bool, ownCycleBegun);
    QVERIFY(r->loadConfiguration());
    r->login();
    r->base.sim.setCanDevice(upgraderig::device(9, "KRRX000009", 0x01000400, 0x01000002, 0));
    QVERIFY(r->connectController());
    // Logged in, the controller is checked on connecting, and the service
    // offers it newer firmware: that answer opens the upgrade dialog, which
    // enters the Upgrade page afresh (its poll started, every age reset).
    // The cycle is driven by hand once that has happened.
    QVERIFY(QTest::qWaitFor([&] { return r->updater()->isVisible(); }, testwait::kEventMs));
    r->showUpgradeTab();
    if (ownCycleBegun)
        QVERIFY(QTest::qWaitFor([&] { return r->page->pollStep() > 0; }, testwait::kEventMs));
    r->page->pollTimer()->stop();
    r->pollCycle();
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
    QTRY_COMPARE_WITH_TIMEOUT(r->checkedSeries().count("kelum_rivu_receiver58G"), 1, testwait::kEventMs);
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
    QVERIFY(r->listDevices());
    const Ui_qUpgradePage &ui = r->ui();
    FirmwareDataInfo offer;
    offer.deviceId = 7;
    offer.ver = QStringLiteral("9.0.0.0");
    offer.url = QStringLiteral("fw-pmu.bin");
    offer.size = 100;
    emit r->client->firmwareCheckResult(offer);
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
    // Nothing is known about the next controller's devices.
    for (QPushButton *b : r->page->findChildren<QPushButton *>(QRegularExpression("^BTN_")))
        QCOMPARE(b->text(), QStringLiteral("Not checked"));
}

KELUM_WEB_TEST_MAIN(tst_UpgradePage)
#include "tst_upgradepage.moc"

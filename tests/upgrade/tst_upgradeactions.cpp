// The Upgrade tab's acting half with the simulated controller and the local
// web stand-in: firmware checks once per device and connection (deferred
// until the login), the check results on the buttons, the refusals of the
// upgrade buttons, hover and tool tips, the hidden tab switch, and the
// populated tab on screen.

#include "WebTestMain.h"
#include "pages/LayoutCheck.h"
#include "UpgradeRig.h"
#include "WaitBound.h"

#include <QCryptographicHash>
#include <QTimer>

using upgraderig::Rig;

class tst_UpgradeActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checksDeferredUntilLogin();
    void checksOncePerConnection();
    void checkResults_data();
    void checkResults();
    void offerSizes_data();
    void offerSizes();
    void incompleteOffers_data();
    void incompleteOffers();
    void failedChecks_data();
    void failedChecks();
    void refusals_data();
    void refusals();
    void changeTab();
    void hoverAndToolTips();
    void populatedScreen();

private:
    std::unique_ptr<Rig> r;
};

void tst_UpgradeActions::initTestCase()
{
    layout::useProgramFonts();
}

void tst_UpgradeActions::init()
{
    r = std::make_unique<Rig>();
    // 1.0.0.1 for every device: older than the controller's 1.05, so no
    // forced upgrade opens the dialog by itself.
    r->web.setOffers(websim::Offers::Uniform);
    QVERIFY(r->startWithListingDevices());
}

void tst_UpgradeActions::cleanup()
{
    r->stop();
    r.reset();
}

void tst_UpgradeActions::checksDeferredUntilLogin()
{
    QVERIFY(r->loadConfiguration());
    QVERIFY(r->listDevices());
    r->base.settle(200);
    QCOMPARE(r->checks(), 0);
    QCOMPARE(r->page->getUpdateCheckerStatus(), 1 | 8 | 16 | 32 | 256 | 512 | 1024 | 2048);
    r->login();
    const QList<QByteArray> expected{"kelum_rivu",          "kelum_rivu_gps", "kelum_rivu_pmu",
                                     "kelum_rivu_receiver58G", "kelum_rivu_btu", "kelum_rivu_gcu",
                                     "G7_5C_cmu",           "G7_5C_imu"};
    QTRY_COMPARE_WITH_TIMEOUT(r->checks(), expected.size(), testwait::kEventMs);
    QCOMPARE(r->checkedSeries(), expected);
    QCOMPARE(r->page->getUpdateCheckerStatus(), 0);
    const auto requests = r->web.requestsTo(websim::Firmware);
    QCOMPARE(requests[0].field("firmware"), QByteArray("1.05 "));
    QCOMPARE(requests[0].field("hwid"), QByteArray("KMC0000001"));
    QCOMPARE(requests[2].field("hwid"), QByteArray("KPMU\0\0\0\0\0\0", 10));
    QCOMPARE(requests[2].field("firmware"), QByteArray("4.2.1.0"));
    QCOMPARE(requests[6].field("firmware"), QByteArray("4.0"));
    QCOMPARE(requests[2].field("ssid"), QByteArray(upgraderig::kLoginToken));
    // A second login has nothing left to ask.
    r->login();
    r->base.settle(300);
    QCOMPARE(r->checks(), expected.size());
}

void tst_UpgradeActions::checksOncePerConnection()
{
    QVERIFY(r->loadConfiguration());
    r->login();
    QVERIFY(r->listDevices());
    QTRY_COMPARE_WITH_TIMEOUT(r->checks(), 8, testwait::kEventMs);
    r->pollCycle();
    r->base.settle(300);
    QCOMPARE(r->checks(), 8);
    // A new connection: every device is checked once more.
    QVERIFY(r->base.reopen());
    QTRY_COMPARE_WITH_TIMEOUT(qAppModel::_instance->getAppStatus(), 0, testwait::kEventMs);
    r->pollCycle();
    QTRY_COMPARE_WITH_TIMEOUT(r->checks(), 16, testwait::kEventMs);
    QCOMPARE(r->checkedSeries(8).mid(0, 1), QList<QByteArray>{"kelum_rivu"});
    QCOMPARE(r->checkedSeries(8).count("G7_5C_imu"), 1);
}

void tst_UpgradeActions::checkResults_data()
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
    QTest::newRow("unknown type") << 5 << "1.06" << "f.bin" << 10 << "Not checked";
}

void tst_UpgradeActions::checkResults()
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
    emit r->client->firmwareCheckResult(info);
    QCOMPARE(r->ui().BTN_PMU->text(), text);
    for (QPushButton *b : r->page->findChildren<QPushButton *>(QRegularExpression("^BTN_"))) {
        if (b != r->ui().BTN_PMU && b != r->ui().BTN_GPS)
            QCOMPARE(b->text(), QStringLiteral("Not checked"));
    }
    QVERIFY(!r->updater()->isVisible());
}

// The service offers a newer firmware of one size for every device it is
// asked about. An offer a device cannot take (negative, above its loader's
// ceiling, a number past any integer type) is no update for it, as none
// (0, or no number) is: never named, and no upgrade dialog is forced open.
// The controller's ceiling is twice the gimbal IMU's (256- against
// 128-byte records).
void tst_UpgradeActions::offerSizes_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<bool>("controllerTakes");
    QTest::addColumn<bool>("gimbalImuTakes");
    const int wide = 256 * 65533, narrow = 128 * 65533;
    const auto n = [](qint64 v) { return QByteArray::number(v); };
    QTest::newRow("-5") << QByteArray("-5") << false << false;
    QTest::newRow("0") << QByteArray("0") << false << false;
    QTest::newRow("abc") << QByteArray("abc") << false << false;
    QTest::newRow("8192") << n(8192) << true << true;
    QTest::newRow("the gimbal IMU's ceiling") << n(narrow) << true << true;
    QTest::newRow("the gimbal IMU's ceiling + 1") << n(narrow + 1) << true << false;
    QTest::newRow("the controller's ceiling") << n(wide) << true << false;
    QTest::newRow("the controller's ceiling + 1") << n(wide + 1) << false << false;
    QTest::newRow("3,000,000,000") << n(3000000000) << false << false;
    QTest::newRow("20 nines") << QByteArray("99999999999999999999") << false << false;
}

void tst_UpgradeActions::offerSizes()
{
    QFETCH(QByteArray, size);
    QFETCH(bool, controllerTakes);
    QFETCH(bool, gimbalImuTakes);
    r->web.setBody(websim::Firmware, "<reply><latest><id>fw-9</id><ver>9.9.9.9</ver><files><f0 checksum=\"\" size=\""
                                         + size + "\">fw-9.bin</f0></files></latest></reply>");
    QVERIFY(r->loadConfiguration());
    r->login();
    QVERIFY(r->listDevices());
    const QString offered = QStringLiteral("New version available:9.9.9.9");
    const QString none = QStringLiteral("No updates");
    QTRY_COMPARE_WITH_TIMEOUT(r->ui().BTN_MC->text(), controllerTakes ? offered : none, testwait::kEventMs);
    QTRY_COMPARE_WITH_TIMEOUT(r->ui().BTN_GIMBAL_IMU->text(), gimbalImuTakes ? offered : none,
                              testwait::kEventMs);
    // Newer controller firmware it can take forces the dialog open for it.
    QCOMPARE(r->updater()->isVisible(), controllerTakes);
    if (controllerTakes) {
        QCOMPARE(r->updater()->nDeviceType, 1);
        return;
    }
    // No dialog asked again later either (by whatever the check's end
    // still has queued).
    QVERIFY(testwait::queuedEventsRun());
    QVERIFY(!r->updater()->isVisible());
    QCOMPARE(r->checksOf(uvo::kDevMainController).size(), 1);
}

// An offer without a version names nothing to upgrade to, one without a
// file reference nothing to download, whatever its size and checksum: the
// tab and the dialog read it alike, as no update. The tab names nothing and
// forces nothing; the dialog a click opens says so and fetches nothing.
void tst_UpgradeActions::incompleteOffers_data()
{
    QTest::addColumn<QByteArray>("ver");
    QTest::addColumn<QByteArray>("ref"); // the file reference
    QTest::newRow("no version") << QByteArray() << QByteArray("fw-9.bin");
    QTest::newRow("no file reference") << QByteArray("9.9.9.9") << QByteArray();
}

void tst_UpgradeActions::incompleteOffers()
{
    QFETCH(QByteArray, ver);
    QFETCH(QByteArray, ref);
    const QByteArray image = r->web.image();
    r->web.setBody(websim::Firmware, "<reply><latest><id>fw-9</id><ver>" + ver + "</ver><files><f0 checksum=\""
                                         + QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex()
                                         + "\" size=\"" + QByteArray::number(image.size()) + "\">" + ref
                                         + "</f0></files></latest></reply>");
    QVERIFY(r->loadConfiguration());
    r->login();
    QVERIFY(r->listDevices());
    QTRY_COMPARE_WITH_TIMEOUT(r->ui().BTN_MC->text(), QStringLiteral("No updates"), testwait::kEventMs);
    QVERIFY(testwait::queuedEventsRun());
    QVERIFY(!r->updater()->isVisible());

    r->ui().BTN_MC->click();
    QVERIFY(r->updater()->isVisible());
    QCOMPARE(r->updater()->nDeviceType, 1);
    QTRY_VERIFY2_WITH_TIMEOUT(r->updater()->ui.webView->html().contains(QStringLiteral("No firmware updates!")),
                              qPrintable(r->updater()->ui.webView->html()), testwait::kEventMs);
    QCOMPARE(r->checksOf(uvo::kDevMainController).size(), 2);
    QVERIFY(testwait::queuedEventsRun());
    QVERIFY(r->web.requestsTo(websim::Image).isEmpty());
    QVERIFY(!r->updater()->ui.label_4->isVisible());
    QVERIFY(!r->updater()->ui.buttonUpgrade->isEnabled());
    QCOMPARE(r->updater()->nDownloadState, 0);
}

void tst_UpgradeActions::failedChecks_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("text"); // every checked device's button
    QTest::addColumn<bool>("tip");     // the network-error tip
    QTest::newRow("nothing new") << "en_US" << "none" << "No updates" << false;
    QTest::newRow("malformed") << "en_US" << "malformed" << "Check failed" << true;
    QTest::newRow("empty body") << "en_US" << "empty" << "Check failed" << true;
    QTest::newRow("connection reset") << "en_US" << "reset" << "Check failed" << true;
    QTest::newRow("silent server") << "en_US" << "silent" << "Check failed" << true;
    QTest::newRow("html page") << "en_US" << "html" << "Check failed" << true;
    // Under an HTTP error status nothing is read: not the service's own
    // "nothing new", nor a gateway's error document that carries a `code`.
    QTest::newRow("nothing new under 500") << "en_US" << "none500" << "Check failed" << true;
    QTest::newRow("error document under 503") << "en_US" << "error503" << "Check failed" << true;
    QTest::newRow("connection reset, Chinese") << "zh_CN" << "reset" << QString::fromUtf8("检查失败") << true;
}

void tst_UpgradeActions::failedChecks()
{
    QFETCH(QString, language);
    QFETCH(QString, shape);
    QFETCH(QString, text);
    QFETCH(bool, tip);
    layout::ScopedLanguage texts(language);
    QVERIFY(texts.ok(language));
    websim::WebSim &web = r->web;
    if (shape == "none" || shape == "none500") {
        web.setImageFault(websim::ImageFault::NoUpdate);
        if (shape == "none500")
            web.setStatus(websim::Firmware, 500);
    } else if (shape == "error503") {
        web.setBody(websim::Firmware, "<error><code>503</code><message>Service Unavailable</message></error>");
        web.setStatus(websim::Firmware, 503);
    } else if (shape == "html") {
        web.setMode(websim::Firmware, websim::BodyMode::Html);
    } else if (shape == "malformed") {
        web.setMode(websim::Firmware, websim::BodyMode::Malformed);
    } else if (shape == "empty") {
        web.setMode(websim::Firmware, websim::BodyMode::Empty);
    } else if (shape == "reset") {
        web.setMode(websim::Firmware, websim::BodyMode::Reset);
    } else if (shape == "silent") {
        r->client->setTransferTimeout(300);
        web.setMode(websim::Firmware, websim::BodyMode::Silent);
    }
    QVERIFY(r->loadConfiguration());
    QVERIFY(r->listDevices());
    // Before any check (not logged in yet) nothing is known. (The tab was
    // built before the language was set: it reads English here.)
    const QList<QPushButton *> checked{r->ui().BTN_MC, r->ui().BTN_PMU, r->ui().BTN_RECEIVER,
                                       r->ui().BTN_BLUETOOTH, r->ui().BTN_GCU, r->ui().BTN_GIMBAL_CMU,
                                       r->ui().BTN_GIMBAL_IMU};
    for (QPushButton *b : checked)
        QCOMPARE(b->text(), QStringLiteral("Not checked"));
    // (A reset before any answer makes the access manager send once more;
    // a silent server may time out checks still queued for a connection.)
    r->login();
    for (QPushButton *b : checked)
        QTRY_COMPARE_WITH_TIMEOUT(b->text(), text, testwait::kEventMs);
    QVERIFY(!r->updater()->isVisible());
    const QLabel *tipLabel = r->ui().label_tip;
    QCOMPARE(tipLabel->isVisibleTo(r->page), tip);
    if (tip)
        QCOMPARE(tipLabel->text(), qResources::_instance->msgNetworkError);
    if (shape == "reset") {
        r->frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(r->frame));
        QCoreApplication::processEvents();
        KELUM_CHECK_SCREEN(r->page, "upgrade-check-failed_" + language + ".png", upgraderig::kScreen);
        r->frame->hide();
    }
}

void tst_UpgradeActions::refusals_data()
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

void tst_UpgradeActions::refusals()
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
    // Everything a click does happens within it (the login dialog runs
    // modally inside it).
    rig::child<QPushButton>(r->page, button.toLatin1().constData())->click();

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

void tst_UpgradeActions::changeTab()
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

void tst_UpgradeActions::hoverAndToolTips()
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

void tst_UpgradeActions::populatedScreen()
{
    QVERIFY(r->listDevices());
    // The LED is never polled: its row comes with an answer sent some other
    // way.
    r->base.reply(0x0FB2, upgraderig::ledInfo());
    QTRY_VERIFY_WITH_TIMEOUT(r->ui().label_led->isVisibleTo(r->page), testwait::kEventMs);

    auto offer = [this](int type, const char *ver) {
        FirmwareDataInfo info;
        info.deviceId = type;
        info.ver = QString::fromLatin1(ver);
        info.url = QStringLiteral("f.bin");
        info.size = 10;
        emit r->client->firmwareCheckResult(info);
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

KELUM_WEB_TEST_MAIN(tst_UpgradeActions)
#include "tst_upgradeactions.moc"

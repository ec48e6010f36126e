// Forced upgrades through the Upgrade tab, with the main window's version
// gate and parameter load, the simulated controller and the web stand-in:
// newer controller firmware after the login opens the upgrade dialog, an
// equal offer does not, a controller waiting in its loader is checked as
// "0", newer LED firmware opens the dialog for the LED, a forced opening
// leaves the parameter load's app status alone, and a click on a locked tab
// names the firmware to update.

#include "WebTestMain.h"
#include "pages/LayoutCheck.h"
#include "UpgradeRig.h"
#include "WaitBound.h"

#include <QSignalSpy>

using upgraderig::Rig;

namespace {

// A firmware check answer offering this version for whatever was asked.
QByteArray offer(const QByteArray &ver)
{
    return "<reply><latest><id>fw-1</id><ver>" + ver
           + "</ver><files><f0 checksum=\"\" size=\"8192\">fw-1.bin</f0></files></latest></reply>";
}

const QString kGateTip = QStringLiteral("Main controller Firmware not match,please update you firmware!");

} // namespace

class tst_ForcedUpgrade : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controllerBelowTheGate_data();
    void controllerBelowTheGate();
    void controllerInItsLoader();
    void newerLedFirmware_data();
    void newerLedFirmware();
    void forcedDuringParameterLoad();
    void lockedTabTip_data();
    void lockedTabTip();

private:
    std::unique_ptr<Rig> r;
};

void tst_ForcedUpgrade::initTestCase()
{
    layout::useProgramFonts();
}

void tst_ForcedUpgrade::init()
{
    r = std::make_unique<Rig>();
    QVERIFY(r->start());
    QVERIFY(r->loadConfiguration());
}

void tst_ForcedUpgrade::cleanup()
{
    r->stop();
    r.reset();
}

void tst_ForcedUpgrade::controllerBelowTheGate_data()
{
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<bool>("forced");
    QTest::newRow("newer offered") << QByteArray("0.06") << true;
    QTest::newRow("same offered") << QByteArray("0.05") << false;
}

void tst_ForcedUpgrade::controllerBelowTheGate()
{
    QFETCH(QByteArray, offered);
    QFETCH(bool, forced);
    r->web.setBody(websim::Firmware, offer(offered));
    r->base.sim.setFirmwareVersion(0, 0, 0, 5);
    QVERIFY(r->connectController());
    // The version gate locked the tabs and brought the Upgrade tab.
    QVERIFY(!qPageButton::bEnableAll);
    QCOMPARE(r->frame->currentPage(), 4);
    QVERIFY(r->ui().label_tip->isVisibleTo(r->page));
    QCOMPARE(r->ui().label_tip->text(), kGateTip);
    if (forced) {
        r->frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(r->frame));
        QCoreApplication::processEvents();
        KELUM_CHECK_SCREEN(r->page, "upgrade-forced.png", upgraderig::kScreen);
    }
    QCOMPARE(r->checks(), 0);

    r->frame->focusPage(5); // the Info tab stays open
    r->login();
    // The tab's check of the controller; a forced dialog sends its own
    // right after it. (Checks of the CAN devices the tab's poll finds may
    // come between them.)
    const int mc = uvo::kDevMainController;
    QTRY_VERIFY_WITH_TIMEOUT(!r->checksOf(mc).isEmpty(), testwait::kEventMs);
    QCOMPARE(r->checksOf(mc)[0].field("firmware"), QByteArray("0.05 "));
    const QString label = (forced ? "New version available:" : "Latest version:") + QString::fromLatin1(offered);
    QTRY_COMPARE_WITH_TIMEOUT(r->ui().BTN_MC->text(), label, testwait::kEventMs);
    QCOMPARE(r->updater()->isVisible(), forced);
    QTRY_COMPARE_WITH_TIMEOUT(r->checksOf(mc).size(), forced ? 2 : 1, testwait::kEventMs);
    if (forced) {
        QCOMPARE(r->frame->currentPage(), 4);
        QCOMPARE(r->updater()->nDeviceType, 1);
        return;
    }
    QCOMPARE(r->frame->currentPage(), 5);
    QVERIFY(!qPageButton::bEnableAll);
    r->frame->focusPage(4);
    r->ui().BTN_MC->click();
    QVERIFY(r->updater()->isVisible());
    QCOMPARE(r->updater()->nDeviceType, 1);
}

void tst_ForcedUpgrade::controllerInItsLoader()
{
    r->web.setBody(websim::Firmware, offer("1.05"));
    r->login();
    r->base.sim.setMode(kelumsim::Mode::McLoader);
    QVERIFY(r->connectController());
    // The tab's check, then the forced dialog's own.
    QTRY_COMPARE_WITH_TIMEOUT(r->checks(), 2, testwait::kEventMs);
    const auto check = r->web.requestsTo(websim::Firmware).first();
    QCOMPARE(check.field("firmware"), QByteArray("0"));
    QCOMPARE(check.field("hwid"), QByteArray("0"));
    QCOMPARE(check.field("series"), QByteArray("kelum_rivu"));
    QTRY_VERIFY_WITH_TIMEOUT(r->updater()->isVisible(), testwait::kEventMs);
    QCOMPARE(r->updater()->nDeviceType, 1);
    QCOMPARE(r->frame->currentPage(), 4);
    QCOMPARE(r->ui().mc_fw_version->text(), QStringLiteral("0"));
}

void tst_ForcedUpgrade::newerLedFirmware_data()
{
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("dialog closed") << false;
    QTest::newRow("dialog already open") << true;
}

void tst_ForcedUpgrade::newerLedFirmware()
{
    QFETCH(bool, dialogOpen);
    // Newer than the LED's 1.0.1.0, older than the controller's 1.05.
    r->web.setBody(websim::Firmware, offer("1.0.2.0"));
    r->login();
    QVERIFY(r->connectController());
    QTRY_COMPARE_WITH_TIMEOUT(r->ui().BTN_MC->text(), QStringLiteral("Latest version:1.0.2.0"), testwait::kEventMs);
    QCOMPARE(r->frame->currentPage(), 0);
    if (dialogOpen) {
        r->updater()->nDeviceType = 9;
        r->updater()->show();
    }
    r->base.reply(0x0FB2, upgraderig::ledInfo());
    QTRY_COMPARE_WITH_TIMEOUT(r->ui().BTN_LED->text(), QStringLiteral("New version available:1.0.2.0"),
                              testwait::kEventMs);
    QCOMPARE(r->frame->currentPage(), 4);
    QVERIFY(r->updater()->isVisible());
    QCOMPARE(r->updater()->nDeviceType, dialogOpen ? 9 : 4);
    // The tab's check of the LED; a dialog it opens for the LED sends its
    // own (which may go out before the tab's label changes), an open
    // dialog for another device none.
    QTRY_COMPARE_WITH_TIMEOUT(r->checksOf(uvo::kDevLed).size(), dialogOpen ? 1 : 2, testwait::kEventMs);
}

void tst_ForcedUpgrade::forcedDuringParameterLoad()
{
    r->web.setBody(websim::Firmware, offer("1.06"));
    r->login();
    // Every reply of the load comes late: the load lasts about two seconds.
    r->base.sim.setProcessingDelay(120);
    // The dialog's own check on opening (it runs before this receiver)
    // shuts the flashing engine down; that must not end the load's status.
    QList<int> statusAfterCheck;
    QList<bool> engineShutDown;
    connect(r->updater(), &qUpdater::signal_EnterPage, this, [&] {
        statusAfterCheck << qAppModel::_instance->getAppStatus();
        engineShutDown << r->engine->bFinished;
    });
    r->engine->bFinished = false; // as a run left it
    QSignalSpy finished(r->queue, &uvo::qCmdQueue::queuefinished);
    QVERIFY(r->base.open());
    QTRY_VERIFY_WITH_TIMEOUT(r->updater()->isVisible(), testwait::kEventMs);
    QCOMPARE(statusAfterCheck, QList<int>{qAppModel::APP_STATUS_LOADING});
    QCOMPARE(engineShutDown, QList<bool>{true});
    QCOMPARE(finished.count(), 0);
    // The tab's check of the controller, then the dialog's.
    QTRY_COMPARE_WITH_TIMEOUT(r->checksOf(uvo::kDevMainController).size(), 2, testwait::kEventMs);
    // The keep-alive holds back for the rest of the load.
    const int from = r->base.mark();
    r->frame->_porcessheardbeat();
    r->base.settle();
    QVERIFY(r->base.frames(0x060C, from).isEmpty());
    QCOMPARE(qAppModel::_instance->getAppStatus(), int(qAppModel::APP_STATUS_LOADING));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, testwait::kEventMs);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(qAppModel::_instance->getAppStatus(), int(qAppModel::APP_STATUS_IDLE));
}

void tst_ForcedUpgrade::lockedTabTip_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("loaderState");
    QTest::addColumn<QString>("tip");
    QTest::newRow("controller") << "en_US" << int(qConnector::DEVICE_STATE_NORMAL)
                                << " You must update Main Controller firmware to new version.  ";
    QTest::newRow("LED in its loader") << "en_US" << int(qConnector::DEVICE_STATE_LED_LOADER)
                                       << " You must update LED firmware to new version.  ";
    // One Chinese sentence: no blank of the English pieces beside a Chinese
    // word, one beside a Latin name.
    QTest::newRow("controller, Chinese") << "zh_CN" << int(qConnector::DEVICE_STATE_NORMAL)
                                         << QString::fromUtf8("您必须将主控固件升级到新版本。");
    QTest::newRow("LED in its loader, Chinese") << "zh_CN" << int(qConnector::DEVICE_STATE_LED_LOADER)
                                                << QString::fromUtf8("您必须将 LED 固件升级到新版本。");
}

void tst_ForcedUpgrade::lockedTabTip()
{
    QFETCH(QString, lang);
    QFETCH(int, loaderState);
    QFETCH(QString, tip);
    layout::ScopedLanguage language(lang);
    QVERIFY(language.ok(lang));
    QVERIFY(r->connectController());
    r->showUpgradeTab();
    qPageButton::bEnableAll = false;
    qConnector::_instance->nDeviceState = loaderState;
    r->frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(r->frame));
    QTest::mouseClick(r->frame->tabButton(1), Qt::LeftButton);
    QCOMPARE(r->frame->currentPage(), 4);
    QVERIFY(r->ui().label_tip->isVisible());
    QCOMPARE(r->ui().label_tip->text(), tip);
    // The tip goes after five seconds.
    QVERIFY(r->page->tipTimer()->isActive());
    QCOMPARE(r->page->tipTimer()->interval(), 5000);
    r->page->hideTipText(); // what the timer runs
    QVERIFY(!r->ui().label_tip->isVisible());
    qConnector::_instance->nDeviceState = qConnector::DEVICE_STATE_NORMAL;
}

KELUM_WEB_TEST_MAIN(tst_ForcedUpgrade)
#include "tst_forcedupgrade.moc"

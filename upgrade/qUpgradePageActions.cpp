// The acting half of the Upgrade tab: firmware checks once per device and
// connection (deferred until the login), the check results on the buttons
// and the forced upgrade, the buttons that open the upgrade dialog, tips.

#include "qUpgradePage.h"

#include "DataUploader.h"
#include "DeviceCatalogue.h"
#include "JoinedText.h"
#include "Log.h"
#include "MessageBox.h"
#include "OnlineDialogs.h"
#include "UpdaterRules.h"
#include "UpgradePageRules.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "AppFrame.h"
#include "qResources.h"
#include "qUpdater.h"

#include <QApplication>
#include <QEvent>

namespace {

// Page index passed to focusPage() before a forced upgrade, so the tab is in front when the dialog
// opens.
constexpr int kUpgradeTab = 4;
constexpr int kTipMs = 5000;

qAppModel *model()
{
    return qAppModel::_instance;
}

// Null without a window, or when the window has no upgrade dialog, so callers test the result.
qUpdater *upgradeDialog(AppFrame *frame)
{
    return frame ? frame->updater() : nullptr;
}

// A missing window or login dialog counts as logged out, which makes onCheckFirmUpdates() defer
// its bits instead of sending requests.
bool loggedIn(AppFrame *frame)
{
    qLogin *login = frame ? frame->loginDialog() : nullptr;
    return login && login->isLoginOK();
}

// A check the service client refuses (one still awaited, a flashing run) is
// not retried on this connection.
void requestFirmware(DataUploader *client, int type)
{
    if (client)
        client->requestFirmware(type);
}

} // namespace

// --- firmware checks --------------------------------------------------------

int qUpgradePage::getUpdateCheckerStatus()
{
    QMutexLocker lock(&mutex);
    return nUpdateCheckerStatus;
}

// ORs the bits in, so checks deferred at different moments add up: 0x1 and then 0x4 leave 0x5
// waiting. onLoginOK() takes them out again.
void qUpgradePage::setUpdateCheckerStatus(int bits)
{
    QMutexLocker lock(&mutex);
    nUpdateCheckerStatus |= bits;
}

// Either parks the whole mask until the login or sends one request per matching table entry, in
// the order checkOrder() gives. A bit with no entry there has no effect.
void qUpgradePage::onCheckFirmUpdates(int bits)
{
    if (!loggedIn(frame())) {
        setUpdateCheckerStatus(bits);
        return;
    }
    for (const upgrade::CheckBit &c : upgrade::checkOrder()) {
        if (bits & c.bit)
            requestFirmware(client, c.type);
    }
}

void qUpgradePage::onCheckFirmUpdates()
{
    onCheckFirmUpdates(0);
}

// Sends the checks parked while logged out; the argument is ignored. Each table bit is cleared
// whether or not it was set and whether or not a client exists, so a second login does not repeat
// the request.
void qUpgradePage::onLoginOK(int)
{
    // The getter takes the mutex itself, so it has to be called outside the locked block below;
    // the mutex is not recursive.
    logPrint("onLogin OK: %d\n", getUpdateCheckerStatus());
    for (const upgrade::CheckBit &c : upgrade::checkOrder()) {
        bool pending;
        {
            // Test and clear share one lock, so bits added by another caller in between are not
            // lost. The lock ends before the request goes out, so code reached from there may call
            // setUpdateCheckerStatus() without deadlock.
            QMutexLocker lock(&mutex);
            pending = nUpdateCheckerStatus & c.bit;
            nUpdateCheckerStatus &= ~c.bit;
        }
        if (pending)
            requestFirmware(client, c.type);
    }
}

// Turns one reply into a button caption and, for the controller or the LED unit, perhaps a forced
// upgrade. The exits run in order: no button for the device, failed check, offer that does not
// fit, nothing newer or inner mode.
void qUpgradePage::onFirmwareCheckResult(FirmwareDataInfo &info)
{
    const int type = info.deviceId;
    QPushButton *button = deviceButton(type);
    if (!button)
        return;
    if (info.failed) {
        // Never "No updates": newer firmware may be waiting unseen.
        button->setText(tr("Check failed"));
        if (const qResources *r = qResources::_instance)
            showTip(r->msgNetworkError);
        return;
    }
    const updater::OfferFit fit = updater::offerFit(info);
    if (fit == updater::OfferFit::Unfit)
        addLog(2, "UpgradeOL", "Device 0x%.2X: the offer's size %d is no image it can take, ignored",
               unsigned(type), info.size);
    // An offer the device cannot take is no update for it: never named,
    // never forced.
    if (fit != updater::OfferFit::Takes) {
        button->setText(tr("No updates"));
        return;
    }
    const QString &own = model()->valueAt(upgrade::firmwareKey(type));
    // A positive result means the offered version is newer than the device's own. Zero or less
    // gives the "Latest version:" caption and ends without a dialog.
    const bool newer = DataUploader::compareVersion(own, info.ver) > 0;
    button->setText((newer ? tr("New version available:") : tr("Latest version:")) + info.ver);
    const qResources *r = qResources::_instance;
    // Inner mode suppresses only the forced dialog; the caption set above still names the offer.
    // Without a resources object the upgrade is forced as usual.
    if (!newer || (r && r->bInnerMode))
        return;
    if (type == uvo::kDevMainController) {
        if (frame())
            frame()->focusPage(kUpgradeTab);
        on_BTN_MC_clicked();
    } else if (type == uvo::kDevLed) {
        if (frame())
            frame()->focusPage(kUpgradeTab);
        doUpgradeDevice(uvo::kDevLed);
    }
}

void qUpgradePage::onGetAddressResult(int) {}

// --- opening the upgrade dialog ---------------------------------------------

bool qUpgradePage::isStatusOK()
{
    // An open dialog refuses the request without a message, which also keeps a forced upgrade from
    // changing the device type under a dialog in use.
    qUpdater *u = upgradeDialog(frame());
    if (u && u->isVisible())
        return false;
    const qConnector *c = qConnector::_instance;
    if (!c || !c->bConnected) {
        KelumMessageBox::information(frame(), tr("Info"), tr("Please connect to the controller!"), tr("OK"));
        return false;
    }
    if (model()->valueAt("login_server_url").isEmpty()) {
        if (frame() && qResources::_instance)
            frame()->showTipsMsg(qResources::_instance->msgNetworkError, false, kTipMs);
        return false;
    }
    // Opens the login but still returns false, so the upgrade does not continue by itself
    // afterwards; the button has to be pressed again.
    if (model()->valueAt("ssid").isEmpty()) {
        showTip(tr("Please login first! "));
        if (frame())
            frame()->doLogin();
        return false;
    }
    return true;
}

void qUpgradePage::openUpdater(int type)
{
    // Tested before the page is left, so a missing dialog leaves the page's state untouched.
    qUpdater *u = upgradeDialog(frame());
    if (!u)
        return;
    doLeavePage();
    if (type != uvo::kDevMainController)
        addLog(2, "UpgradeOL", "Upgrade Device Id: 0x%.2X", unsigned(type));
    // The type is set before doEnterPage(), so the dialog is entered with the new device rather
    // than the one from its previous use.
    u->nDeviceType = type;
    u->doEnterPage();
    u->show();
    doEnterPage();
}

void qUpgradePage::doUpgradeDevice(int type)
{
    if (!isStatusOK())
        return;
    const qConnector *c = qConnector::_instance;
    if (c && c->bAwaitingDeviceInfo) {
        // The controller never answered the device-information query: it
        // cannot relay a flashing run to its CAN devices.
        showTip(tr("Current connection does not support upgrade! "));
        return;
    }
    openUpdater(type);
}

// Gimbal units need their check bit in nQueriedBits before the usual path runs. With the bit
// clear, an error box appears and isStatusOK() is not reached.
void qUpgradePage::gimbalButton(int checkBit, int type)
{
    if (nQueriedBits & checkBit) {
        doUpgradeDevice(type);
        return;
    }
    const qResources *r = qResources::_instance;
    KelumMessageBox::critical(frame(), tr("Error"), r ? r->msgDeviceInfoFailed : QString(), tr("OK"));
}

void qUpgradePage::on_BTN_MC_clicked()
{
    // The controller flashes over USB: no device-information test.
    if (isStatusOK())
        openUpdater(uvo::kDevMainController);
}

void qUpgradePage::on_BTN_IMU_clicked() { doUpgradeDevice(uvo::kDevImu); }
void qUpgradePage::on_BTN_PMU_clicked() { doUpgradeDevice(uvo::kDevPmu); }
void qUpgradePage::on_BTN_LED_clicked() { doUpgradeDevice(uvo::kDevLed); }
void qUpgradePage::on_BTN_GPS_clicked() { doUpgradeDevice(uvo::kDevGps); }
void qUpgradePage::on_BTN_RECEIVER_clicked() { doUpgradeDevice(uvo::kDevReceiver); }
void qUpgradePage::on_BTN_NV08C_clicked() { doUpgradeDevice(uvo::kDevNv08c); }
void qUpgradePage::on_BTN_GLONASS_clicked() { doUpgradeDevice(uvo::kDevGlonass); }
void qUpgradePage::on_BTN_BLUETOOTH_clicked() { doUpgradeDevice(uvo::kDevBtu); }
void qUpgradePage::on_BTN_GCU_clicked() { doUpgradeDevice(uvo::kDevGcu); }
void qUpgradePage::on_BTN_GIMBAL_CMU_clicked()
{
    gimbalButton(upgrade::checkBitOf(uvo::kDevGimbalCmu), uvo::kDevGimbalCmu);
}
void qUpgradePage::on_BTN_GIMBAL_IMU_clicked()
{
    gimbalButton(upgrade::checkBitOf(uvo::kDevGimbalImu), uvo::kDevGimbalImu);
}

// --- tips, hover, tab switch ------------------------------------------------

void qUpgradePage::showTip(const QString &text)
{
    if (frame())
        frame()->showTipsMsg(text, false, kTipMs);
}

void qUpgradePage::onNavigatorDisabled()
{
    const qConnector *c = qConnector::_instance;
    // Only the LED loader state names the LED unit; any other state, or no connector at all, names
    // the main controller.
    const int device =
        c && c->nDeviceState == qConnector::DEVICE_STATE_LED_LOADER ? uvo::kDevLed : uvo::kDevMainController;
    showTip(mustUpdateTip(device));
}

QString qUpgradePage::mustUpdateTip(int deviceType)
{
    return joinPieces({tr(" You must update "), qUpdater::getUpdateModuleName(deviceType),
                       tr(" firmware to new version.  ")});
}

void qUpgradePage::onShowTipText(QString text)
{
    ui.label_tip->setText(text);
    if (const qResources *r = qResources::_instance)
        ui.label_tip->setStyleSheet(r->styleTipLabel);
    ui.label_tip->show();
    // Starting a running timer restarts it, so a new text gets the full interval instead of the
    // remainder of the previous one.
    pTipTimer->start();
}

void qUpgradePage::hideTipText()
{
    ui.label_tip->hide();
}

// Underlines a watched button's text while the pointer is over it. The event still goes to the
// base class, so its own handling is kept.
bool qUpgradePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (auto *b = qobject_cast<QPushButton *>(watched)) {
            // Built afresh from the application font each time, so Leave drops the underline
            // without a saved copy of the old font.
            QFont f = QApplication::font();
            f.setItalic(false);
            f.setUnderline(event->type() == QEvent::Enter);
            b->setFont(f);
        }
    }
    return qPageTemplate::eventFilter(watched, event);
}

void qUpgradePage::on_pushButtonChangeTab_clicked()
{
    // The caption names the tab a further click leads to: going from index 0 to 1 makes it
    // "Basic", and going back makes it "Advance".
    if (ui.tabWidget_Upgrade->currentIndex() == 0) {
        ui.tabWidget_Upgrade->setCurrentIndex(1);
        ui.pushButtonChangeTab->setText(tr("Basic"));
    } else {
        ui.tabWidget_Upgrade->setCurrentIndex(0);
        ui.pushButtonChangeTab->setText(tr("Advance"));
    }
}

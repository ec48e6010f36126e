// The main window's side of the controller link: controller status shown
// from reply headers, traffic lamps, forced upgrade, and the display of what
// the controller upkeep (keep-alive, parameter load and reset, firmware version
// gate) reports.

#include "qMainFrame.h"

#include "FrameOnline.h"
#include "GlobalDataCache.h"
#include "Log.h"
#include "MessageBox.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "qPageButton.h"
#include "qResources.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Page index handed to focusPage by both upgrade paths, so it has to follow the order of the tabs.
constexpr int kUpgradeTab = 4;

qAppModel *model()
{
    return qAppModel::_instance;
}

} // namespace

using uvo::ControllerUpkeep;

// Link events are handled at once and return. A received frame goes on only if its header carries
// controller status; it then updates the version text in the model and ends with devValueChanged.
void qMainFrame::fireNotify(const uvo::DevNotify &notify)
{
    switch (notify.type) {
    case uvo::DEV_NOTIFY_DISCONNECTED:
        emit hideWarnningDlg();
        return;
    case uvo::DEV_NOTIFY_OPENED:
        // A newly opened link forgets what was already shown, so the calibration message and a
        // repeated error code can appear once more.
        bAdCaliMsgShown = false;
        nLastErrorCode = 0;
        upkeep->linkOpened();
        return;
    case uvo::DEV_NOTIFY_FRAME:
        break;
    default:
        return;
    }
    // The record store, registered before the window, has taken the status
    // from this header already.
    if (!uvo::GlobalDataCache::carriesStatus(notify.header))
        return;
    // A pending device leaves the version text as it is, and a device in its MC or LED loader gets
    // "0". The RC loader state has no case of its own and falls to the default, which is why the
    // state is tested again there.
    switch (ControllerUpkeep::deviceState()) {
    case qConnector::DEVICE_STATE_PENDING:
        break;
    case qConnector::DEVICE_STATE_MC_LOADER:
        model()->valueAt("fw_mc") = QStringLiteral("0");
        break;
    case qConnector::DEVICE_STATE_LED_LOADER:
        model()->valueAt("fw_led") = QStringLiteral("0");
        break;
    default: {
        const uint8_t *fw = uvo::GlobalDataCache::_instance->fwVersion;
        // Bytes 1 and 3 hold the two shown parts, the second padded to two digits: 2 and 5 give
        // "2.05".
        model()->valueAt("fw_mc") = QString::asprintf("%d.%02d", fw[1], fw[3]);
        // The version gate only runs while no device waits in its loader: a
        // passing controller version must not unlock the tabs that a forced
        // upgrade of the RC unit has locked.
        if (ControllerUpkeep::deviceState() != qConnector::DEVICE_STATE_RC_LOADER)
            upkeep->checkVersion();
        break;
    }
    }
    emit devValueChanged();
}

void qMainFrame::onVersionChecked(int code)
{
    // Only code 0 unlocks the tabs. It does so before the signal goes out, so directly connected
    // receivers already find them enabled.
    if (code == 0)
        qPageButton::bEnableAll = true;
    emit fwVersionCheck(code);
}

void qMainFrame::onFwVersionCheck(int _code)
{
    const qResources *r = qResources::_instance;
    // A passing code or inner mode leaves page and lock untouched. Any other code locks the tabs
    // and moves to the upgrade page; code 1 also asks for an update in its tip.
    if (_code == 0 || (r && r->bInnerMode))
        return;
    qPageButton::bEnableAll = false;
    focusPage(kUpgradeTab);
    if (_code == 1)
        showTipsMsg(tr("Main controller Firmware not match,please update you firmware!"));
    else
        showTipsMsg(tr("Main controller Firmware not match!"));
}

void qMainFrame::_changeConnection(bool bConnect)
{
    if (const qResources *r = qResources::_instance) {
        QPalette palette = lampConnect->palette();
        // Picture 0 is the connected look, picture 1 the disconnected one.
        palette.setBrush(lampConnect->backgroundRole(),
                         QBrush(QPixmap(r->imgConnection[bConnect ? 0 : 1])));
        lampConnect->setPalette(palette);
    }
    if (bConnect) {
        for (QLabel *l : {labelMode, labelModeValue, labelOutput, labelOutputValue})
            l->show();
        // Parameters are loaded again on every connect, so the pages do not keep values from an
        // earlier link.
        _loadAllParameters();
        labelOutputValue->setText(QStringLiteral("OFF"));
        labelOutputValue->setStyleSheet(QStringLiteral("color:#0f0f0f"));
        labelOutput->setStyleSheet(QStringLiteral("color:#0f0f0f"));
        return;
    }
    // The tabs are unlocked on a lost link only while the application is idle. In any other
    // status, such as a running upgrade, the lock stays as it was.
    if (model()->getAppStatus() == qAppModel::APP_STATUS_IDLE)
        qPageButton::bEnableAll = true;
    labelModeValue->setText(QStringLiteral("--"));
    labelMode->hide();
    labelModeValue->hide();
    btnError->hide();
    labelOutputValue->setText(QString());
    labelOutput->hide();
    labelOutputValue->hide();
    if (pOnline)
        pOnline->linkLost();
}

void qMainFrame::_dataTransfer(bool)
{
    // A transfer while the lamp is lit is ignored and does not restart the timer. Steady traffic
    // therefore makes the lamp blink instead of holding it lit; _shutCommunitcation sets the flag
    // that lets the next transfer light it.
    if (!bLampIdle)
        return;
    if (qResources::_instance)
        lampData->setPalette(lampLook[0]);
    lampTimer->start();
    bLampIdle = false;
}

void qMainFrame::_shutCommunitcation()
{
    if (qResources::_instance)
        lampData->setPalette(lampLook[1]);
    bLampIdle = true;
}

void qMainFrame::onUpdate()
{
    const uvo::GlobalDataCache *cache = uvo::GlobalDataCache::_instance;
    // Failsafe takes precedence over the flight mode, whose number is not looked at while it is
    // set. Modes other than 0, 1 and 2 read as "Atti.".
    if (cache->bFailsafe) {
        labelModeValue->setText(tr("Failsafe"));
    } else {
        switch (cache->nFlightMode) {
        case 0:
            labelModeValue->setText(tr("Manual"));
            break;
        case 1:
            labelModeValue->setText(tr("GPS Cruise"));
            break;
        case 2:
            labelModeValue->setText(tr("GPS Atti."));
            break;
        default:
            labelModeValue->setText(tr("Atti."));
            break;
        }
    }
    // During an upgrade or while a device sits in its loader the cached error code is withheld.
    // Zero is sent in its place, the value on which onShowErrorMessage hides the window.
    if (model()->getAppStatus() != qAppModel::APP_STATUS_UPGRADING
        && !ControllerUpkeep::inLoader(ControllerUpkeep::deviceState()))
        emit showErrorMessage(cache->nErrorCode);
    else
        emit showErrorMessage(0);
}

void qMainFrame::_porcessheardbeat()
{
    upkeep->keepAliveRound();
}

void qMainFrame::onControllerErrorShown(bool show)
{
    // Every report with show set advances the blink by one picture, so repeated reports are what
    // keep it blinking.
    if (show)
        blinkErrorButton();
    else
        btnError->hide();
}

void qMainFrame::_loadAllParameters()
{
    upkeep->loadParameters();
}

bool qMainFrame::_ResetParameters()
{
    // The link is checked before the question is asked. Only answer 0, the first button, goes on
    // to the reset; every other way out returns false with nothing started.
    if (!ControllerUpkeep::linkUp()) {
        KelumMessageBox::information(this, tr("Info"), tr("Please connect to the controller!"),
                                     tr("OK"));
        return false;
    }
    const qResources *r = qResources::_instance;
    const int answer = KelumMessageBox::warning(this, tr("Warning"),
                                                r ? r->msgRestoreDefaults : QString(), tr("Yes"),
                                                tr("No"), QString(), 1, 1);
    if (answer != 0)
        return false;
    return upkeep->startReset();
}

void qMainFrame::QMainFramePosChange(int) {}

void qMainFrame::QMainFrameQueueFinished(bool queuefinished)
{
    upkeep->queueFinished(queuefinished);
}

void qMainFrame::onResetFinished(bool ok)
{
    if (ok)
        showTipsMsg(tr(" Reset OK.  "));
    else
        showTipsMsg(tr("Reset failure,please check the connection!  "));
}

void qMainFrame::enterForceUpgrade(int canDeviceId)
{
    const qResources *r = qResources::_instance;
    if (r && r->bInnerMode)
        return;
    focusPage(kUpgradeTab);
    qPageButton::bEnableAll = false;
    // The page change and the lock above apply during a running upgrade too; only the log entry
    // and the tip are skipped then. Ids other than 1 and 4 lock the tabs without a tip.
    if (model()->getAppStatus() == qAppModel::APP_STATUS_UPGRADING)
        return;
    addLog(2, "enter Force Upgrade...");
    if (canDeviceId == 1)
        showTipsMsg(tr("The main controller must be upgraded !"));
    else if (canDeviceId == 4)
        showTipsMsg(tr("The LED must must be upgraded !"));
}

void qMainFrame::onConnectFail()
{
    KelumMessageBox::warning(this, tr("Warning"),
                             tr("Connection failure! Please make sure the COM-port is not "
                                "occupied by other applications and re-plug in."),
                             tr("OK"));
}

void qMainFrame::onShowAdCalibrationMsg(QString msg)
{
    // The flag is set only after run returns, so the visibility test covers requests that arrive
    // while the box is still open. Afterwards the flag holds further messages back until the link
    // is opened again.
    if (bAdCaliMsgShown || msgBoxAdCali.isVisible())
        return;
    msgBoxAdCali.setText(msg);
    msgBoxAdCali.setWindowTitle(tr("Warning"));
    msgBoxAdCali.setIcon(QMessageBox::Warning);
    msgBoxAdCali.setStandardButtons(QMessageBox::Yes);
    msgBoxAdCali.setDefaultButton(QMessageBox::Yes);
    KelumMessageBox::run(msgBoxAdCali);
    bAdCaliMsgShown = true;
}

void qMainFrame::onHideAdCalibrationMsg()
{
    msgBoxAdCali.close();
}

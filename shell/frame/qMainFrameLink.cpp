// The main window's side of the controller link: controller status shown
// from reply headers, keep-alive, traffic lamps, parameter load and reset through
// the command queue, firmware version gate and forced upgrade.

#include "qMainFrame.h"

#include "CmdTable.h"
#include "FrameOnline.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "Log.h"
#include "MessageBox.h"
#include "ParameterLoad.h"
#include "qAppModel.h"
#include "qCmdQueue.h"
#include "qConnector.h"
#include "qPageButton.h"
#include "qResources.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kUpgradeTab = 4;

qAppModel *model()
{
    return qAppModel::_instance;
}

int deviceState()
{
    const qConnector *c = qConnector::_instance;
    return c ? c->nDeviceState : qConnector::DEVICE_STATE_PENDING;
}

bool connected()
{
    const qConnector *c = qConnector::_instance;
    return c && c->bConnected;
}

bool inLoader(int state)
{
    return state == qConnector::DEVICE_STATE_MC_LOADER
        || state == qConnector::DEVICE_STATE_LED_LOADER;
}

} // namespace

void qMainFrame::fireNotify(const uvo::DevNotify &notify)
{
    switch (notify.type) {
    case uvo::DEV_NOTIFY_DISCONNECTED:
        emit hideWarnningDlg();
        return;
    case uvo::DEV_NOTIFY_OPENED:
        bAdCaliMsgShown = false;
        nLastErrorCode = 0;
        // An opening during a firmware upgrade (the controller restarting
        // between flashing steps) must not leave an earlier arming behind:
        // the gate would lock or unlock the tabs in the middle of the upgrade.
        bVersionCheckArmed = model()->getAppStatus() != qAppModel::APP_STATUS_UPGRADING;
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
    switch (deviceState()) {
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
        model()->valueAt("fw_mc") = QString::asprintf("%d.%02d", fw[1], fw[3]);
        // The version gate only runs while no device waits in its loader: a
        // passing controller version must not unlock the tabs that a forced
        // upgrade of the RC unit has locked.
        if (deviceState() != qConnector::DEVICE_STATE_RC_LOADER)
            checkVersion();
        break;
    }
    }
    emit devValueChanged();
}

void qMainFrame::checkVersion()
{
    if (!bVersionCheckArmed)
        return;
    bVersionCheckArmed = false;
    const GlobalCfg *cfg = GlobalCfg::_instance;
    const uint8_t *fw = uvo::GlobalDataCache::_instance->fwVersion;
    addLog(2, "Software defined (minor,hide):%d,%d", cfg->nFwMinor, cfg->nFwHide);
    addLog(2, "Current device   (minor,hide):%d,%d", fw[1], fw[2]);
    int code = 0;
    if (fw[1] != cfg->nFwMinor)
        code = fw[1] < cfg->nFwMinor ? 1 : 2;
    else if (fw[2] != cfg->nFwHide)
        code = fw[2] < cfg->nFwHide ? 1 : 2;
    if (code == 0)
        qPageButton::bEnableAll = true;
    emit fwVersionCheck(code);
}

void qMainFrame::onFwVersionCheck(int _code)
{
    const qResources *r = qResources::_instance;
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
        palette.setBrush(lampConnect->backgroundRole(),
                         QBrush(QPixmap(r->imgConnection[bConnect ? 0 : 1])));
        lampConnect->setPalette(palette);
    }
    if (bConnect) {
        for (QLabel *l : {labelMode, labelModeValue, labelOutput, labelOutputValue})
            l->show();
        _loadAllParameters();
        labelOutputValue->setText(QStringLiteral("OFF"));
        labelOutputValue->setStyleSheet(QStringLiteral("color:#0f0f0f"));
        labelOutput->setStyleSheet(QStringLiteral("color:#0f0f0f"));
        return;
    }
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
    if (model()->getAppStatus() != qAppModel::APP_STATUS_UPGRADING && !inLoader(deviceState()))
        emit showErrorMessage(cache->nErrorCode);
    else
        emit showErrorMessage(0);
}

void qMainFrame::_porcessheardbeat()
{
    if (!connected())
        return;
    const int status = model()->getAppStatus();
    uvo::DevIo *dev = devIo();
    if (status != qAppModel::APP_STATUS_UPGRADING && GlobalCfg::_instance->szSeries == QLatin1String("kelum")
        && dev)
        dev->Write(uvo::cmd_heartbeat_short);
    if (pOnline)
        pOnline->heartbeat();
    if (status != qAppModel::APP_STATUS_UPGRADING && status != qAppModel::APP_STATUS_LOADING && dev) {
        const uint8_t body = 4;
        dev->Write(uvo::makeFrame(uvo::cmd_heartbeat, &body, 1));
    }
    if (!inLoader(deviceState()) && uvo::GlobalDataCache::_instance->nErrorCode != 0)
        blinkErrorButton();
    else
        btnError->hide();
}

void qMainFrame::_loadAllParameters()
{
    const int status = model()->getAppStatus();
    const int state = deviceState();
    uvo::qCmdQueue *queue = uvo::qCmdQueue::_instance;
    // The device state outlives a disconnection: without a link the reads
    // would only time out, one by one, while the load blocks the next one.
    if (!connected() || state == qConnector::DEVICE_STATE_PENDING || inLoader(state)
        || status != qAppModel::APP_STATUS_IDLE || !queue) {
        printf("_loadAllParameters not invoked,APP_STATUS = %d,isLoaderMode = %d\n", status, state);
        fflush(stdout);
        return;
    }
    printf("apploadingData -- status:%d ,isLoaderMode:%d", status, state);
    fflush(stdout);
    model()->setAppStatus(qAppModel::APP_STATUS_LOADING);
    uvo::queueParameterLoad(*queue);
    queue->start();
}

bool qMainFrame::_ResetParameters()
{
    if (!connected()) {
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
    uvo::qCmdQueue *queue = uvo::qCmdQueue::_instance;
    // The link may have dropped while the box was open: a run on a closed
    // port would hold the resetting status for seconds and refuse the load
    // of the next connection.
    if (!connected() || model()->getAppStatus() != qAppModel::APP_STATUS_IDLE
        || inLoader(deviceState()) || !queue)
        return false;
    model()->setAppStatus(qAppModel::APP_STATUS_RESETTING);
    uvo::queueParameterReset(*queue);
    queue->start();
    return true;
}

void qMainFrame::QMainFramePosChange(int) {}

void qMainFrame::QMainFrameQueueFinished(bool queuefinished)
{
    const int status = model()->getAppStatus();
    if (status == qAppModel::APP_STATUS_RESETTING) {
        if (queuefinished)
            showTipsMsg(tr(" Reset OK.  "));
        else
            showTipsMsg(tr("Reset failure,please check the connection!  "));
    } else if (status == qAppModel::APP_STATUS_LOADING && queuefinished) {
        _printDeviceInfo();
    }
    // Only the runs this window started end here: a firmware upgrade (1)
    // keeps its status while the queue is used during flashing, so that the
    // keep-alive and the parameter load stay out of the flashing frames.
    if (status == qAppModel::APP_STATUS_RESETTING || status == qAppModel::APP_STATUS_LOADING)
        model()->setAppStatus(qAppModel::APP_STATUS_IDLE);
}

void qMainFrame::_printDeviceInfo()
{
    const struct {
        const char *format;
        const char *key;
    } lines[] = {
        {"Series:%s\n", "series"},
        {"Software:%s\n", "software"},
        {"MC:%s\n", "fw_mc"},
        {"IMU:%s\n", "fw_imu"},
        {"LED:%s\n", "fw_led"},
        {"GPS:%s\n", "fw_gps"},
        {"MC Hardware ID:%s\n", "hwid_mc"},
        {"IMU Hardware ID:%s\n", "hwid_imu"},
        {"LED Hardware ID:%s\n", "hwid_led"},
        {"GPS Hardware ID:%s\n", "hwid_gps"},
    };
    for (const auto &l : lines)
        printf(l.format, model()->valueAt(l.key).toLocal8Bit().constData());
    fflush(stdout);
}

void qMainFrame::enterForceUpgrade(int canDeviceId)
{
    const qResources *r = qResources::_instance;
    if (r && r->bInnerMode)
        return;
    focusPage(kUpgradeTab);
    qPageButton::bEnableAll = false;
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

#include "ControllerUpkeep.h"

#include "CmdTable.h"
#include "DevIo.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "Log.h"
#include "ParameterLoad.h"
#include "qAppModel.h"
#include "qCmdQueue.h"
#include "qConnector.h"

#include <QTimer>

namespace uvo {

namespace {

qAppModel *model()
{
    return qAppModel::_instance;
}

} // namespace

bool ControllerUpkeep::linkUp()
{
    const qConnector *c = qConnector::_instance;
    return c && c->bConnected;
}

int ControllerUpkeep::deviceState()
{
    const qConnector *c = qConnector::_instance;
    return c ? c->nDeviceState : qConnector::DEVICE_STATE_PENDING;
}

bool ControllerUpkeep::inLoader(int state)
{
    return state == qConnector::DEVICE_STATE_MC_LOADER
        || state == qConnector::DEVICE_STATE_LED_LOADER;
}

ControllerUpkeep::ControllerUpkeep(std::function<DevIo *()> device, QObject *parent)
    : QObject(parent), device(std::move(device)), keepAlive(new QTimer(this))
{
    connect(keepAlive, &QTimer::timeout, this, &ControllerUpkeep::keepAliveRound);
    keepAlive->start(kKeepAliveMs);
}

void ControllerUpkeep::keepAliveRound()
{
    if (!linkUp())
        return;
    const int status = model()->getAppStatus();
    DevIo *dev = device ? device() : nullptr;
    if (status != qAppModel::APP_STATUS_UPGRADING && GlobalCfg::_instance->szSeries == QLatin1String("kelum")
        && dev)
        dev->Write(cmd_heartbeat_short);
    emit keepAliveBeat();
    if (status != qAppModel::APP_STATUS_UPGRADING && status != qAppModel::APP_STATUS_LOADING && dev) {
        const uint8_t body = 4;
        dev->Write(makeFrame(cmd_heartbeat, &body, 1));
    }
    emit controllerErrorShown(!inLoader(deviceState()) && GlobalDataCache::_instance->nErrorCode != 0);
}

void ControllerUpkeep::loadParameters()
{
    const int status = model()->getAppStatus();
    const int state = deviceState();
    qCmdQueue *queue = qCmdQueue::_instance;
    // The device state outlives a disconnection: without a link the reads
    // would only time out, one by one, while the load blocks the next one.
    if (!linkUp() || state == qConnector::DEVICE_STATE_PENDING || inLoader(state)
        || status != qAppModel::APP_STATUS_IDLE || !queue) {
        logPrint("_loadAllParameters not invoked,APP_STATUS = %d,isLoaderMode = %d\n", status, state);
        return;
    }
    logPrint("apploadingData -- status:%d ,isLoaderMode:%d", status, state);
    model()->setAppStatus(qAppModel::APP_STATUS_LOADING);
    queueParameterLoad(*queue);
    queue->start();
}

bool ControllerUpkeep::startReset()
{
    qCmdQueue *queue = qCmdQueue::_instance;
    // The link may have dropped while the user was asked: a run on a closed
    // port would hold the resetting status for seconds and refuse the load
    // of the next connection.
    if (!linkUp() || model()->getAppStatus() != qAppModel::APP_STATUS_IDLE
        || inLoader(deviceState()) || !queue)
        return false;
    model()->setAppStatus(qAppModel::APP_STATUS_RESETTING);
    queueParameterReset(*queue);
    queue->start();
    return true;
}

void ControllerUpkeep::queueFinished(bool ok)
{
    const int status = model()->getAppStatus();
    if (status == qAppModel::APP_STATUS_RESETTING)
        emit resetFinished(ok);
    else if (status == qAppModel::APP_STATUS_LOADING && ok)
        printDeviceInfo();
    // Only the runs started here end here: a firmware upgrade keeps its
    // status while the queue is used during flashing, so that the
    // keep-alive and the parameter load stay out of the flashing frames.
    if (status == qAppModel::APP_STATUS_RESETTING || status == qAppModel::APP_STATUS_LOADING)
        model()->setAppStatus(qAppModel::APP_STATUS_IDLE);
}

void ControllerUpkeep::linkOpened()
{
    // An opening during a firmware upgrade (the controller restarting
    // between flashing steps) must not leave an earlier arming behind:
    // the gate would lock or unlock the tabs in the middle of the upgrade.
    armed = model()->getAppStatus() != qAppModel::APP_STATUS_UPGRADING;
}

void ControllerUpkeep::checkVersion()
{
    if (!armed)
        return;
    armed = false;
    const GlobalCfg *cfg = GlobalCfg::_instance;
    const uint8_t *fw = GlobalDataCache::_instance->fwVersion;
    addLog(2, "Software defined (minor,hide):%d,%d", cfg->nFwMinor, cfg->nFwHide);
    addLog(2, "Current device   (minor,hide):%d,%d", fw[1], fw[2]);
    int code = 0;
    if (fw[1] != cfg->nFwMinor)
        code = fw[1] < cfg->nFwMinor ? 1 : 2;
    else if (fw[2] != cfg->nFwHide)
        code = fw[2] < cfg->nFwHide ? 1 : 2;
    emit versionChecked(code);
}

void ControllerUpkeep::printDeviceInfo()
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
        logPrint(l.format, model()->valueAt(l.key).toLocal8Bit().constData());
}

} // namespace uvo

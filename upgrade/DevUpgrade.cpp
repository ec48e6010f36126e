/*
 * Keeps the upgrade engine's timer and its queue of loader records, and brings both back to rest
 * when an upgrade ends. The constructor wires upgradeCheckResult to onUpgradeFinished, so emitting
 * that signal runs shutdownUpgrade, which can also be called directly.
 */
#include "DevUpgrade.h"

#include "CmdTable.h"
#include "Log.h"
#include "qAppModel.h"

#include <QTimer>

namespace uvo {

DevUpgrade::DevUpgrade() : device(DevIo::devIoPtr)
{
    SingletonEx<DevUpgrade>::_instance = this;
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &DevUpgrade::handleTimeout);
    connect(this, &DevUpgrade::upgradeCheckResult, this, &DevUpgrade::onUpgradeFinished);
}

DevUpgrade::~DevUpgrade()
{
    timer->stop();
    for (cmd_base_t *r : records)
        delete r;
    records.clear();
}

void DevUpgrade::fireNotify(const DevNotify &) {}

void DevUpgrade::writeCanEntryCmd()
{
    const uint8_t body[6] = {nDeviceId, nSubId, 0, 0, 0, 0};
    // The current devIo() is preferred to the pointer taken at construction; with neither, nothing
    // is sent.
    if (DevIo *dev = devIo() ? devIo() : device)
        dev->Write(makeFrame(cmd_loader_enter_can, body, int(sizeof body)));
    addLog(2, "Upgrade", "Write Entry Upgrade, Device ID: 0x%.2X", nDeviceId);
}

void DevUpgrade::handleTimeout() {}

void DevUpgrade::onUpgradeFinished(int)
{
    shutdownUpgrade();
}

void DevUpgrade::shutdownUpgrade()
{
    timer->stop();
    for (cmd_base_t *r : records)
        delete r;
    records.clear();
    // A repeated call finds bIdle true and leaves the app status as it is.
    if (!bIdle)
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    bIdle = true;
    if (DevAckID *ack = SingletonEx<DevAckID>::_instance)
        ack->verbose = true;
}

} // namespace uvo

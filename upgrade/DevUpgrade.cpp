#include "DevUpgrade.h"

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
    if (!bIdle)
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    bIdle = true;
    if (DevAckID *ack = SingletonEx<DevAckID>::_instance)
        ack->verbose = true;
}

} // namespace uvo

#pragma once

// Helpers the upgrade dialog's source files share.

#include "DevUpgrade.h"
#include "Log.h"
#include "qAppModel.h"

namespace updater_detail {

inline qAppModel *model()
{
    return qAppModel::_instance;
}

inline uvo::DevUpgrade *engine()
{
    return SingletonEx<uvo::DevUpgrade>::_instance;
}

// Leaves the app status alone unless it is the flashing state: a parameter
// load or a restore running beside the dialog keeps its own.
inline void leaveUpgradingStatus()
{
    if (model()->getAppStatus() == qAppModel::APP_STATUS_UPGRADING)
        model()->setAppStatus(qAppModel::APP_STATUS_IDLE);
}

} // namespace updater_detail

using namespace updater_detail;

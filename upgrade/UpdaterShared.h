#pragma once

// Helpers the upgrade dialog's source files share.

#include "DevUpgrade.h"
#include "qAppModel.h"

#include <cstdarg>
#include <cstdio>

namespace updater_detail {

inline qAppModel *model()
{
    return qAppModel::_instance;
}

inline uvo::DevUpgrade *engine()
{
    return SingletonEx<uvo::DevUpgrade>::_instance;
}

// A plain console line, as the dialog's progress and outcome lines are.
inline void printLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline void printLine(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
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

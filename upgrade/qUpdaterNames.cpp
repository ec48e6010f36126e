// The upgrade dialog's device texts: display names.
#include "qUpdater.h"

#include "qAppModel.h"

QString qUpdater::getUpdateModuleName(int deviceType)
{
    switch (deviceType) {
    case 1: return tr("Main Controller");
    case 2: return tr("IMU");
    case 3: return tr("GPS");
    case 4: return tr("LED");
    case 7: return tr("PMU");
    case 9: return tr("Receiver") + QLatin1Char('-') + qAppModel::_instance->valueAt("receiver_freq");
    case 10: return tr("NV08C");
    case 11: return tr("Glonass");
    case 12: return tr("BTU");
    case 14: return tr("R418TK-G7-5C");
    case 16: return tr("Gimbal CMU");
    case 17: return tr("Gimbal IMU");
    default: return QString();
    }
}

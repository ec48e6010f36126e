// The upgrade dialog's device texts: update flag strings and display names.
#include "qUpdater.h"

#include "Log.h"
#include "qAppModel.h"

QString qUpdater::getUpdateFlagString(int deviceType)
{
    qAppModel *m = qAppModel::_instance;
    const QString series = m->valueAt("series");
    switch (deviceType) {
    case 1: return series;
    case 2: return series + QStringLiteral("_imu");
    case 3: return series + QStringLiteral("_gps");
    case 4: return series + QStringLiteral("_led");
    case 7: return series + QStringLiteral("_pmu");
    case 9: {
        QString band = m->valueAt("receiver_freq");
        if (band.isEmpty()) {
            addLog(3, "Debug", "Receiver Freq not recognized!");
            return QString();
        }
        return series + QStringLiteral("_receiver") + band.remove(QLatin1Char('.'));
    }
    case 10: return series + QStringLiteral("_nv08c");
    case 11: return series + QStringLiteral("_glonass");
    case 12: return series + QStringLiteral("_btu");
    case 14: return series + QStringLiteral("_gcu");
    case 16: return QStringLiteral("G7_5C_cmu");
    case 17: return QStringLiteral("G7_5C_imu");
    default: return QString();
    }
}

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

/*
 * Reads the series from the shared model on each call and joins it to the catalogue's suffix, so
 * the result follows the model's current state.
 */
#include "UpdateFlag.h"

#include "DeviceCatalogue.h"
#include "Log.h"
#include "qAppModel.h"

namespace updater {

QString updateFlagString(int deviceType)
{
    qAppModel *m = qAppModel::_instance;
    const QString series = m->valueAt("series");
    const uvo::DeviceType *d = uvo::deviceType(deviceType);
    if (!d)
        return QString();
    const QString suffix = QLatin1String(d->flagSuffix);
    // These types ignore the series, even an empty one.
    if (d->flagAlone)
        return suffix;
    if (deviceType == uvo::kDevReceiver) {
        // The service keeps the receiver's firmware per band.
        QString band = m->valueAt("receiver_freq");
        if (band.isEmpty()) {
            addLog(3, "Debug", "Receiver Freq not recognized!");
            return QString();
        }
        // Series "A1", suffix "R" and band "5.8" give "A1R58".
        return series + suffix + band.remove(QLatin1Char('.'));
    }
    return series + suffix;
}

} // namespace updater

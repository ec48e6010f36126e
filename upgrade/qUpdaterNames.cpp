// The upgrade dialog's device texts: display names.
#include "qUpdater.h"

#include "DeviceCatalogue.h"
#include "qAppModel.h"

QString qUpdater::getUpdateModuleName(int deviceType)
{
    const uvo::DeviceType *d = uvo::deviceType(deviceType);
    if (!d)
        return QString();
    if (deviceType == uvo::kDevReceiver)
        return tr(d->displayName) + QLatin1Char('-') + qAppModel::_instance->valueAt("receiver_freq");
    return tr(d->displayName);
}

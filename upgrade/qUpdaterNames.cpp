// The upgrade dialog's device texts: display names and the sentence that
// names the device being checked.
#include "qUpdater.h"

#include "DeviceCatalogue.h"
#include "JoinedText.h"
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

QString qUpdater::checkingNote(int deviceType)
{
    return joinPieces({tr("Checking for "), getUpdateModuleName(deviceType), tr(" firmware updates, please wait...")});
}

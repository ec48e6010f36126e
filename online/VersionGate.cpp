/*
 * Keeps a disabled flag in the user settings under a key that is the model's "software" value. A
 * version with another value there has its own flag and starts enabled.
 */
#include "VersionGate.h"

#include "GlobalCfg.h"
#include "MessageBox.h"
#include "qAppModel.h"

#include <QCoreApplication>
#include <QSettings>

bool isThisSoftwareVersionEnabled()
{
    const auto settings = openUserSettings();
    const QString key = qAppModel::_instance->valueAt("software");
    if (!settings->contains(key))
        return true;
    // Only a value that reads as 1 blocks the version; 0 or text that is no number counts as
    // enabled, as a missing key does.
    if (settings->value(key).toString().toInt() != 1)
        return true;
    KelumMessageBox::warning(nullptr, QCoreApplication::translate("qMainFrame", "Warning"),
                             QCoreApplication::translate(
                                 "qMainFrame",
                                 "Current version of application has been disabled,Please "
                                 "download the latest version!"),
                             QCoreApplication::translate("qMainFrame", "OK"));
    return false;
}

void disableSoftwareVersion(QString, bool disabled)
{
    // The key is always the running version, whatever the caller passes.
    openUserSettings()->setValue(qAppModel::_instance->valueAt("software"), disabled ? 1 : 0);
}

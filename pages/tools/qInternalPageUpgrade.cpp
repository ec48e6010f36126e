// The internal page's upgrade side: the device buttons that name the target
// of the flashing engine, the CAN loader entry, and the gimbal firmware queue.

#include "qInternalPage.h"

#include "CmdTable.h"
#include "DevUpgrade.h"
#include "DeviceCatalogue.h"
#include "FileChooser.h"
#include "GlobalCfg.h"
#include "Log.h"
#include "MessageBox.h"
#include "qConnector.h"
#include "AppFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// Settings key of the folder the last firmware file was chosen from.
const char kFirmwareFolderKey[] = "path/firmware";
} // namespace

// --- upgrade targets --------------------------------------------------------------

void qInternalPage::selectUpgradeTarget(uint8_t deviceId)
{
    // Both singletons may be absent and are tested before use. Without a link, a direct device can
    // still be set as the target, but no script is run.
    uvo::DevUpgrade *engine = SingletonEx<uvo::DevUpgrade>::_instance;
    qConnector *link = SingletonEx<qConnector>::_instance;
    const bool direct = uvo::isDirectDevice(deviceId);
    // A device behind the controller is reached over its CAN bus only once
    // the controller has identified itself.
    if (!direct && (!link || link->bAwaitingDeviceInfo)) {
        KelumMessageBox::warning(frame(), tr("Error"), tr("Connection type not support!"), tr("OK"));
        return;
    }
    if (engine) {
        // The whole target is set before the script starts, and the sub id is cleared so that none
        // is left over from an earlier target.
        engine->nDeviceId = deviceId;
        engine->nSubId = 0;
        engine->nDirect = direct ? 1 : 0;
    }
    if (link)
        link->runScript(L"dlgup");
}

void qInternalPage::onUpgradeButtonClicked()
{
    // sender is null when the slot is called directly and not by a signal; that case takes the
    // same -1 path as an unknown button name.
    const int id = sender() ? internal::upgradeDeviceId(sender()->objectName()) : -1;
    if (id < 0) {
        logPrint("Device ID : 0x%.2X \n", 0);
        addLog(3, "Internal", "Device Id Invalid!");
        return;
    }
    logPrint("Device ID : 0x%.2X \n", id);
    selectUpgradeTarget(uint8_t(id));
}

void qInternalPage::on_pushButtonUpdate_clicked()
{
    const uint8_t id = internal::hexDeviceId(ui.lineEdit_2->displayText());
    logPrint("Device ID : 0x%.2X \n", id);
    // A typed id passes the same connection check as the device buttons.
    selectUpgradeTarget(id);
}

void qInternalPage::on_pushButtonTest_clicked()
{
    uvo::DevUpgrade *engine = SingletonEx<uvo::DevUpgrade>::_instance;
    if (!engine)
        return;
    // The engine's target fields have to be set before writeCanEntryCmd is called. The device is
    // marked as not direct whatever its id, and no connection check is made here.
    engine->nDeviceId = internal::hexDeviceId(ui.lineEdit_2->displayText());
    engine->nSubId = 0;
    engine->nDirect = 0;
    engine->writeCanEntryCmd();
}

// --- gimbal firmware --------------------------------------------------------------

void qInternalPage::clearCmds()
{
    internal::clearGimbalQueue(gimbalCmds);
}

bool qInternalPage::buildCmds(const QString &path)
{
    return internal::queueGimbalFile(path, gimbalCmds);
}

void qInternalPage::finishUpgrade(bool)
{
    // The queue is dropped on success and on failure alike, so a later upgrade does not start with
    // old records.
    clearCmds();
}

void qInternalPage::onUpdateGimbalButtonClicked()
{
    const auto settings = openUserSettings();
    const QString folder = settings->value(QLatin1String(kFirmwareFolderKey)).toString();
    const QString file =
        KelumFileChooser::getOpenFileName(this, QString(), folder, tr("Firmware (*.bin *.enc)"));
    if (file.isEmpty())
        return;
    // The folder is remembered before the file is read, so the next chooser opens there even if
    // this file turns out to be unreadable.
    settings->setValue(QLatin1String(kFirmwareFolderKey), QFileInfo(file).absolutePath());

    // With a minimum of 0, a maximum of 0 makes QProgressBar show a busy indicator instead of a
    // percentage.
    ui.progressBar->setMaximum(0);
    ui.progressBar->show();
    clearCmds();
    if (!buildCmds(file)) {
        // Nothing to send: no start command, no busy bar left running.
        ui.progressBar->hide();
        KelumMessageBox::warning(frame(), tr("Error"),
                                 tr("The firmware file %1 cannot be read.").arg(QDir::toNativeSeparators(file)),
                                 tr("OK"));
        return;
    }
    // Reached only with the queue built. Just the start request goes out here; the firmware
    // records stay in gimbalCmds.
    sendRead(uvo::cmd_gimbal_fw_start);
}

// The Tools page's actions around the IMU group: parameter files, restore
// defaults, tips, online help, product switch and the hidden extras.

#include "WebLink.h"
#include "qToolsPage.h"

#include "CmdTable.h"
#include "FileChooser.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "Log.h"
#include "MessageBox.h"
#include "ParamFile.h"
#include "TransferDialogs.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "AppFrame.h"
#include "qResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QUrl>

namespace {

qToolsPage::Launcher &launcherRef()
{
    static qToolsPage::Launcher launcher;
    return launcher;
}

const char kConfigPathKey[] = "path/config";

// Runs a transfer dialog modally with it listening to the device.
void runTransfer(QoxTransferDialog &dialog, const QString &fileName)
{
    uvo::DevIo *device = uvo::DevIo::devIoPtr;
    device->addListener(&dialog);
    dialog.szFileName = fileName;
    MoveToCenter(&dialog);
    dialog.exec();
    device->removeListener(&dialog);
}

} // namespace

void qToolsPage::setLauncher(Launcher launcher)
{
    launcherRef() = std::move(launcher);
}

bool qToolsPage::linkConnected() const
{
    const qConnector *link = SingletonEx<qConnector>::_instance;
    return link && link->bConnected;
}

bool qToolsPage::requireConnection()
{
    if (linkConnected())
        return true;
    KelumMessageBox::information(frame(), tr("Info"), tr("Please connect to the controller!"), tr("OK"));
    return false;
}

// Asks for the parameter file, starting in the folder of the last one, and
// remembers the folder of the one chosen (also when it is then refused).
QString qToolsPage::chooseParameterFile(bool save)
{
    auto settings = openUserSettings();
    const QString folder = settings->value(QLatin1String(kConfigPathKey)).toString();
    const QString filter = parammem::fileFilter(GlobalCfg::_instance->szProductCode);
    const QString chosen = save ? KelumFileChooser::getSaveFileName(this, QString(), folder, filter)
                                : KelumFileChooser::getOpenFileName(this, QString(), folder, filter);
    if (!chosen.isEmpty())
        settings->setValue(QLatin1String(kConfigPathKey), QFileInfo(chosen).absolutePath());
    return chosen;
}

void qToolsPage::onExportButtonClicked()
{
    if (!requireConnection())
        return;
    QoxExportProgressDialog dialog(frame());
    const QString chosen = chooseParameterFile(true);
    if (chosen.isEmpty())
        return;
    const QString target = parammem::withSuffix(chosen, dialog.szSuffix);
    // The save dialog asked about replacing the name it returned; the suffix
    // can turn that into the name of an older file it never asked about.
    if (target != chosen && QFileInfo(target).isFile()
        && KelumMessageBox::warning(frame(), tr("Warning"),
                                    tr("%1 already exists.\nDo you want to replace it?")
                                        .arg(QFileInfo(target).fileName()),
                                    tr("Yes"), tr("No"), QString(), 1, 1)
            != 0)
        return;
    runTransfer(dialog, target);
}

void qToolsPage::onImportButtonClicked()
{
    if (!requireConnection())
        return;
    QoxImportProgressDialog dialog(frame());
    const QString chosen = chooseParameterFile(false);
    if (chosen.isEmpty())
        return;
    // Only a regular file of this build, of the memory's exact size and with
    // its blocks numbered as the controller numbers them is written into the
    // controller; anything else is refused before the first frame.
    if (!parammem::acceptFile(chosen, parammem::Layout::fromConfig())) {
        KelumMessageBox::information(frame(), tr("Info"), tr("Configuration file version does not match."),
                                     tr("OK"));
        return;
    }
    runTransfer(dialog, chosen);
}

void qToolsPage::onResetButtonClicked()
{
    if (!frame() || !frame()->_ResetParameters())
        return;
    ui.pushButton->setEnabled(false);
    nSavedOperationStatus = qAppModel::_instance->getOperationStatus();
    qAppModel::_instance->setOperationStatus(qAppModel::OPERATION_STATUS_BUSY);
    bResetRunning = true;
}

void qToolsPage::onShowTipText(QString msg)
{
    ui.pushButton->setEnabled(true);
    if (bResetRunning) {
        bResetRunning = false;
        qAppModel::_instance->setOperationStatus(nSavedOperationStatus);
    }
    if (const qResources *res = SingletonEx<qResources>::_instance)
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    ui.label_tip->setText(msg);
    ui.label_tip->show();
    nTipTicks = 0;
}

void qToolsPage::onGetAddressResult(int code)
{
    if (code != 0)
        return;
    const QString url = qAppModel::_instance->valueAt("online_help_tools_url");
    const QString link = weblink::webAnchor(url, tr("OnLine Help"));
    if (link.isEmpty()) {
        ui.label_onlinehelp->hide();
        return;
    }
    ui.label_onlinehelp->setText(link);
    ui.label_onlinehelp->setToolTip(url.toHtmlEscaped());
    ui.label_onlinehelp->show();
}

void qToolsPage::handleProductSwitch()
{
    KelumMessageBox::information(frame(), tr("Info"),
                                 tr("Change to kelum Success,Please repower you controller."), tr("OK"));
    // The port is let go before the new instance looks for it; this one then
    // ends through its normal shut-down.
    if (uvo::DevIo *dev = devIo())
        dev->DevClose();
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments{QStringLiteral("SKIPSTARTUPLOGO1")};
    const bool started = launcherRef() ? launcherRef()(program, arguments)
                                       : QProcess::startDetached(program, arguments);
    if (!started)
        addLog(3, "Tools", "cannot start %s", qPrintable(program));
    close();
    QCoreApplication::exit(0);
}

void qToolsPage::OnClickedPlot()
{
    plotWindow.show();
}

void qToolsPage::onNavigatorDisabled()
{
    if (frame())
        frame()->showTipsMsg(tr(" You must update firmware to new version.  "));
}

void qToolsPage::OnReadFlightLog()
{
    if (!requireConnection())
        return;
    sendRead(uvo::cmd_flight_log_read);
}

void qToolsPage::writeHabit(bool novice)
{
    uvo::DevIo *dev = devIo();
    if (!dev)
        return;
    // Without the controller's own record there is nothing to carry its
    // other bytes from: ask for it instead.
    if (!flagRecordReceived()) {
        dev->Write(static_cast<unsigned short>(uvo::cmd_can_flag_read));
        return;
    }
    qox::tagCanFlag record = Singleton<uvo::GlobalDataCache>::_instance->canFlag;
    record.nNoviceHabit = novice ? uint8_t(record.nNoviceHabit | 0x01) : uint8_t(record.nNoviceHabit & ~0x01);
    dev->Write(uvo::makeWrite(uvo::cmd_can_flag_write, record));
}

void qToolsPage::on_checkBox_Novice_clicked()
{
    writeHabit(true);
    ui.checkBox_Normal->setChecked(false);
}

void qToolsPage::on_checkBox_Normal_clicked()
{
    writeHabit(false);
    ui.checkBox_Novice->setChecked(false);
}

void qToolsPage::on_BTN_RESET_BLUETOOTH_INFO_clicked()
{
    if (!linkConnected()) {
        KelumMessageBox::critical(frame(), tr("Error"), tr("Please connect to the controller!"), tr("OK"));
        return;
    }
    if (KelumMessageBox::warning(frame(), tr("Warning"), tr("Are you sure want to reset the BTU information ?"),
                                 tr("Yes"), tr("No"), QString(), 1, 1)
        != 0)
        return;
    const uint8_t zeros[21] = {};
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeFrame(uvo::cmd_btu_reset, zeros, int(sizeof zeros)));
}

void qToolsPage::onResetBTU_OK()
{
    KelumMessageBox::information(frame(), tr("Info"), tr("Reset OK, Please re-power you main controller!"),
                                 tr("OK"));
}

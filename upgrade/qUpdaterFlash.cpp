// The upgrade dialog's flashing run: the confirmation, the hand-over to the
// flashing engine, the progress with its stall time-out and the outcome.
#include "qUpdater.h"
#include "UpdaterShared.h"

#include "DeviceCatalogue.h"
#include "Log.h"
#include "MessageBox.h"
#include "AppFrame.h"
#include "qPageButton.h"
#include "qResources.h"

#include <QPixmap>

void qUpdater::cmdUpgrade()
{
    if (!isLinkUp()) {
        showError(tr("Please connect to the controller!"), false);
        return;
    }
    // Remembered before the question, to notice if the dialog was turned to another device while
    // the box was open.
    const int type = nDeviceType;
    const QString warning = qResources::_instance ? qResources::_instance->msgUpgradeFirmware : QString();
    const int answer = KelumMessageBox::warning(AppFrame::of(this), tr("Warning"), warning, tr("Yes"),
                                                tr("No"), QString(), 1, 1);
    // 0 is the first button, Yes; any other result leaves everything untouched.
    if (answer != 0)
        return;
    // The box ran its own event loop: the link may have bounced (which
    // ends this dialog's work) or the image may have been dropped meanwhile.
    // Only the image still vouched for, for this device, is flashed.
    if (!isLinkUp()) {
        showError(tr("Please connect to the controller!"), false);
        return;
    }
    if (nDownloadState != 2 || nDeviceType != type || nDeviceType == 0
        || nImageDeviceType != nDeviceType || !IsFirmFileValid()) {
        addLog(3, "Upgrade", "Upgrade not started: no accepted image for device %d", nDeviceType);
        return;
    }
    uvo::DevUpgrade *up = engine();
    if (!up)
        return;
    // A range of 0 to 0 makes Qt show a busy bar; refreshProgress() sets 0 to 100 once the engine
    // is sending.
    ui.progressBar->setRange(0, 0);
    ui.progressBar->show();
    nStallTicks = 0;
    // The stall count starts from the engine's present percentage, so a value left from an earlier
    // run is not taken for progress.
    nLastPercent = up->nPercent;
    progressTimer.start();
    ui.label_Result->hide();
    // Exit stays locked during the run; setUpgradeResult() unlocks it when an outcome is shown.
    ui.buttonExit->setEnabled(false);
    ui.buttonUpgrade->setEnabled(false);
    ui.buttonRefresh->hide();
    refreshStatusInfo(tr("Upgrading ,please wait..."));

    up->nDeviceId = uint8_t(nDeviceType);
    up->nSubId = 0;
    up->nDirect = uvo::isDirectDevice(nDeviceType) ? 1 : 0;
    // Makes the buffer the dialog's own, so the writable pointer given to the engine cannot reach
    // bytes shared with another QByteArray.
    firmwareData.detach();
    up->upgradeData(firmwareData.data(), int(firmwareData.size()), true);
}

void qUpdater::refreshProgress()
{
    uvo::DevUpgrade *up = engine();
    if (!up)
        return;
    if (up->bFinished) {
        ui.progressBar->setValue(100);
        // The timer stops before the message box opens. The box runs an event loop, and a further
        // tick would find bFinished still set and open a second box.
        progressTimer.stop();
        ui.progressBar->hide();
        qPageButton::bEnableAll = true;
        if (up->bResult) {
            const QString text = tr("Upgrade success! Please power cycle device!");
            refreshStatusInfo(text, 2);
            setUpgradeResult(true, true);
            KelumMessageBox::information(AppFrame::of(this), tr("Success"), text, tr("OK"));
        } else {
            const QString text = tr("Upgrade failure! Please power cycle device and try again!");
            refreshStatusInfo(text, 1);
            setUpgradeResult(false, true);
            KelumMessageBox::critical(AppFrame::of(this), tr("Failure"), text, tr("OK"));
        }
        cmdExit();
        return;
    }
    if (up->bSending) {
        if (ui.progressBar->maximum() == 0)
            ui.progressBar->setRange(0, 100);
        ui.progressBar->show();
        ui.progressBar->setValue(up->nPercent);
    }
    if (up->nPercent != nLastPercent) {
        nLastPercent = up->nPercent;
        nStallTicks = 0;
        return;
    }
    // The old count is compared and then raised: with kStallTicks at 300, unchanged ticks 1 to 300
    // pass and the 301st ends the run, about 30 s at 100 ms a tick. Each change of the percentage
    // starts the count again.
    if (nStallTicks++ >= kStallTicks) {
        refreshStatusInfo(tr("Upgrade timeout! Please power cycle device and try again!"), 1);
        ui.progressBar->hide();
        up->finishUpgrade(false);
        setUpgradeResult(false, true);
        nStallTicks = 0;
    }
}

void qUpdater::setUpgradeResult(bool result, bool show)
{
    // Hiding the mark does not unlock Exit; only a shown outcome does.
    if (!show) {
        ui.label_Result->hide();
        return;
    }
    ui.label_Result->setPixmap(QPixmap(result ? QStringLiteral(":/Utility/res/ok.png")
                                              : QStringLiteral(":/Utility/res/failure.png")));
    ui.label_Result->show();
    ui.buttonExit->setEnabled(true);
}

void qUpdater::onUpgradeStartCheck()
{
    // Verifying gets the full stall time for itself, whatever the sending had used up.
    nStallTicks = 0;
    refreshStatusInfo(tr("Verifying the data, Please wait..."));
}

void qUpdater::onUpgradeCheckResult(int result)
{
    // Changes the status line only; the outcome of the run is taken from bFinished and bResult in
    // refreshProgress().
    if (result == 0)
        refreshStatusInfo(tr("Verify Success!"), 2);
    else
        refreshStatusInfo(tr("Verify Failed!"), 1);
}

void qUpdater::onUpgradeError(int)
{
    // The code is not shown, and the progress timer runs on, so refreshProgress() still reports
    // how the run ends.
    refreshStatusInfo(tr("Upgrade Error!"), 1);
    ui.progressBar->hide();
}

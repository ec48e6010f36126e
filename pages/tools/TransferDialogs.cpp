/*
 * Runs the parameter-memory export and import as modal dialogs driven by device replies. exec
 * opens the modal loop, showEvent queues begin, begin sends the first frame, and fireNotify hands
 * later replies to onFrame, where the transfer object picks the next frame and advance sends it.
 * finish, reached on completion or through fail, closes the dialog and stores a closure that exec
 * runs after the loop has ended. The end flag is not reset, so one dialog object serves one
 * transfer.
 */
#include "TransferDialogs.h"

#include "Fonts.h"
#include "Log.h"
#include "MessageBox.h"
#include "AppFrame.h"

#include <QProgressBar>

#include <utility>

using parammem::Step;

QoxTransferDialog::QoxTransferDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      layout(parammem::Layout::fromConfig())
{
    setModal(true);
    szSuffix = layout.suffix;
}

// A finished dialog may still be registered as a listener, so late notices are dropped first. A
// frame notice without a header is skipped too.
void QoxTransferDialog::fireNotify(const uvo::DevNotify &notify)
{
    if (bFinished)
        return;
    if (notify.type == uvo::DEV_NOTIFY_DISCONNECTED)
        fail();
    else if (notify.type == uvo::DEV_NOTIFY_FRAME && notify.header)
        onFrame(notify.header);
}

void QoxTransferDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (bStarted)
        return;
    // A dialog that is hidden and shown again gets another show event; the flag keeps that from
    // starting a second transfer.
    bStarted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!bFinished && isVisible()) // not dismissed in the meantime
                begin();
        },
        Qt::QueuedConnection);
}

bool QoxTransferDialog::send(const QByteArray &frame)
{
    uvo::DevIo *dev = devIo();
    if (dev && dev->Write(frame))
        return true;
    fail();
    return false;
}

bool QoxTransferDialog::advance(Step step, const QByteArray &next, QProgressBar *bar, int value, int maximum)
{
    switch (step) {
    case Step::Ignored:
        return false;
    case Step::Send:
        // The maximum goes first because QProgressBar ignores a value outside its range: with the
        // range still 0 to 100, a value of 120 would be dropped.
        bar->setMaximum(maximum);
        bar->setValue(value);
        send(next);
        return false;
    case Step::Failed:
        fail();
        return false;
    case Step::Done:
        break;
    }
    return true;
}

bool QoxTransferDialog::finish(bool accepted, std::function<void()> outcome)
{
    if (bFinished)
        return false;
    // Set before accept or reject, so that a notice arriving while the dialog closes finds it
    // ended and cannot replace the stored outcome.
    bFinished = true;
    pendingOutcome = std::move(outcome);
    if (accepted)
        accept();
    else
        reject();
    return true;
}

int QoxTransferDialog::exec()
{
    const int result = QDialog::exec();
    // The exchange empties the member before the closure runs, so an outcome is shown at most
    // once. After Escape nothing was stored and no box appears.
    if (auto outcome = std::exchange(pendingOutcome, {}))
        outcome();
    return result;
}

QWidget *QoxTransferDialog::owner()
{
    return parentWidget() ? parentWidget() : this;
}

// --------------------------------------------------------------- export

QoxExportProgressDialog::QoxExportProgressDialog(QWidget *parent)
    : QoxTransferDialog(parent), transfer(layout)
{
    ui.setupUi(this);
    KelumFonts::applyPixelFonts(this);
}

void QoxExportProgressDialog::begin()
{
    ui.progressBar->setRange(0, 100);
    ui.progressBar->setValue(0);
    // A pipe, a device or a folder under the chosen name is not written
    // into: end before the memory is read.
    if (!parammem::isFileOrAbsent(szFileName)) {
        addLog(3, "Export", "not a regular file: %s", qPrintable(szFileName));
        fail();
        return;
    }
    send(transfer.start());
}

void QoxExportProgressDialog::onFrame(const uvo::cmd_header *header)
{
    QByteArray next;
    const Step step = transfer.onFrame(header, &next);
    if (!advance(step, next, ui.progressBar, transfer.progressValue(), transfer.progressMaximum()))
        return;
    QString error;
    if (!parammem::writeFile(szFileName, layout, transfer.image(), &error)) {
        addLog(3, "Export", "cannot write %s: %s", qPrintable(szFileName), qPrintable(error));
        fail();
        return;
    }
    finish(true, [this] { KelumMessageBox::information(owner(), windowTitle(), tr("Export Complete"), tr("OK")); });
}

void QoxExportProgressDialog::fail()
{
    finish(false, [this] { KelumMessageBox::information(owner(), windowTitle(), tr("Export Failure"), tr("OK")); });
}

// --------------------------------------------------------------- import

QoxImportProgressDialog::QoxImportProgressDialog(QWidget *parent)
    : QoxTransferDialog(parent), transfer(layout, &file)
{
    ui.setupUi(this);
    KelumFonts::applyPixelFonts(this);
    nFileVersion = layout.fileVersion;
    // fromConfig narrows both numbers to signed bytes; the cast back gives the unsigned value
    // again, so -56 reads as 200.
    nFwMinor = uint8_t(layout.fwMinor);
    nFwHide = uint8_t(layout.fwHide);
}

void QoxImportProgressDialog::begin()
{
    ui.progressBar->setRange(0, 100);
    ui.progressBar->setValue(0);
    // The condition below works in order: open the file, read past the header so that it stands at
    // the first block, then let the transfer make its first frame.
    file.setFileName(szFileName);
    QByteArray frame;
    // The opener checked the header; the blocks are read as they go out.
    if (!file.open(QIODevice::ReadOnly) || file.read(parammem::kHeaderSize).size() != parammem::kHeaderSize
        || transfer.start(&frame) != Step::Send) {
        fail();
        return;
    }
    send(frame);
}

void QoxImportProgressDialog::onFrame(const uvo::cmd_header *header)
{
    QByteArray next;
    const Step step = transfer.onFrame(header, &next);
    if (!advance(step, next, ui.progressBar, transfer.progressValue(), transfer.progressMaximum()))
        return;
    if (!finish(true, [this] {
            KelumMessageBox::information(AppFrame::of(this), tr("Import Complete"),
                                         tr("Please re-power the controller."), tr("OK"));
            if (AppFrame::of(this))
                AppFrame::of(this)->_loadAllParameters();
        }))
        return;
    file.close();
}

void QoxImportProgressDialog::fail()
{
    // If a refused write also raises a disconnect notice, fail runs twice; the second call gets
    // false here and leaves.
    if (!finish(false, [this] {
            KelumMessageBox::information(AppFrame::of(this), windowTitle(), tr("Import Failure"), tr("OK"));
        }))
        return;
    file.close();
}

#pragma once

// The modal progress dialogs of the parameter-memory export and import.
// Each is a device listener while its opener has it added; it drives its
// transfer from the replies and ends by itself: on completion, on a failure
// the controller reports, when the link goes away or refuses a frame, or
// when the user presses Escape. What the end shows (a message box, the
// reload after an import) comes once the modal run is over: a box opened
// from inside a device notification would run its event loop in the middle
// of the device's handling of that notice.

#include "DevIo.h"
#include "MemoryTransfer.h"

#include <QDialog>
#include <QFile>
#include <QString>

#include <functional>

#include "ui_ExportProgressDialog.h"
#include "ui_ImportProgressDialog.h"

class QProgressBar;

// What both dialogs share: the title-bar-only window, the link watch and
// the one-shot end.
class QoxTransferDialog : public QDialog, public uvo::DevListener {
    Q_OBJECT
public:
    explicit QoxTransferDialog(QWidget *parent);

    void fireNotify(const uvo::DevNotify &notify) override;

    // Runs the dialog modally, then shows how the transfer ended.
    int exec() override;

    QString szFileName; // set by the opener
    QString szSuffix;   // the parameter-file suffix of this build

protected:
    // Starts the transfer once the dialog's own event loop runs, so that an
    // end at the very first step closes a running dialog.
    void showEvent(QShowEvent *event) override;
    virtual void begin() = 0;
    virtual void onFrame(const uvo::cmd_header *header) = 0;
    virtual void fail() = 0;
    // Sends a frame; a refused one (port closed) ends the transfer.
    bool send(const QByteArray &frame);
    // Sends the next frame (with the progress) or ends on a failure; true
    // when the transfer is done.
    bool advance(parammem::Step step, const QByteArray &next, QProgressBar *bar, int value, int maximum);
    // Ends once: true the first time only. 'outcome' runs after the modal
    // run.
    bool finish(bool accepted, std::function<void()> outcome = {});
    // The window the end is shown over.
    QWidget *owner();

    parammem::Layout layout;

private:
    std::function<void()> pendingOutcome;
    bool bFinished = false;
    bool bStarted = false;
};

class QoxExportProgressDialog : public QoxTransferDialog {
    Q_OBJECT
public:
    explicit QoxExportProgressDialog(QWidget *parent);
    QProgressBar *progressBar() const { return ui.progressBar; }

protected:
    void begin() override;
    void onFrame(const uvo::cmd_header *header) override;
    void fail() override;

private:
    Ui_ExportProgressDialog ui;
    parammem::ExportTransfer transfer;
};

class QoxImportProgressDialog : public QoxTransferDialog {
    Q_OBJECT
public:
    explicit QoxImportProgressDialog(QWidget *parent);
    QProgressBar *progressBar() const { return ui.progressBar; }

    int32_t nFileVersion;
    uint8_t nFwMinor;
    uint8_t nFwHide;

protected:
    void begin() override;
    void onFrame(const uvo::cmd_header *header) override;
    void fail() override;

private:
    Ui_ImportProgressDialog ui;
    QFile file;
    parammem::ImportTransfer transfer;
};

#pragma once

// Tells the user whether a newer program exists: the running version, the
// release note of the newer one, Upgrade (the download page in the desktop's
// browser), Refresh and Close. A mandatory update ends the program when the
// dialog is closed without Upgrade (Escape included).

#include "ServiceReplies.h"
#include "ui_qSoftwareUpdater.h"

#include <QDialog>

class DataUploader;

class qSoftwareUpdater : public QDialog {
    Q_OBJECT
public:
    explicit qSoftwareUpdater(QWidget *parent);
    // The service client, handed over by the program (none in a page or
    // dialog built without it).
    void setServiceClient(DataUploader *serviceClient);

    void doSoftwareUpdate(tagSoftwareInfo &info);
    void onNoSoftwareUpdates();
    // The check got no answer: says so and offers Refresh again; an offer
    // shown before stays.
    void onSoftwareCheckFailed();
    // Close, Escape and any close request end here: a mandatory update
    // then ends the program.
    void reject() override;

    bool bMustUpdate = false;
    QString szDownloadUrl;
    Ui_qSoftwareUpdater ui;

public slots:
    void onRefreshButtonClicked();
    void onUpdateButtonClicked();

private:
    DataUploader *client = nullptr;
};

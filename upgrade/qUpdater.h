#pragma once

// The online firmware-upgrade dialog as the main window owns it: hidden,
// receives every device notification, refreshes the versions it shows.

#include "DevIo.h"

#include <QDialog>

class QLabel;

class qUpdater : public QDialog, public uvo::DevListener {
    Q_OBJECT
public:
    explicit qUpdater(QWidget *parent);

    void fireNotify(const uvo::DevNotify &notify) override;
    // Shows the firmware versions of the model's "fw_" keys.
    void refreshVersionInfo();

    int refreshCount() const { return nRefreshes; }

private:
    QLabel *versions = nullptr;
    int nRefreshes = 0;
};

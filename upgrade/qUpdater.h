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

    // The update flag string of a device type, sent as "series" by every
    // firmware query: the model's "series" with the device's suffix (the
    // receiver's also with its band, dots removed), fixed strings for the
    // gimbal units, "" for a number that names no device.
    static QString getUpdateFlagString(int deviceType);
    // The device's translated display name ("Receiver-" with the band for
    // the receiver); "" for a number that names no device.
    static QString getUpdateModuleName(int deviceType);

    // Opening: the caller sets the device type, calls doEnterPage(), then
    // shows the dialog.
    void doEnterPage();

    // The device type the dialog works for; 0 when it works for none.
    int nDeviceType = 0;

signals:
    void signal_EnterPage();

private:
    QLabel *versions = nullptr;
    int nRefreshes = 0;
};

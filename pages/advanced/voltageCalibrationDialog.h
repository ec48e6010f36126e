#pragma once

// Asks for the battery voltage as measured with a meter. The voltage page
// fills in the live reading, runs the dialog and, on OK, sends the entered
// value in its calibration write; the dialog itself sends nothing.

#include "ui_voltageCalibrationDialog.h"

#include <QDialog>

class voltageCalibrationDialog : public QDialog {
    Q_OBJECT
public:
    explicit voltageCalibrationDialog(QWidget *parent);
    ~voltageCalibrationDialog() override;

    Ui_DlgVoltageCalibration ui;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void OnCalibrationChanged(double value);
};

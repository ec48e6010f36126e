/*
 * Dialog for entering a measured voltage, whose OK button is enabled only while
 * calibrationAccepted() agrees with the entered value.
 */
#include "voltageCalibrationDialog.h"

#include "AdvancedRules.h"
#include "Fonts.h"

voltageCalibrationDialog::voltageCalibrationDialog(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    KelumFonts::applyPixelFonts(this);
    connect(ui.sbCalibration, &QDoubleSpinBox::valueChanged, this, &voltageCalibrationDialog::OnCalibrationChanged);
}

voltageCalibrationDialog::~voltageCalibrationDialog() = default;

void voltageCalibrationDialog::showEvent(QShowEvent *event)
{
    // The page writes the next live reading over this.
    ui.CNTVOLTAGE->setText(tr("DISCONNECTED"));
    // valueChanged is not emitted when the box is set to the value it already holds, so the OK
    // button is evaluated again at each showing.
    OnCalibrationChanged(ui.sbCalibration->value());
    QDialog::showEvent(event);
}

void voltageCalibrationDialog::OnCalibrationChanged(double value)
{
    ui.pbOK->setEnabled(voltage::calibrationAccepted(value));
}

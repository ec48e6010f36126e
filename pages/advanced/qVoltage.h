#pragma once

// Low-voltage protection: the live battery voltage, the protection switch,
// the battery type and two protection levels (each entered as a no-load
// voltage and the loss under load; the controller stores the loss and the
// loaded voltage), and the calibration of the controller's voltage reading.

#include "AdvancedRules.h"
#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qVoltage.h"

class QLabel;
class voltageCalibrationDialog;

class qVoltage : public qPageTemplate {
    Q_OBJECT
public:
    qVoltage(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qVoltage() override;
    // The calibration dialog is a dialog of the window.
    void setFrame(AppFrame *window) override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doResetParameters() override;
    void doUpdateGUI() override;

    // Fills the fields the form sets; false (nothing to send) while no
    // battery type is chosen.
    bool GetVoltageFormGUI(qox::tagVoltage &record) const;
    void LockRange(int cells);
    void UnlockRange();

    voltageCalibrationDialog *calibrationDialog() const { return pCaliDialog; }
    bool voltageReceived() const { return recordReceived(uvo::cmd_voltage_ack); }

public slots:
    void ResetParameters();
    void OnConfigure();
    void PageEnter();
    void PageLeave();
    void OnPageTick();
    void CompareWithMemory();
    void OnCalibration();
    void OnClickON();
    void OnClickOFF();
    void OnConfigChanged();
    void OnBatteryChanged(int index);
    void onQoxDoubleSpinBoxValueChanged(double value) override;

private:
    voltage::Form formNow() const;
    bool askWhileUnreceived();
    void writeRecord();
    void setProtectionWidgetsEnabled(bool enabled);
    void widenRanges();
    void showLiveVoltage();
    void showVoltageRecord();
    QList<QWidget *> protectionWidgets() const;

    Ui_qVoltage ui;
    QLabel *lbLedWarning = nullptr;
    voltageCalibrationDialog *pCaliDialog = nullptr;
    double dNoLoad1 = 0;
    double dNoLoad2 = 0;
    bool bCalibrationOk = false;
    // The battery type the page shows from a reply or a battery change; a
    // user's choice of the same type again changes nothing.
    int nShownBattery = -1;
};

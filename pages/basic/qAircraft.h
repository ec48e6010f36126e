#pragma once

// The mixer page: which motor mixer the controller uses (a row of picture
// radio buttons, written the moment one is clicked), an eight-motor custom
// mixing table, and the door to the motor test.

#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qAircraft.h"

class qMotorTestDlg;

class qAircraft : public qPageTemplate {
    Q_OBJECT
public:
    qAircraft(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qAircraft() override;
    // The motor test dialog is a dialog of the window.
    void setFrame(AppFrame *window) override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doResetParameters() override;
    void doUpdateGUI() override;

    // Fills the mixer record to write: the code of the checked button (255
    // when none), and for the custom code the table; everything else comes
    // from the cached record. Returns the code.
    int GetGUIData(qox::tagSwash &record);
    void Init_Support();
    void setCustomShown(bool shown);
    void setCustomStatus(bool enabled);

    int mixerType() const { return nMixerType; }
    bool swashReceived() const { return recordReceived(uvo::cmd_swash_ack); }
    qMotorTestDlg *motorTestDialog() const { return pMotorTestDlg; }

public slots:
    void ResetParameters();
    void OnNormalType();
    void OnConfigure();
    void OnCustomizeBtn();
    void PageEnter();
    void PageLeave();
    void CompareWithMemory();
    void ChangeTabPage();
    void on_BTN_MOTOR_TEST_clicked();
    void on_BTN_MOTOR_TEST_2_clicked();

private:
    void showMixer();
    void writeMixer();
    void updateWriteControls();
    QList<QWidget *> customWidgets() const;
    QList<QRadioButton *> mixerButtons() const;
    QoxSpinBox *cell(int k) const; // k = 1..32

    Ui_qAircraft ui;
    int nMixerType = -1;
    int nLastWrittenMixerType = -1; // since the last read; -1 when none
    bool bCustomStatus = false;
    qMotorTestDlg *pMotorTestDlg = nullptr;
};

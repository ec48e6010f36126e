#pragma once

// The gimbal output: on or off, servo frequency, travel limits, automatic
// gains and directions, and the manual pitch speed, all in one controller
// record. The mixer record tells whether the frame may use the gimbal
// ports at all (eight-rotor frames drive motors from them).

#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qGimbal.h"

class qGimbal : public qPageTemplate {
    Q_OBJECT
public:
    qGimbal(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qGimbal() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doResetParameters() override;

    // The record a write sends, as the form shows it.
    void GetGimbalFormGUI(qox::tagGimbal &record) const;
    bool gimbalReceived() const { return recordReceived(uvo::cmd_gimbal_ack); }
    bool mixerReceived() const { return recordReceived(uvo::cmd_swash_ack); }
    int mixerType() const { return nMixerType; }

public slots:
    void ResetParameters();
    void OnConfigure();
    void PageEnter();
    void PageLeave();
    void CompareWithMemory();
    void OnPageTick();
    void OnUIUpdate();
    void OnUpdate(const gimbal_body &record);
    void onQoxSpinBoxValueChanged(int value) override;
    void onQoxDoubleSpinBoxValueChanged(double value) override;

private:
    void switchOffShown();

    Ui_qGimbal ui;
    int nMixerType = -1;
};

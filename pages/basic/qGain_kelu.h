#pragma once

// The gain page of the Basic tab: basic and attitude gains with their
// remote-adjust knobs ("INH", "X1", "X2": the combo index is the knob value),
// and, in inner mode only, the autopilot loop gains.

#include "GainPageBase.h"

#include "ui_qGainKelu.h"

class qGain_kelu : public GainPageBase {
    Q_OBJECT
public:
    qGain_kelu(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qGain_kelu() override;

    void InitKnobList();
    void SetAllParamZero();
    void GetFlybarFormGUI(qox::tagFBL &record) const { record = fblToWrite(); }
    void GetHFDataFromGUI(qox::tagHighFreqKnob &record) const { record = hfKnobToWrite(); }
    void GetAutoPilotFormGUI(qox::tagAutoPilot &record) const { record = autoPilotToWrite(); }
    unsigned char GetKnobChannel(QComboBox *combo) const { return static_cast<unsigned char>(combo->currentIndex()); }
    void ChannelSet(QComboBox *combo, unsigned char value) { combo->setCurrentIndex(value); }

protected:
    int knobValueForIndex(int index) const override { return index; }
    int indexForKnobValue(int value) const override { return value; }
    bool writesAdvancedValues() const override;
    bool basicWriteCarriesAutoPilot() const override;
    bool rewritesUnmarkedAutoPilot() const override { return true; }
    QList<uint16_t> restoreIds() const override;
    double pitchPxxValue() const override { return ui.sbPitchPxx->value(); }
    void setPitchPxxValue(float value) override;

private:
    Ui_qGainKelu ui;
};

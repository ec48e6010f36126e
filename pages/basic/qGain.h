#pragma once

// The extended gain page (built, shown by no container): the same records
// as the gain page, knob combos "INH", "X2", "X3" where index 1 means knob
// value 2 and index 2 knob value 1, the Advanced tab always reachable and
// its values always written.

#include "GainPageBase.h"

#include "ui_qGain.h"

class qGain : public GainPageBase {
    Q_OBJECT
public:
    qGain(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qGain() override;

    void InitKnobList();
    void SetAllParamZero();
    void HideKnobX2Channel(bool hide);
    void GetFlybarFormGUI(qox::tagFBL &record) const { record = fblToWrite(); }
    void GetHFDataFromGUI(qox::tagHighFreqKnob &record) const { record = hfKnobToWrite(); }
    void GetAutoPilotFormGUI(qox::tagAutoPilot &record) const { record = autoPilotToWrite(); }
    unsigned char GetKnobChannel(QComboBox *combo) const;
    void ChannelSet(QComboBox *combo, unsigned char value);

signals:
    // The help item of the tab now in view, for the container's help pane.
    void helpRequested(QString item);

protected:
    int knobValueForIndex(int index) const override;
    int indexForKnobValue(int value) const override;
    bool writesAdvancedValues() const override { return true; }
    bool basicWriteCarriesAutoPilot() const override { return false; }
    bool rewritesUnmarkedAutoPilot() const override { return false; }
    QList<uint16_t> restoreIds() const override;
    double pitchPxxValue() const override { return ui.sbPitchPxx->value(); }
    void setPitchPxxValue(float value) override { ui.sbPitchPxx->setValue(double(value)); }
    void tabChanged(int index) override;

private:
    Ui_qGain ui;
};

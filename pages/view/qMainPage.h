#pragma once

// The landing View tab: a read-only summary of the controller's
// configuration, the receiver channels and battery voltage polled every
// 100 ms while the tab is in view, and the six basic and attitude gains with
// their knob channels, written back on Enter or a knob choice. The container
// builds it as (no parent, 0, 1, 18); it listens to the device for the whole
// run, so it also shows the records other pages ask for.

#include "CmdTable.h"
#include "GainBoxes.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qMainPage.h"

class DataUploader;

class QComboBox;
class QLabel;
class QSlider;
class QTimer;
class SliderStyle;

class qMainPage : public qPageTemplate {
    Q_OBJECT
public:
    qMainPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
    // The service client, handed over by the program (none in a page or
    // dialog built without it).
    void setServiceClient(DataUploader *serviceClient);
    ~qMainPage() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doLoadParameters() override;

    // The two gain records as a write would send them now.
    qox::tagFBL fblToWrite() const;
    qox::tagHighFreqKnob hfKnobToWrite() const;
    // The record has been accepted since the port opened: only then is it
    // written back.
    bool fblReceived() const { return recordReceived(uvo::cmd_fbl_ack); }
    bool hfKnobReceived() const { return recordReceived(uvo::cmd_hfknob_ack); }
    bool followFlag(const char *boxName) const { return gainBoxes.followFlag(boxName); }
    // Poll ticks that found the page visible, over the whole run; every
    // tenth (from the first) also reads the live voltage.
    static int visiblePollCount();
    QTimer *pollTimerForTest() const { return pollTimer; }

public slots:
    void PageTick();
    void PageEnter();
    void PageLeave();
    void OnCaliRequest();
    void CompareWithMemory();
    void PitchGainManualInput();
    void RollGainManualInput();
    void VerticalGainManualInput();
    void AileFBManualInput();
    void ElevFFManualInput();
    void ElevFBManualInput();
    void WriteFBLParameters(int index);
    void WriteFBLParameters();
    void WriteJIT(int index);
    void WriteJIT();
    void WriteGain();
    void onQoxSpinBoxValueChanged(int value) override;
    void onGetAddressResult(int code);

private:
    DataUploader *client = nullptr;
    void InitKnobList();
    void OnUpdate(const qox::tagHighFreqKnob &record);
    void OnUpdate(const qox::tagFBL &record);
    void showLiveVoltage();
    void showChannels();
    void showMounting();
    void clearLiveValues();
    void fitVoltageValue();
    QList<QSlider *> channelSliders() const;
    QList<QLabel *> channelNumbers() const;
    void updateWriteControls();
    void onLinkChanged(bool connected);
    void onLinkLost();
    void watchSummary();
    QList<QComboBox *> knobCombos() const;

    Ui_MainPage ui;

    // The six gain boxes and their knob combos, with the gain-edit rules.
    GainBoxes gainBoxes;
    // The channel number boxes have been fixed to their laid-out size.
    bool bChannelBoxesFixed = false;

    SliderStyle *sliderStyleSwitch = nullptr;
    SliderStyle *sliderStyleStick = nullptr;
    QTimer *pollTimer = nullptr;
};

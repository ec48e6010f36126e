#pragma once

// What the two gain pages share: three records (basic gains with their
// knobs, attitude gains with their knobs, autopilot loop gains), the six gain
// boxes kept by the gain-edit rules (which box follows the controller, what a
// lock drops, when a record may be written and from what), the autopilot
// writes that start from the cached record, and the comparison with the
// controller's copy. The pages differ in how a knob combo index maps to a
// knob value and in what goes into the autopilot record.

#include "CmdTable.h"
#include "GainBoxes.h"
#include "Records.h"
#include "qPageTemplate.h"

class QAbstractSpinBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QoxDoubleSpinBox;
class QoxSpinBox;

class GainPageBase : public qPageTemplate {
    Q_OBJECT
public:
    GainPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~GainPageBase() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doResetParameters() override;
    // Also drops uncommitted edits when the port opens.
    void fireNotify(const uvo::DevNotify &notify) override;

    // Records as the next write would send them.
    qox::tagFBL fblToWrite() const;
    qox::tagHighFreqKnob hfKnobToWrite() const;
    qox::tagAutoPilot autoPilotToWrite() const;

    bool fblReceived() const { return recordReceived(uvo::cmd_fbl_ack); }
    bool hfKnobReceived() const { return recordReceived(uvo::cmd_hfknob_ack); }
    bool autoPilotReceived() const { return recordReceived(uvo::cmd_autopilot_ack); }
    bool followFlag(const char *boxName) const { return gainBoxes.followFlag(boxName); }

public slots:
    void ResetParameters();
    void PageEnter();
    void PageLeave();
    void OnPageTick();
    void CompareWithMemory();
    void OnUpdate(const autopilot_body &record);
    void OnUpdate(const fblknob_body &record);
    void OnUpdate(const hfknob_body &record);
    void ChangeTabPage();
    void onQoxSpinBoxValueChanged(int value) override;
    void onQoxDoubleSpinBoxValueChanged(double value) override;
    void PitchGainManualInput();
    void RollGainManualInput();
    void VerticalGainManualInput();
    void AileFFManualInput();
    void AileFBManualInput();
    void ElevFFManualInput();
    void ElevFBManualInput();
    void WriteJIT(int index);
    void WriteJIT();
    void WriteFBLParameters(int index);
    void WriteFBLParameters();
    void WriteGain();
    void WriteGPS();

protected:
    struct Widgets {
        QoxSpinBox *SB_ElevFB, *SB_AileFB, *SB_ElevFF, *Vertical_Gain, *Pitch_Gain, *Roll_Gain;
        QoxDoubleSpinBox *SB_PitchI, *SB_PitchV, *SB_VerticalI, *SB_VerticalV;
        QAbstractSpinBox *sbPitchPxx;
        QComboBox *CBB_AileFB, *CBB_ElevFF, *CBB_ElevFB, *CB_HighFreqFB, *CB_HighFreqLR, *CB_HighFreqV;
        QTabWidget *tabs;
        QPushButton *pB_DEFAULT, *pB_Basic, *pB_Advance;
        QLabel *label_tip; // null on the extended page
    };
    // The two gain forms give their widgets the same names.
    template <class Form>
    static Widgets widgetsOf(const Form &ui, QLabel *tip)
    {
        return Widgets{ui.SB_ElevFB,     ui.SB_AileFB,     ui.SB_ElevFF,     ui.Vertical_Gain,
                       ui.Pitch_Gain,    ui.Roll_Gain,     ui.SB_PitchI,     ui.SB_PitchV,
                       ui.SB_VerticalI,  ui.SB_VerticalV,  ui.sbPitchPxx,    ui.CBB_AileFB,
                       ui.CBB_ElevFF,    ui.CBB_ElevFB,    ui.CB_HighFreqFB, ui.CB_HighFreqLR,
                       ui.CB_HighFreqV,  ui.Gain_tabWidget, ui.pB_DEFAULT,   ui.pB_Basic,
                       ui.pB_Advance,    tip};
    }
    // Called by the derived constructor after its setupUi.
    void setupGainPage(const Widgets &widgets);

    // Combo index <-> 2-bit knob value.
    virtual int knobValueForIndex(int index) const = 0;
    virtual int indexForKnobValue(int value) const = 0;
    // The five autopilot boxes go into the written record (else 100.0 each).
    virtual bool writesAdvancedValues() const = 0;
    // A basic-record write is followed by an autopilot write.
    virtual bool basicWriteCarriesAutoPilot() const = 0;
    // A received autopilot record without the host's marker is rewritten
    // (once per port opening).
    virtual bool rewritesUnmarkedAutoPilot() const = 0;
    // The restore-defaults frames, in order.
    virtual QList<uint16_t> restoreIds() const = 0;
    virtual double pitchPxxValue() const = 0;
    virtual void setPitchPxxValue(float value) = 0;
    virtual void tabChanged(int index);

    QList<QComboBox *> knobCombos() const;

    Widgets w{};
    // Cleared by a slot that nothing connects; nothing reads it.
    bool bFollowAileFF = true;

private:
    void sendAutoPilot();
    void updateWriteControls();
    void onLinkLost(const QList<quint16> &arrivedBefore);
    // Every box follows the cache again, showing the records named.
    void dropUncommittedEdits(bool fbl, bool hfKnob, bool autoPilot);
    void showAutoPilot(const autopilot_body &record);

    bool bAutoPilotRewritten = false;
    GainBoxes gainBoxes;
};

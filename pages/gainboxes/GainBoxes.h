#pragma once

// The six gain boxes and their knob combos on a page that edits the gains
// (the Gain page and the View page give them the same names), kept by the
// gain-edit rules: a record shown fills the combos and the boxes that follow
// the controller, a record's boxes and combos are enabled while it may be
// written, and a write takes what they hold.

#include "GainEdit.h"
#include "Records.h"

#include <array>
#include <functional>

class QComboBox;
class QObject;
class QWidget;
class QoxSpinBox;
namespace uvo {
class DevIo;
}

class GainBoxes {
public:
    // Combo index to knob value, and knob value to combo index, for the
    // page's knob lists.
    using KnobMap = std::function<int(int)>;

    template <class Form>
    void attach(const Form &ui, KnobMap valueForIndex, KnobMap indexForValue)
    {
        boxes = {ui.SB_AileFB, ui.SB_ElevFF, ui.SB_ElevFB, ui.Pitch_Gain, ui.Roll_Gain, ui.Vertical_Gain};
        combos = {ui.CBB_AileFB, ui.CBB_ElevFF, ui.CBB_ElevFB, ui.CB_HighFreqFB, ui.CB_HighFreqLR, ui.CB_HighFreqV};
        knobValue = std::move(valueForIndex);
        knobIndex = std::move(indexForValue);
    }

    // The combos take the record's knobs, the boxes that follow its gains.
    void show(const qox::tagFBL &record) { show(rules.show(record)); }
    void show(const qox::tagHighFreqKnob &record) { show(rules.show(record)); }
    // Enables each record's boxes and combos while it may be written.
    void enableWriting() const;
    // Marks a gain box red or black as its value differs from the
    // controller's or not. The mark holds while the box is enabled: a box of
    // a locked record keeps the greyed look of a disabled box, as its knob
    // combo does, instead of reading as editable.
    static void mark(QWidget *box, bool equal);
    bool followFlag(const char *boxName) const;

    // The records as a write would send them now.
    qox::tagFBL fblToWrite() const;
    qox::tagHighFreqKnob hfKnobToWrite() const;
    // Writes the record (once it has come on this port opening); its boxes
    // then show the controller's answer.
    void write(gains::Record record, uvo::DevIo *dev);

    // A knob chosen by 'sender' for the record: true when it is to be
    // written. Nothing is written without a sending combo, nor when the
    // combo names the knob the cached record holds; a combo that is not one
    // of the record's three always writes.
    bool knobChoiceWrites(const QObject *sender, gains::Record record) const;

    gains::GainEdit rules;

private:
    void show(const gains::Shown &shown);
    gains::Entry entry() const;

    std::array<QoxSpinBox *, gains::kBoxes> boxes{};
    std::array<QComboBox *, gains::kBoxes> combos{};
    KnobMap knobValue;
    KnobMap knobIndex;
};

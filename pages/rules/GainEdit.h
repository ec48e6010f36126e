#pragma once

// How the six gain boxes are edited, on the Gain page of the Basic tab and
// in the gain group of the View tab alike. Three boxes belong to the basic
// record (roll, yaw and pitch gains with their knobs) and three to the
// attitude record (pitch, roll and vertical gains with their knobs); each
// record starts with a knob word whose bit 15 says whether the controller
// allows adjusting it.
//
// The rules: a box follows the controller (takes the gain of each record
// shown) until the user types into it; it follows again once its record is
// written, on entering the page, on a restore of defaults and on each port
// opening or loss. A record the controller locks (bit 15 clear) is the
// controller's alone: its boxes follow again, dropping what was typed into
// them, and a write sends it back with the controller's own gains and knobs,
// so that a commit in the other record cannot carry a value typed before the
// lock. A record's boxes and knobs can be used only while it has been
// received on this port opening and is not locked. A commit (Enter in any
// box, a knob changed) writes both records, the attitude record first, each
// starting from the cached record with the gains and knob fields of its
// boxes.

#include "Records.h"

#include <array>
#include <cstdint>

namespace gains {

enum class Record { Basic, Attitude };

enum Box { BasicRoll, BasicYaw, BasicPitch, AttitudePitch, AttitudeRoll, Vertical };
constexpr int kBoxes = 6;

Record recordOf(Box box);
// Where the box's 2-bit knob field sits in its record's knob word (the
// layout basic::kBasicKnobShifts and kAttitudeKnobShifts state).
int knobShift(Box box);
// The record's boxes, in the order of their knob fields.
std::array<Box, 3> boxesOf(Record record);

// The records a commit writes, in this order.
constexpr std::array<Record, 2> kCommitOrder{Record::Attitude, Record::Basic};

// What the boxes and their knob combos hold, by box: the gain and the knob
// value (a combo without a current item gives -1, which goes out as 3, the
// value it could not show).
struct Entry {
    std::array<int, kBoxes> gain{};
    std::array<int, kBoxes> knob{};
};

// What showing a record does to its three boxes and their combos.
struct Shown {
    std::array<Box, 3> box{};
    std::array<int, 3> knob{};    // the knob value each combo shows
    std::array<bool, 3> takes{};  // the box follows: it shows 'gain'
    std::array<int, 3> gain{};
};

class GainEdit {
public:
    GainEdit() { followAll(); }

    bool follows(Box box) const { return follow[box]; }
    // Any key but Enter, or the wheel, in the box.
    void typed(Box box) { follow[box] = false; }
    void followAll() { follow.fill(true); }
    // The record was written: its boxes show the controller's answer.
    void written(Record record);

    // A record shown, as received; a locked one drops what was typed into
    // its boxes.
    Shown show(const qox::tagFBL &record);
    Shown show(const qox::tagHighFreqKnob &record);
    // Bit 15 of the last knob word shown of the record.
    bool adjustable(Record record) const { return open[int(record)]; }
    // The record's boxes and knobs can be used.
    bool writable(Record record, bool receivedThisOpening) const
    {
        return receivedThisOpening && adjustable(record);
    }

    // The record a write sends, from the cached one.
    static qox::tagFBL toWrite(const qox::tagFBL &cached, const Entry &entry);
    static qox::tagHighFreqKnob toWrite(const qox::tagHighFreqKnob &cached, const Entry &entry);

    // A knob chosen in a box's combo is written when it differs from the
    // cached record's field (a value without an item counts as 3).
    static bool knobChanged(Box box, int knob, uint16_t cachedKnobWord);

private:
    Shown show(Record record, uint16_t knobWord, const std::array<int, 3> &gains);

    std::array<bool, kBoxes> follow{};
    std::array<bool, 2> open{};
};

} // namespace gains

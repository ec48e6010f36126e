/*
 * Ties the six gain boxes to the controller's two gain records and keeps two sets of flags: for
 * each box whether it follows the controller, for each record whether it may be adjusted. A
 * received record goes through show(), which sets those flags and returns what its boxes are to
 * display. On a commit the static toWrite() builds the outgoing record from the cached one and the
 * entry, without looking at the flags. boxesOf() fixes the order in which gains and knobs are
 * listed throughout.
 */
#include "GainEdit.h"

#include "BasicRules.h"

namespace gains {

Record recordOf(Box box)
{
    return box == BasicRoll || box == BasicYaw || box == BasicPitch ? Record::Basic : Record::Attitude;
}

// Finds the box's index among its record's boxes and takes the shift at the same index, so the
// shift tables must keep the order of boxesOf(): BasicYaw is at index 1 and gets
// kBasicKnobShifts[1].
int knobShift(Box box)
{
    const Record record = recordOf(box);
    const std::array<Box, 3> boxes = boxesOf(record);
    const std::array<int, 3> &shifts = record == Record::Basic ? basic::kBasicKnobShifts : basic::kAttitudeKnobShifts;
    for (int i = 0; i < 3; ++i) {
        if (boxes[i] == box)
            return shifts[i];
    }
    return 0;
}

std::array<Box, 3> boxesOf(Record record)
{
    if (record == Record::Basic)
        return {BasicRoll, BasicYaw, BasicPitch};
    return {AttitudePitch, AttitudeRoll, Vertical};
}

void GainEdit::written(Record record)
{
    for (Box b : boxesOf(record))
        follow[b] = true;
}

Shown GainEdit::show(Record record, uint16_t knobWord, const std::array<int, 3> &gains)
{
    open[int(record)] = basic::knobAdjustAllowed(knobWord);
    // A locked record's boxes cannot be edited: they show the controller's
    // values, so that nothing typed before the lock is left in them.
    if (!open[int(record)])
        written(record);
    Shown s;
    s.box = boxesOf(record);
    for (int i = 0; i < 3; ++i) {
        s.knob[i] = basic::knobField(knobWord, knobShift(s.box[i]));
        // Read after the lock check above: a box typed into before the lock is following again by
        // now, so it takes the controller's gain.
        s.takes[i] = follow[s.box[i]];
        s.gain[i] = gains[i];
    }
    return s;
}

Shown GainEdit::show(const qox::tagFBL &record)
{
    // The gains must be listed in the order of boxesOf(), which differs between the records: roll,
    // yaw, pitch here, but pitch, roll, vertical for the attitude record.
    return show(Record::Basic, record.nKnob, {record.nRollGain, record.nYawGain, record.nPitchGain});
}

Shown GainEdit::show(const qox::tagHighFreqKnob &record)
{
    return show(Record::Attitude, record.nKnob, {record.nPitchGain, record.nRollGain, record.nVerticalGain});
}

namespace {

// The entry with the record's boxes as the controller holds them.
Entry asHeld(Entry entry, Record record, uint16_t knobWord, const std::array<int, 3> &gains)
{
    const std::array<Box, 3> boxes = boxesOf(record);
    for (int i = 0; i < 3; ++i) {
        entry.gain[boxes[i]] = gains[i];
        entry.knob[boxes[i]] = basic::knobField(knobWord, knobShift(boxes[i]));
    }
    return entry;
}

} // namespace

qox::tagFBL GainEdit::toWrite(const qox::tagFBL &cached, const Entry &entry)
{
    // A locked record goes back with the controller's gains and knobs,
    // whatever the boxes show.
    const Entry e = basic::knobAdjustAllowed(cached.nKnob)
                        ? entry
                        : asHeld(entry, Record::Basic, cached.nKnob,
                                 {cached.nRollGain, cached.nYawGain, cached.nPitchGain});
    return basic::fblToWrite(cached, e.knob[BasicRoll], e.knob[BasicYaw], e.knob[BasicPitch], e.gain[BasicRoll],
                             e.gain[BasicYaw], e.gain[BasicPitch]);
}

qox::tagHighFreqKnob GainEdit::toWrite(const qox::tagHighFreqKnob &cached, const Entry &entry)
{
    // The lock is read from the cached knob word, not from what show() last stored.
    const Entry e = basic::knobAdjustAllowed(cached.nKnob)
                        ? entry
                        : asHeld(entry, Record::Attitude, cached.nKnob,
                                 {cached.nPitchGain, cached.nRollGain, cached.nVerticalGain});
    return basic::hfKnobToWrite(cached, e.knob[AttitudePitch], e.knob[AttitudeRoll], e.knob[Vertical],
                                e.gain[AttitudePitch], e.gain[AttitudeRoll], e.gain[Vertical]);
}

bool GainEdit::knobChanged(Box box, int knob, uint16_t cachedKnobWord)
{
    // -1 & 3 is 3, so a combo without a current item counts as changed unless the field already
    // holds 3.
    return (knob & 3) != basic::knobField(cachedKnobWord, knobShift(box));
}

} // namespace gains

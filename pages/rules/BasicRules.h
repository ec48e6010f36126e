#pragma once

// Rules of the basic setup pages that do not need a widget: knob words,
// the control-mode switch zones, the receiver flag bytes, the unit
// conversions and the tolerances used to decide whether a value on screen
// equals the controller's copy.

#include "Records.h"

#include <array>
#include <cstdint>

namespace basic {

// --- knob words: three 2-bit knob fields per record ---------------------
// Where each field sits in its record's knob word, in the order the record
// holds its gains: the basic record (roll, yaw, pitch) and the attitude
// record (pitch, roll, vertical). The only statement of that layout.
constexpr std::array<int, 3> kBasicKnobShifts{2, 4, 6};
constexpr std::array<int, 3> kAttitudeKnobShifts{0, 2, 4};
inline int knobField(uint16_t word, int shift)
{
    return (word >> shift) & 3;
}
// Replaces one 2-bit field; every other bit of the word is kept. A combo
// without a current item (index -1) gives 3, which is what the controller
// sent when the combo could not show it.
inline uint16_t withKnobField(uint16_t word, int shift, int value)
{
    return uint16_t((word & ~(3u << shift)) | ((unsigned(value) & 3u) << shift));
}
inline bool knobAdjustAllowed(uint16_t word)
{
    return (word & 0x8000u) != 0;
}

// The two gain records as a write sends them: the cached record with the
// three gains and the three knob values (2 bits each) replaced. The knob
// word carries the knob fields only: bit 15 (remote adjusting allowed) is
// the controller's and never sent back, nor is any other bit of it. Every
// other byte comes from the cached record.
qox::tagFBL fblToWrite(const qox::tagFBL &cached, int rollKnob, int yawKnob, int pitchKnob, int rollGain,
                       int yawGain, int pitchGain);
qox::tagHighFreqKnob hfKnobToWrite(const qox::tagHighFreqKnob &cached, int pitchKnob, int rollKnob,
                                   int verticalKnob, int pitchGain, int rollGain, int verticalGain);

// The extended gain page lists "INH", "X2", "X3": index 1 stands for knob
// value 2 and index 2 for knob value 1.
int extKnobValueForIndex(int index);
int extIndexForKnobValue(int value);

// --- control-mode switch ---------------------------------------------------
enum class ModeZone {
    FailsafeLeftEdge, // lFSLeft
    Gps,              // label_GPSATTI
    FailsafeLeft,     // label_FS_LEFT
    Atti,             // label_ATTI
    FailsafeRight,    // label_FS_RIGHT
    Manual,           // label_Manual and comboBoxMA
    FailsafeRightEdge // lFSRight
};
ModeZone modeZoneFor(int16_t value);

// Mode-switch byte (flag byte 2) to the mode combo index and back.
int modeIndexForSwitchByte(uint8_t value);
uint8_t switchByteForModeIndex(int index);

// Receiver advanced protection: flag byte 3 bit 0, inverted when the
// product code (flag byte 1) is 0x81.
bool protectionOn(const qox::tagCanFlag &flags);
qox::tagCanFlag withProtection(const qox::tagCanFlag &flags, bool on);

// --- mounting -----------------------------------------------------------------
// Metres in the record, centimetres on screen (single precision, as stored).
inline float metresToCentimetres(float metres)
{
    return metres * 100.0f;
}
inline float centimetresToMetres(double centimetres)
{
    return float(centimetres) / 100.0f;
}
// A box equals the controller's value when they are less than a millimetre
// apart (the boxes show whole centimetres).
bool mountingEqual(float cachedMetres, double boxCentimetres);

// --- autopilot gains -----------------------------------------------------------
// The decimal boxes equal the controller's float within 0.1 (exclusive).
bool autopilotClose(float cached, double boxValue);

} // namespace basic

/*
 * Translates knob words, switch bytes, flag bits and distances between the controller's records
 * and what the basic setup pages show. The functions depend on their arguments alone, and the
 * record builders change a copy, never the cached record. The knob packing relies on the shift
 * tables in the header, whose order has to match the argument order used here.
 */
#include "BasicRules.h"

#include <cmath>

namespace basic {

qox::tagFBL fblToWrite(const qox::tagFBL &cached, int rollKnob, int yawKnob, int pitchKnob, int rollGain,
                       int yawGain, int pitchGain)
{
    qox::tagFBL r = cached;
    // Packing starts from zero rather than from the cached word. Roll 1, yaw 2 and pitch 3 give 4
    // + 32 + 192 = 0xE4.
    uint16_t knob = 0;
    knob = withKnobField(knob, kBasicKnobShifts[0], rollKnob);
    knob = withKnobField(knob, kBasicKnobShifts[1], yawKnob);
    knob = withKnobField(knob, kBasicKnobShifts[2], pitchKnob);
    r.nKnob = knob;
    r.nRollGain = rollGain;
    r.nYawGain = yawGain;
    r.nPitchGain = pitchGain;
    return r;
}

qox::tagHighFreqKnob hfKnobToWrite(const qox::tagHighFreqKnob &cached, int pitchKnob, int rollKnob,
                                   int verticalKnob, int pitchGain, int rollGain, int verticalGain)
{
    qox::tagHighFreqKnob r = cached;
    // The fields sit two bits lower than in the basic record: pitch 1, roll 2 and vertical 3 give
    // 1 + 8 + 48 = 0x39.
    uint16_t knob = 0;
    knob = withKnobField(knob, kAttitudeKnobShifts[0], pitchKnob);
    knob = withKnobField(knob, kAttitudeKnobShifts[1], rollKnob);
    knob = withKnobField(knob, kAttitudeKnobShifts[2], verticalKnob);
    r.nKnob = knob;
    r.nPitchGain = pitchGain;
    r.nRollGain = rollGain;
    r.nVerticalGain = verticalGain;
    return r;
}

int extKnobValueForIndex(int index)
{
    switch (index) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        // Index -1, a combo without a current item, becomes 3, which extIndexForKnobValue hands
        // back as 3.
        return index & 3;
    }
}

int extIndexForKnobValue(int value)
{
    switch (value) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return value;
    }
}

// The bands do not overlap and together cover the whole int16_t range. For example, -900 is the
// left edge, -800 Gps, -400 left failsafe, 400 right failsafe and 800 Manual. What reaches the
// last return is 825 and up, apart from 1001.
ModeZone modeZoneFor(int16_t v)
{
    // 1001 is the one value above the manual zone that still reads as Atti.
    if (v == 1001 || (v >= -24 && v <= 24))
        return ModeZone::Atti;
    if (v >= 776 && v <= 824)
        return ModeZone::Manual;
    if (v >= -824 && v <= -776)
        return ModeZone::Gps;
    if (v <= -825)
        return ModeZone::FailsafeLeftEdge;
    if (v >= -775 && v <= -25)
        return ModeZone::FailsafeLeft;
    if (v >= 25 && v <= 775)
        return ModeZone::FailsafeRight;
    return ModeZone::FailsafeRightEdge;
}

int modeIndexForSwitchByte(uint8_t value)
{
    if (value == 0x81)
        return 0;
    if (value == 0x82)
        return 2;
    // Any other byte lands on the middle item, so 0x00 would be written back as 0x80.
    return 1;
}

uint8_t switchByteForModeIndex(int index)
{
    switch (index) {
    case 0:
        return 0x81;
    case 2:
        return 0x82;
    default:
        return 0x80;
    }
}

bool protectionOn(const qox::tagCanFlag &flags)
{
    const bool bit = (flags.nOnOff & 1) != 0;
    return flags.nProductCode == 0x81 ? !bit : bit;
}

qox::tagCanFlag withProtection(const qox::tagCanFlag &flags, bool on)
{
    qox::tagCanFlag out = flags;
    const bool bit = flags.nProductCode == 0x81 ? !on : on;
    // Only bit 0 changes. With product code 0x81, switching on clears it, so 0x05 becomes 0x04,
    // which protectionOn then reads as on.
    out.nOnOff = uint8_t(bit ? (flags.nOnOff | 1) : (flags.nOnOff & ~1));
    return out;
}

bool mountingEqual(float cachedMetres, double boxCentimetres)
{
    // The box value is converted to float metres first, like the record. Against 12 cm, a cached
    // 0.1204 is equal and 0.1215 is not.
    const float diff = cachedMetres - centimetresToMetres(boxCentimetres);
    return std::fabs(double(diff)) < 0.001;
}

bool autopilotClose(float cached, double boxValue)
{
    // Narrowing to float gives the box value the same rounding as the cached one.
    const double v = double(float(boxValue));
    return double(cached) > v - 0.1 && v + 0.1 > double(cached);
}

} // namespace basic

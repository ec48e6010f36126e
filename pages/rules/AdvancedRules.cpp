/*
 * Turns on-screen values into record fields and back for the gimbal, voltage and flight-limit
 * pages. The functions keep no state, so they can be called in any order and leave the cached
 * records they are given unchanged. Voltage writes start from a copy of the cached record, while
 * the flight-limit ones start from zeros and fall back on cached values when switched off.
 */
#include "AdvancedRules.h"

#include "MixerCatalogue.h"

#include <cmath>

namespace gimbal {

bool isOctoRotor(int mixerType)
{
    return uvo::isEightRotor(mixerType);
}

uint16_t onStateFor(bool onChecked, bool offChecked)
{
    if (onChecked)
        return 1;
    return offChecked ? 0 : 0xFFFF;
}

double shownGain(float recordGain)
{
    // The sign is dropped here and read separately by normalDirection: -125 shows as 12.5,
    // reversed.
    return std::fabs(double(recordGain)) / 10.0;
}

bool normalDirection(float recordGain)
{
    return recordGain > 0.0f;
}

// Joins what shownGain and normalDirection took apart: 12.5 reversed goes back to -125.
float recordGain(double shown, bool normal)
{
    // An unchecked direction with 0 gives negative zero: reversed.
    return float((normal ? shown : -shown) * 10.0);
}

bool gainEqual(double shown, bool normal, float cached)
{
    // Compared in record units after the same narrowing to float, so a gain that went out and came
    // back matches. Direction counts too: 12.5 normal differs from -125, but 0 matches either way.
    return std::fabs(double(recordGain(shown, normal)) - double(cached)) < 1e-6;
}

namespace {
const uint32_t kFrequencies[] = {50, 100, 200, 400};
}

int frequencyIndex(uint32_t hz)
{
    for (int i = 0; i < 4; ++i)
        if (kFrequencies[i] == hz)
            return i;
    return -1;
}

QString frequencyText(int index)
{
    if (index < 0 || index >= 4)
        return QString();
    return QString::number(kFrequencies[index]) + QStringLiteral("hz");
}

uint32_t frequencyFromText(const QString &text)
{
    // The whole text has to match, so "200hz" gives 200 while a bare "200" gives 0.
    for (int i = 0; i < 4; ++i)
        if (text == frequencyText(i))
            return kFrequencies[i];
    return 0;
}

} // namespace gimbal

namespace voltage {

uint16_t toMillivolts(double volts)
{
    // Written as a negation so that NaN also ends up as 0.
    if (!(volts > 0))
        return 0;
    const double mv = std::round(volts * 1000.0);
    // Held at the top of the 16-bit field instead of wrapping: 70 V gives 65535.
    return mv >= 65535.0 ? uint16_t(65535) : uint16_t(mv);
}

bool voltsEqual(double a, double b)
{
    return a - b < 0.01 && b - a < 0.01;
}

bool calibrationAccepted(double volts)
{
    return volts > 4.5 && volts < 26.0;
}

uint8_t switchState(const Form &form)
{
    if (form.protectionOn)
        return uint8_t(form.firstAction == 2 ? 2 : 1);
    return form.protectionOff ? 0 : 255;
}

namespace {
// The fields every write takes from the form.
void fillFromForm(qox::tagVoltage &r, const Form &form)
{
    r.nLineLoss = toMillivolts(form.loss);
    r.nFirstLevel = toMillivolts(form.firstLoaded);
    r.nSecondLevel = toMillivolts(form.secondLoaded);
    if (form.protectionOn) {
        r.nFirstAction = uint8_t(form.firstAction == 2 ? 2 : 1);
        r.bEnabled = 1;
    } else {
        // With neither button checked the action is cleared but bEnabled keeps its cached value;
        // an explicit off clears both.
        r.nFirstAction = 0;
    }
    if (form.protectionOff)
        r.nFirstAction = r.bEnabled = 0;
    // This check matters for the calibration write, since recordToWrite has already refused an
    // invalid count.
    if (validCells(form.cells))
        r.nCells = uint16_t(form.cells);
}
} // namespace

bool recordToWrite(const qox::tagVoltage &cached, const Form &form, qox::tagVoltage &out)
{
    // On refusal the caller's output record is left untouched.
    if (!validCells(form.cells))
        return false;
    out = cached;
    // Bytes 0-1 0x0063 would ask for a calibration, and the controller keeps
    // the last calibration voltage in 2-3: an ordinary write sends neither.
    out.nOperation = 0;
    out.nCaliVoltage = 0;
    fillFromForm(out, form);
    return true;
}

qox::tagVoltage calibrationRecord(const qox::tagVoltage &cached, const Form &form, double measuredVolts)
{
    qox::tagVoltage out = cached;
    fillFromForm(out, form);
    out.nOperation = 0x0063;
    // The range is not tested here; calibrationAccepted is the separate test for it. 12.6 V goes
    // out as 12600.
    out.nCaliVoltage = toMillivolts(measuredVolts);
    return out;
}

} // namespace voltage

namespace flylimit {

int wholeMetres(float metres, int minimum, int maximum)
{
    const double v = std::trunc(double(metres));
    // The negated test sends NaN to the minimum. Both bounds are checked before the cast, because
    // converting an out-of-range double to int is undefined. With a range of 10 to 100, 19.9 gives
    // 19 and 250 gives 100.
    if (!(v >= minimum))
        return minimum;
    if (v > maximum)
        return maximum;
    return int(v);
}

bool heightEqual(double shown, float cached)
{
    return std::fabs(shown - double(cached)) < 0.1;
}

bool radiusEqual(double shown, float cached)
{
    return std::fabs(shown - double(cached)) < 0.001;
}

qox::tagHeightLimit heightRecord(bool on, int boxMetres, const qox::tagHeightLimit &cached)
{
    qox::tagHeightLimit r{};
    r.bOn = on ? 1 : 0;
    // Switching the limit off sends the cached height back, so an edit in the box does not replace
    // it.
    r.fHeight = on ? float(boxMetres) : cached.fHeight;
    return r;
}

qox::tagRadiusLimit radiusRecord(bool on, int boxMetres, bool autoLanding, const qox::tagRadiusLimit &cached)
{
    qox::tagRadiusLimit r{};
    r.bOn = on ? 1 : 0;
    r.fRadius = on ? float(boxMetres) : cached.fRadius;
    // Switched off the landing option cannot be changed: it stays as the
    // controller has it.
    r.bAutoLanding = on ? (autoLanding ? 1 : 0) : cached.bAutoLanding;
    return r;
}

} // namespace flylimit

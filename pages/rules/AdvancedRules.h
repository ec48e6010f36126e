#pragma once

// Rules of the gimbal, voltage-protection and flight-limit pages that need
// no widget: how shown values become record fields and back, the bounds of
// the voltage levels, the tolerances that decide whether a shown value
// equals the controller's, and the records the pages write.

#include "Records.h"

#include <QString>

#include <cstdint>

namespace gimbal {

// The mixer types of eight-rotor frames: their motors use the gimbal ports.
bool isOctoRotor(int mixerType);

// On-state written for the radio buttons: 1 on, 0 off, 0xFFFF neither.
uint16_t onStateFor(bool onChecked, bool offChecked);

// Gains travel as the shown value times 10; the sign is the direction
// (positive normal, zero or negative reversed).
double shownGain(float recordGain);
bool normalDirection(float recordGain);
float recordGain(double shown, bool normal);
// A box equals the controller's gain within 1e-6 (exclusive).
bool gainEqual(double shown, bool normal, float cached);

// Output frequency: 50, 100, 200, 400 Hz are the items 0-3 of the frequency
// box ("50hz" ... "400hz"). Other values have no item (-1), and a text
// without a frequency gives 0.
int frequencyIndex(uint32_t hz);
QString frequencyText(int index);
uint32_t frequencyFromText(const QString &text);

} // namespace gimbal

namespace voltage {

// Volts on screen, millivolts in the record, rounded to the nearest
// millivolt (a box showing 8.03 must not go out as 8029).
uint16_t toMillivolts(double volts);
inline double toVolts(uint16_t millivolts)
{
    return millivolts / 1000.0;
}
// Boxes equal the controller's voltage when less than 0.01 V apart.
bool voltsEqual(double a, double b);

// Lowest reading that counts as a battery: below it the controller is
// taken as unpowered.
constexpr uint16_t kMinLiveMillivolts = 4000;

constexpr int kMinCells = 2;
constexpr int kMaxCells = 6;
inline bool validCells(int cells)
{
    return cells >= kMinCells && cells <= kMaxCells;
}
// Per-cell bounds and defaults of the two levels.
inline double loadedMinimum(int cells) { return 3.1 * cells; }
inline double loadedMaximum(int cells) { return 4.2 * cells; }
inline double defaultFirstNoLoad(int cells) { return 3.85 * cells; }
inline double defaultSecondNoLoad(int cells) { return 3.7 * cells; }

// The calibration accepts a measured voltage strictly between these.
bool calibrationAccepted(double volts);

// What the page shows, as a write takes it.
struct Form {
    double loss = 0;         // both Loss boxes show this
    double firstLoaded = 0;
    double secondLoaded = 0;
    bool protectionOn = false;
    bool protectionOff = false;
    int firstAction = 1;     // 1 LED warning, 2 go home and land (the hidden radio buttons)
    int cells = -1;          // -1: no battery type chosen
};

// The switch byte the form stands for: 0 off, the action when on, 255
// when neither button is checked.
uint8_t switchState(const Form &form);

// An ordinary write: the cached record with the form's fields; the
// operation and calibration voltage are zero, the bytes the page does not
// interpret come from the cache. False when no battery type is chosen.
bool recordToWrite(const qox::tagVoltage &cached, const Form &form, qox::tagVoltage &out);
// The calibration write: as above, the operation 0x0063 and the measured
// voltage; without a battery type the cached cell count stays.
qox::tagVoltage calibrationRecord(const qox::tagVoltage &cached, const Form &form, double measuredVolts);

} // namespace voltage

namespace flylimit {

// Whole metres for an integer box: truncated toward zero and held within
// the box's range (a value that is no number gives the minimum).
int wholeMetres(float metres, int minimum, int maximum);
// The combined height equals within 0.1 m, the radius within 0.001 m.
bool heightEqual(double shown, float cached);
bool radiusEqual(double shown, float cached);

// The separate records as the hidden groups write them: switched on, the
// box's value; switched off, the controller's value as cached.
qox::tagHeightLimit heightRecord(bool on, int boxMetres, const qox::tagHeightLimit &cached);
qox::tagRadiusLimit radiusRecord(bool on, int boxMetres, bool autoLanding, const qox::tagRadiusLimit &cached);

} // namespace flylimit

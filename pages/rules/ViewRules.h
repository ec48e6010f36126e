#pragma once

// Rules of the View page that need no widget: the summary texts of each
// record, the channel monitor's rows and numbers, the formats of voltages and
// offsets, and the online-help link. Texts are returned untranslated (source
// texts of the "qMainPage" context); the page translates them.

#include "Records.h"

#include <QString>

#include <cstdint>

namespace view {

// Source texts; null where a value leaves the label as it is.
const char *mixerText(uint8_t code);
const char *receiverText(uint8_t type);
const char *cutOffText(uint8_t type);
const char *failsafeText(uint8_t method);
const char *iocText(uint8_t mode);
const char *onOffText(bool on);
const char *idleSpeedText(uint8_t level); // null outside 6..10
const char *batteryText(uint16_t cells);
const char *orientationText(uint32_t orientation);

// Live voltage: below 4 V the battery counts as disconnected.
bool batteryConnected(uint32_t voltageMv);
// Millivolts (the low 16 bits) as volts with two decimals and the unit
// parted by a blank, as every voltage of the program reads ("11.80 V").
QString voltsText(uint32_t millivolts);
// Metres as centimetres, single-precision product, 6 significant digits.
QString centimetresText(float metres);

// The channel monitor has seven rows, in the order A, E, R, U, T, X2, X3
// (function codes 1-5, 7, 8); other functions have no row (-1).
constexpr int kChannelRows = 7;
int channelRow(uint16_t function);
// The number shown beside a slider: the value clamped to -1000..1000.
QString channelText(int16_t value);
// The value of each row from the record (later entries win); rows no entry
// names keep 'present' false.
struct ChannelRows {
    bool present[kChannelRows] = {};
    int16_t value[kChannelRows] = {};
};
ChannelRows channelRows(const qox::tagRcChannels &record);

} // namespace view

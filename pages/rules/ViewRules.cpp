/*
 * Translates raw record values into what the View page shows: source texts for codes, formatted
 * numbers for voltages, offsets and channels, and a fixed row for each monitored channel. The
 * functions keep no state. Channel data passes through channelRows(), which uses channelRow() to
 * place each entry, and channelText() then formats a single value.
 */
#include "ViewRules.h"

#include "MixerCatalogue.h"

#include <QCoreApplication>
#include <QUrl>

namespace view {

// QT_TRANSLATE_NOOP only marks the literal for translation and leaves it unchanged, so the caller
// has to translate what it gets. A code without a catalogue entry reads "NONE".
const char *mixerText(uint8_t code)
{
    const uvo::MixerType *m = uvo::mixerType(code);
    return m ? m->name : QT_TRANSLATE_NOOP("qMainPage", "NONE");
}

const char *receiverText(uint8_t type)
{
    switch (type) {
    case 1: return QT_TRANSLATE_NOOP("qMainPage", "Tradition");
    case 2: return QT_TRANSLATE_NOOP("qMainPage", "D-Bus");
    case 3: return QT_TRANSLATE_NOOP("qMainPage", "PPM");
    default: return QT_TRANSLATE_NOOP("qMainPage", "NONE");
    }
}

const char *cutOffText(uint8_t type)
{
    switch (type) {
    case 0: return QT_TRANSLATE_NOOP("qMainPage", "Immediately");
    case 1: return QT_TRANSLATE_NOOP("qMainPage", "Intelligent");
    default: return QT_TRANSLATE_NOOP("qMainPage", "NONE");
    }
}

const char *failsafeText(uint8_t method)
{
    switch (method) {
    case 0: return QT_TRANSLATE_NOOP("qMainPage", "Landing");
    case 1: return QT_TRANSLATE_NOOP("qMainPage", "Go-Home and Landing");
    default: return QT_TRANSLATE_NOOP("qMainPage", "NONE");
    }
}

// Modes 1, 2 and 3 all read "ON"; 0 and anything above 3 read "OFF".
const char *iocText(uint8_t mode)
{
    return onOffText(mode >= 1 && mode <= 3);
}

const char *onOffText(bool on)
{
    return on ? QT_TRANSLATE_NOOP("qMainPage", "ON") : QT_TRANSLATE_NOOP("qMainPage", "OFF");
}

const char *idleSpeedText(uint8_t level)
{
    switch (level) {
    case 6: return QT_TRANSLATE_NOOP("qMainPage", "Lowest");
    case 7: return QT_TRANSLATE_NOOP("qMainPage", "Lower");
    case 8: return QT_TRANSLATE_NOOP("qMainPage", "Recommended");
    case 9: return QT_TRANSLATE_NOOP("qMainPage", "Higher");
    case 10: return QT_TRANSLATE_NOOP("qMainPage", "Highest");
    default: return nullptr;
    }
}

const char *batteryText(uint16_t cells)
{
    switch (cells) {
    case 2: return QT_TRANSLATE_NOOP("qMainPage", "2S LiPo");
    case 3: return QT_TRANSLATE_NOOP("qMainPage", "3S LiPo");
    case 4: return QT_TRANSLATE_NOOP("qMainPage", "4S LiPo");
    case 5: return QT_TRANSLATE_NOOP("qMainPage", "5S LiPo");
    case 6: return QT_TRANSLATE_NOOP("qMainPage", "6S LiPo");
    default: return QT_TRANSLATE_NOOP("qMainPage", "NONE");
    }
}

const char *orientationText(uint32_t orientation)
{
    switch (orientation) {
    case 0: return QT_TRANSLATE_NOOP("qMainPage", "Forward");
    case 1: return QT_TRANSLATE_NOOP("qMainPage", "Right");
    case 2: return QT_TRANSLATE_NOOP("qMainPage", "Backward");
    case 3: return QT_TRANSLATE_NOOP("qMainPage", "Left");
    default: return QT_TRANSLATE_NOOP("qMainPage", "NONE");
    }
}

// Judges the same low 16 bits that voltsText() formats, but before rounding: 3999 mV is not
// connected although its text is "4.00 V".
bool batteryConnected(uint32_t voltageMv)
{
    return double(uint16_t(voltageMv)) / 1000.0 >= 4.0;
}

QString voltsText(uint32_t millivolts)
{
    return QString::number(double(uint16_t(millivolts)) / 1000.0, 'f', 2) + QStringLiteral(" V");
}

// The 'g' format drops trailing zeros: 0.125 m gives "12.5", 2 m gives "200".
QString centimetresText(float metres)
{
    const float cm = metres * 100.0f;
    return QString::number(double(cm), 'g', 6);
}

// Code 6 has no row, so the codes after it move up: 7 goes to row 5 and 8 to row 6. The results
// index the arrays of ChannelRows and must stay below kChannelRows.
int channelRow(uint16_t function)
{
    switch (function) {
    case 1: return 0; // A
    case 2: return 1; // E
    case 3: return 2; // R
    case 4: return 3; // U
    case 5: return 4; // T
    case 7: return 5; // X2
    case 8: return 6; // X3
    default: return -1;
    }
}

// Only the text is limited: 1200 reads "1000", while channelRows() passes positions on unclamped.
QString channelText(int16_t value)
{
    if (value > 1000)
        return QStringLiteral("1000");
    if (value < -1000)
        return QStringLiteral("-1000");
    return QString::number(value);
}

ChannelRows channelRows(const qox::tagRcChannels &record)
{
    ChannelRows rows;
    for (const qox::tagRcChannel &entry : record.channel) {
        const int row = channelRow(entry.nFunction);
        // -1 must be skipped before it is used as an index below.
        if (row < 0)
            continue;
        rows.present[row] = true;
        rows.value[row] = entry.nPosition;
    }
    return rows;
}

} // namespace view

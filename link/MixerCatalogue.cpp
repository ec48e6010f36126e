/*
 * Keeps the motor mixers in one static table and looks rows up by code. The eight-rotor test goes
 * through the same lookup, so both answers come from the same row.
 */
#include "MixerCatalogue.h"

#include <QtGlobal>

namespace uvo {

const QList<MixerType> &mixerTypes()
{
    // The names keep the view page's translation context.
    static const QList<MixerType> types{
        {kMixerQuadI, QT_TRANSLATE_NOOP("qMainPage", "Quad-rotor I"), 4, false, "4m"},
        {kMixerQuadX, QT_TRANSLATE_NOOP("qMainPage", "Quad-rotor X"), 4, false, "4mx"},
        {kMixerHexaIY, QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor IY"), 6, false, "y6"},
        {kMixerHexaY, QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor Y"), 6, false, "y6x"},
        {kMixerHexaI, QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor I"), 6, false, "6m"},
        {kMixerOctoUpDown, QT_TRANSLATE_NOOP("qMainPage", "8M_UD"), 8, true, nullptr},
        {kMixerOctoX, QT_TRANSLATE_NOOP("qMainPage", "Octo-rotor X"), 8, true, "8mudx"},
        {kMixerCustom, QT_TRANSLATE_NOOP("qMainPage", "Customize"), 8, false, nullptr},
        {kMixerHexaV, QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor V"), 6, false, "6mx"},
        {kMixerOctoI, QT_TRANSLATE_NOOP("qMainPage", "Octo-rotor I"), 8, true, "8m"},
        {kMixerOctoV, QT_TRANSLATE_NOOP("qMainPage", "Octo-rotor V"), 8, true, "8mx"},
    };
    return types;
}

// Scans the table in order: 17 finds the 8M_UD row, while 3 matches nothing and gives null. The
// pointer refers into the static list, so callers must not delete it.
const MixerType *mixerType(int code)
{
    for (const MixerType &m : mixerTypes())
        if (m.code == code)
            return &m;
    return nullptr;
}

// The row's flag decides, not its motor count: code 20 has 8 rotors yet gives false.
bool isEightRotor(int code)
{
    const MixerType *m = mixerType(code);
    return m && m->eightRotor;
}

} // namespace uvo

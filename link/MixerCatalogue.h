#pragma once

// The motor mixers a controller can run, by the code byte 0 of the mixer
// record carries: the one place that knows each code's name, how many motors
// it drives, whether those motors take the gimbal ports, and which picture
// the motor test shows for it.

#include <QList>

namespace uvo {

enum MixerCode : int {
    kMixerQuadI = 1,
    kMixerQuadX = 2,
    kMixerHexaIY = 4,
    kMixerHexaY = 8,
    kMixerHexaI = 16,
    kMixerOctoUpDown = 17,
    kMixerOctoX = 18,
    kMixerCustom = 20, // the custom mixing table applies
    kMixerHexaV = 32,
    kMixerOctoI = 64,
    kMixerOctoV = 128,
    kMixerNone = 255, // written when no mixer is chosen; no entry
};

struct MixerType {
    int code;
    const char *name;        // the view page's text (translated there)
    int rotors;              // motors the motor test offers (the custom table has eight)
    bool eightRotor;         // an eight-rotor frame: its motors use the gimbal ports
    const char *testPicture; // the motor test's figure; null: no fixed motor order
};

// Every mixer, in ascending code order.
const QList<MixerType> &mixerTypes();
// The mixer of a code; null for a code without one.
const MixerType *mixerType(int code);
// Whether a code is an eight-rotor frame (false for unknown codes).
bool isEightRotor(int code);

} // namespace uvo

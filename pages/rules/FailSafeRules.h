#pragma once

// Rules of the Motor, failsafe and IOC pages that need no widget: which
// idle level or cut-off type a record shows, the records a click writes
// (always the cached record with one field changed, so the bytes these
// pages do not interpret go back as the controller sent them), the switch
// zones of the IOC and go-home sliders, and when the choices may be used.

#include "Records.h"

#include <cstdint>

namespace advanced {

// --- motor ---------------------------------------------------------------------
constexpr int kIdleLevelLow = 6;
constexpr int kIdleLevelHigh = 10;

// Index of the idle button (0 lowest .. 4 highest) that shows the level,
// -1 for a level no button stands for.
int idleButtonForLevel(int level);
// The idle record to write: the cached one with the level of button 'index'.
qox::tagIdleSpeed idleRecordToWrite(const qox::tagIdleSpeed &cached, int index);

// The receiver record to write: the cached one (receiver type included)
// with the cut-off type; a negative type (no button checked) keeps the
// cached cut-off type.
qox::tagReceiver receiverRecordToWrite(const qox::tagReceiver &cached, int cutOffType);

// --- failsafe record ------------------------------------------------------------
enum FailsafeMethod { MethodLanding = 0, MethodGoHomeLanding = 1 };

// The shared record as the failsafe page writes it: the cached record with
// the method (negative: keep the cached one).
qox::tagFailSafe withFailsafeMethod(const qox::tagFailSafe &cached, int method);
// The same as the IOC page writes it: the IOC byte 1 (on) or 0 (off).
qox::tagFailSafe withIocOn(const qox::tagFailSafe &cached, bool on);
inline bool iocOn(const qox::tagFailSafe &record)
{
    return record.nIocMode == 1 || record.nIocMode == 2;
}

// The method choice and the IOC switch can be used only while the
// controller reports its GPS and the shared record has arrived since the
// port opened: nothing to write from before it.
inline bool choiceEnabled(bool gpsMissing, bool recordReceived)
{
    return !gpsMissing && recordReceived;
}

// --- IOC switch -----------------------------------------------------------------
// Where the IOC switch stands: 0 in no position, 1 left ("Home Lock"),
// 2 middle ("Course Lock"), 3 right ("OFF"). Bounds inclusive.
int iocSwitchPosition(int value);
// The slider value to show: the live switch value while IOC is on, the
// right end (1001) while it is off.
constexpr int kIocOffSliderValue = 1001;
inline int iocSliderValue(bool on, int32_t liveValue)
{
    return on ? int(liveValue) : kIocOffSliderValue;
}

// Go-home switch (a hidden group): 1 "Standby" (-1000..-100), 2 "Start"
// (100..1000), 0 neither.
int goHomeSwitchPosition(int value);

// --- IOC control type (hidden buttons) -------------------------------------------
enum class IocMode { HomeLock, CourseLock, Poi, NormalFly };
struct ControlType {
    IocMode left;   // lCF_HOF and label_1
    IocMode middle; // lCF_ON and label_2
    IocMode right;  // label_3
};
// Control type 1..3 (the first checked button); an out-of-range number has none.
bool controlType(int number, ControlType *out);

} // namespace advanced

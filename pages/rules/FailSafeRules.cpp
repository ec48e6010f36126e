/*
 * Maps record values and switch readings to choices on the page, and builds the records that a
 * choice writes. The builders return an altered copy, so the cache stays as it was and sending is
 * left to the caller. Readings in the gaps between switch zones give position 0.
 */
#include "FailSafeRules.h"

namespace advanced {

int idleButtonForLevel(int level)
{
    if (level < kIdleLevelLow || level > kIdleLevelHigh)
        return -1;
    // Level 8 gives button 2; idleRecordToWrite does the reverse.
    return level - kIdleLevelLow;
}

qox::tagIdleSpeed idleRecordToWrite(const qox::tagIdleSpeed &cached, int index)
{
    qox::tagIdleSpeed record = cached;
    // The index is not checked, so it has to be 0 to 4.
    record.nIdleLevel = uint8_t(kIdleLevelLow + index);
    return record;
}

qox::tagReceiver receiverRecordToWrite(const qox::tagReceiver &cached, int cutOffType)
{
    qox::tagReceiver record = cached;
    if (cutOffType >= 0)
        record.nCutOffType = uint8_t(cutOffType);
    return record;
}

qox::tagFailSafe withFailsafeMethod(const qox::tagFailSafe &cached, int method)
{
    qox::tagFailSafe record = cached;
    if (method >= 0)
        record.nFailsafeMethod = uint8_t(method);
    return record;
}

qox::tagFailSafe withIocOn(const qox::tagFailSafe &cached, bool on)
{
    qox::tagFailSafe record = cached;
    // A cached mode of 2 also counts as on in iocOn, but switching on writes 1.
    record.nIocMode = on ? 1 : 0;
    return record;
}

// A reading of 400 falls between zones and gives 0, as does 1001, the slider value used while IOC
// is off.
int iocSwitchPosition(int value)
{
    if (value >= 600 && value <= 1000)
        return 3;
    if (value >= -200 && value <= 200)
        return 2;
    if (value >= -1000 && value <= -600)
        return 1;
    return 0;
}

int goHomeSwitchPosition(int value)
{
    if (value >= -1000 && value <= -100)
        return 1;
    if (value >= 100 && value <= 1000)
        return 2;
    return 0;
}

bool controlType(int number, ControlType *out)
{
    // An unknown number leaves the output untouched, so the caller has to check the result before
    // using it.
    switch (number) {
    case 1:
        *out = {IocMode::HomeLock, IocMode::CourseLock, IocMode::NormalFly};
        return true;
    case 2:
        *out = {IocMode::Poi, IocMode::CourseLock, IocMode::NormalFly};
        return true;
    case 3:
        *out = {IocMode::HomeLock, IocMode::Poi, IocMode::NormalFly};
        return true;
    default:
        return false;
    }
}

} // namespace advanced

#pragma once

// What the failsafe and IOC pages decide on every tick from the controller
// status: their choice is usable exactly while the controller reports its
// GPS and the shared failsafe record has arrived since the port opened;
// while the GPS is missing the page's tip says so. GpsDecisionView.h shows
// it on the page's widgets.

#include "FailSafeRules.h"
#include "GlobalDataCache.h"

namespace advanced {

struct GpsDecision {
    bool choiceEnabled; // the method choice or IOC switch may be used
    bool gpsNeededTip;  // the tip tells that the GPS is needed
};

inline GpsDecision gpsDecision(const uvo::GlobalDataCache &cache, bool recordReceived)
{
    const bool gpsMissing = cache.bGpsMissing != 0;
    return {choiceEnabled(gpsMissing, recordReceived), gpsMissing};
}

} // namespace advanced

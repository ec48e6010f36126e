#pragma once

// The one shared copy of everything the controller has reported: the latest
// reply records byte for byte, and the controller status unpacked from reply
// headers. The record store (RecordStore.h) writes it; pages and the main
// window read it. Created zeroed before main(), never cleared, used on the
// GUI thread only.

#include "Records.h"
#include "Singleton.h"

#include <cstdint>

namespace uvo {

struct cmd_header;

class GlobalDataCache : public Singleton<GlobalDataCache> {
public:
    GlobalDataCache();
    ~GlobalDataCache() override;

    // Every reply header carries the controller's status word, firmware
    // version, hardware ID and error code: the fields below them.
    void takeStatus(const cmd_header *h);
    // The controller's log frames and the CAN devices' information replies
    // carry another device's header, and a header with error code FF FF is
    // not the controller's status: those are left out.
    static bool carriesStatus(const cmd_header *h);

    uint8_t bGpsMissing = 0;
    uint8_t bFailsafe = 0;
    uint8_t bStatus14 = 0;
    uint8_t bStatus13 = 0;
    uint8_t bStatus12 = 0;
    uint8_t nFlightMode = 0;
    uint8_t bStatus7 = 0;
    uint8_t nStatusLow = 0;
    uint8_t fwVersion[4] = {};
    char szHwIdMc[11] = {};
    uint8_t nErrorCode = 0;
    uint8_t nErrorExtra = 0;
    qox::tagReceiver receiver = {};
    qox::tagRcChannels rcChannels = {};
    qox::tagMounting mounting = {};
    qox::tagFBL fbl = {};
    qox::tagSwash swash = {};
    uint32_t nVoltageMv = 0;
    qox::tagAutoPilot autoPilot = {};
    qox::tagHighFreqKnob highFreqKnob = {};
    qox::tagMcVersion mcVersion = {};
    qox::tagDeviceInfo deviceInfo = {};
    qox::tagGpsVersion gpsVersion = {};
    qox::tagVoltage voltage = {};
    qox::tagCanFlag canFlag = {};
    qox::tagGimbal gimbal = {};
    qox::tagFailSafe failSafe = {};
    qox::tagImuStatus imuStatus = {};
    qox::tagHeightLimit heightLimit = {};
    qox::tagRadiusLimit radiusLimit = {};
    uint8_t productSwitchAck[8] = {};
    qox::tagIdleSpeed idleSpeed = {};
    int32_t nInitDone = 0;
    qox::tagFlyLimit flyLimit = {};
};

} // namespace uvo

KELUM_SINGLETON_INSTANCE(uvo::GlobalDataCache)

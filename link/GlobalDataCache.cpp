/*
 * Filters reply headers and unpacks them into the shared status fields; carriesStatus comes first,
 * because takeStatus reads the header without a null check.
 */
#include "GlobalDataCache.h"

#include "CmdTable.h"
#include "DevCodec.h"

#include <cstring>

namespace uvo {

GlobalDataCache::GlobalDataCache() = default;
GlobalDataCache::~GlobalDataCache() = default;

bool GlobalDataCache::carriesStatus(const cmd_header *h)
{
    if (!h || h->cmdId == cmd_mc_log || h->cmdId == cmd_device_info_ack)
        return false;
    return !(h->errorCode == 0xFF && h->errorExtra == 0xFF);
}

void GlobalDataCache::takeStatus(const cmd_header *h)
{
    // A status of 0x8C05 gives bFailsafe 1, nFlightMode 3 and nStatusLow 5.
    const uint16_t status = h->status;
    bGpsMissing = (status >> 8) & 1;
    bFailsafe = (status >> 15) & 1;
    bStatus14 = (status >> 14) & 1;
    bStatus13 = (status >> 13) & 1;
    bStatus12 = (status >> 12) & 1;
    nFlightMode = (status >> 10) & 3;
    bStatus7 = (status >> 7) & 1;
    nStatusLow = status & 0x7F;
    memcpy(fwVersion, h->verInfo, 4);
    // Only ten bytes are copied; the eleventh keeps its initial zero and terminates the string.
    memcpy(szHwIdMc, h->hwId, 10);
    nErrorCode = h->errorCode;
    nErrorExtra = h->errorExtra;
}

} // namespace uvo

#include "GlobalDataCache.h"

namespace uvo {

GlobalDataCache::GlobalDataCache() = default;
GlobalDataCache::~GlobalDataCache() = default;

} // namespace uvo

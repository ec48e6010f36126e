/*
 * Takes device notifications, copies accepted replies into GlobalDataCache and signals each
 * change. The set of arrived ids is emptied on open and on disconnect, so it covers one opening;
 * it answers received and decides whether recordArrived follows recordChanged.
 */
#include "RecordStore.h"

#include "CmdTable.h"
#include "GlobalDataCache.h"

#include <cstring>

namespace uvo {

namespace {

// The command table's row of a reply the store keeps; null for any other.
const CmdInfo *keptRow(uint16_t replyId)
{
    const CmdInfo *row = findCommand(replyId);
    return row && row->cache.at ? row : nullptr;
}

} // namespace

RecordStore &RecordStore::instance()
{
    static RecordStore *store = new RecordStore;
    return *store;
}

bool RecordStore::received(uint16_t replyId) const
{
    return arrived.count(replyId) != 0;
}

bool RecordStore::takes(uint16_t replyId)
{
    return keptRow(replyId) != nullptr;
}

void RecordStore::fireNotify(const DevNotify &notify)
{
    switch (notify.type) {
    case DEV_NOTIFY_OPENED:
        arrived.clear();
        return;
    case DEV_NOTIFY_DISCONNECTED: {
        // Copied before the clear: during linkLost a slot gets the old ids while received already
        // answers false.
        const QList<quint16> before(arrived.begin(), arrived.end());
        arrived.clear();
        emit linkLost(before);
        return;
    }
    case DEV_NOTIFY_FRAME:
        break;
    default:
        return;
    }
    const cmd_header *h = notify.header;
    if (!h)
        return;
    // Status is taken before the row check, so a reply without a cache binding can still update
    // it.
    GlobalDataCache &cache = *GlobalDataCache::_instance;
    if (GlobalDataCache::carriesStatus(h))
        cache.takeStatus(h);
    const CmdInfo *row = keptRow(h->cmdId);
    if (!row || !acceptReply(h, row->id, row->length))
        return;
    // Cache and set are updated before either signal, so directly connected slots see the new
    // record.
    memcpy(row->cache.at(cache), replyRecord(h), size_t(row->cache.size));
    const bool first = arrived.insert(row->id).second;
    emit recordChanged(row->id, replyResult(h));
    if (first)
        emit recordArrived(row->id);
}

} // namespace uvo

#pragma once

// The one reader of controller replies. Registered with the device before
// every other user of the data cache, it takes each frame once: the
// controller status from the header, and, for every reply the command table
// binds to a member of GlobalDataCache, the record at its exact length. It
// remembers which records have arrived since the port opened and tells its
// subscribers which record changed. Used on the GUI thread only.

#include "DevIo.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <set>

namespace uvo {

class RecordStore : public QObject, public DevListener {
    Q_OBJECT
public:
    // The process-wide store (created on first use, never deleted: devices
    // and pages may still name it while the program ends).
    static RecordStore &instance();

    void fireNotify(const DevNotify &notify) override;

    // True when the reply 'replyId' has been taken since the port opened.
    bool received(uint16_t replyId) const;
    // True when the store takes the reply at all: the command table binds it
    // to a member of the data cache. A record it does not take never counts
    // as received and never reaches a page.
    static bool takes(uint16_t replyId);

signals:
    // The record of reply 'replyId' has just been copied into the cache;
    // 'result' is the reply's result byte.
    void recordChanged(quint16 replyId, quint8 result);
    // Right after recordChanged, when this is the record's first arrival
    // since the port opened.
    void recordArrived(quint16 replyId);
    // The port closed: no record counts as received any more.
    // 'arrivedBefore' lists the replies that had arrived on the opening
    // that just ended.
    void linkLost(const QList<quint16> &arrivedBefore);

private:
    RecordStore() = default;

    std::set<uint16_t> arrived;
};

inline RecordStore &records()
{
    return RecordStore::instance();
}

} // namespace uvo

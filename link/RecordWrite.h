#pragma once

// A page writes a record only when that record has arrived since the port
// opened: the write starts from the cached copy, and before the copy is the
// controller's there is nothing to start from. Until then a commit asks for
// the record again and writes nothing.

#include "CmdTable.h"
#include "DevIo.h"
#include "RecordStore.h"

namespace uvo {

template <class Record>
void writeReceived(DevIo *dev, uint16_t writeId, const Record &record)
{
    if (!dev)
        return;
    const CmdInfo *write = findCommand(writeId);
    const uint16_t reply = write ? write->replyId : 0;
    if (!records().received(reply)) {
        dev->Write(static_cast<unsigned short>(readFor(reply)));
        return;
    }
    dev->Write(makeWrite(writeId, record));
}

} // namespace uvo

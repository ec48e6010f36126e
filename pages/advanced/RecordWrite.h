#pragma once

// A page writes a record only when that record has arrived since the port
// opened: the write starts from the cached copy, and before the copy is the
// controller's there is nothing to start from. Until then a commit asks for
// the record again and writes nothing.

#include "CmdTable.h"
#include "DevIo.h"

namespace advanced {

template <class Record>
void writeReceived(uvo::DevIo *dev, bool received, uint16_t readId, uint16_t writeId, const Record &record)
{
    if (!dev)
        return;
    if (!received) {
        dev->Write(static_cast<unsigned short>(readId));
        return;
    }
    dev->Write(uvo::makeWrite(writeId, record));
}

} // namespace advanced

#pragma once

// The parameter load run after connecting, and the restore of the defaults:
// the parameter blocks the command table marks for each, read in the
// table's order through the command queue (the main window and the link
// tools both run the load).

namespace uvo {

class qCmdQueue;

// Queues the reads of the load (35-byte queued form); false if the queue
// refused one.
bool queueParameterLoad(qCmdQueue &queue);

// Queues the reads of the restore (queued form with status word 0xC000:
// the controller restores the block first and answers with its normal
// reply).
void queueParameterReset(qCmdQueue &queue);

} // namespace uvo

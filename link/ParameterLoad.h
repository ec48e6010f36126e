#pragma once

// The parameter load run after connecting: every parameter block, read in
// this order through the command queue (the main window and the link tools
// both run it).

#include <cstdint>

namespace uvo {

class qCmdQueue;

struct BlockRead {
    uint16_t read;
    uint16_t ack;
};

extern const BlockRead kParameterLoad[16];

// Queues the sixteen reads (35-byte queued form); false if the queue refused.
bool queueParameterLoad(qCmdQueue &queue);

} // namespace uvo

#pragma once

// The parameter load run after connecting: sixteen reads through the command
// queue, and a listener that counts the replies that came back whole.

#include "DevIo.h"
#include "qCmdQueue.h"

#include <cstdint>
#include <set>

struct BlockRead {
    uint16_t read;
    uint16_t ack;
    const char *name;
};

extern const BlockRead kParameterLoad[16];

// Queues the sixteen reads (35-byte queued form); false if the queue refused.
bool queueParameterLoad(uvo::qCmdQueue &queue);

// Counts the distinct load replies received with their exact length.
class LoadReplies : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &notify) override;
    int count() const { return int(seen.size()); }
    void clear() { seen.clear(); }

private:
    std::set<uint16_t> seen;
};

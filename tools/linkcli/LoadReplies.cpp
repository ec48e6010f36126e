#include "LoadReplies.h"

#include "CmdTable.h"
#include "ParameterLoad.h"

void LoadReplies::fireNotify(const uvo::DevNotify &notify)
{
    if (notify.type != uvo::DEV_NOTIFY_FRAME || !notify.header)
        return;
    const uvo::cmd_header *h = notify.header;
    for (const uvo::BlockRead &b : uvo::kParameterLoad) {
        if (h->cmdId != b.ack)
            continue;
        const int expected = uvo::expectedReplyLength(b.ack);
        if (expected <= 0 || uvo::acceptReply(h, b.ack, expected))
            seen.insert(b.ack);
    }
}

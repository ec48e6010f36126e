/*
 * One table drives both sides of the load: the queue is filled from it, and incoming frames are
 * matched against its ack ids.
 */
#include "ParameterLoad.h"

#include "CmdTable.h"

// An ack is not always read + 1: 0x029B is answered by 0x029A and 0x0262 by 0x0264.
const BlockRead kParameterLoad[16] = {
    {0x0256, 0x0257, "main-controller version"},
    {0x021C, 0x021D, "RC channels"},
    {0x020D, 0x020E, "mounting"},
    {0x0209, 0x020A, "mixer"},
    {0x029B, 0x029A, "idle speed"},
    {0x0280, 0x0281, "basic gains"},
    {0x0229, 0x022A, "autopilot gains"},
    {0x0283, 0x0284, "attitude gains"},
    {0x0262, 0x0264, "gimbal"},
    {0x024C, 0x024D, "failsafe/IOC"},
    {0x0246, 0x0247, "voltage protection"},
    {0x0244, 0x0245, "live voltage"},
    {0x0298, 0x0297, "receiver"},
    {0x0505, 0x0504, "flag bytes"},
    {0xA002, 0xA001, "fly limits"},
    {0x0508, 0x0507, "IMU status"},
};

bool queueParameterLoad(uvo::qCmdQueue &queue)
{
    // A refusal ends the loop at once; commands added before it are not taken back.
    for (const BlockRead &b : kParameterLoad)
        if (!queue.AddCommand(new uvo::cmd_t<qox::tagNoneParm>(b.read), b.ack))
            return false;
    return true;
}

void LoadReplies::fireNotify(const uvo::DevNotify &notify)
{
    if (notify.type != uvo::DEV_NOTIFY_FRAME || !notify.header)
        return;
    const uvo::cmd_header *h = notify.header;
    for (const BlockRead &b : kParameterLoad) {
        if (h->cmdId != b.ack)
            continue;
        const int expected = uvo::expectedReplyLength(b.ack);
        // Without a positive expected length the id alone is enough; otherwise acceptReply
        // decides.
        if (expected <= 0 || uvo::acceptReply(h, b.ack, expected))
            seen.insert(b.ack);
    }
}

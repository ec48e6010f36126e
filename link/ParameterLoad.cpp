/*
 * Turns the command table's load and reset lists into queued commands, each paired with its reply
 * id.
 */
#include "ParameterLoad.h"

#include "CmdTable.h"
#include "qCmdQueue.h"

namespace uvo {

bool queueParameterLoad(qCmdQueue &queue)
{
    // Stops at the first refusal; reads queued before it are not withdrawn here.
    for (const CmdInfo *read : parameterLoadReads())
        if (!queue.AddCommand(new cmd_t<qox::tagNoneParm>(read->id), read->replyId))
            return false;
    return true;
}

void queueParameterReset(qCmdQueue &queue)
{
    for (const CmdInfo *read : parameterResetReads())
        queue.AddCommand(new cmd_t<qox::tagNoneParm>(read->id, nullptr, kStatusQueuedRestore),
                         read->replyId);
}

} // namespace uvo

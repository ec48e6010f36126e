/*
 * Collects the ids of parameter-load replies from the record store's change signal; a repeated id
 * counts once.
 */
#include "LoadReplies.h"

#include "CmdTable.h"
#include "RecordStore.h"

LoadReplies::LoadReplies()
{
    link = QObject::connect(&uvo::records(), &uvo::RecordStore::recordChanged,
                            [this](quint16 id) { take(id); });
}

LoadReplies::~LoadReplies()
{
    // The lambda captures this, so the connection must end with the object.
    QObject::disconnect(link);
}

void LoadReplies::take(uint16_t replyId)
{
    for (const uvo::CmdInfo *read : uvo::parameterLoadReads())
        if (read->replyId == replyId)
            seen.insert(replyId);
}

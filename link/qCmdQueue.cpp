/*
 * Sends queued command frames one after another and decides when each is done. start() sends the
 * front record; after that, either a matching reply in fireNotify() or too many timer ticks in
 * handleTimeout() remove it and send the next. Both ways end in finish(), which reports the result
 * and frees what is left. commands and ackIds run in parallel, so a push or pop on one needs the
 * same on the other.
 */
#include "qCmdQueue.h"

#include "Log.h"

#include <QTimer>

namespace uvo {

qCmdQueue::qCmdQueue(QObject *parent) : QObject(parent)
{
    SingletonEx<qCmdQueue>::_instance = this;
    timer = new QTimer(this);
    timer->setInterval(300);
    connect(timer, &QTimer::timeout, this, &qCmdQueue::handleTimeout);
    connect(this, &qCmdQueue::queuefinished, this, &qCmdQueue::slot_finished);
}

qCmdQueue::~qCmdQueue()
{
    clearAll();
}

// The queue owns the command only when this returns true; on false the caller still has to delete
// it.
bool qCmdQueue::AddCommand(cmd_base_t *command, unsigned short ackId)
{
    if (bStarted) {
        logPrint("Cmmand Queue already started! not add\n");
        return false;
    }
    if (!command)
        return false;
    commands.push_back(command);
    ackIds.push_back(ackId);
    return true;
}

cmd_base_t *qCmdQueue::getLast()
{
    return commands.empty() ? nullptr : commands.back();
}

void qCmdQueue::sendFront()
{
    if (commands.empty())
        return;
    cmd_base_t *c = commands.front();
    // A refused Write is not reported: the frame stays at the front and the timer tries it again.
    if (DevIo *d = devIo())
        d->Write(c->addr(), c->length());
}

void qCmdQueue::start()
{
    if (bStarted) {
        logPrint("Cmmand Queue already started!\n");
        return;
    }
    if (commands.empty())
        return;
    bStarted = 1;
    nPos = 0;
    bDropped = false;
    sendFront();
    timer->start();
}

void qCmdQueue::clearAll()
{
    for (cmd_base_t *c : commands)
        delete c;
    commands.clear();
    ackIds.clear();
    nPos = 0;
}

void qCmdQueue::finish(bool success)
{
    // Cleared before the signal, so a notification or tick that arrives while a receiver runs is
    // ignored.
    bStarted = 0;
    nRetry = 0;
    if (success) {
        logPrint("All process success!\n");
        emit queuefinished(true);
    } else {
        emit queuefinished(false);
        // After the last record was dropped no record is left to name.
        logPrint("error! pos = %d,ACK_ID = 0x%.4X\n", nPos + 1,
                 ackIds.empty() ? 0u : unsigned(ackIds.front()));
    }
    clearAll();
}

bool qCmdQueue::acknowledges(const cmd_header *reply) const
{
    if (ackIds.empty() || reply->cmdId != ackIds.front())
        return false;
    // A reply with a fixed size must have it: a short or long one carries no
    // usable record and does not complete the command.
    const int expected = expectedReplyLength(reply->cmdId);
    return expected <= 0 || reply->length == expected;
}

void qCmdQueue::fireNotify(const DevNotify &notify)
{
    if (!bStarted)
        return;
    if (notify.type == DEV_NOTIFY_DISCONNECTED) {
        finish(false);
        return;
    }
    if (notify.type != DEV_NOTIFY_FRAME || !notify.header)
        return;
    // Reached when the timer has dropped the last record: the next frame, whatever its ID, ends
    // the run.
    if (commands.empty()) {
        finish(!bDropped);
        return;
    }
    if (!acknowledges(notify.header))
        return;
    delete commands.front();
    commands.pop_front();
    ackIds.pop_front();
    ++nPos;
    emit posChanged(nPos);
    nRetry = 0;
    if (!commands.empty())
        sendFront();
    else
        finish(!bDropped);
}

void qCmdQueue::handleTimeout()
{
    if (!bStarted)
        return;
    // For the first record, ticks 1 to 3 see r = 0, 1, 2 and resend; tick 4 sees r = 3 and drops
    // it.
    const int r = nRetry;
    nRetry = r + 1;
    if (r > 2) {
        if (!commands.empty()) {
            addLog(3, "CmdQueue", "try 3 times! failed. ID = 0x%.4x",
                   unsigned(commands.front()->header()->cmdId));
            delete commands.front();
            commands.pop_front();
            ackIds.pop_front();
            bDropped = true;
            // The next record goes out at the end of this tick with the count at 1. If none is
            // left, three more ticks end the run.
            nRetry = 1;
            ++nPos;
            emit posChanged(nPos);
        } else {
            addLog(3, "CmdQueue", "try 3 times! failed.");
            finish(!bDropped);
            return;
        }
    }
    if (!commands.empty())
        sendFront();
}

void qCmdQueue::slot_finished(bool)
{
    if (timer->isActive())
        timer->stop();
}

} // namespace uvo

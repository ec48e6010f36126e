// The flashing engine's reading of record acknowledgements: which record an
// acknowledgement answers, and when the next record may go out (the rules
// and their fault model are at the top of DevUpgrade.h).
#include "DevUpgrade.h"

#include "Log.h"

#include <algorithm>

namespace uvo {

namespace {
const char *const kTag = "Upgrade";

LoaderKind frontKind(const std::deque<cmd_base_t *> &queue)
{
    return queue.empty() ? LoaderKind::None : loaderKind(queue.front()->header()->cmdId);
}
} // namespace

void DevUpgrade::resetAnswers()
{
    ackNumbers = AckNumbers::Unread;
    nEchoStreak = 0;
    countedKind = frontKind(cmdQueue);
    nCountedSendings = 0;
    nCountedAnswers = 0;
    bAwaitingAnswers = false;
    bEndPending = false;
    nOwedAnswers = 0;
    owedKind = LoaderKind::None;
}

// Reads the number of a record acknowledgement against the counted record
// (nSeq); false when an echoing loader's number names another record.
bool DevUpgrade::numberAcceptable(uint16_t id, uint16_t seq)
{
    if (loaderKind(id) == countedKind) {
        const int ahead = int16_t(uint16_t(seq - nSeq));
        if (ahead > 0) {
            if (ackNumbers != AckNumbers::NotEchoed)
                addLog(2, kTag, "Ack 0x%.4X seq %d is ahead of seq %d: the loader does not echo", unsigned(id),
                       int(seq), int(nSeq));
            ackNumbers = AckNumbers::NotEchoed;
            nEchoStreak = 0;
            return true;
        }
        if (ahead == 0) {
            if (ackNumbers == AckNumbers::Unread && ++nEchoStreak >= 2) {
                ackNumbers = AckNumbers::Echoed;
                addLog(2, kTag, "The loader echoes sequence numbers");
            }
            return true;
        }
        nEchoStreak = 0;
    }
    if (ackNumbers != AckNumbers::Echoed || seq == nSeq)
        return true;
    addLog(2, kTag, "Ack 0x%.4X seq %d ignored: the record in flight is seq %d", unsigned(id), int(seq), int(nSeq));
    return false;
}

// An accepted acknowledgement (result not 1) of some record kind.
void DevUpgrade::takeAnswer(uint16_t id)
{
    if (loaderKind(id) != countedKind) {
        addLog(2, kTag, "Ack 0x%.4X ignored: not of the kind of seq %d", unsigned(id), int(nSeq));
        return;
    }
    ++nCountedAnswers;
    if (bEndPending) {
        if (nCountedAnswers > nCountedSendings) {
            addLog(2, kTag, "%d end acknowledgements for %d sendings of the end record: the image may be incomplete",
                   nCountedAnswers, nCountedSendings);
            addLog(2, kTag, "failure !");
            endRun(false);
        }
        return;
    }
    if (bAwaitingAnswers) {
        if (nCountedAnswers >= nCountedSendings || ackNumbers == AckNumbers::Echoed) {
            bAwaitingAnswers = false;
            sendNext(0);
        }
        return;
    }
    if (cmdQueue.empty()) {
        addLog(2, kTag, "Ack 0x%.4X ignored: no record in flight", unsigned(id));
        return; // a relayed run waiting for its verify answer
    }
    if (ackNumbers != AckNumbers::Echoed && nOwedAnswers > 0 && countedKind == owedKind) {
        --nOwedAnswers;
        addLog(2, kTag, "Ack 0x%.4X taken for a late answer to an earlier sending (%d still owed)", unsigned(id),
               nOwedAnswers);
        return;
    }
    acceptFront();
}

void DevUpgrade::acceptFront()
{
    nTicks = 0;
    nRetry = 0;
    const LoaderKind kind = countedKind;
    const int missing = std::max(0, nCountedSendings - nCountedAnswers);
    delete cmdQueue.front();
    cmdQueue.pop_front();
    const int left = int(cmdQueue.size());
    nPercent = nTotal > 0 ? 100 - left * 100 / nTotal : 100;
    if (left == 0) {
        if (nDirect == 0)
            return; // a relayed run waits for the verify answer
        if (ackNumbers == AckNumbers::Echoed) {
            addLog(2, kTag, "success, re-power device !");
            endRun(true);
            return;
        }
        // A stray end acknowledgement may have been taken for the end
        // record's: the loader's own answer may still refuse it.
        bEndPending = true;
        addLog(2, kTag, "End record acknowledged; waiting a tick for the loader's last word");
        return;
    }
    doprogress(nPercent);
    if (ackNumbers != AckNumbers::Echoed && missing > 0 && frontKind(cmdQueue) == kind) {
        bAwaitingAnswers = true;
        addLog(2, kTag, "Seq %d: waiting for %d more answer(s) before the next record", int(nSeq), missing);
        return;
    }
    sendNext(0);
}

// The next record goes out; `owedAnswers` answers of the counted record's
// kind may still come in for earlier sendings.
void DevUpgrade::sendNext(int owedAnswers)
{
    nOwedAnswers = owedAnswers;
    owedKind = countedKind;
    countedKind = frontKind(cmdQueue);
    nCountedSendings = 0;
    nCountedAnswers = 0;
    nTicks = 0;
    nRetry = 0;
    ++nSeq;
    sendFront();
}

// The tick while the next record waits for answers or a direct run's end
// waits: true when the tick is spent on that.
bool DevUpgrade::waitTick()
{
    if (bAwaitingAnswers) {
        if (lastSending.elapsed() < qint64(kAnswerWindowTicks) * tickMs)
            return true;
        bAwaitingAnswers = false;
        const int missing = std::max(0, nCountedSendings - nCountedAnswers);
        addLog(2, kTag, "Seq %d: %d answer(s) missing after the answer window; the next record goes out", int(nSeq),
               missing);
        sendNext(missing);
        return true;
    }
    if (bEndPending) {
        if (nTicks++ < 1)
            return true;
        addLog(2, kTag, "success, re-power device !");
        endRun(true);
        return true;
    }
    return false;
}

} // namespace uvo

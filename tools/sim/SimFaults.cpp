// Faults: what is done to outgoing frames of one command ID, and what the
// loaders do wrong on purpose (failed, unacknowledged, stray, held and lost
// records).
#include "SimImpl.h"

#include <algorithm>

namespace kelumsim {
namespace detail {

// Every armed fault that matches is gathered into one set, so several can hit the same frame. A
// cmdId of 0 matches any ID. Delays and garbage lengths add up, while for split the fault armed
// last wins.
FrameFaults FaultState::takeFor(quint16 id)
{
    FrameFaults ff;
    for (Fault &f : faults) {
        if ((f.cmdId != 0 && f.cmdId != id) || f.count == 0)
            continue;
        // A negative count never runs down. A count of 2 hits two frames and then stays in the
        // list at 0, where the test above skips it.
        if (f.count > 0)
            --f.count;
        switch (f.kind) {
        case Fault::Drop: ff.drop = true; break;
        case Fault::Delay: ff.delayMs += f.param; break;
        case Fault::WrongLength: ff.wrongLen = true; break;
        case Fault::BadCrc: ff.badCrc = true; break;
        case Fault::SeedAlt: ff.seedAlt = true; break;
        // A split needs at least two pieces, so a smaller parameter is raised to 2.
        case Fault::Split: ff.split = std::max(2, f.param); break;
        case Fault::Merge: ff.merge = true; break;
        case Fault::LeadingGarbage: ff.garbage += std::max(1, f.param); break;
        case Fault::SyncInRecord: ff.syncRec = true; break;
        case Fault::NoResult: ff.noResult = true; break;
        }
    }
    return ff;
}

// Disarms the faults but leaves the late-answer and random reports, so they can still be read
// afterwards.
void FaultState::clear()
{
    faults.clear();
    flashFailNth = 0;
    flashDropNth = 0;
    flashDropAlways = false;
    neverReady = false;
    failVerify = false;
    strayNth = 0;
    eepromFailBlock = -1;
    holdSeq = 0;
    loseSeq = 0;
    held = HeldAnswer();
    answerFaults.clear();
    randomOn = false;
}

// A chance of 0 returns before the generator is used, so it takes no number from the seeded
// sequence. The numbers lie below 100, so 100 percent always hits.
bool FaultState::draw(double percent)
{
    return percent > 0 && std::uniform_real_distribution<double>(0.0, 100.0)(rng) < percent;
}

void FrameFaults::applyToParams(QByteArray &params) const
{
    // This goes first: the later steps then work on parameters that have already lost their
    // leading byte.
    if (noResult && !params.isEmpty())
        params.remove(0, 1);
    if (wrongLen)
        params.append('\0');
    // The pattern fills bytes 1 to 4 and leaves byte 0 alone, so at least five bytes are needed.
    if (syncRec) {
        if (params.size() < 5)
            params.resize(5);
        const char sync[4] = {char(0x55), char(0xAA), char(0x55), char(0xAA)};
        std::memcpy(params.data() + 1, sync, 4);
    }
}

void FrameFaults::applyToFrame(QByteArray &frame) const
{
    // Inverting both closing bytes guarantees that they differ from the right ones, whatever those
    // were.
    if (badCrc) {
        frame[frame.size() - 1] = char(~quint8(frame[frame.size() - 1]));
        frame[frame.size() - 2] = char(~quint8(frame[frame.size() - 2]));
    }
    if (garbage > 0) {
        QByteArray g(garbage, '\0');
        // Five bytes come out as 13 55 00 13 55: within the run a 0x55 is never followed by 0xAA.
        for (int i = 0; i < garbage; ++i)
            g[i] = char(i % 3 == 0 ? 0x13 : (i % 3 == 1 ? 0x55 : 0x00));
        frame.prepend(g);
    }
}
} // namespace detail

// ======================================================================

void SimController::addFault(const Fault &fault)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->faults.append(fault);
}

void SimController::dropReplies(quint16 cmdId, int count)
{
    Fault f;
    f.kind = Fault::Drop;
    f.cmdId = cmdId;
    f.count = count;
    // addFault takes the lock. The mutex is not recursive, so it must not be held here.
    addFault(f);
}

void SimController::clearFaults()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->FaultState::clear();
}

void SimController::holdFirstAnswer(int seq)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->holdSeq = std::max(0, seq);
    d->held = Impl::HeldAnswer();
    d->late.heldSeq = 0;
    // flashRecord holds an answer only while heldAt is negative, so this reset is what lets a
    // newly armed hold work.
    d->late.heldAt = d->late.releasedAt = -1;
    d->late.releasedAckSeq = 0;
}

void SimController::loseRecord(int seq)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->loseSeq = std::max(0, seq);
    d->late.lostSeq = 0;
    d->late.lostAt = -1;
}

void SimController::holdAnswer(int seq, int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    // The entry is created if missing and otherwise shared with answerTwice. A hold of 100 ms and
    // a gap of 20 ms on one record send its answers 100 and 120 ms late.
    d->answerFaults[seq].holdMs = std::max(0, ms);
}

void SimController::answerTwice(int seq, int gapMs)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->answerFaults[seq].twiceGapMs = std::max(0, gapMs);
}

void SimController::setRandomFaults(const RandomFaults &faults)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->random = faults;
    // Holding needs both a chance and a longest time; either one alone does not switch the random
    // faults on.
    d->randomOn = faults.losePercent > 0 || faults.dropPercent > 0
        || (faults.holdPercent > 0 && faults.holdMaxMs > 0);
    // Reseeding makes the same seed give the same draws again, as long as the records arrive in
    // the same order.
    d->rng.seed(faults.seed);
    d->randomReport = RandomFaultReport();
}

RandomFaultReport SimController::randomFaultReport() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->randomReport;
}

LateAnswerReport SimController::lateAnswerReport() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->late;
}

void SimController::failFlashRecord(int nth)
{
    std::lock_guard<std::mutex> lk(d->mu);
    // Counts positions in the run with the start record as 1, so 2 is the first data record.
    d->flashFailNth = nth;
}

void SimController::dropFlashAck(int nth, bool always)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->flashDropNth = nth;
    d->flashDropAlways = always;
    // Lets a drop armed in the middle of a run take effect, even if that run has already lost an
    // answer.
    d->flashDropDone = false;
}

void SimController::strayAck(int nth, quint16 cmdId, quint8 result)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->strayNth = std::max(0, nth);
    // Counting starts afresh here, so nth is relative to this call and not to the start of a run.
    d->strayCounted = 0;
    d->strayId = cmdId;
    d->strayResult = result;
}

void SimController::setLoaderNeverReady(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->neverReady = on;
}

void SimController::setFailVerify(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->failVerify = on;
}

void SimController::failEepromWrite(int blockIndex)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->eepromFailBlock = blockIndex;
}

} // namespace kelumsim

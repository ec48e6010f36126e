// The loaders: the controller's own (reached over USB) and a CAN device's
// (relayed by the controller); start, data and end records, resends, gaps and
// the CAN verify, kept per device as the result of its last flashing run.
#include "SimImpl.h"

namespace kelumsim {

using namespace detail;

void SimController::Impl::handleLoader(const ParsedFrame &f, qint64 arrival, qint64 due)
{
    switch (f.cmdId) {
    case 0x0101:
        // The result byte tells whether the loader is ready: 0xFE when it is, 0 for as long as
        // neverReady is set.
        reply(f, 0x0102, neverReady ? 0 : 0xFE, QByteArray(), due);
        return;
    case 0x0242:
        reply(f, 0x0243, 0, QByteArray(), due);
        // The reply has to be queued first, since the reboot waits for what is queued by now.
        rebootAfterQueued(due, Mode::McLoader, 0, 0x0243);
        return;
    case 0x0233:
    case 0x0235:
    case 0x0240:
        flashRecord(f, true, recordDue(arrival));
        return;
    default:
        return; // the loader knows nothing else
    }
}

// Takes records sent directly and those relayed to a CAN device. Losses are decided first, then
// the run is brought up to date, and only then is the answer dropped, held or sent. A lost record
// therefore leaves the run untouched, while a record whose answer is lost has been stored.
void SimController::Impl::flashRecord(const ParsedFrame &f, bool direct, qint64 due)
{
    const quint16 id = f.cmdId;
    if (id == 0x0FA8) {
        verify(f, due);
        return;
    }
    // The record being handled is taken to be the newest log entry, so it must be logged before it
    // gets here.
    const int logIndex = int(log.size()) - 1;
    if (held.pending && f.seq == holdSeq + 1) {
        // The first sending of the next record has arrived (and, when it
        // is to be lost, is dropped below): the held answer goes out now.
        held.pending = false;
        holdSeq = 0;
        late.releasedAt = logIndex;
        late.releasedAckSeq = held.seq;
        emitFrame(held.id, QByteArray(1, char(held.result)), held.seq, due);
    }
    if (loseSeq != 0 && f.seq == loseSeq) {
        // Cleared at once, so that a resend of the same record gets through. As lastSeq has not
        // moved, that resend counts as a first sending.
        loseSeq = 0;
        late.lostSeq = f.seq;
        late.lostAt = logIndex;
        log[logIndex].lost = true;
        return;
    }
    if (randomOn) {
        ++randomReport.records;
        if (draw(random.losePercent)) {
            ++randomReport.lost;
            log[logIndex].lost = true;
            return;
        }
    }
    // Only records that were not lost above are counted. The stray frame is queued ahead of the
    // record's own answer and carries sequence number 0.
    if (strayNth > 0 && ++strayCounted == strayNth) {
        strayNth = 0;
        emitFrame(strayId, QByteArray(1, char(strayResult)), 0, due);
    }
    const bool isStart = id == 0x0233 || id == 0x0FA2;
    const bool isEnd = id == 0x0240 || id == 0x0FA6;
    quint8 dev = 1;
    int body = 0; // offset of the fields after the device address
    if (!direct) {
        // Relayed start and end records carry the device address in byte 0 and their fields from
        // byte 2. Data records have a flag in byte 0 and the address in byte 1. Direct records
        // have no address and are kept as device 1.
        dev = f.param(isStart || isEnd ? 0 : 1);
        body = isStart || isEnd ? 2 : 0;
        if (dev != loaderDev) {
            // Refused without touching the run. Not being marked as a first answer, it leaves the
            // answer faults armed for this record in place.
            answerRecord(f, 1, answerNumber(f.seq), false, due);
            return;
        }
    }
    const int seq = f.seq;
    bool resent = false;
    quint8 result = 0;
    if (isStart) {
        // A start counts as resent only while nothing has followed it. Later, even the same number
        // begins a new run and discards the image collected so far.
        if (run.active && run.dev == dev && run.index == 1 && seq == run.lastSeq) {
            resent = true;
        } else {
            run = Run();
            run.active = true;
            run.dev = dev;
            run.direct = direct;
            run.lastSeq = seq;
            run.index = 1;
            flashDropDone = false;
            nextNumber = numbering.value;
            FlashResult r;
            r.device = dev;
            r.direct = direct;
            r.declaredSize = f.paramU32(body);
            flashes[dev] = r;
            if (flashFailNth == 1)
                result = 1;
        }
    } else if (!run.active || run.dev != dev || run.direct != direct) {
        result = 1;
    } else if (seq == run.lastSeq || (!echoes() && seq < run.lastSeq && seq > 1)) {
        // With record 8 as the last one, another 8 is a resend for every loader. A 5 is a resend
        // only for a loader that does not echo; one that echoes counts it as a sequence error. A
        // resend is answered with 0 and not stored again.
        resent = true;
    } else if (seq != run.lastSeq + 1 && (echoes() || seq <= run.lastSeq)) {
        ++flashes[dev].sequenceErrors;
        result = 1;
    } else {
        // A loader that does not echo places records by their number:
        // what a gap skipped stays erased.
        FlashResult &g = flashes[dev];
        // If 10 follows 8, one chunk is filled in for 9. It counts as a data record and moves the
        // index, so later offsets and positions stay right. The size comes from the first data
        // record, or from the defaults if none has come. With an echoing loader this never loops,
        // as gaps were refused above.
        for (; run.lastSeq + 1 < seq; ++run.lastSeq, ++run.index) {
            const int chunk = run.chunk ? run.chunk : (dev == 17 ? 128 : 256);
            g.image.append(QByteArray(chunk, char(0xFF)));
            ++g.dataRecords;
            ++g.skippedRecords;
        }
        run.lastSeq = seq;
        ++run.index;
        FlashResult &r = flashes[dev];
        if (run.index == flashFailNth) {
            result = 1;
        } else if (isEnd) {
            const quint32 total = f.paramU32(body);
            const int chunk = run.chunk;
            // The total must match the bytes collected, filled gaps included, and the padding must
            // fit in the last record. With 600 bytes declared and records of 256, a total of 768
            // passes, since 768 covers 600 and 512 does not; 1024 fails, because its last record
            // would hold nothing but padding.
            const bool ok = total == quint32(r.image.size())
                && quint32(r.image.size()) >= r.declaredSize
                && (r.dataRecords == 0 || quint32(r.image.size() - chunk) < r.declaredSize);
            if (ok) {
                // Cuts the padding off, in the example from 768 back to 600 bytes. verify relies
                // on this when it works out the last record.
                r.image.truncate(int(r.declaredSize));
                r.ended = true;
            } else {
                result = 1;
            }
        } else {
            const int skip = direct ? 1 : 3;
            const QByteArray data = f.params.mid(skip);
            // The first data record sets the chunk size that gap filling, the end check and verify
            // use for the whole run.
            if (run.chunk == 0)
                run.chunk = int(data.size());
            r.imageFlag = f.param(0);
            r.image.append(data);
            ++r.dataRecords;
        }
    }
    if (resent)
        ++flashes[dev].resentRecords;
    // The answer is numbered when the loader gives it, lost or held.
    const quint16 number = answerNumber(seq);
    // The record has been handled by now and only its answer is missing, so the sender's next try
    // is taken as a resend.
    if (run.index == flashDropNth && (flashDropAlways || !flashDropDone)) {
        flashDropDone = true;
        return;
    }
    // Only the first answer is held, and once per arming. It skips answerRecord, so the other
    // answer faults do not apply to it.
    if (holdSeq != 0 && seq == holdSeq && !resent && late.heldAt < 0) {
        held.pending = true;
        held.id = answerId(id);
        held.result = result;
        held.seq = number;
        late.heldSeq = seq;
        late.heldAt = logIndex;
        return;
    }
    answerRecord(f, result, number, !resent, due);
}

// The pace makes records queue one behind the other, while the flash delay is simply added to
// each. With a pace of 1000 us and a delay of 5 ms, records arriving at 0 and 200 us on an idle
// line are due at 6000 and 7000 us.
qint64 SimController::Impl::recordDue(qint64 arrival)
{
    if (recordPaceUs > 0) {
        arrival = std::max(arrival, recordFreeUs) + recordPaceUs;
        recordFreeUs = arrival;
    }
    return dueAfter(arrival, flashDelayMs);
}

quint16 SimController::Impl::answerNumber(int seq)
{
    switch (numbering.kind) {
    case AckNumbering::Echo:
        return quint16(seq);
    case AckNumbering::Constant:
        return numbering.value;
    case AckNumbering::Counter:
        // Each call uses up a number, so it must be called once per answer. After 65535 the
        // counter goes on at 0.
        return nextNumber++;
    }
    return 0;
}

// Normally the answer ID is the record ID plus one. With otherModeIds set, a direct record gets
// the ID that answers its relayed counterpart and the other way round: 0x0233 is answered with
// 0x0FA3 instead of 0x0234.
quint16 SimController::Impl::answerId(quint16 recordId) const
{
    if (!otherModeIds)
        return quint16(recordId + 1);
    switch (recordId) {
    case 0x0233: return 0x0FA3;
    case 0x0235: return 0x0FA5;
    case 0x0240: return 0x0FA7;
    case 0x0FA2: return 0x0234;
    case 0x0FA4: return 0x0236;
    case 0x0FA6: return 0x0241;
    default: return quint16(recordId + 1);
    }
}

void SimController::Impl::answerRecord(const ParsedFrame &f, quint8 result, quint16 number, bool first, qint64 due)
{
    int copies = 1;
    qint64 gapUs = 0;
    auto it = first ? answerFaults.find(f.seq) : answerFaults.end();
    if (it != answerFaults.end()) {
        due += qint64(it->second.holdMs) * 1000;
        if (it->second.twiceGapMs >= 0) {
            copies = 2;
            gapUs = qint64(it->second.twiceGapMs) * 1000;
        }
        // Used up by the first answer, even if the random drop below then swallows it.
        answerFaults.erase(it);
    }
    if (randomOn) {
        // One draw decides for both copies. A dropped answer makes no draw for holding, which
        // shifts the later draws of the same seed.
        if (draw(random.dropPercent)) {
            ++randomReport.dropped;
            return;
        }
        if (random.holdMaxMs > 0 && draw(random.holdPercent)) {
            ++randomReport.held;
            due += qint64(std::uniform_int_distribution<int>(1, random.holdMaxMs)(rng)) * 1000;
        }
    }
    for (int i = 0; i < copies; ++i)
        emitFrame(answerId(f.cmdId), QByteArray(1, char(result)), number, due + i * gapUs);
}

// Succeeds only after a relayed run whose end record was accepted. The frame must repeat the last
// data record, filled up with zeros to 256 bytes: for 600 bytes in records of 256, that is the 88
// bytes from offset 512 and then 168 zeros.
void SimController::Impl::verify(const ParsedFrame &f, qint64 due)
{
    const quint8 dev = f.param(0);
    quint8 result = 1;
    auto it = flashes.find(dev);
    if (it != flashes.end() && it->second.ended && !it->second.direct && !failVerify) {
        const FlashResult &r = it->second;
        QByteArray expected;
        if (r.dataRecords > 0 && run.chunk > 0)
            expected = r.image.mid((r.dataRecords - 1) * run.chunk);
        expected.append(QByteArray(256 - expected.size(), '\0'));
        if (f.params.mid(2, 256) == expected)
            result = 0;
    }
    if (it != flashes.end())
        it->second.verified = result == 0;
    reply(f, 0x0FA9, result, QByteArray(), due);
}

// ======================================================================

void SimController::setMode(Mode mode, quint8 loaderDevice)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->mode = mode;
    // Outside the CAN loader no device is being flashed, so any address passed in is ignored and 0
    // is kept.
    d->loaderDev = mode == Mode::CanLoader ? loaderDevice : 0;
}

Mode SimController::mode() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->mode;
}

void SimController::setControllerCanEntry(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->controllerCanEntry = on;
}

void SimController::setAckSeqZero(bool on)
{
    AckNumbering n;
    n.kind = on ? AckNumbering::Constant : AckNumbering::Echo;
    // The lock is taken in there, so it must not be held here.
    setAckNumbering(n);
}

void SimController::setAckNumbering(const AckNumbering &numbering)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->numbering = numbering;
    // Answers given before the next start record also count from the new value; a start record
    // sets it again.
    d->nextNumber = numbering.value;
}

void SimController::setAckIdsOfOtherMode(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->otherModeIds = on;
}

void SimController::setRecordPace(int us)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->recordPaceUs = std::max(0, us);
}

FlashResult SimController::flashResult(quint8 device) const
{
    std::lock_guard<std::mutex> lk(d->mu);
    auto it = d->flashes.find(device);
    // A copy made under the lock, so the caller can keep it while flashing goes on. A device never
    // flashed gives a default result.
    return it == d->flashes.end() ? FlashResult() : it->second;
}

QByteArray SimController::flashedImage(quint8 device) const
{
    // Until the end record is accepted, this still includes the padding of the last record.
    return flashResult(device).image;
}

} // namespace kelumsim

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
        reply(f, 0x0102, neverReady ? 0 : 0xFE, QByteArray(), due);
        return;
    case 0x0242:
        reply(f, 0x0243, 0, QByteArray(), due);
        rebootAfterQueued(due, Mode::McLoader, 0);
        return;
    case 0x0233:
    case 0x0235:
    case 0x0240:
        flashRecord(f, true, dueAfter(arrival, flashDelayMs));
        return;
    default:
        return; // the loader knows nothing else
    }
}

void SimController::Impl::flashRecord(const ParsedFrame &f, bool direct, qint64 due)
{
    const quint16 id = f.cmdId;
    const quint16 ack = quint16(id + 1);
    if (id == 0x0FA8) {
        verify(f, due);
        return;
    }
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
        loseSeq = 0;
        late.lostSeq = f.seq;
        late.lostAt = logIndex;
        log[logIndex].lost = true;
        return;
    }
    if (strayNth > 0 && ++strayCounted == strayNth) {
        strayNth = 0;
        emitFrame(strayId, QByteArray(1, char(strayResult)), 0, due);
    }
    const bool isStart = id == 0x0233 || id == 0x0FA2;
    const bool isEnd = id == 0x0240 || id == 0x0FA6;
    quint8 dev = 1;
    int body = 0; // offset of the fields after the device address
    if (!direct) {
        dev = f.param(isStart || isEnd ? 0 : 1);
        body = isStart || isEnd ? 2 : 0;
        if (dev != loaderDev) {
            answerRecord(f, ack, 1, due);
            return;
        }
    }
    const int seq = f.seq;
    bool resent = false;
    quint8 result = 0;
    if (isStart) {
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
    } else if (seq == run.lastSeq || (ackSeqZero && seq < run.lastSeq && seq > 1)) {
        resent = true;
    } else if (seq != run.lastSeq + 1 && !(ackSeqZero && seq > run.lastSeq)) {
        ++flashes[dev].sequenceErrors;
        result = 1;
    } else {
        // A loader answering 0 places records by their number: what a
        // gap skipped stays erased.
        FlashResult &g = flashes[dev];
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
            const bool ok = total == quint32(r.image.size())
                && quint32(r.image.size()) >= r.declaredSize
                && (r.dataRecords == 0 || quint32(r.image.size() - chunk) < r.declaredSize);
            if (ok) {
                r.image.truncate(int(r.declaredSize));
                r.ended = true;
            } else {
                result = 1;
            }
        } else {
            const int skip = direct ? 1 : 3;
            const QByteArray data = f.params.mid(skip);
            if (run.chunk == 0)
                run.chunk = int(data.size());
            r.imageFlag = f.param(0);
            r.image.append(data);
            ++r.dataRecords;
        }
    }
    if (resent)
        ++flashes[dev].resentRecords;
    if (run.index == flashDropNth && (flashDropAlways || !flashDropDone)) {
        flashDropDone = true;
        return;
    }
    if (holdSeq != 0 && seq == holdSeq && !resent && late.heldAt < 0) {
        held.pending = true;
        held.id = ack;
        held.result = result;
        held.seq = ackSeqZero ? 0 : quint16(seq);
        late.heldSeq = seq;
        late.heldAt = logIndex;
        return;
    }
    answerRecord(f, ack, result, due);
}

void SimController::Impl::answerRecord(const ParsedFrame &f, quint16 ack, quint8 result, qint64 due)
{
    emitFrame(ack, QByteArray(1, char(result)), ackSeqZero ? 0 : f.seq, due);
}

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
    std::lock_guard<std::mutex> lk(d->mu);
    d->ackSeqZero = on;
}

FlashResult SimController::flashResult(quint8 device) const
{
    std::lock_guard<std::mutex> lk(d->mu);
    auto it = d->flashes.find(device);
    return it == d->flashes.end() ? FlashResult() : it->second;
}

QByteArray SimController::flashedImage(quint8 device) const
{
    return flashResult(device).image;
}

} // namespace kelumsim

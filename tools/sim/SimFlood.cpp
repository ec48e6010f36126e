// A flood: the controller sends replies faster than any serial line, as a
// USB serial device may. Driven by a 1 ms timer on the worker; the frames go
// out through the port's queue like every other frame.
#include "SimImpl.h"

#include <algorithm>

namespace kelumsim {

using namespace detail;

namespace {

constexpr qint64 kTickUs = 1000;
// With a tick each millisecond this caps a flood at 100000 frames a second, whatever rate was
// asked for.
constexpr int kMaxPerTick = 100;
constexpr int kMaxQueuedBytes = 256 * 1024;

} // namespace

// What is due comes from the time since the start, not from the number of ticks, so late ticks are
// made up: at 5000 frames a second, 50 are due after 10 ms.
void SimController::Impl::floodTick(int token)
{
    if (token != floodToken || floodSent >= floodTotal)
        return;
    const qint64 now = nowUs();
    int queued = 0;
    for (const Out &o : outq)
        queued += int(o.bytes.size());
    const qint64 due = std::min<qint64>(floodTotal, (now - floodStartUs) * floodRate / 1000000);
    int n = int(std::min<qint64>(due - floodSent, kMaxPerTick));
    // While the port is away or its queue is full nothing is counted as sent, and the flood
    // catches up later.
    if (plugged && master >= 0 && queued < kMaxQueuedBytes && n > 0) {
        Out o;
        o.gen = gen;
        for (int i = 0; i < n; ++i) {
            const quint16 id = floodIds[(floodSent + i) % floodIds.size()];
            QByteArray params(1, '\0');
            params.append(recs[id]);
            // Built here and not through emitFrame, so faults armed for the ID do not touch these
            // frames.
            o.bytes.append(buildFrame(headerFor(0), id, params, seed));
        }
        outq.push_back(o);
        floodSent += n;
    }
    cv.notify_all();
    if (floodSent < floodTotal)
        at(now + kTickUs, [this, token] { floodTick(token); });
}

bool SimController::flood(const QList<quint16> &replyIds, int perSecond, int total)
{
    std::unique_lock<std::mutex> lk(d->mu);
    if (total > 0 && (perSecond < 1 || replyIds.isEmpty()))
        return false;
    // Checked before starting, because the lookup in floodTick would create an empty record for an
    // unknown ID.
    for (quint16 id : replyIds)
        if (d->recs.find(id) == d->recs.end())
            return false;
    d->call(lk, [this, replyIds, perSecond, total] {
        // The tick still waiting from an earlier flood sees a changed token and ends. A total of 0
        // thus stops a flood.
        ++d->floodToken;
        d->floodIds = replyIds;
        d->floodRate = perSecond;
        d->floodTotal = std::max(0, total);
        d->floodSent = 0;
        d->floodStartUs = d->nowUs();
        if (d->floodTotal > 0)
            d->floodTick(d->floodToken);
    });
    return true;
}

int SimController::floodSent() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->floodSent;
}

bool SimController::floodDone() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    // Also true before the first flood and after a stop. The last frames may still be waiting in
    // the port's queue.
    return d->floodSent >= d->floodTotal;
}

} // namespace kelumsim

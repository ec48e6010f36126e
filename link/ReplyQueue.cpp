/*
 * Frames cut from the byte stream go into a deque, and each has a running sequence number: headSeq
 * plus its index. The map of latest frames stores these numbers rather than indexes, so taking
 * frames from the front does not disturb it. Public methods lock the mutex themselves; enqueue()
 * and claimWakeUp() rely on the caller holding it.
 */
#include "ReplyQueue.h"

#include "CmdTable.h"
#include "DevCodec.h"

#include <algorithm>

namespace uvo {

ReplyQueue::Pushed ReplyQueue::push(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(mu);
    partial.append(bytes);
    drainFrames(partial, [this](const cmd_header *h) {
        enqueue(reinterpret_cast<const char *>(h), h->length, h->cmdId);
    });
    Pushed p;
    p.wake = claimWakeUp();
    // Tested after the whole read is queued, so one push can go past the limit; the flag makes the
    // pause be told once.
    if (int(entries.size()) >= kMaxWaiting && !paused) {
        paused = true;
        p.pause = true;
    }
    return p;
}

void ReplyQueue::enqueue(const char *frame, int length, uint16_t id)
{
    QByteArray bytes(frame, length);
    const auto awaited = expected.find(id);
    if (awaited != expected.end()) {
        // The answer to a write (or what comes in its place) is kept whole,
        // and nothing later merges into a place before it.
        if (--awaited->second <= 0)
            expected.erase(awaited);
        latest.erase(id);
        entries.push_back(std::move(bytes));
        return;
    }
    if (isLatestOnly(id, length)) {
        const auto waitingOne = latest.find(id);
        if (waitingOne != latest.end()) {
            // With headSeq 40 and a stored number of 42, the frame to replace is entries[2].
            entries[size_t(waitingOne->second - headSeq)] = std::move(bytes);
            ++merged;
            return;
        }
        latest[id] = headSeq + entries.size();
    }
    entries.push_back(std::move(bytes));
}

ReplyQueue::Taken ReplyQueue::take(int max)
{
    std::lock_guard<std::mutex> lock(mu);
    Taken t;
    const size_t n = std::min(entries.size(), size_t(std::max(max, 0)));
    t.frames.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        t.frames.push_back(std::move(entries.front()));
        entries.pop_front();
    }
    headSeq += n;
    // Numbers below the new headSeq belong to frames already taken; left in the map, the index
    // subtraction in enqueue() would wrap around.
    for (auto it = latest.begin(); it != latest.end();)
        it = it->second < headSeq ? latest.erase(it) : std::next(it);
    t.more = !entries.empty();
    t.wake = claimWakeUp();
    if (paused && int(entries.size()) < kMaxWaiting) {
        paused = false;
        t.resume = true;
    }
    return t;
}

void ReplyQueue::wakeUpArrived()
{
    std::lock_guard<std::mutex> lock(mu);
    told = false;
}

bool ReplyQueue::remind()
{
    std::lock_guard<std::mutex> lock(mu);
    return claimWakeUp();
}

bool ReplyQueue::claimWakeUp()
{
    if (entries.empty() || told)
        return false;
    told = true;
    return true;
}

// Answers are counted: two calls keep the next two replies whole. Call it before sending, or a
// quick answer could still be merged.
void ReplyQueue::expectAnswer(uint16_t replyId)
{
    std::lock_guard<std::mutex> lock(mu);
    ++expected[replyId];
}

void ReplyQueue::clear()
{
    std::lock_guard<std::mutex> lock(mu);
    partial.clear();
    // The merged count survives a clear; only takeMergedCount() resets it.
    headSeq += entries.size();
    entries.clear();
    latest.clear();
    expected.clear();
    told = false;
    paused = false;
}

quint64 ReplyQueue::takeMergedCount()
{
    std::lock_guard<std::mutex> lock(mu);
    const quint64 n = merged;
    merged = 0;
    return n;
}

int ReplyQueue::waiting() const
{
    std::lock_guard<std::mutex> lock(mu);
    return int(entries.size());
}

int ReplyQueue::partialBytes() const
{
    std::lock_guard<std::mutex> lock(mu);
    return int(partial.size());
}

} // namespace uvo

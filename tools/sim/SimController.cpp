// The simulator's life: its worker thread (control calls, timers, the poll on
// the pty master), start and stop, and the log of frames received.
#include "SimImpl.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kelumsim {

using namespace detail;

qint64 SimController::Impl::nowUs() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now() - t0)
        .count();
}

// Writes one byte to the pipe that loop() polls, cutting its sleep short. The pipe is
// non-blocking, so a full one just rejects the byte, and the bytes already in it wake the loop
// anyway.
void SimController::Impl::wakeUp()
{
    if (wake[1] >= 0) {
        const char c = 1;
        ssize_t r = ::write(wake[1], &c, 1);
        (void)r;
    }
}

// The caller holds `mu` through `lk`. While the worker runs, `fn` executes there and the caller
// sleeps until it has finished; otherwise it runs right here. Calling this from the worker itself
// would wait forever, as only loop() empties `posted`.
void SimController::Impl::call(std::unique_lock<std::mutex> &lk, std::function<void()> fn)
{
    if (!running) {
        fn();
        return;
    }
    bool done = false;
    posted.push_back({std::move(fn), &done});
    wakeUp();
    cv.wait(lk, [&] { return done || !running; });
}

void SimController::Impl::at(qint64 due, std::function<void()> fn)
{
    timers.push_back({due, timerOrder++, std::move(fn)});
    wakeUp();
}

void SimController::Impl::loop()
{
    std::unique_lock<std::mutex> lk(mu);
    while (!quit) {
        // Control calls.
        while (!posted.empty()) {
            Posted p = std::move(posted.front());
            posted.pop_front();
            p.fn();
            *p.done = true;
            cv.notify_all();
        }
        // Timers due.
        for (;;) {
            const qint64 now = nowUs();
            // Timers with the same due time fire in the order they were added, thanks to the
            // `order` tie-break.
            auto it = std::min_element(timers.begin(), timers.end(), [](const Timed &a, const Timed &b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (it == timers.end() || it->due > now)
                break;
            // Moved out and erased before the call, because `fn` may add timers through at(),
            // which can invalidate `it`.
            auto fn = std::move(it->fn);
            timers.erase(it);
            fn();
        }
        // A frame that never completes must not stall the stream.
        if (reader.pending() && nowUs() - lastRxUs > kStallUs) {
            reader.dropStalled();
            parseInput();
            lastRxUs = nowUs();
        }
        const bool wantOut = flushOut();

        // Sleep until something happens.
        qint64 waitUs = 500 * 1000;
        const qint64 now = nowUs();
        for (const Timed &t : timers)
            waitUs = std::min(waitUs, t.due - now);
        if (!outq.empty() && !wantOut)
            waitUs = std::min(waitUs, outFreeUs - now);
        // The extra 1000 us carries the wake-up past the strict `> kStallUs` test above.
        if (reader.pending())
            waitUs = std::min(waitUs, lastRxUs + kStallUs - now + 1000);
        if (!posted.empty())
            waitUs = 0;
        // An overdue timer gives a negative wait, which ppoll() would reject. A timer due in 2500
        // us becomes a timeout of 0 s and 2500000 ns.
        waitUs = std::max<qint64>(0, waitUs);
        pollfd fds[2];
        int nfds = 1;
        fds[0] = {wake[0], POLLIN, 0};
        if (master >= 0) {
            fds[1] = {master, short(POLLIN | (wantOut ? POLLOUT : 0)), 0};
            nfds = 2;
        }
        // The lock is released during the poll, so `master` may change meanwhile; results that
        // belong to another descriptor are then ignored.
        const int masterAtPoll = master;
        lk.unlock();
        // Microsecond timeouts: a millisecond poll would round every
        // paced wait up and add its own latency to what the link measures.
        const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
        ::ppoll(fds, nfds_t(nfds), &timeout, nullptr);
        lk.lock();
        char junk[64];
        // Empties the pipe until the non-blocking read fails; leftover bytes would make the next
        // poll return at once.
        while (::read(wake[0], junk, sizeof junk) > 0) {
        }
        if (nfds == 2 && master == masterAtPoll && master >= 0) {
            if (fds[1].revents & POLLIN)
                readInput();
            else if (fds[1].revents & (POLLHUP | POLLERR))
                ::usleep(1000); // nobody holds the slave: avoid spinning
        }
    }
}

// ======================================================================

SimController::SimController() : d(new Impl) {}

SimController::~SimController() { stop(); }

// Returns true without adopting `linkPath` when already running. The port is plugged before the
// thread starts, so a failure only has the pipe to undo.
bool SimController::start(const QString &linkPath, QString *error)
{
    std::unique_lock<std::mutex> lk(d->mu);
    if (d->running)
        return true;
    d->linkPath = linkPath;
    if (::pipe2(d->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error)
            *error = QStringLiteral("pipe failed");
        return false;
    }
    if (!d->plug(error)) {
        ::close(d->wake[0]);
        ::close(d->wake[1]);
        d->wake[0] = d->wake[1] = -1;
        return false;
    }
    d->quit = false;
    d->running = true;
    d->thread = std::thread([this] { d->loop(); });
    return true;
}

void SimController::stop()
{
    {
        std::unique_lock<std::mutex> lk(d->mu);
        if (!d->running)
            return;
        d->quit = true;
        d->wakeUp();
    }
    // Joined without the lock, since loop() needs `mu` to see `quit` and return.
    d->thread.join();
    std::unique_lock<std::mutex> lk(d->mu);
    d->running = false;
    d->unplugNow();
    d->timers.clear();
    d->outq.clear();
    // Calls still queued are dropped without running, but their callers are released.
    for (auto &p : d->posted)
        *p.done = true;
    d->posted.clear();
    ::close(d->wake[0]);
    ::close(d->wake[1]);
    d->wake[0] = d->wake[1] = -1;
    d->cv.notify_all();
}

QList<LoggedFrame> SimController::receivedFrames() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->log;
}

int SimController::receivedCount() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return int(d->log.size());
}

void SimController::clearLog()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->log.clear();
}

// Frames with a bad CRC never match. To find the next frame after a hit at index 3, pass 4 as
// `fromIndex`; clearLog() makes earlier indexes meaningless.
int SimController::waitForFrame(quint16 cmdId, int timeoutMs, LoggedFrame *out, int fromIndex) const
{
    std::unique_lock<std::mutex> lk(d->mu);
    int found = -1;
    auto scan = [&] {
        for (int i = std::max(0, fromIndex); i < d->log.size(); ++i) {
            if (d->log[i].cmdId == cmdId && d->log[i].crcOk) {
                found = i;
                return true;
            }
        }
        return false;
    };
    // The log is scanned before any waiting, so a frame already received returns immediately. On
    // time-out `out` is left untouched.
    d->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), scan);
    if (found >= 0 && out)
        *out = d->log[found];
    return found;
}

} // namespace kelumsim

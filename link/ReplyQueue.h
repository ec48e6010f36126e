#pragma once

// The frames on their way from the port's I/O thread, which reads the port
// and cuts the byte stream into frames, to the window's thread, which hands
// them to the listeners.
//
// Fault model: the controller may send faster than the window's thread takes
// frames in (a USB serial device is not held to the line rate), in a burst or
// for good. What the queue then promises:
// - it stays bounded: of a reply the program only caches and shows (marked
//   latestOnly in the command table) only the latest one waits; a newer one
//   takes the place of the one still waiting and is counted as merged. Every
//   other frame waits in full, and once kMaxWaiting frames wait the reader is
//   told to pause: the port holds the rest back and the sender is slowed
//   down, nothing is dropped;
// - nothing is merged that a listener needs one by one: flashing and
//   memory-transfer answers, status answers, reports, a device's information,
//   a frame of another length than its handlers take, and a reply of a record
//   whose write still awaits its answer (a read and a write of a record are
//   answered on one ID, so each write keeps the next reply of that ID whole);
// - frames come out in the order they were read, a merged one at the place
//   of the one it replaced;
// - the taker takes no more than it asks for, so it can bound its own piece
//   of work, and what it leaves can still be merged;
// - while frames wait, one wake-up is on its way to the taker: the reader
//   sends it when frames come to an empty queue or to a taker that has been
//   woken since, and a take that leaves frames behind has one sent at once,
//   before the taker hands on what it took (a handler of that frame may run
//   an event loop of its own, in which the rest must still be taken). One
//   wake-up stands for everything that waits until it has arrived.
// Thread-safe.

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace uvo {

class ReplyQueue {
public:
    // Frames waiting at most before the reader pauses.
    static constexpr int kMaxWaiting = 256;

    struct Pushed {
        bool wake = false;  // frames wait and no wake-up is on its way: send one
        bool pause = false; // stop reading until a take() says resume
    };
    // Reader side: the bytes just read. Complete frames are cut out (the
    // rest waits for the next bytes) and queued.
    Pushed push(const QByteArray &bytes);

    struct Taken {
        std::vector<QByteArray> frames; // header through CRC, oldest first
        bool more = false;              // frames still wait: take again
        bool wake = false;              // ... and no wake-up is on its way: send one
        bool resume = false;            // the paused reader may read again
    };
    // Window side: at most 'max' frames.
    Taken take(int max);

    // Window side: the wake-up sent has arrived. Frames that come from now
    // on, or that a take leaves, send the next one.
    void wakeUpArrived();
    // True (and the caller sends a wake-up) when frames wait and none is on
    // its way.
    bool remind();

    // A write of a record has gone out; its answer comes as 'replyId'.
    void expectAnswer(uint16_t replyId);

    // Drops every waiting frame, the bytes of an unfinished one and the
    // answers expected: the session of the port has ended.
    void clear();

    // Replies merged since the last call.
    quint64 takeMergedCount();

    int waiting() const;
    int partialBytes() const;

private:
    void enqueue(const char *frame, int length, uint16_t id);
    // Under the lock: true, and a wake-up counts as on its way, when frames
    // wait and none is.
    bool claimWakeUp();

    mutable std::mutex mu;
    QByteArray partial;
    std::deque<QByteArray> entries; // header through CRC
    uint64_t headSeq = 0;                 // sequence number of entries.front()
    std::map<uint16_t, uint64_t> latest;  // mergeable ID -> sequence number of its waiting frame
    std::map<uint16_t, int> expected;     // reply ID -> answers to writes still to come
    bool told = false; // a wake-up is on its way
    bool paused = false;
    quint64 merged = 0;
};

} // namespace uvo

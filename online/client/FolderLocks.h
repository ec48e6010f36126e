#pragma once

// Who holds what in a data folder that more than one copy of the program
// unpacks help packs into: the owner marks of the staging folders, and the
// lock the copies take in turn to decide which help tree is in place.
//
// Fault model: anything may lie at these names (a named pipe, a link to one
// or to an endless device, a huge file, a folder), put there by someone
// else or left by a copy that was killed. Neither is ever read through a
// link, nor opened so that the open or a read can block, nor read past a
// mark's size: what is not a plain file of its kind is a leftover, removed
// without being read or followed. Nothing here waits without a bound.

#include <QString>

#include <functional>

namespace helptree {

// The owner mark a running copy of the program keeps beside its staging
// folder is a lock file of the toolkit's kind: the owner's process number,
// its program name, host name, machine and boot ids, one a line.
enum class Mark {
    None,     // nothing at the name
    Held,     // a running process's own, or one that cannot be judged
    Leftover, // an owner that is gone, or no mark at all
};
// What lies at `name` in the open folder `dir`.
Mark readMark(int dir, const char *name);

// Held by one copy of the program at a time in a data folder, around the
// steps that decide which tree is in place there (a copy's check that the
// tree it staged from is still the one in place, and its swap; a clean-up's
// putting back of a tree set aside). The lock of a file of its own beside
// the tree, which the holder removes as it lets go; a process that dies
// holding it lets go with it, and the next holder removes the file.
class SwapLock {
public:
    // Waits for the lock while `keepGoing` says so, up to `waitMs`. A lock
    // that cannot be had is logged with the reason, unless `waitMs` is 0
    // (one try) and another copy holds it.
    SwapLock(const QString &dir, const std::function<bool()> &keepGoing, int waitMs = kWaitMs);
    ~SwapLock();
    SwapLock(const SwapLock &) = delete;
    SwapLock &operator=(const SwapLock &) = delete;

    bool isHeld() const { return file >= 0; }

    // How long a copy waits for another copy's swap; a swap takes
    // milliseconds, so only a copy stopped while holding it is waited out.
    enum { kWaitMs = 20000 };
    static const char *fileName();

private:
    int folder = -1;
    int file = -1;
};

} // namespace helptree

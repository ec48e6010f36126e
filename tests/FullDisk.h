#pragma once

// A full disk for this process: a write that would make a regular file
// larger than `room` bytes fails with EFBIG, as writes fail when the disk
// has no room left. A soft file-size limit stands in for it (the signal
// such a write raises is ignored, so the write only fails); it holds while
// the object lives and is lifted again when it goes. Pipes, sockets and
// terminals are not limited: the test's own output goes on. A child that
// ends with _exit() keeps the limit to its end.
//
// Only as root do file permissions fail to stop writes; a full disk stops
// them for every user.

#include <csignal>
#include <sys/resource.h>

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 0)
    {
        previous = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
            return;
        rlimit limit = saved;
        limit.rlim_cur = room;
        in = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk()
    {
        if (in)
            ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // The limit is in force (it may fail where the hard limit is lower).
    bool inForce() const { return in; }

private:
    rlimit saved{};
    void (*previous)(int) = SIG_DFL;
    bool in = false;
};

#pragma once

// How long a test waits for an event it expects (an answer, a signal, a
// state the program reaches) before it calls the wait failed. The bound only
// stops a hang: the event normally comes within milliseconds, but on a
// machine busy with other builds (a load of 40-55 on 8 cores) the program's
// threads, the simulator and the X server may each wait seconds for a core.
// A wait that ends on its event costs nothing extra for a generous bound.
//
// Not for a wait that is meant to run out ("nothing arrives within ..."):
// such a wait takes its whole bound on every run.

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

namespace testwait {

constexpr int kEventMs = 30000;

// Returns once every event already posted to this thread has run, and the
// events those post in turn, `rounds` deep: "whatever is still queued" as
// an event, not as a time. True unless the bound passed.
inline bool queuedEventsRun(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        const auto reached = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [reached] { *reached = true; },
                                  Qt::QueuedConnection);
        if (!QTest::qWaitFor([reached] { return *reached; }, kEventMs))
            return false;
    }
    return true;
}

} // namespace testwait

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

namespace testwait {

constexpr int kEventMs = 30000;

} // namespace testwait

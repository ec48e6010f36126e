#pragma once

// The window's online and upgrade side. The window knows the dialogs only by
// name; what it does with them is done by whoever built them and handed them
// over (the program's start-up), at the same moments as the window's own
// work: the first activation, the keep-alive tick, a lost link, and the
// requests pages make of the window.

class FrameOnline {
public:
    virtual ~FrameOnline() = default;
    // The window was activated for the first time.
    virtual void firstActivation() = 0;
    // Between the two keep-alive frames of a tick.
    virtual void heartbeat() = 0;
    // The controller's link went down (after the window's own handling).
    virtual void linkLost() = 0;
    virtual void requestLogin() = 0;
    virtual void requestSoftwareUpdate() = 0;
    virtual void showNewsletter() = 0;
};

#pragma once

// What a modal box opened from a handler does to the program around it: an
// event loop of its own, inside the handler, while the rest of the program
// goes on.

#include "WaitBound.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

// Modal boxes open now (runModalBox), counted for the whole test program.
inline int &boxesOpen()
{
    static int open = 0;
    return open;
}

// Runs the box's event loop until 'closeWhen' holds (looked at every few
// milliseconds, as a user would click) or the shared bound has passed.
// Returns whether 'closeWhen' closed it.
inline bool runModalBox(const std::function<bool()> &closeWhen)
{
    QEventLoop loop;
    QTimer look;
    QElapsedTimer open;
    bool closed = false;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (closeWhen())
            closed = true;
        if (closed || open.elapsed() > testwait::kEventMs)
            loop.quit();
    });
    ++boxesOpen();
    open.start();
    look.start(5);
    loop.exec();
    --boxesOpen();
    return closed;
}

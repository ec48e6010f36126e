#pragma once

// The program's main window around the page rig's link, assembled as the
// program assembles it (AppAssembly): the window with its online side,
// registered with the device after the link's own listeners, the program's
// containers chosen by the suite as its tabs and stand-ins named like the
// program's tabs in the places of the others. The link has the command
// queue, which the window's parameter load and restore use.

#include "PageRig.h"

#include "AppAssembly.h"
#include "OnlineHooks.h"
#include "PageContainers.h"
#include "qCmdQueue.h"
#include "qMainFrame.h"

#include <memory>

namespace rig {

// The link a window needs: the command queue; the frame log and the
// flashing engine only when asked.
inline LinkOptions windowLink(bool frameLog = false, bool engine = false)
{
    return LinkOptions{frameLog, engine, true};
}

// The window's options for a rig: the containers chosen, no USB monitor
// (the rig opens the port, or watches its path through Rig::watchPort()).
inline AppOptions windowOptions(const PageContainerKinds &containers, DataUploader *client = nullptr)
{
    AppOptions o;
    o.client = client;
    o.containers = containers;
    o.monitor = false;
    return o;
}

struct WindowRig {
    // Starts the simulator, the link and the window; open() on r opens the
    // port.
    bool start(const AppOptions &options, const LinkOptions &link = windowLink())
    {
        if (!r.startLink(link))
            return false;
        app = std::make_unique<AppAssembly>(r.link.get(), options);
        frame = app->window();
        return true;
    }

    void stop()
    {
        uvo::g_SimpleDevIo.DevClose();
        app.reset();
        frame = nullptr;
        r.stop();
    }

    const PageContainerSet &containers() const { return app->containers(); }
    uvo::qCmdQueue *queue() const { return r.link->queue(); }

    Rig r;
    std::unique_ptr<AppAssembly> app;
    qMainFrame *frame = nullptr;
};

} // namespace rig

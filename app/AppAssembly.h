#pragma once

// The window side of the program, built the one way the program and every
// test rig with a window build it, on top of the link side (LinkAssembly):
// the main window with its online side (login, upgrade, software-update and
// newsletter dialogs), registered with the device after the link's own
// listeners, then the page containers, handed the window and the service
// client and added as the window's tabs in the program's order. The splash
// and the wait behind it are the program's own (Startup.cpp).

#include "PageContainers.h"

#include <memory>

class DataUploader;
class LinkAssembly;
class OnlineHooks;
class qMainFrame;

// What a rig leaves out or chooses; the program takes the defaults.
struct AppOptions {
    // The online side's service client; null: dialogs without one.
    DataUploader *client = nullptr;
    // False: the window's first activation fetches no server configuration;
    // the rig brings it or asks the client when it wants. Whether showing a
    // window activates it depends on the platform (the offscreen platform
    // activates every window it shows, a bare X server none): a rig that
    // does not rely on it sees the same requests and dialogs on both.
    bool fetchOnFirstActivation = true;
    // The program's containers that are built. A tab whose container is not
    // built gets a stand-in page with the program's name for that tab, or,
    // without 'standIns', no tab at all (the rig adds its own).
    PageContainerKinds containers = allPageContainers();
    bool standIns = true;
    // After the tabs are in place: the USB monitor starts reporting the
    // controller's port (and the path KELUM_RIVU_PORT names).
    bool monitor = true;
};

// The window with its online side and nothing else: no tabs (whoever builds
// it adds its own), no USB monitor.
inline AppOptions windowOnly(DataUploader *client = nullptr)
{
    AppOptions o;
    o.client = client;
    o.containers.clear();
    o.standIns = false;
    o.monitor = false;
    return o;
}

class AppAssembly {
public:
    // 'link' may be null: a window that no device notifies.
    AppAssembly(LinkAssembly *link, const AppOptions &options = {});
    ~AppAssembly();
    AppAssembly(const AppAssembly &) = delete;
    AppAssembly &operator=(const AppAssembly &) = delete;

    // Takes down what was built, in the program's order: the window with its
    // tabs, the containers that are no tab, then the monitor. The port should
    // be closed first.
    void tearDown();

    qMainFrame *window() const { return frame; }
    OnlineHooks *online() const { return hooks; }
    // The containers built (owned by the window once they are its tabs).
    const PageContainerSet &containers() const { return built; }

private:
    LinkAssembly *link;
    qMainFrame *frame = nullptr;
    OnlineHooks *hooks = nullptr;
    PageContainerSet built;
};

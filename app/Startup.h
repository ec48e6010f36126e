#pragma once

#include <functional>

class qMainFrame;
class qWelcome;
class qPowerWatch;
class DataUploader;
class DevMonitor;

// The assistant's whole life: start-up in its fixed order, the wait behind
// the splash, the event loop, shut-down in its fixed order. Returns the
// process exit code: 1 only when the application object cannot be built, 0
// otherwise (also when the version gate refuses to run).
int kelumRunAssistant(int argc, char **argv);

// Observation points for tests that run the assistant in a process of
// their own.
enum class StartupStage {
    SplashShown,      // splash up, nothing waited for yet
    MainWindowShown,  // the wait is over and the main window is shown
    EventLoopEnded,   // before anything is torn down
    ShutDownDone,     // everything torn down but the application object
};

struct StartupContext {
    qMainFrame *mainFrame = nullptr;
    qWelcome *splash = nullptr;
    qPowerWatch *power = nullptr;
    DevMonitor *monitor = nullptr;
    DataUploader *client = nullptr;
    bool connectedAtWaitEnd = false;
    bool splashVisibleAtWaitEnd = false;
    int eventLoopResult = 0;
};

using StartupProbe = std::function<void(StartupStage, const StartupContext &)>;
void setStartupProbe(StartupProbe probe);

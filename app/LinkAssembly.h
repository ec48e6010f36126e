#pragma once

// The program's link side, built the one way the program and every test rig
// build it: the serial device in use (with the frame format of this product),
// the connection supervisor, the command queue, the flashing engine with the
// console line for every frame, the record store, and the USB monitor that
// reports the controller's port.
//
// The device hands each notification to its listeners in the order they
// joined it. Each listener joins at a moment fixed where it is built:
//   - here, the link's own five, in this order: frame log, flashing engine,
//     connection supervisor (qConnector), command queue, record store;
//   - the upgrade dialog right after the window side has built it
//     (app/OnlineHooks.cpp);
//   - the window right after the upgrade dialog, before any page container
//     is built (app/AppAssembly.cpp);
//   - each page as its container adds it (qPageTemplate::addTabPage), the
//     containers in the order app/PageContainers.cpp builds them;
//   - the Tools tab's parameter-memory transfer dialogs only while they run.
// So everything after the store reads a record the store has already taken.

#include <QString>

#include <memory>

namespace uvo {
class DevAckID;
class DevListener;
class DevUpgrade;
class SimpleDevIo;
class qCmdQueue;
} // namespace uvo
class DevMonitor;
class qConnector;

// What a rig leaves out; the program builds everything.
struct LinkOptions {
    bool frameLog = true; // the console line for every frame received
    bool engine = true;   // the flashing engine
    bool queue = true;    // the command queue (parameter load, restore of the defaults)
};

class LinkAssembly {
public:
    explicit LinkAssembly(const LinkOptions &options = {});
    // Stops the monitor, closes the port and takes every listener it
    // registered off the device.
    ~LinkAssembly();
    LinkAssembly(const LinkAssembly &) = delete;
    LinkAssembly &operator=(const LinkAssembly &) = delete;

    // A listener after the link's own (see above), in the order of the calls.
    void addListener(uvo::DevListener *listener);

    // Starts the USB monitor: the controller's port is reported and opened
    // when it is plugged in, and so is the extra path 'watchedPort' while it
    // exists (empty: the one KELUM_RIVU_PORT names). Without it, a rig opens
    // the port by reporting it to the device itself.
    void startMonitor(const QString &watchedPort = QString());
    void stopMonitor();

    uvo::SimpleDevIo &device() const;
    qConnector *connector() const { return connectorPart.get(); }
    uvo::qCmdQueue *queue() const { return queuePart.get(); }     // null when left out
    uvo::DevUpgrade *engine() const { return enginePart.get(); }  // null when left out
    DevMonitor *monitor() const { return monitorPart.get(); }     // null until started

private:
    std::unique_ptr<uvo::DevAckID> frameLogPart;
    std::unique_ptr<uvo::DevUpgrade> enginePart;
    std::unique_ptr<qConnector> connectorPart;
    std::unique_ptr<uvo::qCmdQueue> queuePart;
    std::unique_ptr<DevMonitor> monitorPart;
};

#pragma once

// Reports the controller's USB serial port when it is plugged in and when it
// is unplugged (udev, subsystem "tty"), and one extra port path named by the
// environment variable KELUM_RIVU_PORT, reported as arrived while the path
// exists and as removed when it goes away (a simulated controller, or a port
// the user links there).

#include <QObject>
#include <QSet>
#include <QString>

class QSocketNotifier;
class QFileSystemWatcher;
class QTimer;
struct udev;
struct udev_monitor;
struct udev_device;

namespace uvo {
class SimpleDevIo;
}

// What the monitor reads of one serial device.
struct DevPortInfo {
    QString portName;  // device node, e.g. "/dev/ttyACM0"
    QString vendorId;  // USB parent's idVendor as udev gives it ("fff0"), empty if none
    QString productId; // USB parent's idProduct ("0008")
};

class DevMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kVendorId = 0xFFF0;
    static constexpr unsigned kProductId = 0x0008;
    static const char *const kExtraPortVariable; // "KELUM_RIVU_PORT"

    // True for the controller's port: USB vendor 0xFFF0, product 0x0008 (hex
    // text, any case, optional 0x) and a device node.
    static bool matchesController(const DevPortInfo &info);

    explicit DevMonitor(QObject *parent = nullptr);
    ~DevMonitor() override;

    // Starts the udev monitor, then reports what is already plugged in, then
    // starts watching the extra path (from the environment unless one was
    // set). Reports go out from the calling thread's event loop.
    void Setup();

    // Wires arrivals and removals to the device, and the ports the device
    // loses back to OnPortLost. Call before Setup().
    void connectDevice(uvo::SimpleDevIo *device);

    // Overrides the extra path (empty: none). Call before Setup().
    void setExtraPortPath(const QString &path);
    QString extraPortPath() const { return extraPath; }

signals:
    void SignalDeviceArrival(const QString &devname);
    void SignalDeviceRemoveComplete(const QString &devname);

public slots:
    void OnDeviceDiscovered(const DevPortInfo &info);
    // A removed device's USB parent may already be gone: a port reported on
    // arrival is reported on removal whatever IDs the removal carries.
    void OnDeviceRemoved(const DevPortInfo &info);
    // Compares the extra path with its last known state and reports changes.
    void checkExtraPath();
    // The device lost this port without a removal report. When it is the
    // extra path, what it pointed at is forgotten, so the next check reports
    // it as arrived if it is there: the system reuses inode and device
    // numbers, and a port re-created while nobody looked can carry the
    // identity of the one that died.
    void OnPortLost(const QString &devname);

private:
    void onUdevEvent();
    static DevPortInfo infoOf(udev_device *device);

    struct udev *ctx = nullptr;
    udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;
    QSet<QString> arrived;

    QString extraPath;
    bool extraPathSet = false;
    QString extraTarget; // what the extra path pointed at when last seen; empty while absent
    QFileSystemWatcher *watcher = nullptr;
    QTimer *poll = nullptr;
};

/*
 * Turns two sources into the same pair of signals, arrival and removal of a port. Udev events and
 * the enumeration in Setup go through infoOf to OnDeviceDiscovered or OnDeviceRemoved, which pass
 * on the controller's ports. The extra path is compared by checkExtraPath with the identity kept
 * in extraTarget, on directory changes and on a timer, and OnPortLost clears that identity when
 * the device loses the port. Ports already present are reported inside Setup itself, so
 * connections made after it miss them.
 */
#include "DevMonitor.h"

#include "Log.h"
#include "SimpleDevIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <libudev.h>
#include <sys/stat.h>

const char *const DevMonitor::kExtraPortVariable = "KELUM_RIVU_PORT";

namespace {

bool parseHexId(QString text, unsigned &out)
{
    // Accepts up to four hex digits after the optional prefix, the width of a USB ID: "0xFFF0" and
    // "fff0" both give 65520, while "10000" and an empty text fail.
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    if (text.isEmpty() || text.size() > 4)
        return false;
    bool ok = false;
    out = text.toUInt(&ok, 16);
    return ok;
}

// The identity of whatever the path names now: the link itself and the
// device it leads to, so that a port that went away and came back between
// two looks still counts as a change. A link made anew may get the inode
// number its predecessor freed, and a new terminal the freed device number,
// so the link's change time is part of it too.
QString identityOf(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat link, target;
    // lstat looks at the link, stat at what it leads to. A link that leads nowhere fails the
    // second and counts as absent, which is what the empty result stands for.
    if (::lstat(p.constData(), &link) != 0 || ::stat(p.constData(), &target) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3.%4/%5:%6:%7")
        .arg(qulonglong(link.st_dev))
        .arg(qulonglong(link.st_ino))
        .arg(qlonglong(link.st_ctim.tv_sec))
        .arg(qlonglong(link.st_ctim.tv_nsec))
        .arg(qulonglong(target.st_dev))
        .arg(qulonglong(target.st_ino))
        .arg(qulonglong(target.st_rdev));
}

} // namespace

bool DevMonitor::matchesController(const DevPortInfo &info)
{
    // A port with no USB parent has empty IDs, which parseHexId refuses, so such ports drop out
    // here.
    unsigned vendor = 0, product = 0;
    return !info.portName.isEmpty() && parseHexId(info.vendorId, vendor)
        && parseHexId(info.productId, product) && vendor == kVendorId && product == kProductId;
}

DevMonitor::DevMonitor(QObject *parent) : QObject(parent) {}

DevMonitor::~DevMonitor()
{
    // The notifier goes first because it watches the monitor's descriptor, which closes with the
    // monitor; the monitor goes before the context it was made from. The watcher and the timer are
    // children of this object and go with it.
    delete notifier;
    if (monitor)
        udev_monitor_unref(monitor);
    if (ctx)
        udev_unref(ctx);
}

void DevMonitor::setExtraPortPath(const QString &path)
{
    extraPath = path;
    // Kept apart from the path, so that an empty path counts as set and Setup does not read the
    // environment.
    extraPathSet = true;
}

void DevMonitor::connectDevice(uvo::SimpleDevIo *device)
{
    connect(this, &DevMonitor::SignalDeviceArrival, device, &uvo::SimpleDevIo::_fireDeviceArrival);
    connect(this, &DevMonitor::SignalDeviceRemoveComplete, device,
            &uvo::SimpleDevIo::_fireDeviceRemoveComplete);
    connect(device, &uvo::SimpleDevIo::portLost, this, &DevMonitor::OnPortLost);
}

DevPortInfo DevMonitor::infoOf(udev_device *device)
{
    DevPortInfo info;
    if (const char *node = udev_device_get_devnode(device))
        info.portName = QString::fromLocal8Bit(node);
    // The parent belongs to the child device and must not be unreferenced. The texts are copied
    // into QStrings, so the result outlives the caller's udev_device_unref.
    udev_device *usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (usb) {
        if (const char *v = udev_device_get_sysattr_value(usb, "idVendor"))
            info.vendorId = QString::fromLatin1(v);
        if (const char *p = udev_device_get_sysattr_value(usb, "idProduct"))
            info.productId = QString::fromLatin1(p);
    }
    return info;
}

void DevMonitor::Setup()
{
    // The monitor first, then the enumeration: a port plugged in between the
    // two is then seen (perhaps twice, which the device handles), never missed.
    if (!ctx)
        ctx = udev_new();
    if (ctx && !monitor) {
        // The name "udev" selects the events sent after the udev daemon has handled a device, not
        // the raw kernel ones.
        monitor = udev_monitor_new_from_netlink(ctx, "udev");
        if (monitor) {
            // Added before receiving is enabled, which installs the filter; one added later would
            // need a separate update call.
            udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr);
            if (udev_monitor_enable_receiving(monitor) == 0) {
                notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read);
                connect(notifier, &QSocketNotifier::activated, this, &DevMonitor::onUdevEvent);
            } else {
                addLog(3, "Device", "USB monitor unavailable: arrivals are not seen");
                // Dropping the monitor lets a later Setup try again; the enumeration below works
                // without it.
                udev_monitor_unref(monitor);
                monitor = nullptr;
            }
        }
    }
    if (ctx) {
        if (udev_enumerate *en = udev_enumerate_new(ctx)) {
            udev_enumerate_add_match_subsystem(en, "tty");
            udev_enumerate_scan_devices(en);
            udev_list_entry *entry;
            udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en))
            {
                udev_device *dev = udev_device_new_from_syspath(ctx, udev_list_entry_get_name(entry));
                if (!dev)
                    continue;
                const DevPortInfo info = infoOf(dev);
                udev_device_unref(dev);
                OnDeviceDiscovered(info);
            }
            udev_enumerate_unref(en);
        }
    }

    if (!extraPathSet)
        extraPath = qEnvironmentVariable(kExtraPortVariable);
    if (!extraPath.isEmpty() && !watcher) {
        // The directory is watched for the link coming and going; the slow
        // poll catches a link re-pointed in place and directories created late.
        watcher = new QFileSystemWatcher(this);
        const QString dir = QFileInfo(extraPath).absolutePath();
        if (QFileInfo::exists(dir))
            watcher->addPath(dir);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this, &DevMonitor::checkExtraPath);
        poll = new QTimer(this);
        poll->setInterval(250);
        connect(poll, &QTimer::timeout, this, &DevMonitor::checkExtraPath);
        poll->start();
        // A first look at once: a path that exists already is reported here rather than one
        // interval later.
        checkExtraPath();
    }
}

void DevMonitor::checkExtraPath()
{
    if (extraPath.isEmpty())
        return;
    const QString now = identityOf(extraPath);
    if (now == extraTarget)
        return;
    const QString before = extraTarget;
    // Saved before the signals go out, so that an OnPortLost called from a connected slot can
    // clear it and the clearing lasts. A change from one identity straight to another gives a
    // removal followed by an arrival.
    extraTarget = now;
    if (!before.isEmpty())
        emit SignalDeviceRemoveComplete(extraPath);
    if (!now.isEmpty())
        emit SignalDeviceArrival(extraPath);
}

void DevMonitor::OnPortLost(const QString &devname)
{
    // Nothing is emitted here: the next look compares against an empty identity, so it sends the
    // arrival with no removal before it.
    if (!extraPath.isEmpty() && devname == extraPath)
        extraTarget.clear();
}

void DevMonitor::onUdevEvent()
{
    if (!monitor)
        return;
    // Takes one event per activation; while more are queued the descriptor stays readable and the
    // notifier fires again.
    udev_device *dev = udev_monitor_receive_device(monitor);
    if (!dev)
        return;
    const QString action = QString::fromLatin1(udev_device_get_action(dev));
    const DevPortInfo info = infoOf(dev);
    udev_device_unref(dev);
    // Other actions, such as "change", are ignored.
    if (action == QLatin1String("add"))
        OnDeviceDiscovered(info);
    else if (action == QLatin1String("remove"))
        OnDeviceRemoved(info);
}

void DevMonitor::OnDeviceDiscovered(const DevPortInfo &info)
{
    if (!matchesController(info))
        return;
    // Remembered for OnDeviceRemoved, not used to filter: a port already in the set is announced
    // again.
    arrived.insert(info.portName);
    emit SignalDeviceArrival(info.portName);
}

void DevMonitor::OnDeviceRemoved(const DevPortInfo &info)
{
    if (info.portName.isEmpty())
        return;
    // The set is tried first, so the name leaves it in any case; a second removal of the same port
    // is passed on only if its IDs still match.
    if (!arrived.remove(info.portName) && !matchesController(info))
        return;
    emit SignalDeviceRemoveComplete(info.portName);
}

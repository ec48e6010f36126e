#pragma once

// The one abstract device the rest of the program talks to, and the listener
// side: every listener gets every notification (frame received, port opened,
// port closed), on the GUI thread, in registration order.

#include "DevCodec.h"
#include "Singleton.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace uvo {

enum : uint32_t {
    DEV_NOTIFY_FRAME = 1,
    DEV_NOTIFY_OPENED = 2,
    DEV_NOTIFY_DISCONNECTED = 3,
    DEV_NOTIFY_TRANSFER = 4,
    DEV_NOTIFY_CONNECT_FAIL = 5,
};

struct DevNotify {
    uint32_t type = 0;
    // Type 1 only: the received frame (header through CRC, 'length' bytes),
    // valid during the fireNotify call only.
    const cmd_header *header = nullptr;
};

class DevIo;

class DevListener {
public:
    DevListener();
    virtual ~DevListener();
    virtual void fireNotify(const DevNotify &notify) = 0;
    virtual DevIo *devIo();

    // Set by DevIo::addListener to the device the listener was added to.
    DevIo *m_devIo;
};

// The listeners of a device, in registration order; adding one twice has no
// effect. A notification pass runs over a snapshot, and a listener removed
// during the pass (itself or another one) is not called after its removal;
// nor is any listener once 'current' (when given) says the notification has
// been overtaken. A listener that joins during a pass gets none of the
// notifications made before it joined, also when it takes the place (the
// address) of one that has left: listeners are told apart by when they
// joined.
//
// A listener may run an event loop of its own (a modal box) inside its
// notification, in which further notifications come. Each listener still
// gets them in the order they were made, each once: a pass that starts while
// earlier ones are unfinished first hands the earlier notifications to the
// listeners still due them (the one running the loop has its own already),
// and those passes then end without calling anyone twice.
//
// A listener that throws on a frame, whatever it throws, is skipped for
// that frame alone (and the throw logged): the others get it, and the next
// frames reach everyone.
class ListenerList {
public:
    bool add(DevListener *listener);
    bool remove(DevListener *listener);
    bool contains(const DevListener *listener) const;
    int size() const { return int(items.size()); }
    void notify(const DevNotify &notify, const std::function<bool()> &current = {});
    // The device is going away: listeners still registered forget it.
    void detachAll(DevIo *device);

private:
    struct Member {
        DevListener *listener;
        uint64_t joined; // joins before this one
    };
    struct Pass {
        const DevNotify *notify;
        const std::function<bool()> *current;
        std::vector<Member> due;
        size_t next = 0; // the next listener in 'due' to call
    };
    void run(Pass &pass);
    // Whether 'member' is still registered (and has not left and joined again).
    bool stillIn(const Member &member) const;

    std::vector<Member> items;
    uint64_t joins = 0;
    std::vector<Pass *> passes; // unfinished, oldest first
};

class DevIo : public QObject {
    Q_OBJECT
public:
    explicit DevIo(QObject *parent = nullptr);
    ~DevIo() override;

    virtual void addListener(DevListener *listener) = 0;
    virtual void removeListener(DevListener *listener) = 0;
    virtual bool Write(void *frame, int size) = 0;
    virtual bool Write(unsigned short cmdId) = 0;
    virtual void DevClose() = 0;
    virtual bool DevOpen() = 0;
    virtual void dumpWrite();

    // Sends a frame built by the command table's builders.
    bool Write(QByteArray frame) { return Write(frame.data(), int(frame.size())); }

    static DevIo *devIoPtr;
};

// Stands in until the serial device is installed: accepts nothing.
class NullDevIo : public DevIo {
    Q_OBJECT
public:
    using DevIo::Write;
    void addListener(DevListener *) override {}
    void removeListener(DevListener *) override {}
    bool Write(void *, int) override { return false; }
    bool Write(unsigned short) override { return false; }
    void DevClose() override {}
    bool DevOpen() override { return false; }
    void dumpWrite() override {}
    virtual void _fireDeviceArrival(const QString &) {}
    virtual void _fireDeviceRemoveComplete(const QString &) {}
};

NullDevIo &nullDevIo();

// Writes received frames and the controller's own log lines to the console.
class DevAckID : public DevListener, public SingletonEx<DevAckID> {
public:
    DevAckID();
    void fireNotify(const DevNotify &notify) override;

    bool verbose = true;
};

} // namespace uvo

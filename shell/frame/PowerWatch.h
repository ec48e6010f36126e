#pragma once

// Closes the device before the computer sleeps and reopens it after wake,
// from the login manager's PrepareForSleep signal on the system bus. While
// registered it holds a "delay" sleep inhibitor, released once the device is
// closed, so that the port is closed before the machine goes down.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace uvo {
class DevIo;
}

class qPowerWatch : public QObject {
    Q_OBJECT
public:
    // Console message types, as the power callback prints them.
    enum : unsigned long {
        kMessageCanSystemSleep = 0xE0000270,
        kMessageSystemWillSleep = 0xE0000280,
        kMessageSystemHasPoweredOn = 0xE0000300,
    };

    explicit qPowerWatch(QObject *parent = nullptr);
    ~qPowerWatch() override;

    // Subscribes on the bus (the system bus by default). False, after the
    // line "IORegisterForSystemPower failed", when there is no bus or no
    // login manager on it: the program then goes on without sleep handling.
    bool registerForSystemPower();
    bool registerForSystemPower(const QDBusConnection &bus);

    // The device to close and reopen; the current device when not set.
    void setDevice(uvo::DevIo *device) { dev = device; }
    bool isRegistered() const { return bRegistered; }
    bool holdsInhibitor() const { return inhibitor.isValid(); }

private slots:
    void onPrepareForSleep(bool start);

private:
    void takeInhibitor();
    uvo::DevIo *device() const;

    QDBusConnection bus;
    QDBusUnixFileDescriptor inhibitor;
    uvo::DevIo *dev = nullptr;
    bool bRegistered = false;
};

#pragma once

// The controller on its USB serial port: opens the port when the monitor
// reports the controller, seals and queues outgoing frames, cuts the incoming
// byte stream into frames and hands each to every listener, on the GUI
// thread, in registration order.

#include "DevIo.h"
#include "ManageSerialPort.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <cstdio>

namespace uvo {

class SimpleDevIo : public DevIo {
    Q_OBJECT
public:
    SimpleDevIo();
    ~SimpleDevIo() override;

    using DevIo::Write;
    void addListener(DevListener *listener) override;
    void removeListener(DevListener *listener) override;
    // False when the port is closed or failed, when the frame's length field
    // does not match its size, or when the port could not take the frame.
    bool Write(void *frame, int size) override;
    bool Write(unsigned short cmdId) override;
    void DevClose() override;
    bool DevOpen() override;
    void dumpWrite() override;

    void ReopenDeviceComPort();
    void GeneratePackage(unsigned short cmdId);

    bool isOpen() const { return serial.isOpen(); }
    bool hasPortError() const { return portError; }
    // Whether dumpWrite() has switched the receive dump on.
    bool isDumping() const { return dumpEnabled; }
    QString currentPortName() const { return portName; }
    int listenerCount() const { return listeners.size(); }
    int bufferedBytes() const { return int(rxBuffer.size()); }

    // The pause between an arrival report and the open, which lets a freshly
    // enumerated port settle. It blocks the calling (GUI) thread; tests
    // shorten it.
    void setArrivalDelay(int milliseconds) { arrivalDelayMs = milliseconds; }

    // Closes the port and ends the I/O thread; the destructor does the same.
    void shutdown();

    ManageSerialPort &portManager() { return serial; }

signals:
    void receiveClose(const QString &name);
    // The open port hung up or failed for good and has been closed as if
    // removed; whoever watches the name for arrivals must report it anew.
    void portLost(const QString &name);

public slots:
    virtual void _fireDeviceArrival(const QString &_DevName);
    virtual void _fireDeviceRemoveComplete(const QString &name);

protected slots:
    void onReceiveClose(const QString &name);
    void onDataReceived(const QByteArray &data);
    void onPortHungUp();

private:
    void stopListeningToPort();
    void notifyAll(uint32_t type, const cmd_header *header = nullptr);
    void startPort();
    void dumpFrame(const cmd_header *header);

    QByteArray rxBuffer;
    ListenerList listeners;
    QString portName;
    QMutex dumpLock;
    bool dumpEnabled = false;
    FILE *dumpFile = nullptr;
    bool portError = false;
    int arrivalDelayMs = 500;
    ManageSerialPort serial;
};

extern SimpleDevIo g_SimpleDevIo;

} // namespace uvo

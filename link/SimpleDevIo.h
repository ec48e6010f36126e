#pragma once

// The controller on its USB serial port: opens the port when the monitor
// reports the controller, seals and queues outgoing frames, and hands every
// frame the port manager has cut from the incoming bytes to every listener,
// on the GUI thread, in registration order, in turns that leave room for the
// thread's other events.
//
// Listeners may run event loops of their own inside a notification (a modal
// box, say), during which the port can be lost and opened again. What the
// device promises them:
// - a loss is complete before anyone hears of it: the port is closed, what
//   was read and not yet handed on is dropped, and whoever watches the port's
//   path has been told;
// - a notification that a newer opening or closing has overtaken is not
//   handed on any more, to the remaining listeners of its pass nor as the
//   second notice of a removal; frames of an ended session are dropped;
// - frames are handed on inside a listener's own event loop too, and reach
//   every listener in the order they were read, each once (the listeners
//   behind the one running the loop get the frame that opened it first);
// - a listener that throws misses that frame alone.
// A record (a frame of the command table's write kind) is written only while
// the connection supervisor reports the link connected.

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
    // does not match its size, when it is a record and the link is not
    // connected, or when the port could not take the frame.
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
    // Bytes of a frame not yet complete.
    int bufferedBytes() const { return serial.partialBytes(); }

    // How long one turn of handing frames to the listeners goes on before
    // the GUI thread's other events (the user's clicks) come first; a turn
    // hands on at least one frame.
    static constexpr int kTurnMs = 5;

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
    // Bytes received by other means than the port's own reads: cut and
    // handed on at once, as the port's frames are.
    void onDataReceived(const QByteArray &data);
    // Hands the frames read so far to the listeners, for one turn.
    void onFramesReady();
    void onPortHungUp();

private:
    void stopListeningToPort();
    // Notifies every listener, unless the port has opened or closed again
    // since 'epoch' (then the remaining listeners are skipped).
    void notifyAll(uint32_t type, const cmd_header *header, quint64 epoch);
    void startPort();
    // Ends the session: the port closes, what was read and not handed on is
    // dropped, and the replies merged in it are logged.
    void closePort();
    // The open port is gone (removed, or hung up when 'hungUp').
    void loseLink(const QString &name, bool hungUp);
    void dumpFrame(const cmd_header *header);

    quint64 linkEpoch = 0; // counts openings and closings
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

#pragma once

// The serial port and the thread that does its blocking work.
//
// QSerialPort is not thread-safe, so one I/O thread owns the port and runs an
// event loop: arrays handed to sendData are posted to it in order and each is
// written whole. What the port reads is cut into frames on the I/O thread and
// waits in a ReplyQueue (which keeps it bounded, see there) until the thread
// that owns this object (the GUI thread) takes it: framesReady is emitted
// there once frames wait, and takeFrames hands them over in read order. While
// frames wait, a framesReady is on its way: a take that leaves frames behind
// sends the next one before it returns, so that an event loop run by whoever
// handles the frames taken (a modal box) takes the rest.
//
// Each open starts a session and each close ends it: arrays still queued when
// the port closes are dropped, and a frame read in a closed session is never
// delivered. A hung-up port (read or resource error) is logged once, with its
// cause, and quiesced: the I/O thread stops reading it, sendData refuses until
// the port is closed and opened again, and portHungUp is emitted once in the
// owner's thread.
//
// Nothing is created before the first open: no thread runs for a port that is
// never used.

#include "ReplyQueue.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class QThread;

namespace uvo {
class SerialWorker;
}

class ManageSerialPort : public QObject {
    Q_OBJECT
public:
    ManageSerialPort();
    ManageSerialPort(const QString &name, qint32 baudRate, QSerialPort::DataBits dataBits,
                     QSerialPort::Parity parity, QSerialPort::StopBits stopBits,
                     QSerialPort::FlowControl flowControl, unsigned long timeout);
    ~ManageSerialPort() override;

    void setPort(const QString &name);
    void setBaudRate(qint32 baudRate);
    void setDataBits(QSerialPort::DataBits dataBits);
    void setParity(QSerialPort::Parity parity);
    void setStopBits(QSerialPort::StopBits stopBits);
    void setFlowControl(QSerialPort::FlowControl flowControl);
    void setTimeout(unsigned long milliseconds);

    QString getPort() const;
    QChar getDataBits() const;
    QString getParity() const;
    QString getStopBit() const;
    QString getFlowControl() const;
    bool isOpen() const;
    bool isSendingEnabled() const { return sendingEnabled; }
    bool isReceivingEnabled() const { return receivingEnabled; }
    // True once the I/O thread saw the port hang up in the current session.
    bool isFailed() const { return failed.load(); }

    // Opens the port read-write with the current settings and reports the
    // result synchronously. After a close(), the sending and receiving state
    // of that close is brought back.
    bool open();
    bool open(const QString &name, qint32 baudRate, QSerialPort::DataBits dataBits,
              QSerialPort::Parity parity, QSerialPort::StopBits stopBits,
              QSerialPort::FlowControl flowControl, unsigned long timeout);
    // Ends the session (queued arrays are dropped, undelivered frames are
    // discarded) and closes the port; returns when the port is closed.
    void close();

    void enableSending();
    void enableReceiving();
    void disableSending();
    void disableReceiving();

    // 1 started (or already running), 2 port not open, 3 receiving not enabled.
    int receiveData();
    // 1 queued, 2 port not open (or hung up), 3 sending not enabled.
    int sendData(QByteArray &data);
    // Returns once every array queued so far has been handed to the port.
    void stopSending();
    // Stops delivering frames; bytes that arrive meanwhile wait in the port.
    void stopReceiving();

    // At most 'max' of the frames read so far (header through CRC), oldest
    // first. When frames are left, framesReady comes again after the events
    // already queued on this thread (once, however often the taker takes
    // before it comes).
    std::vector<QByteArray> takeFrames(int max);
    // Bytes read by other means, cut and queued as the I/O thread's reads
    // are (they then wait for takeFrames like those).
    void pushReceived(const QByteArray &bytes);
    // A write of a record has been queued; its answer comes as 'replyId'
    // and is never merged.
    void expectAnswer(uint16_t replyId) { inbox.expectAnswer(replyId); }
    // Replies merged into later ones since the last call.
    quint64 takeMergedCount() { return inbox.takeMergedCount(); }
    // Bytes of a frame not yet complete, and complete frames not yet taken.
    int partialBytes() const { return inbox.partialBytes(); }
    int waitingFrames() const { return inbox.waiting(); }

    // Used by tests: ends the I/O thread (it is made again by the next open).
    void shutdownThread();
    bool hasThread() const { return thread != nullptr; }

signals:
    // Frames wait for takeFrames.
    void framesReady();
    // The open port hung up (the device end went away) or failed for good.
    // Not emitted for a session closed before the report came through.
    void portHungUp();

private slots:
    void onFramesWaiting(quint64 session);
    void onHungUp(quint64 session);

private:
    struct Settings {
        QString name;
        qint32 baudRate = 115200;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
        unsigned long timeout = 0;
    };

    void ensureThread();
    bool openPort();
    void setDelivering(bool on);
    // Queues the wake-up the inbox asked for.
    void sendWakeUp();

    Settings settings;
    QThread *thread = nullptr;
    uvo::SerialWorker *worker = nullptr;

    bool portOpen = false;
    bool sendingEnabled = false;
    bool receivingEnabled = false;
    bool receiving = false; // frames are being delivered
    bool closeCalled = false;
    bool saveStateSendingEnabled = false;
    bool saveStateReceivingEnabled = false;
    bool saveStateReceiveData = false;

    uvo::ReplyQueue inbox;

    // Read by the I/O thread before each write: an array queued in an older
    // session is dropped.
    std::atomic<quint64> session{0};
    std::atomic<bool> failed{false};

    friend class uvo::SerialWorker;
};

#pragma once

// The serial port and the thread that does its blocking work.
//
// QSerialPort is not thread-safe, so one I/O thread owns the port and runs an
// event loop: arrays handed to sendData are posted to it in order and each is
// written whole; every chunk the port reads crosses back to the thread that
// owns this object (the GUI thread) as a queued signal, in read order.
//
// Each open starts a session and each close ends it: arrays still queued when
// the port closes are dropped, and a chunk read in a closed session is never
// delivered. A hung-up port (read or resource error) is logged once and
// quiesced: the I/O thread stops reading it, sendData refuses until the port
// is closed and opened again, and portHungUp is emitted once in the owner's
// thread.
//
// Nothing is created before the first open: no thread runs for a port that is
// never used.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>
#include <cstdint>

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
    // Ends the session (queued arrays are dropped, undelivered chunks are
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
    // Stops delivering chunks; bytes that arrive meanwhile wait in the port.
    void stopReceiving();

    // Used by tests: ends the I/O thread (it is made again by the next open).
    void shutdownThread();
    bool hasThread() const { return thread != nullptr; }

signals:
    void newDataReceived(const QByteArray &dataReceived);
    // The open port hung up (the device end went away) or failed for good.
    // Not emitted for a session closed before the report came through.
    void portHungUp();

private slots:
    void onChunk(quint64 session, const QByteArray &data);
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

    Settings settings;
    QThread *thread = nullptr;
    uvo::SerialWorker *worker = nullptr;

    bool portOpen = false;
    bool sendingEnabled = false;
    bool receivingEnabled = false;
    bool receiving = false; // chunks are being delivered
    bool closeCalled = false;
    bool saveStateSendingEnabled = false;
    bool saveStateReceivingEnabled = false;
    bool saveStateReceiveData = false;

    // Read by the I/O thread before each write: an array queued in an older
    // session is dropped.
    std::atomic<quint64> session{0};
    std::atomic<bool> failed{false};

    friend class uvo::SerialWorker;
};

#include "ManageSerialPort.h"

#include "Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <poll.h>

namespace uvo {

namespace {

// What QSerialPort buffers at most: when the reader pauses, the port stops
// taking bytes once this much waits, and the device is held back.
constexpr qint64 kPortReadBuffer = 64 * 1024;

// Why a port that reported a read or resource error went away. A read that
// returns end of file (the device end closed: a hang-up) sets no error
// number, and the port's error text is then whatever an earlier call left
// behind; the descriptor itself tells.
QString lossCause(const QSerialPort &port)
{
    const qintptr fd = port.handle();
    if (fd >= 0) {
        pollfd p = {int(fd), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP))
            return QStringLiteral("the device end closed (hang-up)");
        if (p.revents & POLLNVAL)
            return QStringLiteral("the descriptor is no longer valid");
    }
    const QString kind = port.error() == QSerialPort::ResourceError ? QStringLiteral("resource error")
                                                                     : QStringLiteral("read error");
    return kind + QStringLiteral(", ") + port.errorString();
}

} // namespace

// Lives in the I/O thread and is the only code that touches the QSerialPort.
class SerialWorker : public QObject {
    Q_OBJECT
public:
    explicit SerialWorker(ManageSerialPort *owner) : owner(owner) {}

    bool openPort(const QString &name, qint32 baudRate, QSerialPort::DataBits dataBits,
                  QSerialPort::Parity parity, QSerialPort::StopBits stopBits,
                  QSerialPort::FlowControl flowControl, quint64 session)
    {
        closePort();
        if (!port) {
            port = new QSerialPort(this);
            connect(port, &QSerialPort::readyRead, this, &SerialWorker::onReadyRead);
            connect(port, &QSerialPort::errorOccurred, this, &SerialWorker::onError);
        }
        current = session;
        delivering = false;
        paused = false;
        hungUp = false;
        port->setPortName(name);
        port->setReadBufferSize(kPortReadBuffer);
        if (!port->open(QIODevice::ReadWrite))
            return false;
        // Settings are applied to the open port; a port that refuses them is
        // not usable for the controller's fixed line settings.
        const bool set = port->setBaudRate(baudRate) && port->setDataBits(dataBits)
            && port->setParity(parity) && port->setStopBits(stopBits)
            && port->setFlowControl(flowControl);
        if (!set) {
            port->close();
            return false;
        }
        return true;
    }

    void closePort()
    {
        delivering = false;
        paused = false;
        if (port && port->isOpen())
            port->close();
        if (port)
            port->clearError();
    }

    void write(quint64 session, const QByteArray &data)
    {
        // A close after this array was queued ends its session: drop it.
        if (session != owner->session.load() || session != current || !port || !port->isOpen())
            return;
        const qint64 n = port->write(data);
        if (n < 0)
            addLog(3, "Device", "write failed on %s: %s", qPrintable(port->portName()),
                   qPrintable(port->errorString()));
        else if (n != data.size())
            addLog(3, "Device", "short write on %s: %lld of %d bytes",
                   qPrintable(port->portName()), n, int(data.size()));
    }

    void setDelivering(bool on)
    {
        delivering = on;
        if (on)
            onReadyRead(); // bytes that arrived before receiving started
    }

    // The window's thread has taken frames: read what the port held back.
    void resume()
    {
        paused = false;
        onReadyRead();
    }

    // Ends the thread's use of the port and hands the worker back to the
    // thread that will delete it.
    void release(QThread *home)
    {
        closePort();
        delete port;
        port = nullptr;
        moveToThread(home);
    }

signals:
    void framesWaiting(quint64 session);
    void lost(quint64 session);

private:
    void onReadyRead()
    {
        if (!delivering || paused || !port || !port->isOpen() || hungUp)
            return;
        const QByteArray data = port->readAll();
        if (data.isEmpty())
            return;
        const ReplyQueue::Pushed pushed = owner->inbox.push(data);
        // While the window's thread is behind, what it has not taken yet
        // stays where it is: one wake-up stands for all of it.
        if (pushed.wake)
            emit framesWaiting(current);
        if (pushed.pause)
            paused = true;
    }

    void onError(QSerialPort::SerialPortError error)
    {
        if (!port)
            return;
        switch (error) {
        case QSerialPort::ReadError:
        case QSerialPort::ResourceError:
            if (hungUp)
                return;
            // Once, then quiet: a hung-up descriptor keeps reporting itself
            // readable, and reading it again would only spin.
            hungUp = true;
            owner->failed = true;
            addLog(3, "Device", "port %s hung up: %s", qPrintable(port->portName()),
                   qPrintable(lossCause(*port)));
            if (port->isOpen())
                port->close();
            emit lost(current);
            break;
        case QSerialPort::WriteError:
            addLog(3, "Device", "write failed on %s: %s", qPrintable(port->portName()),
                   qPrintable(port->errorString()));
            break;
        default:
            break;
        }
    }

    ManageSerialPort *owner;
    QSerialPort *port = nullptr;
    quint64 current = 0;
    bool delivering = false;
    bool paused = false; // the queue is full: the port holds bytes back
    bool hungUp = false;
};

} // namespace uvo

using uvo::SerialWorker;

ManageSerialPort::ManageSerialPort() = default;

ManageSerialPort::ManageSerialPort(const QString &name, qint32 baudRate,
                                   QSerialPort::DataBits dataBits, QSerialPort::Parity parity,
                                   QSerialPort::StopBits stopBits,
                                   QSerialPort::FlowControl flowControl, unsigned long timeout)
{
    settings.name = name;
    settings.baudRate = baudRate;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    settings.flowControl = flowControl;
    settings.timeout = timeout;
}

ManageSerialPort::~ManageSerialPort()
{
    if (portOpen)
        close();
    shutdownThread();
}

void ManageSerialPort::ensureThread()
{
    if (thread)
        return;
    thread = new QThread;
    thread->setObjectName(QStringLiteral("serial-io"));
    worker = new SerialWorker(this);
    worker->moveToThread(thread);
    connect(worker, &SerialWorker::framesWaiting, this, &ManageSerialPort::onFramesWaiting,
            Qt::QueuedConnection);
    connect(worker, &SerialWorker::lost, this, &ManageSerialPort::onHungUp, Qt::QueuedConnection);
    thread->start();
}

void ManageSerialPort::shutdownThread()
{
    if (!thread)
        return;
    ++session; // nothing of the old thread is delivered any more
    QThread *home = QThread::currentThread();
    SerialWorker *w = worker;
    QMetaObject::invokeMethod(w, [w, home] { w->release(home); }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete worker;
    worker = nullptr;
    delete thread;
    thread = nullptr;
    portOpen = false;
    receiving = false;
    inbox.clear();
}

void ManageSerialPort::setPort(const QString &name) { settings.name = name; }
void ManageSerialPort::setBaudRate(qint32 baudRate) { settings.baudRate = baudRate; }
void ManageSerialPort::setDataBits(QSerialPort::DataBits dataBits) { settings.dataBits = dataBits; }
void ManageSerialPort::setParity(QSerialPort::Parity parity) { settings.parity = parity; }
void ManageSerialPort::setStopBits(QSerialPort::StopBits stopBits) { settings.stopBits = stopBits; }
void ManageSerialPort::setFlowControl(QSerialPort::FlowControl flowControl)
{
    settings.flowControl = flowControl;
}
void ManageSerialPort::setTimeout(unsigned long milliseconds) { settings.timeout = milliseconds; }

QString ManageSerialPort::getPort() const { return settings.name; }

QChar ManageSerialPort::getDataBits() const
{
    const int bits = int(settings.dataBits);
    return bits >= 5 && bits <= 8 ? QChar('0' + bits) : QChar();
}

QString ManageSerialPort::getParity() const
{
    switch (settings.parity) {
    case QSerialPort::NoParity:
        return tr("None");
    case QSerialPort::OddParity:
        return tr("Odd");
    case QSerialPort::EvenParity:
        return tr("Even");
    case QSerialPort::SpaceParity:
        return tr("Space");
    default:
        return QString();
    }
}

QString ManageSerialPort::getStopBit() const
{
    switch (settings.stopBits) {
    case QSerialPort::OneStop:
        return QStringLiteral("1");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    default:
        return QString();
    }
}

QString ManageSerialPort::getFlowControl() const
{
    switch (settings.flowControl) {
    case QSerialPort::NoFlowControl:
        return tr("None");
    case QSerialPort::HardwareControl:
        return tr("Hardware");
    case QSerialPort::SoftwareControl:
        return tr("Xon/Xoff");
    default:
        return QString();
    }
}

bool ManageSerialPort::isOpen() const { return portOpen; }

bool ManageSerialPort::openPort()
{
    if (portOpen)
        close();
    ensureThread();
    const quint64 s = ++session;
    failed = false;
    receiving = false;
    bool ok = false;
    SerialWorker *w = worker;
    const Settings c = settings;
    QMetaObject::invokeMethod(
        w,
        [w, c, s, &ok] {
            ok = w->openPort(c.name, c.baudRate, c.dataBits, c.parity, c.stopBits,
                             c.flowControl, s);
        },
        Qt::BlockingQueuedConnection);
    // Nothing is read before delivery starts: what waits belongs to an
    // earlier session.
    inbox.clear();
    portOpen = ok;
    return ok;
}

bool ManageSerialPort::open()
{
    const bool ok = openPort();
    if (closeCalled) {
        if (saveStateSendingEnabled)
            enableSending();
        if (saveStateReceivingEnabled)
            enableReceiving();
        if (saveStateReceiveData && portOpen && receivingEnabled)
            receiveData();
        closeCalled = false;
    }
    return ok;
}

bool ManageSerialPort::open(const QString &name, qint32 baudRate, QSerialPort::DataBits dataBits,
                            QSerialPort::Parity parity, QSerialPort::StopBits stopBits,
                            QSerialPort::FlowControl flowControl, unsigned long timeout)
{
    settings.name = name;
    settings.baudRate = baudRate;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    settings.flowControl = flowControl;
    settings.timeout = timeout;
    return openPort();
}

void ManageSerialPort::close()
{
    closeCalled = true;
    saveStateSendingEnabled = sendingEnabled;
    saveStateReceivingEnabled = receivingEnabled;
    sendingEnabled = false;
    receivingEnabled = false;
    receiving = false;
    ++session; // drops queued arrays and undelivered frames of this session
    portOpen = false;
    if (thread) {
        SerialWorker *w = worker;
        QMetaObject::invokeMethod(w, [w] { w->closePort(); }, Qt::BlockingQueuedConnection);
    }
    // The I/O thread has stopped reading: nothing of this session comes in
    // after this.
    inbox.clear();
}

void ManageSerialPort::enableSending()
{
    if (sendingEnabled)
        return;
    sendingEnabled = true;
}

void ManageSerialPort::enableReceiving()
{
    receivingEnabled = true;
}

void ManageSerialPort::disableSending()
{
    if (!sendingEnabled)
        return;
    stopSending();
    sendingEnabled = false;
}

void ManageSerialPort::disableReceiving()
{
    if (!receivingEnabled)
        return;
    setDelivering(false);
    receivingEnabled = false;
    saveStateReceiveData = false;
}

int ManageSerialPort::receiveData()
{
    if (!portOpen)
        return 2;
    if (!receivingEnabled)
        return 3;
    if (receiving)
        return 1;
    saveStateReceiveData = true;
    setDelivering(true);
    return 1;
}

int ManageSerialPort::sendData(QByteArray &data)
{
    if (!portOpen || failed)
        return 2;
    if (!sendingEnabled)
        return 3;
    if (data.isEmpty())
        return 1;
    SerialWorker *w = worker;
    const quint64 s = session.load();
    const QByteArray copy = data;
    QMetaObject::invokeMethod(w, [w, s, copy] { w->write(s, copy); }, Qt::QueuedConnection);
    return 1;
}

void ManageSerialPort::stopSending()
{
    if (!thread)
        return;
    // Everything queued before this no-op has been handed to the port once it
    // has run.
    QMetaObject::invokeMethod(worker, [] {}, Qt::BlockingQueuedConnection);
}

void ManageSerialPort::stopReceiving()
{
    if (!receiving)
        return;
    saveStateReceiveData = false;
    setDelivering(false);
}

void ManageSerialPort::setDelivering(bool on)
{
    receiving = on;
    // Frames that waited while delivery was stopped are told about anew
    // (unless a wake-up is on its way already).
    if (on && inbox.remind())
        sendWakeUp();
    if (!thread)
        return;
    SerialWorker *w = worker;
    QMetaObject::invokeMethod(w, [w, on] { w->setDelivering(on); }, Qt::QueuedConnection);
}

void ManageSerialPort::onFramesWaiting(quint64 s)
{
    // A wake-up from before the last close belongs to a session the device
    // has already ended.
    if (s != session.load())
        return;
    inbox.wakeUpArrived();
    // While delivery is stopped, frames wait; starting it again sends the
    // next wake-up.
    if (!receiving)
        return;
    emit framesReady();
}

std::vector<QByteArray> ManageSerialPort::takeFrames(int max)
{
    uvo::ReplyQueue::Taken taken = inbox.take(max);
    if (taken.wake)
        sendWakeUp();
    if (taken.resume && thread) {
        SerialWorker *w = worker;
        QMetaObject::invokeMethod(w, [w] { w->resume(); }, Qt::QueuedConnection);
    }
    return std::move(taken.frames);
}

void ManageSerialPort::sendWakeUp()
{
    QMetaObject::invokeMethod(this, [this, s = session.load()] { onFramesWaiting(s); },
                              Qt::QueuedConnection);
}

void ManageSerialPort::pushReceived(const QByteArray &bytes)
{
    if (inbox.push(bytes).wake)
        sendWakeUp();
}

void ManageSerialPort::onHungUp(quint64 s)
{
    // A hang-up of a session already closed (by a removal report, say) has
    // been dealt with.
    if (s != session.load() || !portOpen)
        return;
    emit portHungUp();
}

#include "ManageSerialPort.moc"

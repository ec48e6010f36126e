#include "SimpleDevIo.h"

#include "CmdTable.h"
#include "Log.h"
#include "qConnector.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <exception>
#include <string>

namespace uvo {

SimpleDevIo g_SimpleDevIo;

SimpleDevIo::SimpleDevIo()
{
    // Settings only: the port and its thread are made at the first open.
    serial.setBaudRate(115200);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
}

SimpleDevIo::~SimpleDevIo()
{
    shutdown();
    listeners.detachAll(this);
    if (dumpFile) {
        fclose(dumpFile);
        dumpFile = nullptr;
    }
}

void SimpleDevIo::stopListeningToPort()
{
    disconnect(this, &SimpleDevIo::receiveClose, this, &SimpleDevIo::onReceiveClose);
    disconnect(&serial, &ManageSerialPort::framesReady, this, &SimpleDevIo::onFramesReady);
    disconnect(&serial, &ManageSerialPort::portHungUp, this, &SimpleDevIo::onPortHungUp);
}

void SimpleDevIo::shutdown()
{
    stopListeningToPort();
    if (serial.isOpen())
        closePort();
    serial.shutdownThread();
}

void SimpleDevIo::addListener(DevListener *listener)
{
    if (!listener)
        return;
    listeners.add(listener);
    listener->m_devIo = this;
}

void SimpleDevIo::removeListener(DevListener *listener)
{
    listeners.remove(listener);
}

void SimpleDevIo::notifyAll(uint32_t type, const cmd_header *header, quint64 epoch)
{
    DevNotify n;
    n.type = type;
    n.header = header;
    listeners.notify(n, [this, epoch] { return linkEpoch == epoch; });
}

bool SimpleDevIo::Write(void *frame, int size)
{
    try {
        if (!serial.isOpen() || portError || serial.isFailed())
            return false;
        if (!frame || size <= 0 || !DevCodec::encode(frame, size))
            return false;
        const auto *header =
            reinterpret_cast<const cmd_header *>(static_cast<const char *>(frame) + kSyncSize);
        const CmdInfo *row = findCommand(header->cmdId);
        if (row && row->kind == CmdKind::Write) {
            // The program shows "not connected" (the handshake has not been
            // answered on this opening): nothing is written into the
            // controller behind that.
            const qConnector *c = SingletonEx<qConnector>::_instance;
            if (c && !c->bConnected)
                return false;
            if (row->replyId)
                serial.expectAnswer(row->replyId);
        }
        QByteArray bytes(static_cast<const char *>(frame), size);
        return serial.sendData(bytes) == 1;
    } catch (const std::exception &) {
        addLog(3, "Device", "Exception catched when write Serial port");
        return false;
    }
}

bool SimpleDevIo::Write(unsigned short cmdId)
{
    return DevIo::Write(makePlainRequest(cmdId));
}

void SimpleDevIo::closePort()
{
    stopListeningToPort();
    serial.setPort(QString());
    serial.close();
    ++linkEpoch;
    if (const quint64 merged = serial.takeMergedCount())
        addLog("Device", "%llu replies were merged into later ones of the same ID while the window's "
                         "thread was behind",
               static_cast<unsigned long long>(merged));
}

void SimpleDevIo::DevClose()
{
    closePort();
    addLog("Device", "disconnect");
    notifyAll(DEV_NOTIFY_DISCONNECTED, nullptr, linkEpoch);
}

void SimpleDevIo::startPort()
{
    addLog("Device", "connect success");
    // A port that opens is usable again, and nothing of an earlier session
    // may be glued to its first bytes (the port manager starts its session
    // empty).
    portError = false;
    ++linkEpoch;
    serial.enableSending();
    serial.enableReceiving();
    serial.receiveData();
    connect(this, &SimpleDevIo::receiveClose, this, &SimpleDevIo::onReceiveClose,
            Qt::UniqueConnection);
    connect(&serial, &ManageSerialPort::framesReady, this, &SimpleDevIo::onFramesReady,
            Qt::UniqueConnection);
    connect(&serial, &ManageSerialPort::portHungUp, this, &SimpleDevIo::onPortHungUp,
            Qt::UniqueConnection);
    notifyAll(DEV_NOTIFY_OPENED, nullptr, linkEpoch);
}

bool SimpleDevIo::DevOpen()
{
    if (portName.isEmpty())
        return false;
    if (serial.isOpen())
        DevClose();
    serial.setPort(portName);
    if (!serial.open() || !serial.isOpen())
        return false;
    startPort();
    return true;
}

void SimpleDevIo::dumpWrite()
{
    QMutexLocker locker(&dumpLock);
    dumpEnabled = !dumpEnabled;
}

void SimpleDevIo::_fireDeviceArrival(const QString &_DevName)
{
    if (serial.isOpen()) {
        const qConnector *c = SingletonEx<qConnector>::_instance;
        if (c && c->bConnected) {
            addLog("DevIo", "Already opened,ignore it.");
            return;
        }
        DevClose();
        addLog("DevIo", "Protocol error,close it.");
    }
    serial.setPort(_DevName);
    Helper::Sleep(arrivalDelayMs);
    const bool opened = serial.open();
    addLog("DevIo", "Device: %s, is opened: %d", qPrintable(_DevName), opened ? 1 : 0);
    if (opened) {
        startPort();
    } else {
        addLog(3, "Device", "connect fail, try re-plug");
        portError = true;
    }
    portName = _DevName;
}

void SimpleDevIo::_fireDeviceRemoveComplete(const QString &name)
{
    emit receiveClose(name);
}

void SimpleDevIo::onReceiveClose(const QString &name)
{
    if (name != portName)
        return;
    loseLink(name, false);
}

void SimpleDevIo::onPortHungUp()
{
    // A port that hung up may never be reported removed (its path stays in
    // place, or the removal is seen too late), and whatever is written to it
    // goes nowhere: it is handled as the removal of this port.
    loseLink(portName, true);
}

void SimpleDevIo::loseLink(const QString &name, bool hungUp)
{
    portError = true;
    closePort();
    // The watcher of the path learns of the loss before any listener runs:
    // a listener's event loop may see the port come back, and a watcher told
    // only afterwards would report that port once more.
    if (hungUp)
        emit portLost(name);
    // Both notices belong to this closing; a listener's event loop during
    // the first may open the port again, and the rest is then history.
    const quint64 epoch = linkEpoch;
    addLog("Device", "disconnect");
    notifyAll(DEV_NOTIFY_DISCONNECTED, nullptr, epoch);
    if (linkEpoch != epoch)
        return;
    addLog("DevIo", "Device Remove Completed : %s", qPrintable(name));
    addLog("Device", "disconnect");
    notifyAll(DEV_NOTIFY_DISCONNECTED, nullptr, epoch);
}

void SimpleDevIo::ReopenDeviceComPort()
{
    DevClose();
    if (!portName.isEmpty())
        _fireDeviceArrival(portName);
}

void SimpleDevIo::dumpFrame(const cmd_header *header)
{
    QMutexLocker locker(&dumpLock);
    if (!dumpEnabled || !dumpFile)
        return;
    std::string line = "R:    ";
    Rez::ToHex(frameBytes(header), header->length, line, true, Rez::ccToUpperHexTable);
    line += "\r\n";
    fwrite(line.data(), 1, line.size(), dumpFile);
    fflush(dumpFile);
}

void SimpleDevIo::onDataReceived(const QByteArray &data)
{
    // Every complete frame is handed on now, also those behind a broken one.
    serial.pushReceived(data);
    const quint64 epoch = linkEpoch;
    while (linkEpoch == epoch && serial.waitingFrames() > 0)
        onFramesReady();
}

void SimpleDevIo::onFramesReady()
{
    try {
        const quint64 epoch = linkEpoch;
        QElapsedTimer turn;
        turn.start();
        // One frame at a time: what has not been taken yet can still be
        // merged while the listeners work. A take that leaves frames behind
        // has the next turn queued before this frame is handed on, so a
        // listener that runs an event loop (a modal box) gets the rest in
        // there, in the order read; whatever that loop has taken is gone
        // from the queue when this turn goes on, and a turn of an ended
        // session stops.
        for (;;) {
            std::vector<QByteArray> next = serial.takeFrames(1);
            if (next.empty())
                return;
            const auto *h = reinterpret_cast<const cmd_header *>(next.front().constData());
            dumpFrame(h);
            notifyAll(DEV_NOTIFY_FRAME, h, epoch);
            if (linkEpoch != epoch || turn.elapsed() >= kTurnMs)
                return;
        }
    } catch (...) {
        addLog(3, "Device", "Exception catched when Read Serial port");
    }
}

void SimpleDevIo::GeneratePackage(unsigned short cmdId)
{
    QByteArray frame = makePlainRequest(cmdId);
    if (!DevCodec::encode(frame.data(), int(frame.size())))
        return;
    if (FILE *f = fopen("data.bin", "wb")) {
        fwrite(frame.constData(), 1, size_t(frame.size()), f);
        fclose(f);
    }
    if (FILE *f = fopen("data.bin.txt", "w")) {
        std::string hex;
        Rez::ToHex(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size()),
                   hex, true, Rez::ccToUpperHexTable);
        fwrite(hex.data(), 1, hex.size(), f);
        fclose(f);
    }
}

} // namespace uvo

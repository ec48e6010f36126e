#pragma once

// Shared pieces of the serial link tests: a listener that records every
// notification (with a copy of the frame and the thread it arrived on), and a
// simulated controller published under a private temporary path.

#include "CmdTable.h"
#include "DevCodec.h"
#include "DevIo.h"
#include "ModalLoop.h"
#include "SimController.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

struct Heard {
    uint32_t type = 0;
    QByteArray frame; // type 1: header through CRC
    QThread *thread = nullptr;
    int boxes = 0; // modal boxes open when it came
    uint16_t cmdId() const { return frame.size() >= 7 ? uint16_t(uint8_t(frame[5]) | (uint8_t(frame[6]) << 8)) : 0; }
};

class RecordingListener : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &n) override
    {
        Heard h;
        h.type = n.type;
        h.thread = QThread::currentThread();
        h.boxes = boxesOpen();
        if (n.type == uvo::DEV_NOTIFY_FRAME && n.header)
            h.frame = QByteArray(reinterpret_cast<const char *>(n.header), n.header->length);
        heard.append(h);
        if (onNotify)
            onNotify(n);
    }
    QList<uint32_t> types() const
    {
        QList<uint32_t> t;
        for (const Heard &h : heard)
            t << h.type;
        return t;
    }
    QList<Heard> frames() const
    {
        QList<Heard> f;
        for (const Heard &h : heard)
            if (h.type == uvo::DEV_NOTIFY_FRAME)
                f << h;
        return f;
    }
    int count(uint32_t type) const { return int(types().count(type)); }
    void clear() { heard.clear(); }

    QList<Heard> heard;
    std::function<void(const uvo::DevNotify &)> onNotify;
};

// A firmware image for flashing tests: no zero byte anywhere (padding cannot
// pass for image bytes) and a sync word inside the first record.
inline QByteArray flashImage(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(((i * 13 + i / 256) & 0xFF) | 1);
    if (size >= 40)
        b.replace(30, 4, QByteArray::fromHex("55aa55aa"));
    return b;
}

// A device without a port: it keeps every frame written to it and hands the
// notifications a test gives it to its listeners.
class QuietDevIo : public uvo::DevIo {
public:
    using uvo::DevIo::Write;
    void addListener(uvo::DevListener *l) override
    {
        list.add(l);
        l->m_devIo = this;
    }
    void removeListener(uvo::DevListener *l) override { list.remove(l); }
    bool Write(void *f, int n) override
    {
        written << QByteArray(static_cast<const char *>(f), n);
        return true;
    }
    bool Write(unsigned short id) override { return Write(uvo::makePlainRequest(id)); }
    void DevClose() override { ++closes; }
    bool DevOpen() override { return true; }
    ~QuietDevIo() override { list.detachAll(this); }
    // 'wire' is a whole frame, sync word first.
    void notify(uint32_t type, const QByteArray &wire = QByteArray())
    {
        uvo::DevNotify n;
        n.type = type;
        n.header = wire.isEmpty() ? nullptr : reinterpret_cast<const uvo::cmd_header *>(wire.constData() + 4);
        list.notify(n);
    }
    uvo::ListenerList list;
    QList<QByteArray> written;
    int closes = 0;
};

// A simulator on a fresh pty behind <tempdir>/port.
class SimPort {
public:
    SimPort()
    {
        path = dir.path() + QStringLiteral("/port");
        QString err;
        started = sim.start(path, &err);
        if (!started)
            qWarning("simulator did not start: %s", qPrintable(err));
    }
    ~SimPort() { sim.stop(); }

    QTemporaryDir dir;
    QString path;
    kelumsim::SimController sim;
    bool started = false;
};

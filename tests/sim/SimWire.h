// A plain termios client for the simulator tests, with its own reference
// CRC (bit by bit, not table driven) so that nothing of the code under test
// checks itself.
#pragma once

#include "WaitBound.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace simwire {

inline quint16 refCrc(const QByteArray &data, quint16 seed)
{
    quint16 c = seed;
    for (char ch : data) {
        c ^= quint8(ch);
        for (int i = 0; i < 8; ++i)
            c = (c & 1) ? quint16((c >> 1) ^ 0x8408) : quint16(c >> 1);
    }
    return c;
}

inline QByteArray le16(quint16 v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); }
inline QByteArray le32(quint32 v) { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); }
inline quint16 u16(const QByteArray &b, int at) { return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8)); }
inline quint32 u32(const QByteArray &b, int at) { return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16); }

// A host request: sync, header as the assistant stamps it, parameters,
// two zero trailer bytes and the CRC with the host seed.
inline QByteArray request(quint16 cmd, const QByteArray &params = QByteArray(), quint16 status = 0x8000,
                          quint16 seq = 0)
{
    const int length = 26 + int(params.size()) + 4;
    QByteArray h = le16(quint16(length)) + QByteArray(1, 1) + le16(seq) + le16(cmd) + le16(status);
    h += QByteArray(26 - h.size(), '\0');
    QByteArray body = h + params;
    const quint16 crc = refCrc(body, 0x1012);
    return QByteArray::fromHex("55aa55aa") + body + QByteArray(2, '\0') + le16(crc);
}

struct Frame {
    QByteArray bytes;
    quint16 length = 0, seq = 0, cmdId = 0, status = 0;
    bool crcHost = false;  // sealed with seed 0x1012
    bool crcAlt = false;   // sealed with seed 0x7000
    bool crcOk() const { return crcHost || crcAlt; }
    quint8 result() const { return bytes.size() > 30 ? quint8(bytes[30]) : 0; }
    QByteArray record() const { return bytes.mid(31, int(length) - 31); }
    QByteArray header() const { return bytes.mid(4, 26); }
};

class Client {
public:
    ~Client() { close(); }

    bool open(const QString &path)
    {
        close();
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return false;
        termios t;
        ::tcgetattr(m_fd, &t);
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B115200);
        ::cfsetospeed(&t, B115200);
        ::tcsetattr(m_fd, TCSANOW, &t);
        m_buf.clear();
        return true;
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    bool isOpen() const { return m_fd >= 0; }

    bool write(const QByteArray &b)
    {
        return m_fd >= 0 && ::write(m_fd, b.constData(), size_t(b.size())) == b.size();
    }

    // Reads whatever arrives within `ms`; every read() result is kept apart
    // in `chunks` when given. Returns false on hang-up or error.
    bool pump(int ms, QList<QByteArray> *chunks = nullptr)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const int left = ms - int(t.elapsed());
            if (left < 0)
                return true;
            pollfd p{m_fd, POLLIN, 0};
            const int r = ::poll(&p, 1, left);
            if (r <= 0)
                continue;
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
                if (!(p.revents & POLLIN))
                    return false;
            char buf[4096];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0) {
                m_buf.append(buf, int(n));
                if (chunks)
                    chunks->append(QByteArray(buf, int(n)));
                if (!chunks)
                    return true;
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                return false;
            }
        }
    }

    // Reads exactly `n` bytes within `ms`, leaving whatever follows them in
    // the port unread.
    bool readBytes(int n, QByteArray &out, int ms = testwait::kEventMs)
    {
        out.clear();
        QElapsedTimer t;
        t.start();
        while (out.size() < n) {
            const int left = ms - int(t.elapsed());
            if (left < 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0)
                continue;
            char buf[4096];
            const ssize_t r = ::read(m_fd, buf, size_t(std::min<qsizetype>(n - out.size(), sizeof buf)));
            if (r > 0)
                out.append(buf, int(r));
            else if (r == 0 || (errno != EAGAIN && errno != EINTR))
                return false;
        }
        return true;
    }

    // The next complete frame within `ms`; garbage before a sync word is
    // skipped (and kept in `skipped`).
    bool readFrame(Frame &f, int ms = testwait::kEventMs)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (takeFrame(f))
                return true;
            const int left = ms - int(t.elapsed());
            if (left <= 0 || !pump(left))
                return false;
        }
    }

    // Reads frames until one with `cmd` arrives; the others are kept in `others`.
    bool readUntil(quint16 cmd, Frame &f, int ms = testwait::kEventMs, QList<Frame> *others = nullptr)
    {
        QElapsedTimer t;
        t.start();
        while (readFrame(f, qMax(1, ms - int(t.elapsed())))) {
            if (f.cmdId == cmd)
                return true;
            if (others)
                others->append(f);
        }
        return false;
    }

    QByteArray &buffer() { return m_buf; }
    QByteArray skipped;

private:
    bool takeFrame(Frame &f)
    {
        const int at = m_buf.indexOf(QByteArray::fromHex("55aa55aa"));
        if (at < 0)
            return false;
        if (m_buf.size() < at + 6)
            return false;
        const int length = u16(m_buf, at + 4);
        if (m_buf.size() < at + 4 + length)
            return false;
        skipped += m_buf.left(at);
        f = Frame();
        f.bytes = m_buf.mid(at, 4 + length);
        m_buf.remove(0, at + 4 + length);
        f.length = quint16(length);
        f.seq = u16(f.bytes, 7);
        f.cmdId = u16(f.bytes, 9);
        f.status = u16(f.bytes, 11);
        const QByteArray covered = f.bytes.mid(4, length - 4);
        const quint16 crc = u16(f.bytes, 4 + length - 2);
        f.crcHost = crc == refCrc(covered, 0x1012);
        f.crcAlt = crc == refCrc(covered, 0x7000);
        return true;
    }

    int m_fd = -1;
    QByteArray m_buf;
};

} // namespace simwire

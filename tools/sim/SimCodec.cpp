/*
 * Builds, seals and recovers the binary frames of the simulated link. A frame is a four-byte sync
 * word, a little-endian length that counts the bytes after the sync word, the remaining header
 * fields, the parameters and a four-byte trailer ending in the CRC. buildFrame lays out the bytes
 * and leaves the checksum to sealFrame. In the other direction FrameReader::next takes one frame
 * per call from the bytes that feed has gathered.
 */
#include "SimCodec.h"

#include <array>
#include <cstring>

namespace kelumsim {

namespace {

std::array<quint16, 256> makeTable()
{
    std::array<quint16, 256> t{};
    for (int i = 0; i < 256; ++i) {
        quint16 r = quint16(i);
        for (int b = 0; b < 8; ++b)
            r = (r & 1) ? quint16((r >> 1) ^ 0x8408) : quint16(r >> 1);
        t[i] = r;
    }
    return t;
}

const std::array<quint16, 256> &table()
{
    static const std::array<quint16, 256> t = makeTable();
    return t;
}

const char kSync[4] = {char(0x55), char(0xAA), char(0x55), char(0xAA)};

quint16 u16At(const QByteArray &b, int i)
{
    // The casts to quint8 keep bytes from 0x80 up from being sign-extended. Bytes 1E 00 give 30.
    return quint16(quint8(b[i]) | (quint8(b[i + 1]) << 8));
}

void putU16(QByteArray &b, int i, quint16 v)
{
    b[i] = char(v & 0xFF);
    b[i + 1] = char(v >> 8);
}

} // namespace

quint16 crc16(const quint8 *data, std::size_t count, quint16 seed)
{
    const auto &t = table();
    quint16 crc = seed;
    for (std::size_t i = 0; i < count; ++i)
        crc = quint16((crc >> 8) ^ t[(crc ^ data[i]) & 0xFF]);
    return crc;
}

quint32 ParsedFrame::paramU32(int i) const
{
    return quint32(param(i)) | (quint32(param(i + 1)) << 8) | (quint32(param(i + 2)) << 16)
        | (quint32(param(i + 3)) << 24);
}

QByteArray buildFrame(const HeaderValues &h, quint16 cmdId, const QByteArray &params, quint16 seed)
{
    // Without parameters the length is 26 + 4 = 30 and the frame takes 34 bytes, with the CRC at
    // offsets 32 and 33.
    const int length = kHeaderSize + int(params.size()) + 4;
    // The zero fill also sets the first two trailer bytes, which nothing below writes and the CRC
    // does not cover.
    QByteArray f(4 + length, '\0');
    std::memcpy(f.data(), kSync, 4);
    putU16(f, 4, quint16(length));
    f[6] = char(h.flag);
    putU16(f, 7, h.seq);
    putU16(f, 9, cmdId);
    putU16(f, 11, h.status);
    f[13] = 0;
    std::memcpy(f.data() + 14, h.verInfo, 4);
    std::memcpy(f.data() + 18, h.hwId, 10);
    f[28] = char(h.errorCode);
    f[29] = char(h.errorExtra);
    if (!params.isEmpty())
        std::memcpy(f.data() + 30, params.constData(), size_t(params.size()));
    sealFrame(f, seed);
    return f;
}

void sealFrame(QByteArray &frame, quint16 seed)
{
    if (frame.size() < 4 + kMinLength)
        return;
    const int length = u16At(frame, 4);
    // The CRC position is derived from the length field, so a frame whose field disagrees with its
    // real size is left untouched.
    if (length + 4 != frame.size())
        return;
    const quint16 crc = crc16(reinterpret_cast<const quint8 *>(frame.constData()) + 4,
                              size_t(length - 4), seed);
    putU16(frame, 4 + length - 2, crc);
}

bool FrameReader::next(ParsedFrame &out)
{
    for (;;) {
        const int at = m_buf.indexOf(QByteArray::fromRawData(kSync, 4));
        if (at < 0) {
            // Keep a possible sync-word start at the tail, drop the rest.
            if (m_buf.size() > 3)
                m_buf.remove(0, m_buf.size() - 3);
            return false;
        }
        if (at > 0)
            m_buf.remove(0, at);
        if (m_buf.size() < 6)
            return false;
        const int length = u16At(m_buf, 4);
        // An impossible length means the sync bytes were chance data. Dropping one byte moves the
        // search on instead of waiting for bytes that may not come.
        if (length < kMinLength || length > kMaxLength) {
            m_buf.remove(0, 1);
            continue;
        }
        if (m_buf.size() < 4 + length)
            return false;
        ParsedFrame f;
        f.bytes = m_buf.left(4 + length);
        f.length = quint16(length);
        f.seq = u16At(f.bytes, 7);
        f.cmdId = u16At(f.bytes, 9);
        f.status = u16At(f.bytes, 11);
        f.params = f.bytes.mid(30, length - kMinLength);
        const auto *hdr = reinterpret_cast<const quint8 *>(f.bytes.constData()) + 4;
        const quint16 got = u16At(f.bytes, 4 + length - 2);
        f.crcOk = got == crc16(hdr, size_t(length - 4), kSeedHost)
            || got == crc16(hdr, size_t(length - 4), kSeedAlt);
        if (f.crcOk)
            m_buf.remove(0, 4 + length);
        else
            m_buf.remove(0, 1);
        out = f;
        return true;
    }
}

void FrameReader::dropStalled()
{
    // Breaks the sync word at the front, so that next() searches further on.
    if (!m_buf.isEmpty())
        m_buf.remove(0, 1);
}

} // namespace kelumsim

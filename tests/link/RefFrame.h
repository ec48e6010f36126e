#pragma once

// An independent reference for test expectations: a bitwise CRC-16 (no
// table) and a frame builder written from the wire format, not from the
// code under test.

#include <QByteArray>
#include <cstdint>

namespace ref {

inline uint16_t crc16(const QByteArray &data, uint16_t seed)
{
    uint16_t c = seed;
    for (char ch : data) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? uint16_t((c >> 1) ^ 0x8408) : uint16_t(c >> 1);
    }
    return c;
}

inline void put16(QByteArray &a, int at, uint16_t v)
{
    a[at] = char(v & 0xFF);
    a[at + 1] = char(v >> 8);
}

// A whole sealed frame: sync, header (length, flag 1, seq 0, id, status),
// the given header tail (offsets 9..25, default zeros), parameters, two
// zero bytes and the CRC under 'seed'.
inline QByteArray frame(uint16_t id, const QByteArray &params = QByteArray(),
                        uint16_t seed = 0x1012, uint16_t status = 0x8000,
                        const QByteArray &headerTail = QByteArray(17, '\0'))
{
    const int length = 26 + int(params.size()) + 4;
    QByteArray body(26, '\0');
    put16(body, 0, uint16_t(length));
    body[2] = 1;
    put16(body, 5, id);
    put16(body, 7, status);
    for (int i = 0; i < 17 && i < headerTail.size(); ++i)
        body[9 + i] = headerTail[i];
    body += params;
    body += QByteArray(2, '\0');
    const uint16_t c = crc16(body.left(length - 4), seed);
    QByteArray out = QByteArray::fromHex("55AA55AA") + body;
    out.append(char(c & 0xFF));
    out.append(char(c >> 8));
    return out;
}

// The frame with another sequence number, sealed again under 'seed'.
inline QByteArray withSeq(QByteArray wire, uint16_t seq, uint16_t seed = 0x1012)
{
    put16(wire, 7, seq);
    const int length = uint8_t(wire[4]) | (uint8_t(wire[5]) << 8);
    put16(wire, 4 + length - 2, crc16(wire.mid(4, length - 4), seed));
    return wire;
}

// A reply: result byte then the record.
inline QByteArray reply(uint16_t id, const QByteArray &record, uint8_t result = 0,
                        uint16_t seed = 0x1012)
{
    return frame(id, QByteArray(1, char(result)) + record, seed);
}

} // namespace ref

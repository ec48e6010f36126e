// Frame codec of the simulated controller.
//
// Written on its own, apart from the assistant's device library, so that a
// mistake made in one of them cannot hide behind the same mistake in the
// other: the golden frames of the protocol tests pin both.
#pragma once

#include "SimDefaults.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace kelumsim {

constexpr quint16 kSeedHost = 0x1012;   // the seed the assistant seals with
constexpr quint16 kSeedAlt = 0x7000;    // the controller's other accepted seed
constexpr int kHeaderSize = 26;
constexpr int kMinLength = 30;          // header + trailer, no parameters
constexpr int kMaxLength = 512;

// CRC-16 with the reflected CCITT polynomial (0x8408), register starting at
// the seed, no final XOR.
quint16 crc16(const quint8 *data, std::size_t count, quint16 seed);

// Values of the header fields that a reply carries.
struct HeaderValues {
    quint8 flag = 1;
    quint16 seq = 0;
    quint16 status = 0;
    quint8 verInfo[4] = {kDefaultControllerFirmware[0], kDefaultControllerFirmware[1], kDefaultControllerFirmware[2],
                         kDefaultControllerFirmware[3]};
    char hwId[10] = {};
    quint8 errorCode = 0;
    quint8 errorExtra = 0;
};

// Builds a whole frame (sync word to CRC). `params` are the bytes from header
// offset 26 on (for a reply: the result byte, then the record).
QByteArray buildFrame(const HeaderValues &h, quint16 cmdId, const QByteArray &params,
                      quint16 seed = kSeedHost);

// Re-seals a whole frame in place with the given seed (after its bytes were
// altered on purpose).
void sealFrame(QByteArray &frame, quint16 seed);

struct ParsedFrame {
    QByteArray bytes;   // the whole frame, sync word included
    bool crcOk = false;
    quint16 length = 0;
    quint16 seq = 0;
    quint16 cmdId = 0;
    quint16 status = 0;
    QByteArray params;  // header offset 26 up to the trailer

    quint8 param(int i) const { return i < params.size() ? quint8(params[i]) : 0; }
    quint32 paramU32(int i) const;
};

// Cuts frames out of a byte stream. The length field decides where a frame
// ends, so sync bytes inside a record (a firmware image may hold them) do not
// break it; a frame with a bad CRC is reported and scanning resumes one byte
// after its sync word so that a real frame hidden inside is still found.
class FrameReader {
public:
    void feed(const QByteArray &bytes) { m_buf.append(bytes); }
    // Returns true with a frame (good or bad CRC) when one is complete.
    bool next(ParsedFrame &out);
    // Gives up on an incomplete frame at the front (called when the stream
    // has been quiet for a while) so that a bogus length cannot stall it.
    void dropStalled();
    bool pending() const { return !m_buf.isEmpty(); }
    void clear() { m_buf.clear(); }

private:
    QByteArray m_buf;
};

} // namespace kelumsim

#pragma once

// Command frames on the controller link:
//
//   55 AA 55 AA | 26-byte header | parameters | 2 uncovered bytes | CRC-16
//
// The header's length field is the frame size minus the sync word. The CRC
// covers header bytes 0 .. length-5 and is stored low byte first. Requests
// carry their record from frame offset 30; replies carry a result byte at
// header offset 26 and their record from header offset 27.

#include <QByteArray>
#include <QtGlobal>

#include <functional>

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "records are copied byte for byte: the wire and the host are little-endian");

namespace uvo {

#pragma pack(push, 1)
struct cmd_header {
    uint16_t length;
    uint8_t flag;
    uint16_t seq;
    uint16_t cmdId;
    uint16_t status;
    uint8_t reserved2;
    uint8_t verInfo[4];
    char hwId[10];
    uint8_t errorCode;
    uint8_t errorExtra;
};
#pragma pack(pop)

static_assert(sizeof(cmd_header) == 26, "header is 26 bytes on the wire");
static_assert(offsetof(cmd_header, length) == 0, "");
static_assert(offsetof(cmd_header, flag) == 2, "");
static_assert(offsetof(cmd_header, seq) == 3, "");
static_assert(offsetof(cmd_header, cmdId) == 5, "");
static_assert(offsetof(cmd_header, status) == 7, "");
static_assert(offsetof(cmd_header, reserved2) == 9, "");
static_assert(offsetof(cmd_header, verInfo) == 10, "");
static_assert(offsetof(cmd_header, hwId) == 14, "");
static_assert(offsetof(cmd_header, errorCode) == 24, "");
static_assert(offsetof(cmd_header, errorExtra) == 25, "");

enum : int {
    kSyncSize = 4,
    kHeaderSize = 26,
    kTrailerSize = 4,
    kMinFrameLength = kHeaderSize + kTrailerSize, // length field of a frame without parameters
    kMaxFrameLength = 512,                        // largest length field accepted
    kReplyResultOffset = 26,                      // header offset of a reply's result byte
    kReplyRecordOffset = 27,                      // header offset of a reply's record
    kRequestRecordOffset = 30,                    // frame offset of a request's record
};

// Little-endian field access through memcpy, safe at any alignment.
inline uint16_t rd16(const void *p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}
inline void wr16(void *p, uint16_t v) { memcpy(p, &v, 2); }

class DevCodec {
public:
    static const uint8_t hdr_sig[4];
    static uint16_t crc_init;
    static uint8_t enable_crc;

    // Stamps a header for sending: flag 1, seq 0, status 0x8000, reserved 0.
    // Leaves length and command ID to the caller.
    static void doConstruct(cmd_header *header);

    // Seals a complete frame (sync word first) in place. False when the
    // length field does not match the size; the frame must not be sent then.
    static bool encode(void *frame, int size);

    // Cuts one frame out of a receive buffer; see uvo_decode. With the CRC
    // switch on, a fully buffered frame whose CRC passes under crc_init or
    // 0x7000 is delivered whatever bytes it holds. A frame that is broken or
    // not yet complete never holds back a sound frame already buffered
    // behind it, and dropping a broken frame never takes the first bytes of
    // a sync word that the read ended in.
    static int decode(const void *buffer, int size, void *out, bool &ok);
};

// Frame search without the CRC check. Returns the number of bytes to remove
// from the front of the buffer; when ok is set, out (512 bytes) holds one
// frame from its header on: length bytes, header through CRC.
int uvo_decode(const void *buffer, int size, void *out, bool &ok);

// Cuts every complete frame out of a receive buffer, in order, and hands
// each to 'deliver' (the header pointer is valid during the call only).
// Decoding goes on while the decoder consumes bytes, so frames behind a
// broken one are not held back. Returns the number of frames delivered.
int drainFrames(QByteArray &buffer, const std::function<void(const cmd_header *)> &deliver);

extern const uint16_t _wCRC_Table[256];
extern const uint16_t _CRC_INIT;

uint16_t Get_CRC16_Check_Sum(const uint8_t *data, unsigned count, uint16_t seed);
bool Verify_CRC16_Check_Sum(const uint8_t *data, unsigned size);
void Append_CRC16_Check_Sum(uint8_t *data, unsigned size);
int searchHeaderIdentifier(const uint8_t *data, int size);

} // namespace uvo

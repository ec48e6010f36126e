#include "DevCodec.h"

#include "Log.h"

namespace uvo {

const uint8_t DevCodec::hdr_sig[4] = {0x55, 0xAA, 0x55, 0xAA};
uint16_t DevCodec::crc_init = 0x0901;
uint8_t DevCodec::enable_crc = 1;

const uint16_t _CRC_INIT = 0x4504;

namespace {

constexpr uint16_t kControllerSeed = 0x7000;

struct CrcTable {
    uint16_t v[256];
    constexpr CrcTable() : v()
    {
        for (int i = 0; i < 256; ++i) {
            uint16_t crc = uint16_t(i);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
            v[i] = crc;
        }
    }
};
constexpr CrcTable kTable;

// Offset of the first complete sync word at or after 'from', or -1.
int findSync(const uint8_t *p, int size, int from)
{
    for (int i = from; i + kSyncSize <= size; ++i)
        if (p[i] == 0x55 && p[i + 1] == 0xAA && p[i + 2] == 0x55 && p[i + 3] == 0xAA)
            return i;
    return -1;
}

bool crcPasses(const uint8_t *frame, int length)
{
    const uint16_t stored = rd16(frame + length - 2);
    const unsigned covered = unsigned(length - 4);
    return stored == Get_CRC16_Check_Sum(frame, covered, DevCodec::crc_init)
        || stored == Get_CRC16_Check_Sum(frame, covered, kControllerSeed);
}

bool lengthUsable(int length)
{
    return length >= kMinFrameLength && length <= kMaxFrameLength;
}

// A whole frame whose CRC passes starts at the sync word at 's'.
bool soundFrameAt(const uint8_t *p, int size, int s)
{
    const int h = s + kSyncSize;
    if (size - h < 8)
        return false;
    const int length = rd16(p + h);
    return lengthUsable(length) && length <= size - h && crcPasses(p + h, length);
}

// Start of a sync word cut off by the end of the buffer (one to three of
// its bytes buffered) at or after 'from' and before 'before', or -1.
int cutSyncAt(const uint8_t *p, int size, int from, int before)
{
    for (int k = from > size - 3 ? from : size - 3; k < before && k < size; ++k)
        if (memcmp(p + k, DevCodec::hdr_sig, size_t(size - k)) == 0)
            return k;
    return -1;
}

// Bytes to remove when the frame whose sync word starts at 'i' is unusable:
// up to the next sync word behind that one, or all but the last three bytes
// (which may be the start of a sync word still arriving). The search starts
// right behind 'i', since garbage ending in 55 AA in front of a real frame
// looks like a sync word overlapping the real one.
int dropBroken(const uint8_t *p, int size, int i)
{
    const int next = findSync(p, size, i + 1);
    if (next >= 0)
        return next;
    return size - 3 > i + 1 ? size - 3 : i + 1;
}

} // namespace

const uint16_t _wCRC_Table[256] = {
#define R(i) kTable.v[i], kTable.v[i + 1], kTable.v[i + 2], kTable.v[i + 3], \
             kTable.v[i + 4], kTable.v[i + 5], kTable.v[i + 6], kTable.v[i + 7]
    R(0),   R(8),   R(16),  R(24),  R(32),  R(40),  R(48),  R(56),
    R(64),  R(72),  R(80),  R(88),  R(96),  R(104), R(112), R(120),
    R(128), R(136), R(144), R(152), R(160), R(168), R(176), R(184),
    R(192), R(200), R(208), R(216), R(224), R(232), R(240), R(248),
#undef R
};

uint16_t Get_CRC16_Check_Sum(const uint8_t *data, unsigned count, uint16_t seed)
{
    if (!data)
        return 0xFFFF;
    uint16_t crc = seed;
    for (unsigned i = 0; i < count; ++i)
        crc = uint16_t((crc >> 8) ^ _wCRC_Table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

bool Verify_CRC16_Check_Sum(const uint8_t *data, unsigned size)
{
    if (!data || size < 3)
        return false;
    const uint16_t crc = Get_CRC16_Check_Sum(data, size - 2, _CRC_INIT);
    return rd16(data + size - 2) == crc;
}

void Append_CRC16_Check_Sum(uint8_t *data, unsigned size)
{
    if (!data || size < 3)
        return;
    wr16(data + size - 2, Get_CRC16_Check_Sum(data, size - 2, _CRC_INIT));
}

int searchHeaderIdentifier(const uint8_t *data, int size)
{
    if (!data || size < 8)
        return -1;
    for (int i = 0; i + 4 < size; ++i)
        if (data[i] == 0x55 && data[i + 1] == 0xAA && data[i + 2] == 0x55 && data[i + 3] == 0xAA)
            return i + 4;
    return -1;
}

void DevCodec::doConstruct(cmd_header *header)
{
    header->flag = 1;
    header->seq = 0;
    header->status = 0x8000;
    header->reserved2 = 0;
}

bool DevCodec::encode(void *frame, int size)
{
    if (!enable_crc)
        return true;
    if (!frame || size < kSyncSize + 2)
        return false;
    uint8_t *p = static_cast<uint8_t *>(frame);
    const int length = rd16(p + kSyncSize);
    if (length + kSyncSize != size)
        return false;
    if (length == 0)
        return true;
    if (length < kTrailerSize)
        return false;
    wr16(p + length + 2, Get_CRC16_Check_Sum(p + kSyncSize, unsigned(length - 4), crc_init));
    return true;
}

int uvo_decode(const void *buffer, int size, void *out, bool &ok)
{
    ok = false;
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    if (!p || size < 8)
        return 0;
    const int i = findSync(p, size, 0);
    if (i < 0)
        return size - 3; // nothing can start here: keep only a possible partial sync word
    const int h = i + kSyncSize;
    const int m = size - h;
    if (m < 8)
        return 0;
    const int inner = findSync(p, size, h);
    const int avail = inner >= 0 ? inner - h : m;
    const int length = rd16(p + h);
    if (!lengthUsable(length))
        return dropBroken(p, size, i);
    if (length > avail)
        return inner >= 0 ? inner : 0;
    memcpy(out, p + h, size_t(length));
    ok = true;
    return h + length;
}

int DevCodec::decode(const void *buffer, int size, void *out, bool &ok)
{
    if (!enable_crc)
        return uvo_decode(buffer, size, out, ok);

    ok = false;
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    if (!p || size < 8)
        return 0;
    const int i = findSync(p, size, 0);
    if (i < 0)
        return size - 3;
    const int h = i + kSyncSize;
    const int m = size - h;
    if (m < 8)
        return 0;
    const int length = rd16(p + h);
    if (!lengthUsable(length))
        return dropBroken(p, size, i);

    if (length <= m) {
        // The whole frame is here: its CRC decides, not its contents, so a
        // record that happens to hold the sync pattern still gets through.
        if (crcPasses(p + h, length)) {
            memcpy(out, p + h, size_t(length));
            ok = true;
            return h + length;
        }
        // A sync word starting inside the frame's span (even one that runs
        // past its end) means it was cut short by the next frame.
        const int inner = findSync(p, size, h);
        if (inner >= 0 && inner < h + length)
            return inner;
        // So does the start of one that the read ended in: the frame it
        // opens must not lose its first bytes. Drop up to it and wait.
        const int cut = cutSyncAt(p, size, h, h + length);
        if (cut >= 0)
            return cut;
        addLog(2, "Decoder", "Checksum error ,CMD ID = 0x%.4X", unsigned(rd16(p + h + 5)));
        return h + length;
    }

    // Not all of it yet. Give up on it early only when a complete, sound
    // frame already starts at a later sync word, looking past candidates
    // that are broken or cut off themselves; otherwise wait (bounded: the
    // length field is at most 512). Decoding resumes at the first of them,
    // so a broken one in between is still dropped (and logged) on its own.
    const int inner = findSync(p, size, h);
    for (int s = inner; s >= 0; s = findSync(p, size, s + 1))
        if (soundFrameAt(p, size, s))
            return inner;
    return 0;
}

int drainFrames(QByteArray &buffer, const std::function<void(const cmd_header *)> &deliver)
{
    alignas(8) uint8_t out[kMaxFrameLength];
    int delivered = 0;
    for (;;) {
        bool ok = false;
        const int used = DevCodec::decode(buffer.constData(), int(buffer.size()), out, ok);
        if (used <= 0)
            break;
        buffer.remove(0, used);
        if (ok) {
            ++delivered;
            deliver(reinterpret_cast<const cmd_header *>(out));
        }
    }
    return delivered;
}

} // namespace uvo

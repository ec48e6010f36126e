/*
 * Turns a firmware image into the queue of records for a flashing run and builds the single frames
 * sent around it. The target's direct flag picks the command IDs and record layouts, and the
 * device's chunk size picks the data layout and the number of records. Queued records are heap
 * objects that pass to the caller, while the single frames are returned as byte arrays. The ID
 * helpers at the end let the sender match an acknowledgement to a record.
 */
#include "LoaderRecords.h"

#include "Log.h"

#include <algorithm>
#include <cstring>

namespace uvo {

namespace {

// A record frame of the table's form for 'id', or nullptr (logged) when the
// record type does not match any form of that command.
template <class P>
cmd_base_t *makeRecord(uint16_t id, const P &params)
{
    // The whole frame length is checked, header and trailer included, so a record struct whose
    // size drifts from the command table is refused here.
    if (!isRequestForm(id, kHeaderSize + int(sizeof(P)) + kTrailerSize)) {
        addLog(3, "Upgrade", "no %d-byte form of 0x%.4X", int(sizeof(P)), unsigned(id));
        return nullptr;
    }
    return new cmd_t<P>(id, &params);
}

template <class P>
void pushRecord(std::deque<cmd_base_t *> &out, uint16_t id, const P &params)
{
    // A refused record is left out, so the queue never holds a null pointer.
    if (cmd_base_t *c = makeRecord(id, params))
        out.push_back(c);
}

// One data record of the record type P: 'data' holds 'count' image bytes,
// the rest of the chunk stays zero.
template <class P>
void pushData(std::deque<cmd_base_t *> &out, uint16_t id, const LoaderTarget &t, uint8_t flag,
              const uint8_t *data, int count)
{
    P rec;
    memset(&rec, 0, sizeof rec);
    rec.nImageFlag = flag;
    // The direct layouts hold just the flag and the data, and have no target fields; the
    // compile-time test keeps these assignments from being compiled for them.
    if constexpr (sizeof(P) > sizeof(rec.data) + 1) { // the relayed forms name the target
        rec.nDeviceId = t.device;
        rec.nSubId = t.sub;
    }
    memcpy(rec.data, data, size_t(std::min<int>(count, int(sizeof rec.data))));
    pushRecord(out, id, rec);
}

} // namespace

int loaderChunkSize(uint8_t device)
{
    return loaderChunkOf(device);
}

std::deque<cmd_base_t *> buildLoaderRecords(const LoaderTarget &t, const uint8_t *image, int size,
                                            uint8_t flag, uint8_t verifyBlock[kVerifyBlockSize])
{
    std::deque<cmd_base_t *> out;
    // A negative size or a missing image counts as empty: the run is then a start record and an
    // end record with no data between.
    if (size < 0 || (size > 0 && !image))
        size = 0;
    const int chunk = loaderChunkSize(t.device);
    // Rounds up, so 300 bytes in 256-byte chunks make 2 records, the second with 44 image bytes.
    const int records = (size + chunk - 1) / chunk;
    // The gimbal layouts are chosen by chunk size, not by device number; another device given this
    // chunk would use them too.
    const bool gimbal = chunk == kGimbalImuLoaderChunk;
    if (verifyBlock)
        memset(verifyBlock, 0, kVerifyBlockSize);

    if (t.direct) {
        // The struct keyword is needed because the same name is also the command ID passed on the
        // next line.
        struct cmd_load_start start = {uint32_t(size)};
        pushRecord(out, cmd_load_start, start);
    } else {
        struct cmd_load_start_can start = {t.device, t.sub, uint32_t(size)};
        pushRecord(out, cmd_load_start_can, start);
    }
    for (int i = 0; i < records; ++i) {
        const uint8_t *data = image + size_t(i) * size_t(chunk);
        const int count = std::min(chunk, size - i * chunk);
        if (t.direct && gimbal)
            pushData<struct cmd_gimbal_imu_load_data>(out, cmd_load_data, t, flag, data, count);
        else if (t.direct)
            pushData<struct cmd_load_data>(out, cmd_load_data, t, flag, data, count);
        else if (gimbal)
            pushData<struct cmd_gimbal_imu_load_data_can>(out, cmd_load_data_can, t, flag, data, count);
        else
            pushData<struct cmd_load_data_can>(out, cmd_load_data_can, t, flag, data, count);
        if (i == records - 1 && verifyBlock)
            memcpy(verifyBlock, data, size_t(count));
    }
    // The end record counts padding: for 300 bytes the start record says 300 and this says 512.
    const uint32_t total = uint32_t(records) * uint32_t(chunk);
    if (t.direct) {
        struct cmd_load_end end = {total};
        pushRecord(out, cmd_load_end, end);
    } else {
        struct cmd_load_end_can end = {t.device, t.sub, total};
        pushRecord(out, cmd_load_end_can, end);
    }
    return out;
}

QByteArray makeLoaderEnterCan(uint8_t device, uint8_t sub)
{
    struct cmd_loader_enter_can body = {device, sub, {0, 0, 0, 0}};
    return makeFrame(cmd_loader_enter_can, &body, int(sizeof body));
}

QByteArray makeDeviceStatusQuery(uint8_t device, uint8_t sub)
{
    const qox::tagDeviceId body = {device, sub};
    return makeFrame(cmd_ping, &body, int(sizeof body));
}

QByteArray makeLoaderVerify(uint8_t device, uint8_t sub, const uint8_t block[kVerifyBlockSize])
{
    struct cmd_load_verify_can body;
    body.nDeviceId = device;
    body.nSubId = sub;
    // Without a block the frame carries zeros, the same content as for an empty image.
    if (block)
        memcpy(body.block, block, sizeof body.block);
    else
        memset(body.block, 0, sizeof body.block);
    return makeFrame(cmd_load_verify_can, &body, int(sizeof body));
}

uint16_t loaderAckFor(uint16_t recordId)
{
    switch (recordId) {
    case cmd_load_start:
    case cmd_load_data:
    case cmd_load_end:
    case cmd_load_start_can:
    case cmd_load_data_can:
    case cmd_load_end_can:
        // Each acknowledgement ID is its record's ID plus one, in both modes.
        return uint16_t(recordId + 1);
    default:
        return 0;
    }
}

bool isLoaderRecordAck(uint16_t id)
{
    // Zero is excluded first: it would wrap to 0xFFFF, for which loaderAckFor returns 0, and so
    // pass as an acknowledgement.
    return id != 0 && loaderAckFor(uint16_t(id - 1)) == id;
}

LoaderKind loaderKind(uint16_t id)
{
    // An acknowledgement is reduced to its record's ID, so 0x0236 and 0x0235 both give Data.
    const uint16_t record = isLoaderRecordAck(id) ? uint16_t(id - 1) : id;
    switch (record) {
    case cmd_load_start:
    case cmd_load_start_can:
        return LoaderKind::Start;
    case cmd_load_data:
    case cmd_load_data_can:
        return LoaderKind::Data;
    case cmd_load_end:
    case cmd_load_end_can:
        return LoaderKind::End;
    default:
        return LoaderKind::None;
    }
}

} // namespace uvo

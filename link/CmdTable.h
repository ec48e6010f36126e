#pragma once

// The command vocabulary of the controller link: one named ID per command,
// the request forms, the reply length each handler requires, and the one
// place where request frames are built and replies are accepted.

#include "DevCodec.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <vector>

namespace uvo {

class GlobalDataCache;

// Where a reply's record is kept: the cache member and its size.
struct CacheSlot {
    void *(*at)(GlobalDataCache &cache);
    int size;
};

enum CmdId : uint16_t {
    cmd_ping = 0x0101,
    cmd_ping_ack = 0x0102,
    cmd_swash_read = 0x0209,
    cmd_swash_ack = 0x020A,
    cmd_swash_write = 0x020B,
    cmd_mounting_read = 0x020D,
    cmd_mounting_ack = 0x020E,
    cmd_mounting_write = 0x020F,
    cmd_rc_read = 0x021C,
    cmd_rc_ack = 0x021D,
    cmd_rc_cali_start = 0x021E,
    cmd_rc_cali_finish = 0x0220,
    cmd_rc_cali_result = 0x0221,
    cmd_mc_log = 0x0222,
    cmd_rc_reverse_write = 0x0227,
    cmd_autopilot_read = 0x0229,
    cmd_autopilot_ack = 0x022A,
    cmd_autopilot_write = 0x022B,
    cmd_flight_log_read = 0x022D,
    cmd_load_start = 0x0233,
    cmd_load_start_ack = 0x0234,
    cmd_load_data = 0x0235,
    cmd_load_data_ack = 0x0236,
    cmd_load_end = 0x0240,
    cmd_load_end_ack = 0x0241,
    cmd_loader_enter = 0x0242,
    cmd_loader_enter_ack = 0x0243,
    cmd_live_voltage_read = 0x0244,
    cmd_live_voltage_ack = 0x0245,
    cmd_voltage_read = 0x0246,
    cmd_voltage_ack = 0x0247,
    cmd_voltage_write = 0x0248,
    cmd_failsafe_read = 0x024C,
    cmd_failsafe_ack = 0x024D,
    cmd_failsafe_write = 0x024E,
    cmd_mc_version_read = 0x0256,
    cmd_mc_version_ack = 0x0257,
    cmd_gimbal_read = 0x0262,
    cmd_gimbal_write = 0x0263,
    cmd_gimbal_ack = 0x0264,
    cmd_fbl_read = 0x0280,
    cmd_fbl_ack = 0x0281,
    cmd_fbl_write = 0x0282,
    cmd_hfknob_read = 0x0283,
    cmd_hfknob_ack = 0x0284,
    cmd_hfknob_write = 0x0285,
    cmd_eeprom_read = 0x0292,
    cmd_eeprom_read_ack = 0x0293,
    cmd_eeprom_write = 0x0294,
    cmd_eeprom_write_ack = 0x0295,
    cmd_receiver_write = 0x0296,
    cmd_receiver_ack = 0x0297,
    cmd_receiver_read = 0x0298,
    cmd_idle_speed_write = 0x0299,
    cmd_idle_speed_ack = 0x029A,
    cmd_idle_speed_read = 0x029B,
    cmd_product_switch_ack = 0x029D,
    cmd_gimbal_fw_start = 0x02B0,
    cmd_gimbal_fw_length = 0x02B2,
    cmd_gimbal_fw_data = 0x02B4,
    cmd_can_flag_write = 0x0503,
    cmd_can_flag_ack = 0x0504,
    cmd_can_flag_read = 0x0505,
    cmd_imu_cali_start = 0x0506,
    cmd_imu_ack = 0x0507,
    cmd_imu_read = 0x0508,
    cmd_heartbeat_short = 0x0600,
    cmd_gps_version_write = 0x0601,
    cmd_gps_version_ack = 0x0602,
    cmd_height_limit_write = 0x0603,
    cmd_height_limit_ack = 0x0604,
    cmd_radius_limit_write = 0x0606,
    cmd_radius_limit_ack = 0x0607,
    cmd_btu_reset = 0x0609,
    cmd_btu_reset_ack = 0x060A,
    cmd_heartbeat = 0x060C,
    cmd_motor_test = 0x0620,
    cmd_motor_test_ack = 0x0621,
    cmd_x1_cali_start = 0x071E,
    cmd_x1_cali_finish = 0x0720,
    cmd_x1_cali_result = 0x0721,
    cmd_loader_enter_can = 0x0FA0,
    cmd_loader_enter_can_ack = 0x0FA1,
    cmd_load_start_can = 0x0FA2,
    cmd_load_start_can_ack = 0x0FA3,
    cmd_load_data_can = 0x0FA4,
    cmd_load_data_can_ack = 0x0FA5,
    cmd_load_end_can = 0x0FA6,
    cmd_load_end_can_ack = 0x0FA7,
    cmd_load_verify_can = 0x0FA8,
    cmd_load_verify_can_ack = 0x0FA9,
    cmd_device_info_write = 0x0FB0,
    cmd_device_info_read = 0x0FB1,
    cmd_device_info_ack = 0x0FB2,
    cmd_fly_limit_write = 0xA000,
    cmd_fly_limit_ack = 0xA001,
    cmd_fly_limit_read = 0xA002,
};

enum class CmdKind {
    Request, // read or command sent by the host (parameterless or with a fixed payload)
    Write,   // a record written by the host
    Reply,   // controller answer carrying a record
    Ack,     // controller acknowledgement read on its ID alone
    Report,  // unsolicited controller frame
    Flash,   // loader record sent by the flashing engine
};

enum : int {
    kAnyLength = -1,       // handled on the ID alone
    kQueuedLength = 31,    // queued read and queued restore: one zero parameter byte
    kPlainLength = 30,     // a request without parameters
    kPageRestoreLength = 56,
};

enum : uint16_t {
    kStatusRequest = 0x8000,
    kStatusPageRestore = 0x4000,
    kStatusQueuedRestore = 0xC000,
};

struct CmdInfo {
    uint16_t id;
    const char *name;
    CmdKind kind;
    // Requests and writes: the length field the host sends (frame = length + 4).
    // Replies: the length field handlers require, or kAnyLength.
    int length;
    // Payload record size: request parameters, or a reply's record behind the
    // result byte; -1 where the payload is not a fixed record.
    int recordSize;
    // The reply a request or write is answered with; 0 when none is expected.
    uint16_t replyId;
    bool queued;        // also sent in the queued 35/31 form
    int restoreLength;  // length field of the page restore form, 0 when none
    // Length field of a second request form, 0 when none: the status query
    // addressed to a device, and the loader data records of the gimbal IMU.
    int altLength = 0;
    // Reads: position in the parameter load run after connecting, and in
    // the restore of the defaults (from 1); 0 when not part of it.
    int loadOrder = 0;
    int resetOrder = 0;
    // Replies kept in the data cache: the member the record is copied into.
    CacheSlot cache = {nullptr, 0};
    // Replies the program only caches and shows: while the window's thread
    // is behind, a newer one may take the place of one still waiting (see
    // ReplyQueue). Not for replies that answer one request each (a device's
    // information), nor for reports that are events.
    bool latestOnly = false;
};

const CmdInfo *commandTable(int *count);
const CmdInfo *findCommand(uint16_t id);

// True when the frame 'id' with the length field 'length' is a reply marked
// latestOnly, at the length its handlers take (a frame of another length is
// handed on as it came, to be refused and logged there).
bool isLatestOnly(uint16_t id, int length);

// The reads of the parameter load, and those of the restore of the
// defaults, in the order they are sent; each row's replyId is its answer.
std::vector<const CmdInfo *> parameterLoadReads();
std::vector<const CmdInfo *> parameterResetReads();

// The read request answered with 'replyId' (0 when none).
uint16_t readFor(uint16_t replyId);

// True when 'length' is the length field of one of the request forms of
// 'id' (its plain or queued form, its second form, its page restore form).
bool isRequestForm(uint16_t id, int length);

// The length field a handler requires for a reply ID: kAnyLength for rows
// handled on their ID alone, 0 for an ID that is not a reply.
int expectedReplyLength(uint16_t replyId);

// --- Request frames: the only place where frames are assembled. ---
// Frames are returned unsealed; the device seals them (length check, CRC)
// when it writes them.

// Sync word, header stamped by doConstruct, the given status, the
// parameters at frame offset 30, zero trailer.
QByteArray makeFrame(uint16_t id, const void *params, int paramSize,
                     uint16_t status = kStatusRequest);
// 34-byte parameterless request.
QByteArray makePlainRequest(uint16_t id);
// 35-byte queued read; with restore the status word is 0xC000.
QByteArray makeQueuedRead(uint16_t id, bool restore = false);
// A page's own restore-defaults request: the block's read ID with status
// 0x4000 and zero parameters (60 bytes, 42 for the fly-limit block). Empty
// for an ID without a restore form.
QByteArray makePageRestore(uint16_t id);

template <class Record>
QByteArray makeWrite(uint16_t id, const Record &record)
{
    return makeFrame(id, &record, int(sizeof(Record)));
}

// --- Replies ---

inline const uint8_t *frameBytes(const cmd_header *header)
{
    return reinterpret_cast<const uint8_t *>(header);
}
// The result byte exists only in a frame with at least one parameter byte;
// in a shorter one header offset 26 is already the trailer: 0 then.
inline uint8_t replyResult(const cmd_header *header)
{
    return header->length >= kMinFrameLength + 1 ? frameBytes(header)[kReplyResultOffset] : 0;
}
inline const uint8_t *replyRecord(const cmd_header *header)
{
    return frameBytes(header) + kReplyRecordOffset;
}

// True when the frame is the reply 'id' with exactly the expected length
// field. The right ID with another length is refused with the log line
// "Ack Len:%d,desire Len:%d ,ID = 0x%.4x" under "Protocol".
bool acceptReply(const cmd_header *header, uint16_t id, int expectedLength);

// acceptReply with the expected length 31 + sizeof(Record); on success the
// record's bytes are copied into 'dest' and nothing else is touched.
template <class Record>
bool copyReply(const cmd_header *header, uint16_t id, Record &dest)
{
    if (!acceptReply(header, id, kReplyRecordOffset + 4 + int(sizeof(Record))))
        return false;
    memcpy(&dest, replyRecord(header), sizeof(Record));
    return true;
}

} // namespace uvo

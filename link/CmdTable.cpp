/*
 * Keeps a constant table of the link's commands and answers questions from it: which lengths a
 * frame may have, which read a reply belongs to and in what order reads are sent. Lookups hand out
 * pointers into that table, so rows are shared and never freed. Frames are built by makeFrame, and
 * the plain, queued and page restore builders just choose its parameter bytes and status word. In
 * the other direction acceptReply checks ID and length before a record may be copied out. The
 * functions keep no state between calls.
 */
#include "CmdTable.h"

#include "GlobalDataCache.h"
#include "Log.h"
#include "Records.h"

#include <algorithm>

namespace uvo {

namespace {

using K = CmdKind;
// These fill the length columns of the rows. A is -1 and so equals no real length field, P is 30,
// header plus trailer with nothing between, and R is 56, which leaves 26 parameter bytes.
constexpr int A = kAnyLength;
constexpr int P = kPlainLength;
constexpr int R = kPageRestoreLength;

// A length field counts header, parameters and trailer but not the sync word. Four parameter bytes
// give 30 + 4 = 34, and the whole frame is then 38 bytes.
constexpr int reqLen(int params) { return kHeaderSize + params + kTrailerSize; }
// A reply has a result byte between header and record, already counted in kReplyRecordOffset. Its
// length is therefore one more than that of a write with the same record: 27 + 4 + 4 = 35 for four
// record bytes, against 34. copyReply works out the same sum on its own, so the two must be
// changed together.
constexpr int ackLen(int record) { return kReplyRecordOffset + kTrailerSize + record; }

// Lengths follow the record types, so adding a field to a struct changes both the frames sent and
// the reply lengths demanded in the rows that use it.
#define SZ(T) int(sizeof(qox::T))
// Loader records live in uvo, where command IDs of the same names hide them.
#define LSZ(T) int(sizeof(struct uvo::T))
// The lambda captures nothing, which is what lets it convert to the plain function pointer in
// CacheSlot. The size is that of the cache member, while recordSize comes from the wire record, so
// a new row must name a member that matches its record.
#define CACHE(member)                                                                              \
    CacheSlot{[](GlobalDataCache &c) -> void * { return &c.member; },                             \
              int(sizeof(GlobalDataCache::member))}

// id, name, kind, length, record size, reply, queued form, page restore
// length, second request form, load position, reset position, cache slot,
// latest only
const CmdInfo kTable[] = {
    {cmd_ping, "cmd_ping", K::Request, P, 0, cmd_ping_ack, false, 0, reqLen(SZ(tagDeviceId))},
    {cmd_ping_ack, "cmd_ping_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_swash_read, "cmd_swash_read", K::Request, P, 0, cmd_swash_ack, true, R, 0, 4, 5},
    {cmd_swash_ack, "cmd_swash_ack", K::Reply, ackLen(SZ(tagSwash)), SZ(tagSwash), 0, false, 0, 0, 0, 0, CACHE(swash), true},
    {cmd_swash_write, "cmd_swash_write", K::Write, reqLen(SZ(tagSwash)), SZ(tagSwash), cmd_swash_ack, false, 0},
    {cmd_mounting_read, "cmd_mounting_read", K::Request, P, 0, cmd_mounting_ack, true, R, 0, 3, 7},
    {cmd_mounting_ack, "cmd_mounting_ack", K::Reply, ackLen(SZ(tagMounting)), SZ(tagMounting), 0, false, 0, 0, 0, 0, CACHE(mounting), true},
    {cmd_mounting_write, "cmd_mounting_write", K::Write, reqLen(SZ(tagMounting)), SZ(tagMounting), cmd_mounting_ack, false, 0},
    {cmd_rc_read, "cmd_rc_read", K::Request, P, 0, cmd_rc_ack, true, 0, 0, 2, 0},
    {cmd_rc_ack, "cmd_rc_ack", K::Reply, ackLen(SZ(tagRcChannels)), SZ(tagRcChannels), 0, false, 0, 0, 0, 0, CACHE(rcChannels), true},
    {cmd_rc_cali_start, "cmd_rc_cali_start", K::Request, P, 0, 0, false, 0},
    {cmd_rc_cali_finish, "cmd_rc_cali_finish", K::Request, P, 0, 0, false, 0},
    {cmd_rc_cali_result, "cmd_rc_cali_result", K::Report, A, -1, 0, false, 0},
    {cmd_mc_log, "cmd_mc_log", K::Report, A, -1, 0, false, 0},
    {cmd_rc_reverse_write, "cmd_rc_reverse_write", K::Write, reqLen(SZ(tagRcReverse)), SZ(tagRcReverse), 0, false, 0},
    {cmd_autopilot_read, "cmd_autopilot_read", K::Request, P, 0, cmd_autopilot_ack, true, R, 0, 7, 3},
    {cmd_autopilot_ack, "cmd_autopilot_ack", K::Reply, ackLen(SZ(tagAutoPilot)), SZ(tagAutoPilot), 0, false, 0, 0, 0, 0, CACHE(autoPilot), true},
    {cmd_autopilot_write, "cmd_autopilot_write", K::Write, reqLen(SZ(tagAutoPilot)), SZ(tagAutoPilot), cmd_autopilot_ack, false, 0},
    {cmd_flight_log_read, "cmd_flight_log_read", K::Request, P, 0, 0, false, 0},
    {cmd_load_start, "cmd_load_start", K::Flash, reqLen(LSZ(cmd_load_start)), LSZ(cmd_load_start), cmd_load_start_ack, false, 0},
    {cmd_load_start_ack, "cmd_load_start_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_load_data, "cmd_load_data", K::Flash, reqLen(LSZ(cmd_load_data)), LSZ(cmd_load_data), cmd_load_data_ack, false, 0,
     reqLen(LSZ(cmd_gimbal_imu_load_data))},
    {cmd_load_data_ack, "cmd_load_data_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_load_end, "cmd_load_end", K::Flash, reqLen(LSZ(cmd_load_end)), LSZ(cmd_load_end), cmd_load_end_ack, false, 0},
    {cmd_load_end_ack, "cmd_load_end_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_loader_enter, "cmd_loader_enter", K::Request, P, 0, cmd_loader_enter_ack, false, 0},
    {cmd_loader_enter_ack, "cmd_loader_enter_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_live_voltage_read, "cmd_live_voltage_read", K::Request, P, 0, cmd_live_voltage_ack, true, 0, 0, 12, 0},
    {cmd_live_voltage_ack, "cmd_live_voltage_ack", K::Reply, ackLen(4), 4, 0, false, 0, 0, 0, 0, CACHE(nVoltageMv), true},
    {cmd_voltage_read, "cmd_voltage_read", K::Request, P, 0, cmd_voltage_ack, true, 0, 0, 11, 0},
    {cmd_voltage_ack, "cmd_voltage_ack", K::Reply, ackLen(SZ(tagVoltage)), SZ(tagVoltage), 0, false, 0, 0, 0, 0, CACHE(voltage), true},
    {cmd_voltage_write, "cmd_voltage_write", K::Write, reqLen(SZ(tagVoltage)), SZ(tagVoltage), cmd_voltage_ack, false, 0},
    {cmd_failsafe_read, "cmd_failsafe_read", K::Request, P, 0, cmd_failsafe_ack, true, R, 0, 10, 4},
    {cmd_failsafe_ack, "cmd_failsafe_ack", K::Reply, ackLen(SZ(tagFailSafe)), SZ(tagFailSafe), 0, false, 0, 0, 0, 0, CACHE(failSafe), true},
    {cmd_failsafe_write, "cmd_failsafe_write", K::Write, reqLen(SZ(tagFailSafe)), SZ(tagFailSafe), cmd_failsafe_ack, false, 0},
    {cmd_mc_version_read, "cmd_mc_version_read", K::Request, kQueuedLength, 1, cmd_mc_version_ack, true, 0, 0, 1, 0},
    {cmd_mc_version_ack, "cmd_mc_version_ack", K::Reply, ackLen(SZ(tagMcVersion)), SZ(tagMcVersion), 0, false, 0, 0, 0, 0, CACHE(mcVersion), true},
    {cmd_gimbal_read, "cmd_gimbal_read", K::Request, P, 0, cmd_gimbal_ack, true, R, 0, 9, 8},
    {cmd_gimbal_write, "cmd_gimbal_write", K::Write, reqLen(SZ(tagGimbal)), SZ(tagGimbal), cmd_gimbal_ack, false, 0},
    {cmd_gimbal_ack, "cmd_gimbal_ack", K::Reply, ackLen(SZ(tagGimbal)), SZ(tagGimbal), 0, false, 0, 0, 0, 0, CACHE(gimbal), true},
    {cmd_fbl_read, "cmd_fbl_read", K::Request, P, 0, cmd_fbl_ack, true, R, 0, 6, 1},
    {cmd_fbl_ack, "cmd_fbl_ack", K::Reply, ackLen(SZ(tagFBL)), SZ(tagFBL), 0, false, 0, 0, 0, 0, CACHE(fbl), true},
    {cmd_fbl_write, "cmd_fbl_write", K::Write, reqLen(SZ(tagFBL)), SZ(tagFBL), cmd_fbl_ack, false, 0},
    {cmd_hfknob_read, "cmd_hfknob_read", K::Request, P, 0, cmd_hfknob_ack, true, R, 0, 8, 2},
    {cmd_hfknob_ack, "cmd_hfknob_ack", K::Reply, ackLen(SZ(tagHighFreqKnob)), SZ(tagHighFreqKnob), 0, false, 0, 0, 0, 0, CACHE(highFreqKnob), true},
    {cmd_hfknob_write, "cmd_hfknob_write", K::Write, reqLen(SZ(tagHighFreqKnob)), SZ(tagHighFreqKnob), cmd_hfknob_ack, false, 0},
    {cmd_eeprom_read, "cmd_eeprom_read", K::Request, reqLen(SZ(tagEepromRange)), SZ(tagEepromRange), cmd_eeprom_read_ack, false, 0},
    {cmd_eeprom_read_ack, "cmd_eeprom_read_ack", K::Reply, ackLen(SZ(tagEepromBlock)), SZ(tagEepromBlock), 0, false, 0},
    {cmd_eeprom_write, "cmd_eeprom_write", K::Write, reqLen(SZ(tagEepromBlock)), SZ(tagEepromBlock), cmd_eeprom_write_ack, false, 0},
    {cmd_eeprom_write_ack, "cmd_eeprom_write_ack", K::Reply, ackLen(SZ(tagEepromRange)), SZ(tagEepromRange), 0, false, 0},
    {cmd_receiver_write, "cmd_receiver_write", K::Write, reqLen(SZ(tagReceiver)), SZ(tagReceiver), cmd_receiver_ack, false, 0},
    {cmd_receiver_ack, "cmd_receiver_ack", K::Reply, ackLen(SZ(tagReceiver)), SZ(tagReceiver), 0, false, 0, 0, 0, 0, CACHE(receiver), true},
    {cmd_receiver_read, "cmd_receiver_read", K::Request, P, 0, cmd_receiver_ack, true, 0, 0, 13, 0},
    {cmd_idle_speed_write, "cmd_idle_speed_write", K::Write, reqLen(SZ(tagIdleSpeed)), SZ(tagIdleSpeed), cmd_idle_speed_ack, false, 0},
    {cmd_idle_speed_ack, "cmd_idle_speed_ack", K::Reply, ackLen(SZ(tagIdleSpeed)), SZ(tagIdleSpeed), 0, false, 0, 0, 0, 0, CACHE(idleSpeed), true},
    {cmd_idle_speed_read, "cmd_idle_speed_read", K::Request, P, 0, cmd_idle_speed_ack, true, 0, 0, 5, 6},
    {cmd_product_switch_ack, "cmd_product_switch_ack", K::Report, ackLen(8), 8, 0, false, 0, 0, 0, 0, CACHE(productSwitchAck)},
    {cmd_gimbal_fw_start, "cmd_gimbal_fw_start", K::Request, P, 0, 0, false, 0},
    {cmd_gimbal_fw_length, "cmd_gimbal_fw_length", K::Write, reqLen(SZ(cmd_gimbal_length)), SZ(cmd_gimbal_length), 0, false, 0},
    {cmd_gimbal_fw_data, "cmd_gimbal_fw_data", K::Write, reqLen(SZ(cmd_gimbal_data)), SZ(cmd_gimbal_data), 0, false, 0},
    {cmd_can_flag_write, "cmd_can_flag_write", K::Write, reqLen(SZ(tagCanFlag)), SZ(tagCanFlag), cmd_can_flag_ack, false, 0},
    {cmd_can_flag_ack, "cmd_can_flag_ack", K::Reply, ackLen(SZ(tagCanFlag)), SZ(tagCanFlag), 0, false, 0, 0, 0, 0, CACHE(canFlag), true},
    {cmd_can_flag_read, "cmd_can_flag_read", K::Request, P, 0, cmd_can_flag_ack, true, 0, 0, 14, 0},
    {cmd_imu_cali_start, "cmd_imu_cali_start", K::Request, reqLen(4), 4, 0, false, 0},
    {cmd_imu_ack, "cmd_imu_ack", K::Reply, ackLen(SZ(tagImuStatus)), SZ(tagImuStatus), 0, false, 0, 0, 0, 0, CACHE(imuStatus), true},
    {cmd_imu_read, "cmd_imu_read", K::Request, P, 0, cmd_imu_ack, true, 0, 0, 16, 0},
    {cmd_heartbeat_short, "cmd_heartbeat_short", K::Request, P, 0, 0, false, 0},
    {cmd_gps_version_write, "cmd_gps_version_write", K::Write, reqLen(4), 4, 0, false, 0},
    {cmd_gps_version_ack, "cmd_gps_version_ack", K::Reply, ackLen(SZ(tagGpsVersion)), SZ(tagGpsVersion), 0, false, 0, 0, 0, 0, CACHE(gpsVersion), true},
    {cmd_height_limit_write, "cmd_height_limit_write", K::Write, reqLen(SZ(tagHeightLimit)), SZ(tagHeightLimit), cmd_height_limit_ack, false, 0},
    {cmd_height_limit_ack, "cmd_height_limit_ack", K::Reply, ackLen(SZ(tagHeightLimit)), SZ(tagHeightLimit), 0, false, 0, 0, 0, 0, CACHE(heightLimit), true},
    {cmd_radius_limit_write, "cmd_radius_limit_write", K::Write, reqLen(SZ(tagRadiusLimit)), SZ(tagRadiusLimit), cmd_radius_limit_ack, false, 0},
    {cmd_radius_limit_ack, "cmd_radius_limit_ack", K::Reply, ackLen(SZ(tagRadiusLimit)), SZ(tagRadiusLimit), 0, false, 0, 0, 0, 0, CACHE(radiusLimit), true},
    {cmd_btu_reset, "cmd_btu_reset", K::Request, reqLen(21), 21, cmd_btu_reset_ack, false, 0},
    {cmd_btu_reset_ack, "cmd_btu_reset_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_heartbeat, "cmd_heartbeat", K::Request, reqLen(1), 1, 0, false, 0},
    {cmd_motor_test, "cmd_motor_test", K::Request, reqLen(1), 1, cmd_motor_test_ack, false, 0},
    {cmd_motor_test_ack, "cmd_motor_test_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_x1_cali_start, "cmd_x1_cali_start", K::Request, P, 0, 0, false, 0},
    {cmd_x1_cali_finish, "cmd_x1_cali_finish", K::Request, P, 0, 0, false, 0},
    {cmd_x1_cali_result, "cmd_x1_cali_result", K::Report, A, -1, 0, false, 0},
    {cmd_loader_enter_can, "cmd_loader_enter_can", K::Flash, reqLen(LSZ(cmd_loader_enter_can)), LSZ(cmd_loader_enter_can), cmd_loader_enter_can_ack, false, 0},
    {cmd_loader_enter_can_ack, "cmd_loader_enter_can_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_load_start_can, "cmd_load_start_can", K::Flash, reqLen(LSZ(cmd_load_start_can)), LSZ(cmd_load_start_can), cmd_load_start_can_ack, false, 0},
    {cmd_load_start_can_ack, "cmd_load_start_can_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_load_data_can, "cmd_load_data_can", K::Flash, reqLen(LSZ(cmd_load_data_can)), LSZ(cmd_load_data_can), cmd_load_data_can_ack, false, 0,
     reqLen(LSZ(cmd_gimbal_imu_load_data_can))},
    {cmd_load_data_can_ack, "cmd_load_data_can_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_load_end_can, "cmd_load_end_can", K::Flash, reqLen(LSZ(cmd_load_end_can)), LSZ(cmd_load_end_can), cmd_load_end_can_ack, false, 0},
    {cmd_load_end_can_ack, "cmd_load_end_can_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_load_verify_can, "cmd_load_verify_can", K::Flash, reqLen(LSZ(cmd_load_verify_can)), LSZ(cmd_load_verify_can), cmd_load_verify_can_ack, false, 0},
    {cmd_load_verify_can_ack, "cmd_load_verify_can_ack", K::Ack, A, -1, 0, false, 0},
    {cmd_device_info_write, "cmd_device_info_write", K::Write, reqLen(SZ(tagDeviceInfo)), SZ(tagDeviceInfo), 0, false, 0},
    {cmd_device_info_read, "cmd_device_info_read", K::Request, reqLen(SZ(tagDeviceId)), SZ(tagDeviceId), cmd_device_info_ack, false, 0},
    {cmd_device_info_ack, "cmd_device_info_ack", K::Reply, ackLen(SZ(tagDeviceInfo)), SZ(tagDeviceInfo), 0, false, 0, 0, 0, 0, CACHE(deviceInfo)},
    {cmd_fly_limit_write, "cmd_fly_limit_write", K::Write, reqLen(SZ(tagFlyLimit)), SZ(tagFlyLimit), cmd_fly_limit_ack, false, 0},
    {cmd_fly_limit_ack, "cmd_fly_limit_ack", K::Reply, ackLen(SZ(tagFlyLimit)), SZ(tagFlyLimit), 0, false, 0, 0, 0, 0, CACHE(flyLimit), true},
    // The fly-limit block's restore form is shorter than the others.
    {cmd_fly_limit_read, "cmd_fly_limit_read", K::Request, P, 0, cmd_fly_limit_ack, true, 38, 0, 15, 9},
};

#undef SZ
#undef LSZ
#undef CACHE

// The column to sort by is passed as a member pointer, so one body serves both runs. By loadOrder
// the list starts with cmd_mc_version_read (1) and cmd_rc_read (2); by resetOrder it starts with
// cmd_fbl_read (1) and cmd_hfknob_read (2).
std::vector<const CmdInfo *> readsBy(int CmdInfo::*order)
{
    std::vector<const CmdInfo *> rows;
    // Zero means the row is not part of the run, so replies, writes and loader rows drop out here.
    for (const CmdInfo &row : kTable)
        if (row.*order > 0)
            rows.push_back(&row);
    // std::sort does not keep the table order of equal keys, so two reads must not share a
    // position within a run. A gap in the numbers does no harm.
    std::sort(rows.begin(), rows.end(),
              [order](const CmdInfo *a, const CmdInfo *b) { return a->*order < b->*order; });
    return rows;
}

} // namespace

// A null count is allowed when the caller does not need the number of rows. The table has static
// storage, so the returned pointer stays valid while the program runs.
const CmdInfo *commandTable(int *count)
{
    if (count)
        *count = int(sizeof kTable / sizeof kTable[0]);
    return kTable;
}

// Scans from the top and stops at the first match, so a second row with the same ID would never be
// seen. An unknown ID gives null, which callers have to test before using the row.
const CmdInfo *findCommand(uint16_t id)
{
    for (const CmdInfo &row : kTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The length must match as well as the flag. For cmd_live_voltage_ack 35 gives true and 36 gives
// false, so a malformed frame cannot take the place of a good one that is still waiting.
bool isLatestOnly(uint16_t id, int length)
{
    const CmdInfo *row = findCommand(id);
    return row && row->latestOnly && row->length == length;
}

// Positions run from 1 to 16, and the rows that have one are all marked queued, so the whole run
// can be sent in the form makeQueuedRead builds.
std::vector<const CmdInfo *> parameterLoadReads()
{
    return readsBy(&CmdInfo::loadOrder);
}

// Positions run from 1 to 9. These rows are all marked queued, but cmd_idle_speed_read has no page
// restore form, so makePageRestore cannot serve the whole run.
std::vector<const CmdInfo *> parameterResetReads()
{
    return readsBy(&CmdInfo::resetOrder);
}

uint16_t readFor(uint16_t replyId)
{
    // The kind has to be checked because a write can name the same reply as its read. For
    // cmd_swash_ack both cmd_swash_read and cmd_swash_write match on replyId, and only the read
    // may be returned.
    for (const CmdInfo &row : kTable)
        if (row.kind == CmdKind::Request && row.replyId == replyId)
            return row.id;
    return 0;
}

// The result 0 means "not a reply", and kAnyLength means the ID alone decides, so a caller must
// tell these two apart from a real length before comparing.
int expectedReplyLength(uint16_t replyId)
{
    const CmdInfo *row = findCommand(replyId);
    if (!row || (row->kind != CmdKind::Reply && row->kind != CmdKind::Ack
                 && row->kind != CmdKind::Report))
        return 0;
    return row->length;
}

// Accepts requests, writes and loader records, and refuses frames that only the controller sends.
// An unknown ID is refused too.
bool isRequestForm(uint16_t id, int length)
{
    const CmdInfo *row = findCommand(id);
    if (!row || row->kind == CmdKind::Reply || row->kind == CmdKind::Ack
        || row->kind == CmdKind::Report)
        return false;
    // For cmd_swash_read this accepts 30, 31 and 56; for cmd_fly_limit_read 30, 31 and 38. The
    // tests for greater than zero matter because 0 marks a missing form and would otherwise match
    // a length field of 0.
    return length == row->length || (row->altLength > 0 && length == row->altLength)
        || (row->queued && length == kQueuedLength)
        || (row->restoreLength > 0 && length == row->restoreLength);
}

// The length field has 16 bits, so paramSize must not exceed 65505 or the field would no longer
// match the frame. The ID is not looked up in the table: a wrong size for a command is not noticed
// here.
QByteArray makeFrame(uint16_t id, const void *params, int paramSize, uint16_t status)
{
    if (paramSize < 0)
        paramSize = 0;
    const int length = kHeaderSize + paramSize + kTrailerSize;
    // The zero fill does real work: it supplies the trailer, and also the parameters when params
    // is null but paramSize is not, which makePageRestore relies on.
    QByteArray frame(kSyncSize + length, '\0');
    uint8_t *p = reinterpret_cast<uint8_t *>(frame.data());
    memcpy(p, DevCodec::hdr_sig, kSyncSize);
    cmd_header header;
    memset(&header, 0, sizeof header);
    DevCodec::doConstruct(&header);
    // These three come after doConstruct so that the values given here are the ones that stay in
    // the header. One parameter byte gives length 31 in a frame of 35 bytes.
    header.length = uint16_t(length);
    header.cmdId = id;
    header.status = status;
    memcpy(p + kSyncSize, &header, sizeof header);
    if (params && paramSize > 0)
        memcpy(p + kRequestRecordOffset, params, size_t(paramSize));
    return frame;
}

QByteArray makePlainRequest(uint16_t id)
{
    return makeFrame(id, nullptr, 0);
}

// Both forms carry the same single zero byte and differ only in the status word, so length alone
// cannot tell a read from a restore. The queued flag of the row is not checked; the caller picks a
// suitable ID.
QByteArray makeQueuedRead(uint16_t id, bool restore)
{
    const qox::tagNoneParm none = {0};
    return makeFrame(id, &none, int(sizeof none), restore ? kStatusQueuedRestore : kStatusRequest);
}

QByteArray makePageRestore(uint16_t id)
{
    const CmdInfo *row = findCommand(id);
    if (!row || row->restoreLength <= 0)
        return QByteArray();
    // The size is worked back from the length field: 56 - 30 = 26 zero bytes, or 38 - 30 = 8 for
    // the fly-limit block. The null pointer leaves them as makeFrame's zero fill.
    return makeFrame(id, nullptr, row->restoreLength - kHeaderSize - kTrailerSize,
                     kStatusPageRestore);
}

// The length is compared exactly and kAnyLength is no wildcard here, so replies handled on their
// ID alone must not be checked through this function.
bool acceptReply(const cmd_header *header, uint16_t id, int expectedLength)
{
    // Another ID is no error, since the frame may be meant for a different handler, so it is
    // refused without a log line.
    if (!header || header->cmdId != id)
        return false;
    if (header->length != expectedLength) {
        addLog(3, "Protocol", "Ack Len:%d,desire Len:%d ,ID = 0x%.4x", int(header->length),
               expectedLength, unsigned(id));
        return false;
    }
    return true;
}

} // namespace uvo

#pragma once

// The frames of a flashing run: the image cut into loader records (start,
// data, end) for a direct run on the main controller or a run relayed over
// CAN, and the frames sent on the spot (enter-loader, status query, verify).
// Every frame is built by the command table's builder and checked against
// the table's forms.

#include "CmdTable.h"
#include "DeviceCatalogue.h"
#include "Records.h"
#include "qCmdQueue.h"

#include <QByteArray>

#include <cstdint>
#include <deque>

namespace uvo {

struct LoaderTarget {
    uint8_t device = kDevMainController;
    uint8_t sub = 0;
    bool direct = true; // direct records on the USB link, else relayed over CAN
};

// The device type's loader chunk (128 for the gimbal IMU, 256 for the others).
int loaderChunkSize(uint8_t device);

// The records of a run, in sending order: start (image size), one data
// record per chunk (the last zero-padded) with the image flag, end (data
// records x chunk size). The caller owns the records. 'verifyBlock' (256
// bytes) receives the last chunk's image bytes followed by zeros, all zeros
// for an empty image. Sequence numbers are left at 0: the sender stamps them.
std::deque<cmd_base_t *> buildLoaderRecords(const LoaderTarget &target, const uint8_t *image,
                                            int size, uint8_t imageFlag,
                                            uint8_t verifyBlock[kVerifyBlockSize]);

// 40-byte 0x0FA0: device, sub, four zero bytes.
QByteArray makeLoaderEnterCan(uint8_t device, uint8_t sub);
// 36-byte 0x0101 addressed to a device.
QByteArray makeDeviceStatusQuery(uint8_t device, uint8_t sub);
// 292-byte 0x0FA8 with the verify block.
QByteArray makeLoaderVerify(uint8_t device, uint8_t sub, const uint8_t block[kVerifyBlockSize]);

// The acknowledgement ID that answers a loader record's command ID (0x0233
// -> 0x0234 ...), 0 for anything else.
uint16_t loaderAckFor(uint16_t recordId);
// True for the six record acknowledgements.
bool isLoaderRecordAck(uint16_t id);

// The kind of a loader record or of its acknowledgement, in either mode
// (0x0233, 0x0234, 0x0FA2 and 0x0FA3 are all Start ...); None for anything else.
enum class LoaderKind { None, Start, Data, End };
LoaderKind loaderKind(uint16_t id);

} // namespace uvo

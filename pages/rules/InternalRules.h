#pragma once

// Rules of the internal (factory) page that need no widgets: the flag-record
// edits, reading hexadecimal fields, the hardware-id record, the device
// buttons' targets and the gimbal firmware records.

#include "Records.h"
#include "qCmdQueue.h"

#include <QString>

#include <cstdint>
#include <deque>

namespace internal {

// --- flag record --------------------------------------------------------------

enum class FlagEdit { Can, Gps, Kelum, Sorvane, Kelulite, Test };

enum : uint8_t {
    kProductKelum = 0x80,
    kProductSorvane = 0x81,
    kProductKelulite = 0x87,
};

// The cached record with the one change an edit makes; every other byte is
// carried through as the controller reported it.
qox::tagCanFlag applyFlagEdit(qox::tagCanFlag record, FlagEdit edit);

// Which product box a product byte checks: 0x81 Sorvane, 0x87 Kelulite,
// every other value Kelum.
FlagEdit productOf(uint8_t productByte);

// A byte written in base 2 without leading zeros ("0", "101").
QString binaryText(uint8_t value);

// --- typed fields -----------------------------------------------------------------

// A device id typed as hexadecimal ("1A", "0c"); its low byte, 0 when the
// text does not read as a hexadecimal number.
uint8_t hexDeviceId(const QString &text);

// The GPS version as the masked field shows it ("0x 01 02 0A 00", blanks
// shown as "0"): the "0x" and the group spaces dropped, the rest read as one
// hexadecimal number; 0 when that fails.
uint32_t gpsVersionFromDisplay(const QString &display);

// The echo shown in the controller's version field: "0x%.08x".
QString gpsVersionText(uint32_t version);

// --- device information ---------------------------------------------------------

enum : int { kHardwareIdLength = 10 };

// Exactly ten printable ASCII characters: the record holds them as bytes.
bool hardwareIdValid(const QString &text);

// The record of a hardware-id write: device id, sub id 0, the ten characters,
// every later byte zero.
qox::tagDeviceInfo hardwareIdRecord(uint8_t deviceId, const QString &hardwareId);

// The hardware id of a device-information record: up to the first zero byte,
// at most ten characters.
QString hardwareIdText(const qox::tagDeviceInfo &info);

// The device id as the page shows and reads it: two hexadecimal digits.
QString deviceIdText(uint8_t deviceId);

// --- upgrade targets --------------------------------------------------------------

struct UpgradeButton {
    const char *objectName;
    uint8_t deviceId;
};
// The thirteen device buttons in the order of their device ids.
const UpgradeButton *upgradeButtons(int *count);
// The device id of a button, -1 for an object that is none of them.
int upgradeDeviceId(const QString &objectName);

// --- gimbal firmware ------------------------------------------------------------

enum : int { kGimbalBlockSize = 128 };

using GimbalQueue = std::deque<uvo::DevCmd *>;

// Deletes every queued record.
void clearGimbalQueue(GimbalQueue &queue);

// Appends the length record and one data record per 128 bytes of the file
// (the tail of the last one zero). False, with nothing queued, when the file
// cannot be opened or read.
bool queueGimbalFile(const QString &path, GimbalQueue &queue);

} // namespace internal

#pragma once

// What the Upgrade tab knows about the devices it lists, without widgets:
// which row and which firmware-check bit each device type has, the order in
// which checks go out and devices are polled, and the texts the versions are
// shown in.

#include <QList>
#include <QString>

#include <cstdint>

namespace upgrade {

struct DeviceRow {
    int type;         // shared device type number
    int rowBit;       // selects the row when showing or clearing rows
    int checkBit;     // announces the device's firmware check
    const char *name; // for the trace line on standard output
};

// The devices with a row of their own, in ascending type order (the
// controller's row is always shown and has none).
const QList<DeviceRow> &deviceRows();
// The row of a device type; null for a type without a row.
const DeviceRow *rowOf(int type);
// Every row bit (the CAN rows).
constexpr int kAllRows = 4094;

// Check bits in the order their checks go out, with the device type each
// one asks for: controller, IMU, LED, GPS, PMU, GLONASS, receiver, NV08C,
// BTU, GCU, gimbal CMU, gimbal IMU.
struct CheckBit {
    int bit;
    int type;
};
const QList<CheckBit> &checkOrder();
// The check bit of a device type (0 for a type without a check).
int checkBitOf(int type);

// The device types one armed poll cycle queries, one per 100 ms step; the
// last step (GPS) also ages every device.
const QList<int> &pollOrder();
// Cycles without an answer after which a device's row is hidden.
constexpr int kMaxAge = 6;

// "fw_" / "hwid_" + the device's key suffix; empty for a type without keys.
std::string firmwareKey(int type);
std::string hardwareKey(int type);

// Version texts: most significant byte first, decimal ("4.2.1.0").
QString dottedQuad(uint32_t v);
// Gimbal units: first and last byte ("4.0").
QString gimbalPair(uint32_t v);
// GPS version words: the four bytes in lower-case hex ("1.a.0.ff").
QString gpsHexQuad(uint32_t v);
// The ten hardware-ID bytes of a device-information record, every byte a
// character, zero bytes included.
QString hardwareIdText(const char (&bytes)[10]);
// The controller's firmware from reply-header bytes 1 and 3, with the
// trailing blank the Upgrade tab has always written ("1.05 ").
QString controllerFirmware(const uint8_t (&fw)[4]);
// The receiver's band from its frequency code; null for an unknown code.
QString receiverBand(int code);

// Text shown when no version is known.
inline QString noVersion() { return QStringLiteral("-.-.-"); }

} // namespace upgrade

#pragma once

// Parameter records of the controller link: packed little-endian structures,
// the same bytes on the wire and in the data cache. Bytes nobody interprets
// are kept as arrays so that a record read, edited and written back carries
// them through unchanged.

#include <cstddef>
#include <cstdint>

namespace qox {

#pragma pack(push, 1)

struct tagNoneParm {
    uint8_t unused;
};

struct tagDeviceId {
    uint8_t nDeviceId;
    uint8_t nSubId;
};

struct tagDeviceInfo {
    uint8_t nDeviceId;
    uint8_t nSubId;
    char szHwId[10]; // not terminated when all ten are used
    uint32_t nFwVersion;
    uint32_t nLoaderVersion;
    uint8_t extra[12]; // device specific
};

struct tagSwash {
    uint8_t nMixerCode;
    // motor n (1..8): throttle, yaw, pitch, roll share in percent
    int8_t motor[8][4];
};

struct tagMounting {
    float imuX, imuY, imuZ;
    float gpsX, gpsY, gpsZ;
    uint32_t nImuOrientation; // 0 forward, 1 right, 2 backward, 3 left
};

struct tagRcChannel {
    uint8_t unknown[4];
    uint16_t nFunction;  // 1 A, 2 E, 3 R, 4 U, 5 T, 7 X2, 8 X3
    int16_t nPosition;   // nominally -1000..1000
    uint8_t nDirection;  // 1 normal, 0 reversed
};

struct tagRcChannels {
    uint8_t head[9];
    tagRcChannel channel[10];
};

struct tagRcReverse {
    uint8_t nFunction;
    uint8_t nDirection;
};

struct tagReceiver {
    uint8_t nReceiverType; // 1 Tradition, 2 D-Bus, 3 PPM
    uint8_t nCutOffType;   // 0 Immediately, 1 Intelligent
};

struct tagCanFlag {
    uint8_t nCanGps;       // bit 0: CAN (1) / GPS (0)
    uint8_t nProductCode;  // 0x80, 0x81, 0x87
    uint8_t nModeSwitch;   // 0x81, 0x80, 0x82
    uint8_t nOnOff;        // bit 0, inverted when nProductCode is 0x81
    uint8_t nNoviceHabit;  // bit 0
    uint8_t reserved[3];
};

struct tagFBL {
    uint16_t nKnob; // bits 2-3 roll, 4-5 yaw, 6-7 pitch; bit 15 remote adjust allowed
    uint8_t reserved1;
    int32_t nIocSwitch;
    int32_t nRollGain;
    int32_t nYawGain;
    int32_t nPitchGain;
    uint8_t reserved2[16];
};

struct tagHighFreqKnob {
    uint16_t nKnob; // bits 0-1 pitch, 2-3 roll, 4-5 vertical; bit 15 remote adjust allowed
    int32_t nPitchGain;
    int32_t nRollGain;
    int32_t nVerticalGain;
};

struct tagAutoPilot {
    uint8_t reserved0[16];
    float fPitchRollDisturbance; // 16
    float fPitchRollI;           // 20
    float fPitchRollVDamping;    // 24
    uint8_t reserved28[4];
    float fAttitudeRoll;         // 32: attitude roll gain / 325.0, written only
    uint8_t reserved36[8];
    float fVerticalI;            // 44
    float fVerticalVDamping;     // 48
    uint8_t reserved52[44];
    uint32_t nMarker;            // 96: 1 in every record the host writes
};

struct tagVoltage {
    uint16_t nOperation;     // 0 normal write, 0x63 calibrate
    uint16_t nCaliVoltage;   // mV
    uint16_t nLineLoss;      // mV
    uint16_t nFirstLevel;    // mV
    uint16_t nCells;         // 2..6
    uint8_t reserved[6];
    uint16_t nSecondLevel;   // mV
    uint8_t nFirstAction;    // 0 none, 1 LED warning, 2 go home and land
    uint8_t bEnabled;
};

struct tagFailSafe {
    uint8_t reserved0;
    uint8_t nFailsafeMethod; // 0 landing, 1 go home and land
    uint8_t nIocMode;        // 0 off, 1 and 2 on
    uint8_t reserved3[4];
    int16_t nGoHomeAltitude; // metres
    uint8_t reserved9[14];
};

struct tagGimbal {
    uint16_t bOutput;
    uint16_t nPitchSpeed;
    int32_t nPitchMin, nPitchCentre, nPitchMax;
    int32_t nRollMin, nRollCentre, nRollMax;
    float fPitchGain;
    float fRollGain;
    uint32_t nFrequency; // 50, 100, 200 or 400 Hz
};

struct tagIdleSpeed {
    uint8_t nIdleLevel; // 6..10
    uint8_t reserved[7];
};

struct tagImuStatus {
    float gyro[3];
    float acc[3];
    uint8_t nProgress;
    uint8_t nState; // low nibble basic, high nibble advanced calibration
};

struct tagMcVersion {
    uint32_t nVersion1;
    uint8_t reserved[40];
    uint32_t nVersion2;
};

struct tagGpsVersion {
    uint32_t nVersion[3];
};

struct tagEepromRange {
    uint32_t nAddress;
    uint32_t nCount;
};

struct tagEepromBlock {
    uint32_t nAddress;
    uint32_t nCount;
    uint8_t data[130];
};

struct tagHeightLimit {
    uint8_t bOn;
    float fHeight;
};

struct tagRadiusLimit {
    uint8_t bOn;
    float fRadius;
    uint8_t bAutoLanding;
};

struct tagFlyLimit {
    float fHeight;
    float fRadius;
};

struct cmd_gimbal_length {
    uint32_t nLength;
};

struct cmd_gimbal_data {
    uint8_t data[128];
};

#pragma pack(pop)

static_assert(sizeof(tagNoneParm) == 1, "");
static_assert(sizeof(tagDeviceId) == 2, "");
static_assert(sizeof(tagDeviceInfo) == 32, "");
static_assert(offsetof(tagDeviceInfo, nFwVersion) == 12, "");
static_assert(sizeof(tagSwash) == 33, "");
static_assert(sizeof(tagMounting) == 28, "");
static_assert(sizeof(tagRcChannel) == 9, "");
static_assert(sizeof(tagRcChannels) == 99, "");
static_assert(sizeof(tagRcReverse) == 2, "");
static_assert(sizeof(tagReceiver) == 2, "");
static_assert(sizeof(tagCanFlag) == 8, "");
static_assert(sizeof(tagFBL) == 35, "");
static_assert(offsetof(tagFBL, nIocSwitch) == 3 && offsetof(tagFBL, nPitchGain) == 15, "");
static_assert(sizeof(tagHighFreqKnob) == 14, "");
static_assert(sizeof(tagAutoPilot) == 100, "");
static_assert(offsetof(tagAutoPilot, fAttitudeRoll) == 32 && offsetof(tagAutoPilot, fVerticalI) == 44
                  && offsetof(tagAutoPilot, nMarker) == 96, "");
static_assert(sizeof(tagVoltage) == 20, "");
static_assert(offsetof(tagVoltage, nSecondLevel) == 16, "");
static_assert(sizeof(tagFailSafe) == 23, "");
static_assert(offsetof(tagFailSafe, nGoHomeAltitude) == 7, "");
static_assert(sizeof(tagGimbal) == 40, "");
static_assert(offsetof(tagGimbal, fPitchGain) == 28 && offsetof(tagGimbal, nFrequency) == 36, "");
static_assert(sizeof(tagIdleSpeed) == 8, "");
static_assert(sizeof(tagImuStatus) == 26, "");
static_assert(sizeof(tagMcVersion) == 48, "");
static_assert(sizeof(tagGpsVersion) == 12, "");
static_assert(sizeof(tagEepromRange) == 8, "");
static_assert(sizeof(tagEepromBlock) == 138, "");
static_assert(sizeof(tagHeightLimit) == 5, "");
static_assert(sizeof(tagRadiusLimit) == 6, "");
static_assert(sizeof(tagFlyLimit) == 8, "");
static_assert(sizeof(cmd_gimbal_length) == 4, "");
static_assert(sizeof(cmd_gimbal_data) == 128, "");

} // namespace qox

using swash_body = qox::tagSwash;
using fblknob_body = qox::tagFBL;
using hfknob_body = qox::tagHighFreqKnob;
using autopilot_body = qox::tagAutoPilot;
using gimbal_body = qox::tagGimbal;

// Loader records of a flashing run (the parameters behind the header). The
// command IDs of the same names are enumerators of uvo::CmdId, which hide
// these class names: spell them "struct uvo::cmd_load_start" where both are
// in scope.
namespace uvo {

enum : int {
    kLoaderChunk = 256,          // image bytes per data record
    kGimbalImuLoaderChunk = 128, // ... for the gimbal IMU
    kVerifyBlockSize = 256,
};

#pragma pack(push, 1)

struct cmd_load_start {
    uint32_t nSize; // image size in bytes
};

struct cmd_load_start_can {
    uint8_t nDeviceId;
    uint8_t nSubId;
    uint32_t nSize;
};

struct cmd_load_data {
    uint8_t nImageFlag;
    uint8_t data[kLoaderChunk];
};

struct cmd_gimbal_imu_load_data {
    uint8_t nImageFlag;
    uint8_t data[kGimbalImuLoaderChunk];
};

struct cmd_load_data_can {
    uint8_t nImageFlag;
    uint8_t nDeviceId;
    uint8_t nSubId;
    uint8_t data[kLoaderChunk];
};

struct cmd_gimbal_imu_load_data_can {
    uint8_t nImageFlag;
    uint8_t nDeviceId;
    uint8_t nSubId;
    uint8_t data[kGimbalImuLoaderChunk];
};

struct cmd_load_end {
    uint32_t nTotal; // data records x chunk size
};

struct cmd_load_end_can {
    uint8_t nDeviceId;
    uint8_t nSubId;
    uint32_t nTotal;
};

struct cmd_load_verify_can {
    uint8_t nDeviceId;
    uint8_t nSubId;
    uint8_t block[kVerifyBlockSize]; // last chunk's image bytes, zero-padded
};

// Body of the enter-loader request relayed over CAN: the target and four
// bytes nothing gives a value (sent as zeros).
struct cmd_loader_enter_can {
    uint8_t nDeviceId;
    uint8_t nSubId;
    uint8_t reserved[4];
};

#pragma pack(pop)

static_assert(sizeof(struct cmd_load_start) == 4, "38-byte frame");
static_assert(sizeof(struct cmd_load_start_can) == 6, "40-byte frame");
static_assert(offsetof(struct cmd_load_start_can, nSize) == 2, "");
static_assert(sizeof(struct cmd_load_data) == 257, "291-byte frame");
static_assert(sizeof(struct cmd_gimbal_imu_load_data) == 129, "163-byte frame");
static_assert(sizeof(struct cmd_load_data_can) == 259, "293-byte frame");
static_assert(offsetof(struct cmd_load_data_can, data) == 3, "");
static_assert(sizeof(struct cmd_gimbal_imu_load_data_can) == 131, "165-byte frame");
static_assert(sizeof(struct cmd_load_end) == 4, "38-byte frame");
static_assert(sizeof(struct cmd_load_end_can) == 6, "40-byte frame");
static_assert(offsetof(struct cmd_load_end_can, nTotal) == 2, "");
static_assert(sizeof(struct cmd_load_verify_can) == 258, "292-byte frame");
static_assert(sizeof(struct cmd_loader_enter_can) == 6, "40-byte frame");

} // namespace uvo

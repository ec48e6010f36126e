#pragma once

// The kinds of device the assistant flashes and checks for new firmware, by
// the device type number the controller, the service and the loader share:
// the one place that knows each type's keys, update flag, names, Upgrade-tab
// bits, loader chunk and whether its loader is reached directly.

#include <QList>

namespace uvo {

enum DeviceTypeId : int {
    kDevMainController = 1,
    kDevImu = 2,
    kDevGps = 3,
    kDevLed = 4,
    kDevRadio = 6, // only the factory page targets it: no entry
    kDevPmu = 7,
    kDevReceiver = 9,
    kDevNv08c = 10,
    kDevGlonass = 11,
    kDevBtu = 12,
    kDevGcu = 14,
    kDevGimbalCmu = 16,
    kDevGimbalImu = 17,
};

struct DeviceType {
    int type;
    const char *keySuffix;   // the model keys "fw_" / "hwid_" + suffix
    const char *flagSuffix;  // update flag: the product series + suffix ...
    bool flagAlone;          // ... or, when set, the suffix alone
    const char *displayName; // the upgrade dialog's product text (translated there)
    const char *rowName;     // the Upgrade tab's name of the row in its trace lines; null without a row
    int rowBit;              // the row on the Upgrade tab; 0 for the controller's fixed row
    int checkBit;            // announces the device's firmware check
    int loaderChunk;         // image bytes per loader data record
    bool direct;             // its loader answers on the USB link, else relayed over CAN
};

// Every device type, in ascending type order.
const QList<DeviceType> &deviceTypes();
// The entry of a type; null for a type without one.
const DeviceType *deviceType(int type);
// Image bytes per loader data record; the common chunk for unknown types.
int loaderChunkOf(int type);

// The records of a run carry 16-bit sequence numbers from 1 (0 is never
// sent): the start record, the data records, then the end record. At most
// this many data records fit the numbering.
constexpr int kMaxLoaderDataRecords = 0xFFFF - 2;
// The largest image a device's loader can take in one run: its chunk times
// kMaxLoaderDataRecords (just under 16 MiB for 256-byte chunks, 8 MiB for
// 128-byte ones), well above any firmware the devices run. No offer beyond
// it is an image of the device.
int maxImageBytes(int type);
// Whether a type is flashed directly on the USB link (false for unknown types).
bool isDirectDevice(int type);

} // namespace uvo

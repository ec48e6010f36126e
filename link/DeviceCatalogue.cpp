/*
 * Holds the fixed table of flashable device types and answers questions about a type by searching
 * it for the type number. The table is built on the first call and is not changed afterwards.
 * Chunk size, image limit and direct flashing all go through the same search, and a type without
 * an entry, such as kDevRadio, still gets an answer: the common chunk, and not direct.
 */
#include "DeviceCatalogue.h"

#include "Records.h"

#include <QtGlobal>

namespace uvo {

// GPS and LED have their rowBit and checkBit crossed (4 and 8 against 8 and 4), so one mask cannot
// stand in for the other.
const QList<DeviceType> &deviceTypes()
{
    // The display names keep the upgrade dialog's translation context.
    static const QList<DeviceType> types{
        {kDevMainController, "mc", "", false, QT_TRANSLATE_NOOP("qUpdater", "Main Controller"), nullptr, 0, 1,
         kLoaderChunk, true},
        {kDevImu, "imu", "_imu", false, QT_TRANSLATE_NOOP("qUpdater", "IMU"), "IMU", 2, 2, kLoaderChunk, false},
        {kDevGps, "gps", "_gps", false, QT_TRANSLATE_NOOP("qUpdater", "GPS"), "GPS", 4, 8, kLoaderChunk, false},
        {kDevLed, "led", "_led", false, QT_TRANSLATE_NOOP("qUpdater", "LED"), "LED", 8, 4, kLoaderChunk, false},
        {kDevPmu, "pmu", "_pmu", false, QT_TRANSLATE_NOOP("qUpdater", "PMU"), "PMU", 16, 16, kLoaderChunk, false},
        {kDevReceiver, "receiver", "_receiver", false, QT_TRANSLATE_NOOP("qUpdater", "Receiver"), "Receiver", 32,
         32, kLoaderChunk, false},
        {kDevNv08c, "nv08c", "_nv08c", false, QT_TRANSLATE_NOOP("qUpdater", "NV08C"), "NV08C", 64, 64,
         kLoaderChunk, false},
        {kDevGlonass, "glonass", "_glonass", false, QT_TRANSLATE_NOOP("qUpdater", "Glonass"), "Glonass", 128, 128,
         kLoaderChunk, false},
        {kDevBtu, "bluetooth", "_btu", false, QT_TRANSLATE_NOOP("qUpdater", "BTU"), "Bluetooth", 256, 256,
         kLoaderChunk, false},
        {kDevGcu, "gcu", "_gcu", false, QT_TRANSLATE_NOOP("qUpdater", "R418TK-G7-5C"), "GCU", 512, 512,
         kLoaderChunk, false},
        {kDevGimbalCmu, "gimbal_cmu", "G7_5C_cmu", true, QT_TRANSLATE_NOOP("qUpdater", "Gimbal CMU"), "Gimbal CMU",
         1024, 1024, kLoaderChunk, false},
        {kDevGimbalImu, "gimbal_imu", "G7_5C_imu", true, QT_TRANSLATE_NOOP("qUpdater", "Gimbal IMU"), "Gimbal IMU",
         2048, 2048, kGimbalImuLoaderChunk, false},
    };
    return types;
}

// The result points into the static list, so it stays valid after the call and must not be freed.
const DeviceType *deviceType(int type)
{
    for (const DeviceType &d : deviceTypes())
        if (d.type == type)
            return &d;
    return nullptr;
}

int loaderChunkOf(int type)
{
    const DeviceType *d = deviceType(type);
    return d ? d->loaderChunk : kLoaderChunk;
}

int maxImageBytes(int type)
{
    // With 128-byte chunks this is 65533 * 128 = 8388224; the 256-byte product also fits an int.
    return loaderChunkOf(type) * kMaxLoaderDataRecords;
}

bool isDirectDevice(int type)
{
    const DeviceType *d = deviceType(type);
    return d && d->direct;
}

} // namespace uvo

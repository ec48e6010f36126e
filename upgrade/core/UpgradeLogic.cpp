/*
 * Answers which row bit and check bit belong to a device type, and turns version words into
 * display text. The device tables are literal lists built on first use and then shared read-only;
 * the lookups scan them, and 0 or null means the type is not listed. The key builders depend on
 * deviceKeySuffix instead.
 */
#include "UpgradeLogic.h"

#include "ServiceReplies.h"

namespace upgrade {

const QList<DeviceRow> &deviceRows()
{
    // Row and check bits are separate numbering: type 3 has row bit 4 and check bit 8, type 4 the
    // reverse. Mixing them up would address the wrong device.
    static const QList<DeviceRow> rows{
        {2, 2, 2, "IMU"},       {3, 4, 8, "GPS"},           {4, 8, 4, "LED"},
        {7, 16, 16, "PMU"},     {9, 32, 32, "Receiver"},    {10, 64, 64, "NV08C"},
        {11, 128, 128, "Glonass"}, {12, 256, 256, "Bluetooth"}, {14, 512, 512, "GCU"},
        {16, 1024, 1024, "Gimbal CMU"}, {17, 2048, 2048, "Gimbal IMU"},
    };
    return rows;
}

const DeviceRow *rowOf(int type)
{
    // The returned pointer refers into the static list, so it stays valid after the call.
    for (const DeviceRow &r : deviceRows())
        if (r.type == type)
            return &r;
    return nullptr;
}

const QList<CheckBit> &checkOrder()
{
    // The sequence matters, not the bit values: 128 goes out before 32 and 64.
    static const QList<CheckBit> order{
        {1, 1},    {2, 2},     {4, 4},     {8, 3},      {16, 7},      {128, 11},
        {32, 9},   {64, 10},   {256, 12},  {512, 14},   {1024, 16},   {2048, 17},
    };
    return order;
}

int checkBitOf(int type)
{
    for (const CheckBit &c : checkOrder())
        if (c.type == type)
            return c.bit;
    return 0;
}

const QList<int> &pollOrder()
{
    static const QList<int> order{9, 7, 12, 14, 16, 17, 3};
    return order;
}

std::string firmwareKey(int type)
{
    const char *suffix = deviceKeySuffix(type);
    return suffix ? std::string("fw_") + suffix : std::string();
}

std::string hardwareKey(int type)
{
    const char *suffix = deviceKeySuffix(type);
    return suffix ? std::string("hwid_") + suffix : std::string();
}

QString dottedQuad(uint32_t v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
}

QString gimbalPair(uint32_t v)
{
    // The two middle bytes are dropped: 0x04020100 gives "4.0".
    return QStringLiteral("%1.%2").arg(v >> 24).arg(v & 255);
}

QString gpsHexQuad(uint32_t v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v >> 24, 0, 16)
        .arg((v >> 16) & 255, 0, 16)
        .arg((v >> 8) & 255, 0, 16)
        .arg(v & 255, 0, 16);
}

QString hardwareIdText(const char (&bytes)[10])
{
    return QString::fromLatin1(bytes, 10);
}

QString controllerFirmware(const uint8_t (&fw)[4])
{
    return QString::asprintf("%d.%02d%c", fw[1], fw[3], ' ');
}

QString receiverBand(int code)
{
    switch (code) {
    case 1: return QStringLiteral("2.4G");
    case 2: return QStringLiteral("5.8G");
    case 3: return QStringLiteral("F");
    default: return QString();
    }
}

} // namespace upgrade

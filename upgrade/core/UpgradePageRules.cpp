/*
 * Derives the Upgrade tab's rows and firmware-check order from the shared device catalogue, and
 * formats the version texts the tab shows. Both lists are built by a lambda on first use and never
 * change afterwards, so rowOf and checkBitOf can scan them freely. Row order follows the
 * catalogue, while check and poll order are fixed here by hand.
 */
#include "UpgradePageRules.h"

#include "DeviceCatalogue.h"
#include "ServiceReplies.h"

namespace upgrade {

const QList<DeviceRow> &deviceRows()
{
    static const QList<DeviceRow> rows = [] {
        QList<DeviceRow> out;
        // A device whose rowBit is 0 gets no row, so rowOf returns null for it.
        for (const uvo::DeviceType &d : uvo::deviceTypes())
            if (d.rowBit)
                out.append({d.type, d.rowBit, d.checkBit, d.rowName});
        return out;
    }();
    return rows;
}

const DeviceRow *rowOf(int type)
{
    for (const DeviceRow &r : deviceRows())
        if (r.type == type)
            return &r;
    return nullptr;
}

const QList<CheckBit> &checkOrder()
{
    static const QList<CheckBit> order = [] {
        QList<CheckBit> out;
        // Each type named here must have a catalogue entry, because the result of deviceType is
        // dereferenced directly.
        for (int type : {uvo::kDevMainController, uvo::kDevImu, uvo::kDevLed, uvo::kDevGps, uvo::kDevPmu,
                         uvo::kDevGlonass, uvo::kDevReceiver, uvo::kDevNv08c, uvo::kDevBtu, uvo::kDevGcu,
                         uvo::kDevGimbalCmu, uvo::kDevGimbalImu})
            out.append({uvo::deviceType(type)->checkBit, type});
        return out;
    }();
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
    static const QList<int> order{uvo::kDevReceiver,   uvo::kDevPmu,       uvo::kDevBtu, uvo::kDevGcu,
                                  uvo::kDevGimbalCmu, uvo::kDevGimbalImu, uvo::kDevGps};
    return order;
}

std::string firmwareKey(int type)
{
    // A null suffix must be caught before the concatenation, since a std::string cannot be built
    // from a null pointer.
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
    return QStringLiteral("%1.%2").arg(v >> 24).arg(v & 255);
}

QString gpsHexQuad(uint32_t v)
{
    // Base 16 without padding: 0x010A00FF gives "1.a.0.ff", not "01.0a.00.ff".
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v >> 24, 0, 16)
        .arg((v >> 16) & 255, 0, 16)
        .arg((v >> 8) & 255, 0, 16)
        .arg(v & 255, 0, 16);
}

QString hardwareIdText(const char (&bytes)[10])
{
    // The explicit length keeps zero bytes from ending the text, so the result is always ten
    // characters long.
    return QString::fromLatin1(bytes, 10);
}

QString controllerFirmware(const uint8_t (&fw)[4])
{
    // Bytes 0 and 2 are not shown; fw[1] = 1 and fw[3] = 5 give "1.05 ".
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

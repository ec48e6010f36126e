/*
 * Holds the widget-free logic of the internal page: it edits a copy of the flag record, converts
 * between typed text and record bytes, looks up device ids by button name and cuts a gimbal
 * firmware file into write commands. Most functions depend on their arguments alone. The gimbal
 * queue is the exception: it holds raw pointers that it owns, so whoever drops queued records has
 * to delete them, as clearGimbalQueue() does.
 */
#include "InternalRules.h"

#include "DeviceCatalogue.h"

#include <QFile>

#include <cstring>

namespace internal {

// Can and Gps touch bit 0 alone, so 0x02 becomes 0x03 with Can and 0x03 becomes 0x02 with Gps.
// Test overwrites the whole byte. The record is passed by value, so the caller's copy stays as it
// was.
qox::tagCanFlag applyFlagEdit(qox::tagCanFlag record, FlagEdit edit)
{
    switch (edit) {
    case FlagEdit::Can: record.nCanGps = uint8_t(record.nCanGps | 0x01); break;
    case FlagEdit::Gps: record.nCanGps = uint8_t(record.nCanGps & ~0x01); break;
    case FlagEdit::Kelum: record.nProductCode = kProductKelum; break;
    case FlagEdit::Sorvane: record.nProductCode = kProductSorvane; break;
    case FlagEdit::Kelulite: record.nProductCode = kProductKelulite; break;
    case FlagEdit::Test: record.nCanGps = 0x03; break;
    }
    return record;
}

FlagEdit productOf(uint8_t productByte)
{
    if (productByte == kProductKelulite)
        return FlagEdit::Kelulite;
    if (productByte == kProductSorvane)
        return FlagEdit::Sorvane;
    return FlagEdit::Kelum;
}

QString binaryText(uint8_t value)
{
    return QString::number(value, 2);
}

uint8_t hexDeviceId(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    // The number may be longer than a byte: "1FF" gives 0xFF.
    return ok ? uint8_t(value & 0xFF) : 0;
}

// "0x 01 02 0A 00" becomes "01020A00" and reads as 0x01020A00. More than 32 bits does not fit and
// gives 0.
uint32_t gpsVersionFromDisplay(const QString &display)
{
    QString digits = display.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? uint32_t(value) : 0;
}

// The precision pads with zeros to eight lower-case digits: 0x01020A00 shows as "0x01020a00".
QString gpsVersionText(uint32_t version)
{
    return QString::asprintf("0x%.08x", version);
}

bool hardwareIdValid(const QString &text)
{
    if (text.size() != kHardwareIdLength)
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

qox::tagDeviceInfo hardwareIdRecord(uint8_t deviceId, const QString &hardwareId)
{
    qox::tagDeviceInfo info;
    memset(&info, 0, sizeof info);
    info.nDeviceId = deviceId;
    info.nSubId = 0;
    const QByteArray ascii = hardwareId.toLatin1();
    // Bounded by the field, so a longer text is cut. No closing zero is copied, which is why
    // hardwareIdText() measures with strnlen.
    memcpy(info.szHwId, ascii.constData(), size_t(qMin(int(ascii.size()), int(sizeof info.szHwId))));
    return info;
}

QString hardwareIdText(const qox::tagDeviceInfo &info)
{
    return QString::fromLatin1(info.szHwId, int(strnlen(info.szHwId, sizeof info.szHwId)));
}

QString deviceIdText(uint8_t deviceId)
{
    return QString::asprintf("%.2X", deviceId);
}

namespace {
const UpgradeButton kButtons[] = {
    {"BTN_MC", uvo::kDevMainController}, {"BTN_IMU", uvo::kDevImu},           {"BTN_GPS", uvo::kDevGps},
    {"BTN_LED", uvo::kDevLed},           {"BTN_RADIO", uvo::kDevRadio},       {"BTN_PMU", uvo::kDevPmu},
    {"BTN_RECEIVER", uvo::kDevReceiver}, {"BTN_NV08C", uvo::kDevNv08c},       {"BTN_GLONASS", uvo::kDevGlonass},
    {"BTN_BLUETOOTH", uvo::kDevBtu},     {"BTN_GCU", uvo::kDevGcu},           {"BTN_CMU", uvo::kDevGimbalCmu},
    {"BTN_GIMBAL_IMU", uvo::kDevGimbalImu},
};
} // namespace

// Hands out the static table itself; the caller must not free it.
const UpgradeButton *upgradeButtons(int *count)
{
    *count = int(sizeof kButtons / sizeof kButtons[0]);
    return kButtons;
}

int upgradeDeviceId(const QString &objectName)
{
    for (const UpgradeButton &b : kButtons) {
        if (objectName == QLatin1String(b.objectName))
            return b.deviceId;
    }
    return -1;
}

// The records are deleted before the queue is emptied, so no pointer to a deleted record stays
// behind.
void clearGimbalQueue(GimbalQueue &queue)
{
    for (uvo::DevCmd *cmd : queue)
        delete cmd;
    queue.clear();
}

bool queueGimbalFile(const QString &path, GimbalQueue &queue)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // The length record holds 32 bits, so a larger size could not be announced.
    if (size < 0 || size > qint64(UINT32_MAX))
        return false;
    // Records gather in a local queue first, so a failed read leaves the caller's queue untouched.
    // A 300-byte file gives the length record and blocks of 128, 128 and 44 bytes; an empty file
    // gives the length record alone.
    GimbalQueue records;
    qox::cmd_gimbal_length length;
    length.nLength = uint32_t(size);
    records.push_back(new uvo::DevCmdWriteT<qox::cmd_gimbal_length>(&length));
    qint64 left = size;
    while (left > 0) {
        qox::cmd_gimbal_data block;
        // Cleared for each block, so that a short last block ends in zeros.
        memset(&block, 0, sizeof block);
        const qint64 got = file.read(reinterpret_cast<char *>(&block), qMin<qint64>(left, kGimbalBlockSize));
        if (got <= 0) {
            // A file that cannot be read whole is no firmware to send.
            clearGimbalQueue(records);
            return false;
        }
        records.push_back(new uvo::DevCmdWriteT<qox::cmd_gimbal_data>(&block));
        left -= got;
    }
    // Ownership passes to the caller's queue with the pointers; the local queue must not delete
    // them.
    queue.insert(queue.end(), records.begin(), records.end());
    return true;
}

} // namespace internal

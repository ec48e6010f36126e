// What the application firmware stores: the parameter records with their
// factory values, the live values inside them, the parameter memory, the CAN
// devices and the header values of every reply.
#include "SimImpl.h"

#include <algorithm>
#include <cmath>

namespace kelumsim {
namespace detail {

// The columns are the read command, the reply, the write command and the record size. A 0 means
// there is no such command, and handle() skips it, so a request with ID 0 matches no row. Writes
// are answered with the same reply ID as reads: 0x0209 and 0x020B both bring 0x020A. The table is
// built once and lives to the end of the program, so pointers into it stay valid.
const std::vector<Family> &families()
{
    static const std::vector<Family> table = {
        {0x0209, 0x020A, 0x020B, 33},  // mixer
        {0x020D, 0x020E, 0x020F, 28},  // mounting
        {0x021C, 0x021D, 0, 99},       // receiver channels (live)
        {0x0229, 0x022A, 0x022B, 100}, // autopilot gains
        {0x0244, 0x0245, 0, 4},        // live voltage
        {0x0246, 0x0247, 0x0248, 20},  // voltage protection
        {0x024C, 0x024D, 0x024E, 23},  // failsafe / IOC
        {0x0256, 0x0257, 0, 48},       // controller version
        {0x0262, 0x0264, 0x0263, 40},  // gimbal
        {0x0280, 0x0281, 0x0282, 35},  // basic gains
        {0x0283, 0x0284, 0x0285, 14},  // attitude gains
        {0x0298, 0x0297, 0x0296, 2},   // receiver type
        {0x029B, 0x029A, 0x0299, 8},   // idle speed
        {0x0505, 0x0504, 0x0503, 8},   // flag bytes
        {0x0508, 0x0507, 0, 26},       // IMU status (live)
        {0, 0x0602, 0x0601, 12},       // GPS version
        {0, 0x0604, 0x0603, 5},        // height limit
        {0, 0x0607, 0x0606, 6},        // radius limit
        {0xA002, 0xA001, 0xA000, 8},   // fly limits
    };
    return table;
}

// Null means the ID has no record; setRecord() and factoryRecord() use this to turn unknown IDs
// away.
const Family *familyByReply(quint16 id)
{
    for (const Family &f : families())
        if (f.reply == id)
            return &f;
    return nullptr;
}

// Layout of the 32 bytes: type at 0, sub at 1, hardware ID at 2 to 11, firmware at 12, loader at
// 16, extra at 20 to 31. Longer fields are cut and shorter ones stay padded with zeros. The 0x0FB0
// handler cuts a record at the same offsets, so both must change together.
QByteArray deviceRecord(const CanDevice &d)
{
    QByteArray r(32, '\0');
    r[0] = char(d.type);
    r[1] = char(d.sub);
    std::memcpy(r.data() + 2, d.hwId.constData(), size_t(std::min<qsizetype>(10, d.hwId.size())));
    putU32(r, 12, d.firmware);
    putU32(r, 16, d.loader);
    std::memcpy(r.data() + 20, d.extra.constData(), size_t(std::min<qsizetype>(12, d.extra.size())));
    return r;
}

QList<CanDevice> defaultDevices()
{
    QList<CanDevice> l;
    for (const DefaultDevice &def : kDefaultDevices) {
        CanDevice d;
        d.type = def.type;
        d.hwId = QByteArray(def.hwId);
        d.firmware = def.firmware;
        d.loader = def.loader;
        d.extra = QByteArray(12, '\0');
        // Ends up as byte 20 of the device record.
        d.extra[0] = char(def.band);
        l << d;
    }
    return l;
}

RecordState::RecordState()
{
    std::memcpy(hv.hwId, kDefaultControllerHwId, 10);
    hv.status = 0;
    resetRecords();
    resetEeprom();
}

// Gives each family an entry of its full size. Code that indexes recs by a known reply ID and
// writes at fixed offsets relies on this; setRecord() keeps it up by refusing other sizes.
void RecordState::resetRecords()
{
    for (const Family &f : families())
        recs[f.reply] = SimController::factoryRecord(f.reply);
}

void RecordState::resetEeprom()
{
    for (int k = 0; k < kEepromBlocks; ++k) {
        QByteArray b(kEepromBlockSize, '\0');
        // Each block gets its own pattern, so a block read from the wrong place shows. Block 2,
        // byte 3 is 62 + 21 = 83.
        for (int i = 0; i < kEepromBlockSize; ++i)
            b[i] = char((k * 31 + i * 7) & 0xFF);
        // Must come after the fill, which would otherwise overwrite it.
        b[128] = char(k); // the export follows byte 128 to the next block
        eeprom[size_t(k)] = b;
    }
}

// Stores a host write and returns the result byte for its reply. A short write changes only the
// leading bytes, and bytes beyond the record size are ignored. Some fields belong to the
// controller and are put back from the old record.
quint8 RecordState::storeWrite(const Family &fam, const QByteArray &params)
{
    QByteArray &rec = recs[fam.reply];
    // This copy shares its bytes with rec until rec.data() detaches, so it keeps the values from
    // before the write.
    const QByteArray old = rec;
    const int n = std::min<int>(fam.size, int(params.size()));
    std::memcpy(rec.data(), params.constData(), size_t(n));
    quint8 result = 0;
    switch (fam.reply) {
    case 0x0281: // remote-adjust bit and the IOC switch position are the controller's
        // Bit 0x80 comes from the old record and the other seven from the host: old 0x80 and
        // written 0x05 give 0x85. Bytes 3 to 6, which setIocSwitch() sets, are restored whole.
        rec[1] = char((quint8(rec[1]) & 0x7F) | (quint8(old[1]) & 0x80));
        std::memcpy(rec.data() + 3, old.constData() + 3, 4);
        break;
    case 0x0284:
        rec[1] = char((quint8(rec[1]) & 0x7F) | (quint8(old[1]) & 0x80));
        break;
    case 0x0247:
        // The calibration mark is cleared again so that later reads do not return it; the other
        // bytes of the same write are kept.
        if (quint8(rec[0]) == 0x63 && rec[1] == 0) { // calibration: confirmed with result 2
            rec[0] = 0;
            result = 2;
        }
        break;
    default:
        break;
    }
    return result;
}

// Called by handle() just before it answers a read of the channels or the voltage, so the values
// move with each read and not with time. Both records share animPhase: reading one also moves the
// other on.
void RecordState::animateLive(quint16 replyId)
{
    if (!animate)
        return;
    ++animPhase;
    if (replyId == 0x021D) {
        QByteArray &rc = recs[0x021D];
        for (int k = 0; k < 10; ++k) {
            // Values swing between -1000 and 1000, each channel 0.7 rad ahead of the one before.
            // At phase 1, channel 0 is 1000 * sin(0.1), rounded to 100.
            const double v = 1000.0 * std::sin(animPhase * 0.1 + k * 0.7);
            putU16(rc, 9 + 9 * k + 6, quint16(qint16(std::lround(v))));
        }
    } else {
        // Climbs in steps of 10 from 11700 to 11890, then starts over: a phase remainder of 5
        // gives 11750.
        putU32(recs[0x0245], 0, quint32(11800 + (animPhase % 20) * 10 - 100));
    }
}

// The pointer leads into the devices list and holds only until the list changes, so use it under
// the same lock. Null means no device has this type and sub.
const CanDevice *RecordState::findDevice(quint8 type, quint8 sub) const
{
    for (const CanDevice &d : devices)
        if (d.type == type && d.sub == sub)
            return &d;
    return nullptr;
}

} // namespace detail

using namespace detail;

// ======================================================================

void SimController::setStatusWord(quint16 status)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->hv.status = status;
}

void SimController::setFirmwareVersion(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->hv.verInfo[0] = b0;
    d->hv.verInfo[1] = b1;
    d->hv.verInfo[2] = b2;
    d->hv.verInfo[3] = b3;
}

void SimController::setHardwareId(const QByteArray &text)
{
    std::lock_guard<std::mutex> lk(d->mu);
    // Cleared first, so a shorter text leaves no end of a longer one behind.
    std::memset(d->hv.hwId, 0, 10);
    std::memcpy(d->hv.hwId, text.constData(), size_t(std::min<qsizetype>(10, text.size())));
}

void SimController::setError(quint8 code, quint8 extra)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->hv.errorCode = code;
    d->hv.errorExtra = extra;
}

void SimController::setSeed(quint16 seed)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->seed = seed;
}

// Hands out a copy; an ID without a record gives an empty array.
QByteArray SimController::record(quint16 replyId) const
{
    std::lock_guard<std::mutex> lk(d->mu);
    auto it = d->recs.find(replyId);
    return it == d->recs.end() ? QByteArray() : it->second;
}

// Takes only the exact record size and otherwise changes nothing. It goes past storeWrite(), so a
// test can set the fields a host write cannot, such as the remote-adjust bit.
bool SimController::setRecord(quint16 replyId, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lk(d->mu);
    const Family *f = familyByReply(replyId);
    if (!f || bytes.size() != f->size)
        return false;
    d->recs[replyId] = bytes;
    return true;
}

// Starts from zeros in the size of the family, so the cases below set only what differs or is
// worth showing. It reads nothing but the constant table and needs no lock, which lets handle()
// call it while the mutex is held.
QByteArray SimController::factoryRecord(quint16 replyId)
{
    const Family *f = familyByReply(replyId);
    if (!f)
        return QByteArray();
    QByteArray r(f->size, '\0');
    switch (replyId) {
    case 0x020A: // quad-rotor X
        r[0] = 2;
        break;
    case 0x020E: // IMU at the centre, GPS 12 cm above it, forward
        putF32(r, 20, -0.12f);
        break;
    // Ten entries of 9 bytes follow a 9-byte head: the last starts at 9 + 81 = 90 and ends with
    // byte 98, filling the 99 bytes. Within an entry the function is at 4, the position at 6 and
    // the direction at 8.
    case 0x021D: {
        const quint16 functions[10] = {1, 2, 5, 3, 4, 7, 8, 0, 0, 0};
        const qint16 positions[10] = {0, 0, -1000, 0, -1000, 0, 0, 0, 0, 0};
        for (int k = 0; k < 10; ++k) {
            const int e = 9 + 9 * k;
            putU16(r, e + 4, functions[k]);
            putU16(r, e + 6, quint16(positions[k]));
            r[e + 8] = 1;
        }
        break;
    }
    case 0x022A:
        putF32(r, 16, 100.0f);          // disturbance gain
        putF32(r, 20, 100.0f);          // pitch and roll I
        putF32(r, 24, 100.0f);          // pitch and roll V damping
        putF32(r, 32, 100.0f / 325.0f); // attitude roll gain / 325
        putF32(r, 44, 100.0f);          // vertical I
        putF32(r, 48, 100.0f);          // vertical V damping
        putU32(r, 96, 1);               // the marker the gain pages expect
        break;
    case 0x0245:
        putU32(r, 0, 11800);
        break;
    case 0x0247: // 3 cells
        putU16(r, 2, 0);
        putU16(r, 4, 300);    // line loss
        putU16(r, 6, 11250);  // first level, loaded
        putU16(r, 8, 3);
        putU16(r, 16, 10800); // second level, loaded
        r[18] = 1;            // LED warning
        r[19] = 1;
        break;
    case 0x024D:
        r[1] = 1;          // go home and land
        r[2] = 0;          // IOC off
        putU16(r, 7, 20);  // go-home altitude, m
        break;
    case 0x0257:
        putU32(r, 0, 0x01000500);
        putU32(r, 44, 0x01000100);
        break;
    case 0x0264:
        putU16(r, 0, 0);
        putU16(r, 2, 50);
        // Negative values are stored in two's complement: -1000 becomes 0xFFFFFC18.
        putU32(r, 4, quint32(-1000));
        putU32(r, 8, 0);
        putU32(r, 12, 1000);
        putU32(r, 16, quint32(-1000));
        putU32(r, 20, 0);
        putU32(r, 24, 1000);
        putF32(r, 28, 500.0f);
        putF32(r, 32, 500.0f);
        putU32(r, 36, 50);
        break;
    case 0x0281:
        // storeWrite() keeps this bit from being changed by the host, and setGainsLocked()
        // switches it.
        r[1] = char(0x80); // remote adjustment allowed: the gains are editable
        putU32(r, 7, 100);
        putU32(r, 11, 100);
        putU32(r, 15, 100);
        break;
    case 0x0284:
        r[1] = char(0x80); // remote adjustment allowed
        putU32(r, 2, 100);
        putU32(r, 6, 100);
        putU32(r, 10, 100);
        break;
    case 0x0297:
        r[0] = 1; // "Tradition"
        r[1] = 0;
        break;
    case 0x029A:
        r[0] = 8; // recommended idle level
        break;
    case 0x0504:
        r[1] = char(0x80);
        r[2] = char(0x81);
        break;
    case 0x0507:
        putF32(r, 0, 0.12f);
        putF32(r, 4, -0.08f);
        putF32(r, 8, 0.05f);
        putF32(r, 12, 0.01f);
        putF32(r, 16, -0.02f);
        putF32(r, 20, 1.0f);
        // The low half of the byte is the basic state and the high half the advanced one;
        // startCalibration() changes them separately.
        r[25] = 0x01; // basic ready, advanced ready
        break;
    case 0x0602:
        putU32(r, 0, 0x01000200);
        putU32(r, 4, 0x01020A00);
        putU32(r, 8, 0x00A1B2FF);
        break;
    case 0x0604:
        putF32(r, 1, 120.0f);
        break;
    case 0x0607:
        putF32(r, 1, 500.0f);
        break;
    case 0xA001:
        putF32(r, 0, 120.0f);
        putF32(r, 4, 500.0f);
        break;
    default:
        break;
    }
    return r;
}

// Restores the records only. Parameter memory, CAN devices and header values keep what they have.
void SimController::factoryReset()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->resetRecords();
}

// An index outside 0 to 9 is ignored. With animation on, the next read by the host overwrites the
// value.
void SimController::setRcChannel(int index, qint16 value)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (index >= 0 && index < 10)
        putU16(d->recs[0x021D], 9 + 9 * index + 6, quint16(value));
}

// The function number is also what the direction command 0x0227 looks channels up by.
void SimController::setRcFunction(int index, quint16 function)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (index >= 0 && index < 10)
        putU16(d->recs[0x021D], 9 + 9 * index + 4, function);
}

// Stored in four bytes, although the argument has two. With animation on, the next read replaces
// it.
void SimController::setLiveVoltage(quint16 millivolts)
{
    std::lock_guard<std::mutex> lk(d->mu);
    putU32(d->recs[0x0245], 0, millivolts);
}

// Fills bytes 0 to 23 and leaves the calibration progress and state at 24 and 25 alone.
void SimController::setImuSensors(float gx, float gy, float gz, float ax, float ay, float az)
{
    std::lock_guard<std::mutex> lk(d->mu);
    QByteArray &r = d->recs[0x0507];
    const float v[6] = {gx, gy, gz, ax, ay, az};
    for (int i = 0; i < 6; ++i)
        putF32(r, 4 * i, v[i]);
}

void SimController::setImuCalibration(quint8 progress, quint8 state)
{
    std::lock_guard<std::mutex> lk(d->mu);
    // A step already scheduled finds a token other than its own and ends without planning another,
    // so it cannot overwrite the values set here.
    ++d->caliToken; // stops a running course
    d->recs[0x0507][24] = char(progress);
    d->recs[0x0507][25] = char(state);
}

// Counts from the next step that is scheduled; one already waiting keeps its time.
void SimController::setCalibrationStepMs(int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->caliStepMs = std::max(1, ms);
}

// Sets bytes 3 to 6 directly, because storeWrite() discards what the host sends for them.
void SimController::setIocSwitch(qint32 position)
{
    std::lock_guard<std::mutex> lk(d->mu);
    putU32(d->recs[0x0281], 3, quint32(position));
}

// Basic and attitude gains are locked together. Locking clears bit 0x80, so 0x85 becomes 0x05;
// unlocking sets it again, and the other bits stay.
void SimController::setGainsLocked(bool locked)
{
    std::lock_guard<std::mutex> lk(d->mu);
    for (quint16 id : {quint16(0x0281), quint16(0x0284)}) {
        QByteArray &rec = d->recs[id];
        rec[1] = char(locked ? quint8(rec[1]) & 0x7F : quint8(rec[1]) | 0x80);
    }
}

void SimController::setAnimateLive(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->animate = on;
}

QList<quint8> SimController::motorTests() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->motorTests;
}

// An index out of range gives an empty array, which no stored block is.
QByteArray SimController::eepromBlock(int index) const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return index >= 0 && index < kEepromBlocks ? d->eeprom[size_t(index)] : QByteArray();
}

void SimController::setEepromBlock(int index, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (index >= 0 && index < kEepromBlocks) {
        // Cut or padded with zeros to the full block size, since the 0x0292 reply sends the block
        // as it stands.
        QByteArray b = bytes.left(kEepromBlockSize);
        b.append(QByteArray(kEepromBlockSize - b.size(), '\0'));
        d->eeprom[size_t(index)] = b;
    }
}

QList<CanDevice> SimController::canDevices() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->devices;
}

// Type and sub together identify a device: a match is replaced in place, so the list gets no
// second entry for the pair.
void SimController::setCanDevice(const CanDevice &device)
{
    std::lock_guard<std::mutex> lk(d->mu);
    for (CanDevice &c : d->devices) {
        if (c.type == device.type && c.sub == device.sub) {
            c = device;
            return;
        }
    }
    d->devices.append(device);
}

void SimController::removeCanDevice(quint8 type, quint8 sub)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->devices.erase(std::remove_if(d->devices.begin(), d->devices.end(),
                                    [&](const CanDevice &c) { return c.type == type && c.sub == sub; }),
                     d->devices.end());
}

} // namespace kelumsim

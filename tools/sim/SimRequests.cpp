// How the application firmware answers the host's requests: the handshake,
// reads and writes of the parameter records, parameter memory, motor tests,
// the IMU calibration course and the ways into the loaders.
#include "SimImpl.h"

namespace kelumsim {

using namespace detail;

namespace {

// The shift is done in int, and the cast drops what runs over: 0x12 gives 0x120 | 0x01 = 0x121,
// cut to 0x21.
quint8 swapNibbles(quint8 v) { return quint8((v << 4) | (v >> 4)); }

} // namespace

// Gets only frames whose checksum was right, with the mutex held. Replies are due procDelayMs
// after arrival. Commands with behaviour of their own are served in the switch; plain record reads
// and writes fall through to the family table.
void SimController::Impl::handle(const ParsedFrame &f, qint64 arrival)
{
    const qint64 due = dueAfter(arrival, procDelayMs);
    if (mode == Mode::McLoader) {
        handleLoader(f, arrival, due);
        return;
    }
    const quint16 id = f.cmdId;
    switch (id) {
    case 0x0101: {
        // The result is 0 except in the CAN loader, where it names the device with its halves
        // swapped: 0x05 is sent as 0x50.
        quint8 r = 0;
        if (mode == Mode::CanLoader && !neverReady)
            r = swapNibbles(loaderDev);
        reply(f, 0x0102, r, QByteArray(), due);
        // The device record held back by 0x0FB1 follows the status reply, with the sequence number
        // of the request that asked for it and not of this one.
        if (infoHeld) {
            infoHeld = false;
            emitFrame(0x0FB2, heldInfo, heldInfoSeq, due);
        }
        return;
    }
    case 0x0FB1: {
        if (order == HandshakeOrder::NoInfo)
            return;
        const CanDevice *d = findDevice(f.param(0), f.param(1));
        if (!d)
            return;
        // This zero is the result byte that reply() would put first; the frame is built by hand
        // because it may be held.
        QByteArray p(1, '\0');
        p.append(deviceRecord(*d));
        if (order == HandshakeOrder::StatusThenInfo) {
            infoHeld = true;
            heldInfo = p;
            heldInfoSeq = f.seq;
            return;
        }
        emitFrame(0x0FB2, p, f.seq, due);
        return;
    }
    case 0x0FB0: {
        QByteArray rec = f.params.left(32);
        rec.resize(32);
        // Only the hardware ID and the extra bytes are taken over. Firmware and loader versions
        // stay, and the reply shows the device as now stored.
        for (CanDevice &d : devices) {
            if (d.type == quint8(rec[0]) && d.sub == quint8(rec[1])) {
                d.hwId = rec.mid(2, 10);
                d.extra = rec.mid(20, 12);
                reply(f, 0x0FB2, 0, deviceRecord(d), due);
                return;
            }
        }
        return;
    }
    case 0x0227: { // receiver channel direction
        QByteArray &rc = recs[0x021D];
        for (int k = 0; k < 10; ++k) {
            const int e = 9 + 9 * k;
            // Every channel with this function is changed, not just the first: function 0 covers
            // the last three channels of the factory record. No answer is sent.
            if (quint16(quint8(rc[e + 4]) | (quint8(rc[e + 5]) << 8)) == f.param(0))
                rc[e + 8] = char(f.param(1));
        }
        return;
    }
    case 0x0506:
        startCalibration(f.paramU32(0));
        return;
    case 0x0620:
        motorTests.append(f.param(0));
        reply(f, 0x0621, 0, QByteArray(), due);
        return;
    case 0x0609:
        reply(f, 0x060A, 0, QByteArray(), due);
        return;
    case 0x0292: {
        const quint32 addr = f.paramU32(0), count = f.paramU32(4);
        QByteArray rec = u32Bytes(addr) + u32Bytes(count);
        const int k = int(addr / 128);
        // Only block starts are accepted: address 256 is block 2, while 130 is refused with result
        // 1 and a block of zeros, so the reply keeps its length. The count is echoed but does not
        // change how much is sent.
        const bool ok = addr % 128 == 0 && k < kEepromBlocks;
        rec.append(ok ? eeprom[size_t(k)] : QByteArray(kEepromBlockSize, '\0'));
        reply(f, 0x0293, ok ? 0 : 1, rec, due);
        return;
    }
    case 0x0294: {
        const quint32 addr = f.paramU32(0), count = f.paramU32(4);
        const int k = int(addr / 128);
        // The data must fill a whole block after the 8 bytes of address and count. The block
        // chosen by eepromFailBlock refuses the write and keeps its content. Success is 1 here,
        // whereas the read above reports it as 0.
        bool ok = addr % 128 == 0 && k < kEepromBlocks && f.params.size() >= 8 + kEepromBlockSize
            && k != eepromFailBlock;
        if (ok)
            eeprom[size_t(k)] = f.params.mid(8, kEepromBlockSize);
        reply(f, 0x0295, ok ? 1 : 0, u32Bytes(addr) + u32Bytes(count), due);
        return;
    }
    case 0x0242:
        reply(f, 0x0243, 0, QByteArray(), due);
        // The last argument must be the ID of the reply just sent, because flushOut() recognises
        // the acknowledgement by it.
        rebootAfterQueued(due, Mode::McLoader, 0, 0x0243);
        return;
    case 0x0FA0: {
        const quint8 dev = f.param(0);
        // Addressed to the controller itself: a reboot into its own
        // loader when that entry is switched on, else ignored (0x0242
        // is its other way in).
        if (dev == 1 && controllerCanEntry) {
            reply(f, 0x0FA1, 0, QByteArray(), due);
            rebootAfterQueued(due, Mode::McLoader, 0, 0x0FA1);
            return;
        }
        if (dev == 1 || !findDevice(dev, f.param(1)))
            return;
        reply(f, 0x0FA1, 0, QByteArray(), due);
        rebootAfterQueued(due, Mode::CanLoader, dev, 0x0FA1);
        return;
    }
    case 0x0FA2:
    case 0x0FA4:
    case 0x0FA6:
    case 0x0FA8:
        if (mode == Mode::CanLoader)
            flashRecord(f, false, recordDue(arrival));
        return;
    default:
        break;
    }
    for (const Family &fam : families()) {
        if (fam.read != 0 && fam.read == id) {
            // This status bit turns a read into a reset to factory values first. Families without
            // a write command, such as the live channels, are left as they are.
            if ((f.status & 0x4000) && fam.write != 0)
                recs[fam.reply] = SimController::factoryRecord(fam.reply);
            if (fam.reply == 0x021D || fam.reply == 0x0245)
                animateLive(fam.reply);
            reply(f, fam.reply, 0, recs[fam.reply], due);
            return;
        }
        if (fam.write != 0 && fam.write == id) {
            // The record is passed by reference, so the reply carries the bytes as stored,
            // including the fields storeWrite() put back.
            reply(f, fam.reply, storeWrite(fam, f.params), recs[fam.reply], due);
            return;
        }
    }
    // Keep-alive, calibration and other commands without an answer, and
    // unknown IDs: logged only.
}

// Bits 0 to 4 ask for the basic course and bits 16 to 20 for the advanced one; with both set,
// basic wins. The new token ends a course still running. Only the half of byte 25 that belongs to
// the course changes.
void SimController::Impl::startCalibration(quint32 mask)
{
    const bool basic = mask & 0x1F, advanced = mask & 0x1F0000;
    if (!basic && !advanced)
        return;
    const int token = ++caliToken;
    QByteArray &imu = recs[0x0507];
    imu[24] = 0;
    if (basic)
        imu[25] = char((quint8(imu[25]) & 0xF0) | 0x02);
    else
        imu[25] = char((quint8(imu[25]) & 0x0F) | 0x10);
    scheduleCaliStep(token);
}

// Each step adds 10, so the tenth ends a pass: at 200 ms a step that is 2 seconds. Basic goes from
// 2 to 1 after one pass. Advanced goes from 1 to 2, runs a second pass and ends at 3.
void SimController::Impl::scheduleCaliStep(int token)
{
    at(nowUs() + qint64(caliStepMs) * 1000, [this, token] {
        if (token != caliToken)
            return;
        QByteArray &imu = recs[0x0507];
        int progress = quint8(imu[24]) + 10;
        quint8 st = quint8(imu[25]);
        if (progress >= 100) {
            progress = 0;
            if ((st & 0x0F) == 2)
                st = quint8((st & 0xF0) | 0x01);
            else if ((st >> 4) == 1)
                st = quint8((st & 0x0F) | 0x20);
            else if ((st >> 4) == 2)
                st = quint8((st & 0x0F) | 0x30);
            imu[24] = 0;
            imu[25] = char(st);
            if ((st >> 4) == 2)
                scheduleCaliStep(token);
            return;
        }
        imu[24] = char(progress);
        scheduleCaliStep(token);
    });
}

// ======================================================================

void SimController::setHandshakeOrder(HandshakeOrder order)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->order = order;
    // A record held under the old order would otherwise go out with the next status reply.
    d->infoHeld = false;
}

} // namespace kelumsim

// Every request row of the command table against the simulator: reply ID,
// length field, result byte, record echo after a write and factory values
// after a restore.
#include "SimCommands.h"
#include "SimController.h"
#include "SimWire.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace simwire;
using kelumsim::SimController;

namespace {

// Copies the bits with memcpy because reading a float through an integer pointer is undefined in
// C++. 100.0f has the bits 0x42C80000, so the result is the bytes 00 00 C8 42, which can be
// compared directly with a slice of a record.
QByteArray f32(float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    return le32(u);
}

// A recognisable record of `size` bytes for a write.
QByteArray pattern(int size, int salt)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + salt) & 0x7F);
    return b;
}

} // namespace

// All slots share one simulator and one client, and Qt Test runs them in the order they are
// declared, so whatever a slot stores is still there for the next one. A slot that needs shipped
// values calls factoryReset() first. Most checks compare two views of the same state: the reply
// that came over the port and the record read directly from m_sim.
class TstSimCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the client goes first, then the simulator, and
    // the directory that holds the port path goes last. Keep this order when adding members.
    SimController m_sim;
    Client m_client;

    // The answer to `req`, or an empty frame when the status-query fence
    // answers first. `fenced` tells whether the fence's answer came at all,
    // so that "no reply" is told apart from a silent simulator.
    Frame answer(const QByteArray &req, bool *fenced = nullptr)
    {
        // The request and the status query go out in one write. A command without a reply
        // therefore shows at once, by the 0x0102 coming first, and no slot has to wait for a
        // timeout to prove silence.
        m_client.write(req + request(0x0101));
        Frame f, fence;
        if (fenced)
            *fenced = false;
        // Nothing came at all, not even the fence, so `fenced` stays false.
        if (!m_client.readFrame(f))
            return Frame();
        // Offset 9 of a request holds its command ID. When the request is itself a status query,
        // the first 0x0102 is its own answer and must not be taken for the fence's.
        if (f.cmdId == 0x0102 && u16(req, 9) != 0x0101) {
            if (fenced)
                *fenced = true;
            return Frame();
        }
        // The fence's answer has to be consumed here, or the next call would read it first and
        // report "no reply" for a command that does have one.
        const bool fenceCame = m_client.readUntil(0x0102, fence);
        // For a status query the first 0x0102 already shows that the simulator answers, so
        // `fenced` is true even if the second one does not come.
        if (fenced)
            *fenced = fenceCame || u16(req, 9) == 0x0101;
        // A reply that is not followed by the fence's answer counts as no reply, except for a
        // status query.
        if (!fenceCame && u16(req, 9) != 0x0101)
            return Frame();
        return f;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The simulator has to be started before the client opens the same path. If a check fails
        // here, Qt Test runs none of the other slots.
        QVERIFY(m_sim.start(m_dir.filePath("port")));
        QVERIFY(m_client.open(m_dir.filePath("port")));
    }

    void reads_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("reply");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("form");

        struct Row {
            // The length is 31 plus the size of the record: the mixer reply has 64 = 31 + 33, and
            // writes_data() lists 33 as the size of that record.
            int read, reply, length;
            bool restore;
        };
        const Row rows[] = {
            {0x0209, 0x020A, 64, true},  {0x020D, 0x020E, 59, true},  {0x021C, 0x021D, 130, false},
            {0x0229, 0x022A, 131, true}, {0x0244, 0x0245, 35, false}, {0x0246, 0x0247, 51, false},
            {0x024C, 0x024D, 54, true},  {0x0256, 0x0257, 79, false}, {0x0262, 0x0264, 71, true},
            {0x0280, 0x0281, 66, true},  {0x0283, 0x0284, 45, true},  {0x0298, 0x0297, 33, false},
            {0x029B, 0x029A, 39, false}, {0x0505, 0x0504, 39, false}, {0x0508, 0x0507, 57, false},
            {0xA002, 0xA001, 39, true},
        };
        // Each entry gives three rows, and those marked `restore` a fourth, so the 16 entries make
        // 56 rows.
        for (const Row &r : rows) {
            // The number is written in lower-case hex without prefix or leading zero, so the rows
            // are called "209 plain" or "a002 queued". Use these names to run a single row.
            const QByteArray name = QByteArray::number(r.read, 16);
            QTest::newRow(name + " plain") << r.read << r.reply << r.length << "plain";
            QTest::newRow(name + " queued") << r.read << r.reply << r.length << "queued";
            QTest::newRow(name + " queued restore") << r.read << r.reply << r.length << "queued restore";
            if (r.restore)
                QTest::newRow(name + " page restore") << r.read << r.reply << r.length << "page restore";
        }
    }

    void reads()
    {
        QFETCH(int, read);
        QFETCH(int, reply);
        QFETCH(int, length);
        QFETCH(QString, form);
        // The forms differ in payload and in the third argument of request(): no payload, one zero
        // byte, one zero byte with 0xC000, or 26 zero bytes with 0x4000. Both restore forms have
        // bit 0x4000 set. The reply must look the same for all of them.
        QByteArray req;
        if (form == "plain")
            req = request(quint16(read));
        else if (form == "queued")
            req = request(quint16(read), QByteArray(1, 0));
        else if (form == "queued restore")
            req = request(quint16(read), QByteArray(1, 0), 0xC000);
        else
            req = request(quint16(read), QByteArray(26, 0), 0x4000);
        const Frame f = answer(req);
        QCOMPARE(f.cmdId, quint16(reply));
        QCOMPARE(f.length, quint16(length));
        // The length field leaves out four bytes of the frame, so a reply of length 64 is 68 bytes
        // long.
        QCOMPARE(f.bytes.size(), length + 4);
        QCOMPARE(f.result(), quint8(0));
        QVERIFY(f.crcHost);
        // The comparison is with the record stored now, not with fixed bytes, so it holds whatever
        // earlier rows have done. That a restore really brings back factory values is checked in
        // writes().
        QCOMPARE(f.record(), m_sim.record(quint16(reply)));
    }

    void writes_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("reply");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("read");      // restore read, 0 = none

        QTest::newRow("mixer") << 0x020B << 0x020A << 33 << 0x0209;
        QTest::newRow("mounting") << 0x020F << 0x020E << 28 << 0x020D;
        QTest::newRow("autopilot") << 0x022B << 0x022A << 100 << 0x0229;
        QTest::newRow("voltage") << 0x0248 << 0x0247 << 20 << 0x0246;
        QTest::newRow("failsafe") << 0x024E << 0x024D << 23 << 0x024C;
        QTest::newRow("gimbal") << 0x0263 << 0x0264 << 40 << 0x0262;
        QTest::newRow("basic gains") << 0x0282 << 0x0281 << 35 << 0x0280;
        QTest::newRow("attitude gains") << 0x0285 << 0x0284 << 14 << 0x0283;
        QTest::newRow("receiver") << 0x0296 << 0x0297 << 2 << 0x0298;
        QTest::newRow("idle speed") << 0x0299 << 0x029A << 8 << 0x029B;
        QTest::newRow("flag bytes") << 0x0503 << 0x0504 << 8 << 0x0505;
        QTest::newRow("fly limits") << 0xA000 << 0xA001 << 8 << 0xA002;
        // With no restore read, this row and the next stop after the write, and their records stay
        // changed until the next factoryReset().
        QTest::newRow("height limit") << 0x0603 << 0x0604 << 5 << 0;
        QTest::newRow("radius limit") << 0x0606 << 0x0607 << 6 << 0;
    }

    void writes()
    {
        QFETCH(int, write);
        QFETCH(int, reply);
        QFETCH(int, size);
        QFETCH(int, read);
        // The salt is the low byte of the write ID. For 0x020B it is 11 and the record starts 11,
        // 24, 37.
        QByteArray rec = pattern(size, write & 0xFF);
        // The first two bytes select what the write does: with 0x63 there the reply has result 2,
        // as the calibration slot shows, while this slot expects 0.
        if (write == 0x0248)
            rec[0] = rec[1] = 0; // a normal write, not a calibration
        // Must be read before the write, since the expected remote-adjust bit is taken from it.
        const QByteArray before = m_sim.record(quint16(reply));
        const Frame f = answer(request(quint16(write), rec));
        QCOMPARE(f.cmdId, quint16(reply));
        QCOMPARE(int(f.length), 31 + size);
        QCOMPARE(f.result(), quint8(0));
        QByteArray expect = rec;
        // The four bytes sent at offsets 3 to 6 are not taken over; the reply shows the factory
        // ones instead. Replacing four bytes by four keeps the record at 35 bytes.
        if (write == 0x0282) // the IOC switch position is the controller's own
            expect.replace(3, 4, m_sim.factoryRecord(0x0281).mid(3, 4));
        // The pattern leaves bit 7 clear, so OR-ing in the old bit is enough. For 0x0282 byte 1 is
        // sent as 0x0F, and with the bit set before the write 0x8F is expected back.
        if (write == 0x0282 || write == 0x0285) // and so is the remote-adjust bit
            expect[1] = char(quint8(expect[1]) | (quint8(before[1]) & 0x80));
        QCOMPARE(f.record().toHex(), expect.toHex());
        // The echo alone would not show that the record was stored, so the simulator's own copy is
        // compared as well.
        QCOMPARE(m_sim.record(quint16(reply)), expect);
        if (read == 0)
            return;
        // A plain read returns the stored record, a restore (queued or from
        // the page) the factory one.
        QCOMPARE(answer(request(quint16(read))).record(), expect);
        const QList<QPair<quint16, QByteArray>> restores{{0xC000, QByteArray(1, 0)},
                                                          {0x4000, QByteArray(26, 0)}};
        for (const auto &restore : restores) {
            // The record is written again before each restore. Without this the second form would
            // find factory values already in place and would pass even if it did nothing. The last
            // restore leaves the record at its factory values for later slots.
            QCOMPARE(answer(request(quint16(write), rec)).record().toHex(), expect.toHex());
            const Frame restored = answer(request(quint16(read), restore.second, restore.first));
            QCOMPARE(restored.cmdId, quint16(reply));
            QCOMPARE(restored.record(), SimController::factoryRecord(quint16(reply)));
            QCOMPARE(m_sim.record(quint16(reply)), SimController::factoryRecord(quint16(reply)));
        }
    }

    void factoryValuesArePlausible()
    {
        // Needed because the limit rows of writes() leave their test records behind.
        m_sim.factoryReset();
        QCOMPARE(quint8(m_sim.record(0x020A)[0]), quint8(2));           // quad-rotor X
        QCOMPARE(quint8(m_sim.record(0x0297)[0]), quint8(1));           // "Tradition"
        const int idle = quint8(m_sim.record(0x029A)[0]);
        QVERIFY(idle >= 6 && idle <= 10);
        QCOMPARE(u16(m_sim.record(0x0247), 8), quint16(3));             // 3 cells
        const QList<quint32> freqs{50, 100, 200, 400};
        QVERIFY(freqs.contains(u32(m_sim.record(0x0264), 36)));
        QCOMPARE(u32(m_sim.record(0x022A), 96), 1u);                    // autopilot marker
        QCOMPARE(m_sim.record(0x022A).mid(20, 4), f32(100.0f));         // pitch and roll I
        for (int at : {7, 11, 15}) {                                    // basic gains 30..300
            // The gains are four-byte little-endian fields that do not start on a multiple of
            // four, so they are read by byte offset. The signed cast makes a negative gain fail
            // the lower bound.
            const qint32 g = qint32(u32(m_sim.record(0x0281), at));
            QVERIFY(g >= 30 && g <= 300);
        }
        for (int at : {2, 6, 10}) {                                     // attitude gains 50..250
            const qint32 g = qint32(u32(m_sim.record(0x0284), at));
            QVERIFY(g >= 50 && g <= 250);
        }
        // The value is in millivolts for the whole pack. With the 3 cells checked above, the
        // bounds are 3 x 3100 = 9300 and 3 x 4200 = 12600.
        const quint16 loaded = u16(m_sim.record(0x0247), 6);            // 3.1..4.2 V per cell
        QVERIFY(loaded >= 9300 && loaded <= 12600);
        QVERIFY(quint8(m_sim.record(0x024D)[1]) <= 1);
    }

    // Bit 15 of the gain records' knob word: set as shipped (gains
    // editable), cleared by "gainlock on" until "gainlock off"; a write
    // never changes it.
    void gainLockSwitchesTheRemoteAdjustBit()
    {
        m_sim.factoryReset();
        const QList<QPair<quint16, quint16>> gains{{0x0280, 0x0282}, {0x0283, 0x0285}};
        // The knob word is little-endian at the start of the record, so its bit 15 is bit 7 of
        // byte 1. The bit is read from a reply, so this covers what a client sees and not just the
        // stored state.
        auto remoteAdjust = [&](quint16 read) { return (quint8(answer(request(read)).record()[1]) & 0x80) != 0; };
        for (const auto &g : gains)
            QVERIFY(remoteAdjust(g.first));
        QVERIFY(kelumsim::runCommand(m_sim, "gainlock on").ok);
        for (const auto &g : gains) {
            QVERIFY(!remoteAdjust(g.first));
            QByteArray rec = answer(request(g.first)).record();
            // The bit is set on purpose in the record sent back: the reply must still show it
            // clear, as a write cannot lift the lock.
            rec[1] = char(quint8(rec[1]) | 0x80);
            QVERIFY((quint8(answer(request(g.second, rec)).record()[1]) & 0x80) == 0);
        }
        QVERIFY(kelumsim::runCommand(m_sim, "gainlock off").ok);
        for (const auto &g : gains)
            QVERIFY(remoteAdjust(g.first));
        QVERIFY(!kelumsim::runCommand(m_sim, "gainlock maybe").ok);
    }

    void voltageCalibrationIsConfirmedWithResultTwo()
    {
        // Starting from the stored record keeps its size and its other fields valid; only the
        // first four bytes are changed for the calibration.
        QByteArray rec = m_sim.record(0x0247);
        rec[0] = 0x63;
        rec[1] = 0;
        rec.replace(2, 2, le16(12000));
        const Frame f = answer(request(0x0248, rec));
        QCOMPARE(f.cmdId, quint16(0x0247));
        // A calibration is confirmed with 2 where a normal write gives 0, so a client that treats
        // every nonzero result as an error would misread it.
        QCOMPARE(f.result(), quint8(2));
        QCOMPARE(u16(f.record(), 2), quint16(12000));
    }

    void commands_data()
    {
        QTest::addColumn<QByteArray>("req");
        // For a row without reply both numbers are 0, which matches the ID and length of the empty
        // frame that answer() returns.
        QTest::addColumn<int>("reply");     // 0 = none
        QTest::addColumn<int>("length");

        // Length 31 is a reply without a record; anything above it is record data, such as 43 = 31
        // + 12 for the GPS version.
        QTest::newRow("status") << request(0x0101) << 0x0102 << 31;
        QTest::newRow("status with address") << request(0x0101, QByteArray::fromHex("0100")) << 0x0102 << 31;
        QTest::newRow("device info") << request(0x0FB1, QByteArray::fromHex("0800")) << 0x0FB2 << 63;
        QTest::newRow("keep-alive") << request(0x060C, QByteArray(1, 4)) << 0 << 0;
        QTest::newRow("short heartbeat") << request(0x0600) << 0 << 0;
        QTest::newRow("motor test") << request(0x0620, QByteArray(1, 1)) << 0x0621 << 31;
        QTest::newRow("btu reset") << request(0x0609, QByteArray(21, 0)) << 0x060A << 31;
        QTest::newRow("gps version") << request(0x0601, le32(0x01020304)) << 0x0602 << 43;
        QTest::newRow("rc cali start") << request(0x021E) << 0 << 0;
        QTest::newRow("rc cali finish") << request(0x0220) << 0 << 0;
        QTest::newRow("x1 cali start") << request(0x071E) << 0 << 0;
        QTest::newRow("x1 cali finish") << request(0x0720) << 0 << 0;
        QTest::newRow("rc reverse") << request(0x0227, QByteArray::fromHex("0100")) << 0 << 0;
        QTest::newRow("flight log") << request(0x022D) << 0 << 0;
        QTest::newRow("gimbal fw start") << request(0x02B0) << 0 << 0;
        QTest::newRow("imu cali start") << request(0x0506, le32(0)) << 0 << 0;
        // 169 = 31 + 8 + 130: the address and count come back first, then the whole block of 130
        // bytes, although the count says 128.
        QTest::newRow("eeprom read") << request(0x0292, le32(256) + le32(128)) << 0x0293 << 169;
        QByteArray block(130, 7);
        // The export slot finds its next address from this byte. Left at 7, block 3 would lead to
        // 128 x 7 + 128 = 1024 and skip blocks 4 to 7; with 3 it leads to 512.
        block[128] = 3; // block 3 keeps its index for the export
        // Address 384 is block 3, as 384 / 128 = 3. The reply holds just the address and the
        // count, so its length is 31 + 8 = 39.
        QTest::newRow("eeprom write") << request(0x0294, le32(384) + le32(128) + block) << 0x0295 << 39;
        QTest::newRow("device info write")
            << request(0x0FB0, QByteArray::fromHex("0900") + QByteArray("KRRX000002") + QByteArray(20, 0))
            << 0x0FB2 << 63;
        QTest::newRow("unknown") << request(0x7777) << 0 << 0;
    }

    void commands()
    {
        QFETCH(QByteArray, req);
        QFETCH(int, reply);
        QFETCH(int, length);
        bool fenced = false;
        const Frame f = answer(req, &fenced);
        // Has to come before the comparisons: a dead simulator also gives an empty frame, and
        // every row that expects no reply would then pass.
        QVERIFY2(fenced, "the simulator answered nothing, not even the fence");
        QCOMPARE(int(f.cmdId), reply);
        QCOMPARE(int(f.length), length);
    }

    void gpsVersionWriteIsEchoed()
    {
        // The value differs from the one in the commands() row, so a version left over from there
        // cannot pass for the echo.
        const Frame f = answer(request(0x0601, le32(0x0A0B0C0D)));
        QCOMPARE(u32(f.record(), 0), 0x0A0B0C0Du);
    }

    void rcReverseChangesDirection()
    {
        // The payload is the channel number, then the direction, 1 for normal and 0 for reversed.
        // The command has no reply, but answer() returns only after the fence, so the request has
        // been handled before the record is read.
        answer(request(0x0227, QByteArray::fromHex("0101"))); // aileron normal
        answer(request(0x0227, QByteArray::fromHex("0200"))); // elevator reversed
        const Frame f = answer(request(0x021C));
        // The record is made of 9-byte entries with the direction in byte 8 of each. Channel 2
        // starts at 18, so its direction is at 26; channel 1 starts at 9, so its direction is at
        // 17.
        QCOMPARE(quint8(f.record()[9 + 9 + 8]), quint8(0));
        QCOMPARE(quint8(f.record()[9 + 8]), quint8(1));
    }

    void eepromExportWalksEightBlocks()
    {
        // As the export does: the next address is 128 x byte 128 + 128.
        quint32 addr = 0, count = 130;
        QList<quint32> seen;
        for (int i = 0; i < 8; ++i) {
            const Frame f = answer(request(0x0292, le32(addr) + le32(count)));
            QCOMPARE(f.cmdId, quint16(0x0293));
            QCOMPARE(u32(f.record(), 0), addr);
            QCOMPARE(u32(f.record(), 4), count);
            QCOMPARE(f.record().mid(8), m_sim.eepromBlock(int(addr / 128)));
            seen << addr;
            // The block follows 8 bytes of address and count, so its byte 128 is at 136 in the
            // record. Block 0 holds 0 there and leads to 128, block 1 holds 1 and leads to 256. A
            // write that changes this byte breaks the walk, so tests must store the block's own
            // index.
            addr = 128 * quint8(f.record()[8 + 128]) + 128;
            count = 128;
        }
        QCOMPARE(seen, (QList<quint32>{0, 128, 256, 384, 512, 640, 768, 896}));
    }

    void eepromWriteStoresPerBlock()
    {
        QByteArray data = pattern(130, 99);
        // The pattern would put 99 here. Block 5 needs its own index, 640 / 128 = 5, to keep the
        // chain of the export intact.
        data[128] = 5;
        const Frame f = answer(request(0x0294, le32(640) + le32(128) + data));
        QCOMPARE(f.cmdId, quint16(0x0295));
        // Here nonzero means success, the reverse of the record writes, where 0 does. A failed
        // EEPROM write is answered with 0.
        QVERIFY(f.result() != 0);
        QCOMPARE(u32(f.record(), 0), 640u);
        QCOMPARE(u32(f.record(), 4), 128u);
        // All 130 bytes are stored although the count says 128, so the index byte at 128 is part
        // of what a write replaces.
        QCOMPARE(m_sim.eepromBlock(5), data);
        QVERIFY(m_sim.eepromBlock(4) != data);
        QCOMPARE(answer(request(0x0292, le32(640) + le32(128))).record().mid(8), data);
    }

    // Control lines: a line that does not fit its command is answered as
    // malformed, while a fitting line with a bad value names what is wrong.
    // The rows leave the simulator as the other slots expect it.
    void controlLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("quit");

        // The malformed message repeats the line without its outer blanks: " fw 0 1 0 " comes back
        // as "fw 0 1 0".
        const QString malformed = QStringLiteral("error: unknown or malformed command: ");
        // A blank line is accepted and does nothing. The columns are QString, and Qt Test stores a
        // plain literal such as "ok" as a QString too, so the types match.
        QTest::newRow("empty") << QString("   ") << "ok" << false;
        QTest::newRow("unknown") << QString("bogus 1") << malformed + "bogus 1" << false;
        QTest::newRow("number missing") << QString("status") << malformed + "status" << false;
        QTest::newRow("not a number") << QString("seed zz") << malformed + "seed zz" << false;
        QTest::newRow("too few numbers") << QString(" fw 0 1 0 ") << malformed + "fw 0 1 0" << false;
        QTest::newRow("channel out of range") << QString("rc 10 5") << "error: channel index 0..9" << false;
        QTest::newRow("imu not numbers") << QString("imu 1 2 3 4 5 x") << "error: six numbers expected" << false;
        QTest::newRow("imu too few") << QString("imu 1 2 3") << malformed + "imu 1 2 3" << false;
        QTest::newRow("switch word") << QString("pace maybe") << "error: on or off" << false;
        QTest::newRow("switch missing") << QString("verifyfail") << malformed + "verifyfail" << false;
        QTest::newRow("no such record") << QString("record 0x1234") << "error: no such record" << false;
        QTest::newRow("record size") << QString("record 0x0297 01") << "error: unknown record or wrong size" << false;
        QTest::newRow("mode word") << QString("mode canloader") << "error: mode normal|mcloader|canloader DEV" << false;
        QTest::newRow("order word") << QString("order later") << "error: order info|status|noinfo" << false;
        // Command words are matched without regard to case, as "Exit" below shows too.
        QTest::newRow("order") << QString("ORDER info") << "ok" << false;
        QTest::newRow("send hex") << QString("send 0x0222 0g") << "error: hexadecimal payload expected" << false;
        QTest::newRow("eeprom hex") << QString("eeprom 2 123") << "error: hexadecimal bytes expected" << false;
        QTest::newRow("device fields") << QString("device 5 KR 1") << malformed + "device 5 KR 1" << false;
        QTest::newRow("fault without id") << QString("badcrc") << "error: command ID expected" << false;
        QTest::newRow("fault without parameter") << QString("split 0x020A") << "error: parameter expected" << false;
        QTest::newRow("fault count") << QString("drop 0x020A some") << "error: count expected" << false;
        // The fault is set on an ID that no request in this test is answered with, so it delays
        // nothing.
        QTest::newRow("fault") << QString("delay 0x7777 5 all") << "ok" << false;
        QTest::newRow("flood count missing") << QString("flood 0x020A 100") << malformed + "flood 0x020A 100" << false;
        QTest::newRow("flood id") << QString("flood 0x020A,zz 100 10") << "error: reply ID expected: zz" << false;
        const QString floodRefused = "error: reply IDs with stored records, a rate and a count above 0";
        QTest::newRow("flood without record") << QString("flood 0x1234 100 10") << floodRefused << false;
        QTest::newRow("flood without rate") << QString("flood 0x020A 0 10") << floodRefused << false;
        QTest::newRow("flood stopped") << QString("flood off") << "ok" << false;
        // The count is 0 because the flood lines above were all refused and none has started.
        QTest::newRow("flood report") << QString("flood") << "ok sent 0" << false;
        QTest::newRow("stray result") << QString("strayack 1 0x0234 x") << "error: result byte expected" << false;
        QTest::newRow("stray too many") << QString("strayack 1 0x0234 5 6") << malformed + "strayack 1 0x0234 5 6"
                                        << false;
        QTest::newRow("late answer sequence") << QString("lateack x") << malformed + "lateack x" << false;
        QTest::newRow("ack numbers") << QString("ackseq one") << malformed + "ackseq one" << false;
        QTest::newRow("ack counter start") << QString("ackseq counter") << malformed + "ackseq counter" << false;
        QTest::newRow("ack constant") << QString("ackseq const 5") << "ok" << false;
        // Puts the echo mode back after the constant set by the row before, so the two rows belong
        // together and in this order.
        QTest::newRow("ack echo again") << QString("ackseq echo") << "ok" << false;
        QTest::newRow("ack ids word") << QString("ackids sideways") << malformed + "ackids sideways" << false;
        QTest::newRow("held answer time") << QString("holdack 3") << malformed + "holdack 3" << false;
        QTest::newRow("answer twice gap") << QString("dupack 3 x") << "error: gap in ms expected" << false;
        QTest::newRow("random percent") << QString("randomfaults 1 101 0 0 0")
                                        << malformed + "randomfaults 1 101 0 0 0" << false;
        // The next two rows depend on this one: the report shows zeros because no record is sent
        // in between, and "randomfaults off" then ends the faults. A percentage may be a fraction,
        // while 101 is refused above.
        QTest::newRow("random faults") << QString("randomfaults 9 0.5 1 1 300") << "ok" << false;
        QTest::newRow("random report") << QString("randomfaults") << "ok records 0 lost 0 dropped 0 held 0" << false;
        QTest::newRow("random off") << QString("randomfaults off") << "ok" << false;
        QTest::newRow("record pace") << QString("recordpace x") << malformed + "recordpace x" << false;
        QTest::newRow("clear") << QString("clear now") << "ok" << false;
        // The wish to quit is only handed back in the result; the same simulator goes on to take
        // the "exit" row.
        QTest::newRow("quit") << QString("quit") << "ok" << true;
        QTest::newRow("exit") << QString("Exit") << "ok" << true;
    }

    void controlLines()
    {
        QFETCH(QString, line);
        // This local hides the member function answer(), so the slot cannot send a request without
        // renaming the column.
        QFETCH(QString, answer);
        QFETCH(bool, quit);
        const kelumsim::CommandResult r = kelumsim::runCommand(m_sim, line);
        QCOMPARE(r.text, answer);
        // The flag and the text must agree: a result is ok exactly when its text starts with "ok".
        QCOMPARE(r.ok, answer.startsWith("ok"));
        QCOMPARE(r.quit, quit);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstSimCommands)
#include "tst_sim_commands.moc"

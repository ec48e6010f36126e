/*
 * Holds the command table and the frame builders to a handwritten list of sizes, in both
 * directions: each listed ID must have a row, and the table may have no further rows, so a new
 * command needs an entry in both. One entry drives all of everyRow: accepted lengths, built frames
 * and reply sizes. The later tests follow a record into a write frame and from a reply into its
 * target. The codec settings and the data cache are global, so they are set to a known state
 * before use.
 */
#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "LogCapture.h"
#include "RefFrame.h"

#include <QtTest>

using namespace uvo;

namespace {

// The command list as the controller documentation gives it: for requests
// and writes the size of the frame the host sends, for replies the length
// field a handler requires (-1: any length). Restore: the page restore
// frame size (0: none). Queued: has the 35-byte queued form.
struct Expected {
    uint16_t id;
    // Counts the whole frame with its sync word, while replyLen counts from the header on: 0x020B
    // with 67 carries a length field of 63, and 0x020A with 64 takes 68 bytes on the wire. One of
    // the two is zero in each entry, and 'frame' decides which branch of everyRow applies.
    int frame;
    int replyLen;
    int restoreFrame;
    // The queued form has one parameter byte, so it adds a second accepted length to a plain
    // request of 34. For 0x0256, whose frame is 35 anyway, the two are the same.
    bool queued;
    int altFrame = 0; // frame size of the second request form, 0 when none
};

const Expected kExpected[] = {
    {0x0101, 34, 0, 0, false, 36},   {0x0102, 0, -1, 0, false},   {0x0209, 34, 0, 60, true},
    {0x020A, 0, 64, 0, false},   {0x020B, 67, 0, 0, false},   {0x020D, 34, 0, 60, true},
    {0x020E, 0, 59, 0, false},   {0x020F, 62, 0, 0, false},   {0x021C, 34, 0, 0, true},
    {0x021D, 0, 130, 0, false},  {0x021E, 34, 0, 0, false},   {0x0220, 34, 0, 0, false},
    {0x0221, 0, -1, 0, false},   {0x0222, 0, -1, 0, false},   {0x0227, 36, 0, 0, false},
    {0x0229, 34, 0, 60, true},   {0x022A, 0, 131, 0, false},  {0x022B, 134, 0, 0, false},
    {0x022D, 34, 0, 0, false},   {0x0233, 38, 0, 0, false},   {0x0234, 0, -1, 0, false},
    {0x0235, 291, 0, 0, false, 163},  {0x0236, 0, -1, 0, false},   {0x0240, 38, 0, 0, false},
    {0x0241, 0, -1, 0, false},   {0x0242, 34, 0, 0, false},   {0x0243, 0, -1, 0, false},
    {0x0244, 34, 0, 0, true},    {0x0245, 0, 35, 0, false},   {0x0246, 34, 0, 0, true},
    {0x0247, 0, 51, 0, false},   {0x0248, 54, 0, 0, false},   {0x024C, 34, 0, 60, true},
    {0x024D, 0, 54, 0, false},   {0x024E, 57, 0, 0, false},   {0x0256, 35, 0, 0, true},
    {0x0257, 0, 79, 0, false},   {0x0262, 34, 0, 60, true},   {0x0263, 74, 0, 0, false},
    {0x0264, 0, 71, 0, false},   {0x0280, 34, 0, 60, true},   {0x0281, 0, 66, 0, false},
    {0x0282, 69, 0, 0, false},   {0x0283, 34, 0, 60, true},   {0x0284, 0, 45, 0, false},
    {0x0285, 48, 0, 0, false},   {0x0292, 42, 0, 0, false},   {0x0293, 0, 169, 0, false},
    {0x0294, 172, 0, 0, false},  {0x0295, 0, 39, 0, false},   {0x0296, 36, 0, 0, false},
    {0x0297, 0, 33, 0, false},   {0x0298, 34, 0, 0, true},    {0x0299, 42, 0, 0, false},
    {0x029A, 0, 39, 0, false},   {0x029B, 34, 0, 0, true},    {0x029D, 0, 39, 0, false},
    {0x02B0, 34, 0, 0, false},   {0x02B2, 38, 0, 0, false},   {0x02B4, 162, 0, 0, false},
    {0x0503, 42, 0, 0, false},   {0x0504, 0, 39, 0, false},   {0x0505, 34, 0, 0, true},
    {0x0506, 38, 0, 0, false},   {0x0507, 0, 57, 0, false},   {0x0508, 34, 0, 0, true},
    {0x0600, 34, 0, 0, false},   {0x0601, 38, 0, 0, false},   {0x0602, 0, 43, 0, false},
    {0x0603, 39, 0, 0, false},   {0x0604, 0, 36, 0, false},   {0x0606, 40, 0, 0, false},
    {0x0607, 0, 37, 0, false},   {0x0609, 55, 0, 0, false},   {0x060A, 0, -1, 0, false},
    {0x060C, 35, 0, 0, false},   {0x0620, 35, 0, 0, false},   {0x0621, 0, -1, 0, false},
    {0x071E, 34, 0, 0, false},   {0x0720, 34, 0, 0, false},   {0x0721, 0, -1, 0, false},
    {0x0FA0, 40, 0, 0, false},   {0x0FA1, 0, -1, 0, false},   {0x0FA2, 40, 0, 0, false},
    {0x0FA3, 0, -1, 0, false},   {0x0FA4, 293, 0, 0, false, 165},  {0x0FA5, 0, -1, 0, false},
    {0x0FA6, 40, 0, 0, false},   {0x0FA7, 0, -1, 0, false},   {0x0FA8, 292, 0, 0, false},
    {0x0FA9, 0, -1, 0, false},   {0x0FB0, 66, 0, 0, false},   {0x0FB1, 36, 0, 0, false},
    {0x0FB2, 0, 63, 0, false},   {0xA000, 42, 0, 0, false},   {0xA001, 0, 39, 0, false},
    {0xA002, 34, 0, 42, true},
};

} // namespace

class TestCmdTable : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a seed or switch changed
    // elsewhere in the process does not reach the encode() check.
    void init() { DevCodec::crc_init = 0x1012; DevCodec::enable_crc = 1; }

    void everyRow_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(sizeof kExpected / sizeof kExpected[0]); ++i)
            QTest::newRow(qPrintable(QString("0x%1").arg(kExpected[i].id, 4, 16, QChar('0'))))
                << i;
    }

    void everyRow()
    {
        QFETCH(int, index);
        const Expected &e = kExpected[index];
        const CmdInfo *row = findCommand(e.id);
        QVERIFY(row);
        QCOMPARE(row->id, e.id);

        // Exactly the documented request forms are accepted.
        QCOMPARE(row->altLength, e.altFrame ? e.altFrame - 4 : 0);
        // The range goes past the longest form listed, 289 for 0x0FA4. For 0x0209 just 30, 31 and
        // 56 may pass: plain, queued and page restore. An ID with frame 0 must refuse each length,
        // and an altFrame of 0 gives -4, which no length here equals.
        for (int len = 0; len < 300; ++len) {
            const bool form = e.frame && (len == e.frame - 4 || len == e.altFrame - 4
                                          || (e.queued && len == 31)
                                          || (e.restoreFrame && len == e.restoreFrame - 4));
            QVERIFY2(isRequestForm(e.id, len) == form, qPrintable(QString::number(len)));
        }

        if (e.frame) {
            QCOMPARE(row->length + 4, e.frame);
            if (row->kind == CmdKind::Flash) // the loader record fills the frame
                QCOMPARE(34 + row->recordSize, e.frame);
            if (row->kind != CmdKind::Flash) {
                // The one builder produces the documented frame: sync word,
                // length field, flag 1, status 0x8000, zeros where no field is set.
                const int params = e.frame - 34;
                const QByteArray built = params == 0 ? makePlainRequest(e.id)
                                                     : makeFrame(e.id, nullptr, params);
                QCOMPARE(int(built.size()), e.frame);
                QCOMPARE(built.left(4), QByteArray::fromHex("55AA55AA"));
                QCOMPARE(rd16(built.constData() + 4), uint16_t(e.frame - 4));
                QCOMPARE(uint8_t(built[6]), uint8_t(1));
                QCOMPARE(rd16(built.constData() + 9), e.id);
                QCOMPARE(rd16(built.constData() + 11), uint16_t(0x8000));
                // From byte 13 on come the rest of the header, the parameters and the trailer, so
                // the CRC must still be zero: the builders leave sealing to the codec. A plain
                // request of 34 has 21 such bytes.
                QCOMPARE(built.mid(13), QByteArray(e.frame - 13, '\0'));
                QVERIFY(DevCodec::encode(QByteArray(built).data(), int(built.size())));
            }
        } else {
            QCOMPARE(expectedReplyLength(e.id), e.replyLen);
            if (e.replyLen > 0) {
                QVERIFY(row->recordSize > 0);
                // 31 is header 26, result byte 1 and trailer 4: the record of 0x020A has 33 bytes,
                // which gives 64.
                QCOMPARE(31 + row->recordSize, e.replyLen);
            }
        }

        QCOMPARE(row->queued, e.queued);
        if (e.queued) {
            const QByteArray q = makeQueuedRead(e.id);
            QCOMPARE(int(q.size()), 35);
            QCOMPARE(rd16(q.constData() + 4), uint16_t(31));
            QCOMPARE(rd16(q.constData() + 11), uint16_t(0x8000));
            const QByteArray r = makeQueuedRead(e.id, true);
            // A queued restore differs from the queued read only in header byte 8.
            QCOMPARE(uint8_t(r[12]), uint8_t(0xC0));
            // Comparing the whole frames after this one change works only while both are unsealed;
            // filled-in CRCs would differ as well.
            QByteArray same = r;
            same[12] = q[12];
            QCOMPARE(same, q);
        }

        // An ID without a page restore must give an empty array. Where there is one, its status is
        // 0x4000 alone, unlike the queued restore, which keeps 0x8000 and adds the mark.
        const QByteArray restore = makePageRestore(e.id);
        QCOMPARE(int(restore.size()), e.restoreFrame);
        if (e.restoreFrame) {
            QCOMPARE(rd16(restore.constData() + 4), uint16_t(e.restoreFrame - 4));
            QCOMPARE(rd16(restore.constData() + 11), uint16_t(0x4000));
            QCOMPARE(restore.mid(13), QByteArray(e.restoreFrame - 13, '\0'));
        }
    }

    // everyRow finds each listed ID; equal counts and distinct IDs then leave no room for an
    // unlisted or doubled row.
    void tableHasNoOtherRows()
    {
        int count = 0;
        const CmdInfo *rows = commandTable(&count);
        QCOMPARE(count, int(sizeof kExpected / sizeof kExpected[0]));
        QSet<int> ids;
        for (int i = 0; i < count; ++i)
            ids.insert(rows[i].id);
        QCOMPARE(int(ids.size()), count);
        QCOMPARE(expectedReplyLength(0x020B), 0); // a write is no reply
        // An unknown ID gives 0 too, so 0 means no reply, while -1 means a reply of any length.
        QCOMPARE(expectedReplyLength(0x1234), 0);
    }

    // A reply kept in the cache is copied whole into a member of its own
    // record's size, at the exact length of its row; every block the
    // parameter load and the restore of the defaults read is kept.
    void cacheBindings()
    {
        int count = 0;
        const CmdInfo *rows = commandTable(&count);
        QSet<void *> members;
        GlobalDataCache &cache = *Singleton<GlobalDataCache>::_instance;
        for (int i = 0; i < count; ++i) {
            const CmdInfo &row = rows[i];
            if (!row.cache.at)
                continue;
            QVERIFY2(row.kind == CmdKind::Reply || row.kind == CmdKind::Report, row.name);
            QVERIFY2(row.cache.size == row.recordSize, row.name);
            QCOMPARE(row.length, kReplyRecordOffset + kTrailerSize + row.recordSize);
            void *member = row.cache.at(cache);
            // Two rows with the same target would overwrite each other's data, so the addresses
            // have to differ.
            QVERIFY2(!members.contains(member), row.name);
            members.insert(member);
        }
        for (const auto &reads : {parameterLoadReads(), parameterResetReads()}) {
            QVERIFY(!reads.empty());
            for (const CmdInfo *read : reads) {
                QVERIFY2(read->kind == CmdKind::Request && read->queued, read->name);
                // A read of either list must lead to a cached reply, and readFor() must lead from
                // that reply back to the same read.
                QVERIFY2(findCommand(read->replyId)->cache.at, read->name);
                QCOMPARE(readFor(read->replyId), read->id);
            }
        }
    }

    void writeCarriesTheRecord()
    {
        qox::tagSwash swash = {};
        swash.nMixerCode = 2;
        // This is the last byte of the 33-byte record: 1 + 7 * 4 + 3 is offset 32, byte 62 of the
        // frame, right before the trailer.
        swash.motor[7][3] = -100;
        const QByteArray f = makeWrite(cmd_swash_write, swash);
        QCOMPARE(int(f.size()), 67);
        QCOMPARE(uint8_t(f[30]), uint8_t(2));
        QCOMPARE(int8_t(f[30 + 1 + 7 * 4 + 3]), int8_t(-100));
        QCOMPARE(f.mid(63), QByteArray(4, '\0'));
    }

    void replyAcceptance()
    {
        GlobalDataCache &cache = *Singleton<GlobalDataCache>::_instance;
        memset(&cache.swash, 0, sizeof cache.swash);

        // The bytes run from 0xA0 to 0xC0, each different, so a shifted or shortened copy cannot
        // match.
        QByteArray record(33, '\0');
        for (int i = 0; i < 33; ++i)
            record[i] = char(0xA0 + i);
        // One byte short: refused, logged, cache untouched.
        QByteArray shortReply = ref::reply(0x020A, record.left(32)).mid(4);
        {
            // 32 record bytes give 26 + 1 + 32 + 4 = 63, one below what the row asks for. mid(4)
            // took off the sync word because copyReply starts at the header.
            LogCapture log;
            QVERIFY(!copyReply(reinterpret_cast<const cmd_header *>(shortReply.constData()),
                               cmd_swash_ack, cache.swash));
            QCOMPARE(log.messages(), QStringList{"Ack Len:63,desire Len:64 ,ID = 0x020a"});
            QVERIFY(log.text.startsWith("[Protocol @ "));
        }
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&cache.swash), 33), QByteArray(33, '\0'));

        // Another ID: not for this handler, and nothing is logged.
        QByteArray other = ref::reply(0x020E, QByteArray(28, '\x01')).mid(4);
        {
            // The ID is judged before the length: 59 is not the 64 of cmd_swash_ack either, yet no
            // length line may appear.
            LogCapture log;
            QVERIFY(!copyReply(reinterpret_cast<const cmd_header *>(other.constData()),
                               cmd_swash_ack, cache.swash));
            QVERIFY(log.text.isEmpty());
        }

        // The right length: exactly the record's 33 bytes, nothing around them.
        QByteArray good = ref::reply(0x020A, record).mid(4);
        // The record fills bytes 2 to 34, so 1 and 35 are its neighbours. 0xEE does not occur in
        // the record, which makes a stray byte visible.
        uint8_t guard[40];
        memset(guard, 0xEE, sizeof guard);
        QVERIFY(copyReply(reinterpret_cast<const cmd_header *>(good.constData()), cmd_swash_ack,
                          *reinterpret_cast<qox::tagSwash *>(guard + 2)));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(guard + 2), 33), record);
        QCOMPARE(guard[1], uint8_t(0xEE));
        QCOMPARE(guard[35], uint8_t(0xEE));
    }
};

QTEST_GUILESS_MAIN(TestCmdTable)
#include "tst_cmdtable.moc"

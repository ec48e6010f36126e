// The parameter file and the two memory transfers, without widgets and
// without a port: a small in-memory controller answers the frames the
// transfers hand out, so that every fault can be placed exactly.

#include "CmdTable.h"
#include "FullDisk.h"
#include "GlobalCfg.h"
#include "ImuRules.h"
#include "LogCapture.h"
#include "MemoryTransfer.h"
#include "ParamFile.h"
#include "Records.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace parammem;

namespace {

// A received reply as the device hands it on: header, result, record, trailer.
QByteArray replyFrame(quint16 id, quint8 result, const QByteArray &record, int lengthField = -1)
{
    // The declared length covers 26 header bytes, one result byte, the record and a 4-byte
    // trailer. A write answer with an 8-byte record gives 39, and a read answer with 8 + 130 bytes
    // gives 169. A lengthField of 0 or more replaces only this declared value, so a test can send
    // a frame that lies about its size.
    const int length = lengthField >= 0 ? lengthField : 26 + 1 + int(record.size()) + 4;
    // The buffer never gets smaller than the record needs, even when the declared length is
    // shorter, so the memcpy below stays inside it. Bytes that are not set here, the trailer among
    // them, stay zero.
    QByteArray f(qMax(length, 26 + 1 + int(record.size()) + 4), '\0');
    f[0] = char(length & 0xFF);
    f[1] = char(length >> 8);
    f[2] = 1;
    f[5] = char(id & 0xFF);
    f[6] = char(id >> 8);
    f[26] = char(result);
    memcpy(f.data() + 27, record.constData(), size_t(record.size()));
    return f;
}
// The result points into the frame's own bytes and is valid only as long as that array lives. A
// temporary reply passed inside one call expression lasts until that full expression ends, which
// is enough for onFrame().
const uvo::cmd_header *hdr(const QByteArray &frame)
{
    return reinterpret_cast<const uvo::cmd_header *>(frame.constData());
}
// Parameters of a sent frame (from frame byte 30).
QByteArray params(const QByteArray &frame)
{
    // The 34 bytes taken off are the 30 in front and a 4-byte trailer. A 42-byte read request
    // leaves 8 bytes, address and count; a 172-byte write request leaves 138, the same 8 plus a
    // block of 130.
    return frame.mid(30, frame.size() - 34);
}
// Reads four bytes in the host's byte order. The copy avoids an unaligned access; the caller must
// make sure that at + 4 lies within the array, because nothing is checked here.
quint32 u32(const QByteArray &b, int at)
{
    quint32 v;
    memcpy(&v, b.constData() + at, 4);
    return v;
}
// Copies the number's bytes as the host stores them, which is little-endian order on a
// little-endian machine. The array owns its copy, so returning it after v has gone is fine.
QByteArray le32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

// Block k of the test memory: a pattern that differs from block to block, so a block stored in the
// wrong place shows up in a comparison. Block 0 begins with 7 and 18, block 1 with 60 and 71.
QByteArray block(int k)
{
    QByteArray b(kBlockSize, '\0');
    for (int i = 0; i < kBlockSize; ++i)
        b[i] = char((k * 53 + i * 11 + 7) & 0xFF);
    // This has to come after the fill, because it overwrites one pattern byte with the block's own
    // number. The export takes the block after that number as the next one to read.
    b[kIndexByte] = char(k);
    return b;
}
// The eight blocks end to end, 8 * 130 = 1040 bytes, which is what a complete export must deliver
// and what follows the header in a parameter file.
QByteArray image()
{
    QByteArray all;
    for (int k = 0; k < 8; ++k)
        all += block(k);
    return all;
}
// The image with block k numbered 'index' instead of k.
QByteArray renumbered(int k, int index)
{
    QByteArray all = image();
    all[k * kBlockSize + kIndexByte] = char(index);
    return all;
}
// A file that cannot be opened gives an empty array, the same as an empty file, so callers compare
// the result with content that is known not to be empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers 0x0292 with the block at the requested address (its byte 128 as
// the test set it) and 0x0294 by storing the block, result 1 unless told.
struct Controller {
    // Indexed by address / 128. The addresses step by 128 although each block holds 130 bytes, so
    // address 896 is block 7.
    QByteArray memory[8];
    // The number of the block whose write is refused. The default of -1 matches no block, since
    // the number worked out from an address is not negative.
    int failWrite = -1;
    // Address and count of each request in order of arrival. Refused and out-of-range requests are
    // recorded too, so its size is the number of frames the transfer had answered.
    QList<QPair<quint32, quint32>> requests;
    Controller()
    {
        for (int k = 0; k < 8; ++k)
            memory[k] = block(k);
    }
    // Plays the device's part for one frame: it takes the ID and the address out of the request,
    // reads or changes memory, and returns the complete reply. Each ID other than the read request
    // is handled as a write.
    QByteArray answer(const QByteArray &frame)
    {
        // The ID lies low byte first at bytes 9 and 10. Without the quint8 casts a byte of 0x80 or
        // more would be sign-extended where char is signed and would spoil the other half of the
        // ID.
        const quint16 id = quint16(quint8(frame[9]) | (quint8(frame[10]) << 8));
        const QByteArray p = params(frame);
        const quint32 addr = u32(p, 0), count = u32(p, 4);
        requests << qMakePair(addr, count);
        const int k = int(addr / 128);
        // The address and count are echoed ahead of the block, since the transfer compares the
        // address with the one it asked for. An address past block 7 gets a block of zeros instead
        // of reading beyond the array.
        if (id == uvo::cmd_eeprom_read)
            return replyFrame(uvo::cmd_eeprom_read_ack, 0,
                              le32(addr) + le32(count) + (k < 8 ? memory[k] : QByteArray(kBlockSize, '\0')));
        const bool ok = k < 8 && k != failWrite;
        // The whole 130-byte block after address and count is stored, whatever the count says. A
        // refused write leaves memory as it was and is reported through a result of 0.
        if (ok)
            memory[k] = p.mid(8, kBlockSize);
        return replyFrame(uvo::cmd_eeprom_write_ack, ok ? 1 : 0, le32(addr) + le32(count));
    }
};

// Built from the configuration on the first call and then shared, so all tests and their data
// tables work with the same layout.
const Layout &layout()
{
    static const Layout l = Layout::fromConfig();
    return l;
}

} // namespace

class TestToolsRules : public QObject {
    Q_OBJECT
private slots:
    // Pins the numbers the other tests build on: 6 header bytes plus 8 * 130 give 1046, and the
    // eighth block starts at 7 * 128 = 896.
    void layoutComesFromTheProduct()
    {
        QCOMPARE(layout().fileSize(), qint64(1046));
        QCOMPARE(layout().lastAddress(), 896u);
        QCOMPARE(encodeHeader(layout()).toHex(' '), QByteArray("01 33 2a d1 01 00"));
        QCOMPARE(fileFilter(layout().suffix), QStringLiteral("Config(*.kmlite)"));
    }

    // The limit of 6 is itself still shown, on both sides of zero; anything beyond gives the
    // caller's error text. The last row shows rounding to two decimals, not cutting off.
    void accText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("6.0") << 6.0f << "6.00";
        QTest::newRow("-6.0") << -6.0f << "-6.00";
        QTest::newRow("6.01") << 6.01f << "E";
        QTest::newRow("-6.01") << -6.01f << "E";
        QTest::newRow("rounds") << 0.006f << "0.01";
    }
    void accText()
    {
        QFETCH(float, value);
        QFETCH(QString, shown);
        QCOMPARE(imu::accText(value, QStringLiteral("E")), shown);
    }

    // Each row holds three gyro values, then three accelerometer values. Verdicts travel as int so
    // that they fit a plain test column.
    void imuCheck_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<int>("verdict");
        const int noNeed = int(imu::Verdict::NoNeed), abnormal = int(imu::Verdict::Abnormal),
                  needed = int(imu::Verdict::Needed);
        QTest::newRow("level") << QList<float>{0.1f, -0.2f, 0.3f, 0.01f, 0.02f, 0.99f} << noNeed;
        QTest::newRow("2.2 g") << QList<float>{0, 0, 0, 0, 0, 2.2f} << abnormal;
        QTest::newRow("gyro 1.06") << QList<float>{0, 0, 1.06f, 0, 0, 1} << needed;
        // The verdict follows the displayed text, not the raw number: 1.05 is displayed as 1.0 and
        // passes, while 1.06 in the row above rounds to 1.1 and does not.
        QTest::newRow("gyro 1.05 shown 1.0") << QList<float>{1.05f, 0, 0, 0, 0, 1} << noNeed;
        QTest::newRow("magnitude 1.15") << QList<float>{0, 0, 0, 0, 0, 1.15f} << noNeed;
        QTest::newRow("magnitude 1.2") << QList<float>{0, 0, 0, 0, 0, 1.2f} << needed;
        // A magnitude of zero is far from 1 g but gives Needed; the row with 2.2 g is the one that
        // gives Abnormal.
        QTest::newRow("magnitude 0 is not abnormal") << QList<float>{0, 0, 0, 0, 0, 0} << needed;
    }
    void imuCheck()
    {
        QFETCH(QList<float>, values);
        QFETCH(int, verdict);
        // The values go through the same text functions as the display before check() sees them,
        // so rounding and the error text take part in the verdict. The order must stay gyro first,
        // then accelerometer.
        const QStringList shown{imu::gyroText(values[0]), imu::gyroText(values[1]), imu::gyroText(values[2]),
                                imu::accText(values[3], "ERROR"), imu::accText(values[4], "ERROR"),
                                imu::accText(values[5], "ERROR")};
        QCOMPARE(int(imu::check(shown)), verdict);
    }

    // Six empty texts stand for a display that has not been filled yet; they must not pass as a
    // good reading. The magnitude is the root of the sum of squares: 9 + 16 + 144 = 169, root 13.
    void noReplyYetMeansNeeded()
    {
        QCOMPARE(imu::check({"", "", "", "", "", ""}), imu::Verdict::Needed);
        QCOMPARE(imu::magnitude(3, 4, 12), 13.0);
    }

    // The suffix is added, never swapped for one already there, and only an exact match in the
    // same case counts as present. A match in a folder name does not count.
    void suffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare") << "/tmp/settings" << "/tmp/settings.kmlite";
        QTest::newRow("own suffix") << "/tmp/settings.kmlite" << "/tmp/settings.kmlite";
        QTest::newRow("other case") << "/tmp/settings.KMLITE" << "/tmp/settings.KMLITE.kmlite";
        QTest::newRow("other suffix") << "/tmp/backup.txt" << "/tmp/backup.txt.kmlite";
        QTest::newRow("dot in folder") << "/tmp/a.kmlite/settings" << "/tmp/a.kmlite/settings.kmlite";
    }
    void suffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(withSuffix(chosen, QStringLiteral("kmlite")), written);
    }

    // Runs a whole export by hand: each request goes to the controller and each reply back to the
    // transfer, which puts the next request into the same frame variable until it reports Done.
    void exportReadsTheWholeMemory()
    {
        Controller c;
        ExportTransfer t(layout());
        QByteArray frame = t.start();
        QCOMPARE(frame.size(), 42);
        QList<int> progress;
        Step step = Step::Send;
        while (step == Step::Send) {
            const QByteArray reply = c.answer(frame);
            step = t.onFrame(hdr(reply), &frame);
            progress << t.progressValue();
            // Stops a transfer that keeps asking from looping for ever, since eight requests are
            // enough for eight blocks.
            QVERIFY(c.requests.size() <= 8);
        }
        QCOMPARE(step, Step::Done);
        // Only the first request counts 130 bytes, the later ones 128, yet each reply carries a
        // full block of 130. The test fixes this pattern exactly as the transfer sends it.
        const QList<QPair<quint32, quint32>> expected{{0, 130}, {128, 128}, {256, 128}, {384, 128},
                                                      {512, 128}, {640, 128}, {768, 128}, {896, 128}};
        QCOMPARE(c.requests, expected);
        QCOMPARE(t.image(), image());
        // After each block the progress is its address plus 130: 0 + 130 = 130, then 128 + 130 =
        // 258. The value after the last block is left out of the comparison.
        QCOMPARE(progress.mid(0, 7), (QList<int>{130, 258, 386, 514, 642, 770, 898}));
        QCOMPARE(t.progressMaximum(), 1040);
    }

    // A controller numbering its blocks wrongly: the export ends, bounded,
    // without an image to write.
    void exportRefusesBadNumbering_data()
    {
        // Byte 128 of a block names the block before the next one. Block 5 holding 4 leads back to
        // 5, block 2 holding 6 leads straight to 7, and block 2 holding 9 leads to 10, which does
        // not exist, so that export must end after the requests for 0, 1 and 2.
        QTest::addColumn<int>("blockIndex");
        QTest::addColumn<int>("byte128");
        QTest::addColumn<int>("maxRequests");
        QTest::newRow("points back") << 3 << 1 << 8;
        QTest::newRow("points to itself") << 5 << 4 << 8;
        QTest::newRow("outside the memory") << 2 << 9 << 3;
        QTest::newRow("far outside") << 0 << 255 << 1;
        QTest::newRow("skips to the end") << 2 << 6 << 4;
    }
    void exportRefusesBadNumbering()
    {
        QFETCH(int, blockIndex);
        QFETCH(int, byte128);
        QFETCH(int, maxRequests);
        Controller c;
        c.memory[blockIndex][kIndexByte] = char(byte128);
        ExportTransfer t(layout());
        QByteArray frame = t.start();
        Step step = Step::Send;
        while (step == Step::Send)
            step = t.onFrame(hdr(c.answer(frame)), &frame);
        QCOMPARE(step, Step::Failed);
        QVERIFY2(c.requests.size() <= maxRequests, qPrintable(QString::number(c.requests.size())));
        // Nothing more is taken once it has failed.
        QCOMPARE(t.onFrame(hdr(c.answer(frame)), &frame), Step::Ignored);
    }

    void exportIgnoresOtherFrames()
    {
        LogCapture log;
        ExportTransfer t(layout());
        QByteArray next = t.start();
        // The correct answer to the first request, 4 + 4 + 130 = 138 bytes. With the 31 bytes
        // around it the reply has 169, the length the log line below expects.
        const QByteArray good = le32(0) + le32(130) + block(0);
        // A block of the right ID but one byte short: logged and dropped.
        QCOMPARE(t.onFrame(hdr(replyFrame(uvo::cmd_eeprom_read_ack, 0, good.left(137), 168)), &next), Step::Ignored);
        QVERIFY2(log.text.contains("Ack Len:168,desire Len:169 ,ID = 0x0293"), qPrintable(log.text));
        // A block for another address than the one asked for.
        QCOMPARE(t.onFrame(hdr(replyFrame(uvo::cmd_eeprom_read_ack, 0, le32(256) + le32(128) + block(2))), &next),
                 Step::Ignored);
        // Another reply.
        QCOMPARE(t.onFrame(hdr(replyFrame(uvo::cmd_eeprom_write_ack, 1, le32(0) + le32(130))), &next), Step::Ignored);
        QCOMPARE(t.blocksReceived(), 0);
        // The same request is still open after three ignored frames: the right answer is taken now
        // and moves the export on to address 128.
        QCOMPARE(t.onFrame(hdr(replyFrame(uvo::cmd_eeprom_read_ack, 0, good)), &next), Step::Send);
        QCOMPARE(u32(params(next), 0), 128u);
    }

    // The import against the controller, from a source of the given size,
    // with one block refused by the controller (-1: none).
    void importRuns_data()
    {
        // The writes column counts requests, including the refused one, so a refusal of block 2
        // gives 3. A source of 3 * 130 + 50 bytes yields three full blocks and then fails before a
        // fourth frame is sent.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("refused");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("writes");
        QTest::newRow("whole memory") << 1040 << -1 << true << 8;
        QTest::newRow("third block refused") << 1040 << 2 << false << 3;
        QTest::newRow("last block refused") << 1040 << 7 << false << 8;
        QTest::newRow("first block refused") << 1040 << 0 << false << 1;
        QTest::newRow("empty source") << 0 << -1 << false << 0;
        QTest::newRow("a byte short of a block") << 129 << -1 << false << 0;
        QTest::newRow("ends inside the fourth block") << 3 * 130 + 50 << -1 << false << 3;
    }
    void importRuns()
    {
        QFETCH(int, size);
        QFETCH(int, refused);
        QFETCH(bool, done);
        QFETCH(int, writes);
        Controller c;
        // The controller starts out holding the very blocks that the import sends. Clearing them
        // first makes the comparison at the end prove that the blocks were really written.
        for (auto &m : c.memory)
            m.fill('\0');
        c.failWrite = refused;
        QByteArray bytes = image().left(size);
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        ImportTransfer t(layout(), &source);
        QByteArray frame;
        // The first block is read from the source here, so an empty or too short source fails at
        // once and the loop below never runs.
        Step step = t.start(&frame);
        while (step == Step::Send) {
            QCOMPARE(frame.size(), 172);
            step = t.onFrame(hdr(c.answer(frame)), &frame);
        }
        QCOMPARE(step, done ? Step::Done : Step::Failed);
        QCOMPARE(c.requests.size(), writes);
        // The checks below look at the first and last request and at all eight blocks, which only
        // a complete import is sure to have delivered.
        if (!done)
            return;
        QCOMPARE(c.requests.first(), qMakePair(0u, 130u));
        QCOMPARE(c.requests.last(), qMakePair(896u, 128u));
        for (int k = 0; k < 8; ++k)
            QCOMPARE(c.memory[k], block(k));
    }

    void importTakesOnlyTheBlockInFlight()
    {
        LogCapture log;
        QByteArray bytes = image();
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        ImportTransfer t(layout(), &source);
        QByteArray frame;
        QCOMPARE(t.start(&frame), Step::Send);
        // A success answer for the last block while block 0 is in flight must not count, or a
        // stray reply would move the import on before its own block was confirmed.
        QCOMPARE(t.onFrame(hdr(replyFrame(uvo::cmd_eeprom_write_ack, 1, le32(896) + le32(128))), &frame),
                 Step::Ignored);
        // The address is right this time, but the frame declares 38 bytes where 31 + 8 = 39 are
        // due, so it is logged and dropped without ending the import.
        QCOMPARE(t.onFrame(hdr(replyFrame(uvo::cmd_eeprom_write_ack, 1, le32(0) + le32(130), 38)), &frame),
                 Step::Ignored);
        QVERIFY2(log.text.contains("Ack Len:38,desire Len:39 ,ID = 0x0295"), qPrintable(log.text));
        QCOMPARE(t.awaitedAddress(), 0u);
        QCOMPARE(t.onFrame(hdr(replyFrame(uvo::cmd_eeprom_write_ack, 1, le32(0) + le32(130))), &frame), Step::Send);
        QCOMPARE(t.awaitedAddress(), 128u);
    }

    void acceptFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        // The three rows with another header keep the right size and a good image, so the header
        // alone decides about them. Each changes a single byte, the fourth, fifth or sixth.
        const QByteArray header = QByteArray::fromHex("01332ad10100");
        QTest::newRow("good") << header + image() << true;
        QTest::newRow("1045 bytes") << header + image().left(1039) << false;
        QTest::newRow("1047 bytes") << header + image() + "x" << false;
        QTest::newRow("header only") << header << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("other version") << QByteArray::fromHex("01332ad20100") + image() << false;
        QTest::newRow("other minor") << QByteArray::fromHex("01332ad10000") + image() << false;
        QTest::newRow("other hide") << QByteArray::fromHex("01332ad10101") + image() << false;
        // The export finds each next block through byte 128 of the one
        // before; a file numbered otherwise would break the memory's chain.
        QTest::newRow("block 0 numbered 5") << header + renumbered(0, 5) << false;
        QTest::newRow("block 3 numbered 4") << header + renumbered(3, 4) << false;
        QTest::newRow("block 6 numbered 0") << header + renumbered(6, 0) << false;
        QTest::newRow("last block, byte 128 unused") << header + renumbered(7, 0x5A) << true;
    }
    void acceptFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.kmlite");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered content, so that the check, which opens the file by its
        // path, sees all of it.
        f.close();
        // The namespace has to be spelled out: inside this class the plain name would find the
        // test method, not the function under test.
        QCOMPARE(parammem::acceptFile(path, layout()), accepted);
        // A file the user may only read is read all the same.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner));
        QCOMPARE(parammem::acceptFile(path, layout()), accepted);
    }

    void missingFileIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(!parammem::acceptFile(dir.filePath("none.kmlite"), layout()));
    }

    void writeReplacesALongerFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.kmlite");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is longer than the 1046 bytes that replace it, so any of its tail left
        // behind would show in the comparison.
        old.write(QByteArray(5000, 'z'));
        old.close();
        QString error;
        QVERIFY(writeFile(path, layout(), image(), &error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), encodeHeader(layout()) + image());
        QVERIFY(parammem::acceptFile(path, layout()));
    }

    // A folder that cannot take the file (here: a plain file stands where
    // the folder should be, which no rights get around).
    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("older");
        plain.close();
        QString error;
        QVERIFY(!writeFile(dir.filePath("plain/a.kmlite"), layout(), image(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("older"));
        QVERIFY(!writeFile(dir.filePath("no/such/folder/a.kmlite"), layout(), image(), &error));
    }

    // The disk fills up part way (a file-size limit in a child process
    // stands in for it): the write fails and the earlier backup stays as
    // it was, with no temporary file left beside it.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room") << 0;
        QTest::newRow("header only") << int(kHeaderSize);
        // Room for 6 + 1040 - 1 = 1045 bytes, so the write gets as far as possible and fails on
        // the last byte.
        QTest::newRow("one byte short") << int(kHeaderSize) + 8 * kBlockSize - 1;
    }
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString path = dir.filePath("backup.kmlite");
        // Just as long as the new content and different from it in one byte, the number of the
        // last block, so the comparison at the end can tell the earlier file from a replaced one.
        const QByteArray earlier = encodeHeader(layout()) + renumbered(7, 0x33);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(earlier), earlier.size());
        old.close();
        // The limit applies to a whole process, so it is set in a child and the test process
        // itself can go on writing freely.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const FullDisk disk{rlim_t(room)}; // to the child's end: it leaves by _exit()
            if (!disk.inForce())
                _exit(3);
            QString error;
            const bool written = writeFile(path, layout(), image(), &error);
            // The exit code carries the outcome to the parent: 0 for a failure with a message, 1
            // for a write that went through, 2 for a failure without a message, and 3 above for a
            // limit not in force. Returning from here would run the child's copy of the folder
            // object and delete the folder under the parent.
            _exit(written ? 1 : error.isEmpty() ? 2 : 0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // failed, and said why
        QCOMPARE(readAll(path), earlier);
        // Hidden files are listed too, so that a temporary file with a leading dot would also be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.kmlite"});
    }

    // Something that is not a plain file under the chosen name is neither
    // replaced nor written into. A reader holds the pipe open so that a
    // writer would not block.
    void writeRefusesAPipe()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.kmlite");
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // With O_NONBLOCK, opening the reading end returns at once although nobody has the pipe
        // open for writing; without it the test would hang here.
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QString error;
        const bool written = writeFile(path, layout(), image(), &error);
        char byte;
        // One byte is enough to show that something went into the pipe. The read gives 0 with no
        // writer and -1 when one is connected but has sent nothing. The descriptor is closed
        // before the checks, which may leave the function early.
        const ssize_t got = ::read(reader, &byte, 1);
        ::close(reader);
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QVERIFY(got <= 0);
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    }
};

QTEST_GUILESS_MAIN(TestToolsRules)
#include "tst_tools_rules.moc"

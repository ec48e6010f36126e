// Rules of the internal page that need no widgets.

#include "InternalRules.h"


#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace internal;

// Checks the plain functions behind the internal page by value: flag records, id and version
// texts, hardware ids, the upgrade button table and the cutting of a gimbal file into frames.
// Where a slot has a _data partner, the partner fills a table and Qt Test runs the slot once per
// row, so column names and types must agree in both. Records are compared as raw bytes, which
// catches a change in a field the rule should leave alone. The tests share no state and can run
// alone. FlagEdit is registered as a metatype because table cells travel as QVariant.
Q_DECLARE_METATYPE(internal::FlagEdit)

namespace {
QByteArray bytesOf(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}
// Copies sizeof r bytes without looking at how many the hex text gave, so a row must supply the
// whole record: 16 hex digits for the 8 bytes compared below.
qox::tagCanFlag flagOf(const QByteArray &hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    qox::tagCanFlag r;
    memcpy(&r, b.constData(), sizeof r);
    return r;
}
} // namespace

class TestInternalRules : public QObject {
    Q_OBJECT
private slots:
    void flagEditChangesOneField_data()
    {
        // The cells need an explicit QByteArray: a bare string literal would be stored as a
        // QString, and Qt Test refuses a cell whose type differs from its column.
        QTest::addColumn<QByteArray>("cached");
        QTest::addColumn<internal::FlagEdit>("edit");
        QTest::addColumn<QByteArray>("sent");
        // 0xF6 | 0x01 is 0xF7; the other bits of byte 0 and bytes 1 to 7 stay as cached.
        QTest::newRow("CAN sets bit 0 only") << QByteArray("f6812233445566ff") << FlagEdit::Can << QByteArray("f7812233445566ff");
        QTest::newRow("CAN already set") << QByteArray("0581000000000000") << FlagEdit::Can << QByteArray("0581000000000000");
        QTest::newRow("GPS clears bit 0 only") << QByteArray("ff87aabbccddeeff") << FlagEdit::Gps << QByteArray("fe87aabbccddeeff");
        // A product edit replaces byte 1 whole, 0x87 to 0x80, and keeps byte 0, so bit 0 set in
        // 0x05 survives.
        QTest::newRow("KELUM") << QByteArray("0587010203040506") << FlagEdit::Kelum << QByteArray("0580010203040506");
        QTest::newRow("SORVANE") << QByteArray("0500010203040506") << FlagEdit::Sorvane << QByteArray("0581010203040506");
        QTest::newRow("KELULITE") << QByteArray("0580010203040506") << FlagEdit::Kelulite << QByteArray("0587010203040506");
        // Byte 0 is replaced, not combined: setting bits in 0xFC would give 0xFF instead of 0x03.
        QTest::newRow("test byte 0 = 3") << QByteArray("fc81010203040506") << FlagEdit::Test << QByteArray("0381010203040506");
    }
    void flagEditChangesOneField()
    {
        QFETCH(QByteArray, cached);
        QFETCH(internal::FlagEdit, edit);
        QFETCH(QByteArray, sent);
        const qox::tagCanFlag r = applyFlagEdit(flagOf(cached), edit);
        // toHex writes lower-case digits, so the sent column must be lower case too.
        QCOMPARE(bytesOf(&r, 8).toHex(), sent);
    }

    void productBox_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<internal::FlagEdit>("box");
        QTest::newRow("0x80") << 0x80 << FlagEdit::Kelum;
        QTest::newRow("0x00") << 0x00 << FlagEdit::Kelum;
        // 0x42 falls back to Kelum, as does 0x88 below; of the bytes tried here just 0x81 and 0x87
        // pick another box.
        QTest::newRow("0x42") << 0x42 << FlagEdit::Kelum;
        QTest::newRow("0x81") << 0x81 << FlagEdit::Sorvane;
        QTest::newRow("0x87") << 0x87 << FlagEdit::Kelulite;
        QTest::newRow("0x88") << 0x88 << FlagEdit::Kelum;
    }
    void productBox()
    {
        QFETCH(int, byte);
        QFETCH(internal::FlagEdit, box);
        QCOMPARE(productOf(uint8_t(byte)), box);
    }

    void binary()
    {
        // Zero must still give one digit, although leading zeros are dropped elsewhere: 5 is
        // "101", not "00000101".
        QCOMPARE(binaryText(0), QString("0"));
        QCOMPARE(binaryText(5), QString("101"));
        QCOMPARE(binaryText(0x81), QString("10000001"));
        QCOMPARE(binaryText(0xFF), QString("11111111"));
    }

    void hexIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shown"); // as the page shows the id back
        QTest::newRow("1A") << "1A" << 0x1A << "1A";
        QTest::newRow("lower 0c") << "0c" << 12 << "0C";
        QTest::newRow("one digit") << "1" << 1 << "01";
        QTest::newRow("FF") << "FF" << 255 << "FF";
        // Text that is no number yields id 0, the same as a typed 00, so a caller cannot tell the
        // two apart by the result.
        QTest::newRow("empty") << "" << 0 << "00";
        QTest::newRow("not hex") << "zz" << 0 << "00";
        QTest::newRow("blank around") << " 4 " << 4 << "04";
    }
    void hexIds()
    {
        QFETCH(QString, text);
        QFETCH(int, id);
        QCOMPARE(int(hexDeviceId(text)), id);
        // QTEST compares with the row's shown column directly, which is why that column has no
        // QFETCH.
        QTEST(deviceIdText(uint8_t(id)), "shown");
        // What is shown reads back as the same id.
        QCOMPARE(int(hexDeviceId(deviceIdText(uint8_t(id)))), id);
    }

    void gpsVersion_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<uint>("version");
        // The u suffix makes the literal a uint like its column; without it 0x01020A00 would be an
        // int and the cell would be refused.
        QTest::newRow("digits in groups") << "0x 01 02 0A 00" << 0x01020A00u;
        QTest::newRow("lower case") << "0x 01 02 0a 00" << 0x01020A00u;
        QTest::newRow("all zero") << "0x 00 00 00 00" << 0u;
        QTest::newRow("highest") << "0x FF FF FF FF" << 0xFFFFFFFFu;
        QTest::newRow("plain digits") << "0x01020a00" << 0x01020A00u;
        QTest::newRow("not hex") << "0x 0G 00 00 00" << 0u;
        QTest::newRow("nothing") << "" << 0u;
    }
    void gpsVersion()
    {
        QFETCH(QString, display);
        QFETCH(uint, version);
        QCOMPARE(uint(gpsVersionFromDisplay(display)), version);
    }
    // The echo differs from the display form above: lower case, no groups, padded to eight digits,
    // so version 0 shows eight zeros. The "plain digits" row of gpsVersion reads this form back.
    void gpsEchoText()
    {
        QCOMPARE(gpsVersionText(0x01020A00), QString("0x01020a00"));
        QCOMPARE(gpsVersionText(0), QString("0x00000000"));
    }

    void hardwareIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ten ASCII") << "LED0001234" << true;
        // Blank (0x20) and ~ (0x7E) are the two ends of printable ASCII, and both are accepted.
        QTest::newRow("with blanks and signs") << "A-1 b_2~!x" << true;
        QTest::newRow("nine") << "LED000123" << false;
        QTest::newRow("eleven") << "LED00012345" << false;
        QTest::newRow("empty") << "" << false;
        // The accented letter is one QChar, so the text has the right length of ten and fails for
        // that character alone. The tab and DEL rows are ten long for the same reason.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("LED00012é4") << false;
        QTest::newRow("control character") << QString("LED000\t234") << false;
        // The literal is split because a hex escape swallows the hex digits that follow it:
        // unsplit, the 3 and 4 would become part of the character value.
        QTest::newRow("DEL") << QString("LED0001\x7f" "34") << false;
    }
    void hardwareIds()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(hardwareIdValid(text), valid);
    }

    void hardwareIdRecordZeroesTheRest()
    {
        const qox::tagDeviceInfo r = hardwareIdRecord(0x1A, "LED0001234");
        const QByteArray b = bytesOf(&r, int(sizeof r));
        // The id and the zero after it take 2 bytes, the text 10 and the zeroed rest 20, which
        // makes 32.
        QCOMPARE(b.size(), 32);
        // The length is given because the zero at index 1 would otherwise end the literal after
        // one byte.
        QCOMPARE(b.left(12), QByteArray("\x1a\x00LED0001234", 12));
        QCOMPARE(b.mid(12), QByteArray(20, '\0'));
    }

    void hardwareIdShown_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all ten, no terminator") << QByteArray("ABCDEFGHIJ") << "ABCDEFGHIJ";
        QTest::newRow("up to the zero") << QByteArray("ABC\0EFGHIJ", 10) << "ABC";
        QTest::newRow("empty") << QByteArray(10, '\0') << "";
    }
    void hardwareIdShown()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, shown);
        qox::tagDeviceInfo info;
        memset(&info, 0x7A, sizeof info); // a non-zero byte right after the field
        // Copies exactly ten bytes and no terminator. A reader that ran on past the field would
        // add a "z" (0x7A) to the "all ten" row.
        memcpy(info.szHwId, field.constData(), 10);
        QCOMPARE(hardwareIdText(info), shown);
    }

    void upgradeButtonsTable()
    {
        int count = 0;
        const UpgradeButton *b = upgradeButtons(&count);
        QCOMPARE(count, 13);
        QSet<int> ids;
        for (int i = 0; i < count; ++i) {
            // Looking an entry up by its own name must lead back to its id, so a name used twice
            // with different ids fails here.
            QCOMPARE(upgradeDeviceId(b[i].objectName), int(b[i].deviceId));
            ids << b[i].deviceId;
        }
        // The set drops duplicates, so thirteen distinct ids from thirteen entries also prove that
        // no id occurs twice.
        QCOMPARE(ids, (QSet<int>{1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 14, 16, 17}));
        QCOMPARE(upgradeDeviceId("BTN_PING"), -1);
        QCOMPARE(upgradeDeviceId(""), -1);
    }

    void gimbalQueue_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("lastFilled");
        // The records column counts the length record plus one data record per started block of
        // 128 bytes: 300 is 128 + 128 + 44, so 1 + 3 = 4 records with 44 bytes filled in the last.
        // An empty file still gets its length record.
        QTest::newRow("empty file") << 0 << 1 << 0;
        QTest::newRow("one byte") << 1 << 2 << 1;
        QTest::newRow("one block") << 128 << 2 << 128;
        QTest::newRow("two blocks") << 256 << 3 << 128;
        QTest::newRow("short tail") << 300 << 4 << 44;
    }
    void gimbalQueue()
    {
        QFETCH(int, size);
        QFETCH(int, records);
        QFETCH(int, lastFilled);
        QTemporaryDir dir;
        QByteArray content(size, '\0');
        // The pattern repeats after 127 bytes, not 128, so neighbouring blocks differ (they start
        // 81 81 83 and 81 83 83) and swapped or repeated blocks fail the comparison.
        for (int i = 0; i < size; ++i)
            content[i] = char(0x80 | (i % 0x7F) | 1); // never zero: the padding stands out
        QFile f(dir.filePath("gimbal.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered bytes, so that queueGimbalFile finds the full size on disk.
        f.close();

        GimbalQueue queue;
        QVERIFY(queueGimbalFile(f.fileName(), queue));
        QCOMPARE(int(queue.size()), records);
        // The length record: 38 bytes, length field 34, 0x02B2, the file length.
        QByteArray first = bytesOf(queue.front()->addr(), queue.front()->len());
        QCOMPARE(first.size(), 38);
        QCOMPARE(first.left(4), QByteArray("\x55\xaa\x55\xaa"));
        // The length field is little-endian and leaves out the four bytes at the front: 38 - 4 =
        // 34 here, 162 - 4 = 158 for a data frame.
        QCOMPARE(quint16(quint8(first[4]) | quint8(first[5]) << 8), quint16(34));
        QCOMPARE(quint16(quint8(first[9]) | quint8(first[10]) << 8), quint16(0x02B2));
        quint32 length;
        memcpy(&length, first.constData() + 30, 4);
        QCOMPARE(int(length), size);
        QByteArray data;
        for (size_t i = 1; i < queue.size(); ++i) {
            const QByteArray frame = bytesOf(queue[i]->addr(), queue[i]->len());
            QCOMPARE(frame.size(), 162);
            QCOMPARE(quint16(quint8(frame[4]) | quint8(frame[5]) << 8), quint16(158));
            QCOMPARE(quint16(quint8(frame[9]) | quint8(frame[10]) << 8), quint16(0x02B4));
            // The file's bytes start at offset 30 and four more bytes close the frame: 30 + 128 +
            // 4 = 162.
            data += frame.mid(30, 128);
        }
        // An empty file has no data record and therefore no padding, while the check below would
        // expect 128 - 0 zeros.
        if (records > 1) {
            QCOMPARE(data.left(size), content);
            // For 300 bytes the three blocks hold 384, and the last 84 (128 - 44) must be zero.
            QCOMPARE(data.mid(size), QByteArray(128 - lastFilled, '\0'));
        }
        clearGimbalQueue(queue);
        QVERIFY(queue.empty());
    }

    void unreadableFileQueuesNothing()
    {
        // A failed read must not leave even the length record behind, which a readable empty file
        // does get.
        QTemporaryDir dir;
        GimbalQueue queue;
        QVERIFY(!queueGimbalFile(dir.filePath("missing.bin"), queue));
        QVERIFY(queue.empty());
        // A folder opens but cannot be read as a file.
        QVERIFY(!queueGimbalFile(dir.path(), queue));
        QVERIFY(queue.empty());
    }
};

// A QCoreApplication is enough here, so the test needs no display. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestInternalRules)
#include "tst_internal_rules.moc"

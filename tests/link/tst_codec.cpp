/*
 * Tests the CRC routines, the sync word search, the sealing of outgoing frames and the recovery of
 * frames from a damaged byte stream. Expected bytes come from the ref:: builders or are spelled
 * out in hex. The receive cases run through Feeder, which appends each chunk to one buffer, lets
 * drainFrames remove what it has dealt with and keeps the rest for the next chunk. On the wire a
 * frame is the sync word 55 AA 55 AA plus as many bytes as its length field says, so length 30
 * means 34 bytes. The CRC seed and switch are shared state, reset before each test.
 */
#include "CmdTable.h"
#include "DevCodec.h"
#include "LogCapture.h"
#include "RefFrame.h"

#include <QtTest>

using namespace uvo;

Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

// Takes the frame by value, so the caller's copy keeps its unsealed CRC bytes. A refused frame
// comes back empty and then fails the comparison with the expected bytes.
QByteArray sealed(QByteArray frame)
{
    if (!DevCodec::encode(frame.data(), int(frame.size())))
        return QByteArray();
    return frame;
}

// Feeds chunks the way the serial device does and collects whole frames
// (sync word put back in front, so they compare with ref::frame).
struct Feeder {
    QByteArray buffer;
    QList<QByteArray> frames;
    int maxBuffer = 0;

    void push(const QByteArray &chunk)
    {
        buffer += chunk;
        // The header pointer starts at the length field, just behind the sync word, and length
        // counts from there to the end of the CRC. The bytes are copied, so nothing kept in frames
        // points into buffer.
        drainFrames(buffer, [this](const cmd_header *h) {
            frames << QByteArray::fromHex("55AA55AA")
                          + QByteArray(reinterpret_cast<const char *>(h), h->length);
        });
        // Measured after draining, so this is the largest remainder carried between chunks, not
        // the peak while a chunk is being added.
        maxBuffer = qMax(maxBuffer, int(buffer.size()));
    }
};

// The default fill 0x13 is neither 55 nor AA, so the garbage cannot form part of a sync word with
// the bytes that follow it.
QByteArray garbage(int n, char fill = '\x13')
{
    return QByteArray(n, fill);
}

} // namespace

class TestCodec : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. Tests that set enable_crc
    // to 0 therefore need no cleanup, even when a failed check makes them return early.
    void init()
    {
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    void crcVectors()
    {
        QCOMPARE(_wCRC_Table[0], uint16_t(0x0000));
        QCOMPARE(_wCRC_Table[1], uint16_t(0x1189));
        // With seed 0, the CRC of the single byte FF is just table entry 255, so the last entry
        // can be checked without writing its value here.
        QCOMPARE(_wCRC_Table[255], ref::crc16(QByteArray(1, '\xFF'), 0));
        const QByteArray check("123456789");
        // 0x2189 is the well-known check value of the reflected CCITT CRC with seed 0 over the
        // digits 1 to 9.
        QCOMPARE(Get_CRC16_Check_Sum(reinterpret_cast<const uint8_t *>(check.constData()), 9, 0),
                 uint16_t(0x2189));
        // A null pointer gives 0xFFFF whatever the seed, while zero length hands the seed back
        // unchanged.
        QCOMPARE(Get_CRC16_Check_Sum(nullptr, 5, 0x1234), uint16_t(0xFFFF));
        QCOMPARE(Get_CRC16_Check_Sum(reinterpret_cast<const uint8_t *>(check.constData()), 0, 0x1234),
                 uint16_t(0x1234));
    }

    void wholeBufferCrc()
    {
        uint8_t buf[6] = {1, 2, 3, 4, 0, 0};
        Append_CRC16_Check_Sum(buf, 6);
        // The whole-buffer pair uses its own seed 0x4504, not DevCodec::crc_init. The size passed
        // in includes the two CRC bytes: of 6 bytes, 4 are summed and the result goes to offset 4.
        const uint16_t expect = ref::crc16(QByteArray("\x01\x02\x03\x04", 4), 0x4504);
        QCOMPARE(rd16(buf + 4), expect);
        QVERIFY(Verify_CRC16_Check_Sum(buf, 6));
        buf[0] ^= 1;
        QVERIFY(!Verify_CRC16_Check_Sum(buf, 6));
        QVERIFY(!Verify_CRC16_Check_Sum(nullptr, 6));
        QVERIFY(!Verify_CRC16_Check_Sum(buf, 2));
    }

    void searchHeader()
    {
        const QByteArray a = QByteArray::fromHex("0102" "55AA55AA" "0000");
        // The result is the index just behind the sync word: it starts at 2 and is 4 bytes long,
        // giving 6. With 7 bytes instead of 8 the same sync word is not reported.
        QCOMPARE(searchHeaderIdentifier(reinterpret_cast<const uint8_t *>(a.constData()), int(a.size())), 6);
        QCOMPARE(searchHeaderIdentifier(reinterpret_cast<const uint8_t *>(a.constData()), 7), -1);
        const QByteArray none(20, '\x01');
        QCOMPARE(searchHeaderIdentifier(reinterpret_cast<const uint8_t *>(none.constData()), 20), -1);
    }

    void goldenFrames()
    {
        // Worked out by hand from the wire format with the product seed 0x1012.
        QCOMPARE(sealed(makePlainRequest(cmd_ping)).toHex(' '),
                 QByteArray("55 aa 55 aa 1e 00 01 00 00 01 01 00 80 00 00 00 00 00 00 00 00 00 00 "
                            "00 00 00 00 00 00 00 00 00 54 0f"));
        const uint8_t four = 4;
        // One payload byte raises the length from 0x1e to 0x1f. The payload 04 sits at offset 30,
        // followed by two zero bytes and then the CRC.
        QCOMPARE(sealed(makeFrame(cmd_heartbeat, &four, 1)).toHex(' '),
                 QByteArray("55 aa 55 aa 1f 00 01 00 00 0c 06 00 80 00 00 00 00 00 00 00 00 00 00 "
                            "00 00 00 00 00 00 00 04 00 00 70 fa"));
        const uint8_t dev[2] = {8, 0};
        QCOMPARE(sealed(makeFrame(cmd_device_info_read, dev, 2)), ref::frame(0x0FB1, QByteArray("\x08\x00", 2)));
    }

    void encodeRules()
    {
        QByteArray f = makePlainRequest(cmd_ping);
        const QByteArray unsealed = f;
        QVERIFY(DevCodec::encode(f.data(), 34));
        QCOMPARE(f.left(32), unsealed.left(32)); // only the CRC bytes change

        // encode compares the length field with the size it is given: 34 bytes less the 4 of the
        // sync word must be 30, so 31 is refused.
        QByteArray wrong = makePlainRequest(cmd_ping);
        wrong[4] = 31; // length field 31 on a 34-byte frame
        QVERIFY(!DevCodec::encode(wrong.data(), 34));

        DevCodec::enable_crc = 0;
        QByteArray off = makePlainRequest(cmd_ping);
        QVERIFY(DevCodec::encode(off.data(), 34));
        QCOMPARE(off, unsealed);
    }

    void decoderCases_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("leftover");
        QTest::addColumn<QStringList>("log");

        const QByteArray ping = ref::frame(0x0101);
        const QByteArray swash = ref::reply(0x020A, QByteArray(33, '\x02'));
        const QByteArray big = ref::frame(0x0293, QByteArray(482, '\x07')); // length 512
        QByteArray tooBig = ref::frame(0x0293, QByteArray(483, '\x07'));    // length 513
        QByteArray tiny = ping;
        tiny[4] = 20; // length below a header
        QByteArray badCrc = ref::frame(0x0209);
        // Flips one bit in the last CRC byte. Sync word and length stay valid, so the frame can be
        // refused by nothing but its checksum.
        badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x40);
        const QByteArray seed7000 = ref::frame(0x0102, QByteArray(1, '\0'), 0x7000);
        const QByteArray holdsSync =
            ref::reply(0x0293, QByteArray::fromHex("000000008200000055AA55AA")
                                   + QByteArray(126, '\x11'));
        const QByteArray truncated = swash.left(40);
        QByteArray longClaim = swash.left(40);
        ref::put16(longClaim, 4, 500);

        using L = QList<QByteArray>;
        QTest::newRow("fewer than 8 bytes") << L{ping.left(7)} << L{} << 7 << QStringList();
        QTest::newRow("garbage then frame") << L{garbage(11) + ping} << L{ping} << 0 << QStringList();
        QTest::newRow("split across arrivals")
            << L{swash.left(3), swash.mid(3, 30), swash.mid(33)} << L{swash} << 0 << QStringList();
        QTest::newRow("back to back") << L{ping + swash} << L{ping, swash} << 0 << QStringList();
        QTest::newRow("length 512 accepted") << L{big} << L{big} << 0 << QStringList();
        QTest::newRow("length 513 dropped") << L{tooBig + ping} << L{ping} << 0 << QStringList();
        QTest::newRow("length below a header") << L{tiny + ping} << L{ping} << 0 << QStringList();
        QTest::newRow("bad crc") << L{badCrc} << L{} << 0
                                 << QStringList{"Checksum error ,CMD ID = 0x0209"};
        QTest::newRow("seed 0x7000") << L{seed7000} << L{seed7000} << 0 << QStringList();
        // The last 3 bytes stay in the buffer because they could be the start of a sync word whose
        // fourth byte is still to come.
        QTest::newRow("no sync word") << L{garbage(100)} << L{} << 3 << QStringList();
        QTest::newRow("record holding the sync word") << L{holdsSync} << L{holdsSync} << 0 << QStringList();
        // The stream reads 55 AA 55 AA 55 AA, so the first match lies two bytes early and the
        // length there is 0xAA55, or 43605. Rejecting it must not discard the real sync word that
        // overlaps it.
        QTest::newRow("garbage ending in 55 AA") << L{garbage(6) + QByteArray::fromHex("55AA") + ping}
                                                 << L{ping} << 0 << QStringList();
        QTest::newRow("truncated then good") << L{truncated + ping + swash} << L{ping, swash} << 0
                                             << QStringList();
        // The 40-byte stub claims 504 bytes in all, but just 74 have arrived. The decoder must
        // find the ping inside the claimed range instead of waiting for the rest.
        QTest::newRow("long claim then good") << L{longClaim + ping} << L{ping} << 0 << QStringList();
        QTest::newRow("long claim, good frame still arriving")
            << L{longClaim + ping.left(20), ping.mid(20)} << L{ping} << 0 << QStringList();
    }

    void decoderCases()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, leftover);
        QFETCH(QStringList, log);

        LogCapture capture;
        Feeder feeder;
        for (const QByteArray &c : chunks)
            feeder.push(c);
        QCOMPARE(feeder.frames, frames);
        QCOMPARE(int(feeder.buffer.size()), leftover);
        QCOMPARE(capture.messages(), log);
    }

    void oneCallTakesOneFrame()
    {
        const QByteArray ping = ref::frame(0x0101);
        const QByteArray stream = garbage(5) + ping + ping;
        uint8_t out[512];
        bool ok = false;
        // The return value is the number of bytes to remove from the stream: 5 of garbage plus one
        // 34-byte frame. The second ping is left for another call, and out receives the 30 bytes
        // behind the sync word.
        QCOMPARE(DevCodec::decode(stream.constData(), int(stream.size()), out, ok), 5 + 34);
        QVERIFY(ok);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 30), ping.mid(4));

        // Seven bytes, a sync word among them: nothing removed.
        QCOMPARE(DevCodec::decode(stream.constData() + 5, 7, out, ok), 0);
        QVERIFY(!ok);
    }

    void checksumOffKeepsTheSyncRule()
    {
        DevCodec::enable_crc = 0;
        const QByteArray ping = ref::frame(0x0101);
        // Behind the inner sync word the filler reads as length 0x0101, or 257, more than the rest
        // of this frame and the ping together. The ping thus lies inside a false claim and still
        // has to come out.
        QByteArray inner = ref::reply(0x0293, QByteArray::fromHex("55AA55AA") + QByteArray(134, '\x01'));
        Feeder feeder;
        feeder.push(inner + ping);
        // Without the CRC nothing can vouch for the frame holding the sync
        // word: it is cut at the inner sync word; the next frame survives.
        QVERIFY(!feeder.frames.contains(inner));
        QCOMPARE(feeder.frames.last(), ping);
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"

// MD5 over the toolkit's digest: the RFC 1321 suite, pieces at the block
// boundaries, digests taken in the middle of a message, the stream rule.
#include "MD5.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

// Checks an MD5 class against published digests and, where no published value exists, against
// QCryptographicHash as an independent reference. Each test builds its own MD5 objects, so no
// digest state passes from one to the next. A slot whose name ends in _data fills a table, and
// QtTest runs the matching slot once per row. Digests are compared as lowercase hex text, so
// toString() and bytesToHexString() take part in the results.
class tst_MD5 : public QObject {
    Q_OBJECT
private slots:
    void rfc1321Suite_data();
    void rfc1321Suite();
    void piecesGiveTheSameDigest_data();
    void piecesGiveTheSameDigest();
    void digestThenMoreBytesContinuesTheMessage();
    void repeatedDigestWithoutInputIsStable();
    void embeddedNulsCount();
    void streams();
    void hexString();
};

void tst_MD5::rfc1321Suite_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray("") << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest")
                                    << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("a-z") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                         << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("A-Za-z0-9")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
        << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    QTest::newRow("8 x 1234567890") << QByteArray("1234567890").repeated(8)
                                    << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
}

void tst_MD5::rfc1321Suite()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, digest);
    // A std::string and a pointer with a length are two ways to hand over a whole message, and
    // both must reach the same digest.
    MD5 md5(std::string(message.constData(), size_t(message.size())));
    QCOMPARE(QByteArray::fromStdString(md5.toString()), digest);
    MD5 raw(message.constData(), static_cast<unsigned long>(message.size()));
    QCOMPARE(QByteArray::fromStdString(raw.toString()), digest);
}

void tst_MD5::piecesGiveTheSameDigest_data()
{
    QTest::addColumn<int>("piece");
    // MD5 works on 64-byte blocks and ends the message with one padding byte and an 8-byte length.
    // A tail of 55 bytes still fits (55 + 1 + 8 = 64), while 56 needs a further block.
    for (int n : {1, 55, 56, 63, 64, 65})
        QTest::addRow("%d", n) << n;
}

void tst_MD5::piecesGiveTheSameDigest()
{
    QFETCH(int, piece);
    QByteArray message;
    for (int i = 0; i < 1000; ++i)
        message.append(char((i * 131 + 7) & 0xFF));
    MD5 whole(message.constData(), static_cast<unsigned long>(message.size()));
    MD5 pieces;
    for (int at = 0; at < message.size(); at += piece) {
        // The last piece is cut to what is left: with pieces of 64, fifteen cover 960 bytes and
        // the last takes 40.
        const int n = qMin(piece, int(message.size()) - at);
        pieces.update(reinterpret_cast<const unsigned char *>(message.constData() + at),
                      static_cast<unsigned long>(n));
    }
    QCOMPARE(pieces.toString(), whole.toString());
    // Without this outside reference, an error shared by both ways of feeding the bytes would
    // pass.
    QCOMPARE(QByteArray::fromStdString(whole.toString()),
             QCryptographicHash::hash(message, QCryptographicHash::Md5).toHex());
}

void tst_MD5::digestThenMoreBytesContinuesTheMessage()
{
    MD5 md5(std::string("abc"));
    QCOMPARE(md5.toString(), std::string("900150983cd24fb0d6963f7d28e17f72"));
    QVERIFY(md5.isFinished());
    // "abc" and these letters make a to z, so the expected digest is that of the whole alphabet.
    // Padding added for the first digest must not remain in the running state.
    md5.update(std::string("defghijklmnopqrstuvwxyz"));
    QVERIFY(!md5.isFinished());
    QCOMPARE(md5.toString(), std::string("c3fcd3d76192e4007dfb496cca67e13b"));
    md5.reset();
    QCOMPARE(md5.toString(), std::string("d41d8cd98f00b204e9800998ecf8427e"));
}

void tst_MD5::repeatedDigestWithoutInputIsStable()
{
    MD5 md5(std::string("message digest"));
    const unsigned char *first = md5.digest();
    const std::string a = MD5::bytesToHexString(first, 16);
    QCOMPARE(md5.toString(), a);
    QCOMPARE(md5.toString(), a);
    // This compares addresses, not bytes: digest() has to hand out the same buffer again.
    QCOMPARE(md5.digest(), first);
}

void tst_MD5::embeddedNulsCount()
{
    // The explicit length keeps both nuls; built from the literal alone, the string would end at
    // the first one and hold just "a".
    const std::string withNuls("a\0b\0", 4);
    QCOMPARE(MD5(withNuls).toString(),
             QCryptographicHash::hash(QByteArray("a\0b\0", 4), QCryptographicHash::Md5)
                 .toHex()
                 .toStdString());
    QVERIFY(MD5(withNuls).toString() != MD5(std::string("a")).toString());
}

void tst_MD5::streams()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("image.bin");
    QByteArray data;
    for (int i = 0; i < 5000; ++i) // several 1024-byte reads and a short one
        data.append(char(i % 251));
    {
        // The inner scope closes the file, so its bytes are written out before the ifstream reads
        // them.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    std::ifstream in(path.toStdString(), std::ios::binary);
    MD5 fromStream(in);
    // The constructor is expected to close the stream once it has read it.
    QVERIFY(!in.is_open());
    QCOMPARE(QByteArray::fromStdString(fromStream.toString()),
             QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());

    // A stream whose file failed to open adds nothing.
    std::ifstream missing(dir.filePath("missing.bin").toStdString(), std::ios::binary);
    QVERIFY(missing.fail());
    QCOMPARE(MD5(missing).toString(), std::string("d41d8cd98f00b204e9800998ecf8427e"));
    MD5 before(std::string("abc"));
    before.update(missing);
    QCOMPARE(before.toString(), std::string("900150983cd24fb0d6963f7d28e17f72"));
}

void tst_MD5::hexString()
{
    const unsigned char bytes[] = {0x00, 0x0F, 0xA0, 0xFF};
    // 0x00 and 0x0F show that leading zeros are kept, two digits per byte.
    QCOMPARE(MD5::bytesToHexString(bytes, 4), std::string("000fa0ff"));
    QCOMPARE(MD5::bytesToHexString(bytes, 0), std::string());
}

QTEST_APPLESS_MAIN(tst_MD5)
#include "tst_md5.moc"

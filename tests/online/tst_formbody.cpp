// The form encoder of every POST body: both variants (given value, model
// value), pair separators and the percent-encoding of each kind of byte.
#include "qAppModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Both encoders append one key=value pair to a body they change in place, with "&" in front only
// when the body already holds something. The free function is given the value, while the model's
// method looks it up under the key. The tables fix the exact bytes of the result, and the last
// test also checks what a lookup of an unknown key does to the model.
class tst_FormBody : public QObject {
    Q_OBJECT
private slots:
    void encodesPairs_data();
    void encodesPairs();
    void modelVariant_data();
    void modelVariant();
    void missingModelKeyGivesEmptyValueAndEntry();
};

void tst_FormBody::encodesPairs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("first pair") << QByteArray() << "series" << "kelum_rivu"
                                << QByteArray("series=kelum_rivu");
    QTest::newRow("second pair") << QByteArray("a=1") << "b" << "2" << QByteArray("a=1&b=2");
    // A space becomes %20, not the "+" that form encoding also allows.
    QTest::newRow("space") << QByteArray() << "series" << "a b" << QByteArray("series=a%20b");
    QTest::newRow("ampersand") << QByteArray() << "series" << "a b&c"
                               << QByteArray("series=a%20b%26c");
    QTest::newRow("equals") << QByteArray() << "k" << "a=b" << QByteArray("k=a%3Db");
    // A bare "+" would be read back as a space by a form decoder, so it has to be escaped.
    QTest::newRow("plus") << QByteArray() << "k" << "a+b" << QByteArray("k=a%2Bb");
    QTest::newRow("percent") << QByteArray() << "k" << "100%" << QByteArray("k=100%25");
    QTest::newRow("unreserved kept") << QByteArray() << "k" << "Az09-._~"
                                     << QByteArray("k=Az09-._~");
    // The value is turned into UTF-8 first and each byte is escaped by itself: one character, two
    // bytes, %C3%A9.
    QTest::newRow("e acute") << QByteArray() << "k" << QString::fromUtf8("\xc3\xa9")
                             << QByteArray("k=%C3%A9");
    QTest::newRow("key encoded") << QByteArray() << "a b" << "v" << QByteArray("a%20b=v");
    // The value is two characters long and starts with a zero; an encoder that stopped at the zero
    // byte would lose the "x" too.
    QTest::newRow("nul") << QByteArray() << "hwid" << QString(QChar(0)) + "x"
                         << QByteArray("hwid=%00x");
    // A null string still yields its key and "=", so the field is present in the request.
    QTest::newRow("empty value") << QByteArray("a=1") << "fw_mc" << QString()
                                 << QByteArray("a=1&fw_mc=");
    QTest::newRow("empty key and value") << QByteArray() << QString() << QString()
                                         << QByteArray("=");
}

void tst_FormBody::encodesPairs()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    addToUrlQuery(body, key, value);
    QCOMPARE(body, expected);
}

void tst_FormBody::modelVariant_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("first pair") << QByteArray() << QStringLiteral("a@b.com")
                                << QByteArray("email=a%40b.com");
    QTest::newRow("appended") << QByteArray("ssid=1") << QStringLiteral("x y")
                              << QByteArray("ssid=1&email=x%20y");
    QTest::newRow("utf-8") << QByteArray() << QStringLiteral("\u4e2d")
                           << QByteArray("email=%E4%B8%AD");
    QTest::newRow("empty value") << QByteArray() << QString() << QByteArray("email=");
}

void tst_FormBody::modelVariant()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    qAppModel model;
    model.valueAt("email") = value;
    model.addToUrlQuery(body, "email");
    QCOMPARE(body, expected);
}

void tst_FormBody::missingModelKeyGivesEmptyValueAndEntry()
{
    // A model on the stack, so that the dump below shows what this one lookup did.
    qAppModel model;
    QByteArray body("ssid=");
    model.addToUrlQuery(body, "software");
    // The body already ends in "=", yet it is not empty, so "&" is still put before the new pair.
    QCOMPARE(body, QByteArray("ssid=&software="));
    QTemporaryDir dir;
    // The dump makes the side effect visible: looking up a key the model lacks adds it as an empty
    // entry, which is then written out with the rest.
    QVERIFY(model.dumpToFile(dir.filePath("m.xml")));
    QFile f(dir.filePath("m.xml"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("<software>"));
}

// No application object is created; the encoders and the dump need no event loop.
QTEST_APPLESS_MAIN(tst_FormBody)
#include "tst_formbody.moc"

// The reply readers without a network: decoding, the well-formedness gate,
// numbers, the version comparison and the login's code.
#include "ServiceReplies.h"

#include <QDomDocument>
#include <QTest>

#include <climits>

class tst_Replies : public QObject {
    Q_OBJECT
private slots:
    void percentDecode_data();
    void percentDecode();
    void wellFormedGate_data();
    void wellFormedGate();
    void numbers_data();
    void numbers();
    void compareVersion_data();
    void compareVersion();
    void deviceSuffixes();
    void loginCode_data();
    void loginCode();
};

void tst_Replies::percentDecode_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("decoded");
    QTest::newRow("brackets") << QByteArray("%3Ca%3E1%3C/a%3E") << QByteArray("<a>1</a>");
    QTest::newRow("lower-case digits") << QByteArray("%3ca%3e") << QByteArray("<a>");
    QTest::newRow("plus stays") << QByteArray("a+b") << QByteArray("a+b");
    QTest::newRow("lone percent") << QByteArray("100%") << QByteArray("100%");
    QTest::newRow("one digit at end") << QByteArray("x%4") << QByteArray("x%4");
    QTest::newRow("not hex") << QByteArray("%zz%2") << QByteArray("%zz%2");
    QTest::newRow("nul") << QByteArray("a%00b") << QByteArray("a\0b", 3);
    QTest::newRow("once only") << QByteArray("%2541") << QByteArray("%41");
}

void tst_Replies::percentDecode()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, decoded);
    QCOMPARE(service::percentDecode(body), decoded);
}

void tst_Replies::wellFormedGate_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QByteArray("<r><code>1</code></r>") << true;
    QTest::newRow("declared utf-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>")
                                    << true;
    QTest::newRow("truncated") << QByteArray("<r><code>1</code") << false;
    QTest::newRow("two roots") << QByteArray("<a/><b/>") << false;
    QTest::newRow("text only") << QByteArray("hello") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("nesting 32") << QByteArray("<a>").repeated(32) + QByteArray("</a>").repeated(32)
                                << true;
    QTest::newRow("nesting 33") << QByteArray("<a>").repeated(33) + QByteArray("</a>").repeated(33)
                                << false;
    QTest::newRow("nesting 100000")
        << QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) << false;
}

void tst_Replies::wellFormedGate()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, accepted);
    QDomDocument doc;
    QCOMPARE(service::parseReply(xml, doc), accepted);
}

void tst_Replies::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "4096" << 4096;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("junk") << "abc" << 0;
    QTest::newRow("trailing junk") << "12ab" << 0;
    QTest::newRow("int max") << "2147483647" << INT_MAX;
    QTest::newRow("too large") << "2147483648" << 0;
    QTest::newRow("huge") << QString("9").repeated(400) << 0;
}

void tst_Replies::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(service::readNumber(text), value);
}

void tst_Replies::compareVersion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("result");
    QTest::newRow("1.2.0.5 vs 1.10") << "1.2.0.5" << "1.10" << 8;
    QTest::newRow("empty current") << "" << "1.0" << 1;
    QTest::newRow("current 0, empty offered") << "0" << "" << 1;
    QTest::newRow("2.1 vs empty") << "2.1" << "" << -2;
    QTest::newRow("equal") << "1.2.3.4" << "1.2.3.4" << 0;
    QTest::newRow("fourth field") << "1.2.3.4" << "1.2.3.9" << 5;
    QTest::newRow("fifth field ignored") << "1.2.3.4.9" << "1.2.3.4.1" << 0;
    QTest::newRow("current 0.0 is a version") << "0.0" << "0.0" << 0;
    QTest::newRow("blanks and sign") << " 1. +2" << "1.3" << 1;
    QTest::newRow("negative field") << "1.-5" << "1.0" << 5;
    QTest::newRow("junk stops the scan") << "1.x.7" << "1.0.7" << 7;
    QTest::newRow("junk offered") << "1.2" << "abc" << -1;
    QTest::newRow("huge offered saturates") << "1" << "99999999999999999999" << INT_MAX - 1;
    QTest::newRow("difference clamps high") << "-2147483648" << "2147483647" << INT_MAX;
    QTest::newRow("difference clamps low") << "2147483647" << "-2147483648" << INT_MIN;
    QTest::newRow("huge both") << "99999999999" << "88888888888" << 0;
}

void tst_Replies::compareVersion()
{
    QFETCH(QString, current);
    QFETCH(QString, offered);
    QFETCH(int, result);
    QCOMPARE(service::compareVersion(current, offered), result);
}

void tst_Replies::deviceSuffixes()
{
    const int known[] = {1, 2, 3, 4, 7, 9, 10, 11, 12, 14, 16, 17};
    for (int t = -2; t < 60; ++t) {
        const bool isKnown = std::find(std::begin(known), std::end(known), t) != std::end(known);
        QCOMPARE(deviceKeySuffix(t) != nullptr, isKnown);
    }
    QCOMPARE(QByteArray(deviceKeySuffix(16)), QByteArray("gimbal_cmu"));
    QCOMPARE(QByteArray(deviceKeySuffix(12)), QByteArray("bluetooth"));
}

// A login answer's code as the service may write it: pretty-printed, or
// with blanks around it. "0" is a refusal however it is written; any other
// text is the token, without the blanks around it.
void tst_Replies::loginCode_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("refusal");
    QTest::addColumn<QString>("code");
    QTest::newRow("refusal") << QByteArray("<r><code>0</code></r>") << true << "0";
    QTest::newRow("pretty-printed refusal")
        << QByteArray("<r>\n  <code>\n    0\n  </code>\n</r>\n") << true << "0";
    QTest::newRow("blanks around the refusal") << QByteArray("<r><code> 0 </code></r>") << true << "0";
    QTest::newRow("tab and carriage return") << QByteArray("<r><code>\t0\r\n</code></r>") << true << "0";
    QTest::newRow("00 is a token") << QByteArray("<r><code>00</code></r>") << false << "00";
    QTest::newRow("token with blanks") << QByteArray("<r><code>\n  T-1 \n</code></r>") << false << "T-1";
    QTest::newRow("blanks inside a token stay") << QByteArray("<r><code> a b </code></r>") << false << "a b";
    QTest::newRow("blank") << QByteArray("<r><code> </code></r>") << false << "";
    QTest::newRow("no code") << QByteArray("<r><msg>0</msg></r>") << false << "";
}

void tst_Replies::loginCode()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, refusal);
    QFETCH(QString, code);
    QDomDocument doc;
    QVERIFY(service::parseReply(xml, doc));
    QCOMPARE(service::isLoginRefusal(doc.documentElement()), refusal);
    QCOMPARE(service::answerCode(doc.documentElement()), code);
}

QTEST_APPLESS_MAIN(tst_Replies)
#include "tst_replies.moc"

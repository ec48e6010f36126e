// The reply readers without a network: decoding, the well-formedness gate,
// numbers, the version comparison, the login's code and the texts of an
// answer as a service may lay them out.
#include "PrettyXml.h"
#include "ReplyDigest.h"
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
    void elementText_data();
    void elementText();
    void prettyReadsAsOneLine_data();
    void prettyReadsAsOneLine();
    void blankTextIsEmpty_data();
    void blankTextIsEmpty();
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

// Fault model: a service lays its answer out as it likes - each element
// and each text on a line of its own, indented with blanks or tabs, text
// wrapped in a CDATA section. The reader promises that a text reads the same
// however it is laid out: the blanks, tabs and line breaks at its two edges
// are layout, not text. What is inside the text stays as the service wrote
// it, and a character that is no XML white space (a no-break space) is the
// text's own. Driven through the software reader's `ver`, whose text may
// hold blanks.
void tst_Replies::elementText_data()
{
    QTest::addColumn<QByteArray>("inner");
    QTest::addColumn<QString>("text");
    QTest::newRow("on one line") << QByteArray("1.50") << "1.50";
    QTest::newRow("pretty-printed") << QByteArray("\n    1.50\n  ") << "1.50";
    QTest::newRow("tabs and carriage returns") << QByteArray("\r\n\t\t1.50\r\n\t") << "1.50";
    QTest::newRow("blanks inside stay") << QByteArray("\n  1.50 beta 2\n") << "1.50 beta 2";
    QTest::newRow("line break inside stays") << QByteArray("\n  1.50\n  beta\n") << "1.50\n  beta";
    QTest::newRow("CDATA with blanks around") << QByteArray("\n  <![CDATA[1.50]]>\n") << "1.50";
    QTest::newRow("blanks inside CDATA at its edges") << QByteArray("<![CDATA[\n 1.50 \n]]>") << "1.50";
    QTest::newRow("blanks inside CDATA stay") << QByteArray("<![CDATA[ 1.50  b ]]>") << "1.50  b";
    QTest::newRow("text and CDATA") << QByteArray("\n  1.<![CDATA[50]]>\n") << "1.50";
    QTest::newRow("comment inside") << QByteArray("\n  1.<!-- minor -->50\n") << "1.50";
    // An element's text is all the text inside it, as before: a nested
    // element laid out on its own lines reads as its text.
    QTest::newRow("element inside, pretty-printed") << QByteArray("\n  <n>\n    1.50\n  </n>\n") << "1.50";
    QTest::newRow("text and element inside") << QByteArray(" 1.50 <b>beta</b> ") << "1.50 beta";
    QTest::newRow("character references for the blanks") << QByteArray("&#32;1.50&#10;&#9;") << "1.50";
    QTest::newRow("no-break space is the text's own")
        << QByteArray("\xc2\xa0" "1.50\xc2\xa0") << QStringLiteral("\u00a0" "1.50\u00a0");
}

void tst_Replies::elementText()
{
    QFETCH(QByteArray, inner);
    QFETCH(QString, text);
    QDomDocument doc;
    QVERIFY(service::parseReply("<r><code>1</code><ver>" + inner + "</ver></r>", doc));
    QCOMPARE(service::readSoftwareReply(doc.documentElement()).info.ver, text);
}

// Fault model as above: the answers of every kind, written on one line and
// then by a pretty-printer (each element and each text on its own indented
// line). Every reader makes the same of both; `line` is one thing the
// one-line answer reads as, so that a row cannot pass by reading nothing.
void tst_Replies::prettyReadsAsOneLine_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("line");
    const QByteArray latest = "<latest><firmware>1.06</firmware><software>1.50</software></latest>";
    auto software = [&](const char *code, const char *status) {
        return "<reply><code>" + QByteArray(code) + "</code>" + latest
            + "<note>http://h/info?id=sw-1.50&amp;type=0</note><url>http://h/download</url><status>" + status
            + "</status><ver>1.50</ver></reply>";
    };
    QTest::newRow("software, update (status 0)")
        << software("1", "0")
        << "software latest 1.06|1.50 update=1 disabled=0 status=0 1.50|http://h/info?id=sw-1.50&type=0|"
           "http://h/download|0";
    QTest::newRow("software, mandatory update (status 1)")
        << software("1", "1")
        << "software latest 1.06|1.50 update=1 disabled=0 status=1 1.50|http://h/info?id=sw-1.50&type=0|"
           "http://h/download|1";
    QTest::newRow("software, this version disabled (status 2)")
        << software("1", "2")
        << "software latest 1.06|1.50 update=1 disabled=1 status=2 1.50|http://h/info?id=sw-1.50&type=0|"
           "http://h/download|0";
    QTest::newRow("software, no update (code 0)")
        << software("0", "1") << "software latest 1.06|1.50 update=0 disabled=0 status= |||0";
    QTest::newRow("firmware offer")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><reply><latest><id>fw-7</id><ver>1.0.0.1</ver>"
                      "<files><f0 checksum=\"0123456789abcdef0123456789abcdef\" size=\"8192\">fw-7-1.0.0.1.bin"
                      "</f0></files></latest></reply>")
        << "firmware 3|1.0.0.1|http://h/info?id=fw-7&type=0&language=en_US|fw-7-1.0.0.1.bin|8192|"
           "0123456789abcdef0123456789abcdef";
    QTest::newRow("firmware, nothing on offer")
        << QByteArray("<reply><latest><id>fw-7</id><ver></ver><files><f0></f0></files></latest></reply>")
        << "firmware 3||||0|";
    QTest::newRow("debug-mode offer")
        << QByteArray("<reply><code>0</code><latest><id>d</id><ver>2.0</ver><files><f0 size=\"4\">d.bin</f0>"
                      "</files></latest></reply>")
        << "firmware 3|2.0|http://h/info?id=d&type=0&language=en_US|d.bin|4|";
    QTest::newRow("newsletter")
        << QByteArray("<reply><id>news-1</id><code>3</code></reply>")
        << "newsletter http://h/info?id=news-1&type=1&language=en_US|3";
    QTest::newRow("help-pack query")
        << QByteArray("<reply><code>7</code><url>http://h/files/doc.zip</url></reply>")
        << "doc 7|http://h/files/doc.zip";
    QTest::newRow("configuration with help links")
        << QByteArray("<config><Login><Url>http://h/api/login</Url></Login><Register><Url>http://h/register</Url>"
                      "</Register><SoftInfo><Url>http://h/api/software</Url></SoftInfo><WIKI_QOX><page_main>"
                      "<default>http://h/help/main</default><link language=\"zh_CN\">http://h/help/zh</link>"
                      "</page_main><page_info><default>http://h/help/info</default><link language=\"en_US\">"
                      "http://h/help/info/en_US</link></page_info></WIKI_QOX><QueryInfo><Url>http://h/info</Url>"
                      "</QueryInfo></config>")
        << "online_help_info_url=http://h/help/info/en_US";
    QTest::newRow("login token") << QByteArray("<reply><code>T-42</code><msg>ok</msg></reply>")
                                 << "code [T-42] refusal=0";
    QTest::newRow("login refusal")
        << QByteArray("<reply><code>0</code><error_code>3001</error_code></reply>") << "code [0] refusal=1";
}

void tst_Replies::prettyReadsAsOneLine()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, line);
    const QByteArray pretty = websim::prettyPrinted(xml);
    // Each text sits on a line of its own, indented.
    QVERIFY2(pretty.contains(">\n    ") && pretty.contains("\n  </"), pretty.constData());
    QDomDocument oneLineDoc;
    QDomDocument prettyDoc;
    QVERIFY(service::parseReply(xml, oneLineDoc));
    QVERIFY(service::parseReply(pretty, prettyDoc));
    const QStringList oneLine = readEveryWay(oneLineDoc.documentElement());
    QVERIFY2(oneLine.contains(line), qPrintable(oneLine.join('\n')));
    QCOMPARE(readEveryWay(prettyDoc.documentElement()), oneLine);
}

// A text of layout alone is an empty text, and the rules for an empty text
// apply: no file is no offer, no login address is no configuration, no
// `code` is no update and no token.
void tst_Replies::blankTextIsEmpty_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("line");
    QTest::newRow("file reference of blanks in a CDATA section")
        << QByteArray("<r><latest><ver>2.0</ver><files><f0 size=\"5\"><![CDATA[ \n ]]></f0></files></latest></r>")
        << "firmware 3||||0|";
    QTest::newRow("file reference of character-referenced blanks")
        << QByteArray("<r><latest><ver>2.0</ver><files><f0 size=\"5\">&#32;&#10;</f0></files></latest></r>")
        << "firmware 3||||0|";
    QTest::newRow("login address of blanks")
        << QByteArray("<c><Login><Url><![CDATA[  ]]></Url></Login><SoftInfo><Url>s</Url></SoftInfo></c>")
        << "config accepted=0";
    QTest::newRow("software code of blanks")
        << QByteArray("<r><code><![CDATA[ ]]></code><ver>2</ver><status>1</status></r>")
        << "software latest | update=0 disabled=0 status= |||0";
    QTest::newRow("login code of blanks") << QByteArray("<r><code>&#9;&#32;</code></r>") << "code [] refusal=0";
}

void tst_Replies::blankTextIsEmpty()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, line);
    QDomDocument doc;
    QVERIFY(service::parseReply(xml, doc));
    const QStringList read = readEveryWay(doc.documentElement());
    QVERIFY2(read.contains(line), qPrintable(read.join('\n')));
}

QTEST_APPLESS_MAIN(tst_Replies)
#include "tst_replies.moc"

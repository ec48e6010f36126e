// Hostile replies against every reader: truncated, random, percent-garbled,
// deeply nested documents and huge numbers. Nothing may crash (the sanitizer
// build runs this too), hang, or store a value larger than the reply could
// account for. Every document that parses reads the same once a
// pretty-printer has laid it out, each element and each text on a line of
// its own. The seed is printed; KELUM_FUZZ_SEED repeats a run.
#include "PrettyXml.h"
#include "ReplyDigest.h"
#include "ServiceReplies.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QTest>

namespace {

const QByteArray kDocs[] = {
    "<cfg><Login><Url>http://h/login</Url></Login><Register><Url>http://h/reg</Url></Register>"
    "<SoftInfo><Url>http://h/sw</Url></SoftInfo><WIKI_QOX><page_main><a>x</a>"
    "<b language=\"en_US\">y</b></page_main></WIKI_QOX><QueryInfo><Url>q</Url></QueryInfo></cfg>",
    "<r><latest><id>7&amp;8</id><ver>1.2.3.4</ver><files><f0 checksum=\"abc\" size=\"4096\">"
    "file</f0></files></latest></r>",
    "<r><code>1</code><latest><firmware>1.0</firmware><software>1.01</software></latest>"
    "<note>n</note><url>u</url><status>2</status><ver>1.01</ver></r>",
    "<r><id>12</id><code>3</code></r>",
    "<r><code>7</code><url>http://h/doc.zip</url></r>",
};

QByteArray percentGarble(const QByteArray &in, QRandomGenerator &rng)
{
    QByteArray out;
    for (char c : in) {
        const int r = rng.bounded(10);
        if (r == 0)
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else if (r == 1)
            out += '%';
        else if (r == 2)
            out += "%" + QByteArray(1, char(rng.bounded(256)));
        else
            out += c;
    }
    return out;
}

QByteArray mutate(QRandomGenerator &rng)
{
    QByteArray doc = kDocs[rng.bounded(int(std::size(kDocs)))];
    switch (rng.bounded(7)) {
    case 0: // truncated
        return doc.left(rng.bounded(int(doc.size()) + 1));
    case 1: { // random bytes
        QByteArray r(rng.bounded(400), Qt::Uninitialized);
        for (char &c : r)
            c = char(rng.bounded(256));
        return r;
    }
    case 2:
        return percentGarble(doc, rng);
    case 3: { // deeply nested
        const int depth = 1 + rng.bounded(50000);
        return "<r>" + QByteArray("<latest>").repeated(depth) + "<f0 size=\"1\">x</f0>"
            + QByteArray("</latest>").repeated(depth) + "</r>";
    }
    case 4: { // huge numbers and long texts
        QByteArray big = QByteArray::number(rng.generate64()) + QByteArray("9").repeated(rng.bounded(300));
        doc.replace("4096", big);
        doc.replace(">3<", ">" + big + "<");
        doc.replace(">7<", ">-" + big + "<");
        doc.replace("1.2.3.4", big + "." + big);
        return doc;
    }
    case 5: { // flipped bytes
        for (int i = rng.bounded(8); i >= 0; --i)
            if (!doc.isEmpty())
                doc[rng.bounded(int(doc.size()))] = char(rng.bounded(256));
        return doc;
    }
    default: // entities and nesting of the real elements
        doc.replace("<r>", "<r><!DOCTYPE x [<!ENTITY a \"aaaaaaaa\">]>");
        doc.replace("</r>", "<latest><latest><code>&a;&a;</code></latest></latest></r>");
        return doc;
    }
}

} // namespace

class tst_ReplyFuzz : public QObject {
    Q_OBJECT
private slots:
    void hostileRepliesAreHarmless();
};

void tst_ReplyFuzz::hostileRepliesAreHarmless()
{
    bool fixed = false;
    const quint32 seed = quint32(qEnvironmentVariableIntValue("KELUM_FUZZ_SEED", &fixed));
    const quint32 used = fixed ? seed : QRandomGenerator::global()->generate();
    qInfo("seed %u (KELUM_FUZZ_SEED repeats it)", used);
    QRandomGenerator rng(used);
    const QString query = QStringLiteral("http://h/info");
    const QString lang = QStringLiteral("en_US");
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray body = mutate(rng);
        const QByteArray decoded = service::percentDecode(body);
        QVERIFY(decoded.size() <= body.size());
        QDomDocument doc;
        if (!service::parseReply(decoded, doc))
            continue;
        ++parsed;
        const QDomElement root = doc.documentElement();
        // Entities may expand text beyond the raw size: the bound allows
        // for the expansion of the longest test entity.
        const qsizetype bound = decoded.size() * 8 + query.size() + lang.size() + 64;
        const service::ServerConfig cfg = service::readServerConfig(root, lang);
        for (const auto &kv : cfg.values)
            QVERIFY(kv.second.size() <= bound);
        const FirmwareDataInfo fw = service::readFirmwareReply(root, 3, query, lang);
        QCOMPARE(fw.deviceId, 3);
        QVERIFY(fw.ver.size() + fw.url.size() + fw.checksum.size() + fw.noteUrl.size() <= 4 * bound);
        if (fw.url.isEmpty())
            QVERIFY(fw.size == 0 && fw.ver.isEmpty() && fw.noteUrl.isEmpty());
        const service::SoftwareReply sw = service::readSoftwareReply(root);
        QVERIFY(!(sw.disabled && sw.info.mustUpdate));
        QVERIFY(sw.hasUpdate || sw.info.ver.isEmpty());
        QVERIFY(sw.latestFirmware.size() + sw.latestSoftware.size() <= 2 * bound);
        const service::NewsletterReply nl = service::readNewsletterReply(root, query, lang);
        QVERIFY(nl.url.size() <= bound);
        const service::DocQueryReply dq = service::readDocQueryReply(root);
        QVERIFY(dq.url.size() <= bound);
        (void)service::compareVersion(fw.ver, sw.latestFirmware);
        (void)service::compareVersion(sw.latestSoftware, QString::fromLatin1(body.left(64)));
        QDomDocument pretty;
        QVERIFY(service::parseReply(websim::prettyPrinted(decoded), pretty));
        QCOMPARE(readEveryWay(pretty.documentElement()), readEveryWay(root));
    }
    QVERIFY2(parsed > 300, "too few well-formed documents reach the readers");
}

QTEST_APPLESS_MAIN(tst_ReplyFuzz)
#include "tst_replyfuzz.moc"

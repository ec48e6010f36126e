// The local web stand-in itself: control commands, the damaged images and
// packs it builds, slow and reset answers over a real socket, and the
// program's console, which never shows a request body.
#include "WebSim.h"
#include "PrettyXml.h"
#include "SimDefaults.h"
#include "ZipBuild.h"
#include "WaitBound.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

using namespace websim;

namespace {

struct ZipView {
    QList<QByteArray> names;
    QList<quint32> storedCrcs;
    QList<QByteArray> data;
    QList<quint32> declaredSizes; // uncompressed sizes the local headers state
    bool complete = false; // end-of-central-directory record present
};

quint32 le32(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8
        | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray &b, int at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// Walks the local headers of a stored-only archive.
ZipView readZip(const QByteArray &zip)
{
    ZipView v;
    int at = 0;
    while (at + 30 <= zip.size() && le32(zip, at) == 0x04034b50) {
        const quint32 size = le32(zip, at + 18);
        const quint16 nameLen = le16(zip, at + 26);
        if (at + 30 + nameLen + int(size) > zip.size())
            break;
        v.storedCrcs << le32(zip, at + 14);
        v.declaredSizes << le32(zip, at + 22);
        v.names << zip.mid(at + 30, nameLen);
        v.data << zip.mid(at + 30 + nameLen, size);
        at += 30 + nameLen + int(size);
    }
    v.complete = zip.size() >= 22 && le32(zip, int(zip.size()) - 22) == 0x06054b50;
    return v;
}

QByteArray fetch(QNetworkAccessManager &nam, const QNetworkRequest &req, const QByteArray *body,
                 QNetworkReply::NetworkError *error = nullptr)
{
    QNetworkReply *r = body ? nam.post(req, *body) : nam.get(req);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (error)
        *error = r->error();
    const QByteArray data = r->readAll();
    r->deleteLater();
    return data;
}

// A firmware check as the assistant sends it, over the socket; the answer.
QByteArray postCheck(QNetworkAccessManager &nam, const WebSim &sim, const QByteArray &form)
{
    QNetworkRequest req{QUrl(sim.baseUrl() + "/api/firmware")};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return fetch(nam, req, &form);
}

QByteArray checkForm(const QByteArray &series, const QByteArray &hwid)
{
    return "hwid=" + hwid.toPercentEncoding() + "&firmware=1.05&series=" + series + "&ssid=t&software=1.00";
}

const QByteArray kDebugForm = "ssid=t&series=kelum_rivu&debug=1&user=demo%40kelum.test&password=demo";

// The file element of an answer that offers an image, or of one that offers
// none.
bool offersImage(const QByteArray &answer)
{
    return answer.contains("<f0 checksum=") && !answer.contains("<f0></f0>");
}

} // namespace

class tst_WebSim : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void packFaults();
    void imageFaults_data();
    void imageFaults();
    void offersByScenario_data();
    void offersByScenario();
    void offersOnlyToSimulatedHardware_data();
    void offersOnlyToSimulatedHardware();
    void debugOfferFollowsLastCheck_data();
    void debugOfferFollowsLastCheck();
    void debugOfferTiedToTheAskingClient_data();
    void debugOfferTiedToTheAskingClient();
    void prettyLayout_data();
    void prettyLayout();
    void answersOverTheSocket();
    void programPrintsNoBodies();
};

void tst_WebSim::commands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reply");
    QTest::newRow("mode") << "mode software percent" << "ok software percent";
    QTest::newRow("mode reset") << "mode config reset" << "ok config reset";
    QTest::newRow("mode silent") << "mode firmware silent" << "ok firmware silent";
    QTest::newRow("body") << "body newsletter <r><code>2</code></r>" << "ok newsletter body";
    QTest::newRow("delay") << "delay firmware 250" << "ok firmware delay 250";
    QTest::newRow("trickle") << "trickle pack 16 5" << "ok pack trickle 16 5";
    QTest::newRow("clear all") << "clear all" << "ok clear";
    QTest::newRow("image") << "image upper" << "ok image upper";
    QTest::newRow("pack") << "pack crc" << "ok pack crc";
    QTest::newRow("pack with an entry beside doc/") << "pack outside" << "ok pack outside";
    QTest::newRow("offers uniform") << "offers uniform" << "ok offers uniform";
    QTest::newRow("offers by the simulator") << "offers sim" << "ok offers sim";
    QTest::newRow("unknown offers") << "offers newest" << "error: unknown offers \"newest\"";
    QTest::newRow("mode oversized") << "mode login oversized" << "ok login oversized";
    QTest::newRow("mode html") << "mode newsletter html" << "ok newsletter html";
    QTest::newRow("status") << "status login 401" << "ok login status 401";
    QTest::newRow("status not a code") << "status login 42" << "error: status needs a code from 200 to 599";
    QTest::newRow("status of no endpoint") << "status nowhere 500" << "error: unknown endpoint \"nowhere\"";
    QTest::newRow("redirect") << "redirect login 307 http://127.0.0.1:1/api/login"
                              << "ok login redirect 307 http://127.0.0.1:1/api/login";
    QTest::newRow("redirect not a 3xx") << "redirect login 200 /api/login"
                                        << "error: redirect needs a code from 300 to 399 and an address";
    QTest::newRow("redirect without an address") << "redirect login 302"
                                                 << "error: redirect needs a code from 300 to 399 and an address";
    QTest::newRow("image huge") << "image huge" << "ok image huge";
    QTest::newRow("unknown endpoint") << "mode nowhere empty" << "error: unknown endpoint \"nowhere\"";
    QTest::newRow("unknown mode") << "mode login sideways" << "error: unknown mode \"sideways\"";
    QTest::newRow("bad delay") << "delay login -5" << "error: delay needs milliseconds";
    QTest::newRow("bad trickle") << "trickle login x 1" << "error: trickle needs bytes and milliseconds";
    QTest::newRow("unknown command") << "explode" << "error: unknown command \"explode\"";
    QTest::newRow("pretty") << "pretty software on" << "ok software pretty on";
    QTest::newRow("pretty all") << "pretty all on" << "ok all pretty on";
    QTest::newRow("pretty of the image") << "pretty image on" << "error: image answers no XML document";
    QTest::newRow("pretty of no endpoint") << "pretty nowhere on" << "error: unknown endpoint \"nowhere\"";
    QTest::newRow("pretty without on or off") << "pretty login" << "error: pretty needs on or off";
    QTest::newRow("blank") << "   " << "";
}

void tst_WebSim::commands()
{
    QFETCH(QString, line);
    QFETCH(QString, reply);
    WebSim sim;
    QCOMPARE(sim.command(line), reply);
    if (line.startsWith("body")) {
        QCOMPARE(sim.scenario(Newsletter).mode, BodyMode::Custom);
        QCOMPARE(sim.scenario(Newsletter).custom, QByteArray("<r><code>2</code></r>"));
    }
    if (line == "status login 401") {
        // The status alone: the answer keeps its body.
        QCOMPARE(sim.scenario(Login).status, 401);
        QCOMPARE(sim.scenario(Login).mode, BodyMode::Canned);
    }
    if (line.startsWith("redirect login 307")) {
        QCOMPARE(sim.scenario(Login).redirectStatus, 307);
        QCOMPARE(sim.scenario(Login).redirectTo, QByteArray("http://127.0.0.1:1/api/login"));
    }
    if (line == "mode newsletter html")
        QCOMPARE(sim.scenario(Newsletter).status, 200);
    if (line == "pretty software on")
        QVERIFY(sim.scenario(Software).pretty && !sim.scenario(Login).pretty);
    if (line == "pretty all on") {
        for (int e = 0; e < EndpointCount; ++e)
            QCOMPARE(sim.scenario(Endpoint(e)).pretty, answersXml(Endpoint(e)));
    }
    if (line.startsWith("trickle pack")) {
        QCOMPARE(sim.scenario(DocPack).trickleBytes, 16);
        QCOMPARE(sim.scenario(DocPack).trickleMs, 5);
    }
}

void tst_WebSim::packFaults()
{
    WebSim sim;
    const ZipView ok = readZip(sim.pack());
    QVERIFY(ok.complete);
    QCOMPARE(ok.names, QList<QByteArray>{"doc/websim/readme.txt"});
    QCOMPARE(ok.storedCrcs.value(0), crc32(ok.data.value(0)));
    QCOMPARE(crc32("123456789"), 0xCBF43926u); // the standard check value

    sim.setPackFault(PackFault::UnsafeNames);
    const ZipView unsafe = readZip(sim.pack());
    QVERIFY(unsafe.complete);
    QVERIFY(unsafe.names.contains("../x"));
    QVERIFY(unsafe.names.contains("/abs"));
    QVERIFY(unsafe.names.contains("a\\..\\..\\x"));
    QVERIFY(std::any_of(unsafe.names.begin(), unsafe.names.end(),
                        [](const QByteArray &n) { return n.size() > 255; }));

    sim.setPackFault(PackFault::BadCrc);
    const ZipView bad = readZip(sim.pack());
    QVERIFY(bad.complete);
    QVERIFY(bad.storedCrcs.value(0) != crc32(bad.data.value(0)));

    sim.setPackFault(PackFault::Truncated);
    const QByteArray cut = sim.pack();
    QVERIFY(!readZip(cut).complete);
    QVERIFY(cut.size() < WebSim().pack().size());

    // The good entry first, then the fault's: one beside the help tree,
    // then packs to be refused whole.
    sim.setPackFault(PackFault::OutsideDoc);
    QCOMPARE(readZip(sim.pack()).names.mid(1), QList<QByteArray>{"app.conf"});
    sim.setPackFault(PackFault::LinkEntry);
    QCOMPARE(readZip(sim.pack()).names.mid(1),
             (QList<QByteArray>{"doc/websim/first_ok.txt", "doc/websim/evil", "doc/websim/evil/x.txt"}));
    sim.setPackFault(PackFault::HugeEntry);
    const QByteArray huge = sim.pack();
    QVERIFY(huge.size() < 4096);
    QCOMPARE(readZip(huge).declaredSizes.constLast(), 500u * 1000 * 1000);
    sim.setPackFault(PackFault::DeepNesting);
    const ZipView deep = readZip(sim.pack());
    QVERIFY(deep.complete);
    QCOMPARE(deep.names.size(), 1 + 1000);
    QCOMPARE(deep.names.constLast().count('/'), 2 + 1000);
}

void tst_WebSim::imageFaults_data()
{
    QTest::addColumn<ImageFault>("fault");
    QTest::addColumn<bool>("sizeMatches");
    QTest::addColumn<QString>("checksumKind");
    QTest::newRow("none") << ImageFault::None << true << "right";
    QTest::newRow("wrong size") << ImageFault::WrongSize << false << "right";
    QTest::newRow("wrong md5") << ImageFault::WrongMd5 << true << "wrong";
    QTest::newRow("upper-case md5") << ImageFault::UpperCaseMd5 << true << "upper";
    QTest::newRow("empty md5") << ImageFault::EmptyMd5 << true << "empty";
    QTest::newRow("huge size") << ImageFault::HugeSize << false << "right";
}

void tst_WebSim::imageFaults()
{
    QFETCH(ImageFault, fault);
    QFETCH(bool, sizeMatches);
    QFETCH(QString, checksumKind);
    WebSim sim;
    sim.setImageFault(fault);
    LoggedRequest r;
    r.fields = {{"hwid", kelumsim::kDefaultDevices[1].hwId}, {"series", "kelum_rivu_gps"}};
    QCOMPARE(kelumsim::kDefaultDevices[1].type, quint8(3));
    const QByteArray doc = sim.cannedBody(Firmware, r);
    const QRegularExpression f0(R"re(<f0 checksum="([^"]*)" size="(\d+)">)re");
    const auto m = f0.match(QString::fromLatin1(doc));
    QVERIFY2(m.hasMatch(), doc.constData());
    const QByteArray image = sim.image();
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    QCOMPARE(m.captured(2).toLongLong() == image.size(), sizeMatches);
    if (fault == ImageFault::HugeSize)
        QCOMPARE(m.captured(2).toLongLong(), qint64(WebSim::kHugeImageBytes));
    const QString sum = m.captured(1);
    if (checksumKind == "right")
        QCOMPARE(sum, md5);
    else if (checksumKind == "upper")
        QCOMPARE(sum, md5.toUpper());
    else if (checksumKind == "empty")
        QVERIFY(sum.isEmpty());
    else
        QVERIFY(sum.size() == 32 && sum != md5);
}

// A device the simulator does not hold at its start (a gimbal CMU a test
// added, with its hardware ID) gets no file by default; the uniform scenario
// offers 1.0.0.1 for every device, and "clear all" goes back to the default.
void tst_WebSim::offersByScenario_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file"); // the f0 element of the check's answer
    QTest::newRow("default") << "" << QByteArray("<f0></f0>");
    QTest::newRow("uniform") << "offers uniform" << QByteArray(">fw-G7_5C_cmu-1.0.0.1.bin</f0>");
    QTest::newRow("uniform, then clear all") << "offers uniform|clear all" << QByteArray("<f0></f0>");
}

void tst_WebSim::offersByScenario()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    WebSim sim;
    sim.addSimulatedHardware("KCMU000016");
    for (const QString &c : command.split('|', Qt::SkipEmptyParts))
        QVERIFY(sim.command(c).startsWith("ok"));
    LoggedRequest r;
    r.fields = {{"hwid", "KCMU000016"}, {"series", "G7_5C_cmu"}};
    const QByteArray doc = sim.cannedBody(Firmware, r);
    QVERIFY2(doc.contains(file), doc.constData());
}

// Fault model: the assistant may be connected to a real controller while
// the stand-in answers (plugged in after the start, or the stand-in started
// by hand); the only thing its check says about the hardware is the "hwid"
// field. The stand-in offers its made-up image only when that names the
// simulated controller or a device on its bus as the simulator reports them,
// in every offer mode; any other ID gets a "latest" without a file.
void tst_WebSim::offersOnlyToSimulatedHardware_data()
{
    QTest::addColumn<QString>("offers");
    QTest::addColumn<QByteArray>("series");
    QTest::addColumn<QByteArray>("hwid");
    QTest::addColumn<bool>("offered");
    const QByteArray mc = kelumsim::kDefaultControllerHwId;
    const QByteArray imu = kelumsim::kDefaultDevices[0].hwId;
    const QByteArray rx = kelumsim::kDefaultDevices[5].hwId;
    for (const char *mode : {"sim", "uniform"}) {
        const QString offers = QString::fromLatin1(mode);
        const auto row = [mode](const char *what) -> QTestData & { return QTest::addRow("%s: %s", mode, what); };
        const QByteArray mcSeries = "kelum_rivu", imuSeries = "kelum_rivu_imu", rxSeries = "kelum_rivu_receiver24G";
        row("controller, simulated") << offers << mcSeries << mc << true;
        row("controller, another ID") << offers << mcSeries << QByteArray("KRMC000002") << false;
        row("controller, no ID") << offers << mcSeries << QByteArray() << false;
        // What the assistant sends while the controller waits in its loader.
        row("controller, ID 0") << offers << mcSeries << QByteArray("0") << false;
        row("controller, the ID cut short") << offers << mcSeries << mc.left(9) << false;
        row("controller, the ID with more") << offers << mcSeries << mc + "0" << false;
        row("IMU, simulated") << offers << imuSeries << imu << true;
        row("IMU, another ID") << offers << imuSeries << QByteArray("XYIMU00001") << false;
        row("IMU, another ID in its ten-byte field")
            << offers << imuSeries << QByteArray("XY\0\0\0\0\0\0\0\0", 10) << false;
        row("receiver, simulated") << offers << rxSeries << rx << true;
        row("receiver, another ID") << offers << rxSeries << QByteArray("KRRX000002") << false;
    }
}

void tst_WebSim::offersOnlyToSimulatedHardware()
{
    QFETCH(QString, offers);
    QFETCH(QByteArray, series);
    QFETCH(QByteArray, hwid);
    QFETCH(bool, offered);
    WebSim sim;
    QVERIFY(sim.listen(0));
    QVERIFY(sim.command("offers " + offers).startsWith("ok"));
    QNetworkAccessManager nam;
    const QByteArray answer = postCheck(nam, sim, checkForm(series, hwid));
    QVERIFY2(answer.startsWith("<reply><latest>"), answer.constData());
    QVERIFY2(offersImage(answer) == offered, answer.constData());
    QCOMPARE(sim.requestsTo(Firmware).size(), 1);
    QCOMPARE(sim.requestsTo(Firmware).constFirst().field("hwid"), hwid);
}

// The debug-mode query names no hardware: it is answered for the device the
// last check of its series named, and with nothing before any check.
void tst_WebSim::debugOfferFollowsLastCheck_data()
{
    QTest::addColumn<QList<QByteArray>>("checks"); // the hwid of each check before the query
    QTest::addColumn<bool>("offered");
    const QByteArray mc = kelumsim::kDefaultControllerHwId;
    QTest::newRow("no check before") << QList<QByteArray>{} << false;
    QTest::newRow("checked as the simulated controller") << QList<QByteArray>{mc} << true;
    QTest::newRow("checked as another controller") << QList<QByteArray>{"KRMC000002"} << false;
    QTest::newRow("simulated, then another") << QList<QByteArray>{mc, "KRMC000002"} << false;
    QTest::newRow("another, then simulated") << QList<QByteArray>{"KRMC000002", mc} << true;
}

void tst_WebSim::debugOfferFollowsLastCheck()
{
    QFETCH(QList<QByteArray>, checks);
    QFETCH(bool, offered);
    WebSim sim;
    QVERIFY(sim.listen(0));
    QNetworkAccessManager nam;
    for (const QByteArray &hwid : checks)
        postCheck(nam, sim, checkForm("kelum_rivu", hwid));
    // A check of another series changes nothing for this one.
    postCheck(nam, sim, checkForm("kelum_rivu_imu", offered ? "XYIMU00001" : kelumsim::kDefaultDevices[0].hwId));
    const QByteArray answer = postCheck(nam, sim, kDebugForm);
    QCOMPARE(sim.requests().constLast().endpoint, Debug);
    QVERIFY2(answer.startsWith("<reply><code>0</code><latest>"), answer.constData());
    QVERIFY2(offersImage(answer) == offered, answer.constData());
}

// Fault model: several assistants may use one stand-in at once (another
// run's, or one started by hand), each with its own login; one of them may
// be connected to a real controller. The debug-mode query names no hardware,
// only the client's login token. The stand-in answers it with a file only
// when the asking client's own last check of that series, under that token,
// named the simulator's hardware: never for another client's check, never
// for a query or a check without a token, never after "clear all" for a
// check made before it. Each login gets a token of its own, so two clients
// never share one.
void tst_WebSim::debugOfferTiedToTheAskingClient_data()
{
    // Steps, one per item: "<client> login", "<client> check <sim|real>",
    // "<client> debug <file|none>" or "clear all"; clients A, B and N (never
    // logged in: an empty token).
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("another client checked the simulator")
        << QStringList{"A login", "B login", "A check real", "B check sim", "A debug none", "B debug file"};
    QTest::newRow("another client checked the simulator first")
        << QStringList{"A login", "B login", "B check sim", "A check real", "A debug none", "B debug file"};
    QTest::newRow("the other client checked nothing")
        << QStringList{"A login", "B login", "B check sim", "A debug none"};
    QTest::newRow("one client, the simulator") << QStringList{"A login", "A check sim", "A debug file"};
    QTest::newRow("clear all forgets") << QStringList{"A login", "A check sim", "clear all", "A debug none",
                                                      "A check sim", "A debug file"};
    QTest::newRow("no token: nothing to tie the query to")
        << QStringList{"N check sim", "N debug none", "A login", "A check sim", "N debug none"};
    QTest::newRow("a new login asks afresh")
        << QStringList{"A login", "A check sim", "A login", "A debug none", "A check sim", "A debug file"};
}

void tst_WebSim::debugOfferTiedToTheAskingClient()
{
    QFETCH(QStringList, steps);
    WebSim sim;
    QVERIFY(sim.listen(0));
    struct Client {
        QNetworkAccessManager nam;
        QByteArray token;
    };
    std::map<QString, Client> clients;
    QList<QByteArray> tokens;
    const QRegularExpression tokenForm(QStringLiteral("^<reply><code>(demo-[0-9a-f]{16})</code>"));
    for (const QString &step : steps) {
        const QStringList w = step.split(' ');
        if (step == "clear all") {
            QCOMPARE(sim.command(step), QStringLiteral("ok clear"));
            continue;
        }
        Client &c = clients[w[0]];
        if (w[1] == "login") {
            QNetworkRequest req{QUrl(sim.baseUrl() + "/api/login")};
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            const QByteArray form = "email=demo%40kelum.test&password=demo";
            const QString answer = QString::fromLatin1(fetch(c.nam, req, &form));
            const auto m = tokenForm.match(answer);
            QVERIFY2(m.hasMatch(), qPrintable(answer));
            c.token = m.captured(1).toLatin1();
            QVERIFY2(!tokens.contains(c.token), c.token.constData());
            tokens << c.token;
        } else if (w[1] == "check") {
            const QByteArray hwid = w[2] == "sim" ? QByteArray(kelumsim::kDefaultControllerHwId) : "REALMC0001";
            const QByteArray form = "hwid=" + hwid + "&firmware=1.05&series=kelum_rivu&ssid=" + c.token
                + "&software=1.00";
            const QByteArray answer = postCheck(c.nam, sim, form);
            QVERIFY2(offersImage(answer) == (w[2] == "sim"), answer.constData());
        } else {
            const QByteArray form = "ssid=" + c.token + "&series=kelum_rivu&debug=1&user=demo%40kelum.test&password=demo";
            const QByteArray answer = postCheck(c.nam, sim, form);
            QCOMPARE(sim.requests().constLast().endpoint, Debug);
            QVERIFY2(answer.startsWith("<reply><code>0</code><latest>"), answer.constData());
            QVERIFY2(offersImage(answer) == (w[2] == "file"), qPrintable(step + ": " + answer));
        }
    }
}

// The layout a pretty-printer gives: each element and each text on a line
// of its own; mixed content, and what is no XML, as it stands.
void tst_WebSim::prettyLayout_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("pretty");
    QTest::newRow("texts and elements")
        << QByteArray("<?xml version=\"1.0\"?><r><code>1</code><latest><ver>2</ver></latest></r>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <code>\n    1\n  </code>\n  <latest>\n"
                      "    <ver>\n      2\n    </ver>\n  </latest>\n</r>\n");
    QTest::newRow("empty element, attributes, escapes")
        << QByteArray("<r><f0 size=\"1\" c=\"a&quot;&#10;\"/><n>a&amp;b &lt;</n></r>")
        << QByteArray("<r>\n  <f0 size=\"1\" c=\"a&quot;&#10;\">\n  </f0>\n  <n>\n    a&amp;b &lt;\n  </n>\n</r>\n");
    QTest::newRow("CDATA and comment")
        << QByteArray("<r><u><![CDATA[x]]></u><!--c--></r>")
        << QByteArray("<r>\n  <u>\n    <![CDATA[x]]>\n  </u>\n  <!--c-->\n</r>\n");
    QTest::newRow("old layout replaced") << QByteArray("<r>\n\t<a>x</a>\n</r>")
                                         << QByteArray("<r>\n  <a>\n    x\n  </a>\n</r>\n");
    QTest::newRow("mixed content as it stands")
        << QByteArray("<r><n>see <b>this</b> one</n></r>") << QByteArray("<r>\n  <n>see <b>this</b> one</n>\n</r>\n");
    QTest::newRow("not well-formed") << QByteArray("<r><a></r>") << QByteArray("<r><a></r>");
    QTest::newRow("document type") << QByteArray("<!DOCTYPE r><r><a>x</a></r>")
                                   << QByteArray("<!DOCTYPE r><r><a>x</a></r>");
    QTest::newRow("no XML") << QByteArray("\x89PNG\r\n") << QByteArray("\x89PNG\r\n");
}

void tst_WebSim::prettyLayout()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, pretty);
    QCOMPARE(prettyPrinted(xml), pretty);
}

void tst_WebSim::answersOverTheSocket()
{
    WebSim sim;
    QVERIFY(sim.listen(0));
    QNetworkAccessManager nam;
    const QNetworkRequest config{QUrl(sim.configUrl())};
    const QByteArray canned = fetch(nam, config, nullptr);
    QVERIFY(canned.contains("<Login><Url>" + sim.baseUrl().toUtf8() + "/api/login</Url></Login>"));

    sim.setMode(Config, BodyMode::PercentEncoded);
    QCOMPARE(QByteArray::fromPercentEncoding(fetch(nam, config, nullptr)), canned);

    // Pretty-printed, before the mode does its part.
    sim.scenario(Config).pretty = true;
    QCOMPARE(QByteArray::fromPercentEncoding(fetch(nam, config, nullptr)), prettyPrinted(canned));
    sim.setMode(Config, BodyMode::Canned);
    QVERIFY(fetch(nam, config, nullptr).contains("<Login>\n    <Url>\n      " + sim.baseUrl().toUtf8()));
    sim.scenario(Config).pretty = false;

    sim.scenario(Config).trickleBytes = 7;
    sim.scenario(Config).trickleMs = 1;
    QCOMPARE(fetch(nam, config, nullptr), canned);

    // Oversized: the canned answer, then blanks up to the size, sent whole
    // to a reader that takes it.
    sim.setMode(Config, BodyMode::Oversized);
    sim.scenario(Config).trickleBytes = 0;
    const QByteArray big = fetch(nam, config, nullptr);
    QCOMPARE(big.size(), WebSim::kOversizedBytes);
    QVERIFY(big.startsWith(canned));
    QCOMPARE(big.count(' '), big.size() - canned.size() + canned.count(' '));
    QCOMPARE(sim.oversizedProgress(Config).sent, WebSim::kOversizedBytes);
    QVERIFY(sim.oversizedProgress(Config).complete);
    // A client library may send the same request again on a new connection
    // and drop that copy after its first bytes: the answer the client read
    // was still sent whole.
    {
        // The copy is told apart by its query: the client library's own
        // copies of the earlier request may still arrive on a busy machine.
        const QByteArray target = "/kelum-rivu/config.xml?copy=1";
        auto copies = [&] {
            const QList<LoggedRequest> requests = sim.requests();
            return std::count_if(requests.begin(), requests.end(),
                                 [&](const LoggedRequest &r) { return r.target == target; });
        };
        QTcpSocket copy;
        copy.connectToHost(QHostAddress::LocalHost, QUrl(sim.baseUrl()).port());
        QVERIFY(copy.waitForConnected(testwait::kEventMs));
        copy.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] { return copy.bytesAvailable() > 0 || copy.waitForReadyRead(10); },
                                testwait::kEventMs));
        copy.abort();
        QCOMPARE(copies(), 1);
        QCOMPARE(sim.oversizedProgress(Config).sent, WebSim::kOversizedBytes);
        QVERIFY(sim.oversizedProgress(Config).complete);
    }

    sim.clear(Config);
    sim.setMode(Config, BodyMode::Reset);
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QVERIFY(fetch(nam, config, nullptr, &error).isEmpty());
    QVERIFY(error != QNetworkReply::NoError);

    // Silent: the request is taken and logged, and nothing ever comes back;
    // only the client's own time-out ends it.
    sim.setMode(Config, BodyMode::Silent);
    QNetworkRequest patient = config;
    patient.setTransferTimeout(300);
    const qsizetype before = sim.requests().size();
    QVERIFY(fetch(nam, patient, nullptr, &error).isEmpty());
    QCOMPARE(error, QNetworkReply::OperationCanceledError);
    QCOMPARE(sim.requests().size(), before + 1);
    QCOMPARE(sim.requests().constLast().endpoint, Config);
    sim.clear(Config);

    // The login endpoint knows the demo account, plain or hashed.
    QNetworkRequest login{QUrl(sim.baseUrl() + "/api/login")};
    login.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const QByteArray md5 = QCryptographicHash::hash("demo", QCryptographicHash::Md5).toHex();
    QByteArray body = "email=demo%40kelum.test&password=" + md5 + "&series=kelum_rivu&language=en_US";
    // Each accepted login carries a token of its own.
    const QByteArray accepted = fetch(nam, login, &body);
    QCOMPARE(sim.issuedTokens().size(), 1);
    QCOMPARE(accepted, "<reply><code>" + sim.issuedTokens().constLast() + "</code><msg>ok</msg></reply>");
    body = "email=demo%40kelum.test&password=wrong";
    QVERIFY(fetch(nam, login, &body).contains("<error_code>3001</error_code>"));
    const LoggedRequest last = sim.requests().constLast();
    QCOMPARE(last.endpoint, Login);
    QCOMPARE(last.fieldNames(), (QList<QByteArray>{"email", "password"}));
    QCOMPARE(last.field("email"), QByteArray("demo@kelum.test"));
    QCOMPARE(last.contentType, QByteArray("application/x-www-form-urlencoded"));

    // A status of its own: the refusal document comes under 401.
    sim.setStatus(Login, 401);
    QVERIFY(fetch(nam, login, &body, &error).contains("<code>0</code><error_code>3001</error_code>"));
    QCOMPARE(error, QNetworkReply::AuthenticationRequiredError);
    // A page that is no answer, under 200 or the status set.
    sim.setMode(Login, BodyMode::Html);
    QCOMPARE(fetch(nam, login, &body, &error), QByteArray(WebSim::kHtmlPage));
    QCOMPARE(error, QNetworkReply::AuthenticationRequiredError);
    sim.clear(Login);
    sim.setMode(Login, BodyMode::Html);
    QCOMPARE(fetch(nam, login, &body, &error), QByteArray(WebSim::kHtmlPage));
    QCOMPARE(error, QNetworkReply::NoError);
    sim.clear(Login);

    // A redirect is answered once, with its Location; then the endpoint
    // answers as before.
    sim.redirectOnce(Login, 308, "/api/login");
    QNetworkRequest manual = login;
    manual.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    {
        QNetworkReply *r = nam.post(manual, body);
        QVERIFY(QTest::qWaitFor([r] { return r->isFinished(); }, testwait::kEventMs));
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 308);
        QCOMPARE(r->rawHeader("Location"), QByteArray("/api/login"));
        delete r;
    }
    QVERIFY(fetch(nam, manual, &body).contains("<error_code>3001</error_code>"));

    // The debug query shares the firmware address and is told apart by "debug".
    QNetworkRequest fw{QUrl(sim.baseUrl() + "/api/firmware")};
    fw.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QVERIFY(fetch(nam, fw, &kDebugForm).startsWith("<reply><code>0</code><latest>"));
    QCOMPARE(sim.requests().constLast().endpoint, Debug);

    // Unknown paths get a 404 and are logged as such.
    fetch(nam, QNetworkRequest(QUrl(sim.baseUrl() + "/nowhere")), nullptr, &error);
    QCOMPARE(error, QNetworkReply::ContentNotFoundError);
    QCOMPARE(sim.requests().constLast().endpoint, EndpointCount);
}

void tst_WebSim::programPrintsNoBodies()
{
    QProcess p;
    p.start(QStringLiteral(KELUM_WEBSIM_PROGRAM), {"--port", "0"});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), testwait::kEventMs);
    const QString first = QString::fromLatin1(p.readLine());
    const QRegularExpression addr(R"(configuration at (http://127\.0\.0\.1:\d+)/kelum-rivu/config\.xml)");
    const auto m = addr.match(first);
    QVERIFY2(m.hasMatch(), qPrintable(first));
    const QString base = m.captured(1);

    p.write("mode newsletter empty\n");
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(base + "/api/login?x=querysecret")};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QByteArray body = "email=demo%40kelum.test&password=bodysecret";
    fetch(nam, req, &body);
    p.write("log\nquit\n");
    QVERIFY(p.waitForFinished(testwait::kEventMs));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY2(out.contains("ok newsletter empty"), out.constData());
    QVERIFY2(out.contains("\nPOST /api/login\n"), out.constData());
    QVERIFY2(out.contains("ok 1 requests"), out.constData());
    QVERIFY(out.contains("demo account demo@kelum.test\n"));
    QVERIFY(!out.contains("password"));
    QVERIFY(!out.contains("bodysecret"));
    QVERIFY(!out.contains("querysecret"));
}

QTEST_GUILESS_MAIN(tst_WebSim)
#include "tst_websim.moc"

// The service client against the local web stand-in over a real socket: one
// table per reply type (rows are the reply variants; columns the signals in
// order with their arguments, model keys, log and console lines), then the
// request bodies and the reply-slot rules.
#include "WaitBound.h"
#include "ClientRig.h"
#include "FileTree.h"
#include "GlobalCfg.h"
#include "LogCapture.h"
#include "StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

#include <sys/stat.h>

using websim::BodyMode;

// Test-table columns carry a BodyMode as a meta-type value. The macro specialises a global Qt
// template, so it has to stay outside the anonymous namespace below and ahead of the first
// addColumn<BodyMode>().
Q_DECLARE_METATYPE(websim::BodyMode)

namespace {

// The model keys that configuration() and prettyAnswersReadAsOneLine() set to "unset" before a
// request, so that a key the client did not write can be told from one it wrote empty. The latter
// test also compares these keys between its two askings; a key left out here would be neither
// reset nor compared there.
const char *const kConfigKeys[] = {
    "login_server_url",        "reg_server_url",        "forget_password_url",
    "software_update_server_url", "firmware_update_server_url", "firmware_download_server_url",
    "doc_update_url",          "news_update_url",       "query_info_url",
    "online_help_main_url",    "online_help_tools_url", "online_help_info_url"};

// `login` and `registerElement` are whole elements, so a row drops one by passing "", while
// `pageMain` is the inner markup of page_main. The software address "S" and the query address "Q"
// are in every document built here; no firmware address and no tools help link is, which is why a
// row can expect those keys to come out empty.
QByteArray configDoc(const QByteArray &login, const QByteArray &registerElement,
                     const QByteArray &pageMain)
{
    return "<config>" + login + registerElement
        + "<SoftInfo><Url>S</Url></SoftInfo><WIKI_QOX><page_main>" + pageMain
        + "</page_main></WIKI_QOX><QueryInfo><Url>Q</Url></QueryInfo></config>";
}

// One-letter addresses stand out when they come back in a model key: "L" is expected unchanged in
// login_server_url.
const QByteArray kLogin = "<Login><Url>L</Url></Login>";
const QByteArray kRegister = "<Register><Url>R</Url></Register>";

// The stand-in's endpoint that answers a reply type.
websim::Endpoint endpointOf(int type)
{
    // The default branch takes the type for a firmware device type, such as 3. REPLY_TYPE_DOC_FILE
    // would land there too, so a test of the pack download names websim::DocPack itself.
    switch (type) {
    case REPLY_TYPE_CONFIG: return websim::Config;
    case REPLY_TYPE_NEWSLETTER: return websim::Newsletter;
    case REPLY_TYPE_DOC_QUERY: return websim::DocQuery;
    case REPLY_TYPE_SOFTWARE: return websim::Software;
    default: return websim::Firmware;
    }
}

// Sends the request of a reply type; false when the client refused it.
bool sendRequest(DataUploader &client, int type)
{
    // The first four calls give no result back, so true says just that the call was made, not that
    // anything was sent: missingAddressesSendNothing() shows some of them sending nothing. For a
    // device type the client's own answer is passed on.
    switch (type) {
    case REPLY_TYPE_CONFIG: client.requestServerAddress(); return true;
    case REPLY_TYPE_NEWSLETTER: client.requestNewsletter(); return true;
    case REPLY_TYPE_DOC_QUERY: client.requestDoc(); return true;
    case REPLY_TYPE_SOFTWARE: client.requestSoftware(); return true;
    default: return client.requestFirmware(type);
    }
}

// The signals a request ends with when the stand-in's canned answer is read
// (for the firmware check, of device type 3), and when it failed.
QStringList cannedEvents(int type)
{
    // "$B", "$SIZE" and "$MD5" are place marks that the rig's expand() fills in, so these texts
    // have to go through it before they are compared. The default branch has device type 3 written
    // into its text, so it fits a check of that type and no other device.
    switch (type) {
    case REPLY_TYPE_CONFIG: return {"serverAddressStatus(0)"};
    case REPLY_TYPE_NEWSLETTER: return {"showNewsLetter($B/info?id=news-1&type=1&language=en_US|1)"};
    case REPLY_TYPE_SOFTWARE:
        // latestVersion has to come before the check's result: the tests compare the whole list,
        // so order and number of signals count.
        return {"latestVersion(1.0.0.1|1.01)",
                "softwareCheckResult(1.01|$B/info?id=software-1.01&type=0&language=en_US|$B/download|0)"};
    // The pack query ends without a recorded signal, good or bad. Tests of it must look at the
    // log, nDocVersion and the requests to the pack's address instead.
    case REPLY_TYPE_DOC_QUERY: return {};
    default:
        return {"firmwareCheckResult(3|1.0.0.1|$B/info?id=fw-kelum_rivu_gps&type=0&language=en_US|"
                "fw-kelum_rivu_gps-1.0.0.1.bin|$SIZE|$MD5)"};
    }
}
// The trailing " failed" is what parts a failed check from one that found nothing:
// "softwareCheckResult(|||0)" is "no update", the same text with " failed" is a request that
// brought no answer. Both have empty fields, so a test that dropped the suffix would mix them up.
QStringList failedEvents(int type)
{
    switch (type) {
    case REPLY_TYPE_CONFIG: return {"serverAddressStatus(1)"};
    case REPLY_TYPE_NEWSLETTER: return {"newsletterFailed()"};
    case REPLY_TYPE_SOFTWARE: return {"softwareCheckResult(|||0) failed"};
    case REPLY_TYPE_DOC_QUERY: return {};
    default: return {"firmwareCheckResult(3||||0|) failed"};
    }
}

// runRow() fetches these columns by name, and each row streams its values in this order: mode,
// custom body, delay, signals, model keys, log lines, console lines. A new column needs a value in
// every row that uses this set, including those of addTransportRows().
void addReplyColumns()
{
    QTest::addColumn<BodyMode>("mode");
    QTest::addColumn<QByteArray>("custom");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("console");
}

// The rows every reply type has: the body variants of the transport.
void addTransportRows(const QStringList &good, const QStringList &goodKeys,
                      const QStringList &goodLog, const QStringList &goodConsole,
                      const QStringList &failed, const QStringList &malformed, int type)
{
    // Expected when a transfer leaves no usable body, be it empty, reset, timed out or too long.
    // For the newsletter it reads "[48]Nothing received!".
    const QString nothing = QStringLiteral("[%1]Nothing received!").arg(type);
    // This one is looked for on the console, not in the log. The spelling is the client's own and
    // has to match it.
    const QString parse = QStringLiteral("replay = %1 ::XML parse error!").arg(type);
    QTest::newRow("plain") << BodyMode::Canned << QByteArray() << 0 << good << goodKeys
                           << goodLog << goodConsole;
    // The expectations are the very lists of the plain row: undoing the encoding must not show in
    // signals, stored keys, log or console.
    QTest::newRow("percent-encoded") << BodyMode::PercentEncoded << QByteArray() << 0 << good
                                     << goodKeys << goodLog << goodConsole;
    QTest::newRow("empty") << BodyMode::Empty << QByteArray() << 0 << failed << QStringList()
                           << QStringList{nothing} << QStringList();
    // The transfer itself succeeds here, so the log still reports a good network reply and the
    // fault shows up as a parse error on the console. That sets this row apart from "empty" and
    // "reset", whose trouble is logged.
    QTest::newRow("malformed") << BodyMode::Malformed << QByteArray() << 0 << malformed
                               << QStringList() << QStringList{QStringLiteral("---- Network Reply OK!")}
                               << QStringList{parse};
    QTest::newRow("reset") << BodyMode::Reset << QByteArray() << 0 << failed << QStringList()
                           << QStringList{QStringLiteral("Network error : "), nothing}
                           << QStringList();
    QTest::newRow("timeout") << BodyMode::Canned << QByteArray() << 3000 << failed
                             << QStringList()
                             << QStringList{QStringLiteral("Network error : 5"), nothing}
                             << QStringList();
    // Half the document, then a reset: what came is not the answer.
    QTest::newRow("cut") << BodyMode::Cut << QByteArray() << 0 << failed << QStringList()
                         << QStringList{QStringLiteral("Network error : ")} << QStringList();
    // The good document, then blanks past any document's limit: dropped as
    // soon as it is too long, never read as the good answer.
    QTest::newRow("oversized") << BodyMode::Oversized << QByteArray() << 0 << failed
                               << QStringList()
                               << QStringList{QStringLiteral("[%1]Reply past its limit").arg(type),
                                              nothing}
                               << QStringList();
}

} // namespace

class tst_DataUpload : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void configuration_data();
    void configuration();
    void firmware_data();
    void firmware();
    void software_data();
    void software();
    void newsletter_data();
    void newsletter();
    void packQuery_data();
    void packQuery();
    void prettyAnswersReadAsOneLine_data();
    void prettyAnswersReadAsOneLine();

    void statusAndPages_data();
    void statusAndPages();
    void packDownload_data();
    void packDownload();
    void requestBodies_data();
    void requestBodies();
    void nulInHwidAndEmptyMcVersionStillSent();
    void packQuerySendsLocalVersion();
    void firmwareSlotRules();
    void resetAllLetsASecondCheckOut();
    void twoSoftwareChecksGiveOneResult();
    void nonWebAddressesAreNeverOpened_data();
    void nonWebAddressesAreNeverOpened();
    void configurationFromALocalFile_data();
    void configurationFromALocalFile();
    void missingAddressesSendNothing();

private:
    // Works on the current row of a table made with addReplyColumns(); with any other set of
    // columns its QFETCH lines would not find their data. `send` has to start a request of the
    // given `type`, as that is the reply waited for.
    void runRow(int type, const std::function<void()> &send);
    std::unique_ptr<ClientRig> rig;
};

void tst_DataUpload::init()
{
    rig = std::make_unique<ClientRig>();
    QFile::remove(userDataDir() + "/app.conf");
}

void tst_DataUpload::cleanup()
{
    rig.reset();
}

void tst_DataUpload::runRow(int type, const std::function<void()> &send)
{
    QFETCH(BodyMode, mode);
    QFETCH(QByteArray, custom);
    QFETCH(int, delayMs);
    QFETCH(QStringList, events);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, log);
    QFETCH(QStringList, console);
    const websim::Endpoint endpoint = endpointOf(type);
    // `custom` counts only with BodyMode::Custom; in the other rows it is an empty filler and the
    // mode alone picks the body.
    if (mode == BodyMode::Custom)
        rig->sim.setBody(endpoint, custom);
    else
        rig->sim.setMode(endpoint, mode);
    // The short timeout is set just for rows with a delay, so a slow machine cannot make the other
    // rows fail by running into 300 ms.
    rig->sim.scenario(endpoint).delayMs = delayMs;
    if (delayMs > 0)
        rig->client.setTransferTimeout(300);

    // Both captures start before send(), since some expected lines, such as "Fetching Server
    // config ...", come from the sending and not from the reply.
    LogCapture logs;
    StdoutCapture out;
    send();
    // The outcome is kept and checked only after finish() has ended the console capture: a failing
    // QVERIFY returns at once and would skip that step.
    const bool settled = rig->settle(type);
    const QStringList consoleLines = QString::fromUtf8(out.finish()).split('\n');
    QVERIFY(settled);
    // The whole list is compared, so an extra signal, a missing one or a changed order fails the
    // row.
    QCOMPARE(rig->events, rig->expand(events));
    // A key entry is split at its first '='; whatever follows belongs to the value, further '='
    // signs included. "online_help_tools_url=" therefore asks for an empty value, which differs
    // from the "unset" of a key nobody wrote.
    for (const QString &kv : keys) {
        const QString key = kv.section('=', 0, 0);
        QCOMPARE(qAppModel::_instance->valueAt(key.toStdString()), rig->expand(kv.section('=', 1)));
    }
    QString missing;
    QVERIFY2(inOrder(logs.messages(), rig->expand(log), &missing),
             qPrintable(missing + " not in\n" + logs.text));
    QVERIFY2(inOrder(consoleLines, rig->expand(console), &missing), qPrintable(missing));
    // Whatever the outcome, the reply slot must be free again. A slot left busy after a failure
    // would make the client refuse the next firmware check of that device.
    QVERIFY(rig->client.isReplyFinished(type));
    // Guards against a row that passes because nothing was ever sent.
    QCOMPARE(rig->sim.requests().isEmpty(), false);
    if (mode == BodyMode::Oversized)
        QVERIFY(!rig->sim.oversizedProgress(endpoint).complete);
}

void tst_DataUpload::configuration_data()
{
    addReplyColumns();
    const QStringList ok = cannedEvents(REPLY_TYPE_CONFIG);
    const QStringList failed = failedEvents(REPLY_TYPE_CONFIG);
    // The register, forgotten-password and help addresses carry the language at their end, the
    // service's query addresses do not.
    const QStringList standIn{
        "login_server_url=$B/api/login",       "reg_server_url=$B/register/en_US",
        "forget_password_url=$B/forgot/en_US", "software_update_server_url=$B/api/software",
        "firmware_update_server_url=$B/api/firmware", "firmware_download_server_url=$B/api/download",
        "doc_update_url=$B/api/doc",           "news_update_url=$B/api/newsletter",
        "query_info_url=$B/info",              "online_help_main_url=$B/help/main/en_US",
        "online_help_tools_url=$B/help/tools/en_US", "online_help_info_url=$B/help/info/en_US"};
    addTransportRows(ok, standIn, {"Fetching Server config ...", "[0] ---- Network Reply OK!"},
                     {}, failed, failed, 0);
    // A refused document must store nothing at all. configDoc() always names the software address
    // "S", so "unset" in software_update_server_url shows that even the good parts of such a
    // document were left alone.
    const QStringList unchanged{"login_server_url=unset", "reg_server_url=unset",
                                "software_update_server_url=unset"};
    QTest::newRow("Login missing") << BodyMode::Custom << configDoc("", kRegister, "<a>h</a>") << 0
                                   << failed << unchanged << QStringList() << QStringList();
    // An empty login address counts like a missing Login element: the document is refused.
    QTest::newRow("Login Url empty")
        << BodyMode::Custom << configDoc("<Login><Url></Url></Login>", kRegister, "") << 0
        << failed << unchanged << QStringList() << QStringList();
    // Without Register the document is still accepted, and the language is appended to an empty
    // address, which gives "/en_US". The document has no firmware address, so that key goes from
    // "unset" to empty and does not keep its old value.
    QTest::newRow("Register missing")
        << BodyMode::Custom << configDoc(kLogin, "", "<a>h</a>") << 0 << ok
        << QStringList{"login_server_url=L", "reg_server_url=/en_US", "forget_password_url=/en_US",
                       "software_update_server_url=S", "firmware_update_server_url=",
                       "query_info_url=Q", "online_help_main_url=h", "online_help_tools_url="}
        << QStringList() << QStringList();
    // No child is marked en_US, so the first child is taken, although it has no language at all.
    QTest::newRow("help link, no match")
        << BodyMode::Custom << configDoc(kLogin, kRegister, "<a>first</a><b language=\"zh_CN\">z</b>")
        << 0 << ok << QStringList{"online_help_main_url=first"} << QStringList() << QStringList();
    // Of two children that match the language the later one wins: "two", not "one".
    QTest::newRow("help link, two matches")
        << BodyMode::Custom
        << configDoc(kLogin, kRegister,
                     "<a>first</a><b language=\"en_US\">one</b><c language=\"en_US\">two</c>")
        << 0 << ok << QStringList{"online_help_main_url=two"} << QStringList() << QStringList();
    // A match beats every child before it, wherever it stands: "zh" is another language, "x" has
    // none, so "en" is chosen.
    QTest::newRow("help link, later match")
        << BodyMode::Custom
        << configDoc(kLogin, kRegister,
                     "<a language=\"zh_CN\">zh</a><b>x</b><c language=\"en_US\">en</c>")
        << 0 << ok << QStringList{"online_help_main_url=en"} << QStringList() << QStringList();
    // With no match the first child node decides, and here that is bare text. The result is empty
    // even though an element with text follows.
    QTest::newRow("help link, first child text")
        << BodyMode::Custom << configDoc(kLogin, kRegister, "text<a>a</a>") << 0 << ok
        << QStringList{"online_help_main_url="} << QStringList() << QStringList();
}

// Besides the shared checks of runRow(), this holds bConfigLoaded to the status signalled and
// looks at the request itself, a plain GET of the configuration's path.
void tst_DataUpload::configuration()
{
    for (const char *key : kConfigKeys)
        qAppModel::_instance->valueAt(key) = QStringLiteral("unset");
    QFETCH(QStringList, events);
    runRow(REPLY_TYPE_CONFIG, [this] { rig->client.requestServerAddress(); });
    // The flag must be set just in the rows that expect status 0. A refused or failed document
    // that set it would let the client take its addresses for loaded.
    QCOMPARE(rig->client.bConfigLoaded, events == QStringList{"serverAddressStatus(0)"});
    const websim::LoggedRequest r = rig->sim.requests().constFirst();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path(), QByteArray("/kelum-rivu/config.xml"));
}

void tst_DataUpload::firmware_data()
{
    addReplyColumns();
    // No " failed" at the end: a reply with nothing to offer is a valid answer.
    const QStringList empty{"firmwareCheckResult(3||||0|)"};
    const QStringList failed = failedEvents(3);
    addTransportRows(cannedEvents(3), {}, {"Checking new firmware...,_DeviceId = 3", "[3] ---- Network Reply OK!"},
                     {}, failed, failed, 3);
    // The file name is the text of f0, and without it there is nothing to download. Id, version,
    // checksum and size are given, yet each field of the result is expected empty.
    QTest::newRow("f0 empty")
        << BodyMode::Custom
        << QByteArray("<r><latest><id>9</id><ver>2.0</ver><files><f0 checksum=\"ab\" "
                      "size=\"5\"></f0></files></latest></r>")
        << 0 << empty << QStringList() << QStringList() << QStringList();
    // A size that is no number becomes 0, and the offer stands with its other fields.
    QTest::newRow("size abc")
        << BodyMode::Custom
        << QByteArray("<r><latest><id>9</id><ver>2.0</ver><files><f0 checksum=\"ab\" "
                      "size=\"abc\">f</f0></files></latest></r>")
        << 0 << QStringList{"firmwareCheckResult(3|2.0|$B/info?id=9&type=0&language=en_US|f|0|ab)"}
        << QStringList() << QStringList() << QStringList();
    // Missing parts leave gaps but do not sink the offer: with no id the note's address keeps an
    // empty "id=", and the checksum field at the end stays empty.
    QTest::newRow("no checksum")
        << BodyMode::Custom
        << QByteArray("<r><latest><ver>2.0</ver><files><f0 size=\"12\">f</f0></files></latest></r>")
        << 0 << QStringList{"firmwareCheckResult(3|2.0|$B/info?id=&type=0&language=en_US|f|12|)"}
        << QStringList() << QStringList() << QStringList();
}

void tst_DataUpload::firmware()
{
    rig->sim.setOffers(websim::Offers::Uniform); // the offer the rows name
    rig->sim.addSimulatedHardware("G1");
    qAppModel::_instance->valueAt("hwid_gps") = QStringLiteral("G1");
    qAppModel::_instance->valueAt("fw_gps") = QStringLiteral("1.0.0.0");
    // A failing QVERIFY in the lambda leaves just the lambda. runRow() still goes on, but the row
    // is already marked as failed.
    runRow(3, [this] { QVERIFY(rig->client.requestFirmware(3)); });
}

void tst_DataUpload::software_data()
{
    addReplyColumns();
    const QStringList failed = failedEvents(REPLY_TYPE_SOFTWARE);
    addTransportRows(cannedEvents(REPLY_TYPE_SOFTWARE), {}, {"[51] ---- Network Reply OK!"},
                     {"software :ver=1.01,note=$B/info?id=software-1.01&type=0&language=en_US,"
                      "url=$B/download,status=0"},
                     failed, failed, 51);
    // "F" and "S" are expected in latestVersion whatever the code says, because the newest
    // versions are reported even when there is no update.
    const QByteArray latest = "<latest><firmware>F</firmware><software>S</software></latest>";
    // Code 0 overrides the rest of the reply: version 9 is not offered, and status 2 raises no
    // currentVersionDisabled().
    QTest::newRow("code 0")
        << BodyMode::Custom << "<r><code>0</code>" + latest + "<ver>9</ver><status>2</status></r>"
        << 0 << QStringList{"latestVersion(F|S)", "softwareCheckResult(|||0)"} << QStringList()
        << QStringList() << QStringList{"no software updates!"};
    // Status 1 marks a mandatory update and shows as the last field of the result, 1 where the
    // other statuses give 0.
    QTest::newRow("status 1")
        << BodyMode::Custom
        << "<r><code>1</code>" + latest + "<note>n</note><url>u</url><status>1</status><ver>2</ver></r>"
        << 0 << QStringList{"latestVersion(F|S)", "softwareCheckResult(2|n|u|1)"} << QStringList()
        << QStringList() << QStringList{"software :ver=2,note=n,url=u,status=1"};
    // Status 2 disables the running version. That goes out as a signal of its own between the
    // other two, while the mandatory field stays 0.
    QTest::newRow("status 2")
        << BodyMode::Custom
        << "<r><code>1</code>" + latest + "<note>n</note><url>u</url><status>2</status><ver>2</ver></r>"
        << 0
        << QStringList{"latestVersion(F|S)", "currentVersionDisabled()", "softwareCheckResult(2|n|u|0)"}
        << QStringList() << QStringList() << QStringList{"software :ver=2,note=n,url=u,status=2"};
    // Undoing the percent-encoding must leave '+' alone, unlike form decoding, which would turn
    // "1.0+b" into "1.0 b". The reply has no latest, note or url, so those fields come out empty.
    QTest::newRow("percent-encoded, plus kept")
        << BodyMode::Custom
        << QByteArray("%3Cr%3E%3Ccode%3E1%3C/code%3E%3Cver%3E1.0+b%3C/ver%3E%3C/r%3E") << 0
        << QStringList{"latestVersion(|)", "softwareCheckResult(1.0+b|||0)"} << QStringList()
        << QStringList() << QStringList();
}

void tst_DataUpload::software()
{
    rig->sim.setOffers(websim::Offers::Uniform); // the latest firmware the rows name
    runRow(REPLY_TYPE_SOFTWARE, [this] { rig->client.requestSoftware(); });
}

void tst_DataUpload::newsletter_data()
{
    addReplyColumns();
    addTransportRows(cannedEvents(REPLY_TYPE_NEWSLETTER), {}, {"[48] ---- Network Reply OK!"}, {},
                     failedEvents(REPLY_TYPE_NEWSLETTER), failedEvents(REPLY_TYPE_NEWSLETTER), 48);
    QTest::newRow("ampersand in id")
        << BodyMode::Custom << QByteArray("<r><id>a&amp;b</id><code>4</code></r>") << 0
        << QStringList{"showNewsLetter($B/info?id=a&b&type=1&language=en_US|4)"} << QStringList()
        << QStringList() << QStringList();
    // A code that is no number is read as 0, and the newsletter is still shown rather than counted
    // as failed.
    QTest::newRow("code not a number")
        << BodyMode::Custom << QByteArray("<r><id>7</id><code>x1</code></r>") << 0
        << QStringList{"showNewsLetter($B/info?id=7&type=1&language=en_US|0)"} << QStringList()
        << QStringList() << QStringList();
}

void tst_DataUpload::newsletter()
{
    runRow(REPLY_TYPE_NEWSLETTER, [this] { rig->client.requestNewsletter(); });
}

// This table has columns of its own because the pack query emits no signal: what it did is seen
// from the number of pack downloads, the client's nDocVersion and one log line.
void tst_DataUpload::packQuery_data()
{
    QTest::addColumn<BodyMode>("mode");
    QTest::addColumn<QByteArray>("custom");
    QTest::addColumn<int>("packGets");
    QTest::addColumn<int>("docVersion");
    QTest::addColumn<QString>("logLine");
    // Code 0 means that the local pack is current, so the address beside it must not be fetched.
    QTest::newRow("code 0") << BodyMode::Custom << QByteArray("<r><code>0</code><url>x</url></r>")
                            << 0 << 0 << "Docs is already newest!";
    // The canned answer names version 7, which the client takes over, and it asks for the pack
    // once.
    QTest::newRow("code 7") << BodyMode::Canned << QByteArray() << 1 << 7
                            << "[49] ---- Network Reply OK!";
    QTest::newRow("empty") << BodyMode::Empty << QByteArray() << 0 << 0 << "[49]Nothing received!";
    QTest::newRow("malformed") << BodyMode::Malformed << QByteArray() << 0 << 0
                               << "[49] ---- Network Reply OK!";
}

void tst_DataUpload::packQuery()
{
    QFETCH(BodyMode, mode);
    QFETCH(QByteArray, custom);
    QFETCH(int, packGets);
    QFETCH(int, docVersion);
    QFETCH(QString, logLine);
    if (mode == BodyMode::Custom)
        rig->sim.setBody(websim::DocQuery, custom);
    else
        rig->sim.setMode(websim::DocQuery, mode);
    LogCapture logs;
    rig->client.requestDoc();
    // The pack is asked for when the query's answer has been read, so the query is waited for
    // first and the download second.
    QVERIFY(rig->settle(REPLY_TYPE_DOC_QUERY));
    QVERIFY(rig->settle(REPLY_TYPE_DOC_FILE));
    QVERIFY2(logs.messages().contains(logLine), qPrintable(logs.text));
    QCOMPARE(rig->sim.requestsTo(websim::DocPack).size(), packGets);
    QCOMPARE(rig->client.nDocVersion, docVersion);
    QVERIFY(rig->events.isEmpty());
    QVERIFY(rig->client.isReplyFinished(REPLY_TYPE_DOC_QUERY));
    QVERIFY(rig->client.isReplyFinished(REPLY_TYPE_DOC_FILE));
}

// Fault model: the service writes its answers pretty-printed, each element
// and each text on a line of its own between its tags, indented (the
// stand-in's `pretty` layout). The client promises that such an answer is
// the answer written on one line: the same signals with the same texts,
// the same addresses stored, the same console lines, the same pack fetched.
// Each row is asked twice, on one line and pretty-printed; `events` is what
// the one-line answer gives ("$B" the stand-in's address; an empty `custom`
// is its canned answer).
void tst_DataUpload::prettyAnswersReadAsOneLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("custom");
    QTest::addColumn<QStringList>("events");
    const QByteArray latest = "<latest><firmware>1.06</firmware><software>1.50</software></latest>";
    // Builds the software reply for one code and status. "$B" is filled in later by the test, and
    // "&amp;" is the XML form of the plain '&' that the expected signals show.
    auto software = [&](const char *code, const char *status) {
        return "<reply><code>" + QByteArray(code) + "</code>" + latest
            + "<note>$B/info?id=sw-1.50&amp;type=0&amp;language=en_US</note><url>$B/download</url><status>"
            + status + "</status><ver>1.50</ver></reply>";
    };
    // The %1 left open is the mandatory field. arg(1) belongs to status 1 alone; statuses 0 and 2
    // use arg(0).
    const QString offer = QStringLiteral("softwareCheckResult(1.50|$B/info?id=sw-1.50&type=0&language=en_US|$B/download|%1)");
    QTest::newRow("software, update (status 0)")
        << int(REPLY_TYPE_SOFTWARE) << software("1", "0") << QStringList{"latestVersion(1.06|1.50)", offer.arg(0)};
    QTest::newRow("software, mandatory update (status 1)")
        << int(REPLY_TYPE_SOFTWARE) << software("1", "1") << QStringList{"latestVersion(1.06|1.50)", offer.arg(1)};
    QTest::newRow("software, this version disabled (status 2)")
        << int(REPLY_TYPE_SOFTWARE) << software("1", "2")
        << QStringList{"latestVersion(1.06|1.50)", "currentVersionDisabled()", offer.arg(0)};
    // Status 1 would be a mandatory update, but code 0 says there is none, so the result is empty.
    QTest::newRow("software, no update (code 0)")
        << int(REPLY_TYPE_SOFTWARE) << software("0", "1")
        << QStringList{"latestVersion(1.06|1.50)", "softwareCheckResult(|||0)"};
    QTest::newRow("firmware offer") << 3 << QByteArray() << cannedEvents(3);
    QTest::newRow("newsletter") << int(REPLY_TYPE_NEWSLETTER) << QByteArray() << cannedEvents(REPLY_TYPE_NEWSLETTER);
    QTest::newRow("help-pack query")
        << int(REPLY_TYPE_DOC_QUERY) << QByteArray("<reply><code>7</code><url>$B/files/doc.zip</url></reply>")
        << QStringList();
    QTest::newRow("configuration") << int(REPLY_TYPE_CONFIG) << QByteArray() << cannedEvents(REPLY_TYPE_CONFIG);
}

void tst_DataUpload::prettyAnswersReadAsOneLine()
{
    QFETCH(int, type);
    QFETCH(QByteArray, custom);
    QFETCH(QStringList, events);
    rig->sim.setOffers(websim::Offers::Uniform);
    rig->sim.addSimulatedHardware("G1");
    qAppModel::_instance->valueAt("hwid_gps") = QStringLiteral("G1");
    qAppModel::_instance->valueAt("fw_gps") = QStringLiteral("1.0.0.0");
    const websim::Endpoint endpoint = endpointOf(type);
    if (!custom.isEmpty())
        rig->sim.setBody(endpoint, custom.replace("$B", rig->base.toUtf8()));
    // What one asking leaves behind. The two readings are compared member by member, so a failure
    // names the part that differs.
    struct Reading {
        QStringList events;
        QStringList keys;
        QStringList console;
        QList<QByteArray> packFetched;
    };
    // Asks once in the given layout and gathers the outcome. Requests and signals are cleared
    // first, so that the second reading holds nothing of the first.
    auto ask = [&](bool pretty) {
        rig->sim.scenario(endpoint).pretty = pretty;
        rig->sim.clearRequests();
        rig->events.clear();
        // Without this second reset the addresses stored by the one-line asking would still be in
        // the model, and a pretty-printed answer that stored nothing would look the same.
        if (type == REPLY_TYPE_CONFIG) {
            for (const char *key : kConfigKeys)
                qAppModel::_instance->valueAt(key) = QStringLiteral("unset");
        }
        Reading r;
        StdoutCapture out;
        const bool sent = sendRequest(rig->client, type);
        const bool settled = rig->settle(type) && rig->settle(REPLY_TYPE_DOC_FILE);
        // Just the lines that contain "software" are kept. That covers both the offer line and "no
        // software updates!", and leaves out other console output.
        r.console = QString::fromUtf8(out.finish()).split('\n').filter(QStringLiteral("software"));
        // QVERIFY cannot be used in a lambda that returns a value, since it returns without one. A
        // request that was refused or did not settle is noted as an extra event instead, which
        // makes the comparison with the expected events fail.
        if (!sent || !settled)
            r.events << QStringLiteral("(not sent or not settled)");
        r.events += rig->events;
        // The keys are read for every type, so an answer that is no configuration must leave them
        // the same in both layouts too.
        for (const char *key : kConfigKeys)
            r.keys << QString::fromLatin1(key) + '=' + qAppModel::_instance->valueAt(key);
        for (const websim::LoggedRequest &q : rig->sim.requestsTo(websim::DocPack))
            r.packFetched << q.target;
        return r;
    };
    const Reading oneLine = ask(false);
    QVERIFY2(oneLine.events == rig->expand(events), qPrintable(oneLine.events.join(QLatin1Char('\n'))));
    // This check and the two after it pin down that the one-line answer had its effect. Without
    // them two empty readings would agree, and the comparison below would prove nothing.
    if (type == REPLY_TYPE_DOC_QUERY)
        QCOMPARE(oneLine.packFetched, QList<QByteArray>{"/files/doc.zip"});
    if (type == REPLY_TYPE_CONFIG)
        QVERIFY(oneLine.keys.contains("online_help_tools_url=" + rig->base + "/help/tools/en_US"));
    if (type == REPLY_TYPE_SOFTWARE)
        QCOMPARE(oneLine.console.size(), 1);
    const Reading pretty = ask(true);
    QCOMPARE(pretty.events, oneLine.events);
    QCOMPARE(pretty.keys, oneLine.keys);
    QCOMPARE(pretty.console, oneLine.console);
    QCOMPARE(pretty.packFetched, oneLine.packFetched);
}

// The HTTP status does not decide whether a reply is the service's answer:
// under a content or server error status (401, 404, 500, 503) the body is
// read like any other; a protocol error (Qt reports 400 as one) fails the
// request. What decides is the body: a well-formed page that is no answer of
// the service (a maintenance page, a portal) is a failed request, under any
// status, never "nothing new".
// Under an HTTP error status nothing but a login's refusal is read, and no
// query is a login: the service's own answer under such a status, a
// gateway's error document that carries a `code`, a page - each is a failed
// request, never "nothing new", a token or a version. Below 400 a page that
// is no answer fails as well, and the answer is read.
void tst_DataUpload::statusAndPages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shape"); // the canned answer, an html page or a gateway's error document
    QTest::addColumn<bool>("answered");
    // Every request kind is crossed with every shape, 5 times 10 rows, named like "firmware, page
    // under 404". The single shape that counts as answered is the service's own answer under 200.
    const struct {
        const char *name;
        int type;
    } kinds[] = {{"firmware", 3}, {"software", REPLY_TYPE_SOFTWARE}, {"newsletter", REPLY_TYPE_NEWSLETTER},
                 {"pack query", REPLY_TYPE_DOC_QUERY}, {"configuration", REPLY_TYPE_CONFIG}};
    const struct {
        const char *name;
        int status;
        const char *shape;
        bool answered;
    } shapes[] = {
        {"answer under 200", 200, "answer", true},
        {"answer under 400", 400, "answer", false},      {"answer under 401", 401, "answer", false},
        {"answer under 404", 404, "answer", false},      {"answer under 500", 500, "answer", false},
        {"answer under 503", 503, "answer", false},      {"page under 200", 200, "page", false},
        {"page under 404", 404, "page", false},          {"page under 503", 503, "page", false},
        {"error document under 503", 503, "error", false},
    };
    for (const auto &k : kinds)
        for (const auto &sh : shapes)
            QTest::addRow("%s, %s", k.name, sh.name) << k.type << sh.status << QString(sh.shape) << sh.answered;
}

void tst_DataUpload::statusAndPages()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QString, shape);
    QFETCH(bool, answered);
    const websim::Endpoint endpoint = endpointOf(type);
    // The pack query answers "the local pack is current": no pack is
    // fetched either way.
    if (type == REPLY_TYPE_DOC_QUERY)
        rig->sim.setBody(endpoint, "<reply><code>0</code></reply>");
    rig->sim.setOffers(websim::Offers::Uniform); // the offers the canned answers name
    rig->sim.addSimulatedHardware("G1");
    qAppModel::_instance->valueAt("hwid_gps") = QStringLiteral("G1");
    // This comes after the pack query's body has been set above, so that a page or an error
    // document replaces it. In the "answer" shape neither branch runs, and the canned answer or
    // that body stays.
    if (shape == "page")
        rig->sim.setMode(endpoint, BodyMode::Html);
    else if (shape == "error")
        rig->sim.setBody(endpoint, "<error><code>503</code><message>Service Unavailable</message></error>");
    rig->sim.setStatus(endpoint, status);
    LogCapture logs;
    QVERIFY(sendRequest(rig->client, type));
    QVERIFY(rig->settle(type));
    QCOMPARE(rig->events, rig->expand(answered ? cannedEvents(type) : failedEvents(type)));
    QVERIFY(rig->client.isReplyFinished(type));
    // One request and no more: an error status must not make the client ask again.
    QCOMPARE(rig->sim.requestsTo(endpoint).size(), 1);
    // For this type the expected signals are empty whether the query was answered or failed, so
    // the comparison above cannot tell the two apart. The log line can.
    if (type == REPLY_TYPE_DOC_QUERY) {
        QCOMPARE(logs.messages().contains("Docs is already newest!"), answered);
        // No version taken from the document, no pack asked for, none stored.
        QCOMPARE(rig->client.nDocVersion, 0);
        QVERIFY(!rig->client.isAwaiting(REPLY_TYPE_DOC_FILE));
        QVERIFY(rig->sim.requestsTo(websim::DocPack).isEmpty());
        QVERIFY(!openAppConfig()->contains("doc_version"));
    }
    // A request that failed says so in the log, whatever it emits.
    if (!answered && (status >= 400 || type != REPLY_TYPE_CONFIG)) {
        // For example, a pack query under 503 expects "[49]HTTP status 503, not read as an
        // answer", and a page under 200 in reply to the firmware check expects "[3]Not an answer
        // of the service, not read". The status is looked at first: a page under 404 is reported
        // by its status.
        const QString why = status >= 400
            ? QStringLiteral("[%1]HTTP status %2, not read as an answer").arg(type).arg(status)
            : QStringLiteral("[%1]Not an answer of the service, not read").arg(type);
        QVERIFY2(logs.messages().contains(why), qPrintable(logs.text));
    }
}

// The pack the query points at is stored only when it arrived whole: a
// transfer cut off or reset, an error page, or any body under an HTTP error
// status leaves no file and reports no success.
void tst_DataUpload::packDownload_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("stored");
    QTest::newRow("whole") << "" << true;
    QTest::newRow("cut off by the transfer timeout") << "stall" << false;
    QTest::newRow("connection reset") << "reset" << false;
    QTest::newRow("not found: an error page") << "missing" << false;
    QTest::newRow("the whole pack under 503") << "status" << false;
}

void tst_DataUpload::packDownload()
{
    QFETCH(QString, fault);
    QFETCH(bool, stored);
    const QString file = userDataDir() + "/doc.zip";
    QFile::remove(file);
    websim::Scenario &pack = rig->sim.scenario(websim::DocPack);
    // The pack goes out in pieces of half its size, 2000 ms apart. The pause is longer than the
    // client's 300 ms without progress, so the transfer is cut off with part of the pack already
    // received.
    if (fault == "stall") {
        pack.trickleBytes = int(rig->sim.pack().size() / 2);
        pack.trickleMs = 2000;
        rig->client.setTransferTimeout(300);
    } else if (fault == "reset") {
        pack.mode = BodyMode::Reset;
    } else if (fault == "status") {
        rig->sim.setStatus(websim::DocPack, 503);
    } else if (fault == "missing") {
        rig->sim.setBody(websim::DocQuery, "<reply><code>7</code><url>" + rig->base.toUtf8()
                                               + "/files/none.zip</url></reply>");
    }
    StdoutCapture out;
    rig->client.requestDoc();
    QVERIFY(rig->settle(REPLY_TYPE_DOC_QUERY));
    // The query, then the pack. A reset on a kept-alive connection is retried
    // once by the network stack itself, so a reset pack may be asked twice.
    QTRY_VERIFY_WITH_TIMEOUT(rig->sim.requests().size() >= 2, testwait::kEventMs);
    QVERIFY(rig->sim.requests().size() <= (fault == "reset" ? 3 : 2));
    QCOMPARE(rig->sim.requests().first().endpoint, websim::DocQuery);
    // Any request after the query must be for the same target, so a third one can be nothing but
    // the repeat of a reset download.
    for (qsizetype i = 1; i < rig->sim.requests().size(); ++i)
        QCOMPARE(rig->sim.requests().at(i).target, rig->sim.requests().at(1).target);
    QVERIFY(rig->settle(REPLY_TYPE_DOC_FILE));
    QVERIFY(rig->client.isReplyFinished(REPLY_TYPE_DOC_FILE));
    QCOMPARE(out.finish().contains("Download Doc Successfully!"), stored);
    // A whole pack is unpacked into the data folder and its archive removed;
    // a failed transfer writes nothing at all.
    QVERIFY(!QFile::exists(file));
    QFile readme(userDataDir() + "/doc/websim/readme.txt");
    QCOMPARE(readme.exists(), stored);
    // The unpacked tree is taken away again, because the rows after this one expect no readme
    // there and the user data folder outlives the rig.
    if (stored) {
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QCOMPARE(readme.readAll(), QByteArray("Help pack served by the local stand-in kelum-websim.\n"));
        readme.close();
        QVERIFY(QDir(userDataDir() + "/doc").removeRecursively());
    }
}

// `fields` lists the decoded form fields in the order they are sent; the order is part of the
// check. `request` is the reply type handed to sendRequest(), so 1, 9 and 17 are device types.
void tst_DataUpload::requestBodies_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QStringList>("fields");
    const QByteArray form = "application/x-www-form-urlencoded";
    QTest::newRow("configuration") << 0 << QByteArray("GET") << QByteArray("/kelum-rivu/config.xml")
                                   << QByteArray() << QStringList();
    QTest::newRow("firmware mc")
        << 1 << QByteArray("POST") << QByteArray("/api/firmware") << form
        << QStringList{"hwid=H-mc", "firmware=1.02", "series=kelum_rivu", "ssid=tok", "software=1.00"};
    // The id contains a blank and an '&'. Coming back whole as one field shows that the client
    // encoded both; a bare '&' would have split it in two. The series ends in the receiver's
    // frequency without its dot: "2.4G" gives "24G".
    QTest::newRow("firmware receiver")
        << 9 << QByteArray("POST") << QByteArray("/api/firmware") << form
        << QStringList{"hwid=H r&x", "firmware=", "series=kelum_rivu_receiver24G", "ssid=tok",
                       "software=1.00"};
    // With neither a hardware id nor a version in the model the request still goes out, with both
    // fields present and empty.
    QTest::newRow("firmware gimbal imu")
        << 17 << QByteArray("POST") << QByteArray("/api/firmware") << form
        << QStringList{"hwid=", "firmware=", "series=G7_5C_imu", "ssid=tok", "software=1.00"};
    QTest::newRow("newsletter") << 48 << QByteArray("POST") << QByteArray("/api/newsletter") << form
                                << QStringList{"ssid=tok", "series=kelum_rivu", "software=1.00"};
    QTest::newRow("pack query")
        << 49 << QByteArray("POST") << QByteArray("/api/doc") << form
        << QStringList{"ssid=tok", "series=kelum_rivu", "software=1.00", "doc=0"};
    QTest::newRow("software") << 51 << QByteArray("POST") << QByteArray("/api/software") << form
                              << QStringList{"ssid=tok", "series=kelum_rivu", "software=1.00"};
}

void tst_DataUpload::requestBodies()
{
    QFETCH(int, request);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, contentType);
    QFETCH(QStringList, fields);
    qAppModel *m = qAppModel::_instance;
    m->valueAt("hwid_mc") = QStringLiteral("H-mc");
    m->valueAt("fw_mc") = QStringLiteral("1.02");
    m->valueAt("hwid_receiver") = QStringLiteral("H r&x");
    m->valueAt("fw_receiver") = QString();
    m->valueAt("receiver_freq") = QStringLiteral("2.4G");
    QVERIFY(sendRequest(rig->client, request));
    QVERIFY(rig->settle(request));
    // The pack query's canned answer starts a download. It is waited for as well, so that no
    // transfer is still running when cleanup() takes the rig down.
    QVERIFY(rig->settle(REPLY_TYPE_DOC_FILE));
    // The first request, not the last: after a pack query the log may also hold the download that
    // followed it.
    const websim::LoggedRequest r = rig->sim.requests().constFirst();
    QCOMPARE(r.method, method);
    QCOMPARE(r.path(), path);
    QCOMPARE(r.contentType, contentType);
    QStringList got;
    for (const auto &f : r.fields)
        got << QString::fromUtf8(f.first + '=' + f.second);
    QCOMPARE(got, fields);
}

// Odd values in the model must not stop the check. An empty version of device 1 is reported in the
// log, yet the request is sent, and a NUL inside the hardware id travels as %00 without cutting
// the text short.
void tst_DataUpload::nulInHwidAndEmptyMcVersionStillSent()
{
    qAppModel *m = qAppModel::_instance;
    m->valueAt("hwid_mc") = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    m->valueAt("fw_mc") = QString();
    LogCapture logs;
    QVERIFY(rig->client.requestFirmware(1));
    QVERIFY(logs.messages().contains("Error:MC Firmware version not valid !"));
    QVERIFY(rig->settle(1));
    const websim::LoggedRequest r = rig->sim.requests().constFirst();
    QCOMPARE(r.body, QByteArray("hwid=a%00b&firmware=&series=kelum_rivu&ssid=tok&software=1.00"));
    // The length is given because the constructor would otherwise stop at the NUL and compare with
    // "a" alone.
    QCOMPARE(r.field("hwid"), QByteArray("a\0b", 3));
    QCOMPARE(rig->events.size(), 1);
}

void tst_DataUpload::packQuerySendsLocalVersion()
{
    qAppModel::_instance->valueAt("doc_version") = QStringLiteral("0");
    // An empty answer starts no download, so no pack can change the local version between the two
    // queries.
    rig->sim.setMode(websim::DocQuery, BodyMode::Empty);
    rig->client.requestDoc();
    QVERIFY(rig->settle(REPLY_TYPE_DOC_QUERY));
    QCOMPARE(rig->sim.requests().constLast().field("doc"), QByteArray("0"));

    // Setting the version does not reach the model at once: it still says "0" on the next line,
    // and becomes "5" when the next query is made, which also sends "5".
    rig->client.setLoaclDocVersion(5);
    QCOMPARE(qAppModel::_instance->valueAt("doc_version"), QStringLiteral("0"));
    rig->client.requestDoc();
    QVERIFY(rig->settle(REPLY_TYPE_DOC_QUERY));
    QCOMPARE(rig->sim.requests().constLast().field("doc"), QByteArray("5"));
    QCOMPARE(qAppModel::_instance->valueAt("doc_version"), QStringLiteral("5"));
    QVERIFY(QFile::exists(userDataDir() + "/app.conf"));
}

void tst_DataUpload::firmwareSlotRules()
{
    // The delay keeps the slot of device 3 busy while the second call is made. Without it the
    // first reply might already be in.
    rig->sim.scenario(websim::Firmware).delayMs = 200;
    LogCapture logs;
    QVERIFY(rig->client.requestFirmware(3));
    QVERIFY(!rig->client.requestFirmware(3));
    // 0 says that the slot is not finished, and status 0 that the application is idle: the busy
    // slot is the reason for the refusal. In the upgrade case below the line reads the other way
    // round, slot finished and status 1.
    QVERIFY(logs.messages().contains("IsReplyFinished[3] = 0,Status:0"));
    QVERIFY(rig->client.requestFirmware(4)); // another device has its own slot
    QVERIFY(rig->settle(3));
    QVERIFY(rig->settle(4));
    QVERIFY(rig->client.requestFirmware(3));
    QVERIFY(rig->settle(3));

    // Unknown device ids, whether within the range of others, beyond it or negative, are refused
    // before anything is sent. The log is cleared before each call, so the comparison also shows
    // that nothing else was logged.
    logs.clear();
    QVERIFY(!rig->client.requestFirmware(5));
    QCOMPARE(logs.messages(), QStringList{"Firmware _DeviceId 5 not found!"});
    logs.clear();
    QVERIFY(!rig->client.requestFirmware(60));
    QCOMPARE(logs.messages(), QStringList{"Firmware _DeviceId 60 not found!"});
    logs.clear();
    QVERIFY(!rig->client.requestFirmware(-1));
    QCOMPARE(logs.messages(), QStringList{"Firmware _DeviceId -1 not found!"});

    logs.clear();
    qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
    QVERIFY(!rig->client.requestFirmware(3));
    QCOMPARE(logs.messages(), QStringList{"IsReplyFinished[3] = 1,Status:1"});
    // Back to idle, as requestFirmware() refuses every device while the status is
    // APP_STATUS_UPGRADING.
    qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    QCOMPARE(rig->sim.requestsTo(websim::Firmware).size(), 3);
}

// After resetAllRequest() the slot takes a new check although the old reply is still on its way.
// That late reply must then be dropped: logged, deleted and without a signal.
void tst_DataUpload::resetAllLetsASecondCheckOut()
{
    rig->sim.scenario(websim::Firmware).delayMs = 300;
    LogCapture logs;
    QVERIFY(rig->client.requestFirmware(3));
    const auto replies = rig->client.findChildren<QNetworkReply *>();
    QCOMPARE(replies.size(), 1);
    // A QPointer turns null when its object is deleted, so the release of the old reply can be
    // watched without keeping it alive.
    QPointer<QNetworkReply> first = replies.constFirst();
    QTRY_COMPARE_WITH_TIMEOUT(rig->sim.requests().size(), 1, testwait::kEventMs);
    rig->sim.scenario(websim::Firmware).delayMs = 0;

    rig->client.resetAllRequest();
    QVERIFY(rig->client.requestFirmware(3));
    QVERIFY(rig->settle(3));
    QCOMPARE(rig->events.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(logs.messages().contains("Unknown Reply Type !"), testwait::kEventMs);
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), testwait::kEventMs); // the stale reply is released
    // Counted again now that the late reply has come in: the one event is still that of the second
    // check.
    QCOMPARE(rig->events.size(), 1);
    QVERIFY(rig->client.isReplyFinished(3));
}

// Unlike a firmware check, a second software check is not refused while the first is open; it
// takes the first one's place. The first reply arrives about 300 ms later, belongs to no slot and
// must not signal a second time.
void tst_DataUpload::twoSoftwareChecksGiveOneResult()
{
    rig->sim.scenario(websim::Software).delayMs = 300;
    LogCapture logs;
    rig->client.requestSoftware();
    QTRY_COMPARE_WITH_TIMEOUT(rig->sim.requests().size(), 1, testwait::kEventMs);
    rig->sim.scenario(websim::Software).delayMs = 0;
    rig->client.requestSoftware();
    QVERIFY(rig->settle(REPLY_TYPE_SOFTWARE));
    QTRY_VERIFY_WITH_TIMEOUT(logs.messages().contains("Unknown Reply Type !"), testwait::kEventMs);
    // Gives a wrongly emitted second result time to arrive before the signals are counted.
    QTest::qWait(50);
    QCOMPARE(rig->events.filter("softwareCheckResult").size(), 1);
    QCOMPARE(rig->events.filter("latestVersion").size(), 1);
}

void tst_DataUpload::nonWebAddressesAreNeverOpened_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///tmp/kelum-fifo";
    QTest::newRow("qrc") << "qrc:/Utility/res/bg.png";
    QTest::newRow("relative") << "doc.zip";
    QTest::newRow("ftp") << "ftp://127.0.0.1/doc.zip";
}

// A refused address has to end like a finished request: the slot is free, and no network reply
// object is ever made for it.
void tst_DataUpload::nonWebAddressesAreNeverOpened()
{
    QFETCH(QString, address);
    LogCapture logs;
    rig->client.requestDocFile(address);
    QVERIFY(rig->settle(REPLY_TYPE_DOC_FILE));
    QVERIFY(rig->client.isReplyFinished(REPLY_TYPE_DOC_FILE));
    QVERIFY(rig->client.findChildren<QNetworkReply *>().isEmpty());
    QVERIFY(logs.text.contains("[50]Address refused, not http or https"));

    // A configuration address of the same kind fails like a transport error.
    qAppModel::_instance->valueAt("request_xml_url") = address;
    rig->client.requestServerAddress();
    QVERIFY(rig->settle(REPLY_TYPE_CONFIG));
    QCOMPARE(rig->events, QStringList{"serverAddressStatus(1)"});
    QVERIFY(rig->sim.requests().isEmpty());
}

// The configuration address is the program's own (its build or its
// environment): a plain local file there is read as the document, whole or
// not at all. The addresses that document names are the service's, and a
// local file among them is never read: the query fails.
void tst_DataUpload::configurationFromALocalFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain file") << "file" << true;
    QTest::newRow("link to a plain file") << "link" << true;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("folder") << "folder" << false;
    // Opening a pipe for reading blocks until somebody writes to it, so a client that simply
    // opened the file would hang here and not settle.
    QTest::newRow("named pipe, nobody writing") << "pipe" << false;
    QTest::newRow("past the document limit") << "oversized" << false;
}

void tst_DataUpload::configurationFromALocalFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The document names a file beside it as the software address. The document itself may come
    // from disk, but the address it carries may not.
    const QString software = QUrl::fromLocalFile(dir.filePath("software.xml")).toString();
    QByteArray doc = "<config>" + kLogin + "<SoftInfo><Url>" + software.toUtf8() + "</Url></SoftInfo></config>";
    // Blanks after the root element are still well-formed XML, so the length is the one thing
    // wrong with this document: it exceeds the limit by whatever stood there before the padding.
    if (kind == "oversized")
        doc += QByteArray(replyverdict::kDocumentBytes, ' ');
    // A complete, valid offer of version 9.9. If the client did read the file, the check would
    // give that offer and not the failed result expected below.
    QVERIFY(filetree::write(dir.filePath("software.xml"),
                  "<r><code>1</code><ver>9.9</ver><note>n</note><url>u</url><status>0</status></r>"));
    QString config = dir.filePath("config.xml");
    // "missing" matches none of these branches, so nothing exists at the path the client is given.
    if (kind == "file" || kind == "oversized") {
        QVERIFY(filetree::write(config, doc));
    } else if (kind == "link") {
        QVERIFY(filetree::write(dir.filePath("real.xml"), doc));
        QVERIFY(QFile::link(dir.filePath("real.xml"), config));
    } else if (kind == "empty") {
        QVERIFY(filetree::write(config, QByteArray()));
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("config.xml"));
    } else if (kind == "pipe") {
        QVERIFY(::mkfifo(QFile::encodeName(config).constData(), 0600) == 0);
    }
    qAppModel::_instance->valueAt("request_xml_url") = QUrl::fromLocalFile(config).toString();
    qAppModel::_instance->valueAt("software_update_server_url") = QStringLiteral("unset");
    rig->client.requestServerAddress();
    QVERIFY(rig->settle(REPLY_TYPE_CONFIG));
    QCOMPARE(rig->events, QStringList{QStringLiteral("serverAddressStatus(%1)").arg(accepted ? 0 : 1)});
    QCOMPARE(rig->client.bConfigLoaded, accepted);
    QCOMPARE(qAppModel::_instance->valueAt("software_update_server_url"),
             accepted ? software : QStringLiteral("unset"));
    // The local address was stored as it stands; the refusal comes when it is used. The check ends
    // as failed and 9.9 does not turn up.
    if (accepted) {
        rig->events.clear();
        rig->client.requestSoftware();
        QVERIFY(rig->settle(REPLY_TYPE_SOFTWARE));
        QCOMPARE(rig->events, failedEvents(REPLY_TYPE_SOFTWARE));
    }
    QVERIFY(rig->sim.requests().isEmpty());
}

void tst_DataUpload::missingAddressesSendNothing()
{
    qAppModel *m = qAppModel::_instance;
    m->valueAt("request_xml_url") = QString();
    m->valueAt("software_update_server_url") = QString();
    StdoutCapture out;
    rig->client.requestServerAddress();
    rig->client.requestSoftware();
    // Emptied after the first two calls, so that their silence comes from the missing addresses.
    // The two calls that follow are held back by the missing version.
    m->valueAt("software") = QString();
    rig->client.requestDoc();
    rig->client.requestNewsletter();
    // Lets the event loop run, so that a request put off to a later turn would show up in the
    // checks below.
    QTest::qWait(50);
    const QByteArray console = out.finish();
    // The blank before the line break is part of the client's text; the second message has none.
    QVERIFY(console.contains("Server URL1 can not be null! \n"));
    QVERIFY(console.contains("Server URL3 can not be null!\n"));
    QVERIFY(rig->client.findChildren<QNetworkReply *>().isEmpty());
    QVERIFY(rig->events.isEmpty());
    QVERIFY(rig->sim.requests().isEmpty());
}

// The guiless main makes a QCoreApplication: the sockets and timers get their event loop, and the
// test needs no display.
QTEST_GUILESS_MAIN(tst_DataUpload)
#include "tst_dataupload.moc"

// The help-pack update against the local web stand-in: the query, the
// download and the unpacking into the user data folder, which leaves the
// thread that runs the client free. One table over the stand-in's packs;
// every row checks the folder's files, a sentinel beside it, the stored
// versions, the archive left behind and the next query.
#include "WaitBound.h"
#include "ClientRig.h"
#include "FileTree.h"
#include "GlobalCfg.h"
#include "HelpPackRig.h"
#include "StdoutCapture.h"
#include "ThreadBusy.h"
#include "ZipBuild.h"
#include "ZipExtract.h"
#include "qResources.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using websim::BodyMode;
using websim::PackFault;
using websim::ZipEntry;

Q_DECLARE_METATYPE(websim::BodyMode)
Q_DECLARE_METATYPE(websim::PackFault)
Q_DECLARE_METATYPE(QList<websim::ZipEntry>)

namespace {

QString longPath()
{
    return filetree::longPath(QLatin1Char('p'));
}

QByteArray readFile(const QString &path)
{
    return filetree::read(path);
}

void writeFile(const QString &path, const QByteArray &data)
{
    QVERIFY(filetree::write(path, data));
}

using filetree::filesBelow;

// One pack as the stand-in serves it: a good entry, then the row's own.
QByteArray packWith(const ZipEntry &extra)
{
    return websim::buildZip({{"doc/en_US/Info.html", "<p>pack</p>"}, extra});
}

using helppack::manyPages;

// The keys of "app.conf" below its group, with their values.
QStringList appConfig()
{
    QStringList out;
    const auto settings = openAppConfig();
    for (const QString &key : settings->allKeys())
        out << key + '=' + settings->value(key).toString();
    out.sort();
    return out;
}

} // namespace

class tst_DocPack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void update_data();
    void update();
    void twoPacksInARow();
    void kindChangeReplacesTheOldEntry_data();
    void kindChangeReplacesTheOldEntry();
    void linkInTheTreeWrittenNever_data();
    void linkInTheTreeWrittenNever();
    void unpackingLeavesTheThreadFree();
    void nonLatinDataFolder();
    void helpViewReadsThePackFirst();

private:
    // Runs one query with its download; returns what was printed.
    QByteArray runUpdate();
    std::unique_ptr<ClientRig> rig;
    QString data;
};

void tst_DocPack::initTestCase()
{
    QVERIFY(QFile::exists(":/Utility/res/bg.png"));
}

void tst_DocPack::init()
{
    rig = std::make_unique<ClientRig>();
    data = userDataDir();
    QDir(data).removeRecursively();
    data = userDataDir();
    // What an earlier pack left: a page the next pack lacks and the
    // background copied read-only from the resources.
    writeFile(data + "/doc/en_US/other.html", "other");
    writeFile(data + "/doc/images/bg.png", "old bg");
    QFile::setPermissions(data + "/doc/images/bg.png", QFileDevice::ReadOwner);
    writeFile(data + "/../sentinel", "sentinel");
    openAppConfig()->setValue("news_version", 3);
}

void tst_DocPack::cleanup()
{
    rig.reset();
}

QByteArray tst_DocPack::runUpdate()
{
    StdoutCapture out;
    rig->client.requestDoc();
    rig->settle(REPLY_TYPE_DOC_QUERY);
    rig->settle(REPLY_TYPE_DOC_FILE);
    return out.finish();
}

void tst_DocPack::update_data()
{
    QTest::addColumn<QString>("query");  // custom pack-query reply, "" canned
    QTest::addColumn<QByteArray>("pack"); // custom pack, "" canned
    QTest::addColumn<BodyMode>("packBody"); // how the stand-in sends the pack
    QTest::addColumn<PackFault>("fault");   // fault of the stand-in's own pack
    QTest::addColumn<int>("localVersion");
    QTest::addColumn<QStringList>("added"); // files below doc/ beyond the earlier ones
    QTest::addColumn<bool>("zipLeft");
    QTest::addColumn<QString>("stored");     // doc_version in app.conf ("" none)
    QTest::addColumn<QByteArray>("nextDoc"); // next query's doc field

    const BodyMode sent = BodyMode::Canned;
    const PackFault none = PackFault::None;
    QTest::newRow("good pack") << "" << packWith({"doc/images/bg.png", "pack bg"}) << sent << none
                               << 0 << QStringList{"en_US/Info.html"} << false << "7" << QByteArray("7");
    QTest::newRow("code 0") << "<reply><code>0</code></reply>" << QByteArray() << sent << none << 0
                            << QStringList{} << false << "" << QByteArray("0");
    QTest::newRow("the local version again, still fetched")
        << "<reply><code>3</code><url>$B/files/doc.zip</url></reply>"
        << packWith({"doc/en_US/x.html", "x"}) << sent << none << 3
        << QStringList{"en_US/Info.html", "en_US/x.html"} << false << "3" << QByteArray("3");
    QTest::newRow("empty download") << "" << QByteArray() << BodyMode::Empty << none << 0
                                    << QStringList{} << false << "" << QByteArray("0");
    QTest::newRow("damaged CRC") << "" << QByteArray() << sent << PackFault::BadCrc << 0
                                 << QStringList{} << true << "" << QByteArray("0");
    QTest::newRow("truncated") << "" << QByteArray() << sent << PackFault::Truncated << 0
                               << QStringList{} << true << "" << QByteArray("0");
    QTest::newRow("../") << "" << packWith({"../sentinel", "x"}) << sent << none << 0
                         << QStringList{} << true << "" << QByteArray("0");
    QTest::newRow("absolute") << "" << packWith({"/tmp/kelum-docpack-abs", "x"}) << sent << none
                              << 0 << QStringList{} << true << "" << QByteArray("0");
    QTest::newRow("backslash") << "" << packWith({"doc\\..\\..\\sentinel", "x"}) << sent << none
                               << 0 << QStringList{} << true << "" << QByteArray("0");
    QTest::newRow("doc/../../x") << "" << packWith({"doc/../../sentinel", "x"}) << sent << none
                                 << 0 << QStringList{} << true << "" << QByteArray("0");
    QTest::newRow("300-character path written whole")
        << "" << packWith({longPath().toUtf8(), "long"}) << sent << none << 0
        << QStringList{"en_US/Info.html", longPath().mid(4)} << false << "7" << QByteArray("7");
    // The stand-in's pack with "app.conf" beside the help tree: that entry
    // is skipped, the rest unpacked.
    QTest::newRow("entry outside doc/ skipped") << "" << QByteArray() << sent << PackFault::OutsideDoc
                                                << 0 << QStringList{"websim/readme.txt"} << false
                                                << "7" << QByteArray("7");
    // Packs refused whole: the help tree, the data folder and the stored
    // versions stay exactly as they were.
    QList<ZipEntry> tooMany{{"doc/en_US/Info.html", "<p>pack</p>"}};
    tooMany << manyPages(zipx::kMaxEntries);
    QTest::newRow("one entry past the entry limit")
        << "" << websim::buildZip(tooMany) << sent << none << 0 << QStringList{} << true << ""
        << QByteArray("0");
    const struct {
        const char *name;
        PackFault fault;
    } refused[] = {{"link entry, then a file below it", PackFault::LinkEntry},
                   {"entry declaring 500 MB", PackFault::HugeEntry},
                   {"folders 1000 deep", PackFault::DeepNesting}};
    for (const auto &r : refused)
        QTest::newRow(r.name) << "" << QByteArray() << sent << r.fault << 0 << QStringList{} << true
                              << "" << QByteArray("0");
    QTest::newRow("download past the pack limit")
        << "" << QByteArray() << BodyMode::Oversized << none << 0 << QStringList{} << false << ""
        << QByteArray("0");
}

void tst_DocPack::update()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, pack);
    QFETCH(BodyMode, packBody);
    QFETCH(PackFault, fault);
    QFETCH(int, localVersion);
    QFETCH(QStringList, added);
    QFETCH(bool, zipLeft);
    QFETCH(QString, stored);
    QFETCH(QByteArray, nextDoc);

    if (localVersion)
        openAppConfig()->setValue("doc_version", localVersion);
    if (!query.isEmpty())
        rig->sim.setBody(websim::DocQuery, rig->expand(query).toUtf8());
    if (!pack.isEmpty())
        rig->sim.setBody(websim::DocPack, pack);
    if (packBody != BodyMode::Canned)
        rig->sim.setMode(websim::DocPack, packBody);
    rig->sim.setPackFault(fault);
    const QMap<QString, QByteArray> tree = filetree::snapshot(data + "/doc");

    const QByteArray printed = runUpdate();
    QVERIFY(!rig->client.isUpdatingDocs());
    const bool fetched = query != "<reply><code>0</code></reply>";
    QCOMPARE(rig->sim.requestsTo(websim::DocPack).size(), fetched ? 1 : 0);

    QStringList files{"en_US/other.html", "images/bg.png"};
    files << added;
    files.sort();
    QCOMPARE(filesBelow(data + "/doc"), files);
    QCOMPARE(readFile(data + "/doc/en_US/other.html"), QByteArray("other"));
    QCOMPARE(readFile(data + "/../sentinel"), QByteArray("sentinel"));
    QVERIFY(!QFile::exists("/tmp/kelum-docpack-abs"));
    QCOMPARE(QFile::exists(data + "/doc.zip"), zipLeft);
    const QString bg = data + "/doc/images/bg.png";
    if (stored.isEmpty()) {
        QCOMPARE(readFile(bg), QByteArray("old bg"));
        QVERIFY(!printed.contains("Unpack file OK!"));
    } else {
        // The pack's own background is replaced by the program's, and the
        // copy stays writable for the next pack.
        QCOMPARE(readFile(bg), readFile(":/Utility/res/bg.png"));
        QVERIFY(QFileInfo(bg).isWritable());
        QVERIFY(printed.contains("Unpack file OK!"));
    }
    // "app.conf" holds what it held and, once a pack is unpacked, its
    // version: nothing of the pack's own.
    QStringList conf{"news_version=3"};
    if (!stored.isEmpty())
        conf << "doc_version=" + stored;
    conf.sort();
    QCOMPARE(appConfig(), conf);
    if (stored.isEmpty())
        QCOMPARE(filetree::snapshot(data + "/doc"), tree);
    // Nothing beside the help tree but the stored versions and a pack kept
    // for the next try: no staging folder, no file of the pack's own.
    QStringList top = QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    top.removeAll("app.conf");
    top.removeAll("doc.zip");
    QCOMPARE(top, QStringList{"doc"});

    rig->sim.clearAll();
    rig->sim.clearRequests();
    rig->sim.setMode(websim::DocQuery, websim::BodyMode::Empty);
    rig->client.requestDoc();
    rig->settle(REPLY_TYPE_DOC_QUERY);
    QCOMPARE(rig->sim.requestsTo(websim::DocQuery).constLast().field("doc"), nextDoc);
}

void tst_DocPack::twoPacksInARow()
{
    rig->sim.setBody(websim::DocQuery, rig->expand("<reply><code>8</code><url>$B/files/doc.zip</url></reply>").toUtf8());
    rig->sim.setBody(websim::DocPack, packWith({"doc/en_US/a.html", "first"}));
    runUpdate();
    rig->sim.setBody(websim::DocQuery, rig->expand("<reply><code>9</code><url>$B/files/doc.zip</url></reply>").toUtf8());
    rig->sim.setBody(websim::DocPack, packWith({"doc/en_US/a.html", "second"}));
    const QByteArray printed = runUpdate();
    QVERIFY(printed.contains("Unpack file OK!"));
    QCOMPARE(readFile(data + "/doc/en_US/a.html"), QByteArray("second"));
    QCOMPARE(readFile(data + "/doc/images/bg.png"), readFile(":/Utility/res/bg.png"));
    QCOMPARE(openAppConfig()->value("doc_version").toInt(), 9);
    QVERIFY(!QFile::exists(data + "/doc.zip"));
}

// The old tree has a file where the pack has a folder, or the reverse: the
// pack's entry replaces it, everything else of the old tree stays, and the
// version is stored. A link in the old tree on an entry's way leads out of
// the tree: that pack stays refused.
void tst_DocPack::kindChangeReplacesTheOldEntry_data()
{
    QTest::addColumn<QStringList>("oldFiles"); // more files of the old tree
    QTest::addColumn<QString>("linkAt");       // a link of the old tree to a folder outside
    QTest::addColumn<QList<ZipEntry>>("pack");
    QTest::addColumn<QString>("replaced");     // the old file or folder that goes; "" refused

    QTest::newRow("a file where the pack has a folder")
        << QStringList{"en_US/topic", "en_US/topic.html"} << ""
        << QList<ZipEntry>{{"doc/en_US/topic/page.html", "page"}} << "en_US/topic";
    QTest::newRow("a file where the pack has a folder two levels up")
        << QStringList{"en_US/a", "en_US/b.html"} << ""
        << QList<ZipEntry>{{"doc/en_US/a/b/c.html", "c"}, {"doc/en_US/b.html", "new b"}} << "en_US/a";
    QTest::newRow("a file where the pack has a folder entry")
        << QStringList{"en_US/x", "en_US/y"} << "" << QList<ZipEntry>{{"doc/en_US/x/", ""}} << "en_US/x";
    QTest::newRow("a folder where the pack has a file")
        << QStringList{"en_US/topic/a.html", "en_US/topic/deep/b.html", "en_US/topic.html"} << ""
        << QList<ZipEntry>{{"doc/en_US/topic", "now a page"}} << "en_US/topic";
    QTest::newRow("a link where the pack has a folder")
        << QStringList{"en_US/topic.html"} << "en_US/topic"
        << QList<ZipEntry>{{"doc/en_US/topic/page.html", "page"}} << "";
}

void tst_DocPack::kindChangeReplacesTheOldEntry()
{
    QFETCH(QStringList, oldFiles);
    QFETCH(QString, linkAt);
    QFETCH(QList<ZipEntry>, pack);
    QFETCH(QString, replaced);

    for (const QString &f : oldFiles)
        writeFile(data + "/doc/" + f, f.toUtf8());
    QTemporaryDir outside;
    if (!linkAt.isEmpty())
        QVERIFY(QFile::link(outside.path(), data + "/doc/" + linkAt));
    const QMap<QString, QByteArray> before = filetree::snapshot(data + "/doc");
    rig->sim.setBody(websim::DocPack, websim::buildZip(pack));

    const QByteArray printed = runUpdate();
    QCOMPARE(filetree::snapshot(outside.path()), (QMap<QString, QByteArray>()));
    if (replaced.isEmpty()) {
        QVERIFY(!printed.contains("Unpack file OK!"));
        QCOMPARE(filetree::snapshot(data + "/doc"), before);
        QVERIFY(QFile::exists(data + "/doc.zip"));
        QCOMPARE(appConfig(), QStringList{"news_version=3"});
        return;
    }
    QMap<QString, QByteArray> kept = before;
    for (auto it = kept.begin(); it != kept.end();)
        it = it.key() == replaced || it.key().startsWith(replaced + '/') ? kept.erase(it) : std::next(it);
    QCOMPARE(filetree::snapshot(data + "/doc"), helppack::treeAfter(kept, pack));
    QVERIFY(printed.contains("Unpack file OK!"));
    QVERIFY(!QFile::exists(data + "/doc.zip"));
    QCOMPARE(appConfig(), (QStringList{"doc_version=7", "news_version=3"}));
}

// The old tree holds a link to something outside the data folder where the
// unpacking puts the program's background: the pack is unpacked, and
// nothing is removed or written through the link.
void tst_DocPack::linkInTheTreeWrittenNever_data()
{
    QTest::addColumn<QString>("linkAt");
    QTest::addColumn<QString>("target"); // below the outside folder, "" the folder

    QTest::newRow("the background's folder") << "images" << "";
    QTest::newRow("the background") << "images/bg.png" << "bg.png";
}

void tst_DocPack::linkInTheTreeWrittenNever()
{
    QFETCH(QString, linkAt);
    QFETCH(QString, target);

    QTemporaryDir outside;
    writeFile(outside.filePath("bg.png"), "outside bg");
    QDir(data + "/doc/images").removeRecursively();
    QDir().mkpath(QFileInfo(data + "/doc/" + linkAt).path());
    QVERIFY(QFile::link(target.isEmpty() ? outside.path() : outside.filePath(target), data + "/doc/" + linkAt));
    const QMap<QString, QByteArray> before = filetree::snapshot(outside.path());
    const QList<ZipEntry> pack{{"doc/en_US/a.html", "a"}};
    rig->sim.setBody(websim::DocPack, websim::buildZip(pack));

    const QByteArray printed = runUpdate();
    QCOMPARE(filetree::snapshot(outside.path()), before);
    QVERIFY(printed.contains("Unpack file OK!"));
    QCOMPARE(readFile(data + "/doc/en_US/a.html"), QByteArray("a"));
    QCOMPARE(appConfig(), (QStringList{"doc_version=7", "news_version=3"}));
}

// While a pack of thousands of entries unpacks, no single event keeps the
// client's thread (the window's) busy for long; a second pack handed in
// meanwhile waits for the first, and the last one's version is stored.
void tst_DocPack::unpackingLeavesTheThreadFree()
{
    const int count = 5000;
    QList<ZipEntry> entries = manyPages(count - 2);
    entries << ZipEntry{"doc/en_US/a.html", "first"} << ZipEntry{"doc/en_US/b.html", "first only"};
    rig->sim.setBody(websim::DocQuery,
                     rig->expand("<reply><code>8</code><url>$B/files/doc.zip</url></reply>").toUtf8());
    rig->sim.setBody(websim::DocPack, websim::buildZip(entries));

    threadbusy::BusyMeter meter;
    StdoutCapture out;
    rig->client.requestDoc();
    QVERIFY(rig->settle(REPLY_TYPE_DOC_QUERY));
    QTRY_VERIFY_WITH_TIMEOUT(!rig->client.isAwaiting(REPLY_TYPE_DOC_FILE), testwait::kEventMs);
    rig->client.nDocVersion = 9;
    rig->client.updateLocalDocFiles(websim::buildZip({{"doc/en_US/a.html", "second"}}));
    QVERIFY(rig->settle(REPLY_TYPE_DOC_FILE, 200000));
    const QByteArray printed = out.finish();
    QVERIFY2(meter.longestMs() < 50, meter.describe().constData());

    QCOMPARE(printed.count("Unpack file OK!"), 2);
    QCOMPARE(filesBelow(data + "/doc/many").size(), count - 2);
    QCOMPARE(readFile(data + "/doc/many/d49/f4997.html"), QByteArray("<p>4997</p>"));
    QCOMPARE(readFile(data + "/doc/en_US/a.html"), QByteArray("second"));
    QCOMPARE(readFile(data + "/doc/en_US/b.html"), QByteArray("first only"));
    QCOMPARE(openAppConfig()->value("doc_version").toInt(), 9);
    QVERIFY(!QFile::exists(data + "/doc.zip"));
}

void tst_DocPack::nonLatinDataFolder()
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/数据 ü")));
    const QString dir = userDataDir();
    QVERIFY(dir.contains(QStringLiteral("数据 ü")));
    const QByteArray printed = runUpdate();
    qputenv("XDG_DATA_HOME", saved);
    QVERIFY2(printed.contains("Unpack file OK!"), printed.constData());
    QCOMPARE(readFile(dir + "/doc/websim/readme.txt").left(9), QByteArray("Help pack"));
}

void tst_DocPack::helpViewReadsThePackFirst()
{
    // A page of the pack lies over the shipped page of its language.
    for (const QString &lang : {QStringLiteral("zh_CN"), QStringLiteral("en_US")}) {
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/doc/" + lang + "/Info.html"));
        writeFile(data + "/doc/" + lang + "/Info.html", "from pack");
        QCOMPARE(localisedDocFile(lang, "Info.html"), data + "/doc/" + lang + "/Info.html");
    }
    // Pages the pack lacks still come from the shipped tree.
    const QString shipped = QCoreApplication::applicationDirPath() + "/doc/en_US/";
    const QStringList names = QDir(shipped).entryList({"*.html"}, QDir::Files);
    QVERIFY(!names.isEmpty());
    const QString other = names.contains("Basic.html") ? "Basic.html" : names.first();
    if (other != "Info.html")
        QCOMPARE(localisedDocFile("en_US", other), shipped + other);
}

THREADBUSY_GUILESS_MAIN(tst_DocPack)
#include "tst_docpack.moc"

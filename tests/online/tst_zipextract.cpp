// Zip extraction: every entry checked (whole name, CRC) before any is
// written; names that would leave the folder refused, entries beside the
// top folder skipped; a refused pack leaves the folder exactly as it was,
// bombs and packs of too many entries included; the process's directory
// never changed. A folder private to the caller is written straight, never
// into a file linked from elsewhere.

#include "FileTree.h"
#include "StdoutCapture.h"
#include "ZipBuild.h"
#include "ZipExtract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using websim::ZipEntry;

Q_DECLARE_METATYPE(QList<ZipEntry>)

using filetree::filesBelow;

namespace {

QString longPath()
{
    return filetree::longPath(QLatin1Char('d'));
}

QByteArray readFile(const QString &path)
{
    return filetree::read(path);
}

// "doc/" and below it a folder entry per level, each one level deeper.
QList<ZipEntry> nestedFolders(int levels)
{
    QList<ZipEntry> out;
    QByteArray name = "doc/";
    for (int i = 0; i < levels; ++i) {
        name += "d/";
        out << ZipEntry{name, ""};
    }
    return out;
}

// A file whose name has `levels` levels, "doc" and the file included.
QByteArray nameOfDepth(int levels)
{
    return "doc/" + QByteArray("d/").repeated(levels - 2) + "f.txt";
}

// `count` small files named "<folder>/f<n>".
QList<ZipEntry> manyFiles(const QByteArray &folder, int count)
{
    QList<ZipEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << ZipEntry{folder + "/f" + QByteArray::number(i), "x"};
    return out;
}

} // namespace

class tst_ZipExtract : public QObject {
    Q_OBJECT
private slots:
    void extract_data();
    void extract();
    void refusedPackLeavesTreeAsItWas_data();
    void refusedPackLeavesTreeAsItWas();
    void entriesBesideTheTopFolderAreSkipped_data();
    void entriesBesideTheTopFolderAreSkipped();
    void damagedLastEntryStopsEveryWrite();
    void stopLeavesTreeAsItWas_data();
    void stopLeavesTreeAsItWas();
    void openFallsBackToZipSuffix();
    void notAnArchive();
    void plantedLinkIsRefused_data();
    void plantedLinkIsRefused();
    void privateFolderWrittenStraight_data();
    void privateFolderWrittenStraight();
    void safeEntryPath_data();
    void safeEntryPath();
};

void tst_ZipExtract::extract_data()
{
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<bool>("damageCrc");
    QTest::addColumn<int>("truncateTo"); // -1: whole archive
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("files"); // below the target afterwards

    const QStringList before{"doc/a.html", "doc/keep.html"};
    const ZipEntry good{"doc/a.html", "new a"};
    QTest::newRow("dir entry, file, nested file without dir entries")
        << QList<ZipEntry>{{"doc/", ""}, good, {"doc/images/bg.png", "png"}} << false << -1 << 0
        << QStringList{"doc/a.html", "doc/images/bg.png", "doc/keep.html"};
    QTest::newRow("backslashes read as folders")
        << QList<ZipEntry>{{"doc\\sub\\b.html", "b"}} << false << -1 << 0
        << QStringList{"doc/a.html", "doc/keep.html", "doc/sub/b.html"};
    QTest::newRow("300-character path written whole")
        << QList<ZipEntry>{{longPath().toUtf8(), "long"}} << false << -1 << 0
        << (QStringList{"doc/a.html", "doc/keep.html", longPath()});
    QTest::newRow("32 levels written")
        << QList<ZipEntry>{{nameOfDepth(zipx::kMaxDepth), "deep"}} << false << -1 << 0
        << (QStringList{"doc/a.html", "doc/keep.html", QString::fromLatin1(nameOfDepth(zipx::kMaxDepth))});
    QTest::newRow("parent folder") << QList<ZipEntry>{good, {"../x", "out"}} << false << -1
                                   << int(zipx::UnsafeName) << before;
    QTest::newRow("absolute") << QList<ZipEntry>{good, {"/tmp/kelum-abs-x", "out"}} << false << -1
                              << int(zipx::UnsafeName) << before;
    QTest::newRow("backslash parent") << QList<ZipEntry>{good, {"a\\..\\..\\x", "out"}} << false
                                      << -1 << int(zipx::UnsafeName) << before;
    QTest::newRow("parent inside the path") << QList<ZipEntry>{good, {"doc/../../x", "out"}}
                                            << false << -1 << int(zipx::UnsafeName) << before;
    QTest::newRow("link entry written as a plain file")
        << QList<ZipEntry>{{"doc/l.html", "/etc/passwd", 0120777}} << false << -1 << 0
        << QStringList{"doc/a.html", "doc/keep.html", "doc/l.html"};
    QTest::newRow("write failure is no success")
        << QList<ZipEntry>{{"doc/keep.html/x", "x"}, good} << false << -1 << int(zipx::WriteFailed)
        << before;
    QTest::newRow("damaged CRC: nothing written") << QList<ZipEntry>{good, {"doc/c.html", "c"}}
                                                  << true << -1 << int(zipx::BadData) << before;
    QTest::newRow("truncated") << QList<ZipEntry>{good, {"doc/c.html", "c"}} << false << 40
                               << int(zipx::CannotOpen) << before;
}

void tst_ZipExtract::extract()
{
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(bool, damageCrc);
    QFETCH(int, truncateTo);
    QFETCH(int, result);
    QFETCH(QStringList, files);

    // The target has a name outside Latin-1; a sentinel lies beside it.
    QTemporaryDir tmp;
    const QString target = tmp.path() + QStringLiteral("/数据 ü");
    QVERIFY(QDir().mkpath(target + "/doc"));
    for (const char *name : {"/doc/a.html", "/doc/keep.html"}) {
        QFile f(target + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QFile sentinel(tmp.path() + "/x");
    QVERIFY(sentinel.open(QIODevice::WriteOnly));
    sentinel.write("sentinel");
    sentinel.close();

    QByteArray zip = websim::buildZip(entries, damageCrc);
    if (truncateTo >= 0)
        zip.truncate(truncateTo);
    const QString archive = target + "/doc.zip";
    {
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(zip);
    }
    const QString cwd = QDir::currentPath();
    StdoutCapture out;
    const int rc = zipx::do_unZip(archive, target);
    const QString printed = QString::fromUtf8(out.finish());
    QCOMPARE(rc, result);
    QCOMPARE(QDir::currentPath(), cwd);
    QFile::remove(archive);
    files.sort();
    QCOMPARE(filesBelow(target), files);
    QCOMPARE(readFile(tmp.path() + "/x"), QByteArray("sentinel"));
    QVERIFY(!QFile::exists("/tmp/kelum-abs-x"));
    if (rc == 0) {
        for (const ZipEntry &e : entries)
            if (!e.name.endsWith('/')) {
                const QString path = target + '/' + zipx::safeEntryPath(e.name);
                QVERIFY2(!QFileInfo(path).isSymLink(), qPrintable(path));
                QCOMPARE(readFile(path), e.data);
            }
        QCOMPARE(readFile(target + "/doc/keep.html"), QByteArray("old"));
        QVERIFY(printed.contains(" extracting: "));
    } else {
        QCOMPARE(readFile(target + "/doc/a.html"), QByteArray("old"));
        QVERIFY(!printed.contains(" extracting: "));
    }
}

void tst_ZipExtract::refusedPackLeavesTreeAsItWas_data()
{
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<QString>("topFolder");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("readOnlyFolder"); // "doc/ro" exists and cannot be written

    const ZipEntry good{"doc/a.html", "new a"};
    const qint64 mib = 1024 * 1024;
    QTest::newRow("link entry, then a file below it")
        << QList<ZipEntry>{{"doc/first_ok.txt", "ok"}, {"doc/evil", "/etc", 0120777},
                           {"doc/evil/x.txt", "x"}}
        << QString() << int(zipx::WriteFailed) << false;
    QTest::newRow("a name leaving the folder, beside a top folder")
        << QList<ZipEntry>{good, {"../app.conf", "[AppConfig]\nnews_version=999\n"}} << "doc"
        << int(zipx::UnsafeName) << false;
    QTest::newRow("one entry past the entry limit")
        << (QList<ZipEntry>{good} << manyFiles("doc/many", zipx::kMaxEntries)) << "doc"
        << int(zipx::TooMany) << false;
    QTest::newRow("past the entry limit with entries beside the top folder")
        << (QList<ZipEntry>{good} << manyFiles("__MACOSX", zipx::kMaxEntries)) << "doc"
        << int(zipx::TooMany) << false;
    QTest::newRow("one entry declaring 500 MB")
        << QList<ZipEntry>{good, {"doc/huge.bin", "sixteen bytes...", 0, 500 * 1000 * 1000}}
        << "doc" << int(zipx::TooLarge) << false;
    QTest::newRow("declared sizes adding up past the limit")
        << QList<ZipEntry>{{"doc/x.bin", "x", 0, 40 * mib}, {"doc/y.bin", "y", 0, 40 * mib}}
        << "doc" << int(zipx::TooLarge) << false;
    QTest::newRow("data past its declared size")
        << QList<ZipEntry>{good, {"doc/b.bin", QByteArray(64 * 1024, 'z'), 0, 1024}} << "doc"
        << int(zipx::BadData) << false;
    QTest::newRow("1000 levels of folders")
        << nestedFolders(1000) << "doc" << int(zipx::TooDeep) << false;
    QTest::newRow("a file one level past the limit")
        << QList<ZipEntry>{good, {nameOfDepth(zipx::kMaxDepth + 1), "deep"}} << QString()
        << int(zipx::TooDeep) << false;
    QTest::newRow("a new file in a folder that cannot be written")
        << QList<ZipEntry>{good, {"doc/ro/b.html", "b"}} << "doc" << int(zipx::WriteFailed) << true;
}

void tst_ZipExtract::refusedPackLeavesTreeAsItWas()
{
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(QString, topFolder);
    QFETCH(int, result);
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser");

    QTemporaryDir tmp;
    const QString target = tmp.path() + "/t";
    QVERIFY(filetree::write(target + "/doc/a.html", "old a"));
    QVERIFY(filetree::write(target + "/doc/keep.html", "old keep"));
    QVERIFY(filetree::write(target + "/app.conf", "[AppConfig]\nnews_version=1\n"));
    const QString readOnly = target + "/doc/ro";
    if (readOnlyFolder) {
        QVERIFY(QDir().mkpath(readOnly));
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QMap<QString, QByteArray> before = filetree::snapshot(target);
    const QString archive = tmp.path() + "/p.zip";
    QVERIFY(filetree::write(archive, websim::buildZip(entries)));

    StdoutCapture out;
    const int rc = zipx::do_unZip(archive, target, nullptr, topFolder);
    out.finish();
    if (readOnlyFolder)
        QFile::setPermissions(readOnly, QFile::permissions(readOnly) | QFileDevice::WriteOwner);
    QCOMPARE(rc, result);
    // Not a file, folder or half-written copy more or less, no staging
    // left behind, and every file as it was.
    QCOMPARE(filetree::snapshot(target), before);
}

// Entries beside the top folder (a read-me, the resource folder some
// archivers add, a copy of the stored versions) are skipped, each with a
// line; everything below the folder is unpacked, and nothing beside it is
// touched. They are counted against the entry limit only.
void tst_ZipExtract::entriesBesideTheTopFolderAreSkipped_data()
{
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<QStringList>("skipped");

    const ZipEntry good{"doc/a.html", "new a"};
    const ZipEntry added{"doc/sub/b.html", "b"};
    QTest::newRow("a read-me") << QList<ZipEntry>{{"readme.txt", "read me"}, good, added}
                               << QStringList{"readme.txt"};
    QTest::newRow("the stored versions")
        << QList<ZipEntry>{good, {"app.conf", "[AppConfig]\nnews_version=999\n"}, added}
        << QStringList{"app.conf"};
    QTest::newRow("an archiver's resource folder")
        << QList<ZipEntry>{{"__MACOSX/", ""}, {"__MACOSX/doc/._a.html", "junk"}, good, added}
        << QStringList{"__MACOSX/", "__MACOSX/doc/._a.html"};
    QTest::newRow("the top folder as a file")
        << QList<ZipEntry>{{"doc", "x"}, good, added} << QStringList{"doc"};
    QTest::newRow("a name that only begins like the top folder")
        << QList<ZipEntry>{good, {"docs/a.html", "x"}, added} << QStringList{"docs/a.html"};
    QTest::newRow("a link and a file below it")
        << QList<ZipEntry>{{"evil", "/etc", 0120777}, {"evil/x.txt", "x"}, good, added}
        << QStringList{"evil", "evil/x.txt"};
    QTest::newRow("past the depth and size limits, never read")
        << QList<ZipEntry>{good, {"x/" + QByteArray("d/").repeated(100) + "f", "deep"},
                           {"big.bin", "sixteen bytes...", 0, 500 * 1000 * 1000}, added}
        << QStringList{"x/" + QString("d/").repeated(100) + "f", "big.bin"};
    QList<ZipEntry> atLimit{good, added};
    atLimit << manyFiles("__MACOSX", zipx::kMaxEntries - 2);
    QTest::newRow("exactly at the entry limit") << atLimit << QStringList{"__MACOSX/f0"};
}

void tst_ZipExtract::entriesBesideTheTopFolderAreSkipped()
{
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(QStringList, skipped);

    QTemporaryDir tmp;
    const QString target = tmp.path() + "/t";
    QVERIFY(filetree::write(target + "/doc/a.html", "old a"));
    QVERIFY(filetree::write(target + "/doc/keep.html", "old keep"));
    QVERIFY(filetree::write(target + "/app.conf", "[AppConfig]\nnews_version=1\n"));
    QVERIFY(filetree::write(target + "/readme.txt", "old read-me"));
    const QString archive = tmp.path() + "/p.zip";
    QVERIFY(filetree::write(archive, websim::buildZip(entries)));

    StdoutCapture out;
    const int rc = zipx::do_unZip(archive, target, nullptr, "doc");
    const QByteArray printed = out.finish();
    QCOMPARE(rc, int(zipx::Ok));
    QCOMPARE(filesBelow(target), (QStringList{"app.conf", "doc/a.html", "doc/keep.html",
                                              "doc/sub/b.html", "readme.txt"}));
    QCOMPARE(readFile(target + "/doc/a.html"), QByteArray("new a"));
    QCOMPARE(readFile(target + "/doc/sub/b.html"), QByteArray("b"));
    QCOMPARE(readFile(target + "/doc/keep.html"), QByteArray("old keep"));
    QCOMPARE(readFile(target + "/app.conf"), QByteArray("[AppConfig]\nnews_version=1\n"));
    QCOMPARE(readFile(target + "/readme.txt"), QByteArray("old read-me"));
    for (const QString &name : skipped)
        QVERIFY2(printed.contains("skipping entry outside doc/: " + name.toUtf8() + "\n"),
                 qPrintable(name));
    QVERIFY(!printed.contains("refusing"));
}

void tst_ZipExtract::damagedLastEntryStopsEveryWrite()
{
    // Good entries first, then one whose stored data no longer matches its
    // CRC: not even the good ones may be written.
    QTemporaryDir tmp;
    QByteArray zip = websim::buildZip({{"doc/", ""}, {"doc/a.html", "new a"}, {"doc/c.html", "ccccc"}});
    const int at = zip.indexOf("ccccc");
    QVERIFY(at > 0);
    zip[at] = 'x';
    QFile f(tmp.path() + "/doc.zip");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(zip);
    f.close();
    StdoutCapture out;
    QCOMPARE(zipx::do_unZip(tmp.path() + "/doc.zip", tmp.path() + "/t"), int(zipx::BadData));
    QVERIFY(!QFileInfo::exists(tmp.path() + "/t/doc"));
}

void tst_ZipExtract::stopLeavesTreeAsItWas_data()
{
    QTest::addColumn<int>("stopAt"); // entries written when the caller says stop; -1 never
    QTest::newRow("before the first entry") << 0;
    QTest::newRow("mid-way") << 2;
    QTest::newRow("all written, before the move") << 4;
    QTest::newRow("never") << -1;
}

// The caller's stop takes hold between entries and before the move: the
// folder stays exactly as it was, with no staging folder; without a stop
// every entry is written.
void tst_ZipExtract::stopLeavesTreeAsItWas()
{
    QFETCH(int, stopAt);
    QTemporaryDir tmp;
    const QString target = tmp.path() + "/t";
    QVERIFY(filetree::write(target + "/doc/a.html", "old a"));
    QVERIFY(filetree::write(tmp.path() + "/doc.zip",
                            websim::buildZip({{"doc/a.html", "new a"}, {"doc/b.html", "b"},
                                              {"doc/c/d.html", "d"}, {"doc/e.html", "e"}})));
    const auto before = filetree::snapshot(target);
    QList<int> asked;
    const auto keepGoing = [&](int done, int total) {
        asked << done;
        return total == 4 && done != stopAt;
    };
    StdoutCapture out;
    const int result = zipx::do_unZip(tmp.path() + "/doc.zip", target, nullptr, QString(), keepGoing);
    out.finish();
    if (stopAt < 0) {
        QCOMPARE(result, int(zipx::Ok));
        QCOMPARE(asked, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(filesBelow(target), (QStringList{"doc/a.html", "doc/b.html", "doc/c/d.html", "doc/e.html"}));
        QCOMPARE(readFile(target + "/doc/a.html"), QByteArray("new a"));
    } else {
        QCOMPARE(result, int(zipx::Stopped));
        QCOMPARE(asked.constLast(), stopAt);
        QCOMPARE(filetree::snapshot(target), before);
    }
}

void tst_ZipExtract::openFallsBackToZipSuffix()
{
    QTemporaryDir tmp;
    QFile f(tmp.path() + "/pack.zip");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(websim::buildZip({{"doc/", ""}, {"doc/a.html", "a"}}));
    f.close();
    StdoutCapture out;
    QCOMPARE(zipx::do_unZip(tmp.path() + "/pack", tmp.path() + "/t"), 0);
    const QString printed = QString::fromUtf8(out.finish());
    QVERIFY2(printed.contains(tmp.path() + "/pack.zip opened\n"), qPrintable(printed));
    QVERIFY(printed.indexOf("creating directory: doc/") < printed.indexOf(" extracting: "));
    QCOMPARE(readFile(tmp.path() + "/t/doc/a.html"), QByteArray("a"));
}

void tst_ZipExtract::notAnArchive()
{
    QTemporaryDir tmp;
    QFile f(tmp.path() + "/doc.zip");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html>not found</html>");
    f.close();
    StdoutCapture out;
    QCOMPARE(zipx::do_unZip(tmp.path() + "/doc.zip", tmp.path()), int(zipx::CannotOpen));
    QVERIFY(QString::fromUtf8(out.finish()).contains("Cannot open"));
    QCOMPARE(zipx::do_unZip(QString(), tmp.path()), int(zipx::CannotOpen));
}

void tst_ZipExtract::plantedLinkIsRefused_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("link"); // below the target, pointing at "elsewhere"
    QTest::newRow("file in a linked folder") << QByteArray("doc/a.html") << "doc";
    QTest::newRow("folder made through a link") << QByteArray("doc/sub/a.html") << "doc";
    QTest::newRow("folder entry through a link") << QByteArray("doc/sub/") << "doc";
    QTest::newRow("file that is a link") << QByteArray("a.html") << "a.html";
}

void tst_ZipExtract::plantedLinkIsRefused()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, link);
    QTemporaryDir tmp;
    const QString elsewhere = tmp.path() + "/elsewhere";
    QVERIFY(QDir().mkpath(tmp.path() + "/target"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::link(elsewhere, tmp.path() + "/target/" + link));
    QFile f(tmp.path() + "/p.zip");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(websim::buildZip({{entry, entry.endsWith('/') ? "" : "a"}}));
    f.close();
    StdoutCapture out;
    QCOMPARE(zipx::do_unZip(tmp.path() + "/p.zip", tmp.path() + "/target"), int(zipx::UnsafeName));
    // Neither a file nor a folder appeared outside the target.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// A folder that is the caller's alone (a staged copy of a tree, its files
// linked from the tree in use) is written straight: a file is made anew at
// its name, so the file it is linked from keeps its bytes; a file of the
// folder where the archive has a folder, or the reverse, goes into the
// folder for replaced entries and the archive's entry stands; a link on an
// entry's way, and an archive that makes one name both a file and a
// folder, are refused.
void tst_ZipExtract::privateFolderWrittenStraight_data()
{
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("replaced"); // the old file or folder that goes aside; "" none

    const ZipEntry linked{"doc/a.html", "new a"};
    QTest::newRow("a linked file made anew") << QList<ZipEntry>{linked} << int(zipx::Ok) << "";
    QTest::newRow("a file where the archive has a folder")
        << QList<ZipEntry>{linked, {"doc/file/x.html", "x"}} << int(zipx::Ok) << "doc/file";
    QTest::newRow("a folder where the archive has a file")
        << QList<ZipEntry>{{"doc/folder", "now a file"}, linked} << int(zipx::Ok) << "doc/folder";
    QTest::newRow("a file where the archive has a folder entry")
        << QList<ZipEntry>{{"doc/file/", ""}} << int(zipx::Ok) << "doc/file";
    QTest::newRow("the same file twice, the last one stands")
        << QList<ZipEntry>{{"doc/a.html", "first"}, linked} << int(zipx::Ok) << "";
    QTest::newRow("a link on the way") << QList<ZipEntry>{linked, {"doc/link/x.html", "x"}}
                                       << int(zipx::UnsafeName) << "";
    QTest::newRow("a link at the name") << QList<ZipEntry>{{"doc/link", "x"}} << int(zipx::UnsafeName) << "";
    QTest::newRow("the archive's file, then a folder of its name")
        << QList<ZipEntry>{{"doc/n", "n"}, {"doc/n/x.html", "x"}} << int(zipx::WriteFailed) << "";
    QTest::newRow("the archive's folder, then a file of its name")
        << QList<ZipEntry>{{"doc/n/x.html", "x"}, {"doc/n", "n"}} << int(zipx::WriteFailed) << "";
}

void tst_ZipExtract::privateFolderWrittenStraight()
{
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(int, result);
    QFETCH(QString, replaced);

    QTemporaryDir tmp;
    const QString target = tmp.path() + "/t";
    const QString aside = tmp.path() + "/replaced";
    const QString elsewhere = tmp.path() + "/elsewhere";
    QVERIFY(filetree::write(tmp.path() + "/live/a.html", "old a"));
    QVERIFY(QDir().mkpath(target + "/doc") && QDir().mkpath(elsewhere));
    QCOMPARE(::link(QFile::encodeName(tmp.path() + "/live/a.html").constData(),
                    QFile::encodeName(target + "/doc/a.html").constData()), 0);
    QVERIFY(filetree::write(target + "/doc/file", "old file"));
    QVERIFY(filetree::write(target + "/doc/folder/in.html", "in"));
    QVERIFY(filetree::write(target + "/doc/keep.html", "keep"));
    QVERIFY(QFile::link(elsewhere, target + "/doc/link"));
    const QMap<QString, QByteArray> before = filetree::snapshot(target);
    QVERIFY(filetree::write(tmp.path() + "/p.zip", websim::buildZip(entries)));

    StdoutCapture out;
    QCOMPARE(zipx::unpackInto(tmp.path() + "/p.zip", target, "doc", aside), result);
    out.finish();
    QCOMPARE(readFile(tmp.path() + "/live/a.html"), QByteArray("old a"));
    QCOMPARE(filetree::snapshot(elsewhere), (QMap<QString, QByteArray>()));
    if (result != zipx::Ok)
        return; // the caller discards the folder
    QMap<QString, QByteArray> expected;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (replaced.isEmpty() || (it.key() != replaced && !it.key().startsWith(replaced + '/')))
            expected.insert(it.key(), it.value());
    for (const ZipEntry &e : entries) {
        const QString name = QString::fromUtf8(e.name);
        expected.insert(name, name.endsWith('/') ? QByteArray() : e.data);
        for (int at = name.indexOf('/'); at >= 0 && at + 1 < name.size(); at = name.indexOf('/', at + 1))
            expected.insert(name.left(at + 1), QByteArray());
    }
    QCOMPARE(filetree::snapshot(target), expected);
    QCOMPARE(QDir(aside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), replaced.isEmpty() ? 0 : 1);
}

void tst_ZipExtract::safeEntryPath_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QByteArray("doc/a.html") << "doc/a.html";
    QTest::newRow("folder") << QByteArray("doc/") << "doc/";
    QTest::newRow("backslashes") << QByteArray("doc\\b\\c.txt") << "doc/b/c.txt";
    QTest::newRow("dots and doubled slashes") << QByteArray("./doc//a") << "doc/a";
    QTest::newRow("utf-8") << QByteArray("doc/帮助.html") << "doc/帮助.html";
    QTest::newRow("parent") << QByteArray("../x") << "";
    QTest::newRow("parent later") << QByteArray("doc/../../x") << "";
    QTest::newRow("parent even when it stays inside") << QByteArray("doc/../x") << "";
    QTest::newRow("absolute") << QByteArray("/x") << "";
    QTest::newRow("absolute backslash") << QByteArray("\\x") << "";
    QTest::newRow("drive") << QByteArray("C:x") << "";
    QTest::newRow("nothing") << QByteArray("./") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void tst_ZipExtract::safeEntryPath()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, path);
    QCOMPARE(zipx::safeEntryPath(name), path);
}

QTEST_GUILESS_MAIN(tst_ZipExtract)
#include "tst_zipextract.moc"

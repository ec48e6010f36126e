// The downloaded help pack as a file: a child process (this test program in
// its child mode, HelpPackRig.h) unpacks a pack into the user data folder.
//
// Fault model: the data folder may hold a "doc.zip" that is a link to a
// file elsewhere (left by someone else, or by an earlier copy of the
// program), and anything at the name of a staging folder's owner mark, of
// the lock the copies share or of the lock beside "app.conf" (a named pipe,
// a link to one, to a file or to an endless device, a huge file, a folder);
// a copy killed as it made its mark leaves it empty, locked by nobody; the
// help tree may hold special
// files (named pipes, sockets); the file system may refuse a write part-way
// (full, or past a size limit); a second copy of the program may unpack its
// own pack into the same folder at any moment of the first one's unpacking.
// Promised: the pack is written to a new file of the unpacking's own, never
// through a link; a write that fails leaves no partial file and says how
// far it got and why; a refused pack is kept as "doc.zip" (a link there
// replaced, its target untouched), a good one leaves no "doc.zip"; whatever
// lies at those names never holds a pack up, and what is not the program's
// own is removed unread and unfollowed (an empty mark once nobody holds it
// and its owner would long have written it); the tree's entries a pack does not
// replace stay, special files included; a copy that says its pack is
// unpacked has all of its pages in the tree in place (the later swap's
// where two packs hold the same page), and the stored version is the one
// of the pack swapped in last.
#include "FolderLocks.h"
#include "HelpPackRig.h"

#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace helppack;

namespace {

const QByteArray kOutside = "outside 11\n";

} // namespace

class tst_DocFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void linkedPackNameWrittenNever_data();
    void linkedPackNameWrittenNever();
    void failedWriteLeavesNoPartialFile_data();
    void failedWriteLeavesNoPartialFile();
    void plantedFileHoldsNoPack_data();
    void plantedFileHoldsNoPack();
    void unwrittenMarkJudgedByItsLock_data();
    void unwrittenMarkJudgedByItsLock();
    void specialFilesStayInTheTree_data();
    void specialFilesStayInTheTree();
    void twoCopiesUnpackTheirOwnPacks_data();
    void twoCopiesUnpackTheirOwnPacks();

private:
    QString data;
    QTemporaryDir work;
    QList<websim::ZipEntry> entries;
    QString packFile;
    QMap<QString, QByteArray> oldTree;
};

void tst_DocFile::initTestCase()
{
    QVERIFY(work.isValid());
    packFile = work.filePath("pack-a.zip");
    const PackCase c = packCase(packFile, 2000, 0);
    QVERIFY(c.written);
    entries = c.entries;
    oldTree = c.oldTree;
}

void tst_DocFile::init()
{
    data = freshDataFolder(oldTree);
    QVERIFY(!data.isEmpty());
}

void tst_DocFile::linkedPackNameWrittenNever_data()
{
    QTest::addColumn<bool>("good");
    QTest::newRow("accepted pack") << true;
    QTest::newRow("refused pack") << false;
}

// "doc.zip" links to a file outside the data folder: that file keeps its
// bytes whatever becomes of the pack.
void tst_DocFile::linkedPackNameWrittenNever()
{
    QFETCH(bool, good);
    const QString outside = work.filePath("outside.txt");
    QVERIFY(filetree::write(outside, kOutside));
    QFile::remove(data + "/doc.zip");
    QVERIFY(QFile::link(outside, data + "/doc.zip"));
    const QByteArray pack = websim::buildZip(entries, !good);
    const QString file = work.filePath("this-pack.zip");
    QVERIFY(filetree::write(file, pack));

    Child child({"unpack", file});
    QVERIFY(child.endsWell());
    QCOMPARE(filetree::read(outside), kOutside);
    const QFileInfo kept(data + "/doc.zip");
    if (good) {
        QVERIFY(!kept.exists() && !kept.isSymLink());
        QCOMPARE(filetree::snapshot(data + "/doc"), treeAfter(oldTree, entries));
        QCOMPARE(storedVersion(), QString::number(kPackVersion));
    } else {
        // The pack is kept for the next run in place of the link.
        QVERIFY(!kept.isSymLink());
        QCOMPARE(filetree::read(data + "/doc.zip"), pack);
        QCOMPARE(filetree::snapshot(data + "/doc"), oldTree);
        QCOMPARE(storedVersion(), QString::number(kOldVersion));
    }
    QCOMPARE(besideTree(data), QStringList());
}

// The child may write no file larger than a limit: the write fails part-way
// with EFBIG, as on a full disk, for the pack itself or, once the pack is
// written, for a page of it. Either way the log says how far the write got
// or which file, and why, and nothing is left half-written.
void tst_DocFile::failedWriteLeavesNoPartialFile_data()
{
    QTest::addColumn<QString>("pack");  // "" the suite's pack of many pages
    QTest::addColumn<QString>("limit"); // the child's option that sets it
    QTest::addColumn<QString>("why");   // %1 the limit, %2 the pack's size, %3 the reason
    QTest::addColumn<bool>("kept");     // the pack kept as "doc.zip"

    QTest::newRow("the pack") << "" << "fsize" << "%1 of %2 bytes written: %3" << false;
    QTest::newRow("a page of the pack") << "big.zip" << "fsize-staged" << "/doc/en_US/big.html: %3" << true;
}

void tst_DocFile::failedWriteLeavesNoPartialFile()
{
    QFETCH(QString, pack);
    QFETCH(QString, limit);
    QFETCH(QString, why);
    QFETCH(bool, kept);

    const qint64 bytes = 64 * 1024;
    QString file = packFile;
    if (!pack.isEmpty()) {
        file = work.filePath(pack);
        QVERIFY(filetree::write(file, websim::buildZip({{"doc/en_US/Info.html", "<p>new info</p>"},
                                                        {"doc/en_US/big.html", QByteArray(2 * bytes, 'x')}})));
    }
    const qint64 size = QFileInfo(file).size();
    QVERIFY(size > bytes);
    Child child({"unpack", file, "", limit + '=' + QString::number(bytes)});
    QVERIFY(child.endsWell());
    const QByteArray said = why.replace("%1", QString::number(bytes))
                                .replace("%2", QString::number(size))
                                .replace("%3", QString::fromLocal8Bit(std::strerror(EFBIG)))
                                .toLocal8Bit();
    QVERIFY2(child.output().contains(said), child.output().constData());
    QCOMPARE(QFileInfo(data + "/doc.zip").exists(), kept);
    QCOMPARE(besideTree(data), QStringList());
    QCOMPARE(filetree::snapshot(data + "/doc"), oldTree);
    QCOMPARE(storedVersion(), QString::number(kOldVersion));
}

// Copy A is held in the middle of its unpacking, with the tree it copied
// from, while copy B unpacks a pack of its own into the same folder; A then
// goes on. The two packs each add pages of their own and share one page.
void tst_DocFile::twoCopiesUnpackTheirOwnPacks_data()
{
    QTest::addColumn<QString>("moment");    // where A is held
    QTest::addColumn<bool>("renames");      // both copies swap by two renames
    QTest::addColumn<bool>("windowLate");   // B's window hears of B's end only after A ended

    QTest::newRow("A held mid-staging") << "MidStaging" << false << false;
    QTest::newRow("A held staged") << "Staged" << false << false;
    QTest::newRow("A held staged, swaps by two renames") << "Staged" << true << false;
    QTest::newRow("A held mid-staging, B's window late") << "MidStaging" << false << true;
    QTest::newRow("A held staged, B's window late") << "Staged" << false << true;
}

void tst_DocFile::twoCopiesUnpackTheirOwnPacks()
{
    QFETCH(QString, moment);
    QFETCH(bool, renames);
    QFETCH(bool, windowLate);

    const int otherVersion = kPackVersion + 1;
    QList<websim::ZipEntry> other;
    for (websim::ZipEntry e : manyPages(500, QByteArray(300, 'b'))) {
        e.name.replace("doc/many/", "doc/b/");
        other << e;
    }
    other << websim::ZipEntry{"doc/en_US/Info.html", "<p>B's info</p>"}
          << websim::ZipEntry{"doc/en_US/b-only.html", "b"};
    const QString otherFile = work.filePath("pack-b.zip");
    QVERIFY(filetree::write(otherFile, websim::buildZip(other)));
    const QStringList both = renames ? QStringList{"renames"} : QStringList();

    Child a(QStringList{"unpack", packFile, moment} + both);
    QVERIFY(a.waitForLine("moment " + moment.toLatin1()));
    Child b(QStringList{"unpack", otherFile, "", "version=" + QString::number(otherVersion),
                        windowLate ? "window-late" : ""}
            + both);
    if (windowLate)
        QVERIFY(b.waitForLine("Unpack file OK!"));
    else
        QVERIFY(b.endsWell());
    a.say("go");
    QVERIFY(a.endsWell());
    if (windowLate) {
        b.say("window");
        QVERIFY(b.endsWell());
    }
    QVERIFY2(!a.output().contains("error"), a.output().constData());

    // Each copy that says its pack is unpacked has all of that pack's pages
    // in the tree, the later swap's where both packs hold a page, and the
    // version stored is the one of the later swap: both are here, A's last.
    QVERIFY2(b.output().contains("Unpack file OK!"), b.output().constData());
    QVERIFY2(a.output().contains("Unpack file OK!"), a.output().constData());
    QCOMPARE(filetree::snapshot(data + "/doc"), treeAfter(treeAfter(oldTree, other), entries));
    QCOMPARE(storedVersion(), QString::number(kPackVersion));
    QCOMPARE(besideTree(data), QStringList());
    QVERIFY(!QFileInfo(data + "/doc.zip").exists());
}

// Something other than what the program keeps there lies at the name of a
// staging folder's owner mark or of the lock the copies share for their
// swaps: the unpacking takes it for a leftover and removes it, never
// reading or following it; the pack is unpacked and its version stored.
void tst_DocFile::plantedFileHoldsNoPack_data()
{
    QTest::addColumn<QString>("name");    // where it lies
    QTest::addColumn<QString>("planted"); // "pipe", "link" (to `target`), "big" (a file of 2 GiB), "folder"
    QTest::addColumn<QString>("target");  // "pipe", "file": a named pipe or a file outside the data folder
    QTest::addColumn<bool>("folder");     // a staging folder beside the mark

    const QString mark = ".unzip-planted.lock";
    const QString lock = helptree::SwapLock::fileName();
    QTest::newRow("mark: a named pipe") << mark << "pipe" << "" << false;
    QTest::newRow("mark: a named pipe beside its staging folder") << mark << "pipe" << "" << true;
    QTest::newRow("mark: a link to a named pipe") << mark << "link" << "pipe" << false;
    QTest::newRow("mark: a link to /dev/zero") << mark << "link" << "/dev/zero" << false;
    // Its first lines name this running test as the owner, as a live mark
    // would: a mark is never that big, and it is not read.
    QTest::newRow("mark: a file of 2 GiB") << mark << "big" << "" << true;
    QTest::newRow("lock: a named pipe") << lock << "pipe" << "" << false;
    QTest::newRow("lock: a link to a file") << lock << "link" << "file" << false;
    QTest::newRow("lock: a folder") << lock << "folder" << "" << false;
    // The version is stored in "app.conf" inside the swap: the lock the
    // settings store takes for it holds no pack either.
    QTest::newRow("app.conf's lock: a named pipe") << "app.conf.lock" << "pipe" << "" << false;
    QTest::newRow("app.conf's lock: a link to /dev/zero") << "app.conf.lock" << "link" << "/dev/zero" << false;
    QTest::newRow("app.conf's lock: a folder") << "app.conf.lock" << "folder" << "" << false;
}

// A mark that names no owner: its owner is writing it (it holds the mark
// locked from the moment it made it), or was killed before it wrote it.
// Only a mark that nobody holds and that is older than any writing takes
// is a leftover, removed with its staging folder; the others stay.
void tst_DocFile::unwrittenMarkJudgedByItsLock_data()
{
    QTest::addColumn<bool>("held");   // locked by a live process
    QTest::addColumn<int>("age");     // seconds since its time
    QTest::addColumn<bool>("removed");
    QTest::newRow("left by a killed owner") << false << 600 << true;
    QTest::newRow("being written by a stopped owner") << true << 600 << false;
    QTest::newRow("just made") << false << 0 << false;
    // Its time a day ahead: the clock was set back since it was left.
    QTest::newRow("left, dated ahead of the clock") << false << -86400 << true;
}

void tst_DocFile::unwrittenMarkJudgedByItsLock()
{
    QFETCH(bool, held);
    QFETCH(int, age);
    QFETCH(bool, removed);
    const QString mark = data + "/.unzip-unwritten.lock";
    QVERIFY(filetree::write(mark, QByteArray()));
    QVERIFY(filetree::write(data + "/.unzip-unwritten/doc/en_US/Info.html", "staged"));
    const QByteArray name = QFile::encodeName(mark);
    const timespec when[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, name.constData(), when, 0), 0);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    struct Closed {
        int fd;
        ~Closed() { ::close(fd); }
    } closed{fd};
    if (held)
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    Child child({"unpack", packFile});
    QVERIFY(child.endsWell());
    QCOMPARE(filetree::snapshot(data + "/doc"), treeAfter(oldTree, entries));
    QCOMPARE(storedVersion(), QString::number(kPackVersion));
    const QStringList left{".unzip-unwritten", ".unzip-unwritten.lock"};
    QCOMPARE(besideTree(data), removed ? QStringList() : left);
}

void tst_DocFile::plantedFileHoldsNoPack()
{
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QFETCH(QString, target);
    QFETCH(bool, folder);

    const QString path = data + '/' + name;
    const QString outsidePipe = work.filePath("outside-pipe");
    const QString outsideFile = work.filePath("outside.txt");
    QFile::remove(outsidePipe);
    QCOMPARE(::mkfifo(QFile::encodeName(outsidePipe).constData(), 0600), 0);
    QVERIFY(filetree::write(outsideFile, kOutside));
    if (planted == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (planted == "link") {
        QVERIFY(QFile::link(target == "pipe" ? outsidePipe : target == "file" ? outsideFile : target, path));
    } else if (planted == "folder") {
        QVERIFY(filetree::write(path + "/inside", "inside"));
    } else {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                  + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
                  + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                  + QSysInfo::bootUniqueId() + '\n');
        QVERIFY(big.resize(qint64(2) << 30));
    }
    if (folder)
        QVERIFY(filetree::write(data + "/.unzip-planted/doc/en_US/Info.html", "staged"));

    Child child({"unpack", packFile});
    QVERIFY(child.endsWell());
    QCOMPARE(filetree::snapshot(data + "/doc"), treeAfter(oldTree, entries));
    QCOMPARE(storedVersion(), QString::number(kPackVersion));
    QCOMPARE(besideTree(data), QStringList());
    QCOMPARE(filetree::specialKind(outsidePipe), QByteArray("<pipe>"));
    QCOMPARE(filetree::read(outsideFile), kOutside);
}

// The help tree holds special files the pack does not replace: they are
// there after the pack as before it.
void tst_DocFile::specialFilesStayInTheTree_data()
{
    QTest::addColumn<QString>("kind"); // "pipe" or "socket"
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a socket") << "socket";
}

void tst_DocFile::specialFilesStayInTheTree()
{
    QFETCH(QString, kind);
    const QString path = data + "/doc/en_US/special";
    const QByteArray name = QFile::encodeName(path);
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        QVERIFY(size_t(name.size()) < sizeof addr.sun_path);
        std::memcpy(addr.sun_path, name.constData(), name.size());
        const int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::close(fd);
        QCOMPARE(bound, 0);
    }
    QMap<QString, QByteArray> before = oldTree;
    before.insert("en_US/special", "<" + kind.toLatin1() + ">");
    QCOMPARE(filetree::snapshot(data + "/doc"), before);

    Child child({"unpack", packFile});
    QVERIFY(child.endsWell());
    QCOMPARE(filetree::snapshot(data + "/doc"), treeAfter(before, entries));
    QCOMPARE(storedVersion(), QString::number(kPackVersion));
}

HELPPACK_CHILD_MAIN(tst_DocFile)
#include "tst_docfile.moc"

// The program's two settings stores as files: the user settings store and
// "app.conf" of the user data folder, saved through writeUserSettings and
// writeAppConfig.
//
// Fault model: the disk may have room for the store's lock but not for its
// file, at the moment of the save (full, past a quota or a file-size limit;
// the toolkit's save then puts a cut file in place and reports success);
// anything may lie at the name of the lock the toolkit takes beside the
// file for a save, or at the name the save keeps the old file under (a
// named pipe, a link to one or to an endless device, a folder, a huge
// file); the file may be a link to a file elsewhere, or hold what a hand
// wrote (comments, a byte order mark, a line with no value); a second copy
// of the program may save the same store at the same time, or hold the
// store's folder and stop. Promised: a save the disk has no room for says so, and the file
// keeps every byte it held (a first save leaves no file), and the refused
// change is never written later; a save with room is made, even with a few
// bytes to spare; whatever lies at those names never holds a save up, and
// what cannot be a lock is removed unread and unfollowed (a link's target
// stays as it was); two copies' saves each say what their own did; a store
// only read never waits for another copy, a save waits for a stopped one a
// bounded time and says so.

#include "FullDisk.h"
#include "GlobalCfg.h"
#include "Log.h"
#include "WaitBound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// One of the two stores, as the program writes and reads it.
struct Store {
    QString name;
    bool write(const QList<SettingChange> &changes) const
    {
        return name == "user" ? writeUserSettings(changes) : writeAppConfig(changes);
    }
    std::unique_ptr<QSettings> open() const { return name == "user" ? openUserSettings() : openAppConfig(); }
    QString file() const { return open()->fileName(); }
    // What the file holds, read past the settings cache of this process.
    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // The value of `key` in the file, read from a copy of it, which this
    // process has no cache of.
    QVariant onDisk(const QString &key) const
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath("copy.conf");
        QFile f(copy);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0)
            return QStringLiteral("(not copied)");
        f.close();
        QSettings settings(copy, QSettings::IniFormat);
        return settings.value(open()->group().isEmpty() ? key : open()->group() + '/' + key);
    }
};

// A store of some size: fifty keys of a hundred characters each.
QList<SettingChange> fiftyKeys()
{
    QList<SettingChange> keys;
    for (int i = 0; i < 50; ++i)
        keys.append({QStringLiteral("earlier/key%1").arg(i), QString(100, QChar('a' + i % 26))});
    return keys;
}

// A row for each of the two stores, in a column "store".
void eachStore()
{
    QTest::addColumn<QString>("store");
    QTest::newRow("user") << "user";
    QTest::newRow("app") << "app";
}

QString kindAt(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("(none)");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("pipe");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("file");
}

} // namespace

class TestSettingsFiles : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        for (const QString &name : {QStringLiteral("user"), QStringLiteral("app")}) {
            const QString file = Store{name}.file();
            QFile::remove(file);
            QDir(file + ".lock").removeRecursively();
            QFile::remove(file + ".lock");
        }
    }

    void saveWithoutRoom_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("room"); // the largest file the disk takes, in bytes
        QTest::addColumn<bool>("saved");
        for (const char *store : {"user", "app"}) {
            // The lock (a hundred bytes) fits, the store's file does not.
            QTest::addRow("%s, room for the lock only", store) << store << 2048 << false;
            QTest::addRow("%s, room for the file", store) << store << 1024 * 1024 << true;
            // The file is some 6 KB: a save that fits is made.
            QTest::addRow("%s, room for the file and a little", store) << store << 8 * 1024 << true;
        }
    }

    void saveWithoutRoom()
    {
        QFETCH(QString, store);
        QFETCH(int, room);
        QFETCH(bool, saved);
        const Store s{store};
        QVERIFY(s.write(fiftyKeys()));
        const QByteArray before = s.bytes();
        QVERIFY(before.size() > 4096);
        {
            FullDisk full{rlim_t(room)};
            QVERIFY(full.inForce());
            QCOMPARE(s.write({{QStringLiteral("changed"), QStringLiteral("new value")}}), saved);
        }
        if (!saved) {
            QCOMPARE(s.bytes(), before);
            QCOMPARE(s.open()->value(QStringLiteral("changed")), QVariant());
        }
        // With room again, the next save holds what the store held and its
        // own change, and the refused change only if it was saved.
        QVERIFY(s.write({{QStringLiteral("later"), QStringLiteral("later value")}}));
        for (const SettingChange &c : fiftyKeys())
            QCOMPARE(s.onDisk(c.key), c.value);
        QCOMPARE(s.onDisk(QStringLiteral("later")).toString(), QStringLiteral("later value"));
        QCOMPARE(s.onDisk(QStringLiteral("changed")).toString(), saved ? QStringLiteral("new value") : QString());
    }

    // The first save of a store, with no room for its file: no setting in
    // the file, not some of them.
    void firstSaveWithoutRoom()
    {
        for (const QString &store : {QStringLiteral("user"), QStringLiteral("app")}) {
            const Store s{store};
            const QString file = s.file();
            QCOMPARE(kindAt(file), QStringLiteral("(none)"));
            {
                FullDisk full{rlim_t(2048)};
                QVERIFY(full.inForce());
                QVERIFY(!s.write(fiftyKeys()));
            }
            // No setting in it (the store may have left an empty one as it
            // went), looked at before a store is opened on it again.
            QFile left(file);
            QVERIFY(!left.exists() || left.open(QIODevice::ReadOnly));
            QCOMPARE(left.isOpen() ? left.readAll() : QByteArray(), QByteArray());
            QVERIFY(s.write({{QStringLiteral("later"), QStringLiteral("later value")}}));
            QCOMPARE(s.onDisk(QStringLiteral("later")).toString(), QStringLiteral("later value"));
            QCOMPARE(s.onDisk(QStringLiteral("earlier/key0")), QVariant());
        }
    }

    // Two copies of the program save the same store at once, one of them
    // on a disk with no room for the file (each save's own outcome), the
    // other with room: each says what its own saves did, and the file ends
    // with every setting the copy with room saved and nothing of the other.
    void twoCopiesSaveAtOnce_data() { eachStore(); }

    void twoCopiesSaveAtOnce()
    {
        QFETCH(QString, store);
        const Store s{store};
        QVERIFY(s.write(fiftyKeys()));
        constexpr int kSaves = 200;
        QProcess withRoom, withoutRoom;
        const QString self = QCoreApplication::applicationFilePath();
        withRoom.start(self, {"--saver", store, "room", QString::number(kSaves)});
        withoutRoom.start(self, {"--saver", store, "full", QString::number(kSaves)});
        for (QProcess *copy : {&withRoom, &withoutRoom}) {
            QVERIFY(copy->waitForFinished(testwait::kEventMs * 4));
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        }
        QCOMPARE(QString::fromLatin1(withRoom.readAllStandardOutput()),
                 QStringLiteral("saved %1 refused 0\n").arg(kSaves));
        QCOMPARE(QString::fromLatin1(withoutRoom.readAllStandardOutput()),
                 QStringLiteral("saved 0 refused %1\n").arg(kSaves));
        for (const SettingChange &c : fiftyKeys())
            QCOMPARE(s.onDisk(c.key), c.value);
        for (int i = 0; i < kSaves; ++i) {
            QCOMPARE(s.onDisk(QStringLiteral("room/key%1").arg(i)).toString(), QString::number(i));
            QCOMPARE(s.onDisk(QStringLiteral("full/key%1").arg(i)), QVariant());
        }
    }

    // A disk of 64 KiB, full but for a few pages, as the toolkit meets it:
    // its lock may take the last page and leave the file's data none. A
    // save says it was made only when the file holds it, else the file is
    // as it was.
    void smallDiskSaysWhatItDid_data()
    {
        QTest::addColumn<int>("pagesFree");
        QTest::addColumn<bool>("saved");
        for (int pages : {0, 1, 2, 3})
            QTest::addRow("%d pages free", pages) << pages << false;
        QTest::newRow("8 pages free") << 8 << true;
    }

    void smallDiskSaysWhatItDid()
    {
        QFETCH(int, pagesFree);
        QFETCH(bool, saved);
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(),
                   {"--small-disk", mountPoint.path(), QString::number(pagesFree)});
        QVERIFY(copy.waitForFinished(testwait::kEventMs));
        const QString out = QString::fromLocal8Bit(copy.readAllStandardOutput());
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, qPrintable(out));
        for (const char *store : {"user", "app"})
            QVERIFY2(out.contains(QStringLiteral("%1 saved=%2 truthful=1").arg(store).arg(int(saved))), qPrintable(out));
    }

    // What a hand wrote in a store's file that the toolkit does not read
    // (a comment, a byte order mark, a line with no value, a section not
    // closed): with room the save writes the file anew and says so; with
    // none (not even for the store's lock) it says it was not made, and the
    // change is not written later.
    void handEditedFileIsSaved_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("room");
        for (const char *store : {"user", "app"}) {
            for (const bool room : {true, false}) {
                const char *disk = room ? "room" : "no room";
                QTest::addRow("%s, %s, a comment", store, disk)
                    << store << QByteArray("# mine\n[General]\nlanguage=1\n") << room;
                QTest::addRow("%s, %s, a byte order mark", store, disk)
                    << store << QByteArray("\xEF\xBB\xBF[General]\nlanguage=1\n") << room;
                QTest::addRow("%s, %s, a line with no value", store, disk)
                    << store << QByteArray("[General]\nlanguage=1\njunk\n") << room;
                QTest::addRow("%s, %s, a section not closed", store, disk)
                    << store << QByteArray("[General\nlanguage=1\n") << room;
            }
        }
    }

    void handEditedFileIsSaved()
    {
        QFETCH(QString, store);
        QFETCH(QByteArray, content);
        QFETCH(bool, room);
        const Store s{store};
        QFile file(s.file());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        {
            std::unique_ptr<FullDisk> full;
            if (!room)
                full = std::make_unique<FullDisk>(rlim_t(8));
            QCOMPARE(s.write({{QStringLiteral("changed"), QStringLiteral("new value")}}), room);
        }
        if (!room) {
            QCOMPARE(s.bytes(), content);
            QVERIFY(s.write({{QStringLiteral("later"), QStringLiteral("later value")}}));
        }
        QCOMPARE(s.onDisk(QStringLiteral("changed")).toString(), room ? QStringLiteral("new value") : QString());
    }

    // The store's file is a link to a file elsewhere (a folder of the
    // user's own files): that file is saved, or kept as it was, and the
    // link stays.
    void linkedFileIsKept_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("room");
        for (const char *store : {"user", "app"}) {
            QTest::addRow("%s, no room", store) << store << false;
            QTest::addRow("%s, room", store) << store << true;
        }
    }

    void linkedFileIsKept()
    {
        QFETCH(QString, store);
        QFETCH(bool, room);
        const Store s{store};
        QVERIFY(s.write(fiftyKeys()));
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString real = elsewhere.filePath("real.conf");
        QVERIFY(QFile::rename(s.file(), real));
        QVERIFY(QFile::link(real, s.file()));
        QFile before(real);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        {
            std::unique_ptr<FullDisk> full;
            if (!room)
                full = std::make_unique<FullDisk>(rlim_t(2048));
            QCOMPARE(s.write({{QStringLiteral("changed"), QStringLiteral("new value")}}), room);
        }
        QCOMPARE(kindAt(s.file()), QStringLiteral("link"));
        if (!room) {
            QVERIFY(before.open(QIODevice::ReadOnly));
            QCOMPARE(before.readAll(), bytes);
        }
        QCOMPARE(s.onDisk(QStringLiteral("changed")).toString(), room ? QStringLiteral("new value") : QString());
        for (const SettingChange &c : fiftyKeys())
            QCOMPARE(s.onDisk(c.key), c.value);
        QFile::remove(s.file());
    }

    // Another copy holds the store's folder and stops (or anything holds
    // it): a store only read does not wait for it; a save waits a bounded
    // time, says so in the log, and is made.
    void heldFolder_data() { eachStore(); }

    void heldFolder()
    {
        QFETCH(QString, store);
        const Store s{store};
        QVERIFY(s.write({{QStringLiteral("earlier"), QStringLiteral("earlier value")}}));
        const QByteArray folder = QFile::encodeName(QFileInfo(s.file()).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        struct Seen {
            QMutex mutex;
            int held = 0;
        };
        const auto seen = std::make_shared<Seen>();
        Helper::setLogSink([seen](const char *text, size_t length, bool) {
            if (QByteArray(text, int(length)).contains("held by another process")) {
                QMutexLocker lock(&seen->mutex);
                ++seen->held;
            }
        });
        struct Outcome {
            std::atomic<bool> read{false};
            std::atomic<bool> done{false};
            std::atomic<bool> saved{false};
            QString value;
        };
        const auto outcome = std::make_shared<Outcome>();
        std::thread([outcome, s] {
            outcome->value = s.open()->value(QStringLiteral("earlier")).toString();
            outcome->read = true;
            outcome->saved = s.write({{QStringLiteral("changed"), QStringLiteral("new value")}});
            outcome->done = true;
        }).detach();
        QVERIFY(QTest::qWaitFor([&] { return outcome->read.load(); }, testwait::kEventMs));
        {
            QMutexLocker lock(&seen->mutex);
            QCOMPARE(seen->held, 0); // the read waited for nothing
        }
        QCOMPARE(outcome->value, QStringLiteral("earlier value"));
        QVERIFY(QTest::qWaitFor([&] { return outcome->done.load(); }, testwait::kEventMs));
        Helper::setLogSink({});
        ::close(fd);
        QVERIFY(outcome->saved);
        QMutexLocker lock(&seen->mutex);
        QCOMPARE(seen->held, 1);
        QCOMPARE(s.onDisk(QStringLiteral("changed")).toString(), QStringLiteral("new value"));
    }

    // A store given a change on one thread goes on another (where the
    // toolkit cannot hand it its request to save): the change is saved with
    // the guards all the same, seen by its waiting out a held folder (the
    // toolkit's own last save of a store waits for nothing).
    void storeGoneOnAnotherThread()
    {
        const Store s{QStringLiteral("user")};
        QVERIFY(s.write({{QStringLiteral("earlier"), QStringLiteral("earlier value")}}));
        const QByteArray folder = QFile::encodeName(QFileInfo(s.file()).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const auto held = std::make_shared<std::atomic<int>>(0);
        Helper::setLogSink([held](const char *text, size_t length, bool) {
            if (QByteArray(text, int(length)).contains("held by another process"))
                ++*held;
        });
        // Made and changed on a thread that then ends (no event loop hands
        // it anything), gone on another.
        QSettings *store = nullptr;
        std::thread([&store] {
            store = openUserSettings().release();
            store->setValue(QStringLiteral("changed"), QStringLiteral("new value"));
        }).join();
        const auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread([done, store] {
            delete store;
            *done = true;
        }).detach();
        QVERIFY(QTest::qWaitFor([&] { return done->load(); }, testwait::kEventMs));
        Helper::setLogSink({});
        ::close(fd);
        QCOMPARE(held->load(), 1);
        QCOMPARE(s.onDisk(QStringLiteral("changed")).toString(), QStringLiteral("new value"));
    }

    void plantedNameHoldsNoSave_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("beside");  // what the name is for: "lock" or "keep"
        QTest::addColumn<QString>("planted"); // "pipe", "link" (to `target`), "folder", "big"
        QTest::addColumn<QString>("target");  // "pipe": a named pipe elsewhere, "file": a file elsewhere, or a path
        for (const char *store : {"user", "app"}) {
            for (const char *beside : {"lock", "keep"}) {
                QTest::addRow("%s, %s: a named pipe", store, beside) << store << beside << "pipe" << "";
                QTest::addRow("%s, %s: a link to a named pipe", store, beside) << store << beside << "link" << "pipe";
                QTest::addRow("%s, %s: a link to a file", store, beside) << store << beside << "link" << "file";
                QTest::addRow("%s, %s: a link to /dev/zero", store, beside) << store << beside << "link" << "/dev/zero";
                QTest::addRow("%s, %s: a folder", store, beside) << store << beside << "folder" << "";
                QTest::addRow("%s, %s: a file of 2 MiB", store, beside) << store << beside << "big" << "";
            }
        }
    }

    void plantedNameHoldsNoSave()
    {
        QFETCH(QString, store);
        QFETCH(QString, beside);
        QFETCH(QString, planted);
        QFETCH(QString, target);
        const Store s{store};
        QVERIFY(s.write({{QStringLiteral("earlier"), QStringLiteral("earlier value")}}));
        const QString lock = s.file() + '.' + beside;
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString outsidePipe = outside.filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(outsidePipe).constData(), 0600), 0);
        if (planted == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        } else if (planted == "link") {
            const QString outsideFile = outside.filePath("file");
            QFile file(outsideFile);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a setting\n") > 0);
            file.close();
            QVERIFY(QFile::link(target == "pipe" ? outsidePipe : target == "file" ? outsideFile : target, lock));
        } else if (planted == "folder") {
            QVERIFY(QDir().mkpath(lock + "/inside"));
        } else {
            QFile big(lock);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(2 * 1024 * 1024));
        }

        // On a thread of its own, so that a save held for ever fails the
        // test instead of hanging it.
        struct Outcome {
            std::atomic<bool> done{false};
            std::atomic<bool> saved{false};
        };
        const auto outcome = std::make_shared<Outcome>();
        std::thread([outcome, s] {
            outcome->saved = s.write({{QStringLiteral("changed"), QStringLiteral("new value")}});
            outcome->done = true;
        }).detach();
        QVERIFY(QTest::qWaitFor([&] { return outcome->done.load(); }, testwait::kEventMs));
        QVERIFY(outcome->saved);
        QCOMPARE(kindAt(lock), QStringLiteral("(none)"));
        QCOMPARE(kindAt(outsidePipe), QStringLiteral("pipe"));
        if (target == "file") {
            QFile file(outside.filePath("file"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("not a setting\n"));
        }
        QCOMPARE(s.onDisk(QStringLiteral("earlier")).toString(), QStringLiteral("earlier value"));
        QCOMPARE(s.onDisk(QStringLiteral("changed")).toString(), QStringLiteral("new value"));
    }
};

// A copy of the program that saves `count` settings of its own, one a save,
// with room on the disk or none for the store's file, and says how many
// saves said they were made.
int saver(const QString &store, const QString &room, int count)
{
    std::unique_ptr<FullDisk> full;
    if (room == "full")
        full = std::make_unique<FullDisk>(rlim_t(1024));
    int saved = 0;
    for (int i = 0; i < count; ++i)
        saved += Store{store}.write({{room + QStringLiteral("/key%1").arg(i), QString::number(i)}}) ? 1 : 0;
    std::printf("saved %d refused %d\n", saved, count - saved);
    return 0;
}

// Writes `text` whole to the file at `path`.
bool writeText(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A private disk of 64 KiB at `dir`, for this process alone: a mount
// namespace of its own (and, without the right to mount, a user namespace
// in which it has it). An error text, or none.
QByteArray mountSmallDisk(const char *dir)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QByteArray("no mount namespace: ") + std::strerror(errno);
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return QByteArray("no user namespace map: ") + std::strerror(errno);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QByteArray("mounts not private: ") + std::strerror(errno);
    if (::mount("tmpfs", dir, "tmpfs", 0, "size=64k") != 0)
        return QByteArray("no tmpfs: ") + std::strerror(errno);
    return {};
}

// A copy of the program whose settings live on a disk of 64 KiB: both
// stores are written, the disk filled but for `pagesFree` pages, and one
// more save tried in each; says for each whether it said it was saved and
// whether the file then holds what it says (the save, or the file as it
// was).
int smallDisk(int argc, char **argv)
{
    const char *dir = argv[2];
    const int pagesFree = std::atoi(argv[3]);
    const QByteArray error = mountSmallDisk(dir);
    if (!error.isEmpty()) {
        std::printf("a private disk of 64 KiB was not made (%s)\n", error.constData());
        return 1;
    }
    ::setenv("XDG_CONFIG_HOME", (QByteArray(dir) + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (QByteArray(dir) + "/data").constData(), 1);
    QCoreApplication app(argc, argv);
    QMap<QString, QByteArray> before;
    for (const QString &store : {QStringLiteral("user"), QStringLiteral("app")}) {
        const Store s{store};
        if (!s.write({{QStringLiteral("a"), QString(5000, QLatin1Char('x'))}, {QStringLiteral("b"), QStringLiteral("y")}}))
            return 2;
        before[store] = s.bytes();
    }
    const QByteArray filler = QByteArray(dir) + "/filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray page(4096, 'f');
    off_t size = 0;
    while (fd >= 0 && ::write(fd, page.constData(), size_t(page.size())) == page.size())
        size += page.size();
    if (fd < 0 || ::ftruncate(fd, std::max<off_t>(0, size - off_t(pagesFree) * 4096)) != 0)
        return 3;
    ::close(fd);
    for (const QString &store : {QStringLiteral("user"), QStringLiteral("app")}) {
        const Store s{store};
        const bool saved = s.write({{QStringLiteral("c"), QString(9000, QLatin1Char('z'))}});
        const bool truthful = saved
            ? s.onDisk(QStringLiteral("c")).toString() == QString(9000, QLatin1Char('z'))
                && s.onDisk(QStringLiteral("a")).toString() == QString(5000, QLatin1Char('x'))
                && s.onDisk(QStringLiteral("b")).toString() == QStringLiteral("y")
            : s.bytes() == before[store];
        std::printf("%s saved=%d truthful=%d\n", qPrintable(store), int(saved), int(truthful));
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Before anything of the toolkit starts a thread: a process of more
    // than one thread makes no namespace of its own.
    if (argc == 4 && QByteArray(argv[1]) == "--small-disk")
        return smallDisk(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--saver")
        return saver(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    TestSettingsFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settingsfiles.moc"

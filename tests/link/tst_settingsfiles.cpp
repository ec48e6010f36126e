// The program's two settings stores as files: the user settings store and
// "app.conf" of the user data folder, saved through writeUserSettings and
// writeAppConfig.
//
// Fault model: the disk may have room for the store's lock but not for its
// file (full, past a quota or a file-size limit; the toolkit's save then
// replaces the file with a cut one and reports success); anything may lie
// at the name of the lock the toolkit takes beside the file for a save (a
// named pipe, a link to one or to an endless device, a folder, a huge
// file). Promised: a save the disk has no room for is not made and says
// so: the file keeps every byte it held, and the refused change is never
// written later; a save with room is made, even under a limit; whatever
// lies at the lock's name never holds a save up, and what cannot be a lock
// is removed unread and unfollowed (a link's target stays as it was).

#include "FullDisk.h"
#include "GlobalCfg.h"
#include "WaitBound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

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

    void plantedLockHoldsNoSave_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("planted"); // "pipe", "link" (to `target`), "folder", "big"
        QTest::addColumn<QString>("target");  // "pipe": a named pipe elsewhere, or a path
        for (const char *store : {"user", "app"}) {
            QTest::addRow("%s: a named pipe", store) << store << "pipe" << "";
            QTest::addRow("%s: a link to a named pipe", store) << store << "link" << "pipe";
            QTest::addRow("%s: a link to /dev/zero", store) << store << "link" << "/dev/zero";
            QTest::addRow("%s: a folder", store) << store << "folder" << "";
            QTest::addRow("%s: a file of 2 MiB", store) << store << "big" << "";
        }
    }

    void plantedLockHoldsNoSave()
    {
        QFETCH(QString, store);
        QFETCH(QString, planted);
        QFETCH(QString, target);
        const Store s{store};
        QVERIFY(s.write({{QStringLiteral("earlier"), QStringLiteral("earlier value")}}));
        const QString lock = s.file() + ".lock";
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString outsidePipe = outside.filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(outsidePipe).constData(), 0600), 0);
        if (planted == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        } else if (planted == "link") {
            QVERIFY(QFile::link(target == "pipe" ? outsidePipe : target, lock));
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
        QCOMPARE(s.onDisk(QStringLiteral("earlier")).toString(), QStringLiteral("earlier value"));
        QCOMPARE(s.onDisk(QStringLiteral("changed")).toString(), QStringLiteral("new value"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"

#pragma once

// What the help-pack suites share: packs of many pages, the trees they
// make, and a copy of the program run as a child process (the suite's own
// program in its child mode) that unpacks a pack into the user data folder
// and can be stopped at a named moment of the unpacking (and its window's
// thread kept busy); there the test makes it go on, quit the application,
// or kills it, or starts another copy beside it.
//
// A suite using the child declares its test class and ends with
// HELPPACK_CHILD_MAIN(TestClass).

#include "DataUploader.h"
#include "FileTree.h"
#include "FullDisk.h"
#include "GlobalCfg.h"
#include "HelpTree.h"
#include "WaitBound.h"
#include "ZipBuild.h"
#include "qResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <iostream>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace helppack {

// The version a child stores for the pack it unpacks, and the one stored
// before it.
const int kPackVersion = 7;
const int kOldVersion = 3;

// "doc/many/d<n / 100>/f<n>.html" for n below `count`.
inline QList<websim::ZipEntry> manyPages(int count, const QByteArray &text = QByteArray())
{
    QList<websim::ZipEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << websim::ZipEntry{"doc/many/d" + QByteArray::number(i / 100) + "/f" + QByteArray::number(i)
                                    + ".html",
                                "<p>" + text + QByteArray::number(i) + "</p>"};
    return out;
}

// A tree as filetree::snapshot() reads it: `path` with its folders.
inline void addPath(QMap<QString, QByteArray> &tree, const QString &path, const QByteArray &data)
{
    const QStringList parts = path.split('/');
    QString dir;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        dir += parts.at(i) + '/';
        tree.insert(dir, QByteArray());
    }
    tree.insert(path, data);
}

// The help tree a good unpack of `entries` makes over `old`: the pack's
// pages below "doc/" over the old ones, and the program's background where
// the tree has a folder for it.
inline QMap<QString, QByteArray> treeAfter(QMap<QString, QByteArray> old,
                                           const QList<websim::ZipEntry> &entries)
{
    for (const websim::ZipEntry &e : entries)
        addPath(old, QString::fromUtf8(e.name).mid(4), e.data);
    if (old.contains("images/"))
        old["images/bg.png"] = filetree::read(":/Utility/res/bg.png");
    return old;
}

// Writes the files of `tree` below `dir`.
inline bool writeTree(const QString &dir, const QMap<QString, QByteArray> &tree)
{
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        if (!it.key().endsWith('/') && !filetree::write(dir + '/' + it.key(), it.value()))
            return false;
    return true;
}

// A pack and the trees before and after a good unpack of it.
struct PackCase {
    QList<websim::ZipEntry> entries;
    QMap<QString, QByteArray> oldTree;
    QMap<QString, QByteArray> newTree;
    bool written = false;
};

// A pack of `pages` pages and a new Info page, written to `file`, over the
// tree an earlier pack left: pages the new pack replaces, keeps and adds
// to, the background the unpacking puts back, and `oldPages` pages of its
// own.
inline PackCase packCase(const QString &file, int pages, int oldPages)
{
    PackCase c;
    c.entries = manyPages(pages);
    c.entries << websim::ZipEntry{"doc/en_US/Info.html", "<p>new info</p>"};
    c.written = filetree::write(file, websim::buildZip(c.entries));
    addPath(c.oldTree, "en_US/Info.html", "<p>old info</p>");
    addPath(c.oldTree, "en_US/other.html", "other");
    addPath(c.oldTree, "many/d0/f0.html", "old f0");
    addPath(c.oldTree, "images/bg.png", "old bg");
    for (int i = 0; i < oldPages; ++i)
        addPath(c.oldTree, QStringLiteral("old/d%1/f%2.html").arg(i / 100).arg(i), "old " + QByteArray::number(i));
    c.newTree = treeAfter(c.oldTree, c.entries);
    return c;
}

// Empties the user data folder and leaves it as an earlier run would:
// `tree` as the help tree and kOldVersion stored. Returns the folder.
inline QString freshDataFolder(const QMap<QString, QByteArray> &tree)
{
    QDir(userDataDir()).removeRecursively();
    const QString data = userDataDir();
    if (!writeTree(data + "/doc", tree))
        return QString();
    openAppConfig()->setValue("doc_version", kOldVersion);
    return data;
}

inline const char *momentName(HelpPackUnpacker::Moment m)
{
    using Moment = HelpPackUnpacker::Moment;
    switch (m) {
    case Moment::StagingBegun: return "StagingBegun";
    case Moment::MidStaging: return "MidStaging";
    case Moment::Staged: return "Staged";
    case Moment::BetweenRenames: return "BetweenRenames";
    case Moment::Swapped: return "Swapped";
    }
    return "?";
}

// ---- child side -----------------------------------------------------------

// The orders the test sends the child, one a line on standard input, read on
// a thread of their own: the unpacking held at a moment and the window's
// thread held both wait for the order meant for them. Once the input ends,
// every wait ends with "".
class Orders {
public:
    static Orders &instance()
    {
        static Orders *orders = new Orders; // read to the process's end
        return *orders;
    }
    std::string take(std::initializer_list<const char *> wanted)
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            for (auto it = lines.begin(); it != lines.end(); ++it)
                for (const char *w : wanted)
                    if (*it == w) {
                        const std::string line = *it;
                        lines.erase(it);
                        return line;
                    }
            if (ended)
                return std::string();
            arrived.wait(hold);
        }
    }

private:
    Orders()
    {
        std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::lock_guard<std::mutex> hold(lock);
                lines.push_back(line);
                arrived.notify_all();
            }
            std::lock_guard<std::mutex> hold(lock);
            ended = true;
            arrived.notify_all();
        }).detach();
    }
    std::mutex lock;
    std::condition_variable arrived;
    std::list<std::string> lines;
    bool ended = false;
};

// The first time the unpacking reaches the moment named on the command line
// the child says so on standard output and waits for an order: "go" goes
// on; "quit" quits the application and goes on once the quit has reached
// the unpacker; "quit-hold" quits it and keeps the unpacking where it is
// until the process ends.
inline void stopAt(const QByteArray &wanted, HelpPackUnpacker::Moment m, const HelpPackUnpacker &unpacker)
{
    static std::atomic<bool> reached{false};
    if (wanted != momentName(m) || reached.exchange(true))
        return;
    std::printf("moment %s\n", momentName(m));
    std::fflush(stdout);
    const std::string line = Orders::instance().take({"go", "quit", "quit-hold"});
    if (line == "quit" || line == "quit-hold") {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        while (!unpacker.isStopping())
            QThread::yieldCurrentThread();
    }
    if (line == "quit-hold")
        std::promise<void>().get_future().wait();
}

// A busy window: from the moment staging begins, the application's thread
// (where the client hears of the pack's end) does nothing until the order
// "window".
inline void holdWindow()
{
    static std::atomic<bool> held{false};
    if (held.exchange(true))
        return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { Orders::instance().take({"window"}); }, Qt::QueuedConnection);
}

// Limits the size of every file the child writes from now on, to its end: a
// write past it fails with EFBIG, as on a full disk.
inline bool limitFileSize(const QString &bytes)
{
    static std::optional<FullDisk> disk;
    disk.emplace(rlim_t(bytes.toULongLong()));
    return disk->inForce();
}

// child start: the client is made (as at the program's start) and the
// child ends when its work on the data folder is done.
// child unpack PACK [MOMENT] [renames] [version=N] [window-late] [fsize=BYTES]
// [fsize-staged=BYTES]: the client unpacks the pack as a downloaded one of
// version N (else kPackVersion) and the child ends when it is done or has
// quit; "renames" swaps by two renames, "window-late" holds the window's
// thread from the start of staging until the order "window", "fsize" limits
// the size of every file the child writes, "fsize-staged" of every file it
// writes once the pack is written and staging has begun.
// Once the application's event loop has returned the child prints "ended".
inline int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    if (args.contains("renames"))
        helptree::setSwapByRenames(true);
    QString stagedLimit;
    int version = kPackVersion;
    const bool windowLate = args.contains("window-late");
    for (const QString &a : args) {
        if (a.startsWith("version="))
            version = a.mid(8).toInt();
        if (a.startsWith("fsize=") && !limitFileSize(a.mid(6)))
            return 3;
        if (a.startsWith("fsize-staged="))
            stagedLimit = a.mid(13);
    }
    const QByteArray wanted = args.value(2).toLatin1();
    HelpPackUnpacker::setMomentHook([wanted, stagedLimit, windowLate](HelpPackUnpacker::Moment m,
                                                                     const HelpPackUnpacker &u) {
        if (m == HelpPackUnpacker::Moment::StagingBegun && !stagedLimit.isEmpty())
            limitFileSize(stagedLimit);
        if (m == HelpPackUnpacker::Moment::StagingBegun && windowLate)
            holdWindow();
        stopAt(wanted, m, u);
    });
    // As in the program, the client lives until the process ends: no
    // destructor of its runs at exit.
    auto *client = new DataUploader;
    if (args.value(0) == "unpack") {
        QFile pack(args.value(1));
        if (!pack.open(QIODevice::ReadOnly))
            return 2;
        client->nDocVersion = version;
        client->updateLocalDocFiles(pack.readAll());
    }
    // The end of the work is no signal of the client's: look each turn.
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &app, [client] {
        if (!client->isUpdatingDocs())
            QCoreApplication::quit();
    });
    done.start(5);
    const int rc = app.exec();
    std::printf("ended\n");
    std::fflush(stdout);
    return rc;
}

// ---- test side ------------------------------------------------------------

inline QStringList stagingFolders(const QString &dir)
{
    return QDir(dir).entryList({".unzip-*"}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// What the data folder holds besides the tree, the stored versions and a
// pack kept for the next try.
inline QStringList besideTree(const QString &dir)
{
    QStringList top = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const char *known : {"doc", "app.conf", "doc.zip"})
        top.removeAll(known);
    return top;
}

inline QString storedVersion()
{
    const auto settings = openAppConfig();
    settings->sync();
    return settings->value("doc_version").toString();
}

class Child {
public:
    explicit Child(const QStringList &args)
    {
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + args);
    }
    ~Child()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(testwait::kEventMs);
        }
    }
    // Reads the child's output until the line that starts with `prefix`.
    bool waitForLine(const QByteArray &prefix)
    {
        for (;;) {
            while (proc.canReadLine()) {
                const QByteArray line = proc.readLine();
                seen += line;
                if (line.startsWith(prefix))
                    return true;
            }
            if (!proc.waitForReadyRead(testwait::kEventMs))
                return false;
        }
    }
    void say(const QByteArray &line) { proc.write(line + '\n'); proc.waitForBytesWritten(); }
    bool endsWell()
    {
        proc.closeWriteChannel();
        return proc.waitForFinished(testwait::kEventMs) && proc.exitStatus() == QProcess::NormalExit
            && proc.exitCode() == 0;
    }
    bool kill()
    {
        proc.kill();
        return proc.waitForFinished(testwait::kEventMs) && proc.exitStatus() == QProcess::CrashExit;
    }
    // Everything the child printed so far.
    QByteArray output()
    {
        seen += proc.readAll();
        return seen;
    }

    QProcess proc;

private:
    QByteArray seen;
};

} // namespace helppack

#define HELPPACK_CHILD_MAIN(TestClass)                                                             \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        /* The background the unpacking puts into the tree comes from the program's artwork. */    \
        kelumInitResources();                                                                      \
        if (argc > 1 && qstrcmp(argv[1], "--child") == 0)                                          \
            return helppack::runChild(argc, argv);                                                 \
        QCoreApplication app(argc, argv);                                                          \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

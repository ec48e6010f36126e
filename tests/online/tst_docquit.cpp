// The help-pack unpacking meeting the end of its process. A child process
// (this test program in its child mode) runs the service client's unpacking
// of a pack of thousands of entries over an existing help tree, and stops
// at a named moment of it; there the test makes it quit the application,
// kills it, or starts another copy beside it.
//
// Fault model: the program may quit, be killed (SIGKILL) or crash at any
// moment of an unpack, and a second copy may run on the same data folder.
// Promised: the help tree is the old one or wholly the new one; after a
// quit no staging folder is left, and the version is stored exactly when
// the new tree is in place; after a kill the next start leaves no staging
// folder, the tree whole and the version unstored; a clean-up never removes
// the staging folder of an unpack that is still running.
#include "DataUploader.h"
#include "FileTree.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

using Moment = HelpPackUnpacker::Moment;
Q_DECLARE_METATYPE(HelpPackUnpacker::Moment)

namespace {

const int kPackEntries = 3000;
const int kPackVersion = 7;

const char *momentName(Moment m)
{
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

// At the moment named on the command line the child says so on standard
// output and waits for a line on standard input: "go" goes on; "quit" quits
// the application and goes on once the quit has reached the unpacker.
void stopAt(const QByteArray &wanted, Moment m, const HelpPackUnpacker &unpacker)
{
    if (wanted != momentName(m))
        return;
    std::printf("moment %s\n", momentName(m));
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line))
        return;
    if (line == "quit") {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        while (!unpacker.isStopping())
            QThread::yieldCurrentThread();
    }
}

// child start: the client is made (as at the program's start) and the
// child ends when its work on the data folder is done.
// child unpack PACK [MOMENT] [renames]: the client unpacks the pack as a
// downloaded one and the child ends when it is done or has quit.
int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    if (args.contains("renames"))
        helptree::setSwapByRenames(true);
    const QByteArray wanted = args.value(2).toLatin1();
    HelpPackUnpacker::setMomentHook([wanted](Moment m, const HelpPackUnpacker &u) {
        stopAt(wanted, m, u);
    });
    // As in the program, the client lives until the process ends: no
    // destructor of its runs at exit.
    auto *client = new DataUploader;
    if (args.value(0) == "unpack") {
        QFile pack(args.value(1));
        if (!pack.open(QIODevice::ReadOnly))
            return 2;
        client->nDocVersion = kPackVersion;
        client->updateLocalDocFiles(pack.readAll());
    }
    // The end of the work is no signal of the client's: look each turn.
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &app, [client] {
        if (!client->isUpdatingDocs())
            QCoreApplication::quit();
    });
    done.start(5);
    return app.exec();
}

// ---- test side ------------------------------------------------------------

QStringList stagingFolders(const QString &dir)
{
    return QDir(dir).entryList({".unzip-*"}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// What the data folder holds besides the tree, the stored versions and a
// pack kept for the next try.
QStringList besideTree(const QString &dir)
{
    QStringList top = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const char *known : {"doc", "app.conf", "doc.zip"})
        top.removeAll(known);
    return top;
}

QString storedVersion()
{
    const auto settings = openAppConfig();
    settings->sync();
    return settings->value("doc_version").toString();
}

void addPath(QMap<QString, QByteArray> &tree, const QString &path, const QByteArray &data)
{
    const QStringList parts = path.split('/');
    QString dir;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        dir += parts.at(i) + '/';
        tree.insert(dir, QByteArray());
    }
    tree.insert(path, data);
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
            while (proc.canReadLine())
                if (proc.readLine().startsWith(prefix))
                    return true;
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

    QProcess proc;
};

} // namespace

class tst_DocQuit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void endAtAMoment_data();
    void endAtAMoment();
    void liveStagingSurvivesCleanUp();

private:
    QString data;
    QTemporaryDir work;
    QString packFile;
    QMap<QString, QByteArray> oldTree;
    QMap<QString, QByteArray> newTree;
};

void tst_DocQuit::initTestCase()
{
    QVERIFY(work.isValid());
    QList<websim::ZipEntry> entries;
    for (int i = 0; i < kPackEntries; ++i)
        entries << websim::ZipEntry{"doc/many/d" + QByteArray::number(i / 100) + "/f"
                                        + QByteArray::number(i) + ".html",
                                    "<p>" + QByteArray::number(i) + "</p>"};
    entries << websim::ZipEntry{"doc/en_US/Info.html", "<p>new info</p>"};
    packFile = work.filePath("doc.zip");
    QVERIFY(filetree::write(packFile, websim::buildZip(entries)));

    // The tree an earlier pack left: pages the new pack replaces, keeps and
    // adds to, and the background the unpacking puts back.
    addPath(oldTree, "en_US/Info.html", "<p>old info</p>");
    addPath(oldTree, "en_US/other.html", "other");
    addPath(oldTree, "many/d0/f0.html", "old f0");
    addPath(oldTree, "images/bg.png", "old bg");
    newTree = oldTree;
    for (const websim::ZipEntry &e : entries)
        addPath(newTree, QString::fromUtf8(e.name).mid(4), e.data);
    newTree["images/bg.png"] = filetree::read(":/Utility/res/bg.png");
    QVERIFY(newTree["images/bg.png"] != "<missing>");
}

void tst_DocQuit::init()
{
    data = userDataDir();
    QDir(data).removeRecursively();
    data = userDataDir();
    for (auto it = oldTree.cbegin(); it != oldTree.cend(); ++it)
        if (!it.key().endsWith('/'))
            QVERIFY(filetree::write(data + "/doc/" + it.key(), it.value()));
    openAppConfig()->setValue("doc_version", 3);
    QCOMPARE(filetree::snapshot(data + "/doc"), oldTree);
}

void tst_DocQuit::endAtAMoment_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("kill");
    QTest::addColumn<bool>("renames");  // the swap takes two renames
    QTest::addColumn<bool>("treeNew");  // the tree afterwards: new, else old
    QTest::addColumn<bool>("stored");   // the new version stored

    QTest::newRow("quit early") << "StagingBegun" << false << false << false << false;
    QTest::newRow("quit mid-staging") << "MidStaging" << false << false << false << false;
    QTest::newRow("quit at the swap") << "Staged" << false << false << false << false;
    QTest::newRow("quit right after the swap") << "Swapped" << false << false << true << true;
    QTest::newRow("quit between two renames") << "BetweenRenames" << false << true << true << true;
    QTest::newRow("kill early") << "StagingBegun" << true << false << false << false;
    QTest::newRow("kill mid-staging") << "MidStaging" << true << false << false << false;
    QTest::newRow("kill at the swap") << "Staged" << true << false << false << false;
    QTest::newRow("kill right after the swap") << "Swapped" << true << false << true << false;
    QTest::newRow("kill between two renames") << "BetweenRenames" << true << true << false << false;
    QTest::newRow("kill after two renames") << "Swapped" << true << true << true << false;
}

void tst_DocQuit::endAtAMoment()
{
    QFETCH(QString, moment);
    QFETCH(bool, kill);
    QFETCH(bool, renames);
    QFETCH(bool, treeNew);
    QFETCH(bool, stored);

    QStringList args{"unpack", packFile, moment};
    if (renames)
        args << "renames";
    {
        Child child(args);
        QVERIFY(child.waitForLine("moment " + moment.toLatin1()));
        if (kill) {
            QVERIFY(child.kill());
            if (moment == "BetweenRenames")
                QVERIFY(!QFileInfo::exists(data + "/doc"));
            QVERIFY(!stagingFolders(data).isEmpty());
            // The next start clears what the killed run left.
            Child next({"start"});
            QVERIFY(next.endsWell());
        } else {
            child.say("quit");
            QVERIFY(child.endsWell());
        }
    }
    QCOMPARE(besideTree(data), QStringList());
    QCOMPARE(filetree::snapshot(data + "/doc"), treeNew ? newTree : oldTree);
    QCOMPARE(storedVersion(), stored ? QString::number(kPackVersion) : QStringLiteral("3"));
}

// A second copy of the program unpacks while the first is unpacking, and is
// killed; a third starts. The clean-ups of the second and the third keep
// the staging folder the first one fills, and the third removes the one the
// killed copy left; the first unpack then ends as usual.
void tst_DocQuit::liveStagingSurvivesCleanUp()
{
    Child running({"unpack", packFile, "MidStaging"});
    QVERIFY(running.waitForLine("moment MidStaging"));
    const QStringList live = stagingFolders(data);
    QCOMPARE(live.size(), 2); // the folder and its owner mark
    {
        Child killed({"unpack", packFile, "MidStaging"});
        QVERIFY(killed.waitForLine("moment MidStaging"));
        QVERIFY(killed.kill());
    }
    const QStringList left = stagingFolders(data);
    QCOMPARE(left.size(), 4);
    for (const QString &name : live)
        QVERIFY2(left.contains(name), qPrintable(name));

    Child second({"start"});
    QVERIFY(second.endsWell());
    QCOMPARE(stagingFolders(data), live);

    running.say("go");
    QVERIFY(running.endsWell());
    QCOMPARE(besideTree(data), QStringList());
    QCOMPARE(filetree::snapshot(data + "/doc"), newTree);
    QCOMPARE(storedVersion(), QString::number(kPackVersion));
}

int main(int argc, char *argv[])
{
    // The background the unpacking puts into the tree comes from the
    // program's artwork.
    kelumInitResources();
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_DocQuit tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_docquit.moc"

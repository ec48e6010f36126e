// The help-pack unpacking meeting the end of its process. A child process
// (this test program in its child mode, HelpPackRig.h) runs the service
// client's unpacking of a pack of thousands of entries over an existing
// help tree of thousands of files, and stops at a named moment of it;
// there the test makes it quit the application, kills it, or starts
// another copy beside it.
//
// Fault model: the program may quit, be killed (SIGKILL) or crash at any
// moment of an unpack, and a second copy may run on the same data folder.
// Promised: the help tree is the old one or wholly the new one; the version
// is stored as soon as the new tree is in place (before the replaced tree
// is removed) and never without it; the quit waits only for a swap once
// begun, never for staging or a removal, so it ends even with the unpacking
// held where it is; after a quit or a kill the next start leaves no staging
// folder; a clean-up never removes the staging folder of an unpack that is
// still running; a copy that finds another copy's tree swapped in each time
// it has staged its pack gives the round up after a few tries, its pack not
// unpacked and its version not stored, the other copy's tree left whole.
#include "HelpPackRig.h"

#include <QDirIterator>
#include <QTemporaryDir>

using namespace helppack;

namespace {

const int kPackEntries = 3000;
const int kOldPages = 3000;

} // namespace

class tst_DocQuit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void endAtAMoment_data();
    void endAtAMoment();
    void liveStagingSurvivesCleanUp();
    void copyMeetsAnotherCopysSwap();
    void copyThatKeepsLosingGivesUp();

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
    packFile = work.filePath("doc.zip");
    const PackCase c = packCase(packFile, kPackEntries, kOldPages);
    QVERIFY(c.written);
    oldTree = c.oldTree;
    newTree = c.newTree;
    QVERIFY(newTree["images/bg.png"] != "<missing>");
}

void tst_DocQuit::init()
{
    data = freshDataFolder(oldTree);
    QVERIFY(!data.isEmpty());
    QCOMPARE(filetree::snapshot(data + "/doc"), oldTree);
}

void tst_DocQuit::endAtAMoment_data()
{
    QTest::addColumn<QString>("moment");
    // "quit": the unpacking goes on as the application quits; "quit-hold":
    // it stays where it is until the process ends; "kill".
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("renames");  // the swap takes two renames
    QTest::addColumn<bool>("treeNew");  // the tree afterwards: new, else old
    QTest::addColumn<bool>("stored");   // the new version stored

    QTest::newRow("quit early") << "StagingBegun" << "quit-hold" << false << false << false;
    QTest::newRow("quit mid-staging") << "MidStaging" << "quit-hold" << false << false << false;
    QTest::newRow("quit mid-staging, the unpacking let go")
        << "MidStaging" << "quit" << false << false << false;
    QTest::newRow("quit at the swap") << "Staged" << "quit-hold" << false << false << false;
    QTest::newRow("quit right after the swap") << "Swapped" << "quit-hold" << false << true << true;
    QTest::newRow("quit right after the swap, the removal let go")
        << "Swapped" << "quit" << false << true << true;
    QTest::newRow("quit between two renames") << "BetweenRenames" << "quit" << true << true << true;
    QTest::newRow("quit after two renames") << "Swapped" << "quit-hold" << true << true << true;
    QTest::newRow("kill early") << "StagingBegun" << "kill" << false << false << false;
    QTest::newRow("kill mid-staging") << "MidStaging" << "kill" << false << false << false;
    QTest::newRow("kill at the swap") << "Staged" << "kill" << false << false << false;
    QTest::newRow("kill right after the swap") << "Swapped" << "kill" << false << true << true;
    QTest::newRow("kill between two renames") << "BetweenRenames" << "kill" << true << false << false;
    QTest::newRow("kill after two renames") << "Swapped" << "kill" << true << true << true;
}

void tst_DocQuit::endAtAMoment()
{
    QFETCH(QString, moment);
    QFETCH(QString, end);
    QFETCH(bool, renames);
    QFETCH(bool, treeNew);
    QFETCH(bool, stored);
    const QString version = stored ? QString::number(kPackVersion) : QString::number(kOldVersion);

    QStringList args{"unpack", packFile, moment};
    if (renames)
        args << "renames";
    {
        Child child(args);
        QVERIFY(child.waitForLine("moment " + moment.toLatin1()));
        // With the new tree in place its version is stored while the
        // unpacking still holds the replaced tree. The store is whole once
        // the settings file's own lock is gone: a kill inside it would leave
        // that lock, which the settings' next write takes over.
        if (moment == "Swapped") {
            QTRY_COMPARE_WITH_TIMEOUT(storedVersion(), version, testwait::kEventMs);
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(data + "/app.conf.lock"), testwait::kEventMs);
        }
        if (end == "kill") {
            QVERIFY(child.kill());
            if (moment == "BetweenRenames")
                QVERIFY(!QFileInfo::exists(data + "/doc"));
            QVERIFY(!stagingFolders(data).isEmpty());
        } else {
            child.say(end.toLatin1());
            QVERIFY(child.waitForLine("ended"));
            QVERIFY(child.endsWell());
            // The quit did not wait out its bound.
            QVERIFY2(!child.output().contains("still busy"), child.output().constData());
            // Held through the quit, the unpacking left its staging folder
            // for the next start.
            if (end == "quit-hold")
                QVERIFY(!stagingFolders(data).isEmpty());
            QCOMPARE(filetree::snapshot(data + "/doc"), treeNew ? newTree : oldTree);
            QCOMPARE(storedVersion(), version);
        }
    }
    // The next start clears what the run left.
    Child next({"start"});
    QVERIFY(next.endsWell());
    QVERIFY2(besideTree(data).isEmpty(), qPrintable(besideTree(data).join(' ')));
    QCOMPARE(filetree::snapshot(data + "/doc"), treeNew ? newTree : oldTree);
    QCOMPARE(storedVersion(), version);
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

// While this copy copies the current tree, another copy swaps its own tree
// in and has removed part of the tree it replaced (its files, not yet its
// folders): what this copy stages is the tree now in place, whole, never
// the remains of the one that went.
void tst_DocQuit::copyMeetsAnotherCopysSwap()
{
    const QString live = data + "/doc";
    const QString others = data + "/other-copy";
    QMap<QString, QByteArray> otherTree;
    addPath(otherTree, "en_US/Info.html", "other copy's info");
    addPath(otherTree, "en_US/other-only.html", "other copy's page");
    QVERIFY(writeTree(others + "/new", otherTree));

    bool swapped = false;
    const auto otherCopySwaps = [&] {
        if (swapped)
            return true;
        swapped = true;
        if (!QDir().rename(live, others + "/replaced") || !QDir().rename(others + "/new", live))
            return false;
        QDirIterator files(others + "/replaced", QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QFile::remove(files.next());
        return true;
    };
    helptree::Staging staging(data);
    QVERIFY(staging.isValid());
    QVERIFY(helptree::copyCurrent(data, staging, otherCopySwaps));
    QVERIFY(swapped);
    QCOMPARE(filetree::snapshot(staging.tree()), otherTree);
    QVERIFY(QDir(others).removeRecursively());
}

// Each time this copy has staged its pack, another copy swaps a tree of its
// own in: this copy stages its pack again over that tree a few times, then
// gives the round up. Its pack is not unpacked and its version not stored
// (the next start asks again), and the other copy's tree stays whole.
void tst_DocQuit::copyThatKeepsLosingGivesUp()
{
    const QString live = data + "/doc";
    QMap<QString, QByteArray> otherTree;
    int swaps = 0;
    HelpPackUnpacker::setMomentHook([&](HelpPackUnpacker::Moment m, const HelpPackUnpacker &) {
        if (m != HelpPackUnpacker::Moment::Staged)
            return;
        otherTree.clear();
        addPath(otherTree, "en_US/other.html", "other copy's tree " + QByteArray::number(++swaps));
        const QString others = data + "/other-copy";
        if (writeTree(others + "/new", otherTree) && QDir().rename(live, others + "/replaced")
            && QDir().rename(others + "/new", live))
            QDir(others).removeRecursively();
    });
    QFile pack(packFile);
    QVERIFY(pack.open(QIODevice::ReadOnly));
    {
        DataUploader client;
        client.nDocVersion = kPackVersion;
        client.updateLocalDocFiles(pack.readAll());
        QTRY_VERIFY_WITH_TIMEOUT(!client.isUpdatingDocs(), testwait::kEventMs);
    }
    HelpPackUnpacker::setMomentHook({});
    QVERIFY(swaps > 1);
    QCOMPARE(filetree::snapshot(live), otherTree);
    QCOMPARE(storedVersion(), QString::number(kOldVersion));
    QCOMPARE(besideTree(data), QStringList());
}

HELPPACK_CHILD_MAIN(tst_DocQuit)
#include "tst_docquit.moc"

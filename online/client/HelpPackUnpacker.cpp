#include "HelpPackUnpacker.h"

#include "FolderLocks.h"
#include "Log.h"
#include "ZipExtract.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char kTag[] = "Network";
// The name a refused pack keeps in the data folder.
const char kKeptPack[] = "/doc.zip";
// How often a pack is staged again over the tree another copy of the program
// swapped in meanwhile before the round is given up.
const int kStageAttempts = 3;

QMutex gHookLock;
HelpPackUnpacker::MomentHook gHook;

// Writes `pack` to a new file at `path`: made exclusively, so never through
// a link or into another's file. A write that fails removes what it wrote
// and says how far it got and why.
bool writeNew(const QString &path, const QByteArray &pack)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        addLog(3, kTag, "[Update Doc]Cannot write the pack: %s", std::strerror(errno));
        return false;
    }
    qint64 written = 0;
    int error = helptree::writeAll(fd, pack.constData(), pack.size(), &written);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error)
        return true;
    ::unlink(name.constData());
    addLog(3, kTag, "[Update Doc]Cannot write the pack: %lld of %lld bytes written: %s",
           static_cast<long long>(written), static_cast<long long>(pack.size()), std::strerror(error));
    return false;
}

} // namespace

HelpPackUnpacker::HelpPackUnpacker(VersionStore store, QObject *parent)
    : QObject(parent), storeVersion(std::move(store))
{
    pool.setMaxThreadCount(1);
    // The client lives as long as the process, so no destructor runs at
    // exit: the application's quit is where the unpack must stop.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HelpPackUnpacker::stopForQuit);
}

HelpPackUnpacker::~HelpPackUnpacker()
{
    waiting.clear();
    gate.stop(0);
    pool.waitForDone();
}

void HelpPackUnpacker::setMomentHook(MomentHook hook)
{
    QMutexLocker lock(&gHookLock);
    gHook = std::move(hook);
}

bool HelpPackUnpacker::reach(Moment m) const
{
    if (gate.isStopped())
        return false;
    MomentHook hook;
    {
        QMutexLocker lock(&gHookLock);
        hook = gHook;
    }
    if (hook)
        hook(m, *this);
    return !gate.isStopped();
}

void HelpPackUnpacker::add(const QByteArray &pack, int version, const QString &dir)
{
    if (gate.isStopped() || pack.isEmpty())
        return;
    waiting << Job{pack, version, dir};
    if (!running)
        startNext();
}

void HelpPackUnpacker::removeLeftovers(const QString &dir)
{
    if (gate.isStopped())
        return;
    waiting << Job{QByteArray(), 0, dir};
    if (!running)
        startNext();
}

bool HelpPackUnpacker::isBusy() const
{
    return running || !waiting.isEmpty();
}

void HelpPackUnpacker::startNext()
{
    if (waiting.isEmpty() || gate.isStopped())
        return;
    running = true;
    const Job job = waiting.takeFirst();
    pool.start([this, job] {
        if (job.pack.isEmpty())
            helptree::removeLeftovers(job.dir, gate);
        else
            unpack(job);
        post([this] {
            running = false;
            startNext();
        });
    });
}

void HelpPackUnpacker::post(const std::function<void()> &call)
{
    // Inside the gate, a stop waits until the call is queued; once stopped,
    // the application is going and nothing more is queued to it.
    if (!gate.enter())
        return;
    // Queued to this object: dropped with it, and the destructor waits for
    // this thread before the object goes.
    QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
    gate.leave();
}

void HelpPackUnpacker::tell(int version, bool unpacked)
{
    QMetaObject::invokeMethod(this, [this, version, unpacked] { emit finished(version, unpacked); },
                              Qt::QueuedConnection);
}

void HelpPackUnpacker::stopForQuit()
{
    waiting.clear();
    if (!gate.stop(kQuitWaitMs)) {
        addLog(3, kTag, "[Update Doc]Help tree swap still busy at exit");
        return;
    }
    // The end of a pack swapped in before the stop took hold (its version
    // stored with the swap) waits in the queue, which no event loop will
    // turn again: delivered now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void HelpPackUnpacker::unpack(const Job &job)
{
    // Whatever an unpack that quit, was killed or crashed left behind goes
    // first; another copy's running unpack keeps its own.
    helptree::removeLeftovers(job.dir, gate);
    if (gate.isStopped())
        return;
    // Removed with everything in it when this returns: after the end is
    // told, so nobody waits for it.
    helptree::Staging staging(job.dir);
    const bool written = staging.isValid() && writeNew(staging.packFile(), job.pack);
    if (written && (unpackInto(job, staging) || gate.isStopped()))
        return;
    if (written) {
        // Refused or given up: the pack takes the name the next run looks
        // for. A rename replaces a link or a file there, never writes
        // through it.
        const QByteArray kept = QFile::encodeName(job.dir + QLatin1String(kKeptPack));
        if (::rename(QFile::encodeName(staging.packFile()).constData(), kept.constData()) != 0)
            addLog(3, kTag, "[Update Doc]Cannot keep the pack as %s: %s", kept.constData(),
                   std::strerror(errno));
    }
    post([this, v = job.version] { emit finished(v, false); });
}

bool HelpPackUnpacker::unpackInto(const Job &job, helptree::Staging &staging)
{
    for (int attempt = 0; attempt < kStageAttempts; ++attempt) {
        if (attempt > 0) {
            addLog(3, kTag, "[Update Doc]Another copy of the program swapped its help tree in meanwhile; "
                            "unpacking the pack again over that tree");
            // A copy that stopped half-way through a swap may have left the
            // only tree aside: it goes back before the tree is copied.
            helptree::removeLeftovers(job.dir, gate);
            if (gate.isStopped() || !staging.reset())
                return false;
        }
        if (!stage(job, staging))
            return false;
        const helptree::Swap swap = swapStaged(job, staging);
        if (swap == helptree::Swap::Done) {
            reach(Moment::Swapped);
            return true;
        }
        if (swap == helptree::Swap::Failed)
            return false;
    }
    addLog(3, kTag, "[Update Doc]Other copies of the program kept swapping their help trees in; "
                    "version %d is not unpacked this time",
           job.version);
    return false;
}

bool HelpPackUnpacker::stage(const Job &job, helptree::Staging &staging)
{
    const auto goOn = [this] { return !gate.isStopped(); };
    if (!helptree::copyCurrent(job.dir, staging, goOn) || !reach(Moment::StagingBegun))
        return false;

    // Every entry is checked before any is written, and the staged tree is
    // this process's own: a refused or damaged pack leaves the live tree as
    // it was. Only the help tree is the pack's to write: entries beside it
    // (the stored versions lie there) are skipped.
    const auto keepGoing = [this](int done, int total) {
        if (done == total / 2 && !reach(Moment::MidStaging))
            return false;
        return !gate.isStopped();
    };
    if (zipx::unpackInto(staging.packFile(), staging.path(), helptree::treeName(),
                         staging.replaced(), keepGoing) != zipx::Ok)
        return false;

    // The background goes only into a folder of the tree's own: a link the
    // old tree holds there leads out of the data folder, and the file there
    // would be removed and written.
    const QFileInfo images(staging.tree() + QStringLiteral("/images"));
    if (images.isDir() && !images.isSymLink()) {
        // QFile::copy never overwrites, and a copy out of the resources is
        // read-only: without both steps the next pack could not replace it.
        const QString bg = images.filePath() + QStringLiteral("/bg.png");
        QFile::remove(bg);
        if (QFile::copy(QStringLiteral(":/Utility/res/bg.png"), bg))
            QFile::setPermissions(bg, QFile::permissions(bg) | QFileDevice::WriteOwner);
    }
    return reach(Moment::Staged);
}

helptree::Swap HelpPackUnpacker::swapStaged(const Job &job, const helptree::Staging &staging)
{
    // Taken before the gate: the quit never waits for another copy.
    const helptree::SwapLock lock(job.dir, [this] { return !gate.isStopped(); });
    if (!lock.isHeld() || !gate.enter())
        return helptree::Swap::Failed;
    const helptree::Swap swap = helptree::swapIn(job.dir, staging, [this] { reach(Moment::BetweenRenames); });
    if (swap == helptree::Swap::Done) {
        // Stored before another copy can swap a tree in: the version stored
        // is always the one of the last tree swapped in, whichever copy
        // swapped it.
        if (storeVersion)
            storeVersion(job.version);
        logPrint("Unpack file OK!\n");
        // A pack an earlier run kept; a link there goes, never its target.
        ::unlink(QFile::encodeName(job.dir + QLatin1String(kKeptPack)).constData());
        tell(job.version, true);
    }
    gate.leave();
    return swap;
}

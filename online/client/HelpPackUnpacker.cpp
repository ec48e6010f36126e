#include "HelpPackUnpacker.h"

#include "HelpTree.h"
#include "Log.h"
#include "ZipExtract.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

const char kTag[] = "Network";

QMutex gHookLock;
HelpPackUnpacker::MomentHook gHook;

} // namespace

HelpPackUnpacker::HelpPackUnpacker(QObject *parent) : QObject(parent)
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
    stopping = true;
    pool.waitForDone();
}

void HelpPackUnpacker::setMomentHook(MomentHook hook)
{
    QMutexLocker lock(&gHookLock);
    gHook = std::move(hook);
}

void HelpPackUnpacker::moment(Moment m) const
{
    MomentHook hook;
    {
        QMutexLocker lock(&gHookLock);
        hook = gHook;
    }
    if (hook)
        hook(m, *this);
}

void HelpPackUnpacker::add(const QByteArray &pack, int version, const QString &dir)
{
    if (stopping || pack.isEmpty())
        return;
    waiting << Job{pack, version, dir};
    if (!running)
        startNext();
}

void HelpPackUnpacker::removeLeftovers(const QString &dir)
{
    if (stopping)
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
    if (waiting.isEmpty() || stopping)
        return;
    running = true;
    const Job job = waiting.takeFirst();
    pool.start([this, job] {
        if (job.pack.isEmpty()) {
            helptree::removeLeftovers(job.dir);
            QMetaObject::invokeMethod(this, [this] {
                running = false;
                startNext();
            }, Qt::QueuedConnection);
            return;
        }
        const bool unpacked = saveAndUnpack(job.pack, job.dir);
        // Queued to this object: dropped with it, and the destructor waits
        // for this thread before the object goes.
        QMetaObject::invokeMethod(this, [this, version = job.version, unpacked] {
            running = false;
            emit finished(version, unpacked);
            startNext();
        }, Qt::QueuedConnection);
    });
}

void HelpPackUnpacker::stopForQuit()
{
    waiting.clear();
    stopping = true;
    if (!pool.waitForDone(kQuitWaitMs)) {
        addLog(3, kTag, "[Update Doc]Unpacking still busy at exit; its staging folder stays");
        return;
    }
    // A pack swapped in before the stop took hold is stored now: its end
    // waits in the queue, which no event loop will turn again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool HelpPackUnpacker::saveAndUnpack(const QByteArray &pack, const QString &dir) const
{
    // Whatever an unpack that quit, was killed or crashed left behind goes
    // first; another copy's running unpack keeps its own.
    helptree::removeLeftovers(dir);

    const QString archive = dir + QStringLiteral("/doc.zip");
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(pack) != pack.size() || !file.flush()) {
            addLog(3, kTag, "[Update Doc]Cannot write the pack: %s",
                   file.errorString().toLocal8Bit().constData());
            return false;
        }
    }
    // A pack the quit stopped is dropped with its staging folder; the next
    // run asks for it again.
    const auto dropped = [&archive] {
        QFile::remove(archive);
        return false;
    };
    const auto goOn = [this] { return !stopping; };
    helptree::Staging staging(dir);
    if (!staging.isValid() || !helptree::copyCurrent(dir, staging, goOn))
        return stopping ? dropped() : false;
    moment(Moment::StagingBegun);
    if (stopping)
        return dropped();

    // Every entry is checked before any is written; a refused or damaged
    // pack keeps "doc.zip", so the next run asks again. Only the help tree
    // is the pack's to write: entries beside it (the stored versions lie
    // there) are skipped.
    const auto keepGoing = [this](int done, int total) {
        if (done == total / 2)
            moment(Moment::MidStaging);
        return !stopping;
    };
    const int result = zipx::do_unZip(archive, staging.path(), nullptr, helptree::treeName(), keepGoing);
    if (result == zipx::Stopped)
        return dropped();
    if (result != zipx::Ok)
        return false;

    const QString images = staging.tree() + QStringLiteral("/images");
    if (QFileInfo(images).isDir()) {
        // QFile::copy never overwrites, and a copy out of the resources is
        // read-only: without both steps the next pack could not replace it.
        const QString bg = images + QStringLiteral("/bg.png");
        QFile::remove(bg);
        if (QFile::copy(QStringLiteral(":/Utility/res/bg.png"), bg))
            QFile::setPermissions(bg, QFile::permissions(bg) | QFileDevice::WriteOwner);
    }

    moment(Moment::Staged);
    if (stopping)
        return dropped();
    if (!helptree::swapIn(dir, staging, [this] { moment(Moment::BetweenRenames); }))
        return false;
    moment(Moment::Swapped);
    logPrint("Unpack file OK!\n");
    QFile::remove(archive);
    return true;
}

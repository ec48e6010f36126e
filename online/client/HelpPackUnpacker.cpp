#include "HelpPackUnpacker.h"

#include "Log.h"
#include "ZipExtract.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char kTag[] = "Network";

} // namespace

HelpPackUnpacker::HelpPackUnpacker(QObject *parent) : QObject(parent)
{
    pool.setMaxThreadCount(1);
}

HelpPackUnpacker::~HelpPackUnpacker()
{
    waiting.clear();
    pool.waitForDone();
}

void HelpPackUnpacker::add(const QByteArray &pack, int version, const QString &dir)
{
    waiting << Job{pack, version, dir};
    if (!running)
        startNext();
}

bool HelpPackUnpacker::isBusy() const
{
    return running || !waiting.isEmpty();
}

void HelpPackUnpacker::startNext()
{
    if (waiting.isEmpty())
        return;
    running = true;
    const Job job = waiting.takeFirst();
    pool.start([this, job] {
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

bool HelpPackUnpacker::saveAndUnpack(const QByteArray &pack, const QString &dir)
{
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
    // Every entry is checked before any is written; a refused or damaged
    // pack keeps "doc.zip", so the next run asks again. Only the help tree
    // is the pack's to write: entries beside it (the stored versions lie
    // there) are skipped.
    if (zipx::do_unZip(archive, dir, nullptr, QStringLiteral("doc")) != zipx::Ok)
        return false;
    logPrint("Unpack file OK!\n");
    QFile::remove(archive);

    const QString images = dir + QStringLiteral("/doc/images");
    if (QFileInfo(images).isDir()) {
        // QFile::copy never overwrites, and a copy out of the resources is
        // read-only: without both steps the next pack could not replace it.
        const QString bg = images + QStringLiteral("/bg.png");
        QFile::remove(bg);
        if (QFile::copy(QStringLiteral(":/Utility/res/bg.png"), bg))
            QFile::setPermissions(bg, QFile::permissions(bg) | QFileDevice::WriteOwner);
    }
    return true;
}

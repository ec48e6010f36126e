#include "HelpTree.h"

#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helptree {
namespace {

const char kTag[] = "Network";
const char kPrefix[] = ".unzip-";
// Where a swap by two renames sets the current tree aside.
const char kAside[] = "old";

std::atomic<bool> gSwapByRenames{false};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// An owner mark that only the death of its process makes stale.
std::unique_ptr<QLockFile> markFor(const QString &folder)
{
    auto mark = std::make_unique<QLockFile>(folder + QStringLiteral(".lock"));
    mark->setStaleLockTime(0);
    return mark;
}

bool isRealDir(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isDir() && !fi.isSymLink();
}

bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}

bool copyEntries(const QString &from, const QString &to, const std::function<bool()> &keepGoing)
{
    if (::mkdir(native(to).constData(), 0775) != 0)
        return false;
    const auto list = QDir(from).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden
                                               | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : list) {
        if (keepGoing && !keepGoing())
            return false;
        const QString src = fi.filePath();
        const QString dst = to + QLatin1Char('/') + fi.fileName();
        if (fi.isSymLink()) {
            char target[4096];
            const ssize_t n = ::readlink(native(src).constData(), target, sizeof target - 1);
            if (n < 0)
                return false;
            target[n] = '\0';
            if (::symlink(target, native(dst).constData()) != 0)
                return false;
        } else if (fi.isDir()) {
            if (!copyEntries(src, dst, keepGoing))
                return false;
        } else if (fi.isFile()) {
            // A link costs nothing and leaves the current file untouched: the
            // pack's files replace the staged names, never write into them.
            if (::link(native(src).constData(), native(dst).constData()) != 0
                && !QFile::copy(src, dst))
                return false;
        }
    }
    return true;
}

int exchange(const QString &a, const QString &b)
{
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(),
                       RENAME_EXCHANGE);
}

} // namespace

Staging::Staging(const QString &dir)
{
    // The mark comes first: a clean-up never sees a folder without one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = dir + QLatin1Char('/') + QLatin1String(kPrefix)
            + QString::number(QRandomGenerator::global()->generate64(), 36);
        auto owner = markFor(name);
        if (!owner->tryLock(0))
            continue;
        if (::mkdir(native(name).constData(), 0700) != 0)
            continue;
        folder = name;
        mark = std::move(owner);
        return;
    }
    addLog(3, kTag, "[Update Doc]Cannot make a staging folder in %s", native(dir).constData());
}

Staging::~Staging()
{
    if (isValid())
        QDir(folder).removeRecursively();
}

bool copyCurrent(const QString &dir, const Staging &staging, const std::function<bool()> &keepGoing)
{
    const QString current = dir + QLatin1Char('/') + treeName();
    if (!exists(current))
        return ::mkdir(native(staging.tree()).constData(), 0775) == 0;
    if (!isRealDir(current)) {
        addLog(3, kTag, "[Update Doc]%s is not a folder; the pack is not unpacked",
               native(current).constData());
        return false;
    }
    return copyEntries(current, staging.tree(), keepGoing);
}

bool swapIn(const QString &dir, const Staging &staging, const std::function<void()> &betweenRenames)
{
    const QString live = dir + QLatin1Char('/') + treeName();
    const QString staged = staging.tree();
    // The first tree: a rename puts it in place whole. Should another copy
    // of the program have put one there meanwhile, the swap below replaces it.
    if (!exists(live) && ::rename(native(staged).constData(), native(live).constData()) == 0)
        return true;
    if (!gSwapByRenames) {
        if (exchange(staged, live) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            addLog(3, kTag, "[Update Doc]Cannot swap the help tree: errno %d", errno);
            return false;
        }
    }
    // No exchange here: set the tree aside, then move the new one in. A
    // process that dies between the two leaves the old tree aside in its
    // staging folder, and the next clean-up puts it back.
    const QString aside = staging.path() + QLatin1Char('/') + QLatin1String(kAside);
    if (::rename(native(live).constData(), native(aside).constData()) != 0) {
        addLog(3, kTag, "[Update Doc]Cannot move the help tree aside: errno %d", errno);
        return false;
    }
    if (betweenRenames)
        betweenRenames();
    if (::rename(native(staged).constData(), native(live).constData()) != 0) {
        addLog(3, kTag, "[Update Doc]Cannot move the new help tree in: errno %d", errno);
        ::rename(native(aside).constData(), native(live).constData());
        return false;
    }
    return true;
}

void removeLeftovers(const QString &dir)
{
    const QString live = dir + QLatin1Char('/') + treeName();
    const QString pattern = QLatin1String(kPrefix) + QLatin1Char('*');
    QDir folder(dir);
    const auto found = folder.entryInfoList({pattern}, QDir::Dirs | QDir::Files | QDir::Hidden
                                                           | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : found) {
        QString name = fi.filePath();
        const bool isMark = !fi.isDir() && name.endsWith(QLatin1String(".lock"));
        if (isMark)
            name.chop(5);
        else if (!isRealDir(name))
            continue;
        // A mark without its folder: the folder went, its owner did not
        // remove the mark (or is about to make the folder).
        if (isMark && exists(name))
            continue;
        auto mark = markFor(name);
        if (!mark->tryLock(0))
            continue; // a running unpack's own
        const QString aside = name + QLatin1Char('/') + QLatin1String(kAside);
        if (!isMark && isRealDir(aside) && !exists(live)
            && ::rename(native(aside).constData(), native(live).constData()) == 0)
            addLog(3, kTag, "[Update Doc]Help tree put back from %s", native(name).constData());
        if (!isMark)
            QDir(name).removeRecursively();
    }
}

void setSwapByRenames(bool on)
{
    gSwapByRenames = on;
}

} // namespace helptree

#include "HelpTree.h"

#include "FolderLocks.h"
#include "Log.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace helptree {
namespace {

const char kTag[] = "Network";
const char kPrefix[] = ".unzip-";
const char kMarkSuffix[] = ".lock";
// Where a swap by two renames sets the current tree aside.
const char kAside[] = "old";
// How often the current tree is copied again when another copy of the
// program replaced it during the copy.
const int kCopyAttempts = 3;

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

// A folder's entries with their kinds, read whole before any is touched.
struct DirEntry {
    std::string name;
    unsigned char type;
};

bool readFolder(int fd, std::vector<DirEntry> &out)
{
    const int own = ::dup(fd);
    if (own < 0)
        return false;
    DIR *d = ::fdopendir(own);
    if (!d) {
        ::close(own);
        return false;
    }
    while (const dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        unsigned char type = e->d_type;
        struct stat st;
        if (type == DT_UNKNOWN && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            type = IFTODT(st.st_mode);
        out.push_back({e->d_name, type});
    }
    ::closedir(d);
    return true;
}

int openFolderAt(int parent, const char *name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

bool removeAt(int parent, const char *name)
{
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    const int fd = openFolderAt(parent, name);
    if (fd < 0)
        return false;
    std::vector<DirEntry> entries;
    bool ok = readFolder(fd, entries);
    bool madeWritable = false;
    for (const DirEntry &e : entries) {
        if (removeAt(fd, e.name.c_str()))
            continue;
        // A folder without its write bit keeps its entries until it gets it.
        if (errno == EACCES && !madeWritable) {
            madeWritable = true;
            if (::fchmod(fd, 0700) == 0 && removeAt(fd, e.name.c_str()))
                continue;
        }
        ok = false;
    }
    ::close(fd);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

namespace {

bool removeTree(const QString &path)
{
    return removeAt(AT_FDCWD, native(path).constData());
}

// Copies a file's bytes where it cannot be linked.
bool copyFileAt(int from, int to, const char *name)
{
    const int in = ::openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        ok = writeAll(out, buf, n) == 0;
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    return ok;
}

// Where the file system has no links: a file's bytes are copied, a special
// file (named pipe, socket, device) is made anew of its kind.
bool copyAt(int from, int to, const char *name, unsigned char type)
{
    if (type == DT_REG)
        return copyFileAt(from, to, name);
    struct stat st;
    return ::fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)
        && !S_ISLNK(st.st_mode) && ::mknodat(to, name, st.st_mode, st.st_rdev) == 0;
}

// Fills the folder `to` with what the folder `from` holds. Names are
// resolved against the two open folders, never as whole paths: a tree of
// tens of thousands of files costs one call per entry.
bool copyEntries(int from, int to, const std::function<bool()> &keepGoing)
{
    std::vector<DirEntry> entries;
    if (!readFolder(from, entries))
        return false;
    for (const DirEntry &e : entries) {
        if (keepGoing && !keepGoing())
            return false;
        const char *name = e.name.c_str();
        if (e.type == DT_LNK) {
            char target[4096];
            const ssize_t n = ::readlinkat(from, name, target, sizeof target - 1);
            if (n < 0)
                return false;
            target[n] = '\0';
            if (::symlinkat(target, to, name) != 0)
                return false;
        } else if (e.type == DT_DIR) {
            if (::mkdirat(to, name, 0775) != 0)
                return false;
            const int sub = openFolderAt(from, name);
            const int subTo = openFolderAt(to, name);
            const bool ok = sub >= 0 && subTo >= 0 && copyEntries(sub, subTo, keepGoing);
            if (sub >= 0)
                ::close(sub);
            if (subTo >= 0)
                ::close(subTo);
            if (!ok)
                return false;
        } else if (::linkat(from, name, to, name, 0) != 0 && !copyAt(from, to, name, e.type)) {
            // A link costs nothing and leaves the current file untouched: the
            // pack's files replace the staged names, never write into them.
            // Named pipes, sockets and devices belong to the tree as well.
            return false;
        }
    }
    return true;
}

// Whether the tree at `path` is the folder `copied` (-1: there is none).
// Held open, the folder copied cannot have passed its identity on.
bool isInPlace(const QString &path, int copied)
{
    struct stat now, then;
    if (::lstat(native(path).constData(), &now) != 0)
        return copied < 0 && errno == ENOENT;
    return copied >= 0 && ::fstat(copied, &then) == 0 && S_ISDIR(now.st_mode) && now.st_dev == then.st_dev
        && now.st_ino == then.st_ino;
}

// Whether a swap by two renames stopped half-way, its old tree still set
// aside in a staging folder.
bool treeSetAside(const QString &dir)
{
    const int top = openFolderAt(AT_FDCWD, native(dir).constData());
    if (top < 0)
        return false;
    std::vector<DirEntry> entries;
    readFolder(top, entries);
    bool found = false;
    for (const DirEntry &e : entries) {
        struct stat st;
        if (e.type == DT_DIR && e.name.rfind(kPrefix, 0) == 0
            && ::fstatat(top, (e.name + '/' + kAside).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(st.st_mode))
            found = true;
    }
    ::close(top);
    return found;
}

int exchange(const QString &a, const QString &b)
{
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(),
                       RENAME_EXCHANGE);
}

} // namespace

int writeAll(int fd, const char *data, qint64 size, qint64 *written)
{
    qint64 at = 0;
    int error = 0;
    while (at < size && !error) {
        const ssize_t n = ::write(fd, data + at, size_t(size - at));
        if (n > 0)
            at += n;
        else if (n == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    if (written)
        *written = at;
    return error;
}

bool SwapGate::enter()
{
    std::lock_guard<std::mutex> hold(lock);
    if (stopped)
        return false;
    inside = true;
    return true;
}

void SwapGate::leave()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        inside = false;
    }
    left.notify_all();
}

bool SwapGate::stop(int waitMs)
{
    std::unique_lock<std::mutex> hold(lock);
    stopped = true;
    return left.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return !inside; });
}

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
    if (source >= 0)
        ::close(source);
    if (isValid())
        removeTree(folder);
}

bool Staging::reset()
{
    if (source >= 0)
        ::close(source);
    source = -1;
    return removeTree(tree()) && removeTree(replaced());
}

bool copyCurrent(const QString &dir, Staging &staging, const std::function<bool()> &keepGoing)
{
    const QString current = dir + QLatin1Char('/') + treeName();
    const QByteArray staged = native(staging.tree());
    // Another copy of the program may swap its tree in meanwhile and begin
    // to remove this one under the copy, which then lacks whatever went
    // first, with no call failing. A copy whose tree is still in place when
    // it ends is whole: a tree is removed only once it is swapped out.
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0) {
            if (keepGoing && !keepGoing())
                return false;
            addLog(3, kTag, "[Update Doc]The help tree was replaced while it was copied; copying the new one");
            if (!staging.reset())
                return false;
        }
        if (!exists(current))
            return ::mkdir(staged.constData(), 0775) == 0;
        if (!isRealDir(current)) {
            addLog(3, kTag, "[Update Doc]%s is not a folder; the pack is not unpacked",
                   native(current).constData());
            return false;
        }
        if (::mkdir(staged.constData(), 0775) != 0)
            return false;
        const int from = openFolderAt(AT_FDCWD, native(current).constData());
        // Gone since it was found: another copy is swapping by two renames.
        const bool gone = from < 0 && errno == ENOENT;
        staging.source = from;
        const int to = openFolderAt(AT_FDCWD, staged.constData());
        const bool ok = from >= 0 && to >= 0 && copyEntries(from, to, keepGoing);
        if (to >= 0)
            ::close(to);
        if (isInPlace(current, from) || (from < 0 && !gone))
            return ok;
    }
    return false;
}

Swap swapIn(const QString &dir, const Staging &staging, const std::function<void()> &betweenRenames)
{
    const QString live = dir + QLatin1Char('/') + treeName();
    const QString staged = staging.tree();
    // Whatever another copy swapped in since this tree was copied would be
    // replaced by a tree without its pack.
    if (!isInPlace(live, staging.source) || (staging.source < 0 && treeSetAside(dir)))
        return Swap::Replaced;
    // The first tree: a rename puts it in place whole.
    if (staging.source < 0) {
        if (::rename(native(staged).constData(), native(live).constData()) == 0)
            return Swap::Done;
        addLog(3, kTag, "[Update Doc]Cannot move the new help tree in: errno %d", errno);
        return Swap::Failed;
    }
    if (!gSwapByRenames) {
        if (exchange(staged, live) == 0)
            return Swap::Done;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            addLog(3, kTag, "[Update Doc]Cannot swap the help tree: errno %d", errno);
            return Swap::Failed;
        }
    }
    // No exchange here: set the tree aside, then move the new one in. A
    // process that dies between the two leaves the old tree aside in its
    // staging folder, and the next clean-up puts it back.
    const QString aside = staging.path() + QLatin1Char('/') + QLatin1String(kAside);
    if (::rename(native(live).constData(), native(aside).constData()) != 0) {
        addLog(3, kTag, "[Update Doc]Cannot move the help tree aside: errno %d", errno);
        return Swap::Failed;
    }
    if (betweenRenames)
        betweenRenames();
    if (::rename(native(staged).constData(), native(live).constData()) != 0) {
        addLog(3, kTag, "[Update Doc]Cannot move the new help tree in: errno %d", errno);
        ::rename(native(aside).constData(), native(live).constData());
        return Swap::Failed;
    }
    return Swap::Done;
}

void removeLeftovers(const QString &dir, SwapGate &gate)
{
    const int top = openFolderAt(AT_FDCWD, native(dir).constData());
    std::vector<DirEntry> entries;
    if (top < 0 || !readFolder(top, entries)) {
        if (top >= 0)
            ::close(top);
        return;
    }
    // Staging folders whose owner is gone. A folder is made only after its
    // mark, and its mark is removed only after it: one without a mark is a
    // leftover. A mark without its folder goes when its owner is gone.
    std::vector<std::string> stale;
    for (const DirEntry &e : entries) {
        if (e.name.rfind(kPrefix, 0) != 0)
            continue;
        const std::string suffix = kMarkSuffix;
        const bool markName = e.name.size() > suffix.size()
            && e.name.compare(e.name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (e.type == DT_DIR) {
            if (readMark(top, (e.name + suffix).c_str()) != Mark::Held)
                stale.push_back(e.name);
        } else if (markName) {
            struct stat st;
            const std::string folder = e.name.substr(0, e.name.size() - suffix.size());
            const bool withFolder = ::fstatat(top, folder.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISDIR(st.st_mode);
            if (!withFolder && readMark(top, e.name.c_str()) == Mark::Leftover)
                removeAt(top, e.name.c_str());
        }
    }
    const auto goOn = [&gate] { return !gate.isStopped(); };
    if (!stale.empty() && goOn()) {
        // Each folder is taken out of every other clean-up's way into one
        // of this clean-up's own, in one rename only one clean-up makes,
        // after the tree a swap set aside there is put back: then removed
        // at leisure, outside the lock. The lock goes first.
        Staging bin(dir);
        SwapLock lock(dir, goOn);
        if (bin.isValid() && lock.isHeld() && gate.enter()) {
            int taken = 0;
            for (const std::string &name : stale) {
                const std::string aside = name + '/' + kAside;
                struct stat st;
                if (::fstatat(top, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
                    && !exists(dir + QLatin1Char('/') + treeName())) {
                    // The only copy of the tree: it goes back, or the folder stays.
                    if (::renameat(top, aside.c_str(), top, native(treeName()).constData()) != 0)
                        continue;
                    addLog(3, kTag, "[Update Doc]Help tree put back from %s/%s", native(dir).constData(),
                           name.c_str());
                }
                const QByteArray into = native(bin.path() + QStringLiteral("/gone-") + QString::number(taken++));
                if (::renameat(top, name.c_str(), AT_FDCWD, into.constData()) == 0)
                    removeAt(top, (name + kMarkSuffix).c_str());
            }
            gate.leave();
        }
    }
    // A lock a copy held when it was killed: taken once and let go, which
    // removes its file. Another copy holding it now removes it itself.
    struct stat st;
    if (goOn() && ::fstatat(top, SwapLock::fileName(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        const SwapLock tidy(dir, goOn, 0);
    }
    ::close(top);
}

void setSwapByRenames(bool on)
{
    gSwapByRenames = on;
}

} // namespace helptree

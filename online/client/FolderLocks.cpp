#include "FolderLocks.h"

#include "FileGuards.h"
#include "HelpTree.h"
#include "Log.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace helptree {
namespace {

const char kTag[] = "Network";
const char kLockName[] = ".doc-swap.lock";
// A mark that names no process is being written by its owner, who holds it
// locked from the moment it made it: one that nobody holds and whose time
// is further than this from now (older, or ahead of a clock set back) was
// left by an owner killed before it wrote it.
constexpr int kUnwrittenMarkSeconds = 60;

// The program a running process executes, by the file name of its program
// file, as an owner writes its own into its mark. Empty when the system
// does not say (no process file system); "?" when it does not say for this
// process (gone, or another user's).
QByteArray programOf(qint64 pid)
{
    char buf[4096];
    if (::readlink("/proc/self/exe", buf, sizeof buf) <= 0)
        return QByteArray();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/exe", static_cast<long long>(pid));
    const ssize_t n = ::readlink(path, buf, sizeof buf);
    if (n <= 0)
        return QByteArrayLiteral("?");
    QByteArray exe(buf, int(n));
    const QByteArray deleted = QByteArrayLiteral(" (deleted)");
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    return exe.mid(exe.lastIndexOf('/') + 1);
}

// The process a mark names, or 0 when it names none (not written yet).
qint64 ownerOf(const QByteArray &content)
{
    bool ok = false;
    const qint64 pid = content.left(content.indexOf('\n')).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// Whether the owner a mark names still runs, judged as the toolkit judges
// its own lock files: a mark of another machine cannot be judged and counts
// as held; one written before this machine last started, or whose process
// is gone or now runs another program, is stale.
bool ownerRuns(const QByteArray &content)
{
    const QByteArrayList lines = content.split('\n');
    const qint64 pid = ownerOf(content);
    const QByteArray host = lines.value(2);
    const QByteArray machine = lines.value(3);
    const QByteArray boot = lines.value(4);
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        return true;
    if (!machine.isEmpty() && machine != QSysInfo::machineUniqueId())
        return true;
    if (!machine.isEmpty() && !boot.isEmpty() && boot != QSysInfo::bootUniqueId())
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QByteArray program = programOf(pid);
    return program.isEmpty() || program == QFileInfo(QString::fromUtf8(lines.value(1))).fileName().toUtf8();
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Mark readMark(int dir, const char *name)
{
    // Looked at before it is opened, so that nothing but a small plain file
    // is opened at all; the open itself neither follows a link nor blocks,
    // and what it opened is looked at again.
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Mark::None : Mark::Held;
    if (!lockfile::couldBeOne(st))
        return Mark::Leftover;
    const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Mark::None;
        // A link or a special file put there since; a plain file that
        // cannot be read cannot be judged.
        return errno == ELOOP || errno == ENXIO ? Mark::Leftover : Mark::Held;
    }
    QByteArray content(int(lockfile::kMaxBytes) + 1, '\0');
    qint64 got = 0;
    bool readable = ::fstat(fd, &st) == 0;
    bool plain = readable && lockfile::couldBeOne(st);
    while (plain && got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, size_t(content.size() - got));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            readable = false;
        if (n < 0)
            break;
        got += n;
    }
    content.truncate(int(std::max<qint64>(got, 0)));
    bool unwrittenLeftover = false;
    if (plain && readable && ownerOf(content) == 0) {
        // Nobody holds it, and its owner would have written it long ago.
        const long long age = static_cast<long long>(std::time(nullptr)) - st.st_mtime;
        const bool old = age > kUnwrittenMarkSeconds || age < -kUnwrittenMarkSeconds;
        unwrittenLeftover = old && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ::close(fd);
    if (!plain || got > lockfile::kMaxBytes)
        return Mark::Leftover;
    if (!readable)
        return Mark::Held;
    if (ownerOf(content) == 0)
        return unwrittenLeftover ? Mark::Leftover : Mark::Held;
    return ownerRuns(content) ? Mark::Held : Mark::Leftover;
}

const char *SwapLock::fileName()
{
    return kLockName;
}

SwapLock::SwapLock(const QString &dir, const std::function<bool()> &keepGoing, int waitMs)
{
    const QByteArray path = QFile::encodeName(dir);
    folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        addLog(3, kTag, "[Update Doc]Cannot open %s: %s", path.constData(), std::strerror(errno));
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int pauseMs = 1;
    const char *why = nullptr;
    int error = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            return; // a quit: no failure
        const int fd = ::openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                0600);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // Taken, unless its holder removed it as it let go: the lock
                // is then the file now at the name.
                struct stat named;
                if (::fstatat(folder, kLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, named)) {
                    file = fd;
                    return;
                }
                ::close(fd);
                continue;
            }
            error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK) {
                why = "cannot be locked";
                break;
            }
            error = 0;
        } else if (fd >= 0 || errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == EACCES) {
            // No lock file of a copy of the program (a link, a named pipe, a
            // folder, a file it cannot open): removed unread and unfollowed.
            error = fd >= 0 ? 0 : errno;
            if (fd >= 0)
                ::close(fd);
            if (!removeAt(folder, kLockName)) {
                error = errno;
                why = "holds something that is no lock and cannot be removed";
            }
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            why = "cannot be opened";
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        why = nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        pauseMs = std::min(pauseMs * 2, 50);
    }
    if (!why && waitMs == 0)
        return; // one try, and another copy has it: nothing failed
    if (!why)
        why = "is held by another copy of the program";
    addLog(3, kTag, "[Update Doc]The help tree's lock %s/%s %s%s%s", path.constData(), kLockName, why,
               error ? ": " : "", error ? std::strerror(error) : "");
}

SwapLock::~SwapLock()
{
    if (file >= 0) {
        // Removed while held: a copy that opened it meanwhile finds it gone
        // once it has it, and takes the file then at the name.
        ::unlinkat(folder, kLockName, 0);
        ::close(file);
    }
    if (folder >= 0)
        ::close(folder);
}

} // namespace helptree

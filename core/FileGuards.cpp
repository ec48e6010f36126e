#include "FileGuards.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lockfile {

bool couldBeOne(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_size <= kMaxBytes;
}

bool clearWhatIsNone(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return true; // nothing there (or nothing that can be looked at)
    if (couldBeOne(st))
        return true;
    if (S_ISDIR(st.st_mode))
        return QDir(path).removeRecursively(); // removes links, never follows them
    return ::unlink(native.constData()) == 0 || errno == ENOENT;
}

} // namespace lockfile

namespace {

// A new file of no name in `folder`, or -1.
int anonymousFile(const QByteArray &folder)
{
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system without files of no name: a named one, unnamed at once.
    QByteArray name = folder + "/.room-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

bool wantOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

} // namespace

bool roomToWrite(const QString &folder, const QList<qint64> &fileSizes)
{
    const QByteArray native = QFile::encodeName(folder);
    QList<int> taken;
    bool room = true;
    for (const qint64 size : fileSizes) {
        const int fd = anonymousFile(native);
        if (fd < 0) {
            room = !wantOfRoom(errno);
            break;
        }
        taken << fd;
        const int error = size > 0 ? ::posix_fallocate(fd, 0, size) : 0;
        if (error != 0) {
            room = !wantOfRoom(error);
            break;
        }
    }
    // Given back at once: closing a file of no name frees what it took.
    for (const int fd : taken)
        ::close(fd);
    return room;
}

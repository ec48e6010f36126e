#include "FileGuards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes what `st` says lies at `path`, without following it; a folder
// goes with what it holds. False when something stays there.
bool removeEntry(const QByteArray &path, const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QDir(QFile::decodeName(path)).removeRecursively(); // never follows a link
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

} // namespace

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
    return couldBeOne(st) || removeEntry(native, st);
}

} // namespace lockfile

namespace {

// A folder held against the saves of the other copies of the program (and
// of the other threads of this one) while it lives. Without the folder (or
// where it cannot be locked) the save goes on unheld.
class FolderHold {
public:
    explicit FolderHold(const QByteArray &folder)
        : fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderHold()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;

private:
    int fd;
};

// What a plain file at `path` holds (followed, as the toolkit follows it),
// or nothing with `ok` false.
QByteArray plainFileBytes(const QByteArray &path, bool *ok)
{
    *ok = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly)) {
            bytes = file.readAll();
            *ok = file.error() == QFileDevice::NoError;
        }
    }
    ::close(fd);
    return bytes;
}

// Whether `bytes` hold `keys` settings whole as the toolkit writes a store:
// a line a setting (its line breaks written as escapes), each ended by a
// line break, under "[section]" lines, sections parted by an empty line;
// a name never begins with "[" (it is written escaped). A file cut short
// ends inside a line or holds fewer settings.
bool holdsWhole(const QByteArray &bytes, qsizetype keys)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        return false;
    qsizetype lines = 0;
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.isEmpty() && !line.startsWith('['))
            ++lines;
    return lines == keys;
}

} // namespace

bool saveWhole(QSettings &settings)
{
    const QString fileName = settings.fileName();
    const QByteArray file = QFile::encodeName(fileName);
    const QByteArray keep = file + ".keep";
    const FolderHold hold(QFile::encodeName(QFileInfo(fileName).absolutePath()));

    // A second name of the file as it is: it costs the disk no room, and
    // the toolkit's save replaces the file's name, never its bytes. What
    // lies at that name (left by a save cut off, or by anyone) goes first.
    struct stat before;
    if (::lstat(keep.constData(), &before) == 0)
        removeEntry(keep, before);
    const bool existed = ::lstat(file.constData(), &before) == 0;
    const bool kept = existed && S_ISREG(before.st_mode) && ::link(file.constData(), keep.constData()) == 0;

    settings.sync();
    bool whole = settings.status() == QSettings::NoError;
    // A save puts a new file in the old one's place; with nothing to write
    // it leaves the file (and whatever a hand put in it) as it is.
    struct stat after;
    const bool replaced = whole && ::lstat(file.constData(), &after) == 0
        && (!existed || after.st_ino != before.st_ino || after.st_dev != before.st_dev);
    if (replaced) {
        // The settings the toolkit now takes the file to hold: this
        // process's view of it, read anew only if the file changed since.
        // No other store falls back into it, unlike a store opened by name.
        const QSettings written(fileName, settings.format());
        bool read = false;
        const QByteArray bytes = plainFileBytes(file, &read);
        whole = read && holdsWhole(bytes, written.allKeys().size());
        if (!whole) {
            if (kept)
                ::rename(keep.constData(), file.constData());
            else if (!existed)
                ::unlink(file.constData());
        }
    }
    if (kept)
        ::unlink(keep.constData());
    return whole;
}

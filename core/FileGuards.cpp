#include "FileGuards.h"

#include "Log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <ctime>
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
// of the other threads of this one) while it lives. A save lasts
// milliseconds: a hold kept longer than kHoldWaitMs belongs to a copy that
// was stopped or hangs, and the save goes on unheld (said in the log), as
// it does where the folder cannot be locked.
constexpr qint64 kHoldWaitMs = 5000;

class FolderHold {
public:
    explicit FolderHold(const QByteArray &folder)
        : fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd < 0)
            return;
        QElapsedTimer waited;
        waited.start();
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            if (waited.elapsed() >= kHoldWaitMs) {
                addLog(3, "Settings", "%s held by another process for %lld ms; saved without waiting",
                       folder.constData(), static_cast<long long>(waited.elapsed()));
                return;
            }
            ::usleep(10 * 1000);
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

// Gives the file at `path`, put back in place, a time later than `was`
// (its own) and no earlier than now. A store that read the file while the
// cut one stood in its place may hold the cut content under the put-back
// file's size and time (it looked at the file before it read it): the new
// time makes it read the file again before it saves.
void markAnew(const QByteArray &path, const struct timespec &was)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    struct timespec least = was;
    least.tv_nsec += 1000 * 1000; // the toolkit tells times apart by the millisecond
    if (least.tv_nsec >= 1000 * 1000 * 1000) {
        least.tv_sec += 1;
        least.tv_nsec -= 1000 * 1000 * 1000;
    }
    if (times[1].tv_sec < least.tv_sec || (times[1].tv_sec == least.tv_sec && times[1].tv_nsec < least.tv_nsec))
        times[1] = least;
    ::utimensat(AT_FDCWD, path.constData(), times, 0);
}

} // namespace

bool saveWhole(QSettings &settings)
{
    const QString fileName = settings.fileName();
    const FolderHold hold(QFile::encodeName(QFileInfo(fileName).absolutePath()));
    // A store whose file is a link (to a folder of dotfiles, say) is saved
    // where the link leads: that file is kept and read back.
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : fileName;
    const QByteArray file = QFile::encodeName(target);
    const QByteArray keep = file + ".keep";

    // A second name of the file as it is: it costs the disk no room, and
    // the toolkit's save replaces the file's name, never its bytes. What
    // lies at that name (left by a save cut off, or by anyone) goes first.
    struct stat there;
    if (::lstat(keep.constData(), &there) == 0)
        removeEntry(keep, there);
    struct stat before;
    const bool existed = ::lstat(file.constData(), &before) == 0;
    const bool kept = existed && S_ISREG(before.st_mode) && ::link(file.constData(), keep.constData()) == 0;

    settings.sync();
    // A save puts a new file in the old one's place: that file is judged by
    // what it holds (whatever the store could not parse of the one before,
    // a hand's comment, say). A file not replaced was not written, unless
    // there was nothing to write; the store's status says which, as long as
    // it has met no error (it keeps the first it met).
    struct stat after;
    const bool replaced = ::lstat(file.constData(), &after) == 0
        && (!existed || after.st_ino != before.st_ino || after.st_dev != before.st_dev);
    bool whole = settings.status() == QSettings::NoError;
    if (replaced) {
        // The settings the store has just written: its own view, counted
        // over the whole file (every group) and without the stores it falls
        // back on, before anything reads the file anew.
        const QString group = settings.group();
        while (!settings.group().isEmpty())
            settings.endGroup();
        const bool fallbacks = settings.fallbacksEnabled();
        settings.setFallbacksEnabled(false);
        const qsizetype keys = settings.allKeys().size();
        settings.setFallbacksEnabled(fallbacks);
        if (!group.isEmpty())
            settings.beginGroup(group);
        bool read = false;
        const QByteArray bytes = plainFileBytes(file, &read);
        whole = read && holdsWhole(bytes, keys);
        if (!whole) {
            if (kept && ::rename(keep.constData(), file.constData()) == 0)
                markAnew(file, before.st_mtim);
            else if (!existed)
                ::unlink(file.constData());
        }
    }
    if (kept)
        ::unlink(keep.constData());
    return whole;
}

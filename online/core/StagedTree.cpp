/*
 * Puts the entries of an unpacked archive into a target folder, in one of two ways. The staged
 * sink writes into a temporary folder inside the target and moves everything into place when
 * finished, undoing its moves if one fails. The direct sink writes into the target at once and
 * sets clashing old entries aside. Both work on relative paths with "/" between levels, create
 * parents before children, and refuse a symbolic link found where an entry should go.
 */
#include "StagedTree.h"

#include "Log.h"
#include "ZipExtract.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipx {
namespace {

// The canonical form of a folder that exists, with a trailing "/".
QString canonicalDir(const QString &dir)
{
    const QString c = QFileInfo(dir).canonicalFilePath();
    // The trailing slash keeps "/a/bc" from passing as a folder inside "/a/b" in the prefix test.
    return c.isEmpty() ? QString() : c + QLatin1Char('/');
}

bool insideTarget(const QString &dir, const QString &targetCanonical)
{
    const QString c = canonicalDir(dir);
    return !c.isEmpty() && c.startsWith(targetCanonical);
}

} // namespace

int refuse(const char *why, const QByteArray &name, int result)
{
    logPrint("refusing entry %s: %s\n", why, name.constData());
    return result;
}

QString parentOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// Lists each folder on the way down, parents first: both "a/b" and "a/b/" give "a" and "a/b".
// Empty text gives no levels.
QStringList levelsOf(const QString &relDir)
{
    QStringList levels;
    for (int at = relDir.indexOf(QLatin1Char('/')); at >= 0; at = relDir.indexOf(QLatin1Char('/'), at + 1))
        levels << relDir.left(at);
    if (!relDir.isEmpty() && !relDir.endsWith(QLatin1Char('/')))
        levels << relDir;
    return levels;
}

bool makeOne(const QString &path)
{
    // A folder that is already there makes mkdir fail but still counts as success.
    if (::mkdir(QFile::encodeName(path).constData(), 0775) == 0 || QFileInfo(path).isDir())
        return true;
    logPrint("couldn't create directory %s\n", QFile::encodeName(path).constData());
    return false;
}

bool FolderMaker::make(const QString &relDir)
{
    for (const QString &level : levelsOf(relDir)) {
        if (made.contains(level))
            continue;
        if (!makeOne(root + QLatin1Char('/') + level))
            return false;
        made.insert(level);
    }
    return true;
}

// All checks run over the whole list before the first change, so a refusal there leaves the
// target's own entries as they were. After that, folders are made first and files are moved
// second. Paths ending in "/" are folders.
int moveStaged(const QString &target, const QString &staged, const QString &backup,
               const QStringList &paths)
{
    QStringList dirs;  // parents first, each once
    QStringList files; // each once, in archive order
    QSet<QString> seen;
    for (const QString &path : paths) {
        const bool isDir = path.endsWith(QLatin1Char('/'));
        // Folders are remembered with a trailing slash and files without, so a folder "a" and a
        // file "a" do not hide each other in the set.
        for (const QString &level : levelsOf(isDir ? path : parentOf(path)))
            if (!seen.contains(level + QLatin1Char('/'))) {
                seen.insert(level + QLatin1Char('/'));
                dirs << level;
            }
        if (!isDir && !seen.contains(path)) {
            seen.insert(path);
            files << path;
        }
    }

    // A link planted in the tree must not carry a file or folder elsewhere.
    const QString targetCanonical = canonicalDir(target);
    for (const QString &d : dirs) {
        const QFileInfo fi(target + QLatin1Char('/') + d);
        if (fi.isSymLink() || (fi.isDir() && !insideTarget(fi.filePath(), targetCanonical)))
            return refuse("outside the folder", d.toUtf8(), UnsafeName);
        if (fi.exists() && !fi.isDir()) {
            logPrint("couldn't create directory %s\n", QFile::encodeName(fi.filePath()).constData());
            return WriteFailed;
        }
    }
    for (const QString &f : files) {
        const QFileInfo fi(target + QLatin1Char('/') + f);
        if (fi.isSymLink())
            return refuse("outside the folder", f.toUtf8(), UnsafeName);
        if (fi.isDir()) {
            logPrint("error opening %s\n", QFile::encodeName(fi.filePath()).constData());
            return WriteFailed;
        }
    }

    struct Step {
        QByteArray dest;
        QByteArray saved; // where the file it replaces waits, empty when none
        bool placed = false;
    };
    QList<QByteArray> created;
    QList<Step> steps;
    // Walks back in reverse order: files first, so that the folders made here are empty again when
    // rmdir reaches them, and deeper folders before their parents. Folders that existed before are
    // not in `created` and stay.
    auto undo = [&] {
        for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
            // An unplaced step has no new file at its destination, so only the saved one, if any,
            // is put back.
            if (it->placed)
                ::unlink(it->dest.constData());
            if (!it->saved.isEmpty())
                ::rename(it->saved.constData(), it->dest.constData());
        }
        for (auto it = created.crbegin(); it != created.crend(); ++it)
            ::rmdir(it->constData());
        return WriteFailed;
    };
    for (const QString &d : dirs) {
        const QString path = target + QLatin1Char('/') + d;
        if (QFileInfo(path).isDir())
            continue;
        if (!makeOne(path))
            return undo();
        created << QFile::encodeName(path);
    }
    FolderMaker backupDirs(backup);
    for (const QString &f : files) {
        Step step;
        step.dest = QFile::encodeName(target + QLatin1Char('/') + f);
        // The old file moves to the same relative path under the backup folder, which needs that
        // path's parent folders first.
        if (QFileInfo::exists(target + QLatin1Char('/') + f)) {
            const QByteArray saved = QFile::encodeName(backup + QLatin1Char('/') + f);
            if (!backupDirs.make(parentOf(f)) || ::rename(step.dest.constData(), saved.constData()) != 0) {
                logPrint("error replacing %s\n", step.dest.constData());
                return undo();
            }
            step.saved = saved;
        }
        // The step is recorded before the new file moves in, so that if this rename fails, undo
        // still finds the old file and restores it. `placed` is set only once the new file has
        // arrived.
        steps << step;
        const QByteArray from = QFile::encodeName(staged + QLatin1Char('/') + f);
        if (::rename(from.constData(), step.dest.constData()) != 0) {
            logPrint("error replacing %s\n", step.dest.constData());
            return undo();
        }
        steps.last().placed = true;
    }
    return Ok;
}

// Staging inside the target normally keeps both on one file system, which matters because rename
// cannot move a file across two.
StagedSink::StagedSink(const QString &target)
    : target(target), staging(target + QStringLiteral("/.unzip-XXXXXX")),
      staged(staging.path() + QStringLiteral("/new")), backup(staging.path() + QStringLiteral("/old")),
      stagedDirs(staged)
{
    valid = staging.isValid() && makeOne(staged) && makeOne(backup);
}

int StagedSink::makeFolders(const QString &relDir)
{
    return stagedDirs.make(relDir) ? Ok : WriteFailed;
}

int StagedSink::openFile(const QString &relPath, QFile &out)
{
    // A path that occurs twice in the archive truncates its earlier staged copy, so the last one
    // wins; moveStaged then moves it once.
    out.setFileName(staged + QLatin1Char('/') + relPath);
    return stagedDirs.make(parentOf(relPath)) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        ? Ok
        : WriteFailed;
}

// Until this call the target gains nothing but the staging folder, so it belongs after the last
// entry has been written.
int StagedSink::finish(const QStringList &paths)
{
    return moveStaged(target, staged, backup, paths);
}

bool DirectSink::moveAside(const QByteArray &path)
{
    // The folder for replaced entries is made on first use. Entries get running numbers as names,
    // so two files called the same in different folders cannot collide there.
    if (replacedCount == 0 && !makeOne(replacedDir))
        return false;
    const QByteArray to = QFile::encodeName(replacedDir + QLatin1Char('/') + QString::number(replacedCount++));
    if (::rename(path.constData(), to.constData()) == 0)
        return true;
    logPrint("error replacing %s\n", path.constData());
    return false;
}

// Checks or creates one level whose parents were handled before. A level that passed is remembered
// and not examined again.
int DirectSink::folderLevel(const QString &level)
{
    if (folders.contains(level))
        return Ok;
    const QByteArray path = QFile::encodeName(target + QLatin1Char('/') + level);
    // This name is a file the archive itself wrote earlier; it is not moved aside like an old one,
    // and the clash fails instead.
    if (written.contains(level)) {
        logPrint("couldn't create directory %s\n", path.constData());
        return WriteFailed;
    }
    struct stat st;
    bool isDir = false;
    // lstat reports on the link itself, where stat would follow it and hide that it is one.
    if (::lstat(path.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return refuse("outside the folder", level.toUtf8(), UnsafeName);
        isDir = S_ISDIR(st.st_mode);
        // A file of the old tree where the archive has a folder.
        if (!isDir && !moveAside(path))
            return WriteFailed;
    }
    if (!isDir && !makeOne(target + QLatin1Char('/') + level))
        return WriteFailed;
    folders.insert(level);
    return Ok;
}

int DirectSink::makeFolders(const QString &relDir)
{
    for (const QString &level : levelsOf(relDir))
        if (const int r = folderLevel(level))
            return r;
    return Ok;
}

int DirectSink::openFile(const QString &relPath, QFile &out)
{
    if (const int r = makeFolders(parentOf(relPath)))
        return r;
    if (folders.contains(relPath))
        return WriteFailed; // the archive's own folder
    const QByteArray path = QFile::encodeName(target + QLatin1Char('/') + relPath);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return refuse("outside the folder", relPath.toUtf8(), UnsafeName);
        // A folder of the old tree where the archive has a file goes aside
        // whole; a file's name is dropped (the file itself may live on
        // under another name) and made anew.
        if (S_ISDIR(st.st_mode) ? !moveAside(path) : ::unlink(path.constData()) != 0)
            return WriteFailed;
    }
    // O_EXCL makes the open fail if something has appeared under this name since the check above,
    // so the bytes go to a newly made file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
    // Once `out` has opened the descriptor, it owns and closes it; if that fails, the descriptor
    // is closed by hand here.
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return WriteFailed;
    }
    // Recorded so that a later entry needing this name as a folder is turned down. A later file of
    // the same path is still accepted and replaces this one.
    written.insert(relPath);
    return Ok;
}

// The entries are already in place, so nothing is left to move, and nothing is rolled back here
// either.
int DirectSink::finish(const QStringList &)
{
    return Ok;
}

} // namespace zipx

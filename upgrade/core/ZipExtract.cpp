/*
 * Unpacks an archive in two walks over the same entries. The first turns each name into a relative
 * path through safeEntryPath and reads each file's data through to verify it; the second creates
 * folders and writes files, and runs only if the first returned Ok. The list built in the first
 * walk is matched to the second by position, so both must visit entries in the same order. Links
 * already on disk are checked during the second walk, just before each folder or file is made. Any
 * failure ends the walk with a Result code, leaving what was written so far in place.
 */
#include "ZipExtract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstdio>
#include <sys/stat.h>
#include <unzip.h>

namespace zipx {
namespace {

constexpr int kReadBuffer = 8192;


// What the first pass keeps for the second: the raw name serves the messages, the path decides
// where data goes.
struct Entry {
    QByteArray rawName;
    QString path;   // relative, "/"-separated
    bool isDir = false;
};

// Reads the current entry's whole name (zip names may be up to 64 KiB).
int currentName(unzFile zf, QByteArray &name, unz_file_info64 &info)
{
    // This first call fetches only the record, whose size_filename tells how large the name buffer
    // must be.
    int err = unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (err != UNZ_OK)
        return err;
    // One byte more than the name leaves room for the terminator minizip writes; the second resize
    // takes it off again.
    name.resize(int(info.size_filename) + 1);
    err = unzGetCurrentFileInfo64(zf, &info, name.data(), uLong(name.size()), nullptr, 0,
                                  nullptr, 0);
    name.resize(int(info.size_filename));
    return err;
}

// Reads the current entry through without keeping it: minizip checks the
// CRC when the entry is closed after its last byte.
int readThrough(unzFile zf, const char *password, QFile *out)
{
    int err = unzOpenCurrentFilePassword(zf, password);
    if (err != UNZ_OK) {
        std::printf("error %d with zipfile in unzOpenCurrentFilePassword\n", err);
        std::fflush(stdout);
        return err;
    }
    char buf[kReadBuffer];
    int result = UNZ_OK;
    for (;;) {
        const int n = unzReadCurrentFile(zf, buf, sizeof buf);
        if (n < 0) {
            std::printf("error %d with zipfile in unzReadCurrentFile\n", n);
            std::fflush(stdout);
            result = n;
            break;
        }
        if (n == 0)
            break;
        if (out && out->write(buf, n) != n) {
            std::printf("error in writing extracted file\n");
            std::fflush(stdout);
            result = -1;
            break;
        }
    }
    // Closing runs after a failed read or write too, and its error counts only if nothing failed
    // earlier, so the first cause is the one returned.
    const int closeErr = unzCloseCurrentFile(zf);
    if (result == UNZ_OK && closeErr != UNZ_OK) {
        std::printf("error %d with zipfile in unzCloseCurrentFile\n", closeErr);
        std::fflush(stdout);
        result = closeErr;
    }
    return result;
}

// Walks every entry from the first; `visit` returns non-zero to stop.
template <typename Visit>
int forEachEntry(unzFile zf, Visit visit)
{
    unz_global_info64 gi;
    int err = unzGetGlobalInfo64(zf, &gi);
    if (err != UNZ_OK) {
        std::printf("error %d with zipfile in unzGetGlobalInfo \n", err);
        std::fflush(stdout);
        return BadArchive;
    }
    // The result is tested inside the loop, so an archive with no entries returns Ok whatever this
    // call gives.
    err = unzGoToFirstFile(zf);
    for (ZPOS64_T i = 0; i < gi.number_entry; ++i) {
        if (err != UNZ_OK) {
            std::printf("error %d with zipfile in unzGoToNextFile\n", err);
            std::fflush(stdout);
            return BadArchive;
        }
        if (const int r = visit())
            return r;
        if (i + 1 < gi.number_entry)
            err = unzGoToNextFile(zf);
    }
    return Ok;
}

// The canonical form of a folder that exists, with a trailing "/".
QString canonicalDir(const QString &dir)
{
    // canonicalFilePath resolves links and is empty for a missing path. The added slash makes the
    // prefix test respect folder borders: "/data/help-old/" does not start with "/data/help/".
    const QString c = QFileInfo(dir).canonicalFilePath();
    return c.isEmpty() ? QString() : c + QLatin1Char('/');
}

bool insideTarget(const QString &dir, const QString &targetCanonical)
{
    const QString c = canonicalDir(dir);
    return !c.isEmpty() && c.startsWith(targetCanonical);
}

// Creates the folders of `relDir` below `target` one level at a time, and
// refuses as soon as a level that exists is a link or leads outside: a link
// planted in the tree must not get folders made elsewhere.
int makeInside(const QString &target, const QString &relDir, const QString &targetCanonical)
{
    QString path = target;
    // SkipEmptyParts drops the piece after a trailing slash, so "a/b/" yields a and b. An empty
    // relDir yields no parts and returns Ok.
    const QStringList parts = relDir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo fi(path);
        // Must precede makedir, which accepts a link to a folder as an existing folder. isSymLink
        // is tested separately because exists() is false for a link whose target is missing.
        if (fi.isSymLink() || (fi.exists() && !insideTarget(path, targetCanonical)))
            return UnsafeName;
        if (!makedir(path))
            return WriteFailed;
    }
    return Ok;
}

} // namespace

QString safeEntryPath(const QByteArray &entryName)
{
    QString name = QString::fromUtf8(entryName);
    // Done before the checks below so that "..\x" is split and refused just like "../x".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return QString();
    // "C:..." would be a drive on other systems; it is never a help file.
    if (name.size() > 1 && name.at(1) == QLatin1Char(':'))
        return QString();
    QStringList parts;
    const QStringList pieces = name.split(QLatin1Char('/'));
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &p = pieces.at(i);
        // Refused rather than resolved, so even "a/../b", which would stay inside, is rejected.
        if (p == QLatin1String(".."))
            return QString();
        // Doubled slashes and "." vanish: "a//./b" becomes "a/b".
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        parts << p;
    }
    if (parts.isEmpty())
        return QString();
    QString path = parts.join(QLatin1Char('/'));
    // The joined parts have lost the trailing slash, which is how do_unZip recognises a folder
    // entry.
    if (name.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool makedir(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    // The size test keeps a lone "/" intact.
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (QFileInfo(p).isDir())
        return true;
    // Stops at each slash and at the end: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4. Starting
    // at 1 avoids an empty prefix for the leading slash.
    for (int i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p.at(i) != QLatin1Char('/'))
            continue;
        const QString prefix = p.left(i);
        // mkdir also fails when the level exists, so only a failure that leaves no folder there
        // counts. The process umask may narrow the mode.
        if (::mkdir(QFile::encodeName(prefix).constData(), 0775) != 0 && !QFileInfo(prefix).isDir()) {
            std::printf("couldn't create directory %s\n", QFile::encodeName(prefix).constData());
            std::fflush(stdout);
            return false;
        }
    }
    return true;
}

int do_unZip(const QString &archive, const QString &targetDir, const char *password)
{
    if (archive.isEmpty())
        return CannotOpen;
    QString opened = archive;
    unzFile zf = unzOpen64(QFile::encodeName(opened).constData());
    if (!zf) {
        opened = archive + QLatin1String(".zip");
        zf = unzOpen64(QFile::encodeName(opened).constData());
    }
    if (!zf) {
        const QByteArray n = QFile::encodeName(archive);
        std::printf("Cannot open %s or %s.zip\n", n.constData(), n.constData());
        std::fflush(stdout);
        return CannotOpen;
    }
    std::printf("%s opened\n", QFile::encodeName(opened).constData());
    std::fflush(stdout);

    // Made absolute once, so the paths joined to it do not depend on the current directory.
    const QString target = QDir(targetDir.isEmpty() ? QDir::currentPath() : targetDir).absolutePath();

    // First pass: names and data of every entry, nothing written.
    QList<Entry> entries;
    int result = forEachEntry(zf, [&]() -> int {
        Entry e;
        unz_file_info64 info;
        const int err = currentName(zf, e.rawName, info);
        if (err != UNZ_OK) {
            std::printf("error %d with zipfile in unzGetCurrentFileInfo\n", err);
            std::fflush(stdout);
            return BadArchive;
        }
        e.path = safeEntryPath(e.rawName);
        if (e.path.isEmpty()) {
            std::printf("refusing entry outside the folder: %s\n", e.rawName.constData());
            std::fflush(stdout);
            return UnsafeName;
        }
        e.isDir = e.path.endsWith(QLatin1Char('/'));
        // With a null output file the data is only read and checked.
        if (!e.isDir && readThrough(zf, password, nullptr) != UNZ_OK)
            return BadData;
        entries << e;
        return Ok;
    });

    // Second pass: the same entries, in the same order, written out.
    if (result == Ok && !makedir(target))
        result = WriteFailed;
    // Taken after makedir, because a folder that does not exist yet has no canonical path.
    const QString targetCanonical = result == Ok ? canonicalDir(target) : QString();
    int index = 0;
    if (result == Ok) {
        result = forEachEntry(zf, [&]() -> int {
            // Safe to index by count because the first pass added one Entry for every archive
            // entry before returning Ok.
            const Entry &e = entries.at(index++);
            const QString full = target + QLatin1Char('/') + e.path;
            const int slash = e.path.lastIndexOf(QLatin1Char('/'));
            // The folder part to create first: "docs/a.txt" gives "docs", "a.txt" gives nothing,
            // and a folder entry gives its whole path.
            const QString relDir = e.isDir ? e.path : (slash < 0 ? QString() : e.path.left(slash));
            if (e.isDir) {
                std::printf("creating directory: %s\n", e.rawName.constData());
                std::fflush(stdout);
            }
            const int made = makeInside(target, relDir, targetCanonical);
            // A link planted in the tree must not carry the file elsewhere.
            if (made == UnsafeName || (!e.isDir && QFileInfo(full).isSymLink())) {
                std::printf("refusing entry outside the folder: %s\n", e.rawName.constData());
                std::fflush(stdout);
                return UnsafeName;
            }
            if (made != Ok)
                return made;
            if (e.isDir)
                return Ok;
            QFile out(full);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                std::printf("error opening %s\n", QFile::encodeName(full).constData());
                std::fflush(stdout);
                return WriteFailed;
            }
            std::printf(" extracting: %s\n", QFile::encodeName(full).constData());
            std::fflush(stdout);
            const int r = readThrough(zf, password, &out);
            // Closed before the error test because buffered bytes may reach the disk only now, and
            // a full disk would show up here.
            out.close();
            if (r == -1 || out.error() != QFileDevice::NoError)
                return WriteFailed;
            return r == UNZ_OK ? int(Ok) : int(BadData);
        });
    }
    // The walks return through their lambdas, so every outcome after a successful open reaches
    // this close.
    unzClose(zf);
    return result;
}

} // namespace zipx

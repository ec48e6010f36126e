#include "ZipExtract.h"
#include "Log.h"
#include "StagedTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>
#include <unzip.h>

namespace zipx {
namespace {

constexpr int kReadBuffer = 8192;

struct Entry {
    QByteArray rawName;
    QString path;   // relative, "/"-separated
    bool isDir = false;
    bool skipped = false; // outside the top folder: neither read nor written
    quint64 size = 0; // as the archive's directory declares it
};

// Reads the current entry's whole name (zip names may be up to 64 KiB).
int currentName(unzFile zf, QByteArray &name, unz_file_info64 &info)
{
    int err = unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (err != UNZ_OK)
        return err;
    name.resize(int(info.size_filename) + 1);
    err = unzGetCurrentFileInfo64(zf, &info, name.data(), uLong(name.size()), nullptr, 0,
                                  nullptr, 0);
    name.resize(int(info.size_filename));
    return err;
}

// Reads the current entry through into `out`: minizip checks the CRC when
// the entry is closed after its last byte. Data running past the declared
// size is damage, and is not written.
int readThrough(unzFile zf, const char *password, QFile &out, quint64 declared)
{
    int err = unzOpenCurrentFilePassword(zf, password);
    if (err != UNZ_OK) {
        logPrint("error %d with zipfile in unzOpenCurrentFilePassword\n", err);
        return err;
    }
    char buf[kReadBuffer];
    int result = UNZ_OK;
    quint64 total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zf, buf, sizeof buf);
        if (n < 0) {
            logPrint("error %d with zipfile in unzReadCurrentFile\n", n);
            result = n;
            break;
        }
        if (n == 0)
            break;
        total += quint64(n);
        if (total > declared) {
            logPrint("error: entry longer than its declared %llu bytes\n",
                     static_cast<unsigned long long>(declared));
            result = UNZ_BADZIPFILE;
            break;
        }
        if (out.write(buf, n) != n) {
            result = -1; // told by the caller, which knows the file's name
            break;
        }
    }
    const int closeErr = unzCloseCurrentFile(zf);
    if (result == UNZ_OK && closeErr != UNZ_OK) {
        logPrint("error %d with zipfile in unzCloseCurrentFile\n", closeErr);
        result = closeErr;
    }
    return result;
}

// The number of entries the archive's directory declares; the walk below
// never visits more.
int entryCount(unzFile zf, ZPOS64_T &count)
{
    unz_global_info64 gi;
    const int err = unzGetGlobalInfo64(zf, &gi);
    if (err != UNZ_OK) {
        logPrint("error %d with zipfile in unzGetGlobalInfo \n", err);
        return BadArchive;
    }
    count = gi.number_entry;
    return Ok;
}

// Walks every entry from the first; `visit` returns non-zero to stop.
template <typename Visit>
int forEachEntry(unzFile zf, Visit visit)
{
    ZPOS64_T count = 0;
    if (const int r = entryCount(zf, count))
        return r;
    int err = unzGoToFirstFile(zf);
    for (ZPOS64_T i = 0; i < count; ++i) {
        if (err != UNZ_OK) {
            logPrint("error %d with zipfile in unzGoToNextFile\n", err);
            return BadArchive;
        }
        if (const int r = visit())
            return r;
        if (i + 1 < count)
            err = unzGoToNextFile(zf);
    }
    return Ok;
}

// Levels of a safe entry path, which has no empty ones ("doc/a/" is 2).
int depthOf(const QString &path)
{
    return int(path.count(QLatin1Char('/'))) + (path.endsWith(QLatin1Char('/')) ? 0 : 1);
}

// First pass, over the archive's directory only: the number of entries,
// every name, depth and declared size, before a byte is written.
int listEntries(unzFile zf, const QString &topFolder, QList<Entry> &entries)
{
    ZPOS64_T count = 0;
    if (const int r = entryCount(zf, count))
        return r;
    if (count > ZPOS64_T(kMaxEntries)) {
        logPrint("refusing archive: %llu entries, more than %d\n",
                 static_cast<unsigned long long>(count), kMaxEntries);
        return TooMany;
    }
    const QString top = topFolder.isEmpty() ? QString() : topFolder + QLatin1Char('/');
    quint64 total = 0;
    return forEachEntry(zf, [&]() -> int {
        Entry e;
        unz_file_info64 info;
        const int err = currentName(zf, e.rawName, info);
        if (err != UNZ_OK) {
            logPrint("error %d with zipfile in unzGetCurrentFileInfo\n", err);
            return BadArchive;
        }
        e.path = safeEntryPath(e.rawName);
        if (e.path.isEmpty())
            return refuse("outside the folder", e.rawName, UnsafeName);
        if (!e.path.startsWith(top)) {
            logPrint("skipping entry outside %s: %s\n", top.toUtf8().constData(),
                     e.rawName.constData());
            e.skipped = true;
            entries << e;
            return Ok;
        }
        if (depthOf(e.path) > kMaxDepth)
            return refuse("nested too deep", e.rawName, TooDeep);
        e.isDir = e.path.endsWith(QLatin1Char('/'));
        e.size = e.isDir ? 0 : info.uncompressed_size;
        if (e.size > quint64(kMaxUnpackedBytes) - total)
            return refuse("past the size limit", e.rawName, TooLarge);
        total += e.size;
        entries << e;
        return Ok;
    });
}

// Second pass: the same entries, in the same order, written through the
// sink, which then puts them in place.
int unpack(unzFile zf, const char *password, const QString &target, const QList<Entry> &entries,
           EntrySink &sink, const KeepGoing &keepGoing)
{
    if (!sink.isValid())
        return WriteFailed;
    // The progress lines tell what reached the tree: they wait for the end.
    QByteArrayList progress;
    int index = 0;
    const int total = int(entries.size());
    int result = forEachEntry(zf, [&]() -> int {
        if (keepGoing && !keepGoing(index, total))
            return int(Stopped);
        const Entry &e = entries.at(index++);
        if (e.skipped)
            return int(Ok);
        if (e.isDir) {
            progress << "creating directory: " + e.rawName;
            return sink.makeFolders(e.path);
        }
        const QByteArray full = QFile::encodeName(target + QLatin1Char('/') + e.path);
        QFile out;
        if (const int r = sink.openFile(e.path, out)) {
            if (r == WriteFailed)
                logPrint("error opening %s\n", full.constData());
            return r;
        }
        progress << " extracting: " + full;
        const int r = readThrough(zf, password, out, e.size);
        out.close();
        if (r == -1 || out.error() != QFileDevice::NoError) {
            // A full disk shows here, often only as the file is closed.
            logPrint("error in writing extracted file %s: %s\n", full.constData(),
                     out.errorString().toLocal8Bit().constData());
            return WriteFailed;
        }
        return r == UNZ_OK ? int(Ok) : int(BadData);
    });
    if (result == Ok && keepGoing && !keepGoing(total, total))
        result = Stopped;
    if (result == Ok) {
        QStringList paths;
        for (const Entry &e : entries)
            if (!e.skipped)
                paths << e.path;
        result = sink.finish(paths);
    }
    if (result == Ok)
        for (const QByteArray &line : progress)
            logPrint("%s\n", line.constData());
    return result;
}

// Opens the archive under its name, else with ".zip" added, and reads its
// directory; `zf` is left open for the caller to close when it was opened.
int openAndList(const QString &archive, const QString &topFolder, unzFile &zf, QList<Entry> &entries)
{
    zf = nullptr;
    if (archive.isEmpty())
        return CannotOpen;
    QString opened = archive;
    zf = unzOpen64(QFile::encodeName(opened).constData());
    if (!zf) {
        opened = archive + QLatin1String(".zip");
        zf = unzOpen64(QFile::encodeName(opened).constData());
    }
    if (!zf) {
        const QByteArray n = QFile::encodeName(archive);
        logPrint("Cannot open %s or %s.zip\n", n.constData(), n.constData());
        return CannotOpen;
    }
    logPrint("%s opened\n", QFile::encodeName(opened).constData());
    return listEntries(zf, topFolder, entries);
}

} // namespace

QString safeEntryPath(const QByteArray &entryName)
{
    QString name = QString::fromUtf8(entryName);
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
        if (p == QLatin1String(".."))
            return QString();
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        parts << p;
    }
    if (parts.isEmpty())
        return QString();
    QString path = parts.join(QLatin1Char('/'));
    if (name.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool makedir(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (QFileInfo(p).isDir())
        return true;
    for (int i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p.at(i) != QLatin1Char('/'))
            continue;
        const QString prefix = p.left(i);
        if (::mkdir(QFile::encodeName(prefix).constData(), 0775) != 0 && !QFileInfo(prefix).isDir()) {
            logPrint("couldn't create directory %s\n", QFile::encodeName(prefix).constData());
            return false;
        }
    }
    return true;
}

int do_unZip(const QString &archive, const QString &targetDir, const char *password,
             const QString &topFolder, const KeepGoing &keepGoing)
{
    unzFile zf = nullptr;
    QList<Entry> entries;
    int result = openAndList(archive, topFolder, zf, entries);
    const QString target = QDir(targetDir.isEmpty() ? QDir::currentPath() : targetDir).absolutePath();
    if (result == Ok && !makedir(target))
        result = WriteFailed;
    if (result == Ok) {
        StagedSink sink(target);
        result = unpack(zf, password, target, entries, sink, keepGoing);
    }
    if (zf)
        unzClose(zf);
    return result;
}

int unpackInto(const QString &archive, const QString &privateDir, const QString &topFolder,
               const QString &replacedDir, const KeepGoing &keepGoing)
{
    unzFile zf = nullptr;
    QList<Entry> entries;
    int result = openAndList(archive, topFolder, zf, entries);
    if (result == Ok) {
        DirectSink sink(privateDir, replacedDir);
        result = unpack(zf, nullptr, privateDir, entries, sink, keepGoing);
    }
    if (zf)
        unzClose(zf);
    return result;
}

} // namespace zipx

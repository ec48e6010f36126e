#pragma once

// Unpacks a zip archive into a folder, keeping the entries' folder structure
// and overwriting files that exist; files the archive does not carry stay.
// The folder is left exactly as it was unless the archive holds no more than
// kMaxEntries entries and every entry passes: its whole name is a safe
// relative path inside the folder, no deeper than kMaxDepth, the declared
// sizes stay within kMaxUnpackedBytes, and its data reads through with a
// matching CRC and no more bytes than declared. Entries are
// written into a fresh staging folder inside the target first and moved over
// their counterparts only when all of them were written; a failure while
// moving puts back what was moved. A folder that only the caller reads while
// it is filled is written straight instead (unpackInto). Plain progress and
// error lines go to standard output.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace zipx {

// A pack is refused before anything is written when the sizes its entries
// declare add up to more than this, when a name has more levels than
// kMaxDepth, or when it holds more than kMaxEntries entries: a small archive
// must not fill the disk, bury the folder or keep the unpacking busy for
// minutes. A help pack holds some hundreds of entries.
constexpr qint64 kMaxUnpackedBytes = 64 * 1024 * 1024;
constexpr int kMaxDepth = 32;
constexpr int kMaxEntries = 10000;

enum Result {
    Ok = 0,
    CannotOpen = 1,   // no name, or neither the name nor name + ".zip" opens
    BadArchive = 2,   // the archive's directory or an entry cannot be read
    UnsafeName = 3,   // an entry would land outside the target folder
    BadData = 4,      // an entry's data is damaged (CRC, short read)
    WriteFailed = 5,  // a folder or file could not be created or written
    TooLarge = 6,     // the declared sizes add up past kMaxUnpackedBytes
    TooDeep = 7,      // a name has more than kMaxDepth levels
    TooMany = 8,      // the archive holds more than kMaxEntries entries
    Stopped = 9,      // the caller asked to stop before the entries were moved
};

// Asked before each entry is written (`done` of `total` written so far) and
// once more, with `done` equal to `total`, before the written entries are
// moved into place; returning false stops there, the folder as it was.
using KeepGoing = std::function<bool(int done, int total)>;

// Unpacks `archive` into `targetDir` (the current directory when empty).
// Both are handed to the file system through QFile::encodeName; the target
// is joined to each entry path, the process's directory never changes.
// With `topFolder` named, only the entries below that folder are unpacked:
// any other entry with a safe name (a read-me or an archiver's resource
// folder beside it) is skipped with a line, and nothing outside the folder
// is touched.
int do_unZip(const QString &archive, const QString &targetDir = QString(),
             const char *password = nullptr, const QString &topFolder = QString(),
             const KeepGoing &keepGoing = KeepGoing());

// Unpacks `archive` into `privateDir`, a folder no one else reads while it
// is filled and that the caller discards when this fails (a staged copy of
// a tree): the same checks and results as do_unZip, but the entries are
// written straight into the folder, each file made anew at its name and
// never written into the file there (that may be linked from elsewhere).
// Where the folder holds a file and the archive a folder of that name, or
// the reverse, the folder's file or folder is moved into `replacedDir` and
// the archive's entry takes its place; a link on an entry's way is still
// refused (UnsafeName), and so is an archive that makes one name both a
// file and a folder (WriteFailed).
int unpackInto(const QString &archive, const QString &privateDir, const QString &topFolder,
               const QString &replacedDir, const KeepGoing &keepGoing = KeepGoing());

// The entry name as a path relative to the target, "\" read as "/"; empty
// when the name is absolute, holds a ".." component or names nothing.
QString safeEntryPath(const QByteArray &entryName);

// Creates a folder path level by level with mode 0775; true when it exists
// afterwards.
bool makedir(const QString &path);

} // namespace zipx

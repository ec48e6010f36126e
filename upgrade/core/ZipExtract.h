#pragma once

// Unpacks a zip archive into a folder, keeping the entries' folder structure
// and overwriting files that exist. Nothing is written unless every entry
// passes first: its whole name is a safe relative path inside the folder and
// its data reads through with a matching CRC. Plain progress and error lines
// go to standard output.

#include <QString>

namespace zipx {

enum Result {
    Ok = 0,
    CannotOpen = 1,   // no name, or neither the name nor name + ".zip" opens
    BadArchive = 2,   // the archive's directory or an entry cannot be read
    UnsafeName = 3,   // an entry would land outside the target folder
    BadData = 4,      // an entry's data is damaged (CRC, short read)
    WriteFailed = 5,  // a folder or file could not be created or written
};

// Unpacks `archive` into `targetDir` (the current directory when empty).
// Both are handed to the file system through QFile::encodeName; the target
// is joined to each entry path, the process's directory never changes.
int do_unZip(const QString &archive, const QString &targetDir = QString(),
             const char *password = nullptr);

// The entry name as a path relative to the target, "\" read as "/"; empty
// when the name is absolute, holds a ".." component or names nothing.
QString safeEntryPath(const QByteArray &entryName);

// Creates a folder path level by level with mode 0775; true when it exists
// afterwards.
bool makedir(const QString &path);

} // namespace zipx

#pragma once

// Guards around the files the program saves in its per-user folders.
//
// Fault model: anything may lie at the name of a lock file the toolkit or
// the program takes beside a file it saves (a named pipe, a link to one or
// to an endless device, a folder, a huge file), put there by someone else
// or left by a process that was killed; and the disk may fill, or a quota
// or file-size limit stop a write, at any moment. What the program then
// promises: no lock file is read through a link, opened so that the open or
// a read can block, or read past a lock file's size; what cannot be a lock
// file is removed unread and unfollowed, so no save waits for ever behind
// it; and a save that the disk has no room for is not attempted, so the
// file keeps what it held (the toolkit's settings store commits an empty or
// cut file as a success when its write fails for want of room).

#include <QList>
#include <QString>

struct stat;

namespace lockfile {

// A lock file of the toolkit's kind holds a process number, a program and a
// host name (each at most 255 bytes) and two ids: nothing bigger is one.
constexpr qint64 kMaxBytes = 1024;

// Whether what `st` describes (not followed) could be such a lock file: a
// plain file of a lock file's size.
bool couldBeOne(const struct stat &st);

// What lies at `path` (not followed) is removed, without being opened or
// followed, when it cannot be a lock file; a folder goes with what it
// holds. False when such a thing stays there.
bool clearWhatIsNone(const QString &path);

} // namespace lockfile

// Whether new files of these sizes can be written in `folder` now, all at
// once, found by taking that room and giving it back at once: false when
// the disk, a quota or the file-size limit leaves less. True when the
// folder cannot be written for another reason (the save itself then fails
// and says so).
bool roomToWrite(const QString &folder, const QList<qint64> &fileSizes);

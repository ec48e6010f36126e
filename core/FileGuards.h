#pragma once

// Guards around the files the program saves in its per-user folders.
//
// Fault model: anything may lie at the name of a lock file the toolkit or
// the program takes beside a file it saves (a named pipe, a link to one or
// to an endless device, a folder, a huge file), put there by someone else
// or left by a process that was killed; the disk may fill, or a quota or
// file-size limit stop a write, at any moment; another copy of the program
// may save the same file at the same time, or stop while it does. What the
// program then
// promises: no lock file is read through a link, opened so that the open or
// a read can block, or read past a lock file's size; what cannot be a lock
// file is removed unread and unfollowed, so no save waits for ever behind
// it; and a settings file that a save could not write whole is never left
// in place of the one it replaced (the toolkit's settings store commits an
// empty or cut file as a success when its write fails for want of room).

#include <QString>

class QSettings;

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

// Writes the changes of `settings` to its file and reads the file back:
// true when it holds every setting of the store whole. The toolkit's save
// puts a cut file in place and reports success when a write fails for want
// of room; such a file is then replaced by the file as it was before this
// save (or removed, when there was none), and the save is false. One save
// of a folder's stores at a time among the copies of the program (a lock
// on the folder), so that what is read back and what is put back are this
// save's own. A name of the file as it was lies beside it while the save
// runs ("<file>.keep"; one left by a save that was cut off is removed by
// the next). A store whose file is a link is saved, kept and read back
// where the link leads. A hold on the folder that another process keeps
// past a few seconds (a copy stopped mid-save) is not waited out: the save
// goes on and the log says so.
bool saveWhole(QSettings &settings);

#pragma once

// Who holds what in a data folder that more than one copy of the program
// unpacks help packs into: the owner marks of the staging folders.
//
// Fault model: anything may lie at a mark's name (a named pipe, a link to
// one or to an endless device, a huge file, a folder), put there by someone
// else or left by a copy that was killed. It is never read through a link,
// nor opened so that the open or a read can block, nor read past a mark's
// size: what is not a plain file of a mark's size is a leftover, removed
// without being read or followed.

namespace helptree {

// The owner mark a running copy of the program keeps beside its staging
// folder is a lock file of the toolkit's kind: the owner's process number,
// its program name, host name, machine and boot ids, one a line.
enum class Mark {
    None,     // nothing at the name
    Held,     // a running process's own, or one that cannot be judged
    Leftover, // an owner that is gone, or no mark at all
};
// What lies at `name` in the open folder `dir`.
Mark readMark(int dir, const char *name);

} // namespace helptree

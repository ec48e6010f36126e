#pragma once

// The help tree "doc" in a data folder, replaced as one piece. A new tree is
// built whole in a staging folder beside it (the current tree's files linked
// in, the pack's written over them) and then swapped with the current one
// in a single exchange of the two folders, so whoever reads the tree, or a
// process that dies at any moment, finds the old tree or the new one, never
// a mixture. Where the file system cannot exchange two folders the swap
// takes two renames; a tree left aside between them is put back by the
// next clean-up.
//
// Each staging folder ".unzip-<id>" has an owner mark ".unzip-<id>.lock"
// beside it, taken before the folder is made and held until it is gone;
// the mark names its process, so it dies with it. A clean-up removes only
// folders whose mark no running process holds: a second copy of the program
// on the same data folder keeps the folder it is filling. What lies at a
// mark's name is read only when it is a plain file of a mark's size
// (FolderLocks.h); anything else there is a leftover.
//
// A second copy of the program may swap its own tree in at any moment. A
// staged tree is swapped in only over the very tree it was copied from,
// checked at the swap under a lock the copies share (SwapLock); a copy that
// finds another tree in place stages again from that one.
//
// Removing a folder (a replaced tree, a stopped staging folder) decides
// nothing: the process may end in the middle of it, and the next clean-up
// finishes it. Only the swap and the putting back of a tree set aside decide
// which tree is in place; they run inside a SwapGate, which a stop waits for,
// and under the SwapLock.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QLockFile;

namespace helptree {

// The tree's folder name below the data folder.
inline QString treeName()
{
    return QStringLiteral("doc");
}

// Holds a stop off the steps that decide which tree is in place. Every
// other step looks at isStopped() and may be cut short anywhere.
class SwapGate {
public:
    // Enters a deciding step; false, with nothing entered, once a stop was
    // asked.
    bool enter();
    void leave();
    // Asks for the stop at once, then waits up to `waitMs` for a step
    // inside to leave; false when one is still inside.
    bool stop(int waitMs);
    bool isStopped() const { return stopped.load(); }

private:
    std::mutex lock;
    std::condition_variable left;
    bool inside = false;
    std::atomic<bool> stopped{false};
};

// What a swap did (swapIn).
enum class Swap {
    Done,     // the staged tree is in place
    Replaced, // another tree than the one staged from is in place: nothing done
    Failed,   // the tree could not be swapped; it is as it was
};

// A staging folder in `dir` owned by this process until destroyed, when it
// is removed with everything in it and its mark released.
class Staging {
public:
    explicit Staging(const QString &dir);
    ~Staging();
    Staging(const Staging &) = delete;
    Staging &operator=(const Staging &) = delete;

    bool isValid() const { return !folder.isEmpty(); }
    // Removes the staged tree and what the pack replaced in it, and forgets
    // the tree it was copied from: the pack file stays, to be staged again.
    bool reset();
    QString path() const { return folder; }
    // Where the new tree is built.
    QString tree() const { return folder + QLatin1Char('/') + treeName(); }
    // Where the downloaded pack is written: a file no other process names.
    QString packFile() const { return folder + QStringLiteral("/pack.zip"); }
    // Where the staged tree's entries go that a pack replaces by the other
    // kind (a folder by a file, or the reverse).
    QString replaced() const { return folder + QStringLiteral("/replaced"); }

private:
    friend bool copyCurrent(const QString &, Staging &, const std::function<bool()> &);
    friend Swap swapIn(const QString &, const Staging &, const std::function<void()> &);

    QString folder;
    std::unique_ptr<QLockFile> mark;
    // The tree the staged one was copied from, held open so that what it
    // is cannot pass to another folder; -1 when there was none.
    int source = -1;
};

// Fills `staging.tree()` with the current tree of `dir`: folders made, files
// and special files (named pipes, sockets) linked (files copied, special
// files made anew, where the file system has no links), links kept as
// links, and remembers which tree it copied. A missing tree gives an empty
// one. A tree that another copy of the program replaced during the copy is
// copied again from the one then in place. False when the current tree is
// not a folder, something cannot be made, the tree kept being replaced, or
// `keepGoing` says stop.
bool copyCurrent(const QString &dir, Staging &staging, const std::function<bool()> &keepGoing);

// With the SwapLock of `dir` held: puts the staged tree in place of `dir`'s
// tree in one step, when that is still the tree it was copied from (or,
// staged from none, there is still none, nor one set aside by a swap that
// stopped half-way); the replaced tree is left in the staging folder.
// `betweenRenames` runs only where the swap takes two renames, after the
// first.
Swap swapIn(const QString &dir, const Staging &staging, const std::function<void()> &betweenRenames = {});

// Removes the staging folders in `dir` that no running process owns, with
// their marks, after putting back a tree a swap had set aside, and the
// SwapLock's file a copy killed while holding it left; the putting back goes
// through `gate` and the SwapLock, and a stop ends the clean-up there.
void removeLeftovers(const QString &dir, SwapGate &gate);

// Removes `name` in the open folder `parent` and everything below it, never
// following a link: true when nothing is left at the name. Plain system
// calls only: it may still run while the process ends.
bool removeAt(int parent, const char *name);

// Writes all `size` bytes to `fd`, going on after a short write or an
// interrupted one: 0, else the system's reason (EIO for a write that took
// nothing). `written` receives how many bytes went.
int writeAll(int fd, const char *data, qint64 size, qint64 *written = nullptr);

// For tests: swap by two renames even where an exchange is possible.
void setSwapByRenames(bool on);

} // namespace helptree

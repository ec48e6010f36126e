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
// Removing a folder (a replaced tree, a stopped staging folder) decides
// nothing: the process may end in the middle of it, and the next clean-up
// finishes it. Only the swap and the putting back of a tree set aside decide
// which tree is in place; they run inside a SwapGate, which a stop waits for.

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

// A staging folder in `dir` owned by this process until destroyed, when it
// is removed with everything in it and its mark released.
class Staging {
public:
    explicit Staging(const QString &dir);
    ~Staging();
    Staging(const Staging &) = delete;
    Staging &operator=(const Staging &) = delete;

    bool isValid() const { return !folder.isEmpty(); }
    QString path() const { return folder; }
    // Where the new tree is built.
    QString tree() const { return folder + QLatin1Char('/') + treeName(); }
    // Where the downloaded pack is written: a file no other process names.
    QString packFile() const { return folder + QStringLiteral("/pack.zip"); }
    // Where the staged tree's entries go that a pack replaces by the other
    // kind (a folder by a file, or the reverse).
    QString replaced() const { return folder + QStringLiteral("/replaced"); }

private:
    QString folder;
    std::unique_ptr<QLockFile> mark;
};

// Fills `staging.tree()` with the current tree of `dir`: folders made, files
// and special files (named pipes, sockets) linked (files copied, special
// files made anew, where the file system has no links), links kept as
// links.
// A missing tree gives an empty one. A tree that another copy of the program
// replaced during the copy is copied again from the one then in place.
// False when the current tree is not a folder, something cannot be made,
// the tree kept being replaced, or `keepGoing` says stop.
bool copyCurrent(const QString &dir, const Staging &staging, const std::function<bool()> &keepGoing);

// Puts the staged tree in place of `dir`'s tree in one step; the replaced
// tree is left in the staging folder. `betweenRenames` runs only where the
// swap takes two renames, after the first. False when the tree could not
// be swapped; it is then as it was.
bool swapIn(const QString &dir, const Staging &staging,
            const std::function<void()> &betweenRenames = {});

// Removes the staging folders in `dir` that no running process owns, with
// their marks, after putting back a tree a swap had set aside; the putting
// back goes through `gate`, and a stop ends the clean-up between folders.
void removeLeftovers(const QString &dir, SwapGate &gate);

// Writes all `size` bytes to `fd`, going on after a short write or an
// interrupted one: 0, else the system's reason (EIO for a write that took
// nothing). `written` receives how many bytes went.
int writeAll(int fd, const char *data, qint64 size, qint64 *written = nullptr);

// For tests: swap by two renames even where an exchange is possible.
void setSwapByRenames(bool on);

} // namespace helptree

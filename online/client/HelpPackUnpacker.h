#pragma once

// The help pack's unpacking, away from the thread that hands the packs in:
// each pack is written to a file of its own in a staging folder, a new "doc"
// tree built there from the current one and the pack, and swapped in whole,
// one pack after the other on a worker thread. A pack of thousands of
// entries takes seconds to unpack; the window must not stop for it. The
// owner hears of each pack's end on its own thread, in the order the packs
// came, as soon as its tree is in place or the pack was refused: the
// removal of the staging folder (which then holds the replaced tree) comes
// after it.
//
// Fault model: the program may quit, be killed or crash at any moment of an
// unpack, and a second copy of it may unpack its own pack into the same
// folder at any moment of this one's. The tree the help views read is then
// the old one or wholly the new one (see HelpTree.h), the version is stored
// only with the new tree in place, and the staging folders left behind are
// removed by the next clean-up, which runs before every unpack and once when
// the client is made, and never removes a folder a running copy owns. A
// copy swaps its tree in only over the tree it copied: when another copy
// swapped meanwhile, it stages its pack again over that copy's tree, a few
// times at most, then gives the round up (not unpacked, no version stored,
// so the next start asks again). A copy that says its pack is unpacked has
// all of its pages in the tree in place, or the later swap's where two packs
// hold a page; the version stored is the one of the last swap, stored inside
// it. The application's quit waits only for a swap once begun (bounded),
// never for another copy, then delivers the end of a pack swapped in: it
// does not wait for staging to stop or for a folder to be removed, and the
// process may end in the middle of either.
//
// The pack file: written new, by this process alone, never through a link
// and never left half-written (a failed write removes it). A refused pack
// takes the name "doc.zip" in the data folder by a rename (so the next run
// finds it, and asks again); after a good unpack "doc.zip" goes.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "HelpTree.h"

#include <functional>

class HelpPackUnpacker : public QObject {
    Q_OBJECT
public:
    // How long the application's quit waits for a swap once begun.
    enum { kQuitWaitMs = 10000 };

    // Stores a pack's version. Called on the worker thread, inside the swap
    // that puts the pack's tree in place: the copies of the program on one
    // folder store their versions in the order of their swaps.
    using VersionStore = std::function<void(int version)>;

    explicit HelpPackUnpacker(VersionStore store, QObject *parent = nullptr);
    // Stops the pack being unpacked and waits for the worker, removals
    // included. Packs still waiting are dropped; their versions stay
    // unstored.
    ~HelpPackUnpacker() override;

    // Queues a pack for `dir`; it starts when the work before it is done.
    void add(const QByteArray &pack, int version, const QString &dir);
    // Queues the removal of the staging folders left in `dir`.
    void removeLeftovers(const QString &dir);
    // True while a pack or a clean-up waits or runs, the removal of its
    // staging folder included.
    bool isBusy() const;
    // True once the application has begun to quit.
    bool isStopping() const { return gate.isStopped(); }

    // The moments of one pack's unpacking, in order; a test may stop the
    // worker at each one. BetweenRenames comes only where the swap takes
    // two renames; at Swapped the pack's end is already on its way to the
    // owner. A pack staged again over another copy's tree passes
    // StagingBegun, MidStaging and Staged again.
    enum class Moment { StagingBegun, MidStaging, Staged, BetweenRenames, Swapped };
    using MomentHook = std::function<void(Moment, const HelpPackUnpacker &)>;
    // For tests: called on the worker thread at each moment.
    static void setMomentHook(MomentHook hook);

signals:
    // One per pack, in order: true when its tree is in place. A pack that
    // cannot be written, opened or unpacked whole leaves the tree as it
    // was; one written but refused is kept as "doc.zip". One the quit
    // stopped is dropped, and its end may never come.
    void finished(int version, bool unpacked);

private:
    struct Job {
        QByteArray pack; // empty: a clean-up
        int version = 0;
        QString dir;
    };
    void startNext();
    void stopForQuit();
    // On the worker: the pack's whole unpacking; its end is told from here.
    void unpack(const Job &job);
    // Stages the pack over the tree in place and swaps it in, again while
    // another copy swapped its tree in meanwhile; true once swapped in.
    bool unpackInto(const Job &job, helptree::Staging &staging);
    // The new tree built in `staging`: the current tree, the pack over it.
    bool stage(const Job &job, helptree::Staging &staging);
    // The staged tree swapped in over the tree it was copied from, under the
    // copies' lock; its version stored and its end told with it.
    helptree::Swap swapStaged(const Job &job, const helptree::Staging &staging);
    // On the worker: queues `call` to this object's thread unless a stop
    // came first; the process may be ending then.
    void post(const std::function<void()> &call);
    void tell(int version, bool unpacked);
    // On the worker: calls the hook; false once a stop was asked.
    bool reach(Moment m) const;

    VersionStore storeVersion;
    QThreadPool pool;
    QList<Job> waiting;
    bool running = false;
    helptree::SwapGate gate;
};

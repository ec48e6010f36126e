#pragma once

// The help pack's unpacking, away from the thread that hands the packs in:
// each pack is saved as "doc.zip" in its folder, a new "doc" tree built from
// the current one and the pack in a staging folder and swapped in whole,
// and the archive removed, one pack after the other on a worker thread. A
// pack of thousands of entries takes seconds to unpack; the window must not
// stop for it. The owner hears of each pack's end on its own thread, in the
// order the packs came.
//
// Fault model: the program may quit, be killed or crash at any moment of an
// unpack, and a second copy of it may unpack into the same folder. The tree
// the help views read is then the old one or wholly the new one (see
// HelpTree.h), the version is stored only after the new tree is in place,
// and the staging folders left behind are removed by the next clean-up,
// which runs before every unpack and once when the client is made, and
// never removes a folder a running copy owns. At the application's quit the
// unpack stops between two entries (a swap once begun is finished) and its
// staging folder is removed; the wait for that is bounded, and what it cuts
// short is only staging work the next clean-up removes.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>

class HelpPackUnpacker : public QObject {
    Q_OBJECT
public:
    // How long the application's quit waits for the unpack to stop.
    enum { kQuitWaitMs = 10000 };

    explicit HelpPackUnpacker(QObject *parent = nullptr);
    // Stops the pack being unpacked and waits for it: a tree is never left
    // half moved. Packs still waiting are dropped; their versions stay
    // unstored.
    ~HelpPackUnpacker() override;

    // Queues a pack for `dir`; it starts when the work before it is done.
    void add(const QByteArray &pack, int version, const QString &dir);
    // Queues the removal of the staging folders left in `dir`.
    void removeLeftovers(const QString &dir);
    // True while a pack or a clean-up waits or runs.
    bool isBusy() const;
    // True once the application has begun to quit.
    bool isStopping() const { return stopping.load(); }

    // The moments of one pack's unpacking, in order; a test may stop the
    // worker at each one. BetweenRenames comes only where the swap takes
    // two renames.
    enum class Moment { StagingBegun, MidStaging, Staged, BetweenRenames, Swapped };
    using MomentHook = std::function<void(Moment, const HelpPackUnpacker &)>;
    // For tests: called on the worker thread at each moment.
    static void setMomentHook(MomentHook hook);

signals:
    // One per pack, in order: true when its tree is in place and "doc.zip"
    // removed. A pack that cannot be written, opened or unpacked whole, or
    // that the quit stopped, leaves the tree as it was; "doc.zip" stays
    // when it was written and the pack refused.
    void finished(int version, bool unpacked);

private:
    struct Job {
        QByteArray pack; // empty: a clean-up
        int version = 0;
        QString dir;
    };
    void startNext();
    void stopForQuit();
    bool saveAndUnpack(const QByteArray &pack, const QString &dir) const;
    void moment(Moment m) const;

    QThreadPool pool;
    QList<Job> waiting;
    bool running = false;
    std::atomic<bool> stopping{false};
};

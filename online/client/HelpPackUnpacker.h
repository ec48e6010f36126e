#pragma once

// The help pack's unpacking, away from the thread that hands the packs in:
// each pack is saved as "doc.zip" in its folder, its "doc" tree unpacked
// there and the archive removed, one pack after the other on a worker
// thread. A pack of thousands of entries takes seconds to unpack; the
// window must not stop for it. The owner hears of each pack's end on its
// own thread, in the order the packs came.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

class HelpPackUnpacker : public QObject {
    Q_OBJECT
public:
    explicit HelpPackUnpacker(QObject *parent = nullptr);
    // Waits for the pack being unpacked: a tree is never left half moved.
    // Packs still waiting are dropped; their versions stay unstored.
    ~HelpPackUnpacker() override;

    // Queues a pack for `dir`; it starts when the packs before it are done.
    void add(const QByteArray &pack, int version, const QString &dir);
    // True while a pack waits or is being unpacked.
    bool isBusy() const;

    // The whole update of one pack in `dir`, on the calling thread: true
    // when its "doc" tree is in place and "doc.zip" removed. A pack that
    // cannot be written, opened or unpacked whole leaves the tree as it
    // was; "doc.zip" stays when it was written.
    static bool saveAndUnpack(const QByteArray &pack, const QString &dir);

signals:
    // One per pack, in order: `unpacked` as saveAndUnpack() returned.
    void finished(int version, bool unpacked);

private:
    struct Job {
        QByteArray pack;
        int version = 0;
        QString dir;
    };
    void startNext();

    QThreadPool pool;
    QList<Job> waiting;
    bool running = false;
};

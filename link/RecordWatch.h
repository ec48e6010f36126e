#pragma once

// What a page knows of the controller records it shows, kept without a
// widget. Two questions, two answers:
//  - "received": the record has arrived since the port opened, the store's
//    answer; a page writes a record only then.
//  - "changed": a reply of a watched record has come that the owner has not
//    shown yet; the owner's refresh shows it once, however many replies came
//    meanwhile.
// Besides, the owner names what follows a record's first arrival on a port
// opening and the port's closing (its write controls). Used on the GUI
// thread only.

#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace uvo {

class RecordStore;

class RecordWatch : public QObject {
    Q_OBJECT
public:
    explicit RecordWatch(RecordStore &store, QObject *parent = nullptr);

    // Names a record the owner shows. Every reply of it marks it changed;
    // showChanged() then runs 'show' once and clears the mark. A record
    // watched without 'show' stays changed until the owner takes it.
    void watch(uint16_t replyId, std::function<void()> show = {});
    // 'note' runs for every reply of the record as it is taken in, before
    // anything is shown, with the reply's result byte.
    void noteReplies(uint16_t replyId, std::function<void(uint8_t result)> note);
    // 'follow' runs when the record arrives for the first time since the
    // port opened, and when the port closes.
    void followArrival(uint16_t replyId, std::function<void()> follow);
    // 'lost' runs when the port closes (in the order of registration, with
    // the followers of arrivals); the second form is told which records had
    // arrived on the opening that ended.
    void whenLinkLost(std::function<void()> lost);
    void whenLinkLost(std::function<void(const QList<quint16> &arrivedBefore)> lost);

    // Every record named above, in the order first named. A reply the
    // record store does not take (no cache binding in the command table) is
    // logged under "Page" as it is named: it would never show.
    const std::vector<uint16_t> &recordIds() const { return named; }

    bool received(uint16_t replyId) const;
    // Some watched record has changed since it was last shown.
    bool changed() const;
    // Clears the record's mark; true when it was set.
    bool take(uint16_t replyId);
    // Shows every changed record that has a 'show', in the order they were
    // watched; each mark is cleared just before its 'show' runs, so a reply
    // of the record taken in meanwhile (a modal box in 'show') is shown at
    // the next refresh.
    void showChanged();

private:
    struct Watched {
        uint16_t id;
        std::function<void()> show;
        bool changed;
    };
    Watched *find(uint16_t replyId);
    void name(uint16_t replyId);
    void onRecordChanged(quint16 replyId, quint8 result);
    void onRecordArrived(quint16 replyId);
    void onLinkLost(const QList<quint16> &arrivedBefore);

    RecordStore &store;
    std::vector<uint16_t> named;
    std::vector<Watched> watched;
    std::vector<std::pair<uint16_t, std::function<void(uint8_t)>>> notes;
    std::vector<std::pair<uint16_t, std::function<void()>>> arrivals;
    std::vector<std::function<void(const QList<quint16> &)>> losses;
};

} // namespace uvo

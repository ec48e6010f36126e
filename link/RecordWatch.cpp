/*
 * Relays RecordStore's signals to callbacks registered by reply id and keeps a changed flag for
 * each watched record. A change sets the flag and runs the notes at once, but the show callback
 * waits for showChanged; take clears the flag without showing. First arrivals and link loss have
 * callback lists of their own.
 */
#include "RecordWatch.h"

#include "Log.h"
#include "RecordStore.h"

#include <algorithm>

namespace uvo {

RecordWatch::RecordWatch(RecordStore &recordStore, QObject *parent) : QObject(parent), store(recordStore)
{
    connect(&store, &RecordStore::recordChanged, this, &RecordWatch::onRecordChanged);
    connect(&store, &RecordStore::recordArrived, this, &RecordWatch::onRecordArrived);
    connect(&store, &RecordStore::linkLost, this, &RecordWatch::onLinkLost);
}

RecordWatch::Watched *RecordWatch::find(uint16_t replyId)
{
    for (Watched &w : watched) {
        if (w.id == replyId)
            return &w;
    }
    return nullptr;
}

// A repeated id returns early, so an id without a cache binding is logged once per RecordWatch.
void RecordWatch::name(uint16_t replyId)
{
    if (std::find(named.begin(), named.end(), replyId) != named.end())
        return;
    named.push_back(replyId);
    if (!RecordStore::takes(replyId))
        addLog(3, "Page", "record 0x%.4x is named but never taken: no cache binding in the command table",
               unsigned(replyId));
}

void RecordWatch::watch(uint16_t replyId, std::function<void()> show)
{
    name(replyId);
    // Watching an id again keeps its single entry and its flag; an empty show leaves the earlier
    // callback in place.
    if (Watched *w = find(replyId)) {
        if (show)
            w->show = std::move(show);
        return;
    }
    watched.push_back(Watched{replyId, std::move(show), false});
}

void RecordWatch::noteReplies(uint16_t replyId, std::function<void(uint8_t)> note)
{
    name(replyId);
    notes.emplace_back(replyId, std::move(note));
}

// One callback serves both events and can ask received which it was: true on arrival, false after
// a loss.
void RecordWatch::followArrival(uint16_t replyId, std::function<void()> follow)
{
    name(replyId);
    arrivals.emplace_back(replyId, follow);
    whenLinkLost(std::move(follow));
}

void RecordWatch::whenLinkLost(std::function<void()> lost)
{
    losses.push_back([lost = std::move(lost)](const QList<quint16> &) { lost(); });
}

void RecordWatch::whenLinkLost(std::function<void(const QList<quint16> &)> lost)
{
    losses.push_back(std::move(lost));
}

bool RecordWatch::received(uint16_t replyId) const
{
    return store.received(replyId);
}

bool RecordWatch::changed() const
{
    for (const Watched &w : watched) {
        if (w.changed)
            return true;
    }
    return false;
}

bool RecordWatch::take(uint16_t replyId)
{
    Watched *w = find(replyId);
    if (!w || !w->changed)
        return false;
    w->changed = false;
    return true;
}

void RecordWatch::showChanged()
{
    // By index: a 'show' may open a modal box, whose event loop takes in
    // further replies.
    for (size_t i = 0; i < watched.size(); ++i) {
        // A record without a show keeps its flag, so changed stays true until take clears it.
        if (!watched[i].changed || !watched[i].show)
            continue;
        // Cleared before the call, so a reply that comes in while show runs sets the flag again
        // for a later pass.
        watched[i].changed = false;
        // Called through a copy, since a watch made meanwhile could replace the callback or move
        // the entries.
        const std::function<void()> show = watched[i].show;
        show();
    }
}

void RecordWatch::onRecordChanged(quint16 replyId, quint8 result)
{
    // The flag is set before the notes run, so a note may already take the change.
    if (Watched *w = find(replyId))
        w->changed = true;
    for (const auto &n : notes) {
        if (n.first == replyId)
            n.second(result);
    }
}

void RecordWatch::onRecordArrived(quint16 replyId)
{
    for (const auto &a : arrivals) {
        if (a.first == replyId)
            a.second();
    }
}

void RecordWatch::onLinkLost(const QList<quint16> &arrivedBefore)
{
    for (const auto &lost : losses)
        lost(arrivedBefore);
}

} // namespace uvo

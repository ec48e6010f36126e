#pragma once

// What the tests of the two pages that edit the gains (the Gain page of the
// Basic tab and the gain group of the View tab) share: the basic-gain and
// attitude-gain records they hand the pages, typing into a gain box, and the
// rows that every such page must pass when the controller locks a record.

#include "PageRig.h"
#include "QoxSpinBox.h"
#include "SimpleDevIo.h"
#include "WaitBound.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace gain_rig {

// The records of the replies the serial device has handed to its listeners,
// by command ID, in the order taken: a record listed here has reached every
// page. Unlike the cache, which holds only the latest record, it still shows
// a record that a later reply replaced at once (a page that answers a record
// with a write gets the controller's answer to that write right after it).
class TakenReplies : public uvo::DevListener {
public:
    TakenReplies() { uvo::g_SimpleDevIo.addListener(this); }
    ~TakenReplies() override { uvo::g_SimpleDevIo.removeListener(this); }
    void fireNotify(const uvo::DevNotify &notify) override
    {
        if (notify.type != uvo::DEV_NOTIFY_FRAME || !notify.header)
            return;
        // A reply: result byte at header offset 26, record from 27 up to the
        // four trailer bytes.
        const int size = int(notify.header->length) - 31;
        if (size >= 0)
            taken[notify.header->cmdId] << QByteArray(reinterpret_cast<const char *>(notify.header) + 27, size);
    }
    int count(quint16 id) const { return int(taken.value(id).size()); }
    // Whether a reply with the ID carrying 'record' (in its first bytes) has
    // been taken since count(id) was 'from'.
    bool takenSince(quint16 id, int from, const QByteArray &record) const
    {
        const QList<QByteArray> all = taken.value(id);
        for (int i = from; i < all.size(); ++i) {
            if (all[i].startsWith(record))
                return true;
        }
        return false;
    }

private:
    QHash<quint16, QList<QByteArray>> taken;
};

// Records with the given knob words and gains; the bytes the pages do not
// interpret carry values of their own, so that a byte lost or invented shows.
inline qox::tagFBL fbl(quint16 knob, int roll, int yaw, int pitch)
{
    qox::tagFBL f;
    memset(&f, 0, sizeof f);
    f.nKnob = knob;
    f.reserved1 = 0x3C;
    f.nIocSwitch = -123456; // the IOC switch position: never the page's to change
    f.nRollGain = roll;
    f.nYawGain = yaw;
    f.nPitchGain = pitch;
    for (int i = 0; i < 16; ++i)
        f.reserved2[i] = quint8(0xB0 + i);
    return f;
}

inline qox::tagHighFreqKnob hf(quint16 knob, int pitch, int roll, int vertical)
{
    qox::tagHighFreqKnob h;
    h.nKnob = knob;
    h.nPitchGain = pitch;
    h.nRollGain = roll;
    h.nVerticalGain = vertical;
    return h;
}

// Types into a gain box the way the user does, without Enter.
inline QoxSpinBox *typeInto(const QObject *page, const char *box, const char *digits)
{
    auto *b = rig::child<QoxSpinBox>(page, box);
    b->setFocus();
    b->selectAll();
    QTest::keyClicks(b, digits);
    return b;
}

// A box takes one Enter, then none until its commit lock has passed: true
// once it takes Enter again.
inline bool waitCommitLock(QoxSpinBox *box)
{
    struct Probe : QoxSpinBox {
        static bool armed(const QoxSpinBox *b) { return b->*(&Probe::bArmed); }
    };
    return QTest::qWaitFor([box] { return Probe::armed(box); }, testwait::kEventMs);
}

// A value typed without Enter into a box whose record the controller then
// locks (bit 15 of the knob word clear) is dropped: the locked box shows the
// controller's value, and a commit in the other record writes the locked one
// as the controller holds it, never with the typed value.
inline void addLockRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<int>("lockedReply");
    QTest::addColumn<int>("lockedWrite");
    QTest::addColumn<int>("shown"); // the locked box's value from the controller
    QTest::newRow("attitude locked") << "Pitch_Gain" << "333" << "SB_AileFB" << 0x0284 << 0x0285 << 151;
    QTest::newRow("basic locked") << "SB_ElevFB" << "333" << "Roll_Gain" << 0x0281 << 0x0282 << 141;
    QTest::newRow("attitude pitch locked, basic pitch committed")
        << "Pitch_Gain" << "133" << "SB_ElevFB" << 0x0284 << 0x0285 << 151;
    QTest::newRow("basic yaw locked, attitude pitch committed")
        << "SB_ElevFF" << "144" << "Pitch_Gain" << 0x0281 << 0x0282 << 131;
}

// One row of addLockRows() against a page hosted in the rig, with both gain
// records open to adjusting when it starts.
template <class Page>
void checkLockDropsTypedValue(rig::Rig &r, Page *page)
{
    QFETCH(QString, typed);
    QFETCH(QString, digits);
    QFETCH(QString, committed);
    QFETCH(int, lockedReply);
    QFETCH(int, lockedWrite);
    QFETCH(int, shown);
    uvo::GlobalDataCache &c = *Singleton<uvo::GlobalDataCache>::_instance;
    const auto done = [page] { return !page->updatePending(); };
    QVERIFY(r.deliver(uvo::cmd_fbl_ack, fbl(0x8000, 120, 130, 140), c.fbl, done));
    QVERIFY(r.deliver(uvo::cmd_hfknob_ack, hf(0x8000, 150, 160, 170), c.highFreqKnob, done));

    QoxSpinBox *box = typeInto(page, qPrintable(typed), qPrintable(digits));
    QCOMPARE(box->value(), digits.toInt());
    QVERIFY(!page->followFlag(qPrintable(typed)));
    const bool attitude = lockedReply == uvo::cmd_hfknob_ack;
    QVERIFY(attitude ? r.deliver(uvo::cmd_hfknob_ack, hf(0x0000, 151, 161, 171), c.highFreqKnob, done)
                     : r.deliver(uvo::cmd_fbl_ack, fbl(0x0000, 121, 131, 141), c.fbl, done));
    const QByteArray locked = attitude ? rig::bytesOf(c.highFreqKnob) : rig::bytesOf(c.fbl);
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->value(), shown);
    QVERIFY(!box->styleSheet().contains("red"));
    QVERIFY(!rig::child<QLabel>(page, "label_tip")->isVisibleTo(page));

    r.sim.dropReplies(0, -1);
    QoxSpinBox *commit = typeInto(page, qPrintable(committed), "222");
    QVERIFY(waitCommitLock(commit)); // an earlier test may have just committed in it
    const int from = r.mark();
    QTest::keyClick(commit, Qt::Key_Return);
    // Both records go out on a commit, the basic one last.
    QVERIFY(r.waitFrames(uvo::cmd_fbl_write, from));
    QCOMPARE(r.frames(quint16(lockedWrite), from).first().params(), locked);
}

// The darkest grey level (0 black .. 255 white) of what a box draws inside
// its frame: the ink of its text (a selection left by an earlier test's
// typing would draw its own colours).
inline int inkOf(QoxSpinBox *box)
{
    for (QLineEdit *edit : box->findChildren<QLineEdit *>())
        edit->deselect();
    const QImage image = box->grab().toImage();
    int darkest = 255;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

// A record the controller locks (bit 15 of its knob word clear): its three
// boxes refuse input and are drawn so, in grey like its knob combos; the
// boxes of a record open to adjusting stay black.
inline void addLockedLookRows()
{
    QTest::addColumn<int>("fblKnob");
    QTest::addColumn<int>("hfKnob");
    QTest::newRow("basic locked") << 0x0000 << 0x8000;
    QTest::newRow("attitude locked") << 0x8000 << 0x0000;
    QTest::newRow("both locked") << 0x0000 << 0x0000;
    QTest::newRow("both open") << 0x8000 << 0x8000;
}

template <class Page>
void checkLockedLook(rig::Rig &r, Page *page)
{
    QFETCH(int, fblKnob);
    QFETCH(int, hfKnob);
    uvo::GlobalDataCache &c = *Singleton<uvo::GlobalDataCache>::_instance;
    const auto done = [page] { return !page->updatePending(); };
    QVERIFY(r.deliver(uvo::cmd_fbl_ack, fbl(quint16(fblKnob), 120, 130, 140), c.fbl, done));
    QVERIFY(r.deliver(uvo::cmd_hfknob_ack, hf(quint16(hfKnob), 150, 160, 170), c.highFreqKnob, done));
    const struct {
        const char *box;
        const char *combo;
        bool open;
    } boxes[] = {{"SB_ElevFB", "CBB_ElevFB", fblKnob != 0},      {"SB_AileFB", "CBB_AileFB", fblKnob != 0},
                 {"SB_ElevFF", "CBB_ElevFF", fblKnob != 0},      {"Pitch_Gain", "CB_HighFreqFB", hfKnob != 0},
                 {"Roll_Gain", "CB_HighFreqLR", hfKnob != 0}, {"Vertical_Gain", "CB_HighFreqV", hfKnob != 0}};
    for (const auto &b : boxes) {
        auto *box = rig::child<QoxSpinBox>(page, b.box);
        auto *combo = rig::child<QWidget>(page, b.combo);
        QCOMPARE(box->isEnabled(), b.open);
        QCOMPARE(combo->isEnabled(), b.open);
        const int ink = inkOf(box);
        // Black text reads as editable; the shared look of a disabled box
        // draws it mid grey.
        if (b.open) {
            QVERIFY2(ink < 64, qPrintable(QStringLiteral("%1 open, ink %2").arg(b.box).arg(ink)));
        } else {
            QVERIFY2(ink >= 96 && ink < 200, qPrintable(QStringLiteral("%1 locked, ink %2").arg(b.box).arg(ink)));
        }
    }
}

// Has the simulated controller lock the basic gains (bit 15 of their knob
// word clear, the rest of the record as it was) until the returned guard
// goes; 'locked' tells whether the simulator took the record.
[[nodiscard]] inline auto lockBasicGains(kelumsim::SimController &sim, bool *locked)
{
    const QByteArray open = sim.record(uvo::cmd_fbl_ack);
    qox::tagFBL record = rig::recordOf<qox::tagFBL>(open);
    record.nKnob &= 0x7FFF;
    *locked = sim.setRecord(uvo::cmd_fbl_ack, rig::bytesOf(record));
    return qScopeGuard([&sim, open] { sim.setRecord(uvo::cmd_fbl_ack, open); });
}

// A gain page shows the basic gains locked and the attitude gains editable.
inline bool showsBasicGainsLocked(const QWidget *page)
{
    return !rig::child<QWidget>(page, "SB_ElevFB")->isEnabled()
           && rig::child<QWidget>(page, "Pitch_Gain")->isEnabled();
}

} // namespace gain_rig

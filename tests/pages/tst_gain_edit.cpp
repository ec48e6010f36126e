// The gain-edit rules that the Gain page and the View page share, without a
// window: which box follows the controller, what a record the controller
// locks drops, when a record may be written, and what a write sends.

#include "GainEdit.h"

#include <QByteArray>
#include <QTest>

#include <cstring>

Q_DECLARE_METATYPE(gains::Box)
Q_DECLARE_METATYPE(gains::Record)

namespace {

using gains::Box;
using gains::Record;

// Records whose bytes the rules do not interpret carry values of their own.
qox::tagFBL fbl(quint16 knob, int roll, int yaw, int pitch)
{
    qox::tagFBL f;
    auto *raw = reinterpret_cast<quint8 *>(&f);
    for (int i = 0; i < int(sizeof f); ++i)
        raw[i] = quint8(0x40 + i * 3);
    f.nKnob = knob;
    f.nRollGain = roll;
    f.nYawGain = yaw;
    f.nPitchGain = pitch;
    return f;
}

qox::tagHighFreqKnob hf(quint16 knob, int pitch, int roll, int vertical)
{
    return qox::tagHighFreqKnob{knob, pitch, roll, vertical};
}

template <class T>
QByteArray bytes(const T &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

// The gain of a box in a record, and the box's knob field.
int gainIn(Box box, const qox::tagFBL &f, const qox::tagHighFreqKnob &h)
{
    switch (box) {
    case gains::BasicRoll: return f.nRollGain;
    case gains::BasicYaw: return f.nYawGain;
    case gains::BasicPitch: return f.nPitchGain;
    case gains::AttitudePitch: return h.nPitchGain;
    case gains::AttitudeRoll: return h.nRollGain;
    case gains::Vertical: return h.nVerticalGain;
    }
    return -1;
}

// What the boxes and combos of a page show after both records: the gains
// and the knob fields.
gains::Entry entryOf(const qox::tagFBL &f, const qox::tagHighFreqKnob &h)
{
    gains::Entry e;
    for (int b = 0; b < gains::kBoxes; ++b) {
        const Box box = Box(b);
        e.gain[b] = gainIn(box, f, h);
        const quint16 word = gains::recordOf(box) == Record::Basic ? f.nKnob : h.nKnob;
        e.knob[b] = (word >> gains::knobShift(box)) & 3;
    }
    return e;
}

const char *nameOf(Box box)
{
    static const char *const names[] = {"basic roll", "basic yaw", "basic pitch",
                                        "attitude pitch", "attitude roll", "vertical"};
    return names[box];
}

} // namespace

class TestGainEdit : public QObject {
    Q_OBJECT
private slots:
    // A value typed into a box (not confirmed) and then a record the
    // controller locks: a lock of the box's own record drops the typed
    // value (the box follows again and a write sends the controller's
    // gain), a lock of the other record leaves it; an unlock after the lock
    // does not bring it back.
    void lockDropsTypedValue_data()
    {
        QTest::addColumn<Box>("box");
        QTest::addColumn<Record>("locked");
        QTest::addColumn<bool>("unlockedAgain");
        for (int b = 0; b < gains::kBoxes; ++b) {
            const Box box = Box(b);
            const Record own = gains::recordOf(box);
            const Record other = own == Record::Basic ? Record::Attitude : Record::Basic;
            QTest::addRow("%s, own record locked", nameOf(box)) << box << own << false;
            QTest::addRow("%s, own record locked and unlocked", nameOf(box)) << box << own << true;
            QTest::addRow("%s, other record locked", nameOf(box)) << box << other << false;
        }
    }
    void lockDropsTypedValue()
    {
        QFETCH(Box, box);
        QFETCH(Record, locked);
        QFETCH(bool, unlockedAgain);
        gains::GainEdit edit;
        qox::tagFBL f = fbl(0x8000, 120, 130, 140);
        qox::tagHighFreqKnob h = hf(0x8000, 150, 160, 170);
        edit.show(f);
        edit.show(h);
        gains::Entry entry = entryOf(f, h);
        edit.typed(box);
        entry.gain[box] = 133;

        // The controller locks a record, with gains of its own.
        gains::Shown shown;
        if (locked == Record::Basic) {
            f = fbl(0x0000, 121, 131, 141);
            shown = edit.show(f);
        } else {
            h = hf(0x0000, 151, 161, 171);
            shown = edit.show(h);
        }
        QVERIFY(!edit.adjustable(locked));
        for (int i = 0; i < 3; ++i) // every box of the locked record shows the controller's gain
            QVERIFY(shown.takes[i]);
        if (unlockedAgain) {
            shown = locked == Record::Basic ? edit.show(f = fbl(0x8000, 122, 132, 142))
                                            : edit.show(h = hf(0x8000, 152, 162, 172));
            // The page's boxes that follow show the new gains.
            for (int i = 0; i < 3; ++i) {
                if (shown.takes[i])
                    entry.gain[shown.box[i]] = shown.gain[i];
            }
        }
        const bool dropped = gains::recordOf(box) == locked;
        QCOMPARE(edit.follows(box), dropped);

        // A commit (Enter in a box of the other record, say) writes both
        // records from the cache. While the record is locked, even a box
        // that still held the typed value would not carry it.
        const qox::tagFBL fblOut = gains::GainEdit::toWrite(f, entry);
        const qox::tagHighFreqKnob hfOut = gains::GainEdit::toWrite(h, entry);
        QCOMPARE(gainIn(box, fblOut, hfOut), dropped ? gainIn(box, f, h) : 133);
        if (dropped && !unlockedAgain) {
            // The locked record goes back as the controller sent it.
            if (locked == Record::Basic)
                QCOMPARE(bytes(fblOut), bytes(f));
            else
                QCOMPARE(bytes(hfOut), bytes(h));
        }
    }

    // A box follows the controller until the user types into it; a write
    // of its own record (not the other one), entering the page, a restore
    // of defaults and a port opening make it follow again.
    void followsUntilItsRecordIsWritten_data()
    {
        QTest::addColumn<Box>("box");
        for (int b = 0; b < gains::kBoxes; ++b)
            QTest::addRow("%s", nameOf(Box(b))) << Box(b);
    }
    void followsUntilItsRecordIsWritten()
    {
        QFETCH(Box, box);
        const Record own = gains::recordOf(box);
        const Record other = own == Record::Basic ? Record::Attitude : Record::Basic;
        gains::GainEdit edit;
        for (int b = 0; b < gains::kBoxes; ++b)
            QVERIFY(edit.follows(Box(b)));
        edit.typed(box);
        for (int b = 0; b < gains::kBoxes; ++b)
            QCOMPARE(edit.follows(Box(b)), b != box);

        // An open record shown: the typed box keeps its value, the others
        // take the controller's.
        const gains::Shown shown =
            own == Record::Basic ? edit.show(fbl(0x8000, 1, 2, 3)) : edit.show(hf(0x8000, 4, 5, 6));
        QCOMPARE(shown.box, gains::boxesOf(own));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(shown.takes[i], shown.box[i] != box);

        edit.written(other);
        QVERIFY(!edit.follows(box));
        edit.written(own);
        QVERIFY(edit.follows(box));
        edit.typed(box);
        edit.followAll();
        QVERIFY(edit.follows(box));
    }

    // Showing a record hands each combo the knob field of its box and each
    // following box its gain.
    void shownFields_data()
    {
        QTest::addColumn<Record>("record");
        QTest::addColumn<int>("word");
        QTest::addColumn<QList<int>>("knobs");
        QTest::addColumn<QList<int>>("gainsShown");
        QTest::newRow("basic") << Record::Basic << 0x80E4 << QList<int>{1, 2, 3} << QList<int>{11, 22, 33};
        QTest::newRow("basic, stray bits") << Record::Basic << 0x7F1B << QList<int>{2, 1, 0} << QList<int>{11, 22, 33};
        QTest::newRow("attitude") << Record::Attitude << 0x8039 << QList<int>{1, 2, 3} << QList<int>{44, 55, 66};
        QTest::newRow("attitude, stray bits") << Record::Attitude << 0x7FC6 << QList<int>{2, 1, 0}
                                              << QList<int>{44, 55, 66};
    }
    void shownFields()
    {
        QFETCH(Record, record);
        QFETCH(int, word);
        QFETCH(QList<int>, knobs);
        QFETCH(QList<int>, gainsShown);
        gains::GainEdit edit;
        const gains::Shown s = record == Record::Basic ? edit.show(fbl(quint16(word), 11, 22, 33))
                                                       : edit.show(hf(quint16(word), 44, 55, 66));
        QCOMPARE(s.box, gains::boxesOf(record));
        QCOMPARE(QList<int>(s.knob.begin(), s.knob.end()), knobs);
        QCOMPARE(QList<int>(s.gain.begin(), s.gain.end()), gainsShown);
    }

    // A record's boxes and combos can be used only once it has come on this
    // port opening and while the controller allows adjusting it.
    void writable_data()
    {
        QTest::addColumn<bool>("shownAny");
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("received");
        QTest::addColumn<bool>("writable");
        QTest::newRow("nothing shown yet") << false << 0 << true << false;
        QTest::newRow("open, received") << true << 0x8000 << true << true;
        QTest::newRow("open, not received on this opening") << true << 0x8000 << false << false;
        QTest::newRow("locked") << true << 0x0000 << true << false;
        QTest::newRow("locked, every other bit set") << true << 0x7FFF << true << false;
        QTest::newRow("open, every bit set") << true << 0xFFFF << true << true;
    }
    void writable()
    {
        QFETCH(bool, shownAny);
        QFETCH(int, word);
        QFETCH(bool, received);
        QFETCH(bool, writable);
        gains::GainEdit edit;
        if (shownAny) {
            edit.show(fbl(quint16(word), 1, 2, 3));
            edit.show(hf(quint16(word), 4, 5, 6));
        }
        QCOMPARE(edit.writable(Record::Basic, received), writable);
        QCOMPARE(edit.writable(Record::Attitude, received), writable);
    }

    // Each box's gain and knob go to its own field of its own record; every
    // other byte of the record comes from the cache, the knob word carries
    // the knob fields only, and a combo without an item sends 3.
    void writeFromCache_data()
    {
        QTest::addColumn<Box>("box");
        QTest::addColumn<int>("knob");
        QTest::addColumn<int>("knobWord"); // the written word
        const int basicFields = (1 << 2) | (2 << 4) | (3 << 6);
        const int attitudeFields = 1 | (2 << 2) | (3 << 4);
        QTest::newRow("basic roll") << gains::BasicRoll << 0 << (basicFields & ~(3 << 2));
        QTest::newRow("basic yaw, no item") << gains::BasicYaw << -1 << (basicFields | (3 << 4));
        QTest::newRow("basic pitch") << gains::BasicPitch << 1 << ((basicFields & ~(3 << 6)) | (1 << 6));
        QTest::newRow("attitude pitch") << gains::AttitudePitch << 2 << ((attitudeFields & ~3) | 2);
        QTest::newRow("attitude roll") << gains::AttitudeRoll << 0 << (attitudeFields & ~(3 << 2));
        QTest::newRow("vertical, no item") << gains::Vertical << -1 << (attitudeFields | (3 << 4));
    }
    void writeFromCache()
    {
        QFETCH(Box, box);
        QFETCH(int, knob);
        QFETCH(int, knobWord);
        // Stray bits around the fields, and bit 15, are the controller's.
        const qox::tagFBL f = fbl(0xFF00 | (1 << 2) | (2 << 4) | (3 << 6) | 3, 120, 130, 140);
        const qox::tagHighFreqKnob h = hf(0xFFC0 | 1 | (2 << 2) | (3 << 4), 150, 160, 170);
        gains::Entry entry = entryOf(f, h);
        entry.gain[box] = 234;
        entry.knob[box] = knob;
        const qox::tagFBL fblOut = gains::GainEdit::toWrite(f, entry);
        const qox::tagHighFreqKnob hfOut = gains::GainEdit::toWrite(h, entry);
        for (int b = 0; b < gains::kBoxes; ++b)
            QCOMPARE(gainIn(Box(b), fblOut, hfOut), b == box ? 234 : gainIn(Box(b), f, h));
        const bool basic = gains::recordOf(box) == Record::Basic;
        QCOMPARE(int(basic ? fblOut.nKnob : hfOut.nKnob), knobWord);
        QCOMPARE(bytes(fblOut).mid(2, 5), bytes(f).mid(2, 5));
        QCOMPARE(bytes(fblOut).mid(19), bytes(f).mid(19));
    }

    // A knob choice is written only when it names another knob than the
    // cached record holds in that box's field.
    void knobChanged_data()
    {
        QTest::addColumn<Box>("box");
        QTest::addColumn<int>("knob");
        QTest::addColumn<int>("cachedWord");
        QTest::addColumn<bool>("changed");
        QTest::newRow("basic roll, same") << gains::BasicRoll << 1 << (0x8000 | (1 << 2)) << false;
        QTest::newRow("basic roll, other") << gains::BasicRoll << 2 << (0x8000 | (1 << 2)) << true;
        QTest::newRow("basic yaw reads its own field") << gains::BasicYaw << 0 << (0x8000 | (1 << 2)) << false;
        QTest::newRow("basic pitch, other") << gains::BasicPitch << 1 << (2 << 6) << true;
        QTest::newRow("attitude pitch, same") << gains::AttitudePitch << 2 << (0x8000 | 2) << false;
        QTest::newRow("attitude roll, other") << gains::AttitudeRoll << 0 << (1 << 2) << true;
        QTest::newRow("vertical, no item for a 3") << gains::Vertical << -1 << (3 << 4) << false;
        QTest::newRow("vertical, no item for a 1") << gains::Vertical << -1 << (1 << 4) << true;
    }
    void knobChanged()
    {
        QFETCH(Box, box);
        QFETCH(int, knob);
        QFETCH(int, cachedWord);
        QFETCH(bool, changed);
        QCOMPARE(gains::GainEdit::knobChanged(box, knob, quint16(cachedWord)), changed);
    }

    // A knob chosen in any box and written comes back in that box's combo
    // when the controller returns the record, and no other combo moves: the
    // write and the showing place each field by the same layout.
    void knobRoundTrip_data()
    {
        QTest::addColumn<Box>("box");
        QTest::addColumn<int>("knob");
        for (int b = 0; b < gains::kBoxes; ++b) {
            for (int knob = -1; knob <= 3; ++knob)
                QTest::addRow("%s, knob %d", nameOf(Box(b)), knob) << Box(b) << knob;
        }
    }
    void knobRoundTrip()
    {
        QFETCH(Box, box);
        QFETCH(int, knob);
        // Every field holds a value of its own before the choice, placed as
        // the controller's records place them: basic roll, yaw and pitch in
        // bits 2, 4 and 6; attitude pitch, roll and vertical in bits 0, 2
        // and 4.
        const qox::tagFBL f = fbl(0x8000 | (1 << 2) | (2 << 4) | (3 << 6), 120, 130, 140);
        const qox::tagHighFreqKnob h = hf(0x8000 | 3 | (2 << 2) | (1 << 4), 150, 160, 170);
        const int before[gains::kBoxes] = {1, 2, 3, 3, 2, 1}; // in the order of gains::Box
        gains::Entry entry = entryOf(f, h);
        for (int b = 0; b < gains::kBoxes; ++b)
            QCOMPARE(entry.knob[b], before[b]);
        entry.knob[box] = knob;

        const Record record = gains::recordOf(box);
        gains::GainEdit back;
        const gains::Shown shown = record == Record::Basic ? back.show(gains::GainEdit::toWrite(f, entry))
                                                           : back.show(gains::GainEdit::toWrite(h, entry));
        for (int i = 0; i < 3; ++i) {
            const Box b = shown.box[i];
            QCOMPARE(shown.knob[i], b == box ? knob & 3 : before[b]);
        }
    }

    // A commit writes the attitude record, then the basic one.
    void commitOrder()
    {
        QCOMPARE(gains::kCommitOrder, (std::array<Record, 2>{Record::Attitude, Record::Basic}));
    }
};

QTEST_APPLESS_MAIN(TestGainEdit)
#include "tst_gain_edit.moc"

// The gimbal page against the simulated controller.

#include "PageRig.h"
#include "LayoutCheck.h"
#include "LogCapture.h"
#include "qGimbal.h"
#include "WaitBound.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QWheelEvent>

using rig::Rig;

namespace {

// A record where every field has a value of its own.
qox::tagGimbal distinctive(uint16_t on = 1)
{
    // Zero-initialised so that bytes no line below sets are 0 as well: sameGimbal() compares whole
    // records, and the commit rows carry whole records as expected bytes.
    qox::tagGimbal g{};
    g.bOutput = on;
    g.nPitchSpeed = 37;
    g.nPitchMin = -812;
    g.nPitchCentre = 15;
    g.nPitchMax = 790;
    g.nRollMin = -640;
    g.nRollCentre = -22;
    g.nRollMax = 705;
    // The two gains have opposite signs, so pitch shows as NORM and roll as reversed, and a swap
    // of the two or a lost sign shows up in a comparison.
    g.fPitchGain = 123.4f;
    g.fRollGain = -56.7f;
    g.nFrequency = 100;
    return g;
}

// The bytes of a mixer record that is 0 everywhere but in the mixer code, the one field these
// tests set.
QByteArray swash(uint8_t mixer)
{
    qox::tagSwash s{};
    s.nMixerCode = mixer;
    return rig::bytesOf(s);
}

// Compares bytes, not values, so 0.0f and -0.0f count as different gains. compareRecords() is the
// one that names the field that differs.
bool sameGimbal(const qox::tagGimbal &a, const qox::tagGimbal &b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// One page serves the test functions and keeps its state from one to the next. A test therefore
// delivers the records it starts from, waits until the page has taken them, acts on the widgets,
// and then looks at the widgets and at the frames sent since a mark taken just before the action.
class TestGimbal : public QObject {
    Q_OBJECT
private:
    Rig r;
    // The helpers below look widgets up through this pointer at each call. screen() points it at a
    // page of its own for a while and puts it back.
    qGimbal *page = nullptr;

    // Widgets are found by object name, so renaming one in the form breaks the tests that ask for
    // it.
    template <class T>
    T *w(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    QoxSpinBox *ibox(const char *name) const { return w<QoxSpinBox>(name); }
    QoxDoubleSpinBox *dbox(const char *name) const { return w<QoxDoubleSpinBox>(name); }
    // The form marks a widget whose value differs from the controller's record through its style
    // sheet, so the mark is read from there.
    bool red(QWidget *x) const { return x->styleSheet().contains("red"); }
    // isVisibleTo() tells whether the label would show if the page did, so the answer does not
    // depend on which window or tab is in front.
    bool tipShown() const { return w<QLabel>("label_tip")->isVisibleTo(page); }
    // The widgets that go grey with OFF. The label label_20 stays enabled in both states, which
    // onStateShown() checks.
    QList<QWidget *> switchedWidgets() const
    {
        return {w<QGroupBox>("groupBox"), w<QGroupBox>("groupBox_3"), w<QGroupBox>("gbManualControlSpeed"),
                w<QComboBox>("comboBoxFrq")};
    }
    // True only when all of them are in the asked state. A mix gives false for both arguments, so
    // groupsEnabled(false) says more than !groupsEnabled(true).
    bool groupsEnabled(bool enabled) const
    {
        for (QWidget *x : switchedWidgets())
            if (x->isEnabled() != enabled)
                return false;
        return true;
    }

    // Returns once the page has the record and no update of the form is pending, so a test may
    // read the widgets straight after it. A failed QVERIFY here leaves this helper only; the
    // calling test runs on, already marked as failed.
    void deliver(const qox::tagGimbal &g)
    {
        QVERIFY(r.deliver(uvo::cmd_gimbal_ack, g, Singleton<uvo::GlobalDataCache>::_instance->gimbal,
                          [&] { return page->gimbalReceived() && !page->updatePending(); }));
    }
    // Like deliver(), for the mixer code that decides whether ON may be chosen. It also checks
    // that the page reports the very code that was sent.
    void deliverMixer(uint8_t mixer)
    {
        QVERIFY(r.deliver(uvo::cmd_swash_ack, rig::recordOf<qox::tagSwash>(swash(mixer)),
                          Singleton<uvo::GlobalDataCache>::_instance->swash,
                          [&] { return page->mixerReceived() && !page->updatePending(); }));
        QCOMPARE(page->mixerType(), int(mixer));
    }
    // The one write that followed 'from'; the write's own answer is dropped
    // so that the form stays as the test left it.
    qox::tagGimbal oneWrite(int from)
    {
        // QVERIFY and QCOMPARE return without a value when they fail, which a function returning a
        // record can't do. The lambda takes that return, and this function goes on.
        [&] { QVERIFY(r.waitFrames(uvo::cmd_gimbal_write, from)); }();
        // Waiting for the first write is not enough to count them: a second one sent by the same
        // action has to get its time to arrive before the frames are collected.
        r.settle();
        const auto writes = r.frames(uvo::cmd_gimbal_write, from);
        [&] {
            QCOMPARE(writes.size(), 1);
            // The frame is 34 bytes plus the 40 of the record, and its length field counts 4 fewer
            // than the frame: 74 - 4 = 70. A read without parameters is the bare 34 bytes.
            QCOMPARE(writes.first().bytes.size(), 74);
            QCOMPARE(writes.first().length, quint16(70));
        }();
        // Reached after a failed check too, so an empty list must not be indexed; the zero record
        // then stands in for the write.
        return writes.isEmpty() ? qox::tagGimbal{} : rig::recordOf<qox::tagGimbal>(writes.first().params());
    }
    // Goes field by field, so that a failure names the field. As this is a helper, the calling
    // test goes on after a failure.
    static void compareRecords(const qox::tagGimbal &got, const qox::tagGimbal &want)
    {
        QCOMPARE(rig::value(got.bOutput), want.bOutput);
        QCOMPARE(rig::value(got.nPitchSpeed), want.nPitchSpeed);
        QCOMPARE(rig::value(got.nPitchMin), want.nPitchMin);
        QCOMPARE(rig::value(got.nPitchCentre), want.nPitchCentre);
        QCOMPARE(rig::value(got.nPitchMax), want.nPitchMax);
        QCOMPARE(rig::value(got.nRollMin), want.nRollMin);
        QCOMPARE(rig::value(got.nRollCentre), want.nRollCentre);
        QCOMPARE(rig::value(got.nRollMax), want.nRollMax);
        QCOMPARE(rig::value(got.fPitchGain), want.fPitchGain);
        // 0.0f and -0.0f compare equal, yet a gain of zero still carries its direction in the sign
        // bit. The commit row that sets the roll gain to 0 expects -0.0f and relies on this check.
        QCOMPARE(std::signbit(got.fPitchGain), std::signbit(want.fPitchGain));
        QCOMPARE(rig::value(got.fRollGain), want.fRollGain);
        QCOMPARE(std::signbit(got.fRollGain), std::signbit(want.fRollGain));
        QCOMPARE(rig::value(got.nFrequency), want.nFrequency);
    }

private slots:
    void initTestCase()
    {
        layout::useProgramFonts();
        QVERIFY(r.start(240, 21));
        page = new qGimbal(r.container.get(), 0, 0, 8);
        // The position in the frame log before the page is entered; a negative value means that
        // hosting the page failed.
        const int from = r.hostAndEnter(page);
        QVERIFY(from >= 0);
        // The mixer is asked for before the gimbal record, so once the gimbal read is there the
        // mixer read must be in the list as well, and the order can be checked.
        QVERIFY(r.waitFrames(uvo::cmd_gimbal_read, from));
        const QList<quint16> reads = r.ids(from);
        QVERIFY(reads.contains(uvo::cmd_swash_read));
        QVERIFY(reads.indexOf(uvo::cmd_swash_read) < reads.indexOf(uvo::cmd_gimbal_read));
        QCOMPARE(r.frames(uvo::cmd_gimbal_read, from).first().bytes.size(), 34);
        // Later tests start from a page that has both records; without them a commit would send a
        // read instead of a write.
        QVERIFY(QTest::qWaitFor([&] { return page->gimbalReceived() && page->mixerReceived(); }, testwait::kEventMs));
    }
    void cleanupTestCase() { r.stop(); }
    // A test can end with a reply drop still unused, as the refused rows of switchOn() do.
    // Clearing it here keeps it from swallowing an answer in the next test.
    void init() { r.sim.clearFaults(); }

    void gainShown_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checked");
        // The box shows the size of the gain divided by 10 and the button its direction: -255
        // gives 25.5 and REV. Zero counts as not positive and so shows REV.
        QTest::newRow("reversed") << -255.0f << 25.5 << "REV" << false;
        QTest::newRow("normal") << 255.0f << 25.5 << "NORM" << true;
        QTest::newRow("zero") << 0.0f << 0.0 << "REV" << false;
    }
    void gainShown()
    {
        QFETCH(float, gain);
        QFETCH(double, shown);
        QFETCH(QString, caption);
        QFETCH(bool, checked);
        qox::tagGimbal g = distinctive();
        g.fPitchGain = gain;
        // Roll gets the opposite sign, so the two buttons must differ: with -255 pitch is
        // unchecked and roll checked. At zero both are unchecked, which is why the roll check
        // below is gain < 0 and not !checked.
        g.fRollGain = -gain;
        deliver(g);
        QCOMPARE(dbox("PitchFeedback")->value(), shown);
        QCOMPARE(dbox("PitchFeedback")->text(), QString::number(shown, 'f', 2));
        QCOMPARE(w<QPushButton>("DPB_PITCH_SIGN")->text(), caption);
        QCOMPARE(w<QPushButton>("DPB_PITCH_SIGN")->isChecked(), checked);
        QCOMPARE(dbox("RollFeedback")->value(), shown);
        QCOMPARE(w<QPushButton>("DPB_ROLL_SIGN")->isChecked(), gain < 0);
        QVERIFY(!red(dbox("PitchFeedback")));
        QVERIFY(!tipShown());
    }

    void frequencyShown_data()
    {
        QTest::addColumn<uint32_t>("before");
        QTest::addColumn<uint32_t>("hz");
        QTest::addColumn<int>("item");
        QTest::newRow("50") << 400u << 50u << 0;
        QTest::newRow("100") << 50u << 100u << 1;
        QTest::newRow("200") << 50u << 200u << 2;
        QTest::newRow("400") << 50u << 400u << 3;
        // 300 has no item in the combo, so the item of the record before, 200 at index 2, stays.
        // The other rows start from another frequency, so the item has to move to pass.
        QTest::newRow("300 keeps the item") << 200u << 300u << 2;
    }
    void frequencyShown()
    {
        QFETCH(uint32_t, before);
        QFETCH(uint32_t, hz);
        QFETCH(int, item);
        qox::tagGimbal g = distinctive();
        g.nFrequency = before;
        deliver(g);
        g.nFrequency = hz;
        deliver(g);
        QCOMPARE(w<QComboBox>("comboBoxFrq")->currentIndex(), item);
    }

    void onStateShown_data()
    {
        QTest::addColumn<uint16_t>("state");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("onMarked");
        QTest::newRow("off") << uint16_t(0) << false << false;
        QTest::newRow("on") << uint16_t(1) << true << false;
        // Any value but 0 shows as ON. 0xFFFF is not the 1 that the form writes for ON, so the
        // button is marked as differing from the controller.
        QTest::newRow("neither written value") << uint16_t(0xFFFF) << true << true;
    }
    void onStateShown()
    {
        QFETCH(uint16_t, state);
        QFETCH(bool, on);
        QFETCH(bool, onMarked);
        // The opposite state goes first, so that the buttons and groups have to change and can't
        // pass on what an earlier row left behind.
        deliver(distinctive(on ? 0 : 1));
        deliver(distinctive(state));
        QCOMPARE(w<QRadioButton>("RB_ON")->isChecked(), on);
        QCOMPARE(w<QRadioButton>("RB_OFF")->isChecked(), !on);
        QVERIFY(groupsEnabled(on));
        QVERIFY(w<QLabel>("label_20")->isEnabled());
        QCOMPARE(red(w<QRadioButton>("RB_ON")), onMarked);
        QVERIFY(!red(w<QRadioButton>("RB_OFF")));
    }

    void typingOnlyMarks()
    {
        deliver(distinctive());
        const int from = r.mark();
        QoxSpinBox *box = ibox("PitchMax");
        // With the old 790 selected the keys replace it; otherwise the digits would be added to
        // it. No Return follows, so the value is typed but not committed.
        box->selectAll();
        QTest::keyClicks(box, "321");
        QCOMPARE(box->value(), 321);
        QVERIFY(red(box));
        QVERIFY(tipShown());
        // That nothing was sent can only be checked after giving a write the time to show up.
        r.settle();
        QVERIFY(r.frames(uvo::cmd_gimbal_write, from).isEmpty());
        // The same record again: the box goes back to the controller's 790, which takes away the
        // mark and the tip.
        deliver(distinctive());
        QVERIFY(!red(box));
        QVERIFY(!tipShown());
    }

    // Every commit sends the whole record as the form shows it, with the
    // one change the user made.
    void commit_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<double>("value"); // for a spin box
        QTest::addColumn<QByteArray>("expected");
        // Applies one change to the distinctive record and stores the whole result, so a commit
        // that disturbs another field fails too. The value column is unused in the rows for
        // buttons and the combo.
        auto row = [](const char *name, const char *widget, double value, void (*change)(qox::tagGimbal &)) {
            qox::tagGimbal g = distinctive();
            change(g);
            QTest::newRow(name) << widget << value << rig::bytesOf(g);
        };
        row("pitch max", "PitchMax", 1000, [](qox::tagGimbal &g) { g.nPitchMax = 1000; });
        row("pitch centre", "PitchCenter", -3, [](qox::tagGimbal &g) { g.nPitchCentre = -3; });
        row("pitch min", "PitchMin", -1000, [](qox::tagGimbal &g) { g.nPitchMin = -1000; });
        row("roll max", "RollMax", 11, [](qox::tagGimbal &g) { g.nRollMax = 11; });
        row("roll centre", "RollCenter", 44, [](qox::tagGimbal &g) { g.nRollCentre = 44; });
        row("roll min", "RollMin", -999, [](qox::tagGimbal &g) { g.nRollMin = -999; });
        row("pitch speed", "PitchCmdSpeed", 100, [](qox::tagGimbal &g) { g.nPitchSpeed = 100; });
        // The box holds a tenth of the gain: 7.25 is sent as 72.5, positive because the pitch
        // button stands at NORM.
        row("pitch gain", "PitchFeedback", 7.25, [](qox::tagGimbal &g) { g.fPitchGain = 72.5f; });
        // The direction comes from the button and not from the number: the record's roll gain is
        // -56.7, so a 0 in the box goes out as -0.0f.
        row("roll gain keeps reversed", "RollFeedback", 0,
            [](qox::tagGimbal &g) { g.fRollGain = -0.0f; });
        row("pitch direction", "DPB_PITCH_SIGN", 0, [](qox::tagGimbal &g) { g.fPitchGain = -123.4f; });
        row("roll direction", "DPB_ROLL_SIGN", 0, [](qox::tagGimbal &g) { g.fRollGain = 56.7f; });
        // The form shows 100 Hz, item 1; one Key_Down chooses item 2, which is 200 Hz.
        row("frequency", "comboBoxFrq", 0, [](qox::tagGimbal &g) { g.nFrequency = 200; });
        row("off", "RB_OFF", 0, [](qox::tagGimbal &g) { g.bOutput = 0; });
    }
    void commit()
    {
        QFETCH(QString, widget);
        QFETCH(double, value);
        QFETCH(QByteArray, expected);
        deliver(distinctive());
        // Drops the answer to the coming write. Otherwise the returned record would refresh the
        // form, and the checks of the caption and the groups below would no longer see the state
        // right after the action.
        r.sim.dropReplies(uvo::cmd_gimbal_ack, 1);
        const int from = r.mark();
        QWidget *target = rig::child<QWidget>(page, qPrintable(widget));
        if (auto *box = qobject_cast<QoxSpinBox *>(target)) {
            box->setValue(int(value));
            QTest::keyClick(box, Qt::Key_Return);
        } else if (auto *dbl = qobject_cast<QoxDoubleSpinBox *>(target)) {
            dbl->setValue(value);
            QTest::keyClick(dbl, Qt::Key_Return);
        } else if (auto *combo = qobject_cast<QComboBox *>(target)) {
            QTest::keyClick(combo, Qt::Key_Down); // a user's choice: the next item
        } else {
            // Direction buttons and radio buttons share this base class, so one click() serves
            // both.
            qobject_cast<QAbstractButton *>(target)->click();
        }
        const qox::tagGimbal got = oneWrite(from);
        compareRecords(got, rig::recordOf<qox::tagGimbal>(expected));
        // The direction caption follows the controller's answer, not the click.
        QCOMPARE(w<QPushButton>("DPB_PITCH_SIGN")->text(), QString("NORM"));
        // OFF greys the groups at once, before any answer from the controller, and asks no
        // question.
        if (widget == "RB_OFF")
            QVERIFY(groupsEnabled(false));
    }

    void switchOn_data()
    {
        QTest::addColumn<int>("mixer");
        // The index counts the buttons of the box from 0: Yes is 0 and No is 1. In the refusal box
        // 0 is its single OK.
        QTest::addColumn<int>("answer"); // button index, -1 Escape
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("sent");
        const QString confirm = "There is output from F1 and F2 ports";
        const QString refuse = "Gimbal function open failed, Octo-rotor not support Gimbal!";
        QTest::newRow("quad, yes") << 2 << 0 << confirm << true;
        QTest::newRow("quad, no") << 2 << 1 << confirm << false;
        QTest::newRow("quad, escape") << 2 << -1 << confirm << false;
        QTest::newRow("octo 17") << 17 << 0 << refuse << false;
        QTest::newRow("octo 18") << 18 << 0 << refuse << false;
        QTest::newRow("octo 64") << 64 << 0 << refuse << false;
        QTest::newRow("octo 128") << 128 << 0 << refuse << false;
    }
    void switchOn()
    {
        QFETCH(int, mixer);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(bool, sent);
        deliverMixer(uint8_t(mixer));
        deliver(distinctive(0));
        QVERIFY(groupsEnabled(false));
        rig::BoxLog boxes;
        // The answer has to be set before the click, because the box opens and closes inside
        // click(); by the next line it is already in the log.
        boxes.answer = answer;
        boxes.install();
        r.sim.dropReplies(uvo::cmd_gimbal_ack, 1);
        const int from = r.mark();
        w<QRadioButton>("RB_ON")->click();
        QCOMPARE(boxes.boxes.size(), 1);
        // Only the start of the text is compared, so the box may say more after it.
        QVERIFY2(boxes.boxes.first().text.startsWith(box), qPrintable(boxes.boxes.first().text));
        if (sent) {
            QCOMPARE(boxes.boxes.first().buttons, QStringList({"Yes", "No"}));
            // The cached record was OFF, so the write must equal it in every field but bOutput.
            compareRecords(oneWrite(from), distinctive(1));
            QVERIFY(groupsEnabled(true));
        } else {
            r.settle();
            QVERIFY(r.frames(uvo::cmd_gimbal_write, from).isEmpty());
            // A refusal, a No and an Escape all end alike: the click has moved the buttons to ON,
            // and the page has to move them back.
            QVERIFY(w<QRadioButton>("RB_OFF")->isChecked());
            QVERIFY(groupsEnabled(false));
        }
        if (mixer != 2) {
            QCOMPARE(boxes.boxes.first().title, QString("Info"));
            QCOMPARE(boxes.boxes.first().buttons, QStringList({"OK"}));
        }
        // The page and its mixer code outlive this row, so an octo code must not stay behind.
        deliverMixer(2);
    }

    // The record is built when the user is asked: a reply that turns the
    // form OFF while the box is open does not change what "Yes" writes.
    void yesWritesTheRecordAskedAbout()
    {
        deliverMixer(2);
        deliver(distinctive(0));
        rig::BoxLog boxes;
        boxes.answer = 0;
        qox::tagGimbal meanwhile = distinctive(0);
        // 333 tells the two records apart: a write built after the answer would carry it, while
        // one built when the box opened carries 790.
        meanwhile.nPitchMax = 333;
        boxes.whileOpen = [&] {
            deliver(meanwhile);
            QVERIFY(w<QRadioButton>("RB_OFF")->isChecked());
            // Set after the delivery above, so that the one dropped answer is left for the write
            // that follows "Yes".
            r.sim.dropReplies(uvo::cmd_gimbal_ack, 1);
        };
        boxes.install();
        const int from = r.mark();
        w<QRadioButton>("RB_ON")->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().buttons, QStringList({"Yes", "No"}));
        compareRecords(oneWrite(from), distinctive(1));
    }

    void defaultRestoresTheFactoryRecord()
    {
        deliver(distinctive());
        const int from = r.mark();
        w<QPushButton>("PB_DEFAULT")->click();
        QVERIFY(r.waitFrames(uvo::cmd_gimbal_read, from));
        const auto f = r.frames(uvo::cmd_gimbal_read, from).first();
        // The restore goes out under the read command, told apart by its status word and by 26
        // parameter bytes: 34 + 26 = 60 bytes, with length 60 - 4 = 56. The parameters start at
        // byte 30, and 4 bytes follow them.
        QCOMPARE(f.bytes.size(), 60);
        QCOMPARE(f.length, quint16(56));
        QCOMPARE(f.status, quint16(0x4000));
        QCOMPARE(f.bytes.mid(30, 26), QByteArray(26, '\0'));
        const auto factory = rig::recordOf<qox::tagGimbal>(kelumsim::SimController::factoryRecord(uvo::cmd_gimbal_ack));
        // Waits for the cache and the form both, since the cached record can change while the
        // page's update is still pending.
        QVERIFY(QTest::qWaitFor([&] {
            return sameGimbal(Singleton<uvo::GlobalDataCache>::_instance->gimbal, factory) && !page->updatePending();
        }, testwait::kEventMs));
        QCOMPARE(ibox("PitchMax")->value(), factory.nPitchMax);
        QCOMPARE(dbox("PitchFeedback")->value(), double(factory.fPitchGain) / 10);
        QCOMPARE(w<QRadioButton>("RB_OFF")->isChecked(), factory.bOutput == 0);
        QVERIFY(!tipShown());
    }

    // The gain box equals the controller's gain when the f32 of its signed
    // value times 10 is within 1e-6.
    void gainCompare_data()
    {
        QTest::addColumn<float>("cached");
        QTest::addColumn<double>("typed");
        QTest::addColumn<bool>("marked");
        // Worked through: 12.34 * 10 gives the cached 123.4, no mark; 12.35 gives 123.5, off by
        // 0.1. A cached 123.41 can't be shown in two decimals, so the box's 12.34 is off by 0.01
        // and is marked. A gain of 0.0000005 against 0 is off by less than 0.000001 and is not.
        QTest::newRow("same") << 123.4f << 12.34 << false;
        QTest::newRow("a hundredth off") << 123.4f << 12.35 << true;
        QTest::newRow("beyond the decimals") << 123.41f << 12.34 << true;
        QTest::newRow("tiny gain") << 0.0000005f << 0.0 << false;
    }
    void gainCompare()
    {
        QFETCH(float, cached);
        QFETCH(double, typed);
        QFETCH(bool, marked);
        qox::tagGimbal g = distinctive();
        g.fPitchGain = cached;
        deliver(g);
        dbox("PitchFeedback")->setValue(typed);
        QCOMPARE(red(dbox("PitchFeedback")), marked);
        QCOMPARE(tipShown(), marked);
    }

    void wheelLeavesTheFrequency()
    {
        deliver(distinctive());
        auto *combo = w<QComboBox>("comboBoxFrq");
        QCOMPARE(combo->currentIndex(), 1);
        const int from = r.mark();
        const QPoint at = combo->rect().center();
        // One wheel step each way, from item 1, which has a neighbour on both sides. Two steps
        // taken would cancel out in the index, so the check that no write was sent is needed
        // beside it.
        for (int delta : {-120, 120}) {
            QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
        }
        QCOMPARE(combo->currentIndex(), 1);
        r.settle();
        QVERIFY(r.frames(uvo::cmd_gimbal_write, from).isEmpty());
    }

    void wrongLengthIsLogged_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("line");
        // The logged lengths are the record size plus 31: 39 + 31 = 70 against 40 + 31 = 71 for
        // the gimbal, and 34 + 31 = 65 against 33 + 31 = 64 for the mixer.
        QTest::newRow("gimbal short") << int(uvo::cmd_gimbal_ack) << 39 << "Ack Len:70,desire Len:71 ,ID = 0x0264";
        QTest::newRow("gimbal long") << int(uvo::cmd_gimbal_ack) << 41 << "Ack Len:72,desire Len:71 ,ID = 0x0264";
        QTest::newRow("mixer long") << int(uvo::cmd_swash_ack) << 34 << "Ack Len:65,desire Len:64 ,ID = 0x020a";
    }
    void wrongLengthIsLogged()
    {
        QFETCH(int, id);
        QFETCH(int, size);
        QFETCH(QString, line);
        deliver(distinctive());
        deliverMixer(2);
        LogCapture log;
        // The content differs from what the page holds, OFF instead of ON or mixer 64 instead of
        // 2, so a record taken in spite of its length would show in the checks below.
        QByteArray bad = id == uvo::cmd_gimbal_ack ? rig::bytesOf(distinctive(0)) : swash(64);
        bad.resize(size);
        r.reply(quint16(id), bad);
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains(line); }, testwait::kEventMs));
        r.settle(50);
        QVERIFY(sameGimbal(Singleton<uvo::GlobalDataCache>::_instance->gimbal, distinctive()));
        QCOMPARE(page->mixerType(), 2);
        QVERIFY(w<QRadioButton>("RB_ON")->isChecked());
    }

    // After a new port opening nothing is written before this controller's
    // records have come: a commit asks for them again instead.
    void noWriteBeforeTheRecords()
    {
        // With -1 the replies stay dropped until clearFaults(), so the repeated reads below can't
        // bring a record in either.
        r.sim.dropReplies(uvo::cmd_gimbal_ack, -1);
        r.sim.dropReplies(uvo::cmd_swash_ack, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->gimbalReceived());
        QVERIFY(!page->mixerReceived());
        rig::BoxLog boxes;
        boxes.install();
        int from = r.mark();
        ibox("PitchMax")->setValue(12);
        QTest::keyClick(ibox("PitchMax"), Qt::Key_Return);
        w<QRadioButton>("RB_OFF")->click();
        w<QRadioButton>("RB_ON")->click();
        // Three user actions, the Return, OFF and ON, each ask for the gimbal record in place of
        // writing.
        QVERIFY(r.waitFrames(uvo::cmd_gimbal_read, from, 3));
        QVERIFY(r.waitFrames(uvo::cmd_swash_read, from));
        r.settle();
        QVERIFY(r.frames(uvo::cmd_gimbal_write, from).isEmpty());
        QVERIFY(w<QRadioButton>("RB_OFF")->isChecked());
        QVERIFY(boxes.boxes.isEmpty());

        // The gimbal record has come, the mixer record not: ON is refused
        // without a box, OFF shown again, the mixer asked for.
        r.sim.clearFaults();
        // clearFaults() lifted both drops, so the one for the mixer has to be set again before the
        // gimbal record is delivered.
        r.sim.dropReplies(uvo::cmd_swash_ack, -1);
        deliver(distinctive(0));
        QVERIFY(!page->mixerReceived());
        from = r.mark();
        w<QRadioButton>("RB_ON")->click();
        QVERIFY(r.waitFrames(uvo::cmd_swash_read, from));
        r.settle();
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(r.frames(uvo::cmd_gimbal_write, from).isEmpty());
        QVERIFY(w<QRadioButton>("RB_OFF")->isChecked());
        QVERIFY(groupsEnabled(false));
        r.sim.clearFaults();
        deliverMixer(2);
    }

    // The gain group's grid: spacing 6 across and 0 down, top margin 9.
    void gainGridSpacing()
    {
        auto *grid = page->findChild<QGridLayout *>("gridLayout_10");
        QVERIFY(grid);
        QCOMPARE(grid->horizontalSpacing(), 6);
        QCOMPARE(grid->verticalSpacing(), 0);
        QCOMPARE(grid->contentsMargins().top(), 9);
    }

    void screen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("en_US") << "en_US" << "advanced-gimbal.png";
        QTest::newRow("zh_CN") << "zh_CN" << "advanced-gimbal-zh_CN.png";
    }
    // The form takes its texts when it is built: a page of its own in the
    // language, in a container like the tab's, entered and filled by the
    // controller's records.
    void screen()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        // Must come before the page is built further down, since the page takes its texts then.
        layout::ScopedLanguage texts(language);
        QVERIFY(texts.ok(language));
        // The simulated controller holds these records before the page is entered, so they arrive
        // as the answers to the page's own reads.
        QVERIFY(r.sim.setRecord(uvo::cmd_swash_ack, swash(2)));
        QVERIFY(r.sim.setRecord(uvo::cmd_gimbal_ack, rig::bytesOf(distinctive(1))));
        qPageTemplate container(nullptr, 240, 0, 21);
        qGimbal *const tested = page;
        // Puts the shared page back even when a check returns early. Declared after the container,
        // the guard runs before the container is destroyed, so the pointer doesn't outlive the
        // page it named.
        auto restore = qScopeGuard([&] { page = tested; });
        page = rig::enterFresh<qGimbal>(container, 8);
        // The picture may be taken only when both records are on the form: mixer 2, groups
        // enabled, nothing pending and 790 in the pitch maximum.
        QVERIFY(QTest::qWaitFor([&] { return page->mixerType() == 2 && groupsEnabled(true) && !page->updatePending()
                                             && ibox("PitchMax")->value() == distinctive().nPitchMax; },
                                testwait::kEventMs));
        layout::dropFocus(page);
        QVERIFY(layout::saveShot(&container, file));
        const QStringList problems = layout::problems(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

// The tests create widgets, so they need the application object that this macro sets up.
QTEST_MAIN(TestGimbal)
#include "tst_gimbal.moc"

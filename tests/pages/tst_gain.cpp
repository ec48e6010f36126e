// The gain page and the extended gain page against the simulated controller.

#include "PageRig.h"
#include "GainRig.h"
#include "WaitBound.h"
#include "qGain.h"
#include "qGain_kelu.h"

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>

using gain_rig::fbl;
using gain_rig::hf;
using rig::Rig;

namespace {

qox::tagAutoPilot autopilot(float pxx, float pitchI, float pitchV, float vertI, float vertV, quint32 marker)
{
    qox::tagAutoPilot a;
    quint8 *raw = reinterpret_cast<quint8 *>(&a);
    for (int i = 0; i < int(sizeof a); ++i)
        raw[i] = quint8(i * 7 + 1); // bytes the page does not interpret
    a.fPitchRollDisturbance = pxx;
    a.fPitchRollI = pitchI;
    a.fPitchRollVDamping = pitchV;
    a.fVerticalI = vertI;
    a.fVerticalVDamping = vertV;
    a.nMarker = marker;
    return a;
}

const QList<quint16> kIgnore{uvo::cmd_fbl_read, uvo::cmd_hfknob_read, uvo::cmd_ping, uvo::cmd_device_info_read};

} // namespace

// Shared by both page tests: delivering records and waiting until shown.
class GainFixture : public QObject {
    Q_OBJECT
protected:
    Rig r;
    gain_rig::TakenReplies taken;
    GainPageBase *page = nullptr;
    int serial = 0;

    template <class T>
    T *child(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    bool red(const char *name) const { return child<QWidget>(name)->styleSheet().contains("red"); }
    // Sends the record as a reply and waits until the page has taken that
    // reply and shown it. Not until the cache holds it: an unmarked autopilot
    // record is rewritten at once, and the controller's answer to that write
    // may replace it in the cache before a check of the cache comes round.
    template <class T>
    bool deliver(quint16 id, const T &record)
    {
        const int from = taken.count(id);
        r.reply(id, rig::bytesOf(record));
        return QTest::qWaitFor(
            [&] { return taken.takenSince(id, from, rig::bytesOf(record)) && !page->updatePending(); },
            testwait::kEventMs);
    }
    bool deliverFbl(qox::tagFBL f)
    {
        f.reserved2[15] = quint8(++serial);
        return deliver(uvo::cmd_fbl_ack, f);
    }
    bool deliverHf(const qox::tagHighFreqKnob &h)
    {
        if (memcmp(&Singleton<uvo::GlobalDataCache>::_instance->highFreqKnob, &h, sizeof h) == 0) {
            qox::tagHighFreqKnob other = h;
            other.nVerticalGain += 1;
            if (!deliver(uvo::cmd_hfknob_ack, other))
                return false;
        }
        return deliver(uvo::cmd_hfknob_ack, h);
    }
    bool deliverAutoPilot(qox::tagAutoPilot a)
    {
        a.reserved0[0] = quint8(++serial);
        return deliver(uvo::cmd_autopilot_ack, a);
    }
    bool deliverAll()
    {
        return deliverFbl(fbl(0x8000, 120, 130, 140)) && deliverHf(hf(0x8000, 150, 160, 170))
               && deliverAutoPilot(autopilot(100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 1));
    }
    // The page is built after the connection supervisor, as at start-up.
    void startPage(const std::function<GainPageBase *()> &make)
    {
        QVERIFY(r.start());
        page = make();
        r.container->addTabPage(page);
        r.container->show();
        QVERIFY(r.open());
        r.container->focusPage(0);
        r.container->doLeavePage(); // the test sends the ticks
        page->doLeavePage();
        // Let the answers to the entry reads land before the tests deliver
        // their own records.
        QVERIFY(QTest::qWaitFor([&] { return page->autoPilotReceived(); }, testwait::kEventMs));
        r.settle(200);
    }
    // A value typed without Enter for one controller, then an unplug and a
    // replug of a controller that holds 159: the box shows 159 and a knob
    // change writes 159, never the typed value.
    void typedGainStaysWithItsController()
    {
        QVERIFY(deliverAll());
        QoxSpinBox *pitch = typeInto("Pitch_Gain", "390");
        QCOMPARE(pitch->value(), 390);
        QVERIFY(!page->followFlag("Pitch_Gain"));

        r.sim.unplug();
        auto plugBack = qScopeGuard([this] { // a failed check must not leave the rig unplugged
            if (!r.sim.isPlugged()) {
                r.sim.replug();
                r.open();
            }
        });
        uvo::g_SimpleDevIo._fireDeviceRemoveComplete(r.dir.filePath("port"));
        QVERIFY(page->followFlag("Pitch_Gain"));
        QCOMPARE(pitch->value(), 150); // the cached record again, not the typed value
        QVERIFY(!red("Pitch_Gain"));

        QVERIFY(r.sim.setRecord(uvo::cmd_fbl_ack, rig::bytesOf(fbl(0x8000, 120, 130, 140))));
        QVERIFY(r.sim.setRecord(uvo::cmd_hfknob_ack, rig::bytesOf(hf(0x8000, 159, 160, 170))));
        r.sim.replug();
        QVERIFY(r.open());
        QMetaObject::invokeMethod(page, "OnPageTick");
        QVERIFY(QTest::qWaitFor([&] { return page->fblReceived() && page->hfKnobReceived() && pitch->value() == 159; }, testwait::kEventMs));
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        choose("CBB_ElevFB", (child<QComboBox>("CBB_ElevFB")->currentIndex() + 1) % 3);
        QVERIFY(r.waitFrames(uvo::cmd_hfknob_write, from));
        QVERIFY(r.waitFrames(uvo::cmd_fbl_write, from));
        r.settle(); // the rest of the run reaches the simulator while its replies are dropped
        QCOMPARE(rig::i32At(r.frames(uvo::cmd_hfknob_write, from).first().params(), 2), 159);
        QCOMPARE(pitch->value(), 159);
        QVERIFY(!red("Pitch_Gain"));
    }

    // Types into a gain box the way the user does, without Enter.
    QoxSpinBox *typeInto(const char *box, const char *text) { return gain_rig::typeInto(page, box, text); }
    // Chooses a combo item the way the user does.
    void choose(const char *combo, int index)
    {
        QComboBox *c = child<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
};

class TestGainKelu : public GainFixture {
    Q_OBJECT
private slots:
    void initTestCase() { startPage([] { return new qGain_kelu(nullptr, 0, 0, 3); }); }
    void cleanupTestCase() { r.stop(); }
    void init() { r.sim.clearFaults(); }

    void enterAndTickTraffic()
    {
        int from = r.mark();
        emit page->signal_EnterSubPage();
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_read, from));
        QCOMPARE(r.ids(from, {uvo::cmd_ping}), (QList<quint16>{0x0280, 0x0283, 0x0229}));
        r.settle();
        from = r.mark();
        emit page->signal_PageTick();
        QVERIFY(r.waitFrames(uvo::cmd_hfknob_read, from));
        r.settle();
        QCOMPARE(r.ids(from, {uvo::cmd_ping}), (QList<quint16>{0x0280, 0x0283}));
    }

    // The Advanced tab is for inner mode only: outside it whatever is typed
    // there goes out as 100.0. Its button is the only way in; the tab
    // widget's own bar shows no tab in either mode, so neither a click on
    // the bar nor Ctrl+Tab reaches a tab the page does not offer.
    void advancedTabReach_data()
    {
        QTest::addColumn<bool>("inner");
        QTest::newRow("outside inner mode") << false;
        QTest::newRow("inner mode") << true;
    }
    void advancedTabReach()
    {
        QFETCH(bool, inner);
        qResources *res = SingletonEx<qResources>::_instance;
        const bool saved = res->bInnerMode;
        const auto restore = qScopeGuard([&] { res->bInnerMode = saved; });
        res->bInnerMode = inner;
        qGain_kelu fresh(nullptr, 0, 0, 3);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        auto *tabs = fresh.findChild<QTabWidget *>("Gain_tabWidget");
        QTabBar *bar = tabs->tabBar();
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(bar->count(), 2);
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->tabRect(i).isEmpty(), qPrintable(bar->tabText(i)));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 0);
        QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), inner ? 1 : 0);
        tabs->setCurrentIndex(0);
        auto *advance = fresh.findChild<QPushButton *>("pB_Advance");
        QCOMPARE(advance->isVisibleTo(&fresh), inner);
        if (inner) {
            QTest::mouseClick(advance, Qt::LeftButton);
            QCOMPARE(tabs->currentIndex(), 1);
        }
    }

    void knobWord_data()
    {
        QTest::addColumn<int>("knob");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("X1, allowed") << 0x8054 << 1 << true;
        QTest::newRow("X1, not allowed") << 0x0054 << 1 << false;
        QTest::newRow("X2") << 0x80A8 << 2 << true;
        QTest::newRow("INH") << 0x8000 << 0 << true;
        QTest::newRow("3 shows nothing") << 0x80FC << -1 << true;
    }
    void knobWord()
    {
        QFETCH(int, knob);
        QFETCH(int, index);
        QFETCH(bool, enabled);
        QVERIFY(deliverFbl(fbl(quint16(knob), 120, 130, 140)));
        for (const char *c : {"CBB_AileFB", "CBB_ElevFF", "CBB_ElevFB"}) {
            QCOMPARE(child<QComboBox>(c)->currentIndex(), index);
            QCOMPARE(child<QComboBox>(c)->isEnabled(), enabled);
        }
        for (const char *b : {"SB_AileFB", "SB_ElevFF", "SB_ElevFB"})
            QCOMPARE(child<QWidget>(b)->isEnabled(), enabled);
        QCOMPARE(child<QoxSpinBox>("SB_AileFB")->value(), 120);
        QCOMPARE(child<QoxSpinBox>("SB_ElevFB")->value(), 140);
    }

    // A knob write carries the knob fields of the record (what the combos
    // show; a 3 the combo cannot show goes back as 3) and nothing else in the
    // word: bit 15 and the bits around the fields are the controller's. The
    // rest of both records goes back as the controller sent it.
    void knobWriteSendsOnlyTheKnobFields_data()
    {
        QTest::addColumn<int>("fblWord");
        QTest::addColumn<int>("hfWord");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fblWritten");
        QTest::addColumn<int>("hfWritten");
        QTest::newRow("basic roll to X1, bits 0-1 dropped")
            << 0x80FF << 0x8000 << "CBB_AileFB" << 1 << 0x00F4 << 0x0000;
        QTest::newRow("basic pitch to X2, high bits dropped")
            << 0xFF54 << 0x8015 << "CBB_ElevFB" << 2 << 0x0094 << 0x0015;
        QTest::newRow("attitude pitch to X1, 3s go back")
            << 0x8000 << 0xFFFF << "CB_HighFreqFB" << 1 << 0x0000 << 0x003D;
        QTest::newRow("vertical to INH, bits 6-7 dropped")
            << 0xC0A8 << 0xB2E4 << "CB_HighFreqV" << 0 << 0x00A8 << 0x0004;
    }
    void knobWriteSendsOnlyTheKnobFields()
    {
        QFETCH(int, fblWord);
        QFETCH(int, hfWord);
        QFETCH(QString, combo);
        QFETCH(int, index);
        QFETCH(int, fblWritten);
        QFETCH(int, hfWritten);
        QVERIFY(deliverAll());
        QVERIFY(deliverFbl(fbl(quint16(fblWord), 120, 130, 140)));
        QVERIFY(deliverHf(hf(quint16(hfWord), 150, 160, 170)));
        const uvo::GlobalDataCache &c = *Singleton<uvo::GlobalDataCache>::_instance;
        const qox::tagFBL cachedFbl = c.fbl;
        const qox::tagHighFreqKnob cachedHf = c.highFreqKnob;
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        choose(qPrintable(combo), index);
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_write, from));
        QCOMPARE(r.ids(from, kIgnore), (QList<quint16>{0x0285, 0x0282, 0x022B}));
        const auto f = r.frames(uvo::cmd_fbl_write, from).first();
        QCOMPARE(f.bytes.size(), 69);
        qox::tagFBL expectedFbl = cachedFbl;
        expectedFbl.nKnob = quint16(fblWritten);
        QCOMPARE(f.params(), rig::bytesOf(expectedFbl));
        const auto h = r.frames(uvo::cmd_hfknob_write, from).first();
        QCOMPARE(h.bytes.size(), 48);
        qox::tagHighFreqKnob expectedHf = cachedHf;
        expectedHf.nKnob = quint16(hfWritten);
        QCOMPARE(h.params(), rig::bytesOf(expectedHf));
        QCOMPARE(r.frames(uvo::cmd_autopilot_write, from).first().bytes.size(), 134);
    }

    void sameKnobSendsNothing()
    {
        QVERIFY(deliverAll());
        QVERIFY(deliverFbl(fbl(0x8010, 120, 130, 140))); // yaw knob = 1
        QVERIFY(deliverHf(hf(0x8020, 150, 160, 170)));   // vertical knob = 2
        const int from = r.mark();
        choose("CBB_ElevFF", 1);
        choose("CB_HighFreqV", 2);
        r.settle();
        QCOMPARE(r.ids(from, kIgnore), QList<quint16>{});
    }

    void enterWritesAttitudeBasicAndAutopilot()
    {
        QVERIFY(deliverAll());
        const qox::tagAutoPilot ap = autopilot(80.0f, 1.0f, 2.0f, 3.0f, 4.0f, 1);
        QVERIFY(deliverAutoPilot(ap));
        const qox::tagAutoPilot cachedAp = Singleton<uvo::GlobalDataCache>::_instance->autoPilot;
        r.sim.dropReplies(0, -1);
        QoxSpinBox *roll = typeInto("Roll_Gain", "200");
        const int from = r.mark();
        QTest::keyClick(roll, Qt::Key_Return);
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_write, from));
        QCOMPARE(r.ids(from, kIgnore), (QList<quint16>{0x0285, 0x0282, 0x022B}));
        const QByteArray h = r.frames(uvo::cmd_hfknob_write, from).first().params();
        QCOMPARE(rig::i32At(h, 2), 150);
        QCOMPARE(rig::i32At(h, 6), 200);
        QCOMPARE(rig::i32At(h, 10), 170);
        // Outside inner mode the five loop gains go out as 100.0, the roll
        // gain scaled at 32, the marker 1, and every other byte as received.
        qox::tagAutoPilot expected = cachedAp;
        expected.fPitchRollDisturbance = expected.fPitchRollI = expected.fPitchRollVDamping = 100.0f;
        expected.fVerticalI = expected.fVerticalVDamping = 100.0f;
        expected.fAttitudeRoll = 200.0f / 325.0f;
        expected.nMarker = 1;
        QCOMPARE(r.frames(uvo::cmd_autopilot_write, from).first().params(), rig::bytesOf(expected));
        QCOMPARE(rig::f32At(r.frames(uvo::cmd_autopilot_write, from).first().params(), 32), 0.61538464f);
    }

    // Typing into a box stops the polled replies from overwriting it until
    // the record is written.
    void typedValueSurvivesThePoll()
    {
        QVERIFY(deliverAll());
        QoxSpinBox *pitch = typeInto("Pitch_Gain", "222");
        QVERIFY(!page->followFlag("Pitch_Gain"));
        QVERIFY(page->followFlag("Roll_Gain"));
        QVERIFY(deliverHf(hf(0x8000, 151, 161, 171)));
        QCOMPARE(pitch->value(), 222);
        QCOMPARE(child<QoxSpinBox>("Roll_Gain")->value(), 161);
        QVERIFY(red("Pitch_Gain"));
        QVERIFY(child<QLabel>("label_tip")->isVisibleTo(page));
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        QTest::keyClick(pitch, Qt::Key_Return);
        QVERIFY(r.waitFrames(uvo::cmd_hfknob_write, from));
        QCOMPARE(rig::i32At(r.frames(uvo::cmd_hfknob_write, from).first().params(), 2), 222);
        QVERIFY(page->followFlag("Pitch_Gain"));
        r.sim.clearFaults();
        QVERIFY(deliverHf(hf(0x8000, 190, 161, 171)));
        QCOMPARE(pitch->value(), 190);
    }

    void lockedBoxesLookLocked_data() { gain_rig::addLockedLookRows(); }
    void lockedBoxesLookLocked() { gain_rig::checkLockedLook(r, page); }

    void lockDropsTypedValue_data() { gain_rig::addLockRows(); }
    void lockDropsTypedValue()
    {
        QVERIFY(deliverAll()); // the autopilot boxes equal the controller's: no tip of their own
        gain_rig::checkLockDropsTypedValue(r, page);
    }

    void typedGainDroppedOnReplug() { typedGainStaysWithItsController(); }

    void defaultSendsFourRestores()
    {
        QVERIFY(deliverAll());
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        child<QPushButton>("pB_DEFAULT")->click();
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_read, from));
        QList<quint16> ids;
        for (const auto &f : r.sim.receivedFrames().mid(from)) {
            if (f.status != 0x4000)
                continue;
            ids << f.cmdId;
            QCOMPARE(f.bytes.size(), 60);
            QCOMPARE(f.length, quint16(56));
        }
        QCOMPARE(ids, (QList<quint16>{0x0280, 0x0283, 0x0229, 0x024C}));
    }

    void compareTolerances_data()
    {
        QTest::addColumn<float>("cached");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("marked");
        QTest::newRow("V within 0.1") << 50.04f << "SB_PitchV" << false;
        QTest::newRow("V 0.2 off") << 50.0f << "SB_PitchV+0.2" << true;
        QTest::newRow("V 0.09 off") << 50.0f << "SB_VerticalV+0.09" << false;
        QTest::newRow("I whole") << 20.0f << "SB_PitchI" << false;
        QTest::newRow("I fraction") << 20.4f << "SB_PitchI" << true; // box shows 20
        QTest::newRow("I 0.6 off") << 20.6f << "SB_VerticalI" << true; // box rounds to 21
        QTest::newRow("Pxx exact") << 120.0f << "sbPitchPxx" << false;
        QTest::newRow("Pxx fraction") << 120.5f << "sbPitchPxx" << true; // box truncates
    }
    void compareTolerances()
    {
        QFETCH(float, cached);
        QFETCH(QString, box);
        QFETCH(bool, marked);
        QVERIFY(deliverAll());
        const QString name = box.section('+', 0, 0);
        const double offset = box.contains('+') ? box.section('+', 1).toDouble() : 0.0;
        qox::tagAutoPilot a = autopilot(100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 1);
        if (name == "SB_PitchV") a.fPitchRollVDamping = cached;
        if (name == "SB_VerticalV") a.fVerticalVDamping = cached;
        if (name == "SB_PitchI") a.fPitchRollI = cached;
        if (name == "SB_VerticalI") a.fVerticalI = cached;
        if (name == "sbPitchPxx") a.fPitchRollDisturbance = cached;
        QVERIFY(deliverAutoPilot(a));
        if (offset != 0.0) {
            auto *d = child<QDoubleSpinBox>(qPrintable(name));
            d->setValue(d->value() + offset);
        }
        QCOMPARE(red(qPrintable(name)), marked);
    }

    // A controller that answers without the host's marker is rewritten once
    // per port opening, not on every reply.
    void unmarkedAutopilotIsRewrittenOncePerOpening()
    {
        QVERIFY(r.reopen());
        QVERIFY(deliverAll());
        int from = r.mark();
        QVERIFY(deliverAutoPilot(autopilot(100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 0)));
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_write, from));
        const QByteArray p = r.frames(uvo::cmd_autopilot_write, from).first().params();
        QCOMPARE(quint32(rig::i32At(p, 96)), 1u);
        // The simulator stores the write; make it keep answering without it.
        for (int i = 0; i < 3; ++i)
            QVERIFY(deliverAutoPilot(autopilot(100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 0)));
        r.settle();
        QCOMPARE(r.frames(uvo::cmd_autopilot_write, from).size(), 1);
        QVERIFY(r.reopen());
        from = r.mark();
        QVERIFY(deliverAutoPilot(autopilot(100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 0)));
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_write, from));
    }

    void noWriteBeforeTheRecordsArrive()
    {
        r.sim.dropReplies(uvo::cmd_fbl_ack, -1);
        r.sim.dropReplies(uvo::cmd_hfknob_ack, -1);
        r.sim.dropReplies(uvo::cmd_autopilot_ack, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->fblReceived());
        QVERIFY(!child<QWidget>("SB_AileFB")->isEnabled());
        QVERIFY(!child<QWidget>("Pitch_Gain")->isEnabled());
        const int from = r.mark();
        QMetaObject::invokeMethod(page, "WriteGain");
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_read, from));
        r.settle();
        QCOMPARE(r.ids(from, {uvo::cmd_ping, uvo::cmd_device_info_read}), (QList<quint16>{0x0283, 0x0280, 0x0229}));

        // The autopilot record arriving last, alone, enables its own boxes at
        // once; the gain boxes wait for their records. (The boxes sit on the
        // Advanced tab, which is itself disabled outside inner mode.)
        r.sim.clearFaults();
        QWidget *advanced = child<QWidget>("tab_2");
        QVERIFY(!child<QWidget>("SB_PitchI")->isEnabledTo(advanced));
        QVERIFY(deliverAutoPilot(autopilot(100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 1)));
        for (const char *box : {"sbPitchPxx", "SB_PitchI", "SB_PitchV", "SB_VerticalI", "SB_VerticalV"})
            QVERIFY2(child<QWidget>(box)->isEnabledTo(advanced), box);
        QVERIFY(!child<QWidget>("SB_AileFB")->isEnabled());
        QVERIFY(!child<QWidget>("Pitch_Gain")->isEnabled());
    }
};

class TestGainExtended : public GainFixture {
    Q_OBJECT
private slots:
    void initTestCase() { startPage([] { return new qGain(nullptr, 0, 0, 3); }); }
    void cleanupTestCase() { r.stop(); }
    void init() { r.sim.clearFaults(); }

    void knobValueToIndex_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("INH") << 0 << 0 << "INH";
        QTest::newRow("1 is X3") << 1 << 2 << "X3";
        QTest::newRow("2 is X2") << 2 << 1 << "X2";
        QTest::newRow("3 is nothing") << 3 << -1 << "";
    }
    void knobValueToIndex()
    {
        QFETCH(int, value);
        QFETCH(int, index);
        QFETCH(QString, text);
        QVERIFY(deliverFbl(fbl(quint16(0x8000 | (value << 2)), 120, 130, 140)));
        QCOMPARE(child<QComboBox>("CBB_AileFB")->currentIndex(), index);
        QCOMPARE(child<QComboBox>("CBB_AileFB")->currentText(), text);
        QVERIFY(deliverHf(hf(quint16(0x8000 | (value << 4)), 150, 160, 170)));
        QCOMPARE(child<QComboBox>("CB_HighFreqV")->currentIndex(), index);
    }

    void indexToKnobValue_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::newRow("X2 writes 2") << 1 << 2;
        QTest::newRow("X3 writes 1") << 2 << 1;
        QTest::newRow("INH writes 0") << 0 << 0;
    }
    void indexToKnobValue()
    {
        QFETCH(int, index);
        QFETCH(int, value);
        QVERIFY(deliverAll());
        QVERIFY(deliverFbl(fbl(0xFF00 | (3 << 2), 120, 130, 140))); // a value no index shows
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        choose("CBB_AileFB", index);
        QVERIFY(r.waitFrames(uvo::cmd_fbl_write, from));
        r.settle();
        // The extended page never follows a gain write with an autopilot write.
        QCOMPARE(r.ids(from, kIgnore), (QList<quint16>{0x0285, 0x0282}));
        const quint16 knob = rig::u16At(r.frames(uvo::cmd_fbl_write, from).first().params(), 0);
        QCOMPARE((knob >> 2) & 3, value);
        // Only the knob fields: the cached bit 15 and bits 8-14 stay behind.
        QCOMPARE(knob, quint16(value << 2));
    }

    void advancedValuesAreWrittenAsShown()
    {
        QVERIFY(deliverAll());
        const int before = r.mark();
        QVERIFY(deliverAutoPilot(autopilot(55.0f, 12.0f, 33.3f, 44.0f, 66.6f, 0)));
        r.settle();
        const qox::tagAutoPilot cached = Singleton<uvo::GlobalDataCache>::_instance->autoPilot;
        // No rewrite of an unmarked record on this page.
        QVERIFY(r.frames(uvo::cmd_autopilot_write, before).isEmpty());
        const int from = r.mark();
        QCOMPARE(child<QDoubleSpinBox>("sbPitchPxx")->value(), 55.0);
        r.sim.dropReplies(0, -1);
        QMetaObject::invokeMethod(page, "WriteGPS");
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_write, from));
        qox::tagAutoPilot expected = cached;
        expected.fPitchRollDisturbance = 55.0f;
        expected.fPitchRollI = 12.0f;
        expected.fPitchRollVDamping = 33.3f;
        expected.fVerticalI = 44.0f;
        expected.fVerticalVDamping = 66.6f;
        expected.fAttitudeRoll = 160.0f / 325.0f;
        expected.nMarker = 1;
        QCOMPARE(r.frames(uvo::cmd_autopilot_write, from).first().params(), rig::bytesOf(expected));
    }

    void defaultSendsThreeRestores()
    {
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        child<QPushButton>("pB_DEFAULT")->click();
        QVERIFY(r.waitFrames(uvo::cmd_autopilot_read, from));
        r.settle();
        QList<quint16> ids;
        for (const auto &f : r.sim.receivedFrames().mid(from))
            if (f.status == 0x4000)
                ids << f.cmdId;
        QCOMPARE(ids, (QList<quint16>{0x0280, 0x0283, 0x0229}));
    }

    void typedGainDroppedOnReplug() { typedGainStaysWithItsController(); }

    void hideAndRestoreX2()
    {
        auto *ext = static_cast<qGain *>(page);
        ext->HideKnobX2Channel(true);
        for (QComboBox *c : page->findChildren<QComboBox *>())
            QCOMPARE(c->findText("X2"), -1);
        ext->HideKnobX2Channel(false);
        ext->HideKnobX2Channel(false);
        for (QComboBox *c : page->findChildren<QComboBox *>()) {
            QCOMPARE(c->count(), 3);
            QCOMPARE(c->itemText(1), QString("X2"));
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestGainKelu t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestGainExtended t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_gain.moc"

// The View page against the simulated controller on a real pty: its form,
// the reads it sends on entering and while polling, the intake of the
// eleven records it shows, and the summary texts and channel monitor.

#include "ViewFixture.h"

#include "LogCapture.h"
#include "PageContainers.h"
#include "SliderStyle.h"
#include "WaitBound.h"

#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

using namespace view_test;

// Runs one View page, started once for the whole class by the Fixture base, against the simulated
// controller r. Tests of the form mostly build a qMainPage of their own, so that they see it as
// constructed. Traffic tests take r.mark(), act, wait for the last frame they expect, let the line
// settle and compare the ids sent since the mark. Intake and summary tests deliver a record as a
// reply and read the text of the widget it feeds. The poll count is static and widgets keep their
// last value, so a test first brings in the state it relies on.
class TestView : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase() { startPage(); }
    void cleanupTestCase() { r.stop(); }
    // Qt Test calls this before each data row as well as before each plain test, so a row of
    // summary() begins with startTest() just as a separate test would.
    void init() { startTest(); }

    // --- form -----------------------------------------------------------------

    void gainBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("combo");
        // The object names do not follow the row titles: the yaw box is SB_ElevFF, and the combo
        // beside Vertical_Gain is CB_HighFreqV. The rows pin which box, help key and combo belong
        // together.
        QTest::newRow("basic pitch") << "SB_ElevFB" << 20 << 500 << "basic_pitch" << "CBB_ElevFB";
        QTest::newRow("basic roll") << "SB_AileFB" << 20 << 500 << "basic_roll" << "CBB_AileFB";
        QTest::newRow("basic yaw") << "SB_ElevFF" << 30 << 300 << "basic_yaw" << "CBB_ElevFF";
        QTest::newRow("vertical") << "Vertical_Gain" << 50 << 250 << "basic_vertical" << "CB_HighFreqV";
        QTest::newRow("attitude pitch") << "Pitch_Gain" << 40 << 400 << "atti_pitch" << "CB_HighFreqFB";
        QTest::newRow("attitude roll") << "Roll_Gain" << 40 << 400 << "atti_roll" << "CB_HighFreqLR";
    }
    void gainBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, help);
        QFETCH(QString, combo);
        // A page of its own, because the test moves the box to its limits and must not leave the
        // shared page with those values.
        qMainPage fresh(nullptr, 0, 1, 18);
        auto *b = rig::child<QoxSpinBox>(&fresh, qPrintable(box));
        QCOMPARE(b->minimum(), minimum);
        QCOMPARE(b->maximum(), maximum);
        QCOMPARE(b->value(), 100);
        QCOMPARE(b->text(), QString("100%"));
        QCOMPARE(b->buttonSymbols(), QAbstractSpinBox::NoButtons);
        QCOMPARE(b->whatsThis(), help);
        QCOMPARE(b->focusPolicy(), Qt::WheelFocus);
        // A spin box clamps a value outside its range instead of refusing it. For basic pitch, 501
        // must end as 500, and 19 further down as 20.
        b->setValue(maximum + 1);
        QCOMPARE(b->value(), maximum);
        b->setValue(minimum - 1);
        QCOMPARE(b->value(), minimum);
        auto *c = rig::child<QComboBox>(&fresh, qPrintable(combo));
        QCOMPARE(c->count(), 3);
        QCOMPARE((QStringList{c->itemText(0), c->itemText(1), c->itemText(2)}), (QStringList{"INH", "X1", "X2"}));
        // The form alone gives the combo a single item, INH; X1 and X2 are added by the page after
        // setupUi(). Adding them to the form as well would give the page more than the three items
        // checked above.
        Ui_MainPage form;
        QWidget bare;
        form.setupUi(&bare);
        auto *bareCombo = rig::child<QComboBox>(&bare, qPrintable(combo));
        QCOMPARE(bareCombo->count(), 1);
        QCOMPARE(bareCombo->itemText(0), QString("INH"));
    }

    // Stick channels carry the red centre mark of the stick look; switch
    // channels the plain look.
    void channelSliders_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<bool>("stick");
        QTest::newRow("A") << "AileChannel_3" << true;
        QTest::newRow("E") << "ELEVChannel_3" << true;
        QTest::newRow("T") << "ThroChannel_3" << true;
        QTest::newRow("R") << "RUDDChannel_3" << true;
        QTest::newRow("U") << "AutoChannel_3" << false;
        QTest::newRow("X2") << "X2Channel_3" << false;
        QTest::newRow("X3") << "X3Channel_3" << false;
    }
    void channelSliders()
    {
        QFETCH(QString, slider);
        QFETCH(bool, stick);
        auto *s = child<QSlider>(qPrintable(slider));
        QCOMPARE(s->minimum(), -1000);
        QCOMPARE(s->maximum(), 1000);
        QVERIFY(!s->isEnabled());
        QCOMPARE(s->tickInterval(), 100);
        // setValue() works although the slider is disabled, since that only blocks user input. At
        // 1000 the handle stands at one end, so it cannot cover a mark in the centre.
        s->setValue(1000); // the handle away from the mark
        const QImage image = s->grab().toImage();
        int reds = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // The comparison adds 0 or 1 per pixel. The bounds allow for shading: (220, 40,
                // 40) counts as red, while a pale (220, 90, 90) does not.
                reds += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
            }
        // Only the presence of red is compared, not the number of pixels, so the result does not
        // hang on the size at which the slider is drawn.
        QCOMPARE(reds > 0, stick);
    }

    void constructorReshapesTheForm()
    {
        // This page is never shown, so isVisible() would be false for each of its children.
        // isVisibleTo(&fresh) asks instead whether the child would appear if the page did, which
        // singles out the widgets hidden on purpose.
        qMainPage fresh(nullptr, 0, 1, 18);
        for (const char *hidden : {"label_tip_2", "label_tip_7", "label_tip_14", "label", "label_2", "label_3",
                                   "label_14", "label_15", "label_16", "line", "line_2", "label_tip_41",
                                   "label_tip_40", "label_onlinehelp", "label_tip"})
            QVERIFY2(!rig::child<QWidget>(&fresh, hidden)->isVisibleTo(&fresh), hidden);
        QCOMPARE(rig::child<QWidget>(&fresh, "label_tip_15")->pos(), QPoint(20, 25));
        const char *titles[] = {"label_5", "label_6", "label_7"};
        const char *values[] = {"label_17", "label_18", "label_19"};
        for (int i = 0; i < 3; ++i) {
            // The three title and value pairs form rows 19 pixels apart, at y = 45, 64 and 83,
            // with titles at x = 20 and values at x = 84.
            QCOMPARE(rig::child<QWidget>(&fresh, titles[i])->pos(), QPoint(20, 45 + 19 * i));
            QCOMPARE(rig::child<QWidget>(&fresh, values[i])->pos(), QPoint(84, 45 + 19 * i));
            QCOMPARE(rig::child<QLabel>(&fresh, values[i])->text(), QString("0 cm"));
        }
        QCOMPARE(rig::child<QWidget>(&fresh, "groupBox_18")->geometry(), QRect(546, 104, 265, 48));
        QCOMPARE(rig::child<QWidget>(&fresh, "groupBox_19")->geometry(), QRect(546, 162, 265, 48));
        QCOMPARE(rig::child<QWidget>(&fresh, "groupBox_4")->geometry(), QRect(546, 221, 265, 48));
        QCOMPARE(rig::child<QLabel>(&fresh, "label_42")->pixmap().toImage(),
                 QPixmap(":/mult/res/mult/X1.png").toImage());
        QCOMPARE(rig::child<QLabel>(&fresh, "label_41")->pixmap().toImage(),
                 QPixmap(":/mult/res/mult/X2.png").toImage());
        // No record has reached this page yet, so these are the texts a user sees before the first
        // reply: NONE for the mixer and 0 for the aileron channel.
        QCOMPARE(rig::child<QLabel>(&fresh, "label_tip_8")->text(), QString("NONE"));
        QCOMPARE(rig::child<QLabel>(&fresh, "label_39")->text(), QString("0"));
        QCOMPARE(fresh.whatsThis(), QString("view"));
    }

    void focusChain()
    {
        // Each gain box is followed directly by its knob combo, so the Tab key goes through the
        // group pair by pair.
        const QStringList expected{"SB_ElevFB",  "CBB_ElevFB",    "SB_AileFB",  "CBB_AileFB",
                                   "SB_ElevFF",  "CBB_ElevFF",    "Vertical_Gain", "CB_HighFreqV",
                                   "Pitch_Gain", "CB_HighFreqFB", "Roll_Gain",  "CB_HighFreqLR"};
        QStringList chain;
        QWidget *start = child<QWidget>("SB_ElevFB");
        QWidget *w = start;
        // The focus chain is a ring through the widgets of the whole window, including ones that
        // Tab skips. The walk therefore keeps only gain boxes and combos inside the page, and ends
        // when it is back at the start. The do loop is needed because the start is itself the
        // first entry.
        do {
            if ((qobject_cast<QoxSpinBox *>(w) || qobject_cast<QComboBox *>(w)) && page->isAncestorOf(w))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != start);
        QCOMPARE(chain, expected);
    }

    // The shell looks a tip up under the help item of the page in view.
    void gainTipsWhereTheShellLooks()
    {
        qMainPageBase base(nullptr, 0, 0, 17);
        const int from = r.mark();
        // Entering starts the page's poll timer, and leaving the inner page at once stops it, so
        // this second page adds no poll reads to the line.
        base.doEnterPage();
        base.pMainPage->doLeavePage();
        for (const char *key : {"basic_pitch", "basic_roll", "basic_yaw", "basic_vertical", "atti_pitch", "atti_roll"})
            QVERIFY2(!base.getToolTipText(key).trimmed().isEmpty(), key);
        // Without this wait the entry reads could arrive after the next test has taken its mark
        // and be counted there.
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_read, from)); // its entry reads are on their way
    }

    // --- traffic ------------------------------------------------------------------

    void enteringReadsElevenRecords()
    {
        const int from = r.mark();
        emit page->signal_EnterSubPage();
        // Stopped before the event loop runs again, so no poll tick can mix its reads with the
        // entry reads.
        page->pollTimerForTest()->stop();
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_read, from));
        r.settle();
        // The second argument lists ids to leave out of the result. The order counts too: the
        // failsafe read 0x024C comes last, which is why the wait above is for that frame.
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), (QList<quint16>{0x0283, 0x0280, 0x021C, 0x0244, 0x0246, 0x0298,
                                                                  0x020D, 0x0209, 0x029B, 0x0262, 0x024C}));
        // 34 bytes is a frame without parameters; the basic gain write, for comparison, is 69
        // bytes with its 35-byte record. The loop also covers the ids left out above, so no frame
        // sent in this span may carry data.
        for (const auto &f : r.sim.receivedFrames().mid(from))
            QCOMPARE(f.bytes.size(), 34);
        QCOMPARE(page->pollTimerForTest()->interval(), 100);
    }

    // Ten visible ticks make a cycle, and only its first also reads the live voltage. The rows
    // take both sides of the wrap: after 9 ticks there is no voltage read, after 10 there is one
    // again.
    void pollCycle_data()
    {
        QTest::addColumn<int>("ticksBefore");
        QTest::addColumn<bool>("voltage");
        QTest::newRow("first of a cycle") << 0 << true;
        QTest::newRow("second") << 1 << false;
        QTest::newRow("tenth") << 9 << false;
        QTest::newRow("first of the next cycle") << 10 << true;
    }
    void pollCycle()
    {
        QFETCH(int, ticksBefore);
        QFETCH(bool, voltage);
        // The poll count is static and runs on from one test to the next, so ticksBefore means
        // something only once the count has been brought to the start of a cycle.
        QVERIFY(toCycleStart());
        QVERIFY(tick(ticksBefore));
        const int count = qMainPage::visiblePollCount();
        const int from = r.mark();
        // Calling the slot directly stands for exactly one timer tick, independent of real time.
        page->OnCaliRequest();
        QList<quint16> expected{0x021C, 0x0280, 0x0283};
        // The voltage read is the last of its tick, so expected.last() is the right frame to wait
        // for in both cases: 0x0244 with it, 0x0283 without.
        if (voltage)
            expected << 0x0244;
        QVERIFY(r.waitFrames(expected.last(), from));
        r.settle(); // for a voltage read that must not come
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), expected);
        QCOMPARE(qMainPage::visiblePollCount(), count + 1);
    }

    // A hidden tick must also leave the count alone. If it counted, time spent on another tab
    // would shift the tick on which the voltage is read.
    void hiddenTickSendsNothing()
    {
        r.container->hide();
        const int count = qMainPage::visiblePollCount();
        const int from = r.mark();
        page->OnCaliRequest();
        r.settle();
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), QList<quint16>{});
        QCOMPARE(qMainPage::visiblePollCount(), count);
    }

    // The container passes the parameter load on to its page; the View page
    // reads on entering and polling only.
    void loadParametersSendsNothing()
    {
        const int from = r.mark();
        page->doLoadParameters();
        r.settle();
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), QList<quint16>{});
    }

    void reenteringKeepsThePhase()
    {
        QVERIFY(toCycleStart());
        // One tick in, the next tick is the second of the cycle and carries no voltage read. Had
        // leaving or entering reset the phase, 0x0244 would turn up in the final comparison.
        QVERIFY(tick(1)); // one tick into the cycle
        const int count = qMainPage::visiblePollCount();
        page->doLeavePage();
        QVERIFY(!page->pollTimerForTest()->isActive());
        const int entered = r.mark();
        page->doEnterPage();
        page->pollTimerForTest()->stop();
        QCOMPARE(qMainPage::visiblePollCount(), count);
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_read, entered)); // the last entry read
        // A new mark is needed here because the entry reads also include 0x0283 and 0x0244;
        // counted from the earlier mark, they would satisfy the wait and spoil the comparison.
        const int from = r.mark();
        page->OnCaliRequest();
        QVERIFY(r.waitFrames(0x0283, from));
        r.settle();
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), (QList<quint16>{0x021C, 0x0280, 0x0283}));
        page->doLeavePage();
    }

    void wheelOverKnobCombosChangesNothing()
    {
        // Each knob is a two-bit field holding the combo index: bits 2, 4 and 6 of the basic word
        // for roll, yaw and pitch, and bits 0, 2 and 4 of the attitude word for pitch, roll and
        // vertical. 0x15 is 1 in all three of the latter. Index 1 is the middle item, so a step
        // either way would show.
        QVERIFY(deliverGains(0x8000 | (1 << 2) | (1 << 4) | (1 << 6), 0x8000 | 0x15));
        const int from = r.mark();
        for (const char *name : {"CBB_ElevFB", "CBB_AileFB", "CBB_ElevFF", "CB_HighFreqV", "CB_HighFreqFB",
                                 "CB_HighFreqLR"}) {
            QComboBox *c = child<QComboBox>(name);
            // A disabled combo would ignore the wheel anyway, and the test would then prove
            // nothing. Bit 15 in both words keeps them enabled.
            QVERIFY(c->isEnabled());
            for (int delta : {120, -120}) {
                QWheelEvent wheel(QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(c, &wheel);
                QCOMPARE(c->currentIndex(), 1);
            }
        }
        r.settle();
        // The poll ids are left out, so what could still appear here is a gain write caused by the
        // wheel.
        QCOMPARE(r.ids(from, kPolls), QList<quint16>{});
    }

    // --- intake ---------------------------------------------------------------------

    void intake_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("shown");
        QTest::newRow("attitude gains") << 0x0284 << hfRecord(0x8000, 155, 165, 175) << "Roll_Gain" << "165%";
        QTest::newRow("basic gains") << 0x0281 << fblRecord(0x8000, 125, 135, 145) << "SB_ElevFF" << "135%";
        // The record is 9 bytes of head and ten entries of 9 bytes, 99 in all. In an entry the
        // word at offset 4 is the function and the one at 6 its signed value. The loop zeroes both
        // in each entry, as function 0 has no row and the pattern bytes might otherwise name one.
        QByteArray rc = pattern(99, 2);
        for (int k = 0; k < 10; ++k)
            rc = withU16(withU16(rc, 9 + 9 * k + 4, 0), 9 + 9 * k + 6, 0);
        // Entry 0 becomes function 5 with -345, stored as the unsigned word 65191. The label must
        // read it back as signed.
        rc = withU16(withU16(rc, 9 + 4, 5), 9 + 6, quint16(-345));
        QTest::newRow("channels") << 0x021D << rc << "label_32" << "-345";
        QTest::newRow("live voltage") << 0x0245 << withU16(QByteArray(4, '\0'), 0, 12340) << "label_tip_30"
                                      << "12.34 V";
        QByteArray voltage = pattern(20, 4);
        voltage = withU16(voltage, 8, 4);
        QTest::newRow("voltage") << 0x0247 << voltage << "label_tip_32" << "4S LiPo";
        QTest::newRow("receiver") << 0x0297 << QByteArray("\x02\x01", 2) << "label_tip_10" << "D-Bus";
        QByteArray mounting = pattern(28, 6);
        // The float at offset 16 is the second of three offsets in metres; 0.25 is shown as 25cm.
        mounting = withF32(mounting, 16, 0.25f);
        QTest::newRow("mounting") << 0x020E << mounting << "label_18" << "25cm";
        QTest::newRow("mixer") << 0x020A << withU8(pattern(33, 7), 0, 18) << "label_tip_8" << "Octo-rotor X";
        QTest::newRow("idle speed") << 0x029A << withU8(pattern(8, 8), 0, 9) << "label_tip_9" << "Higher";
        QTest::newRow("gimbal") << 0x0264 << withU16(pattern(40, 9), 0, 0) << "label_tip_35" << "OFF";
        QTest::newRow("failsafe") << 0x024D << withU8(pattern(23, 10), 1, 1) << "label_tip_27"
                                  << "Go-Home and Landing";
    }
    // Also while another tab is in view: the page is neither entered nor shown.
    void intake()
    {
        QFETCH(int, reply);
        QFETCH(QByteArray, record);
        QFETCH(QString, widget);
        QFETCH(QString, shown);
        r.container->hide();
        QVERIFY(deliver(quint16(reply), record));
        // The whole record is compared, including bytes no widget shows, so a partial or shifted
        // copy into the cache is noticed even if the text comes out right.
        QCOMPARE(cached(quint16(reply)), r.sim.record(quint16(reply)));
        QWidget *w = child<QWidget>(qPrintable(widget));
        if (auto *box = qobject_cast<QoxSpinBox *>(w))
            QCOMPARE(box->text(), shown);
        else
            QCOMPARE(qobject_cast<QLabel *>(w)->text(), shown);
    }

    void wrongLengthIsLoggedAndDropped()
    {
        // Gives the cache and the boxes known values first, so that an accepted 300 would stand
        // out against 121.
        QVERIFY(deliver(0x0281, fblRecord(0x8000, 121, 131, 141)));
        const QByteArray before = cached(0x0281);
        LogCapture log;
        r.reply(0x0281, fblRecord(0x8000, 300, 300, 300).left(34)); // length field 65
        // The dropped record changes nothing on the page, so the log line is the sign that the
        // frame has been handled. Checking the cache before it appears would pass too early.
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains("Ack Len"); }, testwait::kEventMs));
        r.settle();
        QVERIFY2(log.messages().contains("Ack Len:65,desire Len:66 ,ID = 0x0281"), qPrintable(log.text));
        QCOMPARE(cached(0x0281), before);
        QCOMPARE(child<QoxSpinBox>("SB_AileFB")->value(), 121);
        // An update still pending could change the boxes after the checks above had passed.
        QVERIFY(!page->updatePending());
    }

    // --- summary ----------------------------------------------------------------------

    void summary_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        // The mixer byte is a code compared as a whole, not a set of flags: 1 and 2 are both
        // known, yet 3 gives NONE, as do 0 and 255.
        const QList<QPair<int, QString>> mixers{{1, "Quad-rotor I"},  {2, "Quad-rotor X"},  {4, "Hexa-rotor IY"},
                                                {8, "Hexa-rotor Y"},  {16, "Hexa-rotor I"}, {17, "8M_UD"},
                                                {18, "Octo-rotor X"}, {20, "Customize"},    {32, "Hexa-rotor V"},
                                                {64, "Octo-rotor I"}, {128, "Octo-rotor V"}, {0, "NONE"},
                                                {3, "NONE"},          {255, "NONE"}};
        for (const auto &m : mixers)
            QTest::addRow("mixer %d", m.first) << 0x020A << withU8(pattern(33, 1), 0, quint8(m.first))
                                               << "label_tip_8" << m.second;
        const QStringList receivers{"NONE", "Tradition", "D-Bus", "PPM", "NONE"};
        for (int t = 0; t <= 4; ++t)
            QTest::addRow("receiver %d", t) << 0x0297 << withU8(QByteArray(2, '\0'), 0, quint8(t)) << "label_tip_10"
                                            << receivers[t];
        const QStringList cutOffs{"Immediately", "Intelligent", "NONE"};
        for (int t = 0; t <= 2; ++t)
            QTest::addRow("cut-off %d", t) << 0x0297 << withU8(QByteArray(2, '\x01'), 1, quint8(t)) << "label_tip_11"
                                           << cutOffs[t];
        const QStringList methods{"Landing", "Go-Home and Landing", "NONE"};
        for (int m = 0; m <= 2; ++m)
            QTest::addRow("failsafe %d", m) << 0x024D << withU8(pattern(23, 2), 1, quint8(m)) << "label_tip_27"
                                            << methods[m];
        // The values 1 to 3 all read ON; 0 and the first value past them, 4, read OFF.
        const QStringList iocs{"OFF", "ON", "ON", "ON", "OFF"};
        for (int m = 0; m <= 4; ++m)
            QTest::addRow("IOC %d", m) << 0x024D << withU8(pattern(23, 2), 2, quint8(m)) << "label_tip_29" << iocs[m];
        // The low byte of 0x0100 is zero, so ON is reached only if the whole word is tested.
        QTest::newRow("gimbal on") << 0x0264 << withU16(QByteArray(40, '\0'), 0, 0x0100) << "label_tip_35" << "ON";
        QTest::newRow("gimbal off") << 0x0264 << withU16(pattern(40, 3), 0, 0) << "label_tip_35" << "OFF";
        // The scale starts at 6, hence levels[l - 6]: 6 is Lowest and 10 is Highest.
        const QStringList levels{"Lowest", "Lower", "Recommended", "Higher", "Highest"};
        for (int l = 6; l <= 10; ++l)
            QTest::addRow("idle %d", l) << 0x029A << withU8(pattern(8, 3), 0, quint8(l)) << "label_tip_9"
                                        << levels[l - 6];
        // The list is indexed by the cell count itself. The loop starts at 1, so entry 0 only
        // fills the place.
        const QStringList cells{"NONE", "NONE", "2S LiPo", "3S LiPo", "4S LiPo", "5S LiPo", "6S LiPo", "NONE"};
        for (int n = 1; n <= 7; ++n)
            QTest::addRow("cells %d", n) << 0x0247 << withU16(pattern(20, 4), 8, quint16(n)) << "label_tip_32"
                                         << cells[n];
        QByteArray protection = pattern(20, 5);
        QTest::newRow("protection action 2") << 0x0247 << withU8(protection, 18, 2) << "label_tip_13" << "ON";
        // Byte 18 alone decides the text: with it at zero, a set byte 19 still gives OFF.
        QTest::newRow("protection only enabled byte")
            << 0x0247 << withU8(withU8(protection, 18, 0), 19, 1) << "label_tip_13" << "OFF";
        // The limit lies at 4000 mV: 3999 counts as no battery, while 4000 is already shown as
        // 4.00 V.
        QTest::newRow("live 3999 mV") << 0x0245 << withU16(QByteArray(4, '\0'), 0, 3999) << "label_tip_30"
                                      << "DISCONNECTED";
        QTest::newRow("live 4000 mV") << 0x0245 << withU16(QByteArray(4, '\0'), 0, 4000) << "label_tip_30"
                                      << "4.00 V";
        QTest::newRow("live 11100 mV, high word ignored")
            << 0x0245 << withU16(withU16(QByteArray(4, '\0'), 0, 11100), 2, 0x0101) << "label_tip_30" << "11.10 V";
        // Metres are shown as centimetres with at most six significant digits and no trailing
        // zeros, so 0.123456789 becomes 12.3457cm and 0.1 becomes plain 10cm. The three axes lie
        // at offsets 12, 16 and 20.
        const QList<QPair<float, QString>> offsets{{0.1f, "10cm"}, {0.123456789f, "12.3457cm"}, {-0.3f, "-30cm"}};
        const char *gps[] = {"label_17", "label_18", "label_19"};
        for (int axis = 0; axis < 3; ++axis)
            QTest::addRow("GPS axis %d", axis) << 0x020E << withF32(pattern(28, 6), 12 + 4 * axis, offsets[axis].first)
                                               << gps[axis] << offsets[axis].second;
        const QStringList orientations{"Forward", "Right", "Backward", "Left", "NONE"};
        for (int o = 0; o <= 4; ++o)
            QTest::addRow("orientation %d", o) << 0x020E << withI32(QByteArray(28, '\0'), 24, o) << "label_tip_7"
                                               << orientations[o];
    }
    void summary()
    {
        QFETCH(int, reply);
        QFETCH(QByteArray, record);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QVERIFY(deliver(quint16(reply), record));
        QCOMPARE(text(qPrintable(label)), shown);
    }

    // 5 and 11 are the nearest values on either side of the scale from 6 to 10. Unlike an unknown
    // mixer or receiver, they do not give NONE.
    void idleLevelOutsideTheScaleKeepsTheText_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("5") << 5;
        QTest::newRow("11") << 11;
    }
    void idleLevelOutsideTheScaleKeepsTheText()
    {
        QFETCH(int, level);
        // A valid level comes first, so that the text to be kept is known and not left over from
        // another test.
        QVERIFY(deliver(0x029A, withU8(QByteArray(8, '\0'), 0, 7)));
        QCOMPARE(text("label_tip_9"), QString("Lower"));
        QVERIFY(deliver(0x029A, withU8(QByteArray(8, '\0'), 0, quint8(level))));
        QCOMPARE(text("label_tip_9"), QString("Lower"));
    }

    // The protection levels are redrawn with the live voltage, not with
    // their own record.
    void protectionLevelsFollowTheLiveVoltage()
    {
        // The words at offsets 6 and 16 are the two protection levels in millivolts, shown in
        // label_tip_37 and label_tip_39.
        QVERIFY(deliver(0x0247, withU16(withU16(pattern(20, 1), 6, 10500), 16, 9900)));
        QVERIFY(deliver(0x0245, withU16(QByteArray(4, '\0'), 0, 11000)));
        QCOMPARE(text("label_tip_37"), QString("10.50 V"));
        QCOMPARE(text("label_tip_39"), QString("9.90 V"));
        QVERIFY(deliver(0x0247, withU16(withU16(pattern(20, 1), 6, 10800), 16, 10200)));
        // The second record is already in, but the labels must still show the first pair until the
        // next voltage reply brings the redraw.
        QCOMPARE(text("label_tip_37"), QString("10.50 V"));
        QCOMPARE(text("label_tip_39"), QString("9.90 V"));
        QVERIFY(deliver(0x0245, withU16(QByteArray(4, '\0'), 0, 11050)));
        QCOMPARE(text("label_tip_37"), QString("10.80 V"));
        QCOMPARE(text("label_tip_39"), QString("10.20 V"));
    }

    void channelMonitor()
    {
        // Functions 0, 6 and 9 have no row; the second aileron entry wins.
        QVERIFY(deliverChannels({{1, 100}, {2, -200}, {3, 300}, {4, -400}, {5, 500}, {7, 600}, {8, -700}}));
        // Slider and number are both limited to the range -1000 to 1000, so 1200 is shown as 1000
        // and -1200 as -1000. Function 7 goes from 600 to 0, which shows that a zero value is
        // displayed and not taken for a missing entry.
        QVERIFY(deliverChannels({{1, 111}, {0, 999}, {6, 999}, {9, 999}, {1, 1200}, {2, -1200}, {7, 0}}));
        QCOMPARE(child<QSlider>("AileChannel_3")->value(), 1000);
        QCOMPARE(text("label_39"), QString("1000"));
        QCOMPARE(child<QSlider>("ELEVChannel_3")->value(), -1000);
        QCOMPARE(text("label_34"), QString("-1000"));
        QCOMPARE(text("label_44"), QString("0"));
        // Rows no entry names keep what they showed.
        QCOMPARE(text("label_33"), QString("300"));
        QCOMPARE(child<QSlider>("RUDDChannel_3")->value(), 300);
        QCOMPARE(text("label_43"), QString("-400"));
        QCOMPARE(text("label_32"), QString("500"));
        QCOMPARE(text("label_45"), QString("-700"));
        QCOMPARE(child<QSlider>("X3Channel_3")->value(), -700);
    }

    // Channels and live voltage are unknown without a controller: emptied
    // when it goes, filled again by the next one's replies.
    void liveValuesEmptiedWithoutAController()
    {
        // Each channel gets a nonzero value first, so that the empty labels and centred sliders
        // below can only come from the unplugging.
        QVERIFY(deliverChannels({{1, 100}, {2, -200}, {3, 300}, {4, -400}, {5, 500}, {7, 600}, {8, -700}}));
        QVERIFY(deliver(0x0245, withU16(QByteArray(4, '\0'), 0, 11000)));
        QCOMPARE(text("label_tip_30"), QString("11.00 V"));
        // A failed check returns from the test at once; the guard then plugs the controller back
        // in, so the tests that follow still have one.
        auto plugBack = qScopeGuard([this] { QVERIFY(r.replug()); });
        r.unplug();
        const char *const numbers[] = {"label_39", "label_34", "label_33", "label_43", "label_32", "label_44",
                                       "label_45"};
        for (const char *n : numbers)
            QVERIFY2(text(n).isEmpty(), n);
        // A slider has no empty state, so it goes back to the centre, 0, while its number is
        // cleared.
        for (const char *s : {"AileChannel_3", "ELEVChannel_3", "RUDDChannel_3", "AutoChannel_3", "ThroChannel_3",
                              "X2Channel_3", "X3Channel_3"})
            QVERIFY2(child<QSlider>(s)->value() == 0, s);
        QVERIFY(text("label_tip_30").isEmpty());
        // From here the test plugs in itself. QVERIFY inside the guard's lambda would leave only
        // the lambda, whereas the one below ends the test if the replug fails.
        plugBack.dismiss();
        QVERIFY(r.replug());
        QVERIFY(deliverChannels({{1, 42}}));
        QCOMPARE(text("label_39"), QString("42"));
        QVERIFY(deliver(0x0245, withU16(QByteArray(4, '\0'), 0, 12000)));
        QCOMPARE(text("label_tip_30"), QString("12.00 V"));
    }
};

// Supplies a main() that creates the QApplication which widgets need before any page is built,
// then runs the private slots.
QTEST_MAIN(TestView)
#include "tst_view.moc"

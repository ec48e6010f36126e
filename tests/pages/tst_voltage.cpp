// The voltage-protection page and its calibration dialog against the
// simulated controller.

#include "PageRig.h"
#include "LayoutCheck.h"
#include "LogCapture.h"
#include "WaitBound.h"
#include "qVoltage.h"
#include "voltageCalibrationDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using rig::Rig;

namespace {

// Builds a record from millivolts. The two levels are the voltages under load, so the page shows
// them with the line loss added in its no-load boxes. A nonzero action also sets the enabled flag;
// a test that needs the two to disagree must set the flag afterwards. Fields not named here stay
// zero.
qox::tagVoltage record(int cells, int loss, int first, int second, int action = 1)
{
    qox::tagVoltage v{};
    v.nLineLoss = uint16_t(loss);
    v.nFirstLevel = uint16_t(first);
    v.nCells = uint16_t(cells);
    v.nSecondLevel = uint16_t(second);
    v.nFirstAction = uint8_t(action);
    v.bEnabled = action ? 1 : 0;
    return v;
}

// The worked example, with bytes the page does not interpret set to values
// of their own (a calibration voltage in 2-3, unknown bytes in 10-15).
qox::tagVoltage distinctive(int action = 1)
{
    qox::tagVoltage v = record(3, 300, 10500, 10200, action);
    v.nCaliVoltage = 11870;
    const uint8_t unknown[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    memcpy(v.reserved, unknown, 6);
    return v;
}

// Compares whole records, including the reserved bytes, so a change in a field the page never
// shows is noticed as well.
bool sameVoltage(const qox::tagVoltage &a, const qox::tagVoltage &b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// All tests share one page and one simulated controller, so each test first delivers the record it
// starts from. The boxes are tied together by one sum: no-load voltage = loaded voltage + loss.
// sbFirstWarnning and sbSecondWarnning hold the no-load voltages, sbServoWarnning and
// sbMasterWarnning the loaded ones, and the two offset boxes show the same loss.
class TestVoltage : public QObject {
    Q_OBJECT
private:
    Rig r;
    qVoltage *page = nullptr;

    template <class T>
    T *w(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    QoxDoubleSpinBox *box(const char *name) const { return w<QoxDoubleSpinBox>(name); }
    QComboBox *battery() const { return w<QComboBox>("cbBattery"); }
    bool red(QWidget *x) const { return x->styleSheet().contains("red"); }
    // Asks for visibility relative to the page, so the answer does not depend on whether the page
    // itself is on screen.
    bool tipShown() const { return w<QLabel>("label_tip")->isVisibleTo(page); }
    QStringList redBoxes() const
    {
        QStringList out;
        for (QoxDoubleSpinBox *b : page->findChildren<QoxDoubleSpinBox *>())
            if (red(b))
                out << b->objectName();
        return out;
    }
    // The widgets that follow the protection radio buttons. The buttons themselves are left out,
    // since they must stay usable to switch protection on again.
    QList<QWidget *> protectionWidgets() const
    {
        return {w<QLabel>("label_X1"), w<QPushButton>("pbCalibration"), w<QGroupBox>("gbFirstProtection"),
                w<QGroupBox>("gbSecondProtection"), battery()};
    }
    // True only if all of them are in the wanted state; a mixture fails for either argument. A
    // disabled page disables its children too, so asking for true also needs a live voltage of at
    // least 4 V.
    bool protectionEnabled(bool enabled) const
    {
        for (QWidget *x : protectionWidgets())
            if (x->isEnabled() != enabled)
                return false;
        return true;
    }

    // Returns when the page has shown the record, not merely when it has arrived.
    // voltageReceived() may already be true from an earlier record, so the wait also needs
    // updatePending() to be false; otherwise a test could read the boxes of the record before.
    void deliver(const qox::tagVoltage &v)
    {
        QVERIFY(r.deliver(uvo::cmd_voltage_ack, v, Singleton<uvo::GlobalDataCache>::_instance->voltage,
                          [&] { return page->voltageReceived() && !page->updatePending(); }));
    }
    // The controller reports 'mv' from now on; a tick asks for it, and the
    // wait ends once a live-voltage answer has been taken since the tick and
    // the page shows 'text'. The text alone does not say the answer came:
    // entering the page shows "DISCONNECTED" before any answer, and an
    // answer to an earlier request may still be on its way.
    void setLive(int mv, const QString &text)
    {
        r.sim.setLiveVoltage(quint16(mv));
        const int before = r.replies.of(uvo::cmd_live_voltage_ack);
        // The signal is raised by name instead of waiting for the page's timer. The name is
        // resolved at run time, so renaming the signal means changing this string as well.
        QMetaObject::invokeMethod(page, "signal_PageTick");
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return r.replies.of(uvo::cmd_live_voltage_ack) > before
                                && w<QLineEdit>("CNT_VOLTAGE")->text() == text;
                     },
                     testwait::kEventMs),
                 qPrintable(w<QLineEdit>("CNT_VOLTAGE")->text()));
    }
    // Runs the calibration dialog from the page's button; 'drive' gets the
    // open dialog and ends it.
    void calibrate(const std::function<void(voltageCalibrationDialog *)> &drive)
    {
        bool ran = false;
        // The click below does not return while the modal dialog is open, so the driver has to be
        // queued before it and then runs inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, testwait::kEventMs));
            auto *dlg = qobject_cast<voltageCalibrationDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            ran = true;
            drive(dlg);
            // A driver that leaves the dialog open would keep the click from returning, so it is
            // closed here.
            if (dlg->isVisible())
                dlg->reject();
        });
        w<QPushButton>("pbCalibration")->click();
        // A failed check inside the queued function leaves only that function. This flag makes the
        // calling helper fail as well if the dialog never came up.
        QVERIFY(ran);
        QVERIFY(!page->calibrationDialog()->isVisible());
    }
    // Waits before it collects, so that a late or second write is counted. An empty result
    // therefore means that nothing was written within the settling time, not just nothing yet.
    QList<kelumsim::LoggedFrame> settledWrites(int from)
    {
        r.settle();
        return r.frames(uvo::cmd_voltage_write, from);
    }
    // The record of the one write since 'from'.
    QByteArray oneWrite(int from)
    {
        // QVERIFY and QCOMPARE return without a value when they fail, which a function with a
        // result does not allow, hence the small void functions around them. A failure is recorded
        // but does not stop this function, so the list is tested for emptiness before its first
        // element is used.
        [&] { QVERIFY(r.waitFrames(uvo::cmd_voltage_write, from)); }();
        const auto writes = settledWrites(from);
        [&] {
            QCOMPARE(writes.size(), 1);
            // The frame is the 20-byte record plus 34 bytes around it, and its length field counts
            // 4 bytes fewer than the whole frame.
            QCOMPARE(writes.first().bytes.size(), 54);
            QCOMPARE(writes.first().length, quint16(50));
        }();
        return writes.isEmpty() ? QByteArray() : writes.first().params();
    }

private slots:
    void initTestCase()
    {
        layout::useProgramFonts();
        QVERIFY(r.start(240, 21));
        page = new qVoltage(r.container.get(), 0, 0, 7);
        const int from = r.hostAndEnter(page);
        QVERIFY(from >= 0);
        // This must be read before any wait: it is the text shown on entry, and the first live
        // answer replaces it.
        QCOMPARE(w<QLineEdit>("CNT_VOLTAGE")->text(), QString("DISCONNECTED"));
        QVERIFY(r.waitFrames(uvo::cmd_live_voltage_read, from));
        const QList<quint16> ids = r.ids(from);
        // Presence is checked before order because indexOf() gives -1 for a missing id, which
        // would pass as earlier than any real position. The live request is known to be there from
        // the wait above.
        QVERIFY(ids.contains(uvo::cmd_voltage_read));
        QVERIFY(ids.indexOf(uvo::cmd_voltage_read) < ids.indexOf(uvo::cmd_live_voltage_read));
        QVERIFY(QTest::qWaitFor([&] { return page->voltageReceived(); }, testwait::kEventMs));
        // Every tick asks for the live voltage.
        const int ticks = r.mark();
        QMetaObject::invokeMethod(page, "signal_PageTick");
        QVERIFY(r.waitFrames(uvo::cmd_live_voltage_read, ticks));
        // A read request carries no parameters, so it is just the 34 bytes that also surround a
        // record in a write.
        QCOMPARE(r.frames(uvo::cmd_live_voltage_read, ticks).first().bytes.size(), 34);
    }
    void cleanupTestCase()
    {
        r.sim.setLiveVoltage(11800);
        r.stop();
    }
    // Runs before each test and each data row. Faults still set after a test that ended early are
    // cleared, and a page left disabled by a low voltage is brought back, since clicks on widgets
    // of a disabled page have no effect.
    void init()
    {
        r.sim.clearFaults();
        if (!page->isEnabled())
            setLive(11800, "11.8 V");
    }

    void liveVoltage_data()
    {
        QTest::addColumn<int>("mv");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("3999") << 3999 << "DISCONNECTED" << false;
        // 4000 mV is the first value that counts as connected. The text has at most one decimal
        // and no trailing zero, so it reads 4 V here, and 12345 mV reads 12.3 V.
        QTest::newRow("4000") << 4000 << "4 V" << true;
        QTest::newRow("12345") << 12345 << "12.3 V" << true;
    }
    void liveVoltage()
    {
        QFETCH(int, mv);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        // Starts from the disconnected state, so that the rows at and above 4 V have to enable the
        // page and cannot pass because it was enabled already.
        setLive(3999, "DISCONNECTED");
        QVERIFY(!page->isEnabled());
        setLive(mv, text);
        QCOMPARE(page->isEnabled(), enabled);
        // The dialog's own display follows the live voltage even while the dialog is closed.
        QCOMPARE(page->calibrationDialog()->ui.CNTVOLTAGE->text(), text);
    }

    void workedExample()
    {
        deliver(record(3, 300, 10500, 10200, 1));
        // Loaded 10.50 V plus 0.30 V loss gives 10.80 V, and 10.20 V plus 0.30 V gives 10.50 V.
        // QCOMPARE allows doubles a small relative error, so sums like these can be compared
        // directly.
        QCOMPARE(box("sbFirstWarnning")->value(), 10.80);
        QCOMPARE(box("sbSecondWarnning")->value(), 10.50);
        QCOMPARE(box("sbFirstOffset")->value(), 0.30);
        QCOMPARE(box("sbSecondOffset")->value(), 0.30);
        QCOMPARE(box("sbServoWarnning")->value(), 10.50);
        QCOMPARE(box("sbMasterWarnning")->value(), 10.20);
        QCOMPARE(battery()->currentText(), QString("3S LiPo"));
        QVERIFY(w<QRadioButton>("rbProtectionOn")->isChecked());
        QVERIFY(w<QRadioButton>("rbFirstNothing")->isChecked());
        // The bounds for 3 cells: loaded voltages run from 3.1 to 4.2 V a cell, which is 9.30 to
        // 12.60 V. The no-load minimum is higher by the loss, 9.60 V. The second no-load level may
        // not exceed the first, 10.80 V, and the loss may grow until the second loaded level
        // reaches its minimum: 10.50 - 9.30 = 1.20 V.
        QCOMPARE(box("sbServoWarnning")->minimum(), 9.30);
        QCOMPARE(box("sbServoWarnning")->maximum(), 12.60);
        QCOMPARE(box("sbFirstWarnning")->minimum(), 9.60);
        QCOMPARE(box("sbFirstWarnning")->maximum(), 12.60);
        QCOMPARE(box("sbSecondWarnning")->minimum(), 9.60);
        QCOMPARE(box("sbSecondWarnning")->maximum(), 10.80);
        QCOMPARE(box("sbFirstOffset")->minimum(), 0.0);
        QCOMPARE(box("sbFirstOffset")->maximum(), 1.20);
        QCOMPARE(box("sbSecondOffset")->maximum(), 1.20);
        QCOMPARE(redBoxes(), QStringList());
        QVERIFY(!tipShown());
    }

    void boundsPerCells_data()
    {
        QTest::addColumn<int>("cells");
        for (int c = 2; c <= 6; ++c)
            QTest::newRow(qPrintable(QString("%1 cells").arg(c))) << c;
    }
    void boundsPerCells()
    {
        QFETCH(int, cells);
        // Levels inside the per-cell bounds: 3.5 and 3.3 V a cell loaded.
        deliver(record(cells, 300, 3500 * cells, 3300 * cells));
        const double firstNoLoad = 3.5 * cells + 0.3;
        // The battery list starts at 2 cells, so 3S LiPo is index 1 and 6 cells are index 4.
        QCOMPARE(battery()->currentIndex(), cells - 2);
        QCOMPARE(box("sbServoWarnning")->minimum(), 3.1 * cells);
        QCOMPARE(box("sbServoWarnning")->maximum(), 4.2 * cells);
        QCOMPARE(box("sbMasterWarnning")->minimum(), 3.1 * cells);
        QCOMPARE(box("sbMasterWarnning")->maximum(), 4.2 * cells);
        QCOMPARE(box("sbFirstWarnning")->minimum(), 0.3 + 3.1 * cells);
        QCOMPARE(box("sbFirstWarnning")->maximum(), 4.2 * cells);
        QCOMPARE(box("sbSecondWarnning")->minimum(), 0.3 + 3.1 * cells);
        QCOMPARE(box("sbSecondWarnning")->maximum(), firstNoLoad);
        // The second no-load level less the lowest loaded voltage. For 4 cells that is 13.20 +
        // 0.30 - 12.40 = 1.10 V, and each further cell adds 0.2 V.
        QCOMPARE(box("sbFirstOffset")->maximum(), 3.3 * cells + 0.3 - 3.1 * cells);
        QCOMPARE(box("sbFirstWarnning")->value(), firstNoLoad);
        QCOMPARE(redBoxes(), QStringList());
    }

    // A record outside the bounds the previous record left is shown as it
    // is, not clamped to them.
    void recordsOutsideTheLastBounds()
    {
        deliver(record(3, 300, 10500, 10200));
        // The 3-cell record left an upper bound of 12.60 V, so 22.50 V appears only if the bounds
        // are widened before the values are set.
        deliver(record(6, 300, 22200, 21600));
        QCOMPARE(box("sbFirstWarnning")->value(), 22.50);
        QCOMPARE(box("sbFirstOffset")->value(), 0.30);
        QCOMPARE(box("sbServoWarnning")->value(), 22.20);
        QCOMPARE(box("sbSecondWarnning")->value(), 21.90);
        QCOMPARE(box("sbSecondOffset")->value(), 0.30);
        QCOMPARE(box("sbMasterWarnning")->value(), 21.60);
        QCOMPARE(redBoxes(), QStringList());

        // Checks the bound that one level puts on the other. This record leaves the second no-load
        // box with a maximum of 10.80 V, the first level's value, and the factory record then
        // needs 11.10 V there.
        deliver(record(3, 300, 10500, 10200));
        deliver(rig::recordOf<qox::tagVoltage>(kelumsim::SimController::factoryRecord(uvo::cmd_voltage_ack)));
        QCOMPARE(box("sbFirstWarnning")->value(), 11.55);
        QCOMPARE(box("sbSecondWarnning")->value(), 11.10);
        QCOMPARE(redBoxes(), QStringList());
        QVERIFY(!tipShown());
    }

    void typingMarksAndEnterWrites()
    {
        deliver(distinctive());
        // Holds back the next voltage acknowledgement, so that no reply to the write shows a
        // record over the state being tested.
        r.sim.dropReplies(uvo::cmd_voltage_ack, 1);
        const int from = r.mark();
        QoxDoubleSpinBox *noLoad = box("sbFirstWarnning");
        noLoad->selectAll();
        QTest::keyClicks(noLoad, "11.00");
        QCOMPARE(noLoad->value(), 11.0);
        // The loss stays at 0.30 V and the loaded voltage gives way: 11.00 - 0.30 = 10.70 V. Both
        // boxes turn red, because both now differ from the record although only one was typed
        // into.
        QCOMPARE(box("sbServoWarnning")->value(), 10.70);
        QVERIFY(red(noLoad));
        QVERIFY(red(box("sbServoWarnning")));
        QVERIFY(tipShown());
        QVERIFY(settledWrites(from).isEmpty());
        QTest::keyClick(noLoad, Qt::Key_Return);
        qox::tagVoltage expected = distinctive();
        // Ordinary writes send these two fields as zero. The cached record holds 11870 in the
        // second, so carrying it over would make the comparison fail.
        expected.nOperation = expected.nCaliVoltage = 0;
        expected.nFirstLevel = 10700;
        QCOMPARE(oneWrite(from), rig::bytesOf(expected));
    }

    // A loss typed into either Loss box: the other box follows without
    // rewriting the text being typed, and Enter writes the typed loss with
    // the loaded voltages it leaves.
    void typedLoss_data()
    {
        QTest::addColumn<QString>("typedInto");
        QTest::addColumn<QString>("other");
        QTest::newRow("first level") << "sbFirstOffset" << "sbSecondOffset";
        QTest::newRow("second level") << "sbSecondOffset" << "sbFirstOffset";
    }
    void typedLoss()
    {
        QFETCH(QString, typedInto);
        QFETCH(QString, other);
        deliver(distinctive());
        r.sim.dropReplies(uvo::cmd_voltage_ack, 1);
        const int from = r.mark();
        QoxDoubleSpinBox *loss = box(qPrintable(typedInto));
        loss->setFocus();
        loss->selectAll();
        QTest::keyClicks(loss, "0.50");
        QCOMPARE(loss->value(), 0.50);
        QCOMPARE(box(qPrintable(other))->value(), 0.50);
        // A new loss keeps the no-load voltages and moves the loaded ones: 10.80 - 0.50 = 10.30 V
        // and 10.50 - 0.50 = 10.00 V. The record stores the loaded ones, so both levels change in
        // the write as well.
        QCOMPARE(box("sbServoWarnning")->value(), 10.30);
        QCOMPARE(box("sbMasterWarnning")->value(), 10.00);
        QVERIFY(settledWrites(from).isEmpty());
        QTest::keyClick(loss, Qt::Key_Return);
        QCOMPARE(box("sbFirstOffset")->value(), 0.50);
        QCOMPARE(box("sbSecondOffset")->value(), 0.50);
        qox::tagVoltage expected = distinctive();
        expected.nOperation = expected.nCaliVoltage = 0;
        expected.nLineLoss = 500;
        expected.nFirstLevel = 10300;
        expected.nSecondLevel = 10000;
        QCOMPARE(oneWrite(from), rig::bytesOf(expected));
    }

    // Every write is the cached record with the form's fields: bytes 0-3
    // zero, the uninterpreted bytes 10-15 carried.
    void writes_data()
    {
        QTest::addColumn<int>("before");     // action of the record shown before
        QTest::addColumn<int>("shown");      // action of the record the write starts from
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("byte18");
        QTest::addColumn<int>("byte19");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // The record on show has action 0 and so cannot say which action to restore. ON has to
        // bring back the last nonzero one, which is why another record is shown first: 1 comes
        // back as 1, and in the next row 2 as 2.
        QTest::newRow("ON after LED warning") << 1 << 0 << "ON" << 1 << 1 << 3 << 10500 << 10200;
        QTest::newRow("ON after go home") << 2 << 0 << "ON" << 2 << 1 << 3 << 10500 << 10200;
        QTest::newRow("OFF") << 1 << 1 << "OFF" << 0 << 0 << 3 << 10500 << 10200;
        QTest::newRow("user's 4S LiPo") << 1 << 1 << "4S" << 1 << 1 << 4 << 15100 << 14500;
    }
    void writes()
    {
        QFETCH(int, before);
        QFETCH(int, shown);
        QFETCH(QString, action);
        QFETCH(int, byte18);
        QFETCH(int, byte19);
        QFETCH(int, cells);
        QFETCH(int, first);
        QFETCH(int, second);
        deliver(distinctive(before));
        deliver(distinctive(shown));
        r.sim.dropReplies(uvo::cmd_voltage_ack, 1);
        const int from = r.mark();
        if (action == "ON") {
            w<QRadioButton>("rbProtectionOn")->click();
            QVERIFY(protectionEnabled(true));
        } else if (action == "OFF") {
            w<QRadioButton>("rbProtectionOff")->click();
            QVERIFY(protectionEnabled(false));
        } else {
            QTest::keyClick(battery(), Qt::Key_Down);
            QCOMPARE(battery()->currentText(), QString("4S LiPo"));
            // Choosing a battery sets new levels and does not scale the old ones. 15.40 and 14.80
            // V are 3.85 and 3.70 V a cell, while scaling the 3-cell levels would give 14.40 and
            // 14.00 V. With the 0.30 V loss taken off, the write carries 15100 and 14500.
            QCOMPARE(box("sbFirstWarnning")->value(), 15.40);
            QCOMPARE(box("sbSecondWarnning")->value(), 14.80);
            QCOMPARE(box("sbServoWarnning")->minimum(), 12.40);
        }
        qox::tagVoltage expected = distinctive(byte18);
        expected.nOperation = expected.nCaliVoltage = 0;
        expected.bEnabled = uint8_t(byte19);
        expected.nCells = uint16_t(cells);
        expected.nFirstLevel = uint16_t(first);
        expected.nSecondLevel = uint16_t(second);
        QCOMPARE(oneWrite(from), rig::bytesOf(expected));
    }

    void writesRoundToTheMillivolt()
    {
        deliver(record(2, 300, 8000, 7500));
        r.sim.dropReplies(uvo::cmd_voltage_ack, 1);
        const int from = r.mark();
        // 8.33 - 0.30 may come out just below 8.03 in binary floating point. Cutting off the
        // fraction after the step to millivolts could then write 8029, so the value has to be
        // rounded.
        box("sbFirstWarnning")->setValue(8.33);
        QCOMPARE(box("sbServoWarnning")->text(), QString("8.03 V"));
        QTest::keyClick(box("sbFirstWarnning"), Qt::Key_Return);
        const QByteArray p = oneWrite(from);
        QCOMPARE(rig::u16At(p, 6), quint16(8030));
    }

    // The page's own showing of a reply never starts a battery change.
    void repliesChangeNoBattery()
    {
        const int from = r.mark();
        deliver(record(3, 300, 10500, 10200));
        deliver(record(4, 300, 14000, 13200));
        QCOMPARE(battery()->currentText(), QString("4S LiPo"));
        QVERIFY(settledWrites(from).isEmpty());
        // 14.00 V loaded plus the loss, as the record says. Had the new list index been taken for
        // a user's choice, the box would show 15.40 V and a write would have gone out.
        QCOMPARE(box("sbFirstWarnning")->value(), 14.30);
    }

    void noBatteryTypeNoWrites()
    {
        // The list has no entry for 7 cells, so nothing is selected. The radio buttons still
        // enable and disable the group, but neither they nor Enter send a record without a valid
        // cell count.
        deliver(record(7, 300, 25000, 24000));
        QCOMPARE(battery()->currentIndex(), -1);
        const int from = r.mark();
        w<QRadioButton>("rbProtectionOn")->click();
        w<QRadioButton>("rbProtectionOff")->click();
        QVERIFY(protectionEnabled(false));
        w<QRadioButton>("rbProtectionOn")->click();
        QVERIFY(protectionEnabled(true));
        QTest::keyClick(box("sbFirstOffset"), Qt::Key_Return);
        QVERIFY(settledWrites(from).isEmpty());
    }

    void lossBoxesMirror()
    {
        deliver(record(3, 300, 10500, 10200));
        box("sbFirstOffset")->setValue(0.5);
        QCOMPARE(box("sbSecondOffset")->value(), 0.5);
        // Each step changes one loss box and expects the other to follow: 10.80 - 0.50 = 10.30 V
        // here, then 10.50 - 0.40 = 10.10 V below.
        QCOMPARE(box("sbServoWarnning")->value(), 10.30);
        box("sbSecondOffset")->setValue(0.4);
        QCOMPARE(box("sbFirstOffset")->value(), 0.4);
        QCOMPARE(box("sbMasterWarnning")->value(), 10.10);
    }

    void wheelLeavesTheBattery()
    {
        deliver(record(3, 300, 10500, 10200));
        const int from = r.mark();
        const QPoint at = battery()->rect().center();
        // One notch down and one up, from an entry with neighbours on both sides. If both took
        // effect, the index would end where it began, so it is the check for writes that would
        // reveal them.
        for (int delta : {-120, 120}) {
            QWheelEvent wheel(at, battery()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(battery(), &wheel);
        }
        QCOMPARE(battery()->currentIndex(), 1);
        QVERIFY(settledWrites(from).isEmpty());
    }

    void calibrationOkRange()
    {
        deliver(distinctive());
        setLive(4500, "4.5 V");
        QList<bool> enabled;
        calibrate([&](voltageCalibrationDialog *dlg) {
            // The first entry is the state on opening, with 4.5 V filled in. The two limits
            // themselves are refused: 4.51 and 25.99 enable OK, 26.0 and 4.5 do not.
            enabled << dlg->ui.pbOK->isEnabled();
            for (double v : {4.51, 25.99, 26.0, 4.5}) {
                dlg->ui.sbCalibration->setValue(v);
                enabled << dlg->ui.pbOK->isEnabled();
            }
        });
        QCOMPARE(enabled, QList<bool>({false, true, true, false, false}));
        setLive(11800, "11.8 V");
    }

    void calibrationDialogShowsTheLiveVoltage()
    {
        deliver(distinctive());
        setLive(11800, "11.8 V");
        calibrate([&](voltageCalibrationDialog *dlg) {
            QCOMPARE(dlg->ui.sbCalibration->value(), 11.8);
            // The page's ticks and the answers to them must still be handled while the dialog's
            // modal loop runs.
            r.sim.setLiveVoltage(12345);
            QMetaObject::invokeMethod(page, "signal_PageTick");
            QVERIFY(QTest::qWaitFor([&] { return dlg->ui.CNTVOLTAGE->text() == "12.3 V"; }, testwait::kEventMs));
            r.sim.setLiveVoltage(3999);
            QMetaObject::invokeMethod(page, "signal_PageTick");
            QVERIFY(QTest::qWaitFor([&] { return dlg->ui.CNTVOLTAGE->text() == "DISCONNECTED"; }, testwait::kEventMs));
        });
        setLive(11800, "11.8 V");
    }

    void calibrationCancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("close") << "close";
    }
    void calibrationCancelled()
    {
        QFETCH(QString, how);
        deliver(distinctive());
        const int from = r.mark();
        calibrate([&](voltageCalibrationDialog *dlg) {
            // Moves the value away from the one filled in on opening, so that there is a changed
            // voltage that leaving the dialog must discard.
            dlg->ui.sbCalibration->setValue(12.0);
            if (how == "cancel")
                dlg->ui.pbCancel->click();
            else if (how == "escape")
                QTest::keyClick(dlg, Qt::Key_Escape);
            else
                dlg->close();
        });
        QVERIFY(settledWrites(from).isEmpty());
    }

    void calibrationWriteAndConfirmation()
    {
        deliver(distinctive());
        rig::BoxLog boxes;
        boxes.install();
        const int from = r.mark();
        calibrate([&](voltageCalibrationDialog *dlg) {
            dlg->ui.sbCalibration->setValue(12.34);
            dlg->ui.pbOK->click();
        });
        qox::tagVoltage expected = distinctive();
        // Only a calibration write fills these two fields, the voltage in millivolts; the rest is
        // the cached record unchanged.
        expected.nOperation = 0x0063;
        expected.nCaliVoltage = 12340;
        QCOMPARE(oneWrite(from), rig::bytesOf(expected));
        // The controller confirms with result 2: one message.
        QVERIFY(QTest::qWaitFor([&] { return !boxes.boxes.isEmpty(); }, testwait::kEventMs));
        QCOMPARE(boxes.boxes.first().title, QString("Calibration"));
        QCOMPARE(boxes.boxes.first().text, QString("Set the calibration voltage successful"));
        QCOMPARE(boxes.boxes.first().buttons, QStringList({"OK"}));
        // Two later records that carry no calibration result must not bring the message up again.
        // They differ in their action, so the page has something new to show each time.
        deliver(distinctive(2));
        deliver(distinctive());
        QCOMPARE(boxes.boxes.size(), 1);
    }

    void wrongLengthIsLogged_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("line");
        // The logged length is the record size plus 31: a voltage record of 20 bytes gives the
        // desired 51, one of 19 gives 50. The live answer is expected with 4 bytes, which gives
        // 35.
        QTest::newRow("voltage short") << int(uvo::cmd_voltage_ack) << 19 << "Ack Len:50,desire Len:51 ,ID = 0x0247";
        QTest::newRow("voltage long") << int(uvo::cmd_voltage_ack) << 21 << "Ack Len:52,desire Len:51 ,ID = 0x0247";
        QTest::newRow("live long") << int(uvo::cmd_live_voltage_ack) << 5 << "Ack Len:36,desire Len:35 ,ID = 0x0245";
    }
    void wrongLengthIsLogged()
    {
        QFETCH(int, id);
        QFETCH(int, size);
        QFETCH(QString, line);
        deliver(distinctive());
        LogCapture log;
        // The contents are chosen to show if they were used. A 5-cell record would change the
        // cache and the boxes, and live bytes of 1, read as a 16-bit millivolt value, are 257,
        // which would disable the page.
        QByteArray bad = id == uvo::cmd_voltage_ack ? rig::bytesOf(record(5, 100, 20000, 19000)) : QByteArray(5, '\x01');
        bad.resize(size);
        r.reply(quint16(id), bad);
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains(line); }, testwait::kEventMs));
        r.settle(50);
        QVERIFY(sameVoltage(Singleton<uvo::GlobalDataCache>::_instance->voltage, distinctive()));
        QCOMPARE(box("sbFirstWarnning")->value(), 10.80);
        QVERIFY(page->isEnabled());
    }

    // After a new port opening nothing is written before this controller's
    // record has come: a commit asks for it again instead.
    void noWriteBeforeTheRecord()
    {
        deliver(distinctive());
        // With -1 the acknowledgements stay away until clearFaults(), so the page remains without
        // a record for the whole test.
        r.sim.dropReplies(uvo::cmd_voltage_ack, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->voltageReceived());
        const int from = r.mark();
        w<QRadioButton>("rbProtectionOff")->click();
        w<QRadioButton>("rbProtectionOn")->click();
        QTest::keyClick(box("sbFirstWarnning"), Qt::Key_Return);
        QTest::keyClick(battery(), Qt::Key_Down);
        // The key press must not leave a battery on show that was never written, so the selection
        // stays where it was.
        QCOMPARE(battery()->currentText(), QString("3S LiPo"));
        // Were the dialog opened, its modal loop would run the closer before
        // the click returns; otherwise the closer never runs.
        bool dialogOpened = false;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                dialogOpened = true;
                m->close();
            }
        });
        closer.start(0);
        w<QPushButton>("pbCalibration")->click();
        // Stopped before the event loop runs again. The waits below would otherwise let the timer
        // fire after the click it was meant to watch.
        closer.stop();
        QVERIFY(!dialogOpened);
        QVERIFY(r.waitFrames(uvo::cmd_voltage_read, from));
        QVERIFY(settledWrites(from).isEmpty());
        r.sim.clearFaults();
        deliver(distinctive());
    }

    // The port closed and opened again while the calibration dialog was up:
    // its OK writes nothing until this opening's record has come.
    void calibrationAcrossAReopening()
    {
        deliver(distinctive());
        r.sim.dropReplies(uvo::cmd_voltage_ack, -1);
        int from = 0;
        calibrate([&](voltageCalibrationDialog *dlg) {
            QVERIFY(r.reopen());
            QVERIFY(!page->voltageReceived());
            // The mark is set after the reopening, so that the read found below is the one caused
            // by OK and not one sent when the port opened.
            from = r.mark();
            dlg->ui.sbCalibration->setValue(12.0);
            dlg->ui.pbOK->click();
        });
        QVERIFY(settledWrites(from).isEmpty());
        QVERIFY(r.waitFrames(uvo::cmd_voltage_read, from));
        r.sim.clearFaults();
        deliver(distinctive());
    }

    void screens()
    {
        deliver(record(3, 300, 10500, 10200));
        setLive(11800, "11.8 V");
        // A focused box would draw its focus and cursor into the picture and make it vary between
        // runs.
        layout::dropFocus(page);
        QVERIFY(layout::saveShot(r.container.get(), "advanced-voltage.png"));
        const QStringList problems = layout::problems(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
        calibrate([&](voltageCalibrationDialog *dlg) {
            // The picture is taken only after the dialog is exposed, when its layout has its final
            // size.
            QVERIFY(QTest::qWaitForWindowExposed(dlg));
            KELUM_CHECK_SCREEN(dlg, "advanced-voltage-calibration.png");
        });
    }
};

QTEST_MAIN(TestVoltage)
#include "tst_voltage.moc"

// The flight-limit page, hosted in a test container (no container of the
// program builds it), against the simulated controller.

#include "PageRig.h"
#include "LayoutCheck.h"
#include "LogCapture.h"
#include "qFlyLimit.h"
#include "WaitBound.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

using rig::Rig;

// Drives a flight-limit page through a rig that stands in for the controller, and checks both
// directions: records sent as replies must show up in the boxes, and user actions must put the
// right bytes on the wire. The test slots share one rig and one page, built in initTestCase, so a
// test usually delivers the record it starts from. Write tests take a mark in the frame log, act
// on a widget and look only at frames after the mark. Where a test must tell the page's own values
// from the controller's, it drops the simulator's replies first.
class TestFlyLimit : public QObject {
    Q_OBJECT
private:
    Rig r;
    qFlyLimit *page = nullptr;

    template <class T>
    T *w(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    bool red(QWidget *x) const { return x->styleSheet().contains("red"); }
    // isVisibleTo asks whether the label would show if the page did, so the answer does not depend
    // on the window being on screen.
    bool tipShown() const { return w<QLabel>("label_tip")->isVisibleTo(page); }
    uvo::GlobalDataCache &cache() const { return *Singleton<uvo::GlobalDataCache>::_instance; }

    template <class Record>
    void deliver(quint16 id, const Record &rec, const Record &cached)
    {
        QVERIFY(r.deliver(id, rec, cached, [&] { return !page->updatePending(); }));
    }
    void deliverHeight(uint8_t on, float height)
    {
        deliver(uvo::cmd_height_limit_ack, qox::tagHeightLimit{on, height}, cache().heightLimit);
    }
    void deliverRadius(uint8_t on, float radius, uint8_t landing)
    {
        deliver(uvo::cmd_radius_limit_ack, qox::tagRadiusLimit{on, radius, landing}, cache().radiusLimit);
    }
    void deliverFly(float height, float radius)
    {
        deliver(uvo::cmd_fly_limit_ack, qox::tagFlyLimit{height, radius}, cache().flyLimit);
    }
    // QVERIFY and QCOMPARE return without a value, which does not compile in a function that
    // returns a frame, hence the lambdas around them. After a failure the code carries on, and
    // value(0) gives a default frame where first() on an empty list would be invalid.
    kelumsim::LoggedFrame oneFrame(quint16 id, int from)
    {
        [&] { QVERIFY(r.waitFrames(id, from)); }();
        // Settling before the count lets a duplicate frame arrive and fail the test.
        r.settle();
        const auto frames = r.frames(id, from);
        [&] { QCOMPARE(frames.size(), 1); }();
        return frames.value(0);
    }

private slots:
    void initTestCase()
    {
        layout::useProgramFonts();
        QVERIFY(r.start(240, 21));
        page = new qFlyLimit(r.container.get(), 0, 0, 9);
        const int from = r.hostAndEnter(page);
        QVERIFY(from >= 0);
        QVERIFY(r.waitFrames(uvo::cmd_fly_limit_read, from));
        // A read carries no parameters: 34 bytes are 30 before the parameters and 4 after them.
        // The write sizes below follow the same sum.
        QCOMPARE(r.frames(uvo::cmd_fly_limit_read, from).first().bytes.size(), 34);
        QVERIFY(QTest::qWaitFor([&] { return page->flyLimitReceived(); }, testwait::kEventMs));
        QVERIFY(!w<QWidget>("widget_JYX")->isVisibleTo(page));
        QVERIFY(w<QWidget>("widget_KELUM")->isVisibleTo(page));
    }
    void cleanupTestCase() { r.stop(); }
    // A drop count of -1 outlasts the test that set it, so without this the next test would lose
    // its replies too.
    void init() { r.sim.clearFaults(); }

    void heightReply_data()
    {
        QTest::addColumn<int>("on");
        QTest::addColumn<float>("height");
        QTest::addColumn<int>("shown");
        // 120.7 must give 120; rounding would give 121.
        QTest::newRow("off, truncated") << 0 << 120.7f << 120;
        QTest::newRow("on, held at the maximum") << 1 << 500.0f << 300;
        QTest::newRow("on, held at the minimum") << 1 << 3.0f << 15;
    }
    void heightReply()
    {
        QFETCH(int, on);
        QFETCH(float, height);
        QFETCH(int, shown);
        // The opposite switch state and another height go first, so that the reply under test has
        // to change the buttons and the box.
        deliverHeight(uint8_t(!on), 60.0f);
        deliverHeight(uint8_t(on), height);
        QCOMPARE(w<QRadioButton>("rB_FlyLimit_ON")->isChecked(), bool(on));
        QCOMPARE(w<QRadioButton>("rB_FlyLimit_OFF")->isChecked(), !on);
        QCOMPARE(w<QoxSpinBox>("heightValue")->isEnabled(), bool(on));
        QCOMPARE(w<QoxSpinBox>("heightValue")->value(), shown);
    }

    void radiusReply_data()
    {
        QTest::addColumn<int>("on");
        QTest::addColumn<int>("landing");
        QTest::newRow("on with auto-landing") << 1 << 1;
        QTest::newRow("on without") << 1 << 0;
        // Switching the limit off disables the check box but must not clear its tick.
        QTest::newRow("off with auto-landing") << 0 << 1;
    }
    void radiusReply()
    {
        QFETCH(int, on);
        QFETCH(int, landing);
        deliverRadius(uint8_t(!on), 99.0f, uint8_t(!landing));
        deliverRadius(uint8_t(on), 250.9f, uint8_t(landing));
        QCOMPARE(w<QRadioButton>("rB_FlyLimitD_ON")->isChecked(), bool(on));
        QCOMPARE(w<QRadioButton>("rB_FlyLimitD_OFF")->isChecked(), !on);
        QCOMPARE(w<QoxSpinBox>("radiusValue")->isEnabled(), bool(on));
        QCOMPARE(w<QoxSpinBox>("radiusValue")->value(), 250);
        QCOMPARE(w<QCheckBox>("checkBox_AutoLanding")->isEnabled(), bool(on));
        QCOMPARE(w<QCheckBox>("checkBox_AutoLanding")->isChecked(), bool(landing));
    }

    void combinedReplyFillsTheShownBoxes()
    {
        deliverFly(150.0f, 800.0f);
        QCOMPARE(w<QoxDoubleSpinBox>("heightValue2")->value(), 150.0);
        QCOMPARE(w<QoxDoubleSpinBox>("radiusValue2")->value(), 800.0);
        QVERIFY(!red(w<QoxDoubleSpinBox>("heightValue2")));
        QVERIFY(!tipShown());
    }

    void combinedWrite_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<float>("height");
        QTest::addColumn<float>("radius");
        QTest::newRow("height") << "heightValue2" << 321.0f << 800.0f;
        // The other box stays untouched in both rows, yet its delivered value (here the height,
        // 150) must go out in the same write.
        QTest::newRow("radius") << "radiusValue2" << 150.0f << 99999.0f;
    }
    void combinedWrite()
    {
        QFETCH(QString, box);
        QFETCH(float, height);
        QFETCH(float, radius);
        deliverFly(150.0f, 800.0f);
        r.sim.dropReplies(uvo::cmd_fly_limit_ack, 1);
        // The mark is set before setValue, so a write sent by the value change alone would be
        // counted as a second frame. Only Enter may send.
        const int from = r.mark();
        auto *b = w<QoxDoubleSpinBox>(qPrintable(box));
        b->setValue(box == "heightValue2" ? double(height) : double(radius));
        QVERIFY(red(b));
        QVERIFY(tipShown());
        QTest::keyClick(b, Qt::Key_Return);
        const auto f = oneFrame(uvo::cmd_fly_limit_write, from);
        // Two floats make 30 + 8 + 4 = 42 bytes, and the length field counts 4 fewer, 38.
        QCOMPARE(f.bytes.size(), 42);
        QCOMPARE(f.length, quint16(38));
        QCOMPARE(rig::f32At(f.bytes, 30), height);
        QCOMPARE(rig::f32At(f.bytes, 34), radius);
    }

    void hiddenHeightWrites()
    {
        deliverHeight(1, 87.0f);
        r.sim.dropReplies(uvo::cmd_height_limit_ack, -1); // the cache keeps 87 m
        w<QoxSpinBox>("heightValue")->setValue(120);
        int from = r.mark();
        w<QRadioButton>("rB_FlyLimit_ON")->click();
        auto f = oneFrame(uvo::cmd_height_limit_write, from);
        // One switch byte and an unpadded float make 30 + 5 + 4 = 39 bytes, which puts the height
        // at the odd offset 31.
        QCOMPARE(f.bytes.size(), 39);
        QCOMPARE(f.length, quint16(35));
        QCOMPARE(quint8(f.bytes[30]), quint8(1));
        QCOMPARE(rig::f32At(f.bytes, 31), 120.0f);

        from = r.mark();
        w<QRadioButton>("rB_FlyLimit_OFF")->click();
        f = oneFrame(uvo::cmd_height_limit_write, from);
        QCOMPARE(quint8(f.bytes[30]), quint8(0));
        QCOMPARE(rig::f32At(f.bytes, 31), 87.0f); // the controller's height, not the box's
        // The height replies are still dropped, so the page must have disabled the box on the
        // click itself.
        QVERIFY(!w<QoxSpinBox>("heightValue")->isEnabled());
    }

    void hiddenRadiusWrites()
    {
        // Any nonzero landing byte ticks the box. 7 rather than 1 shows later whether the cached
        // byte goes back or one rebuilt from the check box.
        deliverRadius(1, 333.0f, 7);
        r.sim.dropReplies(uvo::cmd_radius_limit_ack, -1);
        w<QoxSpinBox>("radiusValue")->setValue(200);
        int from = r.mark();
        w<QCheckBox>("checkBox_AutoLanding")->click(); // checked -> unchecked
        auto f = oneFrame(uvo::cmd_radius_limit_write, from);
        QCOMPARE(f.bytes.size(), 40);
        QCOMPARE(f.length, quint16(36));
        QCOMPARE(f.params(), rig::bytesOf(qox::tagRadiusLimit{1, 200.0f, 0}));

        from = r.mark();
        w<QRadioButton>("rB_FlyLimitD_OFF")->click();
        f = oneFrame(uvo::cmd_radius_limit_write, from);
        // Switching off returns the cached record with only the switch changed: 333 and 7,
        // although the box holds 200 and the check box is clear.
        QCOMPARE(f.params(), rig::bytesOf(qox::tagRadiusLimit{0, 333.0f, 7}));
        QVERIFY(!w<QoxSpinBox>("radiusValue")->isEnabled());
        QVERIFY(!w<QCheckBox>("checkBox_AutoLanding")->isEnabled());
    }

    void defaultSendsTheRestore()
    {
        const int from = r.mark();
        w<QPushButton>("BTN_RESET")->click();
        // The restore uses the read command's id; its eight zero bytes make it 42 bytes long where
        // a plain read has 34.
        const auto f = oneFrame(uvo::cmd_fly_limit_read, from);
        QCOMPARE(f.bytes.size(), 42);
        QCOMPARE(f.length, quint16(38));
        QCOMPARE(f.status, quint16(0x4000));
        QCOMPARE(f.bytes.mid(30, 8), QByteArray(8, '\0'));
        const QByteArray factory = kelumsim::SimController::factoryRecord(uvo::cmd_fly_limit_ack);
        QVERIFY(QTest::qWaitFor([&] { return rig::bytesOf(cache().flyLimit) == factory; }, testwait::kEventMs));
    }

    void compare()
    {
        // Both boxes show 2000.0 and are 0.05 off the record. The height comparison tolerates that
        // and the radius comparison does not, and one marked box is enough to show the tip.
        deliverFly(2000.05f, 2000.05f);
        QCOMPARE(w<QoxDoubleSpinBox>("heightValue2")->value(), 2000.0);
        QCOMPARE(w<QoxDoubleSpinBox>("radiusValue2")->value(), 2000.0);
        QVERIFY(!red(w<QoxDoubleSpinBox>("heightValue2")));
        QVERIFY(red(w<QoxDoubleSpinBox>("radiusValue2")));
        QVERIFY(tipShown());
    }

    void wrongLengthIsLogged()
    {
        deliverFly(150.0f, 800.0f);
        LogCapture log;
        // One byte too many, hence 40 against 39 in the log. The 900s differ from the delivered
        // 150 and 800, so a record taken by mistake would show.
        r.reply(uvo::cmd_fly_limit_ack, rig::bytesOf(qox::tagFlyLimit{900.0f, 900.0f}) + QByteArray(1, '\0'));
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains("Ack Len:40,desire Len:39 ,ID = 0xa001"); }, testwait::kEventMs));
        r.settle(50);
        QCOMPARE(rig::value(cache().flyLimit.fHeight), 150.0f);
        QCOMPARE(w<QoxDoubleSpinBox>("heightValue2")->value(), 150.0);
    }

    void noWriteBeforeTheRecord()
    {
        r.sim.dropReplies(uvo::cmd_fly_limit_ack, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->flyLimitReceived());
        const int from = r.mark();
        // Without a record, Enter must ask for one instead of writing box values the controller
        // never sent.
        QTest::keyClick(w<QoxDoubleSpinBox>("heightValue2"), Qt::Key_Return);
        QVERIFY(r.waitFrames(uvo::cmd_fly_limit_read, from));
        // The absence of a write means something only after the page has reacted, so the read is
        // awaited first and late frames get time to arrive.
        r.settle();
        QVERIFY(r.frames(uvo::cmd_fly_limit_write, from).isEmpty());
        r.sim.clearFaults();
        deliverFly(150.0f, 800.0f);
        QVERIFY(page->flyLimitReceived());
    }

    void screen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("en_US") << "en_US" << "advanced-flylimit.png";
        QTest::newRow("zh_CN") << "zh_CN" << "advanced-flylimit-zh_CN.png";
    }
    // The form takes its texts when it is built: a page of its own in the
    // language, in a container like the tab's, entered and filled by the
    // controller's record.
    void screen()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        layout::ScopedLanguage texts(language);
        QVERIFY(texts.ok(language));
        // Set before the page is entered, so that its own read fetches 120 and 500.
        QVERIFY(r.sim.setRecord(uvo::cmd_fly_limit_ack, rig::bytesOf(qox::tagFlyLimit{120.0f, 500.0f})));
        qPageTemplate container(nullptr, 240, 0, 21);
        qFlyLimit *const tested = page;
        // w() looks in page, so page is switched to the fresh one for this test. The guard is
        // declared after the container and therefore runs before the container is destroyed, also
        // when a check returns early.
        auto restore = qScopeGuard([&] { page = tested; });
        page = rig::enterFresh<qFlyLimit>(container, 9);
        QVERIFY(QTest::qWaitFor([&] { return !page->updatePending() && w<QoxDoubleSpinBox>("heightValue2")->value() == 120.0
                                             && w<QoxDoubleSpinBox>("radiusValue2")->value() == 500.0; },
                                testwait::kEventMs));
        layout::dropFocus(page);
        // The picture is saved before the layout check, so it exists even when that check fails.
        QVERIFY(layout::saveShot(&container, file));
        const QStringList problems = layout::problems(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

// Supplies main() with the QApplication that widgets need; Qt Test runs the slots in the order
// they are declared.
QTEST_MAIN(TestFlyLimit)
#include "tst_flylimit.moc"

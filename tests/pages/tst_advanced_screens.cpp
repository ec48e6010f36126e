// The Advanced tab as the user sees it: the real container with its
// sub-pages on the simulated controller, each entered, filled by the
// controller's replies, grabbed with the program's own fonts into the
// build's artifacts folder and put through the shared layout checks.

#include "PageRig.h"
#include "LayoutCheck.h"
#include "PageContainers.h"
#include "qFailSafe.h"
#include "qIOC.h"
#include "qMotor.h"
#include "WaitBound.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

using rig::Rig;

namespace {
// Follows the singleton pointer directly, so it may be called only while the instance exists.
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}
// The Motor page lays its invisible idle buttons and the level captions
// over the speed scale: that overlap, and only that, is by design.
layout::Allow motorAllow()
{
    // Each entry is a pair of child names whose overlap the layout check is to accept.
    layout::Allow allow;
    for (const char *b : {"radioButtonL", "radioButtonLR", "radioButtonR", "radioButtonHR", "radioButtonH", "label_2",
                          "label_4", "label_6"})
        allow.overlaps << qMakePair(QString("label"), QString(b));
    allow.overlaps << qMakePair(QString("label_4"), QString("radioButtonR"))
                   << qMakePair(QString("label_6"), QString("radioButtonH"));
    return allow;
}
} // namespace

// The slots share one rig, one simulated controller and one container. initTestCase() prepares the
// controller's records, then each page test enters its page, waits until the widgets show those
// records and calls check(). A test that takes the GPS away must give it back, or later tests
// start from the wrong state.
class TestAdvancedScreens : public QObject {
    Q_OBJECT
private:
    Rig r;
    // Owned by r.container once initTestCase() has handed it over, so it is not deleted here.
    qAdvancedPageBase *base = nullptr;

    // Enters the page and waits until its read request has gone out. The mark is taken first, so
    // an older request of the same kind does not count. The reply may still be on its way on
    // return, which is why the callers wait for the widgets as well.
    void enter(int index, quint16 read)
    {
        const int from = r.mark();
        if (base->currentPage() == index) {
            // The page is already current, as in the second row of failSafe(), so it is left and
            // entered again by hand to make it send its read.
            base->doLeavePage();
            base->doEnterPage();
        } else {
            base->focusPage(index);
        }
        QVERIFY(r.waitFrames(read, from));
    }
    void check(int index, const QString &file, const layout::Allow &allow = {})
    {
        // The picture is saved before the layout is judged, so it is there to look at when the
        // check below fails.
        QVERIFY(layout::saveShot(base, file));
        const QStringList problems = layout::problems(base->page(index), allow);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
    // The page's choice ('group') follows on its next tick.
    void setGps(QWidget *page, const char *group, bool present)
    {
        // Bit 0x0100 of the status word reports the GPS as missing.
        r.sim.setStatusWord(present ? 0 : 0x0100);
        // Any reply carries the status.
        r.reply(uvo::cmd_failsafe_ack, r.sim.record(uvo::cmd_failsafe_ack));
        // The status has to reach the cache before the page can act on it, so the cache is awaited
        // first and the widgets after it.
        QVERIFY(QTest::qWaitFor([&] { return (cache().bGpsMissing != 0) == !present; }, testwait::kEventMs));
        QWidget *choice = page->findChild<QWidget *>(group);
        QLabel *tip = page->findChild<QLabel *>("label_tip");
        QVERIFY(QTest::qWaitFor([&] { return choice->isEnabled() == present && tip->isVisible() == !present; }, testwait::kEventMs));
    }

private slots:
    void initTestCase()
    {
        // The fonts come before any widget is created, since sizes and text widths depend on them.
        layout::useProgramFonts();
        QVERIFY(r.start());
        qox::tagIdleSpeed idle{7, {}};
        QVERIFY(r.sim.setRecord(uvo::cmd_idle_speed_ack, rig::bytesOf(idle)));
        QVERIFY(r.sim.setRecord(uvo::cmd_receiver_ack, rig::bytesOf(qox::tagReceiver{3, 1})));
        // Starts from the simulator's own record and changes two fields, so the others keep their
        // values. failSafe() and ioc() wait for the choices these two lead to.
        qox::tagFailSafe fs = rig::recordOf<qox::tagFailSafe>(r.sim.record(uvo::cmd_failsafe_ack));
        fs.nFailsafeMethod = 1;
        fs.nIocMode = 1;
        QVERIFY(r.sim.setRecord(uvo::cmd_failsafe_ack, rig::bytesOf(fs)));
        r.sim.setIocSwitch(-800);
        // The tab's own container in place of the rig's plain one.
        base = new qAdvancedPageBase(nullptr, 240, 0, 21);
        // The container takes ownership and drops the plain one. This happens before the port is
        // opened, so the replies find the real pages in place.
        r.container.reset(base);
        QCOMPARE(base->pageCount(), 5);
        base->show();
        QVERIFY(r.open());
        base->doEnterPage();
    }
    void cleanupTestCase() { r.stop(); }

    void motor()
    {
        enter(0, uvo::cmd_receiver_read);
        // Sending the read does not mean the reply has been shown, hence the timed wait instead of
        // a plain check.
        QTRY_VERIFY_WITH_TIMEOUT(base->pMotor->findChild<QRadioButton *>("radioButtonLR")->isChecked(),
                                 testwait::kEventMs);
        QTRY_VERIFY_WITH_TIMEOUT(base->pMotor->findChild<QRadioButton *>("rbArmStart")->isChecked(),
                                 testwait::kEventMs);
        check(0, "advanced-motor.png", motorAllow());
    }

    void failSafe_data()
    {
        QTest::addColumn<bool>("gps");
        QTest::addColumn<QString>("file");
        QTest::newRow("gps") << true << "advanced-failsafe.png";
        QTest::newRow("no gps") << false << "advanced-failsafe-nogps.png";
    }
    void failSafe()
    {
        QFETCH(bool, gps);
        QFETCH(QString, file);
        enter(1, uvo::cmd_failsafe_read);
        setGps(base->pFailSafe, "groupBox_3", gps);
        // The stored choice must be shown in both rows: without GPS the group is disabled, but its
        // selection still follows the record.
        QTRY_VERIFY_WITH_TIMEOUT(base->pFailSafe->findChild<QRadioButton *>("RB_GOHOME_KELU")->isChecked(),
                                 testwait::kEventMs);
        check(1, file);
        // Gives the GPS back for the next row and the next test.
        setGps(base->pFailSafe, "groupBox_3", true);
    }

    void ioc_data()
    {
        QTest::addColumn<bool>("gps");
        QTest::addColumn<QString>("file");
        QTest::newRow("gps") << true << "advanced-ioc.png";
        QTest::newRow("no gps") << false << "advanced-ioc-nogps.png";
    }
    void ioc()
    {
        QFETCH(bool, gps);
        QFETCH(QString, file);
        enter(2, uvo::cmd_fbl_read);
        auto *page = base->pIOC;
        setGps(page, "gbFCType", gps);
        // The group stays checked from the record even when the missing GPS disables it, so
        // checked and enabled are tested separately.
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QGroupBox *>("gbFCType")->isChecked(), testwait::kEventMs);
        QVERIFY(QTest::qWaitFor([&] { return page->findChild<QSlider *>("CFSwitch_Type")->value() == -800; }, testwait::kEventMs));
        // The simulator's switch value of -800 must show on the slider and count as position 1.
        QCOMPARE(page->switchPosition(), 1);
        QCOMPARE(page->findChild<QGroupBox *>("gbFCType")->isEnabled(), gps);
        check(2, file);
        setGps(page, "gbFCType", true);
    }
};

// Real widgets are shown and grabbed, so this test needs a full QApplication.
QTEST_MAIN(TestAdvancedScreens)
#include "tst_advanced_screens.moc"

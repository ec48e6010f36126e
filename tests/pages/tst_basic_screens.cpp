// The Basic pages as the user sees them, connected to the simulated
// controller: every sub-page is entered, filled by the controller's replies,
// grabbed to a PNG in the build's artifacts folder with the program's own
// fonts and put through the shared layout checks.

#include "GainRig.h"
#include "LayoutCheck.h"
#include "BasicPages.h"
#include "PageContainers.h"
#include "qMotorTestDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>

using rig::Rig;


// Puts four setup pages into one container, lets a simulated controller fill them, saves pictures
// of them and checks their layout. initTestCase must run first: it starts the rig, seeds the
// simulator's records and opens the link. The rig and the page list are shared, so state left by
// one case is what the next one finds. Cases that build a container or page of their own first
// make the shared container leave its page. In most cases a mark is taken before the action, and
// the wait that follows counts only frames sent after it.
class TestBasicScreens : public QObject {
    Q_OBJECT
private:
    Rig r;
    QList<qPageTemplate *> pages;

    void seedController()
    {
        qox::tagSwash swash{};
        swash.nMixerCode = 2;
        r.sim.setRecord(uvo::cmd_swash_ack, rig::bytesOf(swash));
        // Mounting records hold metres while the boxes show centimetres, so 0.12 appears as 12 and
        // -0.08 as -8.
        qox::tagMounting m{0.0f, 0.0f, 0.0f, 0.12f, -0.08f, 0.25f, 0};
        r.sim.setRecord(uvo::cmd_mounting_ack, rig::bytesOf(m));
        // Remote adjusting allowed (bit 15), one knob on X1 and one on X2.
        qox::tagFBL fbl = rig::recordOf<qox::tagFBL>(r.sim.record(uvo::cmd_fbl_ack));
        // Two-bit fields sit below bit 15: 1 at shift 2 and 2 at shift 6 make the word 0x8084. The
        // record was read back from the simulator first, so the fields not assigned here keep
        // their values.
        fbl.nKnob = 0x8000 | (1 << 2) | (2 << 6);
        fbl.nRollGain = 140;
        fbl.nYawGain = 95;
        fbl.nPitchGain = 150;
        r.sim.setRecord(uvo::cmd_fbl_ack, rig::bytesOf(fbl));
        // The same layout in the second knob word: bit 15 plus the value 1 at shift 4 gives
        // 0x8010.
        qox::tagHighFreqKnob hf{0x8000 | (1 << 4), 180, 185, 120};
        r.sim.setRecord(uvo::cmd_hfknob_ack, rig::bytesOf(hf));
        for (int i = 0; i < 7; ++i) {
            // The two arrays pair up by index: i = 5 gives that channel function 7 and position
            // -480. Both need as many entries as the loop has rounds.
            static const quint16 fn[] = {1, 2, 3, 4, 5, 7, 8};
            static const qint16 pos[] = {220, -340, 15, 5, 610, -480, 700};
            r.sim.setRcFunction(i, fn[i]);
            r.sim.setRcChannel(i, pos[i]);
        }
    }

private slots:
    // The fonts are set before the first widget is built, and the records are in place before the
    // port opens, so no page can be filled from unseeded values.
    void initTestCase()
    {
        layout::useProgramFonts();
        QVERIFY(r.start());
        seedController();
        // The order here is the tab order too: focusPage(i) and pages[i] have to mean the same
        // page.
        pages << new qAircraft(r.container.get(), 0, 0, 0) << new qMounting(r.container.get(), 0, 0, 1)
              << new qTxCali(r.container.get(), 0, 0, 2) << new qGain_kelu(r.container.get(), 0, 0, 3);
        for (qPageTemplate *p : pages)
            r.container->addTabPage(p);
        r.container->show();
        QVERIFY(r.open());
    }
    void cleanupTestCase() { r.stop(); }

    void subPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("read"); // a record the page asks for on entry
        QTest::newRow("aircraft") << 0 << "basic-aircraft.png" << int(uvo::cmd_swash_read);
        QTest::newRow("mounting") << 1 << "basic-mounting.png" << int(uvo::cmd_mounting_read);
        QTest::newRow("rc") << 2 << "basic-rc.png" << int(uvo::cmd_rc_read);
        QTest::newRow("gain") << 3 << "basic-gain.png" << int(uvo::cmd_fbl_read);
    }
    void subPage()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        QFETCH(int, read);
        // Marked before the page is focused, because the read may go out at once and would
        // otherwise be missed.
        const int from = r.mark();
        r.container->focusPage(index);
        // The page's own read is answered and shown.
        QVERIFY(r.waitFrames(quint16(read), from));
        // The wait above ends with the request; this pause leaves time for the answer to reach the
        // widgets before the grab.
        r.settle(300);
        // Saved before the layout is judged, so a row that fails there still leaves its picture.
        QVERIFY(layout::saveShot(r.container.get(), file));
        const QStringList problems = layout::problems(pages[index]);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    // The pages shot here are the Basic container's, in its order: a
    // sub-page added to one of them only fails here.
    void shotsCoverTheContainer()
    {
        r.container->doLeavePage();
        qBasicPageBase basic(nullptr, 240, 0, 19);
        QStringList shot;
        for (const qPageTemplate *p : std::as_const(pages))
            shot << QLatin1String(p->metaObject()->className());
        QStringList hosted;
        for (int i = 0; i < basic.pageCount(); ++i)
            hosted << QLatin1String(basic.page(i)->metaObject()->className());
        // Ordered lists of class names are compared, so two swapped pages fail just as a missing
        // one does.
        QCOMPARE(shot, hosted);
    }

    // Clicks the calibration button once, waits for the start command and takes the picture while
    // the button offers to finish.
    void calibrationRunning()
    {
        r.container->focusPage(2);
        r.settle(200);
        auto *start = pages[2]->findChild<QPushButton *>("pB_ADJUST");
        QVERIFY(start);
        const int from = r.mark();
        start->click();
        QVERIFY(r.waitFrames(uvo::cmd_rc_cali_start, from));
        QCOMPARE(start->text(), QString("FINISH"));
        r.settle(300);
        QVERIFY(layout::saveShot(r.container.get(), "basic-rc-calibrating.png"));
        QVERIFY2(layout::problems(pages[2]).isEmpty(), qPrintable(layout::problems(pages[2]).join("\n")));
        // The button reads FINISH now, so this click ends the run; page and simulator are used
        // again by later cases.
        start->click();
    }

    // The controller locks the basic gains (bit 15 of the knob word clear):
    // their boxes are drawn greyed like their knob combos, in both
    // languages; the attitude gains stay editable.
    void gainPageBasicLocked_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("zh_CN") << "zh_CN";
    }
    void gainPageBasicLocked()
    {
        QFETCH(QString, lang);
        // Has to be in force before the container below is built, and stays so until the row ends.
        layout::PageLanguage language(lang);
        QVERIFY(language.ok(lang));
        r.container->doLeavePage();
        bool locked = false;
        // Keep the result in a named variable: it holds the lock for the rest of the scope and
        // undoes it on the way out, also when a check returns early.
        const auto unlock = gain_rig::lockBasicGains(r.sim, &locked);
        QVERIFY(locked);
        qBasicPageBase basic(nullptr, 0, 0, 19);
        basic.show();
        basic.focusPage(3);
        // Focusing may already have sent a read. Leaving and entering again puts a fresh one after
        // the mark.
        basic.doLeavePage();
        const int from = r.mark();
        basic.doEnterPage();
        QVERIFY(r.waitFrames(uvo::cmd_fbl_read, from));
        QWidget *gain = basic.page(3);
        QVERIFY(QTest::qWaitFor([&] { return gain_rig::showsBasicGainsLocked(gain); }, testwait::kEventMs));
        r.settle(300);
        QVERIFY(layout::saveShot(&basic, QStringLiteral("basic-gain-locked-%1.png").arg(lang)));
        // Collected first and checked last: a failing QVERIFY2 returns at once and would skip
        // leaving the page.
        const QStringList problems = layout::problems(gain);
        basic.doLeavePage();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    void extendedGainPage()
    {
        qGain page(nullptr, 0, 0, 3);
        r.container->doLeavePage();
        // This page sits in no container, so the test itself registers it to receive the
        // controller's replies.
        uvo::g_SimpleDevIo.addListener(&page);
        page.show();
        page.doEnterPage();
        QTest::qWait(600);
        for (int tab : {0, 1}) {
            page.findChild<QTabWidget *>("Gain_tabWidget")->setCurrentIndex(tab);
            KELUM_CHECK_SCREEN(&page, QString("extended-gain-%1.png").arg(tab));
        }
        page.doLeavePage();
        // The page is a local object, so it must be taken off the listener list before it is
        // destroyed at the end of the function.
        uvo::g_SimpleDevIo.removeListener(&page);
    }

    // The transmitter page's Extend/Basic button and the extended gain
    // page's Advance/Basic buttons name the help item their container shows.
    void helpFollowsTheTab()
    {
        r.container->doLeavePage();
        qBasicPageBase basic(nullptr, 240, 0, 19);
        basic.focusPage(2);
        auto *change = basic.pTxCali->findChild<QPushButton *>("pushButtonChangeTab");
        QVERIFY(change);
        // Clears whatever an earlier page left, so the first comparison can only be met by the
        // click.
        qPageTemplate::resetShownHelpItem();
        change->click();
        QCOMPARE(qPageTemplate::shownHelpItem(), QString("Remote_Control_Extend"));
        change->click();
        QCOMPARE(qPageTemplate::shownHelpItem(), QString("Remote_Control"));
        basic.doLeavePage();

        qGain gain(nullptr, 0, 0, 3);
        auto *tabs = gain.findChild<QTabWidget *>("Gain_tabWidget");
        QVERIFY(tabs);
        QSignalSpy help(&gain, &qGain::helpRequested);
        for (int round = 1; round <= 2; ++round) {
            gain.ChangeTabPage(); // what the Advance and Basic buttons do
            // One signal for each switch: a missing or doubled one puts the count out of step with
            // the round.
            QCOMPARE(help.size(), round);
            // The expected item is taken from the tab now current, so the check holds whichever
            // tab the page starts on.
            QCOMPARE(help.last().first().toString(), tabs->currentIndex() == 1 ? QString("Gain_AdvanceParameters")
                                                                               : QString("Gain_BasicParameters"));
        }
    }

    // The pictures carry words: each language shows its own drawings.
    void motorTestDialog_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("zh_CN") << "zh_CN";
    }
    void motorTestDialog()
    {
        QFETCH(QString, lang);
        layout::ScopedLanguage language(lang);
        QVERIFY(language.ok(lang));
        qMotorTestDlg dlg(nullptr);
        // English pictures lie directly under :/mult/, the others under a language folder, such as
        // :/zh_CN/mult/.
        const QString folder = lang == QLatin1String("en_US") ? QStringLiteral(":/mult/")
                                                               : QStringLiteral(":/%1/mult/").arg(lang);
        for (int code : {2, 16, 17, 64}) {
            dlg.setAircraftType(code);
            QVERIFY2(dlg.aircraftPicture().startsWith(folder), qPrintable(dlg.aircraftPicture()));
            // A path can have the right prefix and still name no picture; loading it then gives a
            // null pixmap.
            QVERIFY(!QPixmap(dlg.aircraftPicture()).isNull());
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // Keeps the languages from overwriting each other's shots: code 16 gives
            // motor-test-16.png and motor-test-16-zh_CN.png.
            const QString suffix = lang == QLatin1String("en_US") ? QString() : QLatin1Char('-') + lang;
            KELUM_CHECK_SCREEN(&dlg, QString("motor-test-%1%2.png").arg(code).arg(suffix));
        }
        dlg.hide();
    }
};

QTEST_MAIN(TestBasicScreens)
#include "tst_basic_screens.moc"

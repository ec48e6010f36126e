// The View tab as the user sees it, connected to the simulated controller
// with seeded records and moving channels: in its container and in the main
// window after the parameter load, in English and Chinese, grabbed with the
// program's own fonts and put through the shared layout checks.

#include "LayoutCheck.h"
#include "GainRig.h"
#include "PageContainers.h"
#include "WindowRig.h"
#include "qMainPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>

using rig::Rig;

namespace {

// The form puts neighbouring rows and groups one pixel into each other, so
// that they share a border line.
layout::Allow designedOverlaps()
{
    layout::Allow allow;
    allow.overlaps = {{"label_5", "label_6"},   {"label_6", "label_7"},     {"label_17", "label_18"},
                      {"label_18", "label_19"}, {"groupBox_2", "groupBox"}, {"groupBox", "groupBox_3"},
                      {"GB_Monitor", "groupBox"}};
    return allow;
}

} // namespace

class TestViewScreens : public QObject {
    Q_OBJECT
private:
    Rig r;
    QTranslator chinese;

    void seedController()
    {
        qox::tagSwash swash{};
        swash.nMixerCode = 18;
        r.sim.setRecord(uvo::cmd_swash_ack, rig::bytesOf(swash));
        qox::tagMounting m{0.0f, 0.0f, 0.0f, 0.12f, -0.085f, 0.25f, 0};
        r.sim.setRecord(uvo::cmd_mounting_ack, rig::bytesOf(m));
        qox::tagFBL fbl = rig::recordOf<qox::tagFBL>(r.sim.record(uvo::cmd_fbl_ack));
        fbl.nKnob = 0x8000 | (1 << 2) | (2 << 6);
        fbl.nRollGain = 500; // the widest value a box shows
        fbl.nYawGain = 95;
        fbl.nPitchGain = 150;
        r.sim.setRecord(uvo::cmd_fbl_ack, rig::bytesOf(fbl));
        qox::tagHighFreqKnob hf{0x8000 | (1 << 4), 400, 185, 250};
        r.sim.setRecord(uvo::cmd_hfknob_ack, rig::bytesOf(hf));
        qox::tagReceiver receiver{2, 1};
        r.sim.setRecord(uvo::cmd_receiver_ack, rig::bytesOf(receiver));
        qox::tagIdleSpeed idle{8, {}};
        r.sim.setRecord(uvo::cmd_idle_speed_ack, rig::bytesOf(idle));
        qox::tagFailSafe fs = rig::recordOf<qox::tagFailSafe>(r.sim.record(uvo::cmd_failsafe_ack));
        fs.nFailsafeMethod = 1;
        fs.nIocMode = 1;
        r.sim.setRecord(uvo::cmd_failsafe_ack, rig::bytesOf(fs));
        qox::tagVoltage v = rig::recordOf<qox::tagVoltage>(r.sim.record(uvo::cmd_voltage_ack));
        v.nCells = 3;
        v.nFirstLevel = 10500;
        v.nSecondLevel = 9900;
        v.nFirstAction = 1;
        r.sim.setRecord(uvo::cmd_voltage_ack, rig::bytesOf(v));
        qox::tagGimbal g = rig::recordOf<qox::tagGimbal>(r.sim.record(uvo::cmd_gimbal_ack));
        g.bOutput = 1;
        r.sim.setRecord(uvo::cmd_gimbal_ack, rig::bytesOf(g));
        static const quint16 fn[] = {1, 2, 5, 3, 4, 7, 8};
        for (int i = 0; i < 7; ++i)
            r.sim.setRcFunction(i, fn[i]);
        r.sim.setAnimateLive(true);
    }

    // Chinese: the pack beside the programs, and the shared texts again.
    void useLanguage(const QString &lang)
    {
        QCoreApplication::removeTranslator(&chinese);
        if (lang == QLatin1String("zh_CN")) {
            QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + "/language/kelum_zh_CN.qm"));
            QCoreApplication::installTranslator(&chinese);
        }
        SingletonEx<qResources>::_instance->initial();
    }

    // The page has shown the seeded records and a few polls of the channels.
    static bool filled(qMainPage *page)
    {
        return QTest::qWaitFor(
            [&] {
                auto *mixer = rig::child<QLabel>(page, "label_tip_8");
                auto *cells = rig::child<QLabel>(page, "label_tip_32");
                auto *voltage = rig::child<QLabel>(page, "label_tip_30");
                return mixer->text() != QLatin1String("NONE") && cells->text() != QLatin1String("NONE")
                       && voltage->text() != QLatin1String("NONE") && page->fblReceived() && page->hfKnobReceived();
            },
            testwait::kEventMs);
    }

private slots:
    void initTestCase()
    {
        layout::useProgramFonts();
        // With the command queue: the last test puts the window around the
        // link.
        QVERIFY(r.start(0, 17, rig::windowLink()));
        seedController();
        QVERIFY(r.open());
    }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&chinese);
        r.stop();
    }

    // With a live voltage under 4 V (USB power) the voltage group shows
    // "DISCONNECTED", its longest text.
    void viewTab_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("liveMv"); // 0: the simulator's moving voltage
        QTest::newRow("en_US") << "en_US" << 0;
        QTest::newRow("zh_CN") << "zh_CN" << 0;
        QTest::newRow("en_US, 3000 mV") << "en_US" << 3000;
        QTest::newRow("zh_CN, 3000 mV") << "zh_CN" << 3000;
    }
    void viewTab()
    {
        QFETCH(QString, lang);
        QFETCH(int, liveMv);
        useLanguage(lang);
        r.sim.setAnimateLive(liveMv == 0);
        if (liveMv)
            r.sim.setLiveVoltage(quint16(liveMv));
        auto animateAgain = qScopeGuard([this] { r.sim.setAnimateLive(true); });
        qPageTemplate container(nullptr, 0, 0, 17);
        auto *page = new qMainPage(nullptr, 0, 1, 18);
        container.addTabPage(page);
        container.show();
        container.focusPage(0);
        QVERIFY(filled(page));
        auto *voltage = rig::child<QLabel>(page, "label_tip_30");
        if (liveMv) {
            const QString disconnected = QCoreApplication::translate("qMainPage", "DISCONNECTED");
            QVERIFY(QTest::qWaitFor([&] { return voltage->text() == disconnected; }, testwait::kEventMs));
        }
        r.settle(500);
        const QString file = liveMv ? QStringLiteral("view-disconnected-%1.png").arg(lang)
                                    : QStringLiteral("view-%1.png").arg(lang);
        QVERIFY(layout::saveShot(&container, file));
        const QStringList problems = layout::problems(page, designedOverlaps());
        page->doLeavePage();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
        // The value is drawn whole, inside the group's frame.
        auto *group = rig::child<QGroupBox>(page, "groupBox_8");
        const int advance = voltage->fontMetrics().horizontalAdvance(voltage->text());
        QVERIFY2(voltage->width() >= advance, qPrintable(QString("%1 < %2").arg(voltage->width()).arg(advance)));
        const QRect inGroup(voltage->mapTo(group, QPoint(0, 0)), voltage->size());
        QVERIFY2(group->contentsRect().contains(inGroup),
                 qPrintable(QString("label %1,%2 %3x%4 in %5 wide contents")
                                .arg(inGroup.x()).arg(inGroup.y()).arg(inGroup.width()).arg(inGroup.height())
                                .arg(group->contentsRect().right())));
    }

    // The controller locks the basic gains (bit 15 of the knob word clear):
    // their boxes are drawn greyed like their knob combos, the attitude
    // gains stay editable.
    void basicGainsLocked_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("zh_CN") << "zh_CN";
    }
    void basicGainsLocked()
    {
        QFETCH(QString, lang);
        useLanguage(lang);
        bool locked = false;
        const auto unlock = gain_rig::lockBasicGains(r.sim, &locked);
        QVERIFY(locked);
        qPageTemplate container(nullptr, 0, 0, 17);
        auto *page = new qMainPage(nullptr, 0, 1, 18);
        container.addTabPage(page);
        container.show();
        container.focusPage(0);
        QVERIFY(filled(page));
        QVERIFY(QTest::qWaitFor([&] { return !page->updatePending() && gain_rig::showsBasicGainsLocked(page); },
                                testwait::kEventMs));
        r.settle(300);
        QVERIFY(layout::saveShot(&container, QStringLiteral("view-basic-locked-%1.png").arg(lang)));
        const QStringList problems = layout::problems(page, designedOverlaps());
        page->doLeavePage();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    // The main window as it comes up on a connection: the View tab in front,
    // filled by the parameter load.
    void mainWindowLoaded_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("file");
        QTest::newRow("en_US") << "en_US" << "mainwindow_loaded.png";
        QTest::newRow("zh_CN") << "zh_CN" << "mainwindow_loaded_zh_CN.png";
    }
    void mainWindowLoaded()
    {
        QFETCH(QString, lang);
        QFETCH(QString, file);
        useLanguage(lang);
        uvo::g_SimpleDevIo.DevClose();
        QSignalSpy finished(r.link->queue(), &uvo::qCmdQueue::queuefinished);
        AppAssembly window(r.link.get(), rig::windowOptions({PageContainer::View}));
        qMainFrame *frame = window.window();
        qMainPageBase *view = window.containers().view;
        frame->show();
        QVERIFY(r.open());
        QVERIFY(QTest::qWaitFor([&] { return finished.count() > 0; }, testwait::kEventMs));
        QVERIFY(filled(view->pMainPage));
        r.settle(500);
        QVERIFY(layout::saveShot(frame, file));
        const QStringList problems = layout::problems(view->pMainPage, designedOverlaps());
        window.tearDown();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(TestViewScreens)
#include "tst_view_screens.moc"

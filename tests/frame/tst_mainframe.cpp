// Main window: tab strip arithmetic and scrolling, tab focus and show rules,
// dragging, the traffic lamp, error-code tips; language selection and menu.

#include "AppAssembly.h"
#include "WaitBound.h"
#include "AppGlobals.h"
#include "FileChooser.h"
#include "Language.h"
#include "LayoutCheck.h"
#include "MessageBox.h"
#include "StdoutCapture.h"
#include "UnwritableStore.h"
#include "qAppModel.h"
#include "qImageButton.h"
#include "qMainFrame.h"
#include "qPageButton.h"
#include "qPageTemplate.h"
#include "qResources.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// A page stub that lets the focus tests see page changes from outside. It overrides the two hooks
// and counts the calls, so a page entered twice or left without need shows up as a wrong number.
class CountingPage : public qPageTemplate {
public:
    CountingPage(const QString &name) : qPageTemplate(nullptr, 0, 0, 17)
    {
        setPageProperities(name, nullptr, QString());
    }
    void doEnterPage() override { ++enters; }
    void doLeavePage() override { ++leaves; }
    int enters = 0;
    int leaves = 0;
};

// English and simplified Chinese, as the program ships its list.
const QString kTwoLanguages = QStringLiteral(
    "<languages count=\"2\"><language value=\"1\" MenuText=\"English\" shortName=\"en_US\" file=\"kelum_en_US.qm\"/>"
    "<language value=\"2\" MenuText=\"简体中文\" shortName=\"zh_CN\" file=\"kelum_zh_CN.qm\"/></languages>");

// A program folder: the language list (none when empty) and, when asked,
// the Chinese pack.
bool setUpProgramFolder(const QString &dir, const QString &list, bool pack)
{
    // A null or empty list writes no config.xml at all, which is how the rows for a missing list
    // are made. Otherwise the text is written as UTF-8, since it holds Chinese menu names.
    if (!list.isEmpty()) {
        QFile f(dir + QStringLiteral("/config.xml"));
        if (!f.open(QIODevice::WriteOnly) || f.write(list.toUtf8()) < 0)
            return false;
    }
    // Without a pack the folder is ready here. With one, the pack is copied from the language
    // folder beside the test executable; QFile::copy refuses to overwrite, so dir has to be a
    // fresh folder. A failed step gives false, which callers check before going on.
    return !pack
        || (QDir(dir).mkpath(QStringLiteral("language"))
            && QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/language/kelum_zh_CN.qm"),
                           dir + QStringLiteral("/language/kelum_zh_CN.qm")));
}

// Reads the picture set as the widget's background brush rather than rendering the widget, so it
// also works on a window that was not shown. Images of different formats compare unequal in Qt,
// hence the conversion to ARGB32, which the expected pictures go through too.
QImage backgroundOf(QWidget *w)
{
    return w->palette().brush(w->backgroundRole()).texture().toImage().convertToFormat(
        QImage::Format_ARGB32);
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each test
// and around each row of a data-driven one, so rows do not share a window. Slots ending in _data
// supply the rows. Tests that need their own language list call cleanup() and init() again
// themselves, because the window takes its language menu from the globals in force when it is
// built.
class tst_MainFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sixTabsFit();
    void threePerViewScrolls();
    void zeroWidthTabsKeepOnePerView();
    void focusAndShowRules();
    void lockedTabReportsNavigation();
    void dragOnlyFromBars_data();
    void dragOnlyFromBars();
    void trafficLamp();
    void errorCodeTips();

    void initLanguageCases_data();
    void initLanguageCases();
    void saveDialogSpeaksTheLanguage_data();
    void saveDialogSpeaksTheLanguage();
    void languageMenu_data();
    void languageMenu();
    void languageBoxOpensItsMenu_data();
    void languageBoxOpensItsMenu();
    void choosingALanguageStoresIt();
    void languageNotKeptIsTold_data();
    void languageNotKeptIsTold();

private:
    // Owns the assembly that the window belongs to. It is rebuilt by init() and dropped by
    // cleanup().
    std::unique_ptr<AppAssembly> app;
    // Borrowed from app, and valid only between init() and cleanup().
    qMainFrame *frame = nullptr;
    // The pages in tab order, so tabs[i] belongs to frame->tabButton(i). The pointers go stale
    // once the window is rebuilt, which is why init() clears the list.
    QList<CountingPage *> tabs;
    void addTabs(int n);
    void finishAnimation();
    QTemporaryDir dir;
};

void tst_MainFrame::initTestCase()
{
    // The resources have to be in place before the first window is built, since later tests reach
    // the skin's pictures through qResources::_instance.
    auto *res = new qResources(qApp);
    res->initial();
    // A language that has no tips folder, so that errorCodeTips() exercises the fallback to en_US.
    // The tests that set a real language are declared after it and run later.
    qAppModel::_instance->valueAt("language") = QStringLiteral("xx_XX");
}

void tst_MainFrame::init()
{
    // The flag is static and outlives a window. lockedTabReportsNavigation() clears it, so it is
    // set again here before the next test presses a tab.
    qPageButton::bEnableAll = true;
    app = std::make_unique<AppAssembly>(nullptr, windowOnly());
    frame = app->window();
    tabs.clear();
}

void tst_MainFrame::cleanup()
{
    app.reset();
    frame = nullptr;
    // The responders installed by tests capture local variables by reference. One left in place
    // would write into a dead list when a later test brings up a message box.
    KelumMessageBox::setResponder(nullptr);
}

void tst_MainFrame::addTabs(int n)
{
    for (int i = 0; i < n; ++i) {
        auto *p = new CountingPage(QStringLiteral("T%1").arg(i));
        tabs << p;
        frame->addTabPage(p);
    }
    // One refresh after the whole batch: the tab positions and the group arithmetic depend on the
    // final number of tabs. No page is focused by this, so currentPage() is still -1 until a test
    // chooses one.
    frame->refreshTabs();
}

void tst_MainFrame::finishAnimation()
{
    // Ends the 200 ms slide at once: the group reports finished.
    QParallelAnimationGroup &g = frame->scrollAnimations();
    // A slide has to be under way, which also proves that the scroll call before it did something.
    // A failed check here returns from this helper only; the calling test carries on to its own
    // checks.
    QVERIFY(g.state() == QAbstractAnimation::Running);
    // Jumping to the end stops the group synchronously, so the caller can check tabView() and the
    // button positions right away without running the event loop.
    g.setCurrentTime(g.totalDuration());
    QCOMPARE(g.state(), QAbstractAnimation::Stopped);
}

void tst_MainFrame::sixTabsFit()
{
    addTabs(6);
    // With tabs 134 wide, six take 804 pixels and fit in one group. The last group is then group
    // 0, and neither scroll button has anywhere to go.
    QCOMPARE(frame->tabsPerView(), 6);
    QCOMPARE(frame->lastTabView(), 0);
    QVERIFY(!frame->scrollUpButton()->isEnabled());
    QVERIFY(!frame->scrollDownButton()->isEnabled());
    for (int i = 0; i < 6; ++i)
        QCOMPARE(frame->tabButton(i)->geometry(), QRect(i * 134, 0, 134, 60));
    // The page area of the skin.
    QCOMPARE(tabs[0]->geometry(), QRect(0, 0, 868, 496));
}

void tst_MainFrame::threePerViewScrolls()
{
    // The width is set before the tabs are added. It is 452 pixels, and 452 / 134 leaves room for
    // three whole tabs; the spare 50 must not count as a fourth.
    frame->tabStripWidget()->setFixedWidth(3 * 134 + 50);
    addTabs(7);
    QCOMPARE(frame->tabsPerView(), 3);
    // Seven tabs in groups of three make the groups 0-2, 3-5 and 6, so the index of the last group
    // is 2.
    QCOMPARE(frame->lastTabView(), 2);
    QVERIFY(!frame->scrollUpButton()->isEnabled());
    QVERIFY(frame->scrollDownButton()->isEnabled());

    // Indexed by group number: group 1 starts at tab 3, group 2 at tab 6.
    const QList<int> firstOfGroup{0, 3, 6};
    for (int step = 1; step <= 2; ++step) {
        frame->scrollPageDown();
        QVERIFY(!frame->scrollDownButton()->isEnabled()); // during the slide
        finishAnimation();
        QCOMPARE(frame->tabView(), step);
        const int first = firstOfGroup[step];
        // Each tab of the group now in view must sit at the place a tab of group 0 had before. In
        // group 2 the loop ends after tab 6, because 6 + 1 is no longer below 7.
        for (int k = 0; first + k < 7 && k < 3; ++k)
            QCOMPARE(frame->tabButton(first + k)->geometry(), QRect(k * 134, 0, 134, 60));
    }
    QVERIFY(!frame->scrollDownButton()->isEnabled()); // the last group shows one tab
    QVERIFY(frame->scrollUpButton()->isEnabled());
    frame->scrollPageDown(); // nothing after the last group
    QCOMPARE(frame->tabView(), 2);

    for (int step = 1; step <= 2; ++step) {
        frame->scrollPageUp();
        // The button of the direction being scrolled is disabled during the slide, so a second
        // click cannot start another slide on top of the first.
        QVERIFY(!frame->scrollUpButton()->isEnabled());
        finishAnimation();
    }
    QCOMPARE(frame->tabView(), 0);
    // After two steps down and two up, the first three tabs must be back exactly where they
    // started, without an offset left over from the slides.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(frame->tabButton(k)->geometry(), QRect(k * 134, 0, 134, 60));
    QVERIFY(!frame->scrollUpButton()->isEnabled());
    frame->scrollPageUp(); // group 0: nothing before it
    QCOMPARE(frame->tabView(), 0);
}

void tst_MainFrame::zeroWidthTabsKeepOnePerView()
{
    qResources *res = qResources::_instance;
    const QString saved = res->imgTabItemLeft[0];
    // The tabs are built while their left picture names a resource that does not exist, so no
    // width can be taken from it. The arithmetic divides by the tab width and must still arrive at
    // one tab per view, not at a division by zero.
    res->imgTabItemLeft[0] = QStringLiteral(":/missing/tab.png");
    addTabs(3);
    // Put back before the checks: a failing QCOMPARE returns at once, and the shared resource
    // object would keep the missing picture for the tests that follow.
    res->imgTabItemLeft[0] = saved;
    QCOMPARE(frame->tabsPerView(), 1);
    // Three tabs at one per view are the groups 0, 1 and 2.
    QCOMPARE(frame->lastTabView(), 2);
}

void tst_MainFrame::focusAndShowRules()
{
    addTabs(3);
    frame->focusPage(0);
    QCOMPARE(frame->currentPage(), 0);
    QCOMPARE(tabs[0]->enters, 1);
    QVERIFY(frame->tabButton(0)->isHighlighted());
    frame->focusPage(0); // already current: no leave, no enter
    QCOMPARE(tabs[0]->enters, 1);
    QCOMPARE(tabs[0]->leaves, 0);
    // Out-of-range indexes are ignored by focusPage() and leave page 0 current, unlike showPage()
    // below, which clamps an index that is too high.
    frame->focusPage(7); // out of range
    frame->focusPage(-1);
    QCOMPARE(frame->currentPage(), 0);
    frame->focusPage(2);
    QCOMPARE(tabs[0]->leaves, 1);
    // The window itself is not shown in this test, so isVisible() would be false for any page.
    // isHidden() tells whether the page was hidden explicitly.
    QVERIFY(tabs[0]->isHidden());
    QCOMPARE(tabs[2]->enters, 1);
    QVERIFY(frame->tabButton(2)->isHighlighted());
    QVERIFY(!frame->tabButton(0)->isHighlighted());
    frame->showPage(9); // beyond the last: the last
    QCOMPARE(frame->currentPage(), 2);
    // showPage has no "already current" check: the page is left and entered again.
    QCOMPARE(tabs[2]->leaves, 1);
    QCOMPARE(tabs[2]->enters, 2);
    // Leaves every page, whether it is current or not: page 1, which was never entered, goes from
    // 0 leaves to 1, while pages 0 and 2 go from 1 to 2.
    frame->_leaveAllPages();
    QCOMPARE(tabs[0]->leaves, 2);
    QCOMPARE(tabs[1]->leaves, 1);
    QCOMPARE(tabs[2]->leaves, 2);
}

void tst_MainFrame::lockedTabReportsNavigation()
{
    addTabs(2);
    QSignalSpy locked(frame, &qMainFrame::s_navigator_disabled);
    // With the tabs locked, a press must be reported through the signal instead of changing the
    // page. As no page was focused before, the current page stays at -1.
    qPageButton::bEnableAll = false;
    QTest::mousePress(frame->tabButton(1), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(locked.count(), 1);
    QCOMPARE(frame->currentPage(), -1);
}

void tst_MainFrame::dragOnlyFromBars_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("drags");
    QTest::newRow("title bar") << QStringLiteral("barMenu") << true;
    QTest::newRow("status bar") << QStringLiteral("barStatus") << true;
    QTest::newRow("page area") << QStringLiteral("pageCur") << false;
}

void tst_MainFrame::dragOnlyFromBars()
{
    QFETCH(QString, where);
    QFETCH(bool, drags);
    // A known starting place, clear of the screen's edges, so the window can follow the pointer.
    frame->move(100, 100);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QWidget *area = frame->findChild<QWidget *>(where);
    QVERIFY(area);
    // A point inside the area under test, expressed in window coordinates. The events go straight
    // to the window rather than to the child widget, so the window has to work out from this
    // position which area was hit.
    const QPoint at = area->mapTo(frame, QPoint(60, 8));
    const QPoint before = frame->pos();
    QMouseEvent press(QEvent::MouseButtonPress, at, frame->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &press);
    QCOMPARE(frame->isDragging(), drags);
    // The pointer travels 40 right and 25 down. A dragged window keeps the grabbed point under the
    // pointer, so its new position is the global pointer position minus that point: a window whose
    // contents start at 100,100 ends at 140,125. Outside the bars it must not move at all.
    const QPoint global = frame->mapToGlobal(at) + QPoint(40, 25);
    // A move event carries no button of its own. The held left button is given in the button
    // state, as Qt does for real moves.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(40, 25), global, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QCOMPARE(frame->pos(), drags ? global - at : before);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(frame, &release);
    // Holds for the page area as well, where the press began no drag and the release has nothing
    // to end.
    QVERIFY(!frame->isDragging());
}

void tst_MainFrame::trafficLamp()
{
    const qResources *res = qResources::_instance;
    const QImage recv = QImage(res->imgTransfer[0]).convertToFormat(QImage::Format_ARGB32);
    const QImage send = QImage(res->imgTransfer[1]).convertToFormat(QImage::Format_ARGB32);
    QTimer *timer = frame->trafficLampTimer();
    QCOMPARE(timer->interval(), 40);
    QVERIFY(timer->isSingleShot());
    // At rest the lamp shows the second picture, the same one that the timer brings back at the
    // end of this test.
    QCOMPARE(backgroundOf(frame->trafficLamp()), send);

    // From rest, one transfer lights the lamp with the first picture and starts the 40 ms timer
    // that will put it out.
    frame->_dataTransfer(false);
    QVERIFY(timer->isActive());
    QVERIFY(!frame->trafficLampIdle());
    QCOMPARE(backgroundOf(frame->trafficLamp()), recv);

    // A second transfer while lit neither restarts the timer nor repaints.
    timer->stop();
    frame->_dataTransfer(true);
    QVERIFY(!timer->isActive());
    QCOMPARE(backgroundOf(frame->trafficLamp()), recv);

    // The lamp is still lit, so this call is ignored like the one before and starts nothing. The
    // timer stopped above therefore has to be started by hand before the lamp can go back to rest.
    frame->_dataTransfer(false);
    timer->start();
    QTRY_VERIFY_WITH_TIMEOUT(frame->trafficLampIdle(), testwait::kEventMs); // the 40 ms timer fires
    QCOMPARE(backgroundOf(frame->trafficLamp()), send);
}

void tst_MainFrame::errorCodeTips()
{
    // The language of the window has no tips: the en_US tree answers.
    const QString en = frame->getToolTipText(QStringLiteral("error_button"));
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/doc/en_US/tips/errorcode/error_button.tips"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(en, QString::fromUtf8(f.readAll()));
    // Guards the comparison above, which would also hold if the tip and its file were both empty.
    QVERIFY(!en.isEmpty());
    QCOMPARE(frame->getToolTipText(QStringLiteral("no_such_tip")), QString());
}

// --- language -------------------------------------------------------------------

void tst_MainFrame::initLanguageCases_data()
{
    // stored: settings value ("" = no key); list: config.xml ("" = missing);
    // pack: the zh_CN pack is present.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("pack");
    // Compared as a prefix of what is printed, so rows may stop before a part that varies, such as
    // the parser's message or a folder path. An empty value means that nothing at all may be
    // printed.
    QTest::addColumn<QString>("output");
    // The language the program ends up using. It is zh_CN or zh_TW only where a pack was really
    // loaded; in the other rows it falls back to en_US.
    QTest::addColumn<QString>("model");
    // The expected g_langShortName, which may differ from the model: with the pack missing it
    // already names zh_CN while the model stays at en_US.
    QTest::addColumn<QString>("shortName");
    // toolkit: the toolkit's translations folder holds its packs (else an
    // empty folder stands for it); toolkitTexts: its dialogs speak the language.
    QTest::addColumn<bool>("toolkit");
    QTest::addColumn<bool>("toolkitTexts");

    const QString two = kTwoLanguages;
    const QString chinese = QString::number(int(QLocale::Chinese));
    QTest::newRow("no stored language (C locale system)")
        << QString() << two << true << QStringLiteral("Default language : C\n")
        << QStringLiteral("en_US") << QStringLiteral("C") << true << false;
    // The stored number is the toolkit's language number (English is 75 in Qt 6).
    QTest::newRow("English") << QString::number(int(QLocale::English)) << two << true
                             << QStringLiteral("Language :English \n") << QStringLiteral("en_US")
                             << QStringLiteral("en_US") << true << false;
    QTest::newRow("missing list") << chinese << QString() << true
                                  << QStringLiteral("Error:Language config file not found!\n")
                                  << QStringLiteral("en_US") << QStringLiteral("en_US") << true << false;
    QTest::newRow("parse error") << chinese << QStringLiteral("<languages count=\"2\"><oops></languages>")
                                 << true << QStringLiteral("config file parse error:")
                                 << QStringLiteral("en_US") << QStringLiteral("en_US") << true << false;
    // The count attribute decides how many entries are read. A matching Chinese entry stands in
    // the list, yet with a count of 0 it is not found and the program stays in English without a
    // message.
    QTest::newRow("no entries (count 0)")
        << chinese
        << QStringLiteral("<languages count=\"0\"><language MenuText=\"简体中文\" shortName=\"zh_CN\" file=\"kelum_zh_CN.qm\"/></languages>")
        << true << QString() << QStringLiteral("en_US") << QStringLiteral("en_US") << true << false;
    // The literal is split after the second escape because the C of Chinese is a hexadecimal digit
    // and would be read as part of it. The characters above 0x7F become single bytes again through
    // toLatin1() when the output is compared.
    QTest::newRow("pack missing") << chinese << two << false
                                  << QStringLiteral("Error:Language pack \xA1\xBE" "Chinese\xA1\xBFnot found!\n")
                                  << QStringLiteral("en_US") << QStringLiteral("zh_CN") << true << false;
    QTest::newRow("installed") << chinese << two << true
                               << QStringLiteral("App set language : Chinese\n")
                               << QStringLiteral("zh_CN") << QStringLiteral("zh_CN") << true << true;
    // Both entries count as Chinese, since only the language is stored and not the country. The
    // first in the list is taken, which makes the short name zh_TW. Both name the same pack file,
    // so the load succeeds whichever is picked.
    QTest::newRow("first entry of the language wins")
        << chinese
        << QStringLiteral("<languages count=\"2\"><language MenuText=\"繁體\" shortName=\"zh_TW\" file=\"kelum_zh_CN.qm\"/>"
                          "<language MenuText=\"简体中文\" shortName=\"zh_CN\" file=\"kelum_zh_CN.qm\"/></languages>")
        << true << QStringLiteral("App set language : Chinese\n") << QStringLiteral("zh_TW")
        << QStringLiteral("zh_TW") << true << true;
    // This row follows one whose toolkit texts were Chinese and expects English ones, so it also
    // shows that a toolkit translation does not linger from one initLanguage() call to the next.
    QTest::newRow("stored language not in the list")
        << QString::number(int(QLocale::German)) << two << true << QString()
        << QStringLiteral("en_US") << QStringLiteral("en_US") << true << false;
    // The program's own pack loads and its language is set all the same; only the toolkit's
    // standard texts stay English, and a line of output says so.
    QTest::newRow("installed, toolkit texts missing")
        << chinese << two << true << QStringLiteral("App set language : Chinese\nToolkit texts qtbase_zh_CN not found in ")
        << QStringLiteral("zh_CN") << QStringLiteral("zh_CN") << false << false;
}

void tst_MainFrame::initLanguageCases()
{
    QFETCH(QString, stored);
    QFETCH(QString, list);
    QFETCH(bool, pack);
    QFETCH(QString, output);
    QFETCH(QString, model);
    QFETCH(QString, shortName);
    QFETCH(bool, toolkit);
    QFETCH(bool, toolkitTexts);

    QTemporaryDir program;
    QTemporaryDir noToolkitTexts;
    QVERIFY(setUpProgramFolder(program.path(), list, pack));
    {
        // The block closes the settings before initLanguage() opens them. The store is wiped
        // first, because the row before may have left a language in it and an empty value here has
        // to mean that the key is absent.
        QSettings s(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu"));
        s.clear();
        if (!stored.isEmpty())
            s.setValue(QStringLiteral("language"), stored.toInt());
    }
    // Rows in which no entry is chosen expect to find this value untouched afterwards.
    g_langShortName = QStringLiteral("en_US");
    QTranslator translator;
    QByteArray printed;
    {
        // The capture lives only in this block, so that messages of failing checks, which Qt Test
        // prints to standard output, are not swallowed.
        StdoutCapture capture;
        initLanguage(translator, program.path(), toolkit ? QString() : noToolkitTexts.path());
        printed = capture.finish();
    }
    // A text of the toolkit's standard buttons.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"), toolkitTexts);
    QCoreApplication::removeTranslator(&translator);
    if (output.isEmpty())
        QCOMPARE(printed, QByteArray());
    else
        QVERIFY2(printed.startsWith(output.toLatin1()), printed.constData());
    QCOMPARE(qAppModel::_instance->valueAt("language"), model);
    QCOMPARE(g_langShortName, shortName);
    // The translator holds texts exactly when the model has left English, so a failed load cannot
    // pass for an installed language.
    QCOMPARE(translator.isEmpty(), model == QLatin1String("en_US"));
    // The path is recorded even where the file is missing. The window later builds its language
    // menu from it.
    QCOMPARE(g_langConfigFile, program.filePath(QStringLiteral("config.xml")));
    if (stored.isEmpty()) // the system's language has been stored
        QCOMPARE(QSettings(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu")).value(QStringLiteral("language")).toInt(),
                 int(QLocale::system().language()));
}

void tst_MainFrame::saveDialogSpeaksTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("buttons"); // sorted
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringList{QStringLiteral("&Save"), QStringLiteral("Cancel")};
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << QStringList{QStringLiteral("保存(&S)"), QStringLiteral("取消")};
}

// The save dialog the Tools page opens, after the language was set up as at
// start-up with the user's stored choice; screenshots.
void tst_MainFrame::saveDialogSpeaksTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, buttons);
    layout::useProgramFonts();
    QTemporaryDir program;
    QVERIFY(setUpProgramFolder(program.path(), kTwoLanguages, true));
    // The temporary object writes the value out when it is destroyed at the end of the statement,
    // before initLanguage() reads the store.
    QSettings(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu"))
        .setValue(QStringLiteral("language"), int(QLocale(language).language()));
    QTranslator translator;
    {
        StdoutCapture capture;
        initLanguage(translator, program.path());
    }
    QTemporaryDir folder;
    // Opening it for writing creates an empty file that matches the *.kmlite filter, so the
    // dialog's listing has an entry to wait for.
    QFile(folder.filePath(QStringLiteral("earlier.kmlite"))).open(QIODevice::WriteOnly);

    QStringList seen;
    // getSaveFileName() blocks in the dialog's own event loop. The timer fires inside that loop,
    // inspects the dialog and closes it; until the dialog is visible, each tick just returns.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before anything else, as the wait further down runs the event loop and another
        // tick would enter this function a second time.
        answer.stop();
        if (auto *box = dialog->findChild<QDialogButtonBox *>())
            for (QAbstractButton *b : box->buttons())
                seen << b->text();
        // The order of the buttons depends on the platform's style, so both sides are compared
        // sorted.
        seen.sort();
        // The listing fills from a worker thread.
        auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        (void)QTest::qWaitFor([&] { return view && view->model()->rowCount(view->rootIndex()) > 0; }, testwait::kEventMs);
        layout::saveShot(dialog, QStringLiteral("save_dialog_%1.png").arg(language));
        // Cancelling ends the blocking call, which then returns an empty name.
        dialog->reject();
    });
    answer.start(20);
    const QString chosen = KelumFileChooser::getSaveFileName(nullptr, QString(), folder.path(),
                                                             QStringLiteral("*.kmlite"));
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(chosen, QString());
    QCOMPARE(seen, buttons);
}

void tst_MainFrame::languageMenu_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("actions");
    QTest::addColumn<QString>("buttonText");
    // The comment between the entries must not be taken for an entry: Chinese has to remain action
    // 1 with b.qm as its data, as the test checks.
    const QString two = QStringLiteral(
        "<languages count=\"2\"><language MenuText=\"English\" shortName=\"en_US\" file=\"a.qm\"/>"
        "<!-- comment --><language MenuText=\"简体中文\" shortName=\"zh_CN\" file=\"b.qm\"/></languages>");
    QTest::newRow("English checked") << two << QStringLiteral("en_US") << 2 << QStringLiteral("English ");
    // For a language other than English the button adds the word Language in brackets, so that a
    // user who cannot read the name still recognises the box.
    QTest::newRow("Chinese checked") << two << QStringLiteral("zh_CN") << 2
                                     << QStringLiteral("简体中文(Language) ");
    QTest::newRow("count 0 hides the button")
        << QStringLiteral("<languages count=\"0\"><language MenuText=\"English\" shortName=\"en_US\" file=\"a.qm\"/></languages>")
        << QStringLiteral("en_US") << 0 << QString();
    QTest::newRow("parse error hides the button") << QStringLiteral("<languages count=\"2\">") << QStringLiteral("en_US")
                                                  << 0 << QString();
    QTest::newRow("no list hides the button") << QString() << QStringLiteral("en_US") << 0 << QString();
}

void tst_MainFrame::languageMenu()
{
    QFETCH(QString, list);
    QFETCH(QString, current);
    QFETCH(int, actions);
    QFETCH(QString, buttonText);
    // The window built by init() has read the list that was in force then. It is dropped here and
    // built again below, after the list and the current language have been set.
    cleanup();
    QTemporaryDir program;
    g_langConfigFile = program.filePath(QStringLiteral("config.xml"));
    if (!list.isEmpty()) {
        QFile f(g_langConfigFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(list.toUtf8());
    }
    g_langShortName = current;
    init();
    QCOMPARE(frame->languageMenuActions().size(), actions);
    // isHidden() reports an explicit hide, so it can be checked although the window was not shown.
    QCOMPARE(frame->languageButton()->isHidden(), actions == 0);
    QCOMPARE(frame->languageButton()->text(), buttonText);
    if (actions) {
        QCOMPARE(frame->languageMenuActions()[1]->whatsThis(), QStringLiteral("zh_CN"));
        QCOMPARE(frame->languageMenuActions()[1]->data().toString(), QStringLiteral("b.qm"));
        // Exactly one entry may be ticked: none would hide which language is in use, and two would
        // mean that the entries do not exclude each other.
        int checked = 0;
        for (QAction *a : frame->languageMenuActions())
            checked += a->isChecked();
        QCOMPARE(checked, 1);
    }
}

void tst_MainFrame::languageBoxOpensItsMenu_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("current");
    QTest::newRow("English") << kTwoLanguages << QStringLiteral("en_US");
    QTest::newRow("Chinese") << kTwoLanguages << QStringLiteral("zh_CN");
    // A menu wider than the room between the box and the window's edge.
    QTest::newRow("long entry in the menu")
        << QStringLiteral("<languages count=\"2\"><language MenuText=\"English\" shortName=\"en_US\" file=\"a.qm\"/>"
                          "<language MenuText=\"A language whose name runs long in the menu\" shortName=\"de_DE\" "
                          "file=\"b.qm\"/></languages>")
        << QStringLiteral("en_US");
}

// The light field at the right end of the title bar is the language box: a
// click anywhere in it, as a user aims at it, opens the menu, and the menu
// opens inside the window. Screenshots of the open menu.
void tst_MainFrame::languageBoxOpensItsMenu()
{
    QFETCH(QString, list);
    QFETCH(QString, current);
    // The window must be rebuilt for this row's list and language, and the fonts are set in
    // between so that the new window is laid out with them.
    cleanup();
    layout::useProgramFonts();
    QTemporaryDir program;
    g_langConfigFile = program.filePath(QStringLiteral("config.xml"));
    {
        QFile f(g_langConfigFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(list.toUtf8());
    }
    g_langShortName = current;
    init();
    // Away from the screen's edges, which would hold a menu in on their own.
    frame->move(100, 100);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));

    // The field as drawn: the light pixels right of the logo in the title bar.
    QWidget *bar = frame->findChild<QWidget *>(QStringLiteral("barMenu"));
    QVERIFY(bar);
    const QImage title = frame->grab(bar->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
    QRect field;
    for (int y = 0; y < title.height(); ++y) {
        // The search begins two thirds along the bar, so light pixels of the logo in the middle
        // are left out. Each pixel with all three colours above 200 widens the rectangle, which
        // ends up as the bounding box of the drawn field.
        for (int x = title.width() * 2 / 3; x < title.width(); ++x) {
            const QRgb c = title.pixel(x, y);
            if (qRed(c) > 0xc8 && qGreen(c) > 0xc8 && qBlue(c) > 0xc8)
                field |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(field.width() > 40 && field.height() > 10, qPrintable(QStringLiteral("field %1,%2 %3x%4")
                                                                     .arg(field.x()).arg(field.y())
                                                                     .arg(field.width()).arg(field.height())));
    // The picture started at the bar's corner; from here on the field is in window coordinates, as
    // the clicks need.
    field.translate(bar->geometry().topLeft());
    // However wide the box, the logo stays in the middle of the bar.
    QWidget *logo = frame->findChild<QWidget *>(QStringLiteral("itemLogo"));
    QVERIFY(logo);
    // One pixel is allowed for rounding, as QRect::center() works in whole numbers.
    QVERIFY2(qAbs(logo->geometry().center().x() - bar->rect().center().x()) <= 1,
             qPrintable(QStringLiteral("logo %1..%2 in a bar of %3").arg(logo->x()).arg(logo->geometry().right())
                            .arg(bar->width())));

    const QRect window = frame->frameGeometry();
    const int middle = field.center().y();
    // Points near both ends, at a quarter and in the middle. A field from 700 to 799 gives 702,
    // 725, 749 and 797, so a part of the field that does not react to clicks is noticed.
    const QList<int> aims{field.left() + 2, field.left() + field.width() / 4, field.center().x(), field.right() - 2};
    for (int x : aims) {
        const QPoint at(x, middle);
        QRect opened;
        // An open menu can hold the click call in its own event loop, so a timer looks for it from
        // inside. It notes where the menu opened and closes it, which lets the click return.
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            look.stop();
            opened = menu->frameGeometry();
            // The shot covers the window and the menu together, so a menu reaching outside the
            // window is still seen whole.
            const QRect shot = window | opened;
            frame->screen()->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
                .save(QDir(layout::shotDir()).filePath(QStringLiteral("language_box_%1.png")
                                                           .arg(QString::fromLatin1(QTest::currentDataTag())
                                                                    .replace(QLatin1Char(' '), QLatin1Char('_')))));
            menu->close();
        });
        look.start(5);
        // Sent to the native window rather than to the language button, so Qt itself finds the
        // widget under the point. A click on the button directly would succeed even if something
        // else covered it.
        QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY2(QTest::qWaitFor([&] { return !opened.isNull(); }, testwait::kEventMs),
                 qPrintable(QStringLiteral("a click at x = %1 of the box %2..%3 opened no menu")
                                .arg(x).arg(field.left()).arg(field.right())));
        QVERIFY2(window.contains(opened),
                 qPrintable(QStringLiteral("menu %1..%2 x %3..%4, window %5..%6 x %7..%8")
                                .arg(opened.left()).arg(opened.right()).arg(opened.top()).arg(opened.bottom())
                                .arg(window.left()).arg(window.right()).arg(window.top()).arg(window.bottom())));
        // The next click must not come while this menu is still open, since it would go to the
        // popup and not to the box.
        QVERIFY(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, testwait::kEventMs));
    }
}

void tst_MainFrame::choosingALanguageStoresIt()
{
    cleanup();
    QTemporaryDir program;
    g_langConfigFile = program.filePath(QStringLiteral("config.xml"));
    {
        QFile f(g_langConfigFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<languages count=\"2\"><language MenuText=\"English\" shortName=\"en_US\" file=\"a.qm\"/>"
                "<language MenuText=\"Chinese\" shortName=\"zh_CN\" file=\"b.qm\"/></languages>");
    }
    g_langShortName = QStringLiteral("en_US");
    init();
    qAppModel::_instance->valueAt("language") = QStringLiteral("en_US");
    QStringList boxes;
    // Answers each message box by clicking its first button, which keeps the test from blocking,
    // and records title and text for the comparison below.
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        boxes << box.windowTitle() + QLatin1Char('|') + box.text();
        box.buttons().first()->click();
    });
    const QString restart = QStringLiteral("Info|Please restart the application!");
    QByteArray printed;
    {
        StdoutCapture capture;
        // Chinese, then English, then English again. Each choice is stored and announced on its
        // own, and the last one is what the store must hold in the end.
        frame->languageMenuActions()[1]->trigger();
        frame->languageMenuActions()[0]->trigger();
        frame->languageMenuActions()[0]->trigger(); // the one in use: stored and told again
        printed = capture.finish();
    }
    QCOMPARE(boxes, (QStringList{restart, restart, restart}));
    QCOMPARE(printed, QByteArray("App set language : Chinese\nApp set language :English \nApp set language :English \n"));
    QCOMPARE(QSettings(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu")).value(QStringLiteral("language")).toInt(),
             int(QLocale::English));
    // The short name follows the choice made last, which was English. The model's language,
    // checked next, is not touched by a choice.
    QCOMPARE(g_langShortName, QStringLiteral("en_US"));
    // Nothing changes in the running program.
    QCOMPARE(qAppModel::_instance->valueAt("language"), QStringLiteral("en_US"));
}

// Lets the enum travel through QVariant, which the test data table uses for its columns. It has to
// stand at global scope, ahead of the functions that add and fetch the column.
Q_DECLARE_METATYPE(StoreFault)

void tst_MainFrame::languageNotKeptIsTold_data()
{
    QTest::addColumn<StoreFault>("fault");
    QTest::addColumn<bool>("kept");
    // 0 stands for no value: with a folder where the file should be, the key cannot be read and
    // toInt() falls back to 0.
    QTest::addColumn<int>("stored"); // read from the store afterwards
    QTest::newRow("writable store") << StoreFault::None << true << int(QLocale::Chinese);
    QTest::newRow("full disk") << StoreFault::FullDisk << false << int(QLocale::English);
    // Nothing could be read there; nothing chosen is left to be written later.
    QTest::newRow("folder in the store's place") << StoreFault::Folder << false << 0;
}

// English in use and stored; the user picks Chinese in the language box.
// A store that cannot take it is told, and nothing claims otherwise: no
// restart is asked for, the file keeps English, and so do this run's
// reading of the store and the menu's tick, so that no later save writes
// the choice after all.
void tst_MainFrame::languageNotKeptIsTold()
{
    QFETCH(StoreFault, fault);
    QFETCH(bool, kept);
    QFETCH(int, stored);
    cleanup();
    QTemporaryDir program;
    QVERIFY(setUpProgramFolder(program.path(), kTwoLanguages, false));
    g_langConfigFile = program.filePath(QStringLiteral("config.xml"));
    g_langShortName = QStringLiteral("en_US");
    // Starts from a store that holds nothing but the English written next, so that its bytes can
    // be compared before and after the attempt.
    QFile::remove(UnwritableStore::file());
    QSettings(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu"))
        .setValue(QStringLiteral("language"), int(QLocale::English));
    // A second init() replaces the window made before this row, now with the two-entry list and
    // English ticked.
    init();
    QStringList boxes;
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        boxes << box.windowTitle() + QLatin1Char('|') + box.text();
        box.buttons().first()->click();
    });
    // Taken before the fault is in force. A refused save has to leave exactly these bytes.
    const QByteArray before = UnwritableStore::bytes();
    {
        UnwritableStore store(fault);
        // Without this check a fault that could not be produced on the machine would make the
        // failing rows test an ordinary save.
        QVERIFY(store.inForce());
        frame->languageMenuActions()[1]->trigger();
        store.end();
        QCOMPARE(boxes, QStringList{kept ? QStringLiteral("Info|Please restart the application!")
                                         : QStringLiteral("Warning|The language could not be saved: %1 cannot be "
                                                          "written.")
                                               .arg(QDir::toNativeSeparators(UnwritableStore::file()))});
        if (kept)
            QVERIFY(UnwritableStore::bytes() != before);
        else
            QCOMPARE(UnwritableStore::bytes(), fault == StoreFault::Folder ? QByteArray("(folder)") : before);
        // No half-written file is left beside it.
        QCOMPARE(UnwritableStore::beside(), QStringList());
    }
    // Read after the fault is gone. QSettings objects of one process share a cached copy of the
    // same store, so a choice left pending there would show up here as Chinese although the file
    // itself still says English.
    QCOMPARE(QSettings(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu")).value(QStringLiteral("language")).toInt(),
             stored);
    QCOMPARE(g_langShortName, kept ? QStringLiteral("zh_CN") : QStringLiteral("en_US"));
    // Triggering a checkable entry ticks it at once, so after a refused save the tick has to be
    // moved back to English.
    QCOMPARE(frame->languageMenuActions()[0]->isChecked(), !kept);
    QCOMPARE(frame->languageMenuActions()[1]->isChecked(), kept);
}

// Provides a main() that creates a QApplication, which the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_MainFrame)
#include "tst_mainframe.moc"

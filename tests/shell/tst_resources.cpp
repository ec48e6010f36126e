/*
 * Checks the texts, style sheets and picture paths that qResources holds, and the free helpers
 * that place widgets and give them a picture as background. One shared instance is built and
 * filled in initTestCase, and later cases read its slots through res, so that step has to come
 * first. The table-driven cases copy slots into rows beside the expected value, and the matching
 * test function only compares the columns. Some cases disturb shared state, the singleton pointer
 * or the language, and rely on a scoped object to limit the change. The widget cases build their
 * own widgets on the stack.
 */
#include "../pages/LayoutCheck.h"
#include "ChineseText.h"
#include "LogCapture.h"
#include "qResources.h"

#include <QScopeGuard>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

// Qt Test runs the private slots in order of declaration, after initTestCase. A slot whose name
// ends in _data is not a test: it fills the table for the slot of the same name, which then runs
// once for each row.
class tst_Resources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void constructorLeavesSlotsEmpty();
    void texts_data();
    void texts();
    void threeImageArrays_data();
    void threeImageArrays();
    void radioIndicatorStyles_data();
    void radioIndicatorStyles();
    void calibrationTipKeepsTypographicQuotes();
    void inputBoxStylesConcatenate();
    void motorTestMessagesCarryTheLink();
    void motorTestMessagesReadAsOneChineseSentence();
    void moveToCenterUsesTheFixedPlace();
    void setWidgetBackgroundFixesTheSize_data();
    void setWidgetBackgroundFixesTheSize();
    void setWidgetBackgroundLogsAMissingImage();
    void globalPosOfNullWidget();
    void globalPosSumsAncestors();

private:
    // Null until initTestCase has run, and not deleted here. It is also the value that gets
    // written back to the singleton pointer after a case has replaced it.
    qResources *res = nullptr;
};

void tst_Resources::initTestCase()
{
    // Construction and filling are separate steps. The constructor registers the object, and the
    // slots get their contents from initial().
    res = new qResources(qApp);
    // Checked before initial(), so the pointer must have been set by the constructor alone.
    QCOMPARE(SingletonEx<qResources>::_instance, res);
    // The _data functions read the slots while they build their rows, so without this call the
    // rows would carry empty strings as actual values.
    res->initial();
}

void tst_Resources::constructorLeavesSlotsEmpty()
{
    // The shared instance comes back even when a check below fails.
    const auto restore = qScopeGuard([this] { SingletonEx<qResources>::_instance = res; });
    // Declared after the guard, so it is destroyed before the guard runs. The pointer to the
    // shared instance is therefore written last, and cannot be left pointing at this dead local
    // object.
    qResources fresh;
    // A second instance takes over the singleton pointer as soon as it is built. That is why the
    // guard is needed.
    QCOMPARE(SingletonEx<qResources>::_instance, &fresh);
    // initial() is not called on this object, so a text here would have to come from the
    // constructor.
    QVERIFY(fresh.pageName[0].isEmpty());
    QVERIFY(fresh.styleSpinBox.isEmpty());
    QVERIFY(!fresh.bInnerMode);
}

// Each row takes the slot's value at this moment and pairs it with a literal. The comparison is
// exact, so doubled blanks, trailing blanks and line ends in the literals are part of the
// expectation and must not be tidied up.
void tst_Resources::texts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // This style has two blanks after "normal" where the next row has one. Making the two alike
    // would break one of the rows.
    QTest::newRow("edit differs, two blanks")
        << res->styleEditDiffers << QString("font : normal  \"Lucida Grande\"; color : red;");
    QTest::newRow("edit same, one blank")
        << res->styleEditSame << QString("font : normal \"Lucida Grande\"; color : black;");
    QTest::newRow("edit default") << res->styleEditDefault
                                  << QString("font : normal \"Lucida Grande\"; color : black;");
    // The blank at the end belongs to the text. The Chinese pack is queried with this same string,
    // blank included, so a trimmed text would no longer match its entry.
    QTest::newRow("press enter, trailing blank") << res->tipPressEnter
                                                 << QString("Press Enter to Write. ");
    QTest::newRow("network error, trailing blank")
        << res->msgNetworkError
        << QString("Network error,please check you connection to the internet and restart the "
                   "application! ");
    QTest::newRow("tip label") << res->styleTipLabel
                               << QString("QLabel {font:bold 12px \"Lucida Grande\";color:red}");
    // Index 0 is the normal state, 1 hover and 2 focus. Normal and hover share the same sheet;
    // only focus turns bold and white.
    QTest::newRow("tab label normal")
        << res->styleTabLabel[0] << QString("QLabel {font:normal 12px \"Lucida Grande\";color:#4a4a4a}");
    QTest::newRow("tab label hover")
        << res->styleTabLabel[1] << QString("QLabel {font:normal 12px \"Lucida Grande\";color:#4a4a4a}");
    QTest::newRow("tab label focus")
        << res->styleTabLabel[2] << QString("QLabel {font:bold 12px \"Lucida Grande\";color:white}");
    // Differs from the focused tab label only in its size, 13px against 12px.
    QTest::newRow("sub tab label focus")
        << res->styleSubTabLabel[2] << QString("QLabel {font:bold 13px \"Lucida Grande\";color:white}");
    // Adjacent literals are joined with nothing between them, so the blank at the end of a piece
    // is what separates one rule from the next. The empty url() in the last rule is expected as it
    // stands.
    QTest::newRow("skip button")
        << res->styleSkipButton
        << QString("QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} "
                   "QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} "
                   "QPushButton {background-image:url();}");
    // Four rules, each closed by a brace and a line end. inputBoxStylesConcatenate counts on the
    // same shape.
    QTest::newRow("spin box")
        << res->styleSpinBox
        << QString("QSpinBox {border-radius: 2px;border-style: solid;background-color: transparent;border: 1px solid #b8b8b8;}\n"
                   "QSpinBox::disabled{color: #808080; background-color: #f8f8f8;border: 1px solid #b8b8b8;}\n"
                   "QSpinBox::hover{background-color: transparent;border: 1px solid #1c85ee;}\n"
                   "QSpinBox::focus{background-color: transparent;border: 1px solid #1c85ee;}\n");
    QTest::newRow("restore defaults")
        << res->msgRestoreDefaults
        << QString("<font color=red><b>Do you really want to restore the default settings? Before you "
                   "select Yes, please disconnect the power to all motors or remove all propellers.</b></font>");
    QTest::newRow("app icon") << res->appIconPath << QString(":/root/Icons/SorvaneRC.ico");
    QTest::newRow("title") << res->appTitle << QString("Sorvane_RC");
    QTest::newRow("page name 4") << res->pageName[4] << QString("Info");
    QTest::newRow("page name 6") << res->pageName[6] << QString("Internal");
    QTest::newRow("mounting without IMU") << res->imgMountingNoImu
                                          << QString(":/mult/res/mult/MountingNoIMU.png");
    QTest::newRow("fail-safe 4") << res->imgFailSafe[4]
                                 << QString(":/mult/res/mult/fs/fs_go_home_landing.png");
    QTest::newRow("sub-page strip") << res->imgFrame[5]
                                    << QString(":/Utility/res/subtab_background_jyx.png");
    QTest::newRow("lamp at rest") << res->imgTransfer[1] << QString(":/Utility/res/send_jyx.png");
    QTest::newRow("link lamp off") << res->imgConnection[1]
                                   << QString(":/Utility/res/disconnect_jyx.png");
}

// One comparison serves all the rows. The row's name in the failure report tells which slot is
// wrong.
void tst_Resources::texts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// The a columns hold the actual paths and the e columns the expected ones, by index: 0 normal, 1
// hover, 2 focus or pressed. Which picture is repeated depends on the kind of control, as the rows
// show.
void tst_Resources::threeImageArrays_data()
{
    QTest::addColumn<QString>("a0");
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QString>("a2");
    QTest::addColumn<QString>("e0");
    QTest::addColumn<QString>("e1");
    QTest::addColumn<QString>("e2");
    // The plus binds tighter than the stream operator, so each u + "name" below is joined first
    // and fills one cell.
    const QString u = ":/Utility/res/";
    // Tab items have no hover image: the normal one is repeated.
    QTest::newRow("tab left") << res->imgTabItemLeft[0] << res->imgTabItemLeft[1] << res->imgTabItemLeft[2]
                              << u + "page_tab_item_left_normal.png" << u + "page_tab_item_left_normal.png"
                              << u + "page_tab_item_left_focus.png";
    QTest::newRow("tab right") << res->imgTabItemRight[0] << res->imgTabItemRight[1] << res->imgTabItemRight[2]
                               << u + "page_tab_item_right_normal.png" << u + "page_tab_item_right_normal.png"
                               << u + "page_tab_item_right_focus.png";
    // Image buttons use the hover image when pressed.
    QTest::newRow("scroll up") << res->imgScrollUp[0] << res->imgScrollUp[1] << res->imgScrollUp[2]
                               << u + "scroll_up_normal_jyx.png" << u + "scroll_up_hover.png"
                               << u + "scroll_up_hover.png";
    // Here the hover picture has the _jyx ending too, unlike the scroll buttons, whose _jyx ending
    // is on the normal picture only. The endings cannot be derived from one another.
    QTest::newRow("minimize") << res->imgMinimize[0] << res->imgMinimize[1] << res->imgMinimize[2]
                              << u + "minimize_normal_jyx.png" << u + "minimize_hover_jyx.png"
                              << u + "minimize_hover_jyx.png";
    QTest::newRow("sub scroll down") << res->imgSubScrollDown[0] << res->imgSubScrollDown[1]
                                     << res->imgSubScrollDown[2] << u + "subpage_scroll_down_normal_jyx.png"
                                     << u + "subpage_scroll_down_hover.png" << u + "subpage_scroll_down_hover.png";
    // The internal page has no pictures of its own and shows those of the info page in all three
    // states.
    QTest::newRow("internal uses info") << res->imgPageButtonInternal[0] << res->imgPageButtonInternal[1]
                                        << res->imgPageButtonInternal[2] << u + "page_info_normal_jyx.png"
                                        << u + "page_info_hover_jyx.png" << u + "page_info_focus_jyx.png";
    // The expected cells come from another slot instead of literals. The row therefore holds the
    // two arrays to be equal and does not say which pictures they name.
    QTest::newRow("wide sub tab = sub tab") << res->imgSubTabItemWide[0] << res->imgSubTabItemWide[1]
                                            << res->imgSubTabItemWide[2] << res->imgSubTabItem[0]
                                            << res->imgSubTabItem[1] << res->imgSubTabItem[2];
}

// QCOMPARE leaves the function at the first mismatch, so a wrong normal picture hides the result
// for hover and focus in that row.
void tst_Resources::threeImageArrays()
{
    QFETCH(QString, a0);
    QFETCH(QString, a1);
    QFETCH(QString, a2);
    QFETCH(QString, e0);
    QFETCH(QString, e1);
    QFETCH(QString, e2);
    QCOMPARE(a0, e0);
    QCOMPARE(a1, e1);
    QCOMPARE(a2, e2);
}

// Spells out whole radio button sheets for three slots, then spot-checks one field each for three
// more. A sheet is a single string whose parts are joined by sep, so the expected text is built
// with the same separator.
void tst_Resources::radioIndicatorStyles_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Six tabs and two blanks. It stands between all the parts, also after a closing brace, but
    // not after the last one. The section() calls further down split at the same string, so a
    // change here moves both checks together.
    const QString sep = "\t\t\t\t\t\t  ";
    const QString a = ":/mult/Aircraft/res/mult/Aircraft/aircraft_";
    // Six states share three pictures: normal for unchecked, hover for unchecked under the mouse,
    // and focus for the other four. A press on an unchecked button thus already shows the focus
    // picture.
    QTest::newRow("aircraft 4m")
        << res->styleAircraft4m
        << "QRadioButton::indicator {" + sep + "width: 124px;" + sep + "height: 124px;" + sep + "}" + sep
               + "QRadioButton::indicator::unchecked {" + sep + "image: url(" + a + "normal_4m.png);" + sep + "}" + sep
               + "QRadioButton::indicator:unchecked:hover {" + sep + "image: url(" + a + "hover_4m.png);" + sep + "}" + sep
               + "QRadioButton::indicator::checked {" + sep + "image: url(" + a + "focus_4m.png);" + sep + "}" + sep
               + "QRadioButton::indicator:checked:hover {" + sep + "image: url(" + a + "focus_4m.png);" + sep + "}" + sep
               + "QRadioButton::indicator:checked:pressed {" + sep + "image: url(" + a + "focus_4m.png);" + sep + "}" + sep
               + "QRadioButton::indicator:unchecked:pressed {" + sep + "image: url(" + a + "focus_4m.png);" + sep + "}";
    const QString m = ":/mult/Mounting/res/mult/Mounting/mounting_";
    // Same pattern as the aircraft sheet, but the indicator is not square: 115 by 97.
    QTest::newRow("mounting right")
        << res->styleMountingRight
        << "QRadioButton::indicator {" + sep + "width: 115px;" + sep + "height: 97px;" + sep + "}" + sep
               + "QRadioButton::indicator::unchecked {" + sep + "image: url(" + m + "normal_right.png);" + sep + "}" + sep
               + "QRadioButton::indicator:unchecked:hover {" + sep + "image: url(" + m + "hover_right.png);" + sep + "}" + sep
               + "QRadioButton::indicator::checked {" + sep + "image: url(" + m + "focus_right.png);" + sep + "}" + sep
               + "QRadioButton::indicator:checked:hover {" + sep + "image: url(" + m + "focus_right.png);" + sep + "}" + sep
               + "QRadioButton::indicator:checked:pressed {" + sep + "image: url(" + m + "focus_right.png);" + sep + "}" + sep
               + "QRadioButton::indicator:unchecked:pressed {" + sep + "image: url(" + m + "focus_right.png);" + sep + "}";
    const QString idle = ":/mult/Motor/res/mult/Motor/Motor_IdleSpeed_focus.png";
    // Unchecked and hover have an empty url(), so the button shows no picture until it is pressed
    // or checked.
    QTest::newRow("idle speed")
        << res->styleIdleSpeedRadio
        << "QRadioButton::indicator {" + sep + "width: 40px;" + sep + "height: 40px;" + sep + "}" + sep
               + "QRadioButton::indicator::unchecked {" + sep + "image: url();" + sep + "}" + sep
               + "QRadioButton::indicator:unchecked:hover {" + sep + "image: url();" + sep + "}" + sep
               + "QRadioButton::indicator::checked {" + sep + "image: url(" + idle + ");" + sep + "}" + sep
               + "QRadioButton::indicator:checked:hover {" + sep + "image: url(" + idle + ");" + sep + "}" + sep
               + "QRadioButton::indicator:checked:pressed {" + sep + "image: url(" + idle + ");" + sep + "}" + sep
               + "QRadioButton::indicator:unchecked:pressed {" + sep + "image: url(" + idle + ");" + sep + "}";
    // The slot order of the aircraft styles follows the picture names.
    QTest::newRow("x8 slot") << res->styleAircraftX8.section(sep, 5, 5)
                             << "image: url(" + a + "normal_x8.png);";
    // Split at sep, field 0 is the first selector, 1 the width, 2 the height, 3 the closing brace,
    // 4 the unchecked selector and 5 its image line. Field 5 therefore names the normal picture.
    QTest::newRow("8mud slot") << res->styleAircraft8mud.section(sep, 5, 5)
                               << "image: url(" + a + "normal_8mud.png);";
    // Counting on from field 5, 6 is the closing brace, 7 the unchecked hover selector and 8 its
    // image line. This row therefore expects the hover picture.
    QTest::newRow("y6x slot") << res->styleAircraftY6x.section(sep, 8, 8)
                              << "image: url(" + a + "hover_y6x.png);";
}

void tst_Resources::radioIndicatorStyles()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void tst_Resources::calibrationTipKeepsTypographicQuotes()
{
    const QString tip = res->tipTxCalibration;
    QVERIFY(tip.startsWith("After calibration, put all the TX sticks to their center position,"));
    // The curly quotes are written as escapes, so the check does not depend on the encoding in
    // which this source file is saved.
    QVERIFY(tip.contains(QString::fromUtf8("refer to your TX owner\u2019s manual to check")));
    QVERIFY(tip.contains(QString::fromUtf8("Then click the \u201cView\u201d tab")));
    QVERIFY(tip.endsWith("the value between -100 and 100 is allowed. "));
}

void tst_Resources::inputBoxStylesConcatenate()
{
    // Pages apply the three as one sheet; each must be a complete rule set.
    for (const QString &sheet : {res->styleDoubleSpinBox, res->styleSpinBox, res->styleLineEdit}) {
        // Four rules make four opening and four closing braces. With a brace missing, the parser
        // would run on into the sheet appended after this one.
        QCOMPARE(sheet.count('{'), 4);
        QCOMPARE(sheet.count('}'), 4);
        // The final line end keeps the closing brace of one sheet and the first selector of the
        // next on separate lines once they are joined.
        QVERIFY(sheet.endsWith("}\n"));
    }
    // The double spin box and the line edit are filled white, while the plain spin box in
    // texts_data is transparent.
    QVERIFY(res->styleDoubleSpinBox.startsWith("QDoubleSpinBox {border-radius: 2px;border-style: solid;background-color: white;"));
    QVERIFY(res->styleLineEdit.contains("QLineEdit::focus{background-color: white;border: 1px solid #1c85ee;}\n"));
}

// The messages are rich text with a link in the middle. Only the parts before and after the link's
// target are compared, so the target may change without touching this test.
void tst_Resources::motorTestMessagesCarryTheLink()
{
    const QString figure = res->msgMotorTestFigure;
    QVERIFY(figure.startsWith("Please click buttons M1, M2, M3... orderly to test whether motors M1, "
                              "M2, M3... work apart orderly and rotate in directions as Fig. shown. If "
                              "not, please click <a href=\""));
    QVERIFY(figure.endsWith("\" title=\"Abnormal Cases in Motor test\"><span style=\" "
                            "text-decoration: underline; color:#0000ff;\">Abnormal Cases in Motor "
                            "test</span></a> for helps."));
    QVERIFY(res->msgMotorTestCustom.contains("rotate in directions as customized. If not, please click <a href=\""));
    // The opening tag is exactly 16 characters long, so left(16) cuts out the tag and nothing of
    // the text behind it.
    QCOMPARE(res->msgMotorTestNotes.left(16), QString("<font color=red>"));
    QVERIFY(res->msgMotorTestNotes.endsWith("Motor Test.</font>"));
}

void tst_Resources::motorTestMessagesReadAsOneChineseSentence()
{
    // The link sits inside the sentence: under the Chinese pack the hint
    // around it keeps to the rules of Chinese text, with no blank of the
    // English pieces beside the link's Chinese words.
    layout::ScopedLanguage language(QStringLiteral("zh_CN")); // fills the slots again
    // Checked before any text is judged, so that a language switch that failed is reported as such
    // and not as a fault in the sentences.
    QVERIFY(language.ok(QStringLiteral("zh_CN")));
    // The list is built after the switch, so it copies the refilled slots and not the English
    // texts that initTestCase put there.
    for (const QString &text : {res->msgMotorTestFigure, res->msgMotorTestCustom}) {
        // Chinese characters and the link must both be present first. Otherwise an untranslated or
        // empty text might give the fault check nothing to find and pass.
        QVERIFY2(chinese::hasHan(text) && text.contains("<a href=\""), qPrintable(text));
        const QStringList faults = chinese::joinedSentenceFaults(text);
        QVERIFY2(faults.isEmpty(), qPrintable(text + ": " + faults.join("; ")));
    }
}

// The helper puts a widget at (250, 300) whatever its size, in spite of its name. Two very
// different child sizes pin this down.
void tst_Resources::moveToCenterUsesTheFixedPlace()
{
    QWidget parent;
    parent.resize(900, 700);
    QWidget child(&parent);
    child.resize(10, 10);
    MoveToCenter(&child);
    // A true centre for a 10 by 10 child in a 900 by 700 parent would be (445, 345).
    QCOMPARE(child.pos(), QPoint(250, 300));
    child.resize(400, 300);
    MoveToCenter(&child);
    // Here the true centre would be (250, 200), so x agrees by coincidence and y shows that the
    // place is fixed.
    QCOMPARE(child.pos(), QPoint(250, 300));
    MoveToCenter(nullptr); // must not crash
}

// expectedFixed is the size of the picture in pixels. expectedSize is the size the widget ends up
// with, which is the same in both rows although only the first asks for a resize.
void tst_Resources::setWidgetBackgroundFixesTheSize_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("resize");
    QTest::addColumn<QSize>("expectedFixed");
    QTest::addColumn<QSize>("expectedSize");
    QTest::newRow("strip, resized") << QString(":/Utility/res/subtab_background_jyx.png") << true
                                    << QSize(848, 37) << QSize(848, 37);
    QTest::newRow("message window, not resized") << QString(":/res/message_win_bg.png") << false
                                                 << QSize(300, 220) << QSize(300, 220);
}

void tst_Resources::setWidgetBackgroundFixesTheSize()
{
    QFETCH(QString, image);
    QFETCH(bool, resize);
    QFETCH(QSize, expectedFixed);
    QFETCH(QSize, expectedSize);
    QWidget w;
    w.setAttribute(Qt::WA_DontShowOnScreen); // geometry only
    // A start size that no row expects, so a match at the end proves that the call changed the
    // widget.
    w.resize(77, 55);
    setWidgetBackground(&w, image, resize);
    // Equal minimum and maximum sizes are how Qt expresses a fixed size; both have to be set.
    QCOMPARE(w.minimumSize(), expectedFixed);
    QCOMPARE(w.maximumSize(), expectedFixed);
    // Without this flag a child widget does not paint its palette background, and the picture
    // would stay invisible.
    QVERIFY(w.autoFillBackground());
    // A palette keeps separate brushes for each colour group. The picture has to be in the
    // inactive and disabled groups as well, or it would vanish when the window loses focus or the
    // widget is disabled.
    QCOMPARE(w.palette().brush(QPalette::Inactive, w.backgroundRole()).texture().size(), expectedFixed);
    QCOMPARE(w.palette().brush(QPalette::Disabled, w.backgroundRole()).texture().size(), expectedFixed);
    // The toolkit applies the fixed size at once, so even without resize the
    // widget has the image's size.
    QCOMPARE(w.size(), expectedSize);
}

// A picture that cannot be loaded collapses the widget to nothing and must leave one log line. An
// empty path collapses it just the same, but silently.
void tst_Resources::setWidgetBackgroundLogsAMissingImage()
{
    QStringList lines;
    QWidget w;
    // The log line has to name the widget, so it needs a name that can be recognised.
    w.setObjectName("lampConnect");
    {
        // The capture lives only inside these braces. Its lines are copied to the outer list
        // before it goes, and the checks run afterwards.
        LogCapture log;
        setWidgetBackground(&w, ":/Utility/res/no_such_picture.png", true);
        lines = log.tagged("Resource");
    }
    QCOMPARE(w.maximumSize(), QSize(0, 0));
    // This must come before first(), which may not be called on an empty list.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(":/Utility/res/no_such_picture.png"), qPrintable(lines.first()));
    QVERIFY(lines.first().contains("lampConnect"));

    // An empty path asks for no picture: cleared, not reported.
    setWidgetBackground(&w, ":/res/message_win_bg.png", true);
    // A real picture in between gives the widget a size again. Without this step the zero size
    // checked below could be left over from the missing picture.
    QCOMPARE(w.maximumSize(), QSize(300, 220));
    {
        LogCapture log;
        setWidgetBackground(&w, QString(), true);
        lines = log.tagged("Resource");
    }
    QCOMPARE(w.maximumSize(), QSize(0, 0));
    QCOMPARE(lines, QStringList());
}

// The answer for null is (-1, -1) and not (0, 0), since the origin is an ordinary position for a
// widget.
void tst_Resources::globalPosOfNullWidget()
{
    QCOMPARE(getWidgetGlobalPos(nullptr), QPoint(-1, -1));
}

// The two inner widgets add (10 + 3, 20 + 4) = (13, 24) to the window's own origin. With the
// content area at (100, 80) the result is (113, 104).
void tst_Resources::globalPosSumsAncestors()
{
    QWidget window;
    window.setGeometry(100, 80, 400, 300);
    QWidget middle(&window);
    middle.move(10, 20);
    QWidget inner(&middle);
    inner.move(3, 4);
    // On screen, so that the window's frame (if any) is real: the sum must
    // land where the toolkit maps the widget's origin.
    window.show();
    // A window manager may place or move the window while it is being shown, so positions are read
    // only after it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Compared with the toolkit's own mapping instead of fixed numbers, because the window need
    // not stay at the place it asked for.
    QCOMPARE(getWidgetGlobalPos(&inner), inner.mapToGlobal(QPoint(0, 0)));
}

// Creates the QApplication that qApp and the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_Resources)
#include "tst_resources.moc"

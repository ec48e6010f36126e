/*
 * Checks the answers of KelumMessageBox and the font handling of KelumFonts. A responder set
 * through a static function receives each QMessageBox and acts in the user's place, and the value
 * returned by the call is then compared with the expected button index. The responder is shared by
 * all tests, so it is cleared after each one. The font tests compare point sizes with the pixel
 * sizes made from them, and they depend on the fonts installed on the machine.
 */
#include "Fonts.h"
#include "MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QPushButton>
#include <QTest>

// Text-button message boxes answer with the index of the clicked button.
class tst_MessageBox : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and each data row, even a failed one. The responders capture local
    // variables of the test by reference, so none may stay set once the test has returned.
    void cleanup() { KelumMessageBox::setResponder({}); }
    void answers_data();
    void answers();
    void emptyFirstButtonBecomesOk();
    void fontsMapPointsToPixels_data();
    void fontsMapPointsToPixels();
    void substitutesAreRegistered();
    void denseFormFitsItsBoxes();
};

// Button numbers count from 0 in the order the labels are passed. An escapeButton of -1 means that
// none is named.
void tst_MessageBox::answers_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("escapeButton");
    QTest::addColumn<QString>("action"); // "click N", "return", "escape"
    QTest::addColumn<int>("expected");
    const QStringList yesNo{"Yes", "No"};
    QTest::newRow("click second") << yesNo << 0 << -1 << "click 1" << 1;
    QTest::newRow("return takes the default") << yesNo << 1 << -1 << "return" << 1;
    QTest::newRow("escape takes the escape button") << yesNo << 0 << 1 << "escape" << 1;
    QTest::newRow("escape without escape button") << yesNo << 0 << -1 << "escape" << -1;
    // QMessageBox takes a lone button as its escape button, so the answer is 0. With two buttons
    // and none named for escape, as in the row above, it is -1.
    QTest::newRow("escape with a single button") << QStringList{"OK"} << 0 << -1 << "escape" << 0;
    QTest::newRow("three buttons, click third") << QStringList{"Save", "Discard", "Cancel"} << 0 << 2
                                                << "click 2" << 2;
}

void tst_MessageBox::answers()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, escapeButton);
    QFETCH(QString, action);
    QFETCH(int, expected);
    QStringList seen;
    QString defaultSeen;
    // Records labels and default button before acting, because the checks after the call need
    // them. Capturing by reference works since the locals outlive the call to warning().
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        const auto list = box.buttons();
        for (QAbstractButton *b : list)
            seen << b->text();
        if (box.defaultButton())
            defaultSeen = box.defaultButton()->text();
        if (action.startsWith("click")) {
            // "click 1" yields index 1 and so the label "No". The button is then found by label,
            // as box.buttons() need not keep the order in which the labels were passed.
            const QString label = buttons.at(action.section(' ', 1).toInt());
            for (QAbstractButton *b : list)
                if (b->text() == label)
                    b->click();
        } else if (action == "return") {
            // QDialog passes Return on only to a default button that is visible, so the box has to
            // be shown first.
            box.show();
            QTest::keyClick(&box, Qt::Key_Return);
        } else {
            box.show();
            QTest::keyClick(&box, Qt::Key_Escape);
        }
    });
    // value() gives an empty string past the end of the list, so shorter rows pass empty labels.
    // The comparison of labels below shows that these add no button.
    const int result = KelumMessageBox::warning(nullptr, "Warning", "text", buttons.value(0),
                                                buttons.value(1), buttons.value(2), defaultButton,
                                                escapeButton);
    QCOMPARE(result, expected);
    // Both lists are sorted because only the set of labels matters here, not the order in which
    // the box lists them.
    seen.sort();
    QStringList sortedButtons = buttons;
    sortedButtons.sort();
    QCOMPARE(seen, sortedButtons);
    QCOMPARE(defaultSeen, buttons.value(defaultButton));
}

// An empty first label gives an OK button, and clicking it answers 0 like any first button.
void tst_MessageBox::emptyFirstButtonBecomesOk()
{
    QString first;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        first = box.buttons().value(0)->text();
        icon = box.icon();
        box.buttons().value(0)->click();
    });
    QCOMPARE(KelumMessageBox::information(nullptr, "Info", "Please restart the application!", QString()), 0);
    QCOMPARE(first, QString("OK"));
    QCOMPARE(icon, QMessageBox::Information);
}

void tst_MessageBox::fontsMapPointsToPixels_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("form label, 12 pt") << 12 << 12;
    QTest::newRow("title, 13 pt") << 13 << 13;
    // The mapping is not one to one at this size: 9 points become 11 pixels, while 12 and 13 keep
    // their number.
    QTest::newRow("application font, 9 pt, raised") << 9 << 11;
}

void tst_MessageBox::fontsMapPointsToPixels()
{
    QFETCH(int, points);
    QFETCH(int, pixels);
    QFont f("Lucida Grande");
    f.setPointSize(points);
    f.setBold(true);
    const QFont px = KelumFonts::pixelFont(f);
    QCOMPARE(px.pixelSize(), pixels);
    QVERIFY(px.bold());

    QWidget root;
    // Declared after root and so destroyed before it. The child then leaves its parent's list, and
    // root does not try to delete it.
    QWidget child(&root);
    child.setFont(f);
    // Called on the parent only, so the child's font shows that the conversion reaches down the
    // widget tree.
    KelumFonts::applyPixelFonts(&root);
    QCOMPARE(child.font().pixelSize(), pixels);
}

void tst_MessageBox::substitutesAreRegistered()
{
    KelumFonts::registerSubstitutes();
    QVERIFY(QFont::substitutes("Lucida Grande").contains("DejaVu Sans", Qt::CaseInsensitive));
    QVERIFY(QFont::substitutes("Arial").contains("DejaVu Sans", Qt::CaseInsensitive));
    // QFontInfo describes the font really chosen, not the one asked for. This holds only where
    // DejaVu Sans is installed and Lucida Grande is not.
    QFontInfo info(QFont("Lucida Grande"));
    QCOMPARE(info.family(), QString("DejaVu Sans"));
    // DejaVu has no Chinese glyphs: the Chinese pack is legible only through
    // the fallback to a font that covers them.
    QVERIFY2(!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(),
             "no font for Simplified Chinese is installed");
}

// A row of a gain form as drawn for the 72-dpi layouts: 12-pixel labels in
// fixed 90 x 20 cells and 50-pixel wide gain boxes. With points used as
// pixels the texts fit; the sheet is left in the build tree to look at.
void tst_MessageBox::denseFormFitsItsBoxes()
{
    KelumFonts::registerSubstitutes();
    QFont label("Lucida Grande");
    label.setPointSize(12);
    label = KelumFonts::pixelFont(label);
    QFont app("Lucida Grande");
    app.setPointSize(KelumFonts::kApplicationPointSize);
    app = KelumFonts::pixelFont(app);
    const QFontMetrics lm(label), am(app);
    for (const char *text : {"Attitude Gain", "Remote Adjust", "Basic Gain", "V.Damping"})
        QVERIFY2(lm.horizontalAdvance(text) <= 90, text);
    QVERIFY(lm.height() <= 20);
    // Leaves 44 pixels for the text: 3 are kept free on each side of the box, which matches the x
    // + 3 offset used for drawing below.
    for (const char *value : {"500 %", "-100 %", "250.0"})
        QVERIFY2(am.horizontalAdvance(value) <= 50 - 6, value);

    QImage sheet(420, 60, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setPen(QColor(0xb8, 0xb8, 0xb8));
    int x = 5;
    for (const char *text : {"Attitude Gain", "Remote Adjust", "V.Damping"}) {
        p.drawRect(x, 5, 90, 20);
        p.setFont(label);
        p.setPen(Qt::black);
        p.drawText(QRect(x, 5, 90, 20), Qt::AlignVCenter | Qt::AlignLeft, text);
        p.setPen(QColor(0xb8, 0xb8, 0xb8));
        p.drawRect(x, 32, 50, 20);
        p.setFont(app);
        p.setPen(Qt::black);
        p.drawText(QRect(x + 3, 32, 47, 20), Qt::AlignVCenter | Qt::AlignLeft, "-100 %");
        p.setPen(QColor(0xb8, 0xb8, 0xb8));
        // A 90-pixel cell plus a gap of 10, so the three columns start at 5, 105 and 205.
        x += 100;
    }
    p.end();
    // mkpath creates missing parent directories and also succeeds if the directory exists, so a
    // repeated run just overwrites the picture.
    QDir().mkpath(KELUM_ARTIFACT_DIR);
    QVERIFY(sheet.save(QDir(KELUM_ARTIFACT_DIR).filePath("fonts.png")));
}

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"

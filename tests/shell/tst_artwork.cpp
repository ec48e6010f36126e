/*
 * Compares the picture list with what the resources hold and with the paths the program hands out,
 * then draws the listed pictures on one sheet. Qt Test runs initTestCase ahead of the other slots,
 * and they depend on it: it calls kelumInitResources and fills entries. The load, path and blank
 * checks and the sheet all work from entries. The fixed-size table stands apart with sizes written
 * out by hand, so changing a size in the list and in the picture together still fails there.
 */
#include "ImageList.h"
#include "qResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

// Every picture the program references exists in the resources at the size
// the layouts are built for. The list is the one the generator draws from.
class tst_Artwork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPictureLoadsAtItsSize_data();
    void everyPictureLoadsAtItsSize();
    void fixedSizesTheLayoutsRelyOn_data();
    void fixedSizesTheLayoutsRelyOn();
    void sharedResourcesNameOnlyListedPictures();
    void picturesAreNotBlank();
    void contactSheet();

private:
    // The size is the one the list states, not one measured from the picture.
    struct Entry {
        QString path;
        QSize size;
    };
    QList<Entry> entries;
};

void tst_Artwork::initTestCase()
{
    kelumInitResources();
    QStringList bad;
    for (const ListedImage &row : listedImages(&bad))
        entries.append({row.path, row.size});
    // A failure here stops the whole run, since Qt Test skips the test functions once initTestCase
    // has failed.
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    // Without this floor, an empty or cut-off list would let the loops over entries pass having
    // checked little.
    QVERIFY(entries.size() > 100);
}

void tst_Artwork::everyPictureLoadsAtItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Qt Test calls this after initTestCase, so entries is already filled; each row is named by
    // its path, which identifies a failing picture.
    for (const Entry &e : entries)
        QTest::newRow(qPrintable(e.path)) << e.path << e.size;
}

void tst_Artwork::everyPictureLoadsAtItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QImageReader reader(path); // format from the data, as the program loads them
    const QImage image = reader.read();
    // Tested before the size so that a failed load reports the reader's own error and not just a
    // size mismatch.
    QVERIFY2(!image.isNull(), qPrintable(path + ": " + reader.errorString()));
    QCOMPARE(image.size(), size);
}

// Sizes the page framework and the forms are laid out around.
void tst_Artwork::fixedSizesTheLayoutsRelyOn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("sub-page strip") << ":/Utility/res/subtab_background_jyx.png" << QSize(848, 37);
    QTest::newRow("sub-page arrow") << ":/Utility/res/subpage_scroll_up_normal_jyx.png" << QSize(20, 37);
    QTest::newRow("sub-page button") << ":/Utility/res/subpage_tab_item_focus_jyx.png" << QSize(92, 37);
    QTest::newRow("sub-page area") << ":/Utility/res/subpage_body_content_kelu.png" << QSize(608, 448);
    QTest::newRow("help border height") << ":/Utility/res/subpage_border_left_jyx.png" << QSize(1, 396);
    QTest::newRow("full page") << ":/Utility/res/parameter_background_kelu.png" << QSize(848, 446);
    QTest::newRow("mixer picture") << ":/mult/Aircraft/res/mult/Aircraft/aircraft_hover_8mud.png" << QSize(124, 124);
    QTest::newRow("mounting picture") << ":/mult/Mounting/res/mult/Mounting/mounting_focus_left.png" << QSize(115, 97);
    QTest::newRow("idle speed mark") << ":/mult/Motor/res/mult/Motor/Motor_IdleSpeed_focus.png" << QSize(40, 40);
    QTest::newRow("message window") << ":/res/message_win_bg.png" << QSize(300, 220);
    QTest::newRow("skip button") << ":/Utility/res/skip_focus.png" << QSize(56, 27);
    QTest::newRow("splash") << ":/Utility/res/splash_background_kelu_rivu.png" << QSize(521, 330);
    QTest::newRow("fail-safe picture") << ":/mult/res/mult/fs/fs_alt_go_home.png" << QSize(550, 181);
}

void tst_Artwork::fixedSizesTheLayoutsRelyOn()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // A picture that cannot be loaded gives a null image of size 0 by 0, so a missing file fails
    // this comparison too.
    QCOMPARE(QImage(path).size(), size);
}

// Every image path handed out by the shared resources is in the list.
void tst_Artwork::sharedResourcesNameOnlyListedPictures()
{
    qResources res;
    res.initial();
    QSet<QString> listed;
    for (const Entry &e : entries)
        listed.insert(e.path);
    QStringList paths;
    // The count is passed by hand because a pointer carries no length. It has to match the array:
    // too large reads past the end, too small leaves paths unchecked.
    auto add = [&](const QString *items, int n) {
        for (int i = 0; i < n; ++i)
            paths << items[i];
    };
    add(res.imgFailSafe, 5);
    add(res.imgPageButtonView, 3);
    add(res.imgPageButtonBasic, 3);
    add(res.imgPageButtonAdvanced, 3);
    add(res.imgPageButtonTools, 3);
    add(res.imgPageButtonInfo, 3);
    add(res.imgPageButtonUpgrade, 3);
    add(res.imgPageButtonInternal, 3);
    add(res.imgFrame, 6);
    add(res.imgScrollUp, 3);
    add(res.imgScrollDown, 3);
    add(res.imgSubScrollUp, 3);
    add(res.imgSubScrollDown, 3);
    add(res.imgTabItem, 3);
    add(res.imgSubTabItemWide, 3);
    add(res.imgTabItemLeft, 3);
    add(res.imgTabItemMiddle, 3);
    add(res.imgTabItemRight, 3);
    add(res.imgMinimize, 3);
    add(res.imgExit, 3);
    add(res.imgHelpBorder, 4);
    add(res.imgConnection, 2);
    add(res.imgTransfer, 2);
    add(res.imgSubTabItem, 3);
    paths << res.imgMountingNoImu << res.appIconPath << res.imgBodyLeft << res.imgBodyRight
          << res.imgStatusBar << res.imgTitleBar << res.imgLogo;
    // Pictures named inside the style sheets.
    const QRegularExpression url("url\\((:/[^)]+)\\)");
    for (const QString &sheet :
         {res.styleSkipButton, res.styleAircraft4m, res.styleAircraft4mx, res.styleAircraft6m,
          res.styleAircraft6mx, res.styleAircraftY6, res.styleAircraftY6x, res.styleAircraftX8,
          res.styleAircraft8m, res.styleAircraft8mx, res.styleAircraft8mud, res.styleMountingFront,
          res.styleMountingBack, res.styleMountingLeft, res.styleMountingRight,
          res.styleIdleSpeedRadio}) {
        // One sheet can name several pictures. Group 1 drops the wrapper, so url(:/res/a.png)
        // yields :/res/a.png; a quoted path would not match.
        auto it = url.globalMatch(sheet);
        while (it.hasNext())
            paths << it.next().captured(1);
    }
    // The calls above add 83 paths, so the style sheets must supply at least 68 more, repeats
    // included. This fails if the pattern stops matching.
    QVERIFY(paths.size() > 150);
    for (const QString &p : paths)
        QVERIFY2(listed.contains(p), qPrintable(p));
}

// A drawing that silently failed would leave a fully transparent picture.
void tst_Artwork::picturesAreNotBlank()
{
    for (const Entry &e : entries) {
        // Formats without alpha become fully opaque here, so they pass at their first pixel. A
        // picture that fails to load has no rows, leaves ink false and fails.
        const QImage image = QImage(e.path).convertToFormat(QImage::Format_ARGB32);
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(ink, qPrintable(e.path));
    }
}

// Lays every picture out on one sheet for people to look at (CI keeps it).
void tst_Artwork::contactSheet()
{
    const int sheetWidth = 1800;
    const int pad = 10;
    const int label = 14;
    // Positions are worked out in a first pass because the sheet's height must be known before the
    // image is created.
    QList<QPoint> places;
    int x = pad, y = pad, rowHeight = 0;
    for (const Entry &e : entries) {
        // Narrow pictures still get 90 pixels, leaving room for the label.
        const int w = qMax(e.size.width(), 90);
        // With two pictures 848 wide, x goes from 10 to 868 to 1726. A third of width 90 would
        // need 1826, so it wraps to x 10; if the row was 446 high, y moves from 10 to 480.
        if (x + w + pad > sheetWidth) {
            x = pad;
            y += rowHeight + label + pad;
            rowHeight = 0;
        }
        places << QPoint(x, y);
        x += w + pad;
        rowHeight = qMax(rowHeight, e.size.height());
    }
    // The loop adds a row's height only when it wraps, so the last row is added here.
    const int height = y + rowHeight + label + pad;
    QImage sheet(sheetWidth, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0xfa, 0xfa, 0xfa));
    QPainter p(&sheet);
    QFont f("DejaVu Sans");
    f.setPixelSize(9);
    p.setFont(f);
    // Order matters within a place: the checkerboard goes down first to show through transparent
    // parts, then the picture, then its label. Drawing uses the loaded size but places come from
    // the listed one, so pictures may overlap where the two differ.
    for (int i = 0; i < entries.size(); ++i) {
        const QImage image(entries[i].path);
        const QPoint at = places[i];
        // A mid-grey checkerboard shows transparency and white artwork alike.
        for (int cy = 0; cy < image.height(); cy += 8)
            for (int cx = 0; cx < image.width(); cx += 8)
                p.fillRect(QRect(at.x() + cx, at.y() + cy, qMin(8, image.width() - cx),
                                 qMin(8, image.height() - cy)),
                           ((cx + cy) / 8) % 2 ? QColor(0x8d, 0x99, 0xa6) : QColor(0xa3, 0xae, 0xba));
        p.drawImage(at, image);
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.drawText(QRect(at.x(), at.y() + image.height() + 1, qMax(image.width(), 90) + pad, label),
                   Qt::AlignLeft | Qt::AlignTop, QFileInfo(entries[i].path).completeBaseName());
    }
    // Painting has to end before the image is saved.
    p.end();
    // Creates missing parent folders too; if that fails, the save below fails the test.
    QDir().mkpath(KELUM_ARTIFACT_DIR);
    const QString file = QDir(KELUM_ARTIFACT_DIR).filePath("contact-sheet.png");
    QVERIFY(sheet.save(file));
    qInfo("contact sheet: %s", qPrintable(file));
}

// Setting a font and drawing text in contactSheet need a GUI application object, which this main
// creates.
QTEST_MAIN(tst_Artwork)
#include "tst_artwork.moc"

/*
 * Paints real sliders with SliderStyle into images and judges them by counting pixels of a given
 * colour in chosen rectangles. The usual path is render for the picture, tickX for the column
 * where a value should appear, and countPixels with a colour test for the verdict. The resources
 * are registered once at the start, because the expected handle colours are read from the artwork
 * itself. Each style is declared before its slider and so outlives it, which matters because
 * QWidget::setStyle does not take ownership.
 */
#include "SliderStyle.h"
#include "qResources.h"

#include <QDir>
#include <QPainter>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Renders a horizontal slider with ticks above, as every page uses them.
QImage render(QSlider &slider)
{
    slider.setAttribute(Qt::WA_DontShowOnScreen);
    slider.setOrientation(Qt::Horizontal);
    slider.setTickPosition(QSlider::TicksAbove);
    // The callers pass this width of 300 to tickX and use it in their rectangles, so it cannot be
    // changed here alone.
    slider.setFixedSize(300, 40);
    QImage image(slider.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The white ground also keeps empty areas out of the dark
    // and red counts.
    image.fill(Qt::white);
    slider.render(&image);
    return image;
}

// Accepts strong red only. Full red (255, 0, 0) passes, while a half-blended edge such as (255,
// 128, 128) does not.
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &pred)
{
    int n = 0;
    // Clipping lets callers pass a box that hangs over the edge, since pixel() must not be called
    // outside the image. QRect's right and bottom are inclusive, hence the <= in the loops.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += pred(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// The dominant colour of the artwork picture, to recognise it on screen.
QColor centreColour(const char *path)
{
    const QImage img = QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
    // Samples slightly off the middle, 2 pixels left and 4 below. A picture of 16 by 30 would be
    // read at (6, 19).
    return img.pixelColor(img.width() / 2 - 2, img.height() / 2 + 4);
}

// Each channel may be off by up to 23, which leaves room for blending and scaling: 100 matches 123
// but not 124.
bool near(QRgb a, const QColor &b)
{
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24
        && qAbs(qBlue(a) - b.blue()) < 24;
}

// Where the slider style puts the tick of a value: the handle's centre.
int tickX(int minimum, int maximum, int value, int width)
{
    // The handle's left edge travels over width - length pixels, and half the length is added to
    // reach its centre. For 0 in -1000..1000 at width 300 this gives about 150 whatever the
    // handle's length.
    const int length = SliderStyle::kHandleLength;
    return QStyle::sliderPositionFromValue(minimum, maximum, value, width - length) + length / 2;
}

} // namespace

// The tests pass the kind as a number: 0 is the plain slider, 1 the stick and 2 the calibration
// slider.
class tst_SliderStyle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kelumInitResources(); }
    void redTickOnlyForStickKind_data();
    void redTickOnlyForStickKind();
    void handleImage_data();
    void handleImage();
    void lastTickAtMaximum_data();
    void lastTickAtMaximum();
    void notASliderOptionDrawsNothing();
    void otherControlsKeepTheBaseLook();
    void sliderSheet();
    void grooveSpansTheSlider_data();
    void grooveSpansTheSlider();
};

void tst_SliderStyle::redTickOnlyForStickKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("red");
    QTest::newRow("stick, 0 in range") << 1 << -1000 << 1000 << 100 << true;
    QTest::newRow("plain") << 0 << -1000 << 1000 << 100 << false;
    QTest::newRow("calibration") << 2 << -1000 << 1000 << 100 << false;
    QTest::newRow("stick, range without 0") << 1 << 100 << 1000 << 100 << false;
    // Counting from -1000 in steps of 300 gives -400, -100, 200 and so on. No tick falls on 0, so
    // there is nothing to colour red.
    QTest::newRow("stick, interval skips 0") << 1 << -1000 << 1000 << 300 << false;
}

void tst_SliderStyle::redTickOnlyForStickKind()
{
    QFETCH(int, kind);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, interval);
    QFETCH(bool, red);
    SliderStyle style(kind);
    QSlider slider;
    slider.setStyle(&style);
    slider.setRange(minimum, maximum);
    slider.setTickInterval(interval);
    slider.setValue(maximum); // handle away from the centre
    const QImage image = render(slider);
    // Looks only at the top six rows, 0 to 5, where the ticks are.
    const int reds = countPixels(image, QRect(0, 0, 300, 6), isRed);
    QCOMPARE(reds > 0, red);
    if (red) {
        // The red mark is the tick of value 0, a 3-pixel wide line.
        const int x = tickX(minimum, maximum, 0, 300);
        // The box is 3 columns by 6 rows around the expected tick. Three red pixels out of 18 are
        // enough, so the exact length of the line stays free.
        QVERIFY(countPixels(image, QRect(x - 1, 0, 3, 6), isRed) >= 3);
        // Everything left of the mark must be free of red. With x at 150 this covers columns 0 to
        // 146.
        QCOMPARE(countPixels(image, QRect(0, 0, x - 3, 6), isRed), 0);
    }
}

void tst_SliderStyle::handleImage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("image");
    const QString handle = ":/mult/res/mult/slider_handler.png";
    const QString centre = ":/mult/res/mult/slider_center.png";
    const QString cali = ":/mult/res/mult/slider_cali.png";
    // These rows fix the threshold of the stick kind: from -19 to 19 it shows the centre picture,
    // from 20 outwards on either side the ordinary one.
    QTest::newRow("stick at 19") << 1 << 19 << centre;
    QTest::newRow("stick at -19") << 1 << -19 << centre;
    QTest::newRow("stick at 0") << 1 << 0 << centre;
    QTest::newRow("stick at 20") << 1 << 20 << handle;
    QTest::newRow("stick at -20") << 1 << -20 << handle;
    // The same value 0 with another kind: the plain and calibration sliders do not switch to the
    // centre picture.
    QTest::newRow("plain at 0") << 0 << 0 << handle;
    QTest::newRow("calibration at 500") << 2 << 500 << cali;
    QTest::newRow("calibration at 0") << 2 << 0 << cali;
}

void tst_SliderStyle::handleImage()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QString, image);
    SliderStyle style(kind);
    QSlider slider;
    slider.setStyle(&style);
    slider.setRange(-1000, 1000);
    slider.setTickInterval(100);
    slider.setValue(value);
    const QImage shot = render(slider);
    // Look inside the handle's box, around the value's position.
    const int x = tickX(-1000, 1000, value, 300);
    // 16 columns around the handle's centre, starting at row 10 to stay below the ticks.
    const QRect box(x - 8, 10, 16, 30);
    const QColor expected = centreColour(qPrintable(image));
    const int hits = countPixels(shot, box, [&](QRgb c) { return near(c, expected); });
    // The box has 16 * 30 = 480 pixels. More than 40 in the right colour means that the picture
    // itself was drawn, not just a few blended edge pixels.
    QVERIFY2(hits > 40, qPrintable(QString("%1 pixels of %2").arg(hits).arg(image)));
    for (const char *other : {":/mult/res/mult/slider_handler.png", ":/mult/res/mult/slider_center.png",
                              ":/mult/res/mult/slider_cali.png"}) {
        if (image == QLatin1String(other))
            continue;
        // The sample colours of the other two pictures must be absent. This works only while the
        // three artworks differ by at least 24 in some channel, so keep that in mind when
        // replacing one.
        const QColor c = centreColour(other);
        QCOMPARE(countPixels(shot, box, [&](QRgb p) { return near(p, c); }), 0);
    }
}

void tst_SliderStyle::lastTickAtMaximum_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("interval");
    QTest::newRow("multiple of the interval") << 10 << 2;
    QTest::newRow("not a multiple") << 10 << 3;
    QTest::newRow("interval 1") << 10 << 1;
}

void tst_SliderStyle::lastTickAtMaximum()
{
    QFETCH(int, maximum);
    QFETCH(int, interval);
    SliderStyle style(0);
    QSlider slider;
    slider.setStyle(&style);
    slider.setRange(0, maximum);
    slider.setTickInterval(interval);
    slider.setValue(0);
    const QImage image = render(slider);
    auto dark = [](QRgb c) { return qGray(c) < 80; };
    const int x = tickX(0, maximum, maximum, 300);
    // One column wide and four rows high; two dark pixels are enough to count as a tick.
    QVERIFY(countPixels(image, QRect(x, 0, 1, 4), dark) >= 2);
    // The tick of the last whole interval is there too, and nothing right of the maximum.
    const int lastStep = (maximum / interval) * interval;
    // For maximum 10 and interval 3, lastStep is 10 / 3 * 3 = 9, so ticks are expected at both 9
    // and 10. For interval 2 it is 10, and both checks look at the same column.
    QVERIFY(countPixels(image, QRect(tickX(0, maximum, lastStep, 300), 0, 1, 4), dark) >= 2);
    // Starts two columns past the tick, which leaves room for the width of its line, and runs to
    // the last column, 299.
    QCOMPARE(countPixels(image, QRect(x + 2, 0, 300 - x - 2, 4), dark), 0);
}

void tst_SliderStyle::notASliderOptionDrawsNothing()
{
    SliderStyle style(1);
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionComplex option; // not a slider option
    option.rect = image.rect();
    // Asks for all parts, so the image cannot stay white merely because nothing was requested.
    option.subControls = QStyle::SC_All;
    style.drawComplexControl(QStyle::CC_Slider, &option, &painter);
    // Painting has to be finished before the pixels are read.
    painter.end();
    QCOMPARE(countPixels(image, image.rect(), [](QRgb c) { return c != qRgb(255, 255, 255); }), 0);
}

// The style replaces the slider length, while an unrelated metric must come out the same as from
// Fusion.
void tst_SliderStyle::otherControlsKeepTheBaseLook()
{
    SliderStyle style(0);
    QCOMPARE(style.pixelMetric(QStyle::PM_SliderLength), SliderStyle::kHandleLength);
    // The factory hands the style over to the caller, hence the delete below.
    QStyle *fusion = QStyleFactory::create("Fusion");
    QCOMPARE(style.pixelMetric(QStyle::PM_ButtonMargin), fusion->pixelMetric(QStyle::PM_ButtonMargin));
    delete fusion;
}

// The three kinds at a few values, left in the build tree for people to look at.
void tst_SliderStyle::sliderSheet()
{
    const QList<QPair<int, int>> cases = {{0, -600}, {1, 0}, {1, 350}, {2, 800}};
    // Each case gets a band of 50 rows for a slider 40 high, and the width of 320 leaves 10
    // columns on either side of its 300. Four cases make the sheet 200 high.
    QImage sheet(320, 50 * cases.size(), QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 5;
    for (const auto &c : cases) {
        SliderStyle style(c.first);
        QSlider slider;
        slider.setStyle(&style);
        slider.setRange(-1000, 1000);
        slider.setTickInterval(100);
        slider.setValue(c.second);
        painter.drawImage(10, y, render(slider));
        y += 50;
    }
    painter.end();
    // save() does not create folders, so the path has to exist first.
    QDir().mkpath(KELUM_ARTIFACT_DIR);
    QVERIFY(sheet.save(QDir(KELUM_ARTIFACT_DIR).filePath("sliders.png")));
}

void tst_SliderStyle::grooveSpansTheSlider_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrower than the picture") << 200;
    QTest::newRow("as wide") << 300;
    QTest::newRow("wider") << 471;
}

// The groove bar reaches both ends of a slider of any width, and nothing
// of it is drawn past the slider's right end.
void tst_SliderStyle::grooveSpansTheSlider()
{
    QFETCH(int, width);
    SliderStyle style(SliderStyle::Plain);
    QSlider slider;
    slider.setStyle(&style);
    slider.setRange(-1001, 1001);
    slider.setValue(0); // the handle in the middle, off both ends
    // Set up by hand because render() would force the width to 300 and switch on ticks, which
    // could be mistaken for the bar.
    slider.setAttribute(Qt::WA_DontShowOnScreen);
    slider.setOrientation(Qt::Horizontal);
    slider.setFixedSize(width, 30);
    // The 20 spare columns on the right make anything drawn beyond the slider's end visible.
    QImage image(width + 20, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    slider.render(&image);
    // Accepts a neutral tone clearly darker than white: red below 235, and red and blue less than
    // 30 apart.
    const auto grey = [](QRgb c) { return qRed(c) < 235 && qAbs(qRed(c) - qBlue(c)) < 30; };
    // The bar lies 13.5 to 18.5 pixels into the picture, drawn at y = 4.
    QVERIFY(countPixels(image, QRect(4, 17, 8, 6), grey) > 0);
    // Mirrors the check on the left: columns 4 to 11 there, width - 12 to width - 5 here. Rows 17
    // to 22 cover the bar, which lies at 17.5 to 22.5.
    QVERIFY(countPixels(image, QRect(width - 12, 17, 8, 6), grey) > 0);
    QCOMPARE(countPixels(image, QRect(width, 0, 20, 30), grey), 0);
}

// The sliders are widgets, so a full QApplication is needed here.
QTEST_MAIN(tst_SliderStyle)
#include "tst_sliderstyle.moc"

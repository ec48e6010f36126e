// The curve plotter: tick rounding, rubber-band zoom and its history,
// scrolling, pause, and the curve colours sampled from a grabbed image.

#include "LayoutCheck.h"
#include "Plotter.h"

#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

// Drives real Plotter widgets with made-up mouse, wheel and key events, then reads back their
// settings, zoom levels and painted pixels. Each test that needs a widget builds its own, so no
// zoom level or curve carries over and the order of the tests does not matter. Only the fonts are
// set once for all. Axis rounding is checked directly on PlotSettings without a widget. Most
// positions assume a widget of 600 by 400 pixels, so a change of its margins would shift the
// expected values.
Q_DECLARE_METATYPE(PlotSettings)

class TestPlotter : public QObject {
    Q_OBJECT
private:
    // Positions are in the widget's own coordinates. The move between press and release is what
    // stretches the band to its final corner.
    static void drag(Plotter &p, QPoint from, QPoint to)
    {
        QTest::mousePress(&p, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&p, to);
        QTest::mouseRelease(&p, Qt::LeftButton, Qt::NoModifier, to);
    }
    static void wheel(Plotter &p, QPoint delta)
    {
        // The distance goes in as the angle delta, where 120 is one notch of a usual wheel, and
        // the pixel delta stays empty. The event is a local object, so it is sent directly and not
        // posted.
        QWheelEvent e(QPointF(200, 200), p.mapToGlobal(QPointF(200, 200)), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&p, &e);
    }

private slots:
    void initTestCase() { layout::useProgramFonts(); }

    // The tick number counts the steps between the ends. For -3.7 to 8.2 the range grows to -4 to
    // 10, and 14 / 7 gives a step of 2. For 0 to 38 it is 40 / 8 = 5.
    void adjustAxis_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<double>("newMax");
        QTest::addColumn<int>("ticks");
        QTest::newRow("default") << 0.0 << 10.0 << 0.0 << 10.0 << 5;
        QTest::newRow("negative minimum") << -3.7 << 8.2 << -4.0 << 10.0 << 7;
        QTest::newRow("fifths") << 0.0 << 1.0 << 0.0 << 1.0 << 5;
        QTest::newRow("four ticks") << 0.0 << 4.0 << 0.0 << 4.0 << 4;
        QTest::newRow("step of five") << 0.0 << 38.0 << 0.0 << 40.0 << 8;
        QTest::newRow("large") << 120.0 << 980.0 << 0.0 << 1000.0 << 5;
    }
    void adjustAxis()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        QFETCH(int, ticks);
        int n = 0;
        // The range is rounded in place: min and max are both input and result.
        PlotSettings::adjustAxis(min, max, n);
        // The fixed tolerance also works where the expected end is 0, which leaves a relative
        // comparison no room.
        QVERIFY2(qAbs(min - newMin) < 1e-9, qPrintable(QString::number(min)));
        QVERIFY2(qAbs(max - newMax) < 1e-9, qPrintable(QString::number(max)));
        QCOMPARE(n, ticks);
    }

    void defaults()
    {
        Plotter p;
        QCOMPARE(p.sizeHint(), QSize(600, 400));
        QCOMPARE(p.minimumSizeHint(), QSize(300, 200));
        // The starting range counts as a level of its own, so an unzoomed plotter has one.
        QCOMPARE(p.zoomCount(), 1);
        QCOMPARE(p.currentSettings().xMax, 10.0);
        QCOMPARE(p.currentSettings().nYTicks, 5);
        QVERIFY(p.isRunning());
        for (QToolButton *b : {p.zoomInButton(), p.zoomOutButton(), p.pauseButton()})
            QVERIFY(b->isEnabled() && !b->icon().isNull());
    }

    void smallBandOrOutsideDoesNotZoom_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // Both edge pixels count, so 100 to 102 is 3 pixels. Each of the first two rows is large
        // enough in the other direction, so one narrow side must suffice to refuse the zoom.
        QTest::newRow("3 px wide") << QPoint(100, 100) << QPoint(102, 200);
        QTest::newRow("3 px high") << QPoint(100, 100) << QPoint(300, 102);
        QTest::newRow("press outside") << QPoint(20, 20) << QPoint(300, 300);
    }
    void smallBandOrOutsideDoesNotZoom()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        Plotter p;
        p.resize(600, 400);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        drag(p, from, to);
        QCOMPARE(p.zoomCount(), 1);
        QVERIFY(!p.rubberBandShown());
    }

    void zoomHistory()
    {
        Plotter p;
        p.resize(600, 400);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // x = 300 is half-way across the widget, so the band ends near 5 on the axis from 0 to 10.
        // Rounding to ticks may widen that to 6.
        drag(p, QPoint(50, 50), QPoint(300, 200));
        QCOMPARE(p.zoomCount(), 2);
        QCOMPARE(p.currentZoom(), 1);
        // Left half of x, top part of y, rounded out to readable ticks.
        QVERIFY(p.currentSettings().xMin >= 0.0 && p.currentSettings().xMax <= 6.0);
        QVERIFY(p.currentSettings().yMax >= 9.9);
        drag(p, QPoint(100, 100), QPoint(200, 200));
        QCOMPARE(p.zoomCount(), 3);
        QVERIFY(!p.zoomInButton()->isEnabled());
        // Back to the first level, then zoom again: the later levels go.
        p.zoomOut();
        // The second step back leads from level 2 over 1 to 0. The levels are still kept, which is
        // why zooming in is possible.
        p.zoomOut();
        QCOMPARE(p.currentZoom(), 0);
        QVERIFY(!p.zoomOutButton()->isEnabled());
        QVERIFY(p.zoomInButton()->isEnabled());
        drag(p, QPoint(300, 100), QPoint(500, 300));
        // Only the first level and the new one are left. The two levels from before are gone, so
        // there is nothing to zoom in to.
        QCOMPARE(p.zoomCount(), 2);
        QCOMPARE(p.currentZoom(), 1);
        QVERIFY(!p.zoomInButton()->isEnabled());
        QTest::keyClick(&p, Qt::Key_Minus);
        QCOMPARE(p.currentZoom(), 0);
        QTest::keyClick(&p, Qt::Key_Plus);
        QCOMPARE(p.currentZoom(), 1);
    }

    void wheelAndKeys()
    {
        Plotter p;
        p.resize(600, 400);
        // One unit short of a notch must not scroll, in either direction.
        wheel(p, QPoint(0, 119));
        QCOMPARE(p.currentSettings().yMin, 0.0);
        wheel(p, QPoint(0, -119));
        QCOMPARE(p.currentSettings().yMin, 0.0);
        // Two notches move two ticks. The default axis has 5 ticks over 10 units, so one tick is 2
        // and the minimum goes to 4.
        wheel(p, QPoint(0, 240));
        QCOMPARE(p.currentSettings().yMin, 4.0);
        wheel(p, QPoint(120, 0));
        QCOMPARE(p.currentSettings().xMin, 2.0);
        QTest::keyClick(&p, Qt::Key_Left);
        QTest::keyClick(&p, Qt::Key_Down);
        QCOMPARE(p.currentSettings().xMin, 0.0);
        QCOMPARE(p.currentSettings().yMin, 2.0);
        // Scrolling moves both ends alike: up by 4 and back by 2 turns 0 to 10 into 2 to 12.
        QCOMPARE(p.currentSettings().yMax, 12.0);
    }

    // While paused, new settings from outside are dropped, so xMax stays at 10. The second click
    // resumes, and the same settings then take effect.
    void pauseHoldsOnlyTheSettings()
    {
        Plotter p;
        p.resize(600, 400);
        PlotSettings s;
        s.xMax = 50;
        p.onPauseClicked();
        QVERIFY(!p.isRunning());
        p.setPlotSettings(s);
        QCOMPARE(p.currentSettings().xMax, 10.0);
        // Zoom and scroll still work while paused.
        QTest::keyClick(&p, Qt::Key_Right);
        QCOMPARE(p.currentSettings().xMin, 2.0);
        p.onPauseClicked();
        p.setPlotSettings(s);
        QCOMPARE(p.currentSettings().xMax, 50.0);
        QCOMPARE(p.zoomCount(), 1);
    }

    // Ids 0 and 6 share a colour, and a negative id must give a valid one too.
    void colours_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0 red") << 0 << QColor(Qt::red);
        QTest::newRow("6 red") << 6 << QColor(Qt::red);
        QTest::newRow("-1 dark green") << -1 << QColor(Qt::darkGreen);
        QTest::newRow("4 yellow") << 4 << QColor(Qt::yellow);
    }
    void colours()
    {
        QFETCH(int, id);
        QFETCH(QColor, colour);
        Plotter p;
        p.resize(600, 400);
        p.setCurveData(id, {QPointF(0, 5), QPointF(10, 5)});
        const QImage image = p.grab().toImage();
        // y = 5 lies half-way up the plot area.
        const int y = 349 - (5 * 299) / 10;
        QCOMPARE(QColor(image.pixel(300, y)), colour);
        p.clearCurve(id);
        // With the curve cleared the same pixel must change, which proves that the colour came
        // from the curve and not from the grid.
        QVERIFY(QColor(p.grab().toImage().pixel(300, y)) != colour);
    }

    void screen()
    {
        Plotter p;
        p.setWindowTitle("plotter");
        p.resize(600, 400);
        QVector<QPointF> wave;
        // 101 points from x = 0 to 10 with y between 2 and 8, so the wave fits the default range
        // and the picture is the same on each run.
        for (int i = 0; i <= 100; ++i)
            wave << QPointF(i / 10.0, 5 + 3 * std::sin(i / 8.0));
        p.setCurveData(0, wave);
        p.setCurveData(3, {QPointF(0, 1), QPointF(10, 9)});
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        KELUM_CHECK_SCREEN(&p, "tools_plotter.png");
    }
};

QTEST_MAIN(TestPlotter)
#include "tst_tools_plotter.moc"

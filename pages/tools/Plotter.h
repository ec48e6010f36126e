#pragma once

// A curve plotter: a numbered grid, polylines by integer id, zoom by
// dragging a rectangle with a history walked by two buttons or the plus and
// minus keys, scrolling by the arrow keys and the wheel, and a pause that
// holds the settings a feeder would push.

#include <QMap>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QVector>
#include <QWidget>

class QToolButton;

class PlotSettings {
public:
    void scroll(int dx, int dy);
    void adjust();
    double spanX() const { return xMax - xMin; }
    double spanY() const { return yMax - yMin; }
    // Rounds a range out to readable ticks (1, 2 or 5 times a power of ten),
    // at least four of them.
    static void adjustAxis(double &min, double &max, int &ticks);

    double xMin = 0.0;
    double xMax = 10.0;
    int nXTicks = 5;
    double yMin = 0.0;
    double yMax = 10.0;
    int nYTicks = 5;
};

class Plotter : public QWidget {
    Q_OBJECT
public:
    enum { Margin = 50 };

    explicit Plotter(QWidget *parent = nullptr);

    void setPlotSettings(const PlotSettings &settings);
    void setCurveData(int id, const QVector<QPointF> &data);
    void clearCurve(int id);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The colour of a curve id (the id taken as unsigned, modulo 6).
    static QColor colorForId(int id);

    // For tests and owners: the zoom history and the state of the buttons.
    int zoomCount() const { return int(vecZoom.size()); }
    int currentZoom() const { return nCurZoom; }
    const PlotSettings &currentSettings() const { return vecZoom[nCurZoom]; }
    bool isRunning() const { return bRunning; }
    bool rubberBandShown() const { return bRubberBand; }
    QToolButton *zoomInButton() const { return btnZoomIn; }
    QToolButton *zoomOutButton() const { return btnZoomOut; }
    QToolButton *pauseButton() const { return btnPause; }

public slots:
    void zoomIn();
    void zoomOut();
    void onPauseClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateRubberBandRegion();
    void refreshPixmap();
    void drawGrid(QPainter *painter);
    void drawCurves(QPainter *painter);
    bool plotAreaValid() const { return width() >= 2 * Margin + 1 && height() >= 2 * Margin + 1; }

    QToolButton *btnZoomIn = nullptr;
    QToolButton *btnZoomOut = nullptr;
    QToolButton *btnPause = nullptr;
    QMap<int, QVector<QPointF>> mapCurves;
    QVector<PlotSettings> vecZoom;
    int nCurZoom = 0;
    bool bRubberBand = false;
    QRect rcRubberBand;
    QPixmap pixCache;
    bool bRunning = true;
};

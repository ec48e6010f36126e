/*
 * Draws curves over a labelled grid and lets the user zoom with a rubber band, scroll by keys or
 * wheel, and pause. The ranges form a stack, vecZoom, with nCurZoom as the level in view; a new
 * zoom is put on top and zoomIn() and zoomOut() walk along it. Changes to curves, range or size go
 * through refreshPixmap(), which redraws grid and curves into pixCache. paintEvent() only copies
 * that pixmap and adds the rubber band and focus frame. The stack must hold at least one entry
 * before anything is drawn or scrolled, which the constructor sees to.
 */
#include "Plotter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {
const char kZoomIn[] = ":/mult/res/mult/zoomin.png";
const char kZoomOut[] = ":/mult/res/mult/zoomout.png";
const char kPause[] = ":/mult/res/mult/pause.png";
const char kResume[] = ":/mult/res/mult/resume.png";

QToolButton *iconButton(QWidget *parent, const char *icon)
{
    auto *b = new QToolButton(parent);
    const QPixmap pixmap{QString::fromLatin1(icon)};
    b->setIcon(QIcon(pixmap));
    b->setIconSize(pixmap.size());
    // Gives the button its final size now, because resizeEvent() places the buttons by their
    // widths.
    b->adjustSize();
    return b;
}
} // namespace

// One unit moves the range by one tick interval: 0 to 10 with 5 ticks and dx = 1 becomes 2 to 12.
// Both ends move alike, so the span and the zoom stay the same.
void PlotSettings::scroll(int dx, int dy)
{
    const double stepX = spanX() / nXTicks;
    xMin += dx * stepX;
    xMax += dx * stepX;
    const double stepY = spanY() / nYTicks;
    yMin += dy * stepY;
    yMax += dy * stepY;
}

void PlotSettings::adjust()
{
    adjustAxis(xMin, xMax, nXTicks);
    adjustAxis(yMin, yMax, nYTicks);
}

// Widens a range to round tick values. The step is the largest of 1, 2 or 5 times a power of ten
// that is below a quarter of the range, or 1 times the power when it equals it. For 2.4 to 6.8 the
// quarter is 1.1, so the step is 1, the range becomes 2 to 7 and ticks is 5. For 0 to 37 it is
// 9.25, giving step 5, range 0 to 40 and 8 ticks. max must be greater than min, or the logarithm
// has no finite value.
void PlotSettings::adjustAxis(double &min, double &max, int &ticks)
{
    const int kMinTicks = 4;
    const double grossStep = (max - min) / kMinTicks;
    double step = std::pow(10.0, std::floor(std::log10(grossStep)));
    if (5 * step < grossStep)
        step *= 5;
    else if (2 * step < grossStep)
        step *= 2;
    // Counts intervals, not lines: drawGrid() draws one line more.
    ticks = int(std::ceil(max / step) - std::floor(min / step));
    if (ticks < kMinTicks)
        ticks = kMinTicks;
    min = std::floor(min / step) * step;
    max = std::ceil(max / step) * step;
}

Plotter::Plotter(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);

    btnZoomIn = iconButton(this, kZoomIn);
    connect(btnZoomIn, &QToolButton::clicked, this, &Plotter::zoomIn);
    btnZoomOut = iconButton(this, kZoomOut);
    connect(btnZoomOut, &QToolButton::clicked, this, &Plotter::zoomOut);
    btnPause = iconButton(this, kPause);
    connect(btnPause, &QToolButton::clicked, this, &Plotter::onPauseClicked);

    // Must be set before setPlotSettings(), which returns early while paused and would leave the
    // zoom stack empty.
    bRunning = true;
    setPlotSettings(PlotSettings());
}

// Replaces the whole zoom stack with one level. While paused the call is ignored, so the range the
// user is looking at stays.
void Plotter::setPlotSettings(const PlotSettings &settings)
{
    if (!bRunning)
        return;
    vecZoom.clear();
    vecZoom.append(settings);
    nCurZoom = 0;
    refreshPixmap();
}

void Plotter::zoomOut()
{
    if (nCurZoom <= 0)
        return;
    --nCurZoom;
    btnZoomOut->setEnabled(nCurZoom > 0);
    btnZoomIn->setEnabled(true);
    btnZoomIn->show();
    refreshPixmap();
}

// Only steps to a level already on the stack; mouseReleaseEvent() appends one first.
void Plotter::zoomIn()
{
    if (nCurZoom >= vecZoom.size() - 1)
        return;
    ++nCurZoom;
    btnZoomIn->setEnabled(nCurZoom < vecZoom.size() - 1);
    btnZoomOut->setEnabled(true);
    btnZoomOut->show();
    refreshPixmap();
}

void Plotter::onPauseClicked()
{
    bRunning = !bRunning;
    // The icon shows what the next click does: pause while running, resume while paused.
    btnPause->setIcon(QIcon(QLatin1String(bRunning ? kPause : kResume)));
}

// Not held back by a pause: the curve is replaced and redrawn within the range in view.
void Plotter::setCurveData(int id, const QVector<QPointF> &data)
{
    mapCurves[id] = data;
    refreshPixmap();
}

void Plotter::clearCurve(int id)
{
    mapCurves.remove(id);
    refreshPixmap();
}

QSize Plotter::minimumSizeHint() const
{
    return QSize(6 * Margin, 4 * Margin);
}

QSize Plotter::sizeHint() const
{
    return QSize(12 * Margin, 8 * Margin);
}

QColor Plotter::colorForId(int id)
{
    static const Qt::GlobalColor colours[6] = {Qt::red, Qt::darkRed, Qt::green,
                                               Qt::darkGreen, Qt::yellow, Qt::darkYellow};
    // The unsigned cast keeps the index in range for negative ids: -1 gives index 3. Ids six apart
    // share a colour.
    return QColor(colours[unsigned(id) % 6u]);
}

void Plotter::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.drawPixmap(0, 0, pixCache);
    if (bRubberBand) {
        painter.setPen(palette().light().color());
        // drawRect() paints one pixel beyond the width and height, so both are reduced by one to
        // match the strips that updateRubberBandRegion() repaints.
        painter.drawRect(rcRubberBand.normalized().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().dark().color();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void Plotter::resizeEvent(QResizeEvent *)
{
    // The 10 is a gap of 5 between the two zoom buttons and 5 at the right edge.
    const int x = width() - (btnZoomIn->width() + btnZoomOut->width() + 10);
    btnZoomIn->move(x, 5);
    btnZoomOut->move(x + btnZoomIn->width() + 5, 5);
    btnPause->move(x - 5 - btnPause->width(), 5);
    refreshPixmap();
}

void Plotter::mousePressEvent(QMouseEvent *event)
{
    const QRect area(Margin, Margin, width() - 2 * Margin, height() - 2 * Margin);
    if (event->button() != Qt::LeftButton || !area.contains(event->position().toPoint()))
        return;
    bRubberBand = true;
    rcRubberBand.setTopLeft(event->position().toPoint());
    rcRubberBand.setBottomRight(event->position().toPoint());
    updateRubberBandRegion();
    setCursor(Qt::CrossCursor);
}

void Plotter::mouseMoveEvent(QMouseEvent *event)
{
    if (!bRubberBand)
        return;
    // Called before and after the corner moves: first to erase the old outline, then to paint the
    // new one.
    updateRubberBandRegion();
    rcRubberBand.setBottomRight(event->position().toPoint());
    updateRubberBandRegion();
}

void Plotter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !bRubberBand)
        return;
    // Cleared before the repaint is requested, so that paintEvent() leaves the outline out.
    bRubberBand = false;
    updateRubberBandRegion();
    unsetCursor();

    QRect rect = rcRubberBand.normalized();
    // A selection under 4 pixels either way counts as a click and does not zoom.
    if (rect.width() < 4 || rect.height() < 4)
        return;
    // From widget to plot-area coordinates, so that 0 stands for xMin and yMax.
    rect.translate(-Margin, -Margin);

    const PlotSettings prev = vecZoom[nCurZoom];
    PlotSettings settings;
    const double dx = prev.spanX() / (width() - 2 * Margin);
    const double dy = prev.spanY() / (height() - 2 * Margin);
    settings.xMin = prev.xMin + dx * rect.left();
    settings.xMax = prev.xMin + dx * rect.right();
    // Pixels grow downwards and values upwards, so the bottom edge gives the minimum. On the x
    // axis, a 0 to 10 range over 200 pixels with edges 40 and 119 gives 2 to 5.95, which adjust()
    // widens to 2 to 6.
    settings.yMin = prev.yMax - dy * rect.bottom();
    settings.yMax = prev.yMax - dy * rect.top();
    settings.adjust();

    // Drops the levels above the current one, so that the new range is the next level and zoomIn()
    // lands on it.
    vecZoom.resize(nCurZoom + 1);
    vecZoom.append(settings);
    zoomIn();
}

// Scrolling changes the current level in place; the other levels keep their ranges. Other keys go
// to QWidget, which can pass them on to the parent.
void Plotter::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus: zoomIn(); break;
    case Qt::Key_Minus: zoomOut(); break;
    case Qt::Key_Left: vecZoom[nCurZoom].scroll(-1, 0); refreshPixmap(); break;
    case Qt::Key_Right: vecZoom[nCurZoom].scroll(+1, 0); refreshPixmap(); break;
    case Qt::Key_Down: vecZoom[nCurZoom].scroll(0, -1); refreshPixmap(); break;
    case Qt::Key_Up: vecZoom[nCurZoom].scroll(0, +1); refreshPixmap(); break;
    default: QWidget::keyPressEvent(event);
    }
}

void Plotter::wheelEvent(QWheelEvent *event)
{
    // 8 delta units per degree, 15 degrees per step; a part step moves nothing.
    const QPoint delta = event->angleDelta();
    const bool horizontal = delta.x() != 0 && delta.y() == 0;
    // A delta of 240 gives 2 tick intervals, -120 gives -1. A sideways delta counts only when
    // there is no vertical one.
    const int steps = (horizontal ? delta.x() : delta.y()) / 120;
    if (horizontal)
        vecZoom[nCurZoom].scroll(steps, 0);
    else
        vecZoom[nCurZoom].scroll(0, steps);
    refreshPixmap();
}

// Requests only the four one-pixel edges, so dragging does not repaint the whole widget.
void Plotter::updateRubberBandRegion()
{
    const QRect rect = rcRubberBand.normalized();
    update(rect.left(), rect.top(), rect.width(), 1);
    update(rect.left(), rect.top(), 1, rect.height());
    update(rect.left(), rect.bottom(), rect.width(), 1);
    update(rect.right(), rect.top(), 1, rect.height());
}

void Plotter::refreshPixmap()
{
    // At least 1 by 1, because a QPainter cannot paint on a null pixmap.
    pixCache = QPixmap(size().expandedTo(QSize(1, 1)));
    pixCache.fill(palette().color(backgroundRole()));
    QPainter painter(&pixCache);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    drawGrid(&painter);
    // After the grid, so that the curves lie on top of it.
    drawCurves(&painter);
    update();
}

void Plotter::drawGrid(QPainter *painter)
{
    if (!plotAreaValid())
        return;
    const int w = width(), h = height();
    const PlotSettings &s = vecZoom[nCurZoom];
    const QPen quiet = palette().dark().color().lighter(150);
    const QPen light = palette().light().color();

    for (int i = 0; i <= s.nXTicks; ++i) {
        // Multiplying before dividing keeps rounding from adding up: over 400 pixels with 5 ticks
        // the offsets are 0, 80 up to 400, and the last line falls exactly on w - Margin - 1.
        const int x = Margin + (i * (w - 2 * Margin - 1)) / s.nXTicks;
        const double label = s.xMin + (i * s.spanX() / s.nXTicks);
        painter->setPen(quiet);
        painter->drawLine(x, Margin, x, h - Margin - 1);
        painter->setPen(light);
        painter->drawLine(x, h - Margin - 1, x, h - Margin + 4);
        painter->drawText(x - 50, h - Margin + 4, 100, 20, Qt::AlignHCenter | Qt::AlignTop,
                          QString::number(label));
    }
    for (int j = 0; j <= s.nYTicks; ++j) {
        const int y = h - Margin - 1 - (j * (h - 2 * Margin - 1)) / s.nYTicks;
        const double label = s.yMin + (j * s.spanY() / s.nYTicks);
        painter->setPen(quiet);
        painter->drawLine(Margin, y, w - Margin - 1, y);
        painter->setPen(light);
        painter->drawLine(Margin - 5, y, Margin, y);
        painter->drawText(0, y - 10, Margin - 5, 20, Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(label));
    }
    painter->drawRect(QRect(QPoint(Margin, Margin), QPoint(w - Margin - 2, h - Margin - 2)));
}

void Plotter::drawCurves(QPainter *painter)
{
    if (!plotAreaValid())
        return;
    const int w = width(), h = height();
    const PlotSettings &s = vecZoom[nCurZoom];
    // Points outside the range are still mapped, so the clip keeps their lines off the frame and
    // the labels.
    painter->setClipRect(QRect(Margin + 1, Margin + 1, w - 2 * Margin - 2, h - 2 * Margin - 2));
    for (auto it = mapCurves.cbegin(); it != mapCurves.cend(); ++it) {
        QPolygonF line;
        line.reserve(it.value().size());
        for (const QPointF &p : it.value()) {
            // Same mapping as in drawGrid(), in floating point: xMin falls on Margin and yMin on h
            // - Margin - 1. The two must change together, or curves no longer match the labels.
            const double x = Margin + (p.x() - s.xMin) * (w - 2 * Margin - 1) / s.spanX();
            const double y = h - Margin - 1 - (p.y() - s.yMin) * (h - 2 * Margin - 1) / s.spanY();
            line << QPointF(x, y);
        }
        painter->setPen(QPen(colorForId(it.key()), 2));
        painter->drawPolyline(line);
    }
    painter->setClipping(false);
}

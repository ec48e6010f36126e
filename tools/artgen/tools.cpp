// Pictures of the Tools tab: the finished-calibration mark, the help icon
// and the plotter's zoom and pause buttons.

#include "Art.h"

#include <QPainterPath>

namespace {

using namespace art;

void okMark(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::green);
    // Half the shorter side, less 0.5, keeps the disc inside the picture: 24 x 20 gives r = 9.5
    // around (12, 10).
    const qreal r = qMin(s.width(), s.height()) / 2.0 - 0.5;
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, r * 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF tick;
    // Offsets are fractions of r with y growing downwards: for r = 10 the stroke runs from (-4.5,
    // 0) down to (-1, 3.8), then up to (5, -3.5).
    tick << c + QPointF(-r * 0.45, 0) << c + QPointF(-r * 0.1, r * 0.38) << c + QPointF(r * 0.5, -r * 0.35);
    p.drawPolyline(tick);
}

void helpIcon(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Pal::blueDark, 1));
    p.setBrush(Pal::blue);
    // The half-pixel inset leaves room for half the 1-wide outline, which would otherwise be cut
    // off at the border.
    p.drawEllipse(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
    text(p, QRectF(QPointF(0, 0), QSizeF(s)), QStringLiteral("?"), int(s.height() * 0.7), Pal::white, true);
}

// A magnifier with a plus or minus, or the pause bars, or the play triangle.
void plotButton(QPainter &p, const QSize &s, const QString &name)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = s.width(), h = s.height();
    if (name == "zoomin" || name == "zoomout") {
        const QPointF c(w * 0.42, h * 0.42);
        const qreal r = w * 0.3;
        p.setPen(QPen(Pal::navy, w * 0.1, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Pal::bluePale);
        p.drawEllipse(c, r, r);
        // 0.72 r on both axes is about 1.02 r from the centre, so the handle starts at the rim,
        // not inside the lens.
        p.drawLine(c + QPointF(r * 0.72, r * 0.72), QPointF(w * 0.9, h * 0.9));
        p.setPen(QPen(Pal::blueDark, w * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(r * 0.5, 0), c + QPointF(r * 0.5, 0));
        // Both zoom pictures share the horizontal bar; this upright turns the minus into a plus.
        if (name == "zoomin")
            p.drawLine(c - QPointF(0, r * 0.5), c + QPointF(0, r * 0.5));
    } else if (name == "pause") {
        p.setPen(Qt::NoPen);
        p.setBrush(Pal::navy);
        // The bars span 0.22 to 0.42 and 0.58 to 0.78 of the width, so they sit evenly about the
        // middle.
        p.drawRoundedRect(QRectF(w * 0.22, h * 0.18, w * 0.2, h * 0.64), 1.5, 1.5);
        p.drawRoundedRect(QRectF(w * 0.58, h * 0.18, w * 0.2, h * 0.64), 1.5, 1.5);
    } else {
        // Every other name ends up here, so drawTools must filter the names first; it lets only
        // "resume" reach this branch.
        p.setPen(Qt::NoPen);
        p.setBrush(Pal::green);
        QPolygonF play;
        play << QPointF(w * 0.25, h * 0.16) << QPointF(w * 0.84, h * 0.5) << QPointF(w * 0.25, h * 0.84);
        p.drawPolygon(play);
    }
}

// Returns false with the painter untouched when the picture is not one of these.
bool drawTools(QPainter &p, const QSize &s, const QString &path, const QString &name)
{
    if (path == QLatin1String(":/Utility/res/ok.png")) {
        okMark(p, s);
        return true;
    }
    if (path == QLatin1String(":/res/help_icon.png")) {
        helpIcon(p, s);
        return true;
    }
    if (path.startsWith(QLatin1String(":/mult/res/mult/"))
        && (name == "zoomin" || name == "zoomout" || name == "pause" || name == "resume")) {
        plotButton(p, s, name);
        return true;
    }
    return false;
}

// The initialiser is there for its side effect: it registers drawTools during static
// initialisation.
const bool registered = registerArea(drawTools);

} // namespace

// Pictures of the gimbal and voltage-protection pages: the gimbal port tags
// F1 and F2, the two battery symbols of the protection levels and the minus
// and equals signs between the voltage boxes.

#include "Art.h"

#include <QPainterPath>

namespace {

using namespace art;

// A battery standing upright, filled to 'level' (0..1) in 'fill'.
void drawBattery(QPainter &p, const QSize &s, qreal level, const QColor &fill)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal capW = s.width() * 0.4;
    const QRectF cap((s.width() - capW) / 2.0, 1.5, capW, 5);
    const QRectF body(3.5, 6.5, s.width() - 7, s.height() - 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::frame);
    p.drawRoundedRect(cap, 1.5, 1.5);
    p.setPen(QPen(Pal::frame, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, 4, 4);
    const QRectF inner = body.adjusted(3, 3, -3, -3);
    const qreal h = inner.height() * level;
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(s.height(), fill.lighter(125), fill));
    p.drawRoundedRect(QRectF(inner.left(), inner.bottom() - h, inner.width(), h), 2, 2);
}

void drawSign(QPainter &p, const QSize &s, bool equals)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Pal::text, 2.4, Qt::SolidLine, Qt::RoundCap));
    const qreal l = s.width() * 0.2, r = s.width() * 0.8, m = s.height() / 2.0;
    if (equals) {
        p.drawLine(QPointF(l, m - 3), QPointF(r, m - 3));
        p.drawLine(QPointF(l, m + 3), QPointF(r, m + 3));
    } else {
        p.drawLine(QPointF(l, m), QPointF(r, m));
    }
}

bool drawGimbalVoltage(QPainter &p, const QSize &s, const QString &, const QString &name)
{
    if (name == QLatin1String("F1") || name == QLatin1String("F2"))
        drawBadge(p, s, name, Pal::blueDark, false);
    else if (name == QLatin1String("firstvoltage"))
        drawBattery(p, s, 0.5, Pal::amber);
    else if (name == QLatin1String("secondvoltage"))
        drawBattery(p, s, 0.15, Pal::front);
    else if (name == QLatin1String("sub"))
        drawSign(p, s, false);
    else if (name == QLatin1String("Equal"))
        drawSign(p, s, true);
    else
        return false;
    return true;
}

const bool registered = registerArea(drawGimbalVoltage);

} // namespace

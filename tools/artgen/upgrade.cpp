// Pictures of the firmware upgrade: the failure mark beside the upgrade
// dialog's status line and the buttons of its debug-mode credentials dialog.

#include "Art.h"

namespace {

using namespace art;

void drawFailure(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    const qreal r = qMin(s.width(), s.height()) / 2.0 - 1;
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::front);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, r * 0.28, Qt::SolidLine, Qt::RoundCap));
    const qreal a = r * 0.42;
    p.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
    p.drawLine(c + QPointF(-a, a), c + QPointF(a, -a));
}

// A rounded button face; the border-image stretches it to the button.
void drawStartButton(QPainter &p, const QSize &s, const QString &state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, s.width() - 1, s.height() - 1);
    QColor top = Pal::white, bottom = Pal::panel, edge = Pal::line;
    if (state == QLatin1String("hover")) {
        top = Pal::white;
        bottom = Pal::bluePale;
        edge = Pal::blue;
    } else if (state == QLatin1String("focus")) {
        top = Pal::bluePale;
        bottom = Pal::lineSoft;
        edge = Pal::blueDark;
    }
    p.setPen(QPen(edge, 1));
    p.setBrush(vgrad(s.height(), top, bottom));
    p.drawRoundedRect(r, 4, 4);
}

bool drawUpgrade(QPainter &p, const QSize &s, const QString &, const QString &name)
{
    if (name == QLatin1String("failure")) {
        drawFailure(p, s);
        return true;
    }
    if (name.startsWith(QLatin1String("button_start_"))) {
        drawStartButton(p, s, name.mid(13));
        return true;
    }
    return false;
}

const bool registered = art::registerArea(drawUpgrade);

} // namespace

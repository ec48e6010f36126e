// Pictures of the online side: the newsletter's window, the help pages'
// background and the check mark of the newsletter button.

#include "Art.h"

#include <QPainterPath>

namespace {

using namespace art;

bool drawOnline(QPainter &p, const QSize &s, const QString &, const QString &name)
{
    if (name == QLatin1String("newsletter_bg")) {
        drawPanel(p, s, false, 10);
        // A thin accent band under the title row.
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(24, 54, s.width() - 48, 2), Pal::blue);
        return true;
    }
    if (name == QLatin1String("bg")) {
        p.fillRect(QRect(QPoint(0, 0), s), vgrad(s.height(), Pal::white, Pal::paper));
        return true;
    }
    return false;
}

const bool registered = art::registerArea(drawOnline);

} // namespace

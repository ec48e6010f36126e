// Drawings of the Motor and IOC pages: the idle-speed scale under the five
// idle buttons, the four orientation-mode cards (plain and lit) and the
// transmitter with its IOC switch.

#include "Art.h"

#include <QPainterPath>
#include <QtMath>

namespace {

using namespace art;

// The idle buttons sit 40 x 40 at x = 9, 125, 242, 358, 474 of the group,
// 61 pixels below the top of the scale picture: a mark under each centre.
constexpr qreal kMarkX[5] = {29, 145, 262, 378, 494};
// The buttons' top at 61 plus half their 40 pixels gives 81, just as 9 + 20 gives 29 for the first
// mark.
constexpr qreal kMarkY = 81;

// Works in fixed pixels taken from the button positions and ignores the picture size, so a new
// size in the picture list does not move or stretch the scale.
void drawIdleScale(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    // A wedge that widens toward the high end: more idle speed.
    QPainterPath wedge;
    // The wedge has no height at the first mark and is 38 - 8 = 30 pixels high at the last.
    wedge.moveTo(kMarkX[0], 38);
    wedge.lineTo(kMarkX[4], 8);
    wedge.lineTo(kMarkX[4], 38);
    wedge.closeSubpath();
    QLinearGradient g(kMarkX[0], 0, kMarkX[4], 0);
    g.setColorAt(0, Pal::bluePale);
    g.setColorAt(1, Pal::blue);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(wedge);
    // The track through the five levels.
    p.setPen(QPen(Pal::line, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kMarkX[0], kMarkY), QPointF(kMarkX[4], kMarkY));
    // Each level gets a white disc on the track, drawn after it so that the line does not cross
    // the disc, and a short tick below the wedge's base at 38.
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(Pal::frame, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(kMarkX[i], kMarkY), 8, 8);
        p.setPen(QPen(Pal::line, 1));
        p.drawLine(QPointF(kMarkX[i], 42), QPointF(kMarkX[i], 46));
    }
    Q_UNUSED(s);
}

// A copter seen from above, nose (red) toward 'heading' (radians, 0 = up).
void copterFromAbove(QPainter &p, QPointF c, qreal heading, qreal size)
{
    // Moving the origin to the centre and then turning lets the rest be drawn nose up around (0,
    // 0). The restore at the end gives callers back their picture coordinates.
    p.save();
    p.translate(c);
    p.rotate(qRadiansToDegrees(heading));
    p.setPen(QPen(Pal::frame, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Arms reach 0.7 of the size along each axis and rotors add 0.35, so at size 10 the drawing
    // extends 7 + 3.5 = 10.5 pixels each way before turning.
    const qreal a = size * 0.7;
    p.drawLine(QPointF(-a, -a), QPointF(a, a));
    p.drawLine(QPointF(-a, a), QPointF(a, -a));
    p.setBrush(Qt::NoBrush);
    for (QPointF d : {QPointF(-a, -a), QPointF(a, -a), QPointF(-a, a), QPointF(a, a)}) {
        // The offsets are those before the turn, so a negative y marks the two front rotors
        // whatever the heading.
        p.setPen(QPen(d.y() < 0 ? Pal::front : Pal::cw, 1.5));
        p.drawEllipse(d, size * 0.35, size * 0.35);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::navyLight);
    p.drawEllipse(QPointF(0, 0), size * 0.3, size * 0.3);
    p.restore();
}

// The head is aimed along the line by atan2 in screen coordinates, where y grows downward, which
// is the convention arrowHead() expects.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &c)
{
    p.save();
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.restore();
    arrowHead(p, to, qAtan2(to.y() - from.y(), to.x() - from.x()), 8, c);
}

// Draws card, scene and title in that order. The card also switches on antialiasing, which stays
// on for the copter and arrows. The scene ends 24 pixels above the bottom edge to leave room for
// the title, and a mode that matches none of the three names gets the last branch.
void drawIocMode(QPainter &p, const QSize &s, const QString &mode, bool focus)
{
    card(p, s, focus ? QStringLiteral("focus") : QStringLiteral("normal"));
    const QColor accent = focus ? Pal::blueDark : Pal::frame;
    const QRectF scene(0, 4, s.width(), s.height() - 28);
    const QPointF c = scene.center();
    QString title;
    if (mode == "home_lock") {
        title = translate("qIOC", "Home Lock");
        // Pulled toward or pushed away from home, whatever the heading.
        drawHome(p, QPointF(40, scene.bottom() - 8));
        copterFromAbove(p, QPointF(86, scene.top() + 30), 0.6, 10);
        arrow(p, QPointF(74, scene.top() + 44), QPointF(52, scene.bottom() - 26), accent);
        arrow(p, QPointF(98, scene.top() + 16), QPointF(116, scene.top() + 4), accent);
    } else if (mode == "curse_lock") {
        title = translate("qIOC", "Course Lock");
        for (qreal dx : {-30.0, 30.0})
            arrow(p, QPointF(c.x() + dx, scene.bottom() - 8), QPointF(c.x() + dx, scene.top() + 10), accent);
        copterFromAbove(p, c, 0, 12);
    } else if (mode == "poi") {
        title = translate("qIOC", "POI");
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(accent, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 36, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(Pal::front);
        p.drawEllipse(c, 5, 5);
        // The copter sits 36 pixels right of the point, so a quarter turn counter-clockwise aims
        // its nose at the centre.
        copterFromAbove(p, c + QPointF(36, 0), -M_PI / 2, 9);
    } else {
        // Normal flight: the switch position labelled "OFF".
        title = translate("qIOC", "OFF");
        copterFromAbove(p, c + QPointF(0, 6), 0, 13);
        arrow(p, c + QPointF(0, -14), c + QPointF(0, -34), accent);
    }
    text(p, QRectF(0, s.height() - 26, s.width(), 20), title, 12, focus ? Pal::blueDark : Pal::text, focus);
}

void drawTransmitter(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(s.width() / 2.0 - 110, 8, 220, s.height() - 16);
    p.setPen(QPen(Pal::frame, 1.5));
    p.setBrush(vgrad(s.height(), Pal::panel, Pal::lineSoft));
    p.drawRoundedRect(body, 18, 18);
    for (qreal dx : {-55.0, 55.0}) {
        const QPointF c(body.center().x() + dx, body.center().y() + 12);
        p.setPen(QPen(Pal::line, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(c, 26, 26);
        p.setBrush(Pal::frame);
        p.drawEllipse(c, 6, 6);
    }
    // The three-position switch on the left shoulder, labelled X2.
    const QPointF pivot(body.left() + 34, body.top() + 20);
    p.setPen(QPen(Pal::blueDark, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot, pivot + QPointF(-14, -10));
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::navy);
    p.drawEllipse(pivot, 5, 5);
    text(p, QRectF(body.left() + 44, body.top() + 8, 30, 20), QStringLiteral("X2"), 11, Pal::blueDark, true);
}

// The idle scale is recognised by name alone, while the other pictures must also lie in the ioc
// folder, because a base name as short as "rc" could occur elsewhere.
bool drawMotorFsIoc(QPainter &p, const QSize &s, const QString &path, const QString &name)
{
    if (name == "Motor_IdleSpeed") {
        drawIdleScale(p, s);
        return true;
    }
    if (!path.startsWith(QLatin1String(":/Utility/res/ioc/")))
        return false;
    if (name == "rc") {
        drawTransmitter(p, s);
        return true;
    }
    for (const char *mode : {"home_lock", "curse_lock", "poi", "normal_fly"}) {
        for (const char *state : {"normal", "focus"}) {
            // Accepts exactly mode and state joined by an underscore, such as "poi_focus". Any
            // other name falls through to false, so that the dispatch goes on searching.
            if (name == QStringLiteral("%1_%2").arg(QLatin1String(mode), QLatin1String(state))) {
                drawIocMode(p, s, QLatin1String(mode), QLatin1String(state) == QLatin1String("focus"));
                return true;
            }
        }
    }
    return false;
}

// Initialising this constant is what enters the drawer in the list that draw() in main.cpp goes
// through.
const bool registered = registerArea(drawMotorFsIoc);

} // namespace

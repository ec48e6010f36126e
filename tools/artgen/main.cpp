// Draws the assistant's artwork. Reads the picture list (resource path,
// width, height per line) and writes every picture below the output folder
// under its resource path, at exactly the listed size. Every picture is drawn
// here in code so that the artwork can be regenerated and changed like any
// other source.
//
// Usage: kelum_artgen <images.txt> <output folder> [<language>=<pack.qm> ...]
//
// A line ending in "words" names a picture that carries words: it is drawn
// once more for each language given, below <output folder>/<language>/, with
// the words of that language from its compiled translation pack (Words.cpp).
// The words drawn are listed in <output folder>/picture-words.txt, a line
// per word: picture path, context, source text, text drawn (tab-separated,
// with a tab, a line end or a backslash in a text written \t, \n, \\); a
// text drawn as it stands (a name, a number) has an empty context.

#include "Art.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace art {


// Draws the words and then reports them to textDrawn(), which adds a line to the word list unless
// translate() already gave this very text for the current picture. Text drawn directly with
// QPainter would be absent from that list.
void text(QPainter &p, const QRectF &r, const QString &s, int px, const QColor &c, bool bold,
          int flags)
{
    p.save();
    p.setFont(uiFont(px, bold));
    p.setPen(c);
    p.drawText(r, flags, s);
    p.restore();
    textDrawn(s);
}

// The gradient runs from y = 0 to h in the painter's coordinates, not from the top of the shape
// being filled. Beyond that range the nearer end colour continues.
QLinearGradient vgrad(qreal h, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// The angle is measured in screen coordinates: 0 points right and pi/2 points down. The two rear
// corners lie 'size' away from the tip, 0.45 radians to either side of the shaft. At angle 0 and
// size 8 they are about 7.2 pixels behind the tip and 3.5 above and below it.
void arrowHead(QPainter &p, QPointF tip, qreal angleRad, qreal size, const QColor &c)
{
    QPolygonF poly;
    poly << tip
         << tip - QPointF(qCos(angleRad - 0.45) * size, qSin(angleRad - 0.45) * size)
         << tip - QPointF(qCos(angleRad + 0.45) * size, qSin(angleRad + 0.45) * size);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
    p.restore();
}

// ---------------------------------------------------------------- multirotors

struct Rotor {
    qreal angleDeg; // clockwise from the front (up)
    int number;
    bool clockwise;
    int layer; // 0 single, 1 upper, 2 lower (coaxial)
};

struct Layout {
    QList<qreal> arms; // arm angles, clockwise from front
    QList<Rotor> rotors;
};

// Motors are numbered counter-clockwise seen from above, starting at the
// front arm (or the first arm right of the front); neighbours spin in
// opposite directions, motor 1 counter-clockwise. On coaxial frames the
// upper motors are numbered first and each lower motor spins against the
// upper one on its arm.
Layout layoutFor(const QString &type)
{
    // The order of the angles is the motor numbering, and odd indexes spin clockwise. For "4mx",
    // motor 1 at 45 degrees is counter-clockwise and motor 2 at 315 degrees is clockwise.
    auto flat = [](const QList<qreal> &arms) {
        Layout l;
        l.arms = arms;
        for (int i = 0; i < arms.size(); ++i)
            l.rotors << Rotor{arms[i], i + 1, i % 2 == 1, 0};
        return l;
    };
    // Each arm adds two rotors, the upper numbered i + 1 and the lower n + i + 1. On "y6" the
    // first arm therefore carries motors 1 and 4, the second 2 and 5, the third 3 and 6.
    auto coax = [](const QList<qreal> &arms, bool alternate) {
        Layout l;
        l.arms = arms;
        const int n = arms.size();
        for (int i = 0; i < n; ++i) {
            // Three arms cannot alternate around a ring without two equal neighbours, so those
            // frames pass false and have all upper rotors counter-clockwise. Four-arm frames pass
            // true.
            const bool upperCw = alternate ? (i % 2 == 1) : false;
            l.rotors << Rotor{arms[i], i + 1, upperCw, 1};
            l.rotors << Rotor{arms[i], n + i + 1, !upperCw, 2};
        }
        return l;
    };
    if (type == "4m")
        return flat({0, 270, 180, 90});
    if (type == "4mx")
        return flat({45, 315, 225, 135});
    if (type == "6m")
        return flat({0, 300, 240, 180, 120, 60});
    if (type == "6mx")
        return flat({30, 330, 270, 210, 150, 90});
    if (type == "8m")
        return flat({0, 315, 270, 225, 180, 135, 90, 45});
    // Eight arms are 45 degrees apart; starting at half of that puts the front midway between two
    // arms.
    if (type == "8mx")
        return flat({22.5, 337.5, 292.5, 247.5, 202.5, 157.5, 112.5, 67.5});
    if (type == "y6")
        return coax({0, 240, 120}, false);
    if (type == "y6x")
        return coax({60, 300, 180}, false);
    if (type == "x8" || type == "8mudx")
        return coax({45, 315, 225, 135}, true);
    if (type == "8mud")
        return coax({0, 270, 180, 90}, true);
    // A type not listed yields no arms and no rotors, and drawMultirotor() then shows just the
    // body and the front marker.
    return Layout();
}

// Turns the layouts' angles, clockwise from up, into screen points: 0 gives (0, -r), above the
// centre, and 90 gives (r, 0), to its right. This is not the angle convention of Qt's arcs.
QPointF polar(QPointF c, qreal r, qreal angleDeg)
{
    const qreal a = qDegreesToRadians(angleDeg);
    return c + QPointF(qSin(a) * r, -qCos(a) * r);
}

// Paints disc, spin arrow and number, in that order so that the number stays on top. The colour
// follows the spin direction, and the line widths grow with the radius but have a lower limit so
// that small rotors stay readable.
void drawRotor(QPainter &p, QPointF centre, qreal radius, const Rotor &rotor, qreal fontPx,
               bool dashed)
{
    const QColor c = rotor.clockwise ? Pal::cw : Pal::ccw;
    p.save();
    QColor fill = c;
    fill.setAlpha(38);
    // An opaque white disc goes down first, because the tint is nearly transparent and the arm
    // beneath would show through it.
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(fill);
    QPen disc(c, qMax<qreal>(1.0, radius / 9.0));
    if (dashed)
        disc.setStyle(Qt::DashLine);
    p.setPen(disc);
    p.drawEllipse(centre, radius, radius);
    // Spin arrow: an arc around the disc, its head showing the direction.
    const qreal ar = radius * 0.70;
    QRectF arcRect(centre.x() - ar, centre.y() - ar, 2 * ar, 2 * ar);
    QPen arcPen(c, qMax<qreal>(1.2, radius / 7.5), Qt::SolidLine, Qt::RoundCap);
    p.setPen(arcPen);
    p.setBrush(Qt::NoBrush);
    // QPainter takes arc angles in sixteenths of a degree. The arc runs counter-clockwise from 30
    // to 280 degrees and leaves a gap of 110.
    const int start = 30 * 16, span = 250 * 16;
    p.drawArc(arcRect, start, span); // the same arc both ways: the head tells
    // Qt angles: counter-clockwise from 3 o'clock.
    const qreal endDeg = rotor.clockwise ? 30.0 : 280.0;
    const qreal endRad = qDegreesToRadians(endDeg);
    // The sine is subtracted because arc angles grow counter-clockwise while screen y grows
    // downward.
    const QPointF tip(centre.x() + qCos(endRad) * ar, centre.y() - qSin(endRad) * ar);
    // Tangent direction in screen coordinates.
    const qreal dirSign = rotor.clockwise ? -1.0 : 1.0;
    // The derivative of the point (cos, -sin) for growing angles is (-sin, -cos); the sign
    // reverses it for clockwise spin. At 280 degrees, near the bottom of the disc, a
    // counter-clockwise rotor's head thus points right and slightly up.
    const qreal tangent = qAtan2(-qCos(endRad) * dirSign, -qSin(endRad) * dirSign);
    // The tip is moved on by 0.12 of the radius along the tangent, so that the head reaches past
    // the round end of the arc.
    arrowHead(p, tip + QPointF(qCos(tangent), qSin(tangent)) * radius * 0.12, tangent,
              qMax<qreal>(3.5, radius * 0.42), c);
    p.restore();
    text(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
         QString::number(rotor.number), int(fontPx), Pal::ink, true);
}

// 'top' is the tip of the triangle, which is 'size' high and 1.6 times as wide. The word, when
// asked for, starts right of the triangle, so callers that want the pair centred shift the tip to
// the left.
void drawFrontMarker(QPainter &p, QPointF top, qreal size, bool withText)
{
    QPolygonF tri;
    tri << top << top + QPointF(-size * 0.8, size) << top + QPointF(size * 0.8, size);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::front);
    p.drawPolygon(tri);
    p.restore();
    if (withText) {
        // One size in every language: large enough for ideographs to stay
        // legible, and capitals read as the same label beside them.
        const int px = qMax(10, int(size * 1.3));
        // Size 9 gives 11 pixels of text, while size 7 gives int(9.1) = 9 and is raised to the
        // minimum of 10.
        text(p, QRectF(top.x() + size, top.y() - 3, 60, size + 6), translate("Artwork", "FRONT"), px,
             Pal::front, true, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// The airframe seen from above: arms, body with its front marked, rotors.
// Coaxial pairs sit side by side across the arm, the lower rotor dashed.
void drawMultirotor(QPainter &p, const QRectF &area, const QString &type, bool legend)
{
    const Layout l = layoutFor(type);
    // The bands at the top and bottom are kept free for the front marker and the legend. Without a
    // legend only the top band of 9 remains, so the airframe's centre lies 4.5 pixels below that
    // of the area.
    const qreal frontBand = legend ? 18 : 9;
    const qreal legendBand = legend ? 18 : 0;
    const QRectF drawArea = area.adjusted(0, frontBand, 0, -legendBand);
    const QPointF c = drawArea.center();
    const qreal span = qMin(drawArea.width(), drawArea.height()) / 2.0;
    const int n = l.arms.size();
    // An empty rotor list must be tested first, since first() requires an element. One look is
    // enough because a layout is either all single or all coaxial.
    const bool coaxial = !l.rotors.isEmpty() && l.rotors.first().layer != 0;
    // The more arms there are, the smaller the rotors, so that neighbours do not collide. This
    // first choice holds for single rotors.
    qreal rotorR = n >= 8 ? span * 0.19 : n == 6 ? span * 0.23 : span * 0.27;
    // Coaxial frames place two discs at each arm's end and need smaller ones, whatever the first
    // choice was.
    if (coaxial)
        rotorR = n == 3 ? span * 0.19 : span * 0.175;
    // The arm is shortened by the rotor's own radius so that the disc stays inside the span. With
    // a span of 100 and four single arms the radius is 27 and the arm 72, so the disc ends at 99.
    const qreal armLen = coaxial ? span - rotorR * 1.05 : span - rotorR - 1;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Arms.
    p.setPen(QPen(Pal::frame, qMax<qreal>(2.0, span * 0.07), Qt::SolidLine, Qt::RoundCap));
    // Arms come before the body and the rotors, which then cover both ends of each line.
    for (qreal a : l.arms)
        p.drawLine(c, polar(c, armLen, a));
    // Body, with a red nose towards the front.
    const qreal bodyR = span * 0.17;
    p.setPen(QPen(Pal::navy, qMax<qreal>(1.0, span * 0.025)));
    p.setBrush(Pal::navyLight);
    p.drawRoundedRect(QRectF(c.x() - bodyR, c.y() - bodyR, 2 * bodyR, 2 * bodyR), bodyR * 0.35,
                      bodyR * 0.35);
    QPolygonF nose;
    nose << c + QPointF(0, -bodyR * 0.8) << c + QPointF(-bodyR * 0.5, bodyR * 0.25)
         << c + QPointF(bodyR * 0.5, bodyR * 0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::front);
    p.drawPolygon(nose);

    const qreal fontPx = qMax<qreal>(9.0, rotorR * 0.95);
    for (const Rotor &r : l.rotors) {
        // The discs of a coaxial pair move at right angles to the arm, the upper one
        // counter-clockwise and the lower one clockwise. On the front arm that is left and right.
        // Each moves 1.02 radii, which leaves a gap of 0.04 radii between them.
        QPointF centre = polar(c, armLen, r.angleDeg);
        if (r.layer == 1)
            centre = polar(centre, rotorR * 1.02, r.angleDeg - 90);
        else if (r.layer == 2)
            centre = polar(centre, rotorR * 1.02, r.angleDeg + 90);
        drawRotor(p, centre, rotorR, r, fontPx, r.layer == 2);
    }
    p.restore();

    // With a legend the tip moves 22 pixels left to make room for the word beside it; without one
    // it stands on the centre line.
    drawFrontMarker(p, QPointF(area.center().x() - (legend ? 22 : 0), area.top() + 1),
                    legend ? 9 : 6, legend);
    if (legend) {
        // Colour dot and its word, one pair after the other, spaced by the
        // words' own widths in the language drawn.
        const qreal y = area.bottom() - 14;
        // This must be the font that text() uses for the labels below, 11 pixels and bold, or the
        // measured widths would not match. uiFont() also depends on the current language, so the
        // metrics are made anew for each drawing.
        const QFontMetricsF metrics(uiFont(11, true));
        qreal x = area.left() + 3;
        for (const auto &[colour, label] : {std::pair{Pal::cw, translate("Artwork", "CW")},
                                            std::pair{Pal::ccw, translate("Artwork", "CCW")}}) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(x + 5, y + 7), 5, 5);
            p.restore();
            const qreal width = metrics.horizontalAdvance(label);
            text(p, QRectF(x + 13, y, width + 2, 14), label, 11, Pal::text, true, Qt::AlignLeft | Qt::AlignVCenter);
            // 13 is the offset from the dot to its word and 12 the space before the next pair, so
            // a word 20 pixels wide moves x by 45.
            x += 13 + width + 12;
        }
        // The note on dashed rotors takes the width left over after the two pairs, aligned to the
        // right edge.
        if (coaxial)
            text(p, QRectF(x, y, area.right() - x, 14), translate("Artwork", "dashed: lower"), 10, Pal::text,
                 false, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Sets antialiasing, pen and brush without saving the painter, so these remain in force for
// whatever the caller draws next. A state other than "hover" or "focus" gives the resting look.
void card(QPainter &p, const QSize &s, const QString &state)
{
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = Pal::paper, border = Pal::lineSoft;
    qreal bw = 1.0;
    if (state == "hover") {
        bg = Pal::bluePale;
        border = Pal::blue;
    } else if (state == "focus") {
        bg = Pal::bluePale;
        border = Pal::blueDark;
        bw = 3.0;
    }
    p.setPen(QPen(border, bw));
    p.setBrush(bg);
    // The inset grows with the border width because a pen is centred on its outline. With the 3
    // pixel border the rectangle starts at 2 and its line reaches out to 0.5, inside the picture.
    p.drawRoundedRect(QRectF(bw / 2 + 0.5, bw / 2 + 0.5, s.width() - bw - 1, s.height() - bw - 1),
                      8, 8);
}

// All measures are fractions of the radius, so the tick keeps its shape at the sizes used on the
// aircraft and mounting cards.
void checkBadge(QPainter &p, QPointF c, qreal r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::blueDark);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, r * 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF tick;
    tick << c + QPointF(-r * 0.45, 0) << c + QPointF(-r * 0.1, r * 0.38)
         << c + QPointF(r * 0.5, -r * 0.35);
    p.drawPolyline(tick);
    p.restore();
}

// The type comes straight from the picture's name. The legend is off, so the card carries no words
// and needs no copy per language.
void drawAircraft(QPainter &p, const QSize &s, const QString &state, const QString &type)
{
    card(p, s, state);
    drawMultirotor(p, QRectF(6, 5, s.width() - 12, s.height() - 10), type, false);
    if (state == "focus")
        checkBadge(p, QPointF(s.width() - 14, s.height() - 14), 8);
}

// Here the type is the whole base name of the picture. A known frame is drawn with the legend,
// which explains the rotor colours.
void drawMotorTest(QPainter &p, const QSize &s, const QString &type)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Pal::lineSoft, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 10, 10);
    // The spelling is that of the resource name and has to match it.
    if (type == "unknow") {
        // The unknown frame in its dashed circle, the words below it.
        drawFrontMarker(p, QPointF(s.width() / 2.0, 6), 10, true);
        const QPointF centre(s.width() / 2.0, 88);
        // The circle spans y = 34 to 142, between the front marker above it and the two texts,
        // which start at 148 and 172.
        const qreal radius = 54;
        p.setPen(QPen(Pal::line, 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);
        // The question mark is the same in every language, so it skips translate() and enters the
        // word list with an empty context.
        text(p, QRectF(0, centre.y() - radius, s.width(), 2 * radius), QStringLiteral("?"), 64, Pal::frame, true);
        text(p, QRectF(0, centre.y() + radius + 6, s.width(), 22), translate("qAircraft", "Customize"), 14,
             Pal::text, true);
        text(p, QRectF(10, centre.y() + radius + 30, s.width() - 20, 36),
             translate("Artwork", "Motors M1-M8 as set in the mixing table"), 11, Pal::text, false,
             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
        return;
    }
    drawMultirotor(p, QRectF(8, 8, s.width() - 16, s.height() - 14), type, true);
}

// ---------------------------------------------------------------- mounting

void drawController(QPainter &p, QPointF c, qreal w, qreal h, qreal arrowDeg)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c);
    p.setPen(QPen(Pal::navy, 1.5));
    p.setBrush(vgrad(h, Pal::navyLight, Pal::navy));
    p.drawRoundedRect(QRectF(-w / 2, -h / 2, w, h), 5, 5);
    // Connector pins along one side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc9, 0xd2, 0xdc));
    // The side is divided into five equal steps after a margin of 6 at each end. At a width of 62
    // each step is 10 pixels: 7 of pin and 3 of gap.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(-w / 2 + 6 + i * (w - 12) / 5.0, h / 2 - 6, (w - 12) / 5.0 - 3, 3));
    // Only the arrow turns. The case and its pins are already painted and keep their place.
    p.rotate(arrowDeg);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // For a case of 62 x 50 this is 16: the shaft runs from y = 16 to -12 and the head's tip is at
    // -19, within the half height of 25.
    const qreal len = qMin(w, h) * 0.32;
    p.drawLine(QPointF(0, len), QPointF(0, -len + 4));
    arrowHead(p, QPointF(0, -len - 3), -M_PI / 2, 11, Qt::white);
    p.restore();
}

void drawMounting(QPainter &p, const QSize &s, const QString &state, const QString &dir)
{
    card(p, s, state);
    // Clockwise degrees for drawController(). The front marker stays at the top of the card, so
    // the arrow is read against it; "front" keeps 0.
    qreal angle = 0;
    if (dir == "back")
        angle = 180;
    else if (dir == "left")
        angle = 270;
    else if (dir == "right")
        angle = 90;
    drawFrontMarker(p, QPointF(s.width() / 2.0 - 22, 5), 7, true);
    drawController(p, QPointF(s.width() / 2.0, s.height() / 2.0 + 6), 62, 50, angle);
    if (state == "focus")
        checkBadge(p, QPointF(s.width() - 12, s.height() - 12), 7);
}

// Heights are fixed pixels, while the aircraft is placed from the middle of the width. A new
// height in the picture list therefore only moves the frame line around the picture.
void drawMountingNoImu(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
    // Side view of the aircraft: frame, two rotors, landing gear.
    const qreal cy = 108, cx = s.width() / 2.0;
    p.setPen(QPen(Pal::frame, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 95, cy), QPointF(cx + 95, cy));
    p.setPen(QPen(Pal::frame, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 30, cy + 10), QPointF(cx - 45, cy + 48));
    p.drawLine(QPointF(cx + 30, cy + 10), QPointF(cx + 45, cy + 48));
    p.drawLine(QPointF(cx - 60, cy + 48), QPointF(cx - 28, cy + 48));
    p.drawLine(QPointF(cx + 28, cy + 48), QPointF(cx + 60, cy + 48));
    // Both rotor masts and blades come from one loop, mirrored about the centre by the sign.
    for (int sgn : {-1, 1}) {
        p.setPen(QPen(Pal::frame, 3));
        p.drawLine(QPointF(cx + sgn * 90, cy), QPointF(cx + sgn * 90, cy - 12));
        p.setPen(QPen(Pal::cw, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(cx + sgn * 90 - 32, cy - 14), QPointF(cx + sgn * 90 + 32, cy - 14));
    }
    // Body with the controller at the centre of gravity.
    p.setPen(QPen(Pal::navy, 1.5));
    p.setBrush(Pal::navyLight);
    p.drawRoundedRect(QRectF(cx - 34, cy - 4, 68, 18), 4, 4);
    p.setBrush(Pal::amber);
    p.setPen(QPen(Pal::navy, 1));
    p.drawRoundedRect(QRectF(cx - 12, cy - 12, 24, 9), 2, 2);
    text(p, QRectF(cx + 12, cy - 30, 90, 14), translate("Artwork", "MC at C.G."), 11, Pal::ink, true,
         Qt::AlignLeft | Qt::AlignVCenter);
    // GPS mast.
    p.setPen(QPen(Pal::frame, 2));
    p.drawLine(QPointF(cx - 22, cy - 4), QPointF(cx - 22, cy - 48));
    p.setBrush(Pal::green);
    p.setPen(QPen(Pal::navy, 1));
    p.drawEllipse(QPointF(cx - 22, cy - 53), 11, 6);
    text(p, QRectF(cx - 100, cy - 68, 66, 14), QStringLiteral("GPS"), 11, Pal::ink, true,
         Qt::AlignRight | Qt::AlignVCenter);
    // Axes, in the top left corner: X forward, Z down (with Y to the right,
    // a right-handed frame), so a GPS above the controller has a negative Z.
    const QPointF o(14, 12);
    p.setPen(QPen(Pal::front, 2));
    p.drawLine(o, o + QPointF(30, 0));
    // The head's tip lies 4 pixels beyond the shaft's end, so the line does not poke through the
    // point.
    arrowHead(p, o + QPointF(34, 0), 0, 8, Pal::front);
    p.setPen(QPen(Pal::blueDark, 2));
    p.drawLine(o, o + QPointF(0, 26));
    arrowHead(p, o + QPointF(0, 30), M_PI / 2, 8, Pal::blueDark);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::ink);
    p.drawEllipse(o, 2.5, 2.5);
    text(p, QRectF(o.x() + 38, o.y() - 7, 80, 14), translate("Artwork", "X front"), 10, Pal::front, true,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(o.x() + 7, o.y() + 20, 70, 14), translate("Artwork", "Z down"), 10, Pal::blueDark, true,
         Qt::AlignLeft | Qt::AlignVCenter);
    // The outline goes last; the white background and the drawing would otherwise cover parts of
    // it.
    p.setPen(QPen(Pal::lineSoft, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 6, 6);
}

// ---------------------------------------------------------------- fail-safe scenes

void drawSmallCopter(QPainter &p, QPointF c, qreal scale)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c);
    // The shift comes before the scaling, so 'c' is in the caller's pixels and is not scaled
    // itself. Line widths scale along with the shape. The drawing is 68 units wide, or about 88
    // pixels at a scale of 1.3.
    p.scale(scale, scale);
    p.setPen(QPen(Pal::frame, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-24, 0), QPointF(24, 0));
    p.setPen(QPen(Pal::cw, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-34, -7), QPointF(-14, -7));
    p.drawLine(QPointF(14, -7), QPointF(34, -7));
    p.setPen(QPen(Pal::frame, 2));
    p.drawLine(QPointF(-24, 0), QPointF(-24, -6));
    p.drawLine(QPointF(24, 0), QPointF(24, -6));
    p.setBrush(Pal::navyLight);
    p.setPen(QPen(Pal::navy, 1));
    p.drawRoundedRect(QRectF(-10, -4, 20, 10), 3, 3);
    p.setPen(QPen(Pal::frame, 2));
    p.drawLine(QPointF(-7, 6), QPointF(-11, 13));
    p.drawLine(QPointF(7, 6), QPointF(11, 13));
    p.restore();
}

// The given point lies on the ground line: the ring is centred on it and the letter stands above,
// its box ending 8 pixels over the ground. Paths that lead home stop 14 pixels above the same
// line.
void drawHome(QPainter &p, QPointF groundCentre)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Pal::green, 2));
    p.setBrush(QColor(0x2f, 0xb4, 0x57, 40));
    p.drawEllipse(groundCentre, 30, 6);
    p.restore();
    text(p, QRectF(groundCentre.x() - 30, groundCentre.y() - 30, 60, 22), QStringLiteral("H"), 20,
         Pal::green, true);
}

void dashedPath(QPainter &p, const QPainterPath &path, const QColor &c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, 2.5, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const qreal len = path.length();
    const QPointF tip = path.pointAtPercent(1.0);
    // The head's direction comes from a point about 6 pixels before the end, so it follows the
    // last stretch of a bent path. For a length of 60 that is 0.9 of the way; the lower bound of 0
    // covers paths shorter than 6 pixels.
    const QPointF before = path.pointAtPercent(qMax<qreal>(0, 1.0 - 6.0 / len));
    arrowHead(p, tip, qAtan2(tip.y() - before.y(), tip.x() - before.x()), 11, c);
    p.restore();
}

// Paints sky, ground, the scene's own figures, then title, caption and border on top. The scene's
// positions along the width are fixed pixels, while paths end relative to the ground, which
// follows the picture's height.
void drawFailSafe(QPainter &p, const QSize &s, const QString &scene)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(QPoint(0, 0), s), vgrad(s.height(), QColor(0xee, 0xf5, 0xfd), Qt::white));
    const qreal ground = s.height() - 26;
    p.fillRect(QRectF(0, ground, s.width(), s.height() - ground),
               vgrad(s.height(), QColor(0xdf, 0xe8, 0xd5), QColor(0xdf, 0xe8, 0xd5)));
    p.setPen(QPen(QColor(0x9d, 0xb0, 0x8c), 1.5));
    p.drawLine(QPointF(0, ground), QPointF(s.width(), ground));

    // Both stay empty when no scene matches, and textDrawn() ignores blank text, so nothing is
    // then added to the word list.
    QString title, caption;
    if (scene == "fs_hover") {
        title = translate("qFailSafe", "Hover");
        caption = translate("Artwork", "Signal lost: the aircraft holds its position in the air.");
        drawSmallCopter(p, QPointF(275, 72), 1.3);
        p.setPen(QPen(Pal::blue, 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(275, 72), 60, 24);
    } else if (scene == "fs_landing") {
        title = translate("qFailSafe", "Landing");
        caption = translate("Artwork", "Signal lost: the aircraft descends and lands where it is.");
        drawSmallCopter(p, QPointF(275, 46), 1.3);
        // The path starts 20 pixels below the copter's centre, just clear of its legs, which end
        // 13 * 1.3 = 16.9 below it.
        QPainterPath path(QPointF(275, 66));
        path.lineTo(275, ground - 12);
        dashedPath(p, path, Pal::ccw);
    } else if (scene == "fs_go_home") {
        title = translate("qFailSafe", "Go-Home");
        caption = translate("Artwork", "Signal lost: the aircraft flies back and lands at the home point.");
        drawSmallCopter(p, QPointF(430, 56), 1.2);
        drawHome(p, QPointF(110, ground));
        QPainterPath path(QPointF(395, 62));
        path.lineTo(125, 62);
        path.lineTo(110, ground - 14);
        dashedPath(p, path, Pal::blue);
    } else if (scene == "fs_alt_go_home") {
        title = translate("qFailSafe", "Alt Go-Home");
        caption = translate("Artwork", "Signal lost: the aircraft climbs to a safe altitude, then flies home.");
        drawSmallCopter(p, QPointF(440, 92), 1.2);
        drawHome(p, QPointF(110, ground));
        // The climb is the first leg: y falls from 76 to 40, since smaller values are higher on
        // the screen. Only then does the path turn toward home.
        QPainterPath path(QPointF(440, 76));
        path.lineTo(440, 40);
        path.lineTo(125, 40);
        path.lineTo(110, ground - 14);
        dashedPath(p, path, Pal::blue);
    } else if (scene == "fs_go_home_landing") {
        title = translate("qFailSafe", "Go-Home and Landing");
        caption = translate("Artwork", "Signal lost: the aircraft returns home, then lands.");
        drawSmallCopter(p, QPointF(430, 56), 1.2);
        drawHome(p, QPointF(140, ground));
        QPainterPath path(QPointF(395, 62));
        path.lineTo(140, 62);
        dashedPath(p, path, Pal::blue);
        // The descent is a path of its own because dashedPath() puts a single head at the end and
        // uses one colour. It has the colour of the landing scene, apart from the blue of the way
        // home.
        QPainterPath down(QPointF(140, 70));
        down.lineTo(140, ground - 14);
        dashedPath(p, down, Pal::ccw);
    }
    text(p, QRectF(12, 8, 300, 20), title, 15, Pal::navy, true, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(12, ground + 3, s.width() - 24, 20), caption, 12, Pal::ink, false,
         Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(Pal::lineSoft, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
}

// ---------------------------------------------------------------- window skin

void drawTabIcon(QPainter &p, const QSize &s, const QString &page, const QString &state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The icon lies over the tab that drawTabItem() paints: white suits the blue fill of the
    // focused tab, while the darker colours suit the light ones.
    QColor c = state == "focus" ? Pal::white : state == "hover" ? Pal::blueDark : Pal::frame;
    const qreal w = s.width(), h = s.height();
    QPen pen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (page == "parameters") { // a gauge
        // The start is 20 degrees and the span 140 + 20 = 160, so the dial ends at 180 degrees, on
        // its left side.
        p.drawArc(QRectF(4, 6, w - 8, h - 8), 20 * 16, 140 * 16 + 20 * 16);
        p.drawLine(QPointF(w / 2, h / 2 + 3), QPointF(w / 2 + 8, h / 2 - 7));
        p.setBrush(c);
        p.drawEllipse(QPointF(w / 2, h / 2 + 3), 2.5, 2.5);
        p.drawLine(QPointF(8, h - 6), QPointF(w - 8, h - 6));
    } else if (page == "setup") { // a small quad
        for (QPointF d : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}) {
            p.drawLine(QPointF(w / 2, h / 2), QPointF(w / 2 + d.x() * 8, h / 2 + d.y() * 8));
            p.drawEllipse(QPointF(w / 2 + d.x() * 10, h / 2 + d.y() * 10), 5, 5);
        }
    } else if (page == "advanced") { // three sliders
        for (int i = 0; i < 3; ++i) {
            const qreal y = 8 + i * 8;
            p.drawLine(QPointF(5, y), QPointF(w - 5, y));
            // The handles are filled so that the slider line does not run through them; with focus
            // the fill is the dark blue of the tab.
            p.setBrush(state == "focus" ? Pal::blueDark : Pal::white);
            // The remainder spreads the handles: the three rows give 5, 14 and 23 % 18 = 5, so x
            // is 14, 23 and 14.
            p.drawEllipse(QPointF(9 + ((i * 9 + 5) % 18), y), 3.5, 3.5);
            p.setBrush(Qt::NoBrush);
        }
    } else if (page == "tools") { // a spanner
        p.save();
        p.translate(w / 2, h / 2);
        p.rotate(-45);
        p.drawLine(QPointF(0, -2), QPointF(0, 12));
        p.drawArc(QRectF(-7, -16, 14, 14), 300 * 16, 300 * 16);
        p.restore();
    } else if (page == "info") { // an i in a circle
        p.drawEllipse(QRectF(4, 4, w - 8, h - 8));
        p.drawLine(QPointF(w / 2, h / 2 - 1), QPointF(w / 2, h - 10));
        p.setBrush(c);
        p.drawEllipse(QPointF(w / 2, 10.5), 1.8, 1.8);
    } else if (page == "upgrade") { // an up arrow on a chip
        p.drawRoundedRect(QRectF(5, 12, w - 10, h - 16), 3, 3);
        p.drawLine(QPointF(w / 2, h - 9), QPointF(w / 2, 4));
        p.drawLine(QPointF(w / 2 - 6, 10), QPointF(w / 2, 4));
        p.drawLine(QPointF(w / 2 + 6, 10), QPointF(w / 2, 4));
    }
}

void drawTabItem(QPainter &p, const QSize &s, const QString &state, const QString &position)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, s.width() - 2, s.height() - 1);
    QPainterPath path;
    // The shape is extended 6 pixels, its corner radius, past the bottom edge. The lower rounded
    // corners fall outside the picture, and the tab meets the page with a straight edge.
    path.addRoundedRect(r.adjusted(0, 0, 0, 6), 6, 6);
    if (state == "focus") {
        p.fillPath(path, vgrad(s.height(), Pal::blue, Pal::blueDark));
    } else if (state == "hover") {
        p.fillPath(path, vgrad(s.height(), Qt::white, Pal::bluePale));
        p.setPen(QPen(Pal::blue, 1));
        p.drawPath(path);
    } else {
        // Resting tabs are separated by a thin rule; the strip shows through.
        p.setPen(QPen(Pal::line, 1));
        // Half a pixel in from the edge centres the 1 pixel line on the last column, which keeps
        // it crisp under antialiasing.
        p.drawLine(QPointF(s.width() - 0.5, 12), QPointF(s.width() - 0.5, s.height() - 12));
        // Each resting tab draws its right rule only, so the leftmost one has to add the rule on
        // its left.
        if (position == "left")
            p.drawLine(QPointF(0.5, 12), QPointF(0.5, s.height() - 12));
    }
}

void drawSubTabItem(QPainter &p, const QSize &s, const QString &state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 4, s.width() - 4, s.height() - 6);
    if (state == "focus") {
        p.setPen(Qt::NoPen);
        p.setBrush(vgrad(s.height(), Pal::blue, Pal::blueDark));
        p.drawRoundedRect(r, 4, 4);
    } else if (state == "hover") {
        p.setPen(QPen(Pal::blue, 1));
        p.setBrush(Qt::white);
        // The extra half pixel aligns the outline with whole pixels; the focused tab has no
        // outline and fills the plain rectangle.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else {
        p.setPen(QPen(Pal::lineSoft, 1));
        p.drawLine(QPointF(s.width() - 0.5, 10), QPointF(s.width() - 0.5, s.height() - 10));
    }
}

void drawChevron(QPainter &p, const QSize &s, bool left, bool hover)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Pal::bluePale);
        p.drawRoundedRect(QRectF(1, 4, s.width() - 2, s.height() - 8), 3, 3);
    }
    p.setPen(QPen(hover ? Pal::blueDark : Pal::frame, 2.2, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    // The sign mirrors the figure: with 1 the middle point lies 3 pixels left of the centre and
    // the ends 3 right of it, with -1 the reverse.
    const qreal cx = s.width() / 2.0, cy = s.height() / 2.0, d = left ? 1 : -1;
    QPolygonF chevron;
    chevron << QPointF(cx + 3 * d, cy - 6) << QPointF(cx - 3 * d, cy) << QPointF(cx + 3 * d, cy + 6);
    p.drawPolyline(chevron);
}

// The disc appears only under the pointer, red for exit and light navy for minimize. The white
// symbol is drawn over it in either state.
void drawWindowButton(QPainter &p, const QSize &s, bool exit, bool hover)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(exit ? Pal::front : Pal::navyLight.lighter(140));
        p.drawEllipse(c, 10.5, 10.5);
    }
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    if (exit) {
        p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
        p.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
    } else {
        p.drawLine(c + QPointF(-5, 3), c + QPointF(5, 3));
    }
}

void drawLamp(QPainter &p, const QSize &s, const QColor &c, bool lit)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(s.width() / 2.0, s.height() / 2.0);
    // The gradient's centre is moved 2 pixels up and to the left, which gives the lamp its
    // highlight.
    QRadialGradient g(centre - QPointF(2, 2), s.width() / 2.0);
    g.setColorAt(0, lit ? c.lighter(160) : c.lighter(115));
    // An unlit lamp fades to a darker rim and has a weaker highlight, while a lit one keeps its
    // full colour at the rim.
    g.setColorAt(1, lit ? c : c.darker(130));
    p.setPen(QPen(c.darker(170), 1));
    p.setBrush(g);
    p.drawEllipse(centre, s.width() / 2.0 - 1.5, s.height() / 2.0 - 1.5);
}

void drawLogo(QPainter &p, const QSize &s, qreal scale = 1.0)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // The painter is already scaled here, so the half height is divided by the scale to land in
    // the middle of the real picture. The 13 is deliberately left in scaled units.
    const QPointF c(13, s.height() / 2.0 / scale);
    p.setPen(QPen(Qt::white, 1.8));
    p.setBrush(Qt::NoBrush);
    for (QPointF d : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
        p.drawEllipse(c + d * 6.2, 4.2, 4.2);
    p.setBrush(Pal::blue);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 3.2, 3.2);
    p.restore();
    // The texts come after the restore, in unscaled coordinates, and therefore multiply their
    // positions and font size by the scale themselves.
    text(p, QRectF(30 * scale, 0, s.width() - 30 * scale, s.height()), QStringLiteral("KELUM"),
         int(15 * scale), Pal::white, true, Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = uiFont(int(15 * scale), true);
    // The measured text ends in a space, so the second word starts one space after the first. The
    // font has to equal the one text() uses for the first word.
    const int kw = QFontMetrics(f).horizontalAdvance(QStringLiteral("KELUM "));
    text(p, QRectF(30 * scale + kw, 0, s.width(), s.height()), QStringLiteral("Rivu"),
         int(15 * scale), QColor(0x8f, 0xc6, 0xff), false, Qt::AlignLeft | Qt::AlignVCenter);
}

void drawSplash(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, s.width(), s.height());
    g.setColorAt(0, Pal::navyLight);
    g.setColorAt(1, Pal::navy);
    p.fillRect(QRect(QPoint(0, 0), s), g);
    // Faint grid, like a chart table.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // The grid lines are 26 pixels apart and start at the picture's top left corner.
    for (int x = 0; x < s.width(); x += 26)
        p.drawLine(x, 0, x, s.height());
    for (int y = 0; y < s.height(); y += 26)
        p.drawLine(0, y, s.width(), y);
    // The aircraft, large, on the right.
    p.save();
    p.setOpacity(0.95);
    QRectF area(300, 40, 200, 190);
    p.setPen(Qt::NoPen);
    // A nearly opaque white disc separates the dark arms from the navy background. The aircraft
    // reaches (190 - 9) / 2 = 90.5 pixels from its own centre, which lies 4.5 below the disc's, so
    // a radius of 104 holds it.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(area.center(), 104, 104);
    drawMultirotor(p, area, QStringLiteral("4mx"), false);
    p.restore();
    text(p, QRectF(32, 70, 280, 40), QStringLiteral("KELUM-Rivu"), 32, Pal::white, true,
         Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(34, 112, 280, 24), translate("Artwork", "Flight Controller Assistant"), 16,
         QColor(0xcf, 0xe4, 0xfb), false, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(Pal::blue, 3));
    p.drawLine(QPointF(34, 146), QPointF(120, 146));
    text(p, QRectF(34, 236, 300, 40),
         translate("Artwork", "Connect the main controller by USB.\nWaiting for the controller..."), 12,
         QColor(0xdd, 0xe8, 0xf3), false, Qt::AlignLeft | Qt::AlignTop);
    // The placeholder is filled in after the translation, so the text drawn differs from what
    // translate() returned. The word list therefore gets two lines: the translated pattern, and
    // the finished text with an empty context.
    text(p, QRectF(34, s.height() - 26, 300, 16), translate("Artwork", "Version %1").arg(QStringLiteral("1.00")), 11,
         QColor(0x9f, 0xb6, 0xcc), false, Qt::AlignLeft | Qt::AlignVCenter);
}

void drawPanel(QPainter &p, const QSize &s, bool header, qreal radius)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, s.width() - 2, s.height() - 2);
    p.setPen(QPen(Pal::line, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (header) {
        // The header is a plain rectangle, so it is clipped to the rounded inside of the panel,
        // one pixel within the border. The restore lifts the clip again for later drawing.
        QPainterPath clip;
        clip.addRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
        p.save();
        p.setClipPath(clip);
        p.fillRect(QRectF(0, 0, s.width(), 46), vgrad(46, Pal::navyLight, Pal::navy));
        p.restore();
    }
}

void drawBadge(QPainter &p, const QSize &s, const QString &label, const QColor &c, bool round)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (round)
        p.drawEllipse(QRectF(1, 1, s.width() - 2, s.height() - 2));
    else
        p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 4, 4);
    // Labels of two or more characters, such as "M1", get 10 pixels and single letters 12, so that
    // both fill the tag about equally.
    text(p, QRectF(0, 0, s.width(), s.height()), label, label.size() > 1 ? 10 : 12, Qt::white,
         true);
}

// The part is the picture's whole base name. The groove returns early; each other name is drawn as
// a handle, blue unless it is one of the two special ones.
void drawSlider(QPainter &p, const QSize &s, const QString &part)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (part == "slider_groove") {
        // Drawn at y = 4 in the slider; the bar then sits level with the
        // middle of the handle of a slider at its preferred height.
        const QRectF bar(3, 13.5, s.width() - 6, 5);
        p.setPen(QPen(Pal::line, 1));
        p.setBrush(vgrad(s.height(), Pal::panel, Qt::white));
        p.drawRoundedRect(bar, 2.5, 2.5);
        return;
    }
    QColor c = Pal::blue;
    if (part == "slider_center")
        c = Pal::green;
    else if (part == "slider_cali")
        c = Pal::amber;
    const QRectF r(0.5, 0.5, s.width() - 1, s.height() - 1);
    p.setPen(QPen(c.darker(135), 1));
    p.setBrush(vgrad(s.height(), c.lighter(125), c));
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    // The centre handle has one long line, which marks an exact position; the others have three
    // short grip lines, 4 pixels apart.
    if (part == "slider_center") {
        p.drawLine(QPointF(s.width() / 2.0, 4), QPointF(s.width() / 2.0, s.height() - 4));
    } else {
        for (int i = -1; i <= 1; ++i)
            p.drawLine(QPointF(s.width() / 2.0 + i * 4, 6), QPointF(s.width() / 2.0 + i * 4, s.height() - 6));
    }
}

void drawIdleSpeedMark(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    p.setPen(QPen(Pal::blue, 3));
    // This is the palette's blue with an alpha of 50, so what lies behind the ring still shows
    // through.
    p.setBrush(QColor(0x1c, 0x85, 0xee, 50));
    p.drawEllipse(c, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::blueDark);
    p.drawEllipse(c, 6, 6);
}

void drawWarning(QPainter &p, const QSize &s, bool bright)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF tri;
    tri << QPointF(s.width() / 2.0, 1.5) << QPointF(s.width() - 1, s.height() - 1.5)
        << QPointF(1, s.height() - 1.5);
    p.setPen(QPen(bright ? QColor(0xb0, 0x6c, 0x00) : QColor(0x8a, 0x2a, 0x1a), 1,
                  Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(bright ? Pal::amber : Pal::front);
    p.drawPolygon(tri);
    // The box starts 3 pixels down, which moves the mark toward the triangle's wide lower part.
    text(p, QRectF(0, 3, s.width(), s.height() - 3), QStringLiteral("!"), 11, Qt::white, true);
}

// Without focus, fill and outline are translucent white, so the button takes on the colour of the
// background it is shown over.
void drawSkip(QPainter &p, const QSize &s, bool focus)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(focus ? Pal::blueDark : QColor(255, 255, 255, 170), 1));
    p.setBrush(focus ? Pal::blue : QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 13, 13);
    // The box ends 6 pixels short of the right edge, which shifts the word left to make room for
    // the small arrow there.
    text(p, QRectF(0, 0, s.width() - 6, s.height()), translate("Artwork", "Skip"), 12, Qt::white, true);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s.width() - 13, 10), QPointF(s.width() - 9, 13.5));
    p.drawLine(QPointF(s.width() - 13, 17), QPointF(s.width() - 9, 13.5));
}

// Offsets and radii are fixed pixels. The rotor rings reach 12.5 + 6.5 pixels from the centre plus
// half the pen, about 20, so the icon needs a side of at least 41.
void drawAppIcon(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(s.height(), Pal::navyLight, Pal::navy));
    p.drawRoundedRect(QRectF(1, 1, s.width() - 2, s.height() - 2), 10, 10);
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    for (QPointF d : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
        p.drawLine(c, c + d * 10);
    p.setPen(QPen(QColor(0x8f, 0xc6, 0xff), 2.2));
    p.setBrush(Qt::NoBrush);
    for (QPointF d : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
        p.drawEllipse(c + d * 12.5, 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal::front);
    p.drawEllipse(c, 4, 4);
}

// ---------------------------------------------------------------- dispatch

std::vector<AreaDrawer> &areas()
{
    // A static inside the function is built on first use. Areas register while global constants
    // are being initialised, and the order of that between source files is not defined, so a plain
    // global list might not exist yet.
    static std::vector<AreaDrawer> list;
    return list;
}

// Returns true so that the call can initialise a constant, which is how an area file gets it to
// run. As the order of registration is not defined either, no two areas should accept the same
// picture.
bool registerArea(AreaDrawer drawer)
{
    areas().push_back(drawer);
    return true;
}

// Finds the drawing for a resource path: the registered areas come first, then the names below,
// where the first match wins. False means that nothing knows the picture, and drawTo() turns that
// into an error that ends the run.
bool draw(QPainter &p, const QSize &s, const QString &path)
{
    const QString name = QFileInfo(path).completeBaseName();
    // An area that returns true ends the search, so it takes precedence over any branch below. An
    // area that returns false must not have painted anything, since the same painter goes on to
    // the next.
    for (AreaDrawer area : areas()) {
        if (area(p, s, path, name))
            return true;
    }
    QRegularExpressionMatch m;
    // Each condition assigns its match to m, so the captures in a branch belong to that branch's
    // own pattern. "aircraft_hover_6mx" gives the state "hover" and the type "6mx".
    if ((m = QRegularExpression(QStringLiteral("^aircraft_(normal|hover|focus)_(\\w+)$")).match(name)).hasMatch()) {
        drawAircraft(p, s, m.captured(1), m.captured(2));
    } else if ((m = QRegularExpression(QStringLiteral("^mounting_(normal|hover|focus)_(front|back|left|right)$")).match(name)).hasMatch()) {
        drawMounting(p, s, m.captured(1), m.captured(2));
    } else if (name == "mounting_kelu_rivu_front") {
        drawMounting(p, s, QStringLiteral("normal"), QStringLiteral("front"));
    } else if (name == "MountingNoIMU") {
        drawMountingNoImu(p, s);
    } else if (path.contains("/Motor/") && name != "Motor_IdleSpeed_focus") {
        // This branch takes nearly everything in the Motor folder, so a picture there that needs
        // its own drawing must be claimed by an area, by an earlier branch, or be excluded in the
        // condition like the idle mark.
        drawMotorTest(p, s, name);
    } else if (name == "Motor_IdleSpeed_focus") {
        drawIdleSpeedMark(p, s);
    } else if (name.startsWith("fs_")) {
        drawFailSafe(p, s, name);
    } else if ((m = QRegularExpression(QStringLiteral("^m([1-8])$")).match(name)).hasMatch()) {
        // The digit is captured without its letter, so "m3" becomes the label "M3".
        drawBadge(p, s, QStringLiteral("M") + m.captured(1), Pal::navyLight, false);
    } else if (QRegularExpression(QStringLiteral("^(A|E|R|T|U|X1|X2|X3)$")).match(name).hasMatch()) {
        // The receiver channels: black tags with white letters.
        drawBadge(p, s, name, Pal::ink, false);
    } else if (name.startsWith("slider_")) {
        drawSlider(p, s, name);
    } else if ((m = QRegularExpression(QStringLiteral("^page_(parameters|setup|advanced|tools|info|upgrade)_(normal|hover|focus)_jyx$")).match(name)).hasMatch()) {
        drawTabIcon(p, s, m.captured(1), m.captured(2));
    } else if ((m = QRegularExpression(QStringLiteral("^page_tab_item_(left|middle|right)_(normal|focus)$")).match(name)).hasMatch()) {
        // The name gives position before state while the function takes state first, hence the
        // swapped captures.
        drawTabItem(p, s, m.captured(2), m.captured(1));
    } else if ((m = QRegularExpression(QStringLiteral("^page_tab_item_(normal|hover|focus)_jyx$")).match(name)).hasMatch()) {
        // These names carry no position. "middle" means no additional rule on the left.
        drawTabItem(p, s, m.captured(1), QStringLiteral("middle"));
    } else if ((m = QRegularExpression(QStringLiteral("^subpage_tab_item_(normal|hover|focus)_jyx$")).match(name)).hasMatch()) {
        drawSubTabItem(p, s, m.captured(1));
    } else if ((m = QRegularExpression(QStringLiteral("^(subpage_)?scroll_(up|down)_(normal_jyx|hover)$")).match(name)).hasMatch()) {
        // The optional prefix counts as capture 1 even when it is absent, so direction and state
        // are always 2 and 3. "up" is shown as a chevron to the left, since the tabs lie in a row.
        drawChevron(p, s, m.captured(2) == "up", m.captured(3) == "hover");
    } else if (name.startsWith("minimize_") || name.startsWith("exit_")) {
        drawWindowButton(p, s, name.startsWith("exit_"), name.contains("hover"));
    } else if (name == "title_jyx") {
        p.fillRect(QRect(QPoint(0, 0), s), vgrad(s.height(), Pal::navyLight, Pal::navy));
        p.fillRect(QRect(0, s.height() - 1, s.width(), 1), Pal::blue);
        // The language menu's light field at the right end is the button's
        // own face (the main window's style), not part of the bar.
    } else if (name == "status_jyx") {
        p.fillRect(QRect(QPoint(0, 0), s), vgrad(s.height(), Pal::panel, QColor(0xdc, 0xe1, 0xe7)));
        p.fillRect(QRect(0, 0, s.width(), 1), Pal::line);
    } else if (name == "body_left_jyx" || name == "body_right_jyx" || name == "page_tab_border_left_jyx"
               || name == "page_tab_border_right_jyx") {
        p.fillRect(QRect(QPoint(0, 0), s), Pal::panel);
        // The line goes on the side that faces the window's content: the last column of a left
        // border, the first column of a right one.
        const int x = name.contains("left") ? s.width() - 1 : 0;
        p.fillRect(QRect(x, 0, 1, s.height()), Pal::line);
    } else if (name == "page_tab_border_top_jyx") {
        p.fillRect(QRect(QPoint(0, 0), s), Pal::panel);
    } else if (name == "page_tab_border_bottom_jyx") {
        p.fillRect(QRect(QPoint(0, 0), s), Pal::blueDark);
    } else if (name == "tab_content_jyx") {
        p.fillRect(QRect(QPoint(0, 0), s), vgrad(s.height(), Pal::panel, Pal::paper));
    } else if (name == "subtab_background_jyx") {
        p.fillRect(QRect(QPoint(0, 0), s), vgrad(s.height(), Qt::white, Pal::panel));
        p.fillRect(QRect(0, s.height() - 1, s.width(), 1), Pal::line);
    } else if (name.startsWith("subpage_border_")) {
        p.fillRect(QRect(QPoint(0, 0), s), Pal::line);
    } else if (name == "connect_jyx") {
        drawLamp(p, s, Pal::green, true);
    } else if (name == "disconnect_jyx") {
        drawLamp(p, s, QColor(0x9a, 0xa3, 0xad), false);
    } else if (name == "recv_jyx") {
        drawLamp(p, s, Pal::amber, true);
    } else if (name == "send_jyx") {
        drawLamp(p, s, QColor(0x9a, 0xa3, 0xad), false);
    } else if (name == "logo_kelum_rivu") {
        drawLogo(p, s);
    } else if (name == "skip_normal" || name == "skip_focus") {
        drawSkip(p, s, name == "skip_focus");
    } else if (name == "splash_background_kelu_rivu") {
        drawSplash(p, s);
    } else if (name == "subpage_body_content_kelu" || name == "parameter_background_kelu") {
        p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
        p.fillRect(QRect(0, 0, s.width(), 1), Pal::lineSoft);
    } else if (name == "dlg_bg") {
        drawPanel(p, s, false, 10);
    } else if (name == "message_win_bg") {
        drawPanel(p, s, true, 8);
    } else if (name == "close_button") {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
    } else if (name == "warning" || name == "warning_2") {
        drawWarning(p, s, name == "warning");
    } else if (name == "SorvaneRC") {
        drawAppIcon(p, s);
    } else {
        return false;
    }
    return true;
}

} // namespace art

namespace {

// 'path' selects the drawing and 'file' is where it goes. They are separate because a translated
// copy is drawn by the same path as the English picture but written into its language's folder.
bool drawTo(const QString &path, const QSize &size, const QString &file)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and many drawings leave parts unpainted, so it has to
    // be cleared to transparent first.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted and written below.
        QPainter p(&image);
        if (!art::draw(p, size, path)) {
            std::fprintf(stderr, "artgen: no drawing for %s\n", qPrintable(path));
            return false;
        }
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The format depends on the file ending: ".ico" gives an icon and any other ending gives PNG
    // data.
    QImageWriter writer(file, file.endsWith(QStringLiteral(".ico")) ? "ico" : "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

// Draws each listed picture in English, then those with words once per language, and writes the
// word list last. A wrong call ends with 2 and any failure with 1; pictures written before a
// failure stay on disk.
int main(int argc, char **argv)
{
    // The platform is read when the application object is created, so this has to come first. It
    // lets the generator run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelum_artgen <images.txt> <output folder> [<language>=<pack.qm> ...]\n");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "artgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // The languages besides English, each with its pack: each picture with
    // words is drawn again for each, below out/<language>/.
    QList<QPair<QString, QString>> languages;
    for (int i = 3; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // Rejects "fr", "=fr.qm" and "fr=". The last matters most: setLanguage() accepts an empty
        // pack path as "no pack", and the pictures would be drawn in English without any error.
        if (eq <= 0 || eq == arg.size() - 1) {
            std::fprintf(stderr, "artgen: a language is given as <language>=<pack.qm>, not %s\n", argv[i]);
            return 2;
        }
        // The split is at the first equals sign, so the pack's path may itself contain one.
        languages.append({arg.left(eq), arg.mid(eq + 1)});
    }
    QString lacking;
    // The fonts are checked only when translated pictures are wanted, and before anything is
    // drawn.
    if (!languages.isEmpty() && !art::fontsPresent(&lacking)) {
        std::fprintf(stderr, "artgen: the font \"%s\" is not installed\n", qPrintable(lacking));
        return 1;
    }
    int count = 0;
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString row = in.readLine().trimmed();
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        // Fields are split at any run of white space, so a resource path in the list cannot
        // contain blanks.
        const QStringList f = row.split(QRegularExpression(QStringLiteral("\\s+")));
        const bool words = f.size() == 4 && f[3] == QLatin1String("words");
        // Beyond the field count, the ":/" prefix is required because the code below cuts off two
        // characters to form the file name.
        if ((f.size() != 3 && !words) || !f[0].startsWith(QStringLiteral(":/"))) {
            std::fprintf(stderr, "artgen: bad line: %s\n", qPrintable(row));
            return 1;
        }
        const QSize size(f[1].toInt(), f[2].toInt());
        QString error;
        // The language left by the previous picture's last copy would otherwise carry over into
        // this English one. With no pack to load the call cannot fail, so its result is not looked
        // at.
        art::setLanguage(QStringLiteral("en_US"), QString(), &error);
        // Has to come before the drawing: it names the picture in the word list and forgets the
        // translations given for the one before.
        art::beginPicture(f[0]);
        // ":/img/a.png" is written to img/a.png below the output folder.
        if (!drawTo(f[0], size, out.filePath(f[0].mid(2))))
            return 1;
        ++count;
        // A picture without words goes through an empty list, so it has no copies.
        for (const auto &[lang, pack] : words ? languages : decltype(languages)()) {
            if (!art::setLanguage(lang, pack, &error)) {
                std::fprintf(stderr, "artgen: %s\n", qPrintable(error));
                return 1;
            }
            const QString translated = lang + QLatin1Char('/') + f[0].mid(2);
            // The word list names the copy by its own path, with the language in front, while the
            // drawing below is still chosen by the plain path.
            art::beginPicture(QStringLiteral(":/") + translated);
            if (!drawTo(f[0], size, out.filePath(translated)))
                return 1;
            ++count;
        }
    }
    // Missing words are collected over the whole run, so one failure lists them all instead of
    // only the first. By then the pictures are written, with English in the gaps, but the word
    // list is not.
    if (const QStringList missing = art::missingWords(); !missing.isEmpty()) {
        std::fprintf(stderr, "artgen: words without a translation:\n  %s\n", qPrintable(missing.join("\n  ")));
        return 1;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves an earlier list as it was.
    QSaveFile wordList(out.filePath(QStringLiteral("picture-words.txt")));
    if (!wordList.open(QIODevice::WriteOnly | QIODevice::Text)
        || wordList.write((art::wordsDrawn().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0
        || !wordList.commit()) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(wordList.fileName()),
                     qPrintable(wordList.errorString()));
        return 1;
    }
    // The count includes the copies: ten pictures, two of them with words, and two languages make
    // 14.
    std::printf("artgen: %d pictures\n", count);
    return 0;
}

#pragma once

// Shared pieces of the artwork generator: the palette, text and gradient
// helpers, and the registry through which each area's drawings join the
// dispatch. An area file draws the pictures of one part of the program:
//
//     namespace {
//     bool drawMine(QPainter &p, const QSize &s, const QString &path, const QString &name)
//     {
//         if (name != "mine") return false;
//         ...; return true;
//     }
//     const bool registered = art::registerArea(drawMine);
//     }

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <vector>

namespace art {

// One palette for the whole product.
namespace Pal {
inline const QColor navy(0x17, 0x32, 0x4d);
inline const QColor navyLight(0x26, 0x4d, 0x75);
inline const QColor blue(0x1c, 0x85, 0xee);
inline const QColor blueDark(0x14, 0x67, 0xbb);
inline const QColor bluePale(0xe6, 0xf1, 0xfd);
inline const QColor paper(0xf6, 0xf7, 0xf9);
inline const QColor panel(0xea, 0xed, 0xf1);
inline const QColor line(0xb8, 0xb8, 0xb8);
inline const QColor lineSoft(0xd6, 0xdb, 0xe1);
inline const QColor text(0x4a, 0x4a, 0x4a);
inline const QColor ink(0x0f, 0x0f, 0x0f);
inline const QColor frame(0x5b, 0x67, 0x75);
inline const QColor cw(0x1c, 0x85, 0xee);
inline const QColor ccw(0xe8, 0x61, 0x2c);
inline const QColor front(0xd8, 0x3a, 0x3a);
inline const QColor green(0x2f, 0xb4, 0x57);
inline const QColor amber(0xf2, 0xa5, 0x16);
inline const QColor white(Qt::white);
} // namespace Pal

// The language the pictures are drawn in ("en_US", the words as written,
// until set otherwise) and the program's compiled translation pack for it
// (none for English). False, with the reason, when the pack cannot be read.
bool setLanguage(const QString &shortName, const QString &packPath, QString *error);
QString language();
// The picture being drawn, by the path the program names it by (below
// ":/<language>/" for a language other than English).
void beginPicture(const QString &resourcePath);
// A word drawn into a picture, in the language being drawn: the pack's
// translation of 'source' in 'context'. A word that names a button or label
// of the program is that widget's text: its form's (or class's) context and
// its source text, so that the picture says what the button says. Words
// that only pictures carry have the context "Artwork". Named like the
// toolkit's function so that the translation scan (lupdate) collects these
// words into the packs with the program's own texts. A word the pack lacks
// is drawn in English and listed by missingWords(), which fails the run.
QString translate(const char *context, const char *source);
QStringList missingWords();
// Notes a text drawn into the picture (text() does): one that translate()
// did not give whole (a name, a number, a text composed around a
// translation) joins the words with an empty context, as it stands.
void textDrawn(const QString &s);
// Every word drawn so far, a line each: picture path, context, source text
// and the text drawn, separated by tabs (a tab, a line end or a backslash
// in a text written \t, \n, \\).
QStringList wordsDrawn();
// The face of translated texts (Debian: fonts-wqy-microhei).
inline constexpr char kCjkFamily[] = "WenQuanYi Micro Hei";
// False (with the family) when a face the pictures need is not installed.
bool fontsPresent(QString *lacking);

QFont uiFont(int px, bool bold = false);
void text(QPainter &p, const QRectF &r, const QString &s, int px, const QColor &c, bool bold = false,
          int flags = Qt::AlignCenter);
QLinearGradient vgrad(qreal h, const QColor &top, const QColor &bottom);
void arrowHead(QPainter &p, QPointF tip, qreal angleRad, qreal size, const QColor &c);
// A rounded white panel, with a navy header band when asked.
void drawPanel(QPainter &p, const QSize &s, bool header, qreal radius);
// A coloured tag with a short label.
void drawBadge(QPainter &p, const QSize &s, const QString &label, const QColor &c, bool round);
// The standard picture card of the selection pages (normal, hover, focus).
void card(QPainter &p, const QSize &s, const QString &state);
void checkBadge(QPainter &p, QPointF c, qreal r);
void drawSmallCopter(QPainter &p, QPointF c, qreal scale = 1.0);
void drawHome(QPainter &p, QPointF groundCentre);
void dashedPath(QPainter &p, const QPainterPath &path, const QColor &c);
void drawWarning(QPainter &p, const QSize &s, bool bright);

// Draws the picture at 'path' (its base name in 'name') and returns true,
// or returns false for a picture the area does not know.
using AreaDrawer = bool (*)(QPainter &p, const QSize &s, const QString &path, const QString &name);
bool registerArea(AreaDrawer drawer);

} // namespace art

#pragma once

#include <QFont>

class QApplication;
class QWidget;

// Fonts of the assistant.
//
// The forms and style sheets name "Lucida Grande" and "Arial", which Linux
// does not have; both are mapped to DejaVu Sans. The fixed-size forms were
// laid out where one point is one pixel, so every point size is used as the
// same number of pixels (never below kMinimumPixelSize for legibility):
// text then occupies the room the layouts were drawn for at any screen dpi.
namespace KelumFonts {

constexpr int kMinimumPixelSize = 11;
// The application font the start-up sets: "Lucida Grande", 9 points.
constexpr int kApplicationPointSize = 9;

int pixelsForPoints(qreal points);

// A copy of the font whose size is given in pixels by the rule above; fonts
// already sized in pixels are returned unchanged.
QFont pixelFont(const QFont &font);

// Registers the substitutes once.
void registerSubstitutes();

// Substitutes plus the application font.
void setupApplication(QApplication &app);

// Converts the fonts a form set in points on the widget and all its children.
void applyPixelFonts(QWidget *root);

} // namespace KelumFonts

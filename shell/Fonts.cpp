/*
 * Maps point sizes to equal pixel sizes, for the application font as well as for the widgets of a
 * form. The substitutes are registered before the application font is set.
 */
#include "Fonts.h"

#include <QApplication>
#include <QWidget>
#include <cmath>

namespace KelumFonts {

int pixelsForPoints(qreal points)
{
    // Rounds to the nearest pixel, then applies the minimum: 12.6 points give 13 pixels, 9 points
    // give 11.
    return qMax(kMinimumPixelSize, int(std::lround(points)));
}

QFont pixelFont(const QFont &font)
{
    if (font.pointSizeF() <= 0)
        return font;
    QFont result(font);
    result.setPixelSize(pixelsForPoints(font.pointSizeF()));
    return result;
}

void registerSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString dejavu = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitution(QStringLiteral("Lucida Grande"), dejavu);
    QFont::insertSubstitution(QStringLiteral("Arial"), dejavu);
}

void setupApplication(QApplication &app)
{
    registerSubstitutes();
    QFont font(QStringLiteral("Lucida Grande"));
    font.setPointSize(kApplicationPointSize);
    app.setFont(pixelFont(font));
}

void applyPixelFonts(QWidget *root)
{
    if (!root)
        return;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    // A converted font reports a point size of -1, so a second pass over the same widgets leaves
    // them alone.
    for (QWidget *w : widgets) {
        // Only fonts the form set explicitly; inherited ones follow the parent.
        if (w->testAttribute(Qt::WA_SetFont) && w->font().pointSizeF() > 0)
            w->setFont(pixelFont(w->font()));
    }
}

} // namespace KelumFonts

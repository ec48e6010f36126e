/*
 * Swaps one icon among three pixmaps as mouse events arrive and paints it without the usual button
 * frame. Loading comes first, since the size hints and every later icon are taken from those
 * pixmaps.
 */
#include "qImageButton.h"

#include "Log.h"

#include <QEnterEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

qImageButton::qImageButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
}

bool qImageButton::initial(const QString &normal, const QString &hover, const QString &pressed)
{
    // Each load runs before the results are combined, so the log names every missing image, not
    // just the first.
    const bool okNormal = pixNormal.load(normal);
    const bool okHover = pixHover.load(hover);
    const bool okPressed = pixPressed.load(pressed);
    const bool ok = okNormal && okHover && okPressed;
    if (ok) {
        setIcon(QIcon(pixNormal));
    } else {
        addLog(3, "Resource", "Missing image for button %s: %s%s%s",
                  qPrintable(objectName()), okNormal ? "" : qPrintable(normal + QLatin1Char(' ')),
                  okHover ? "" : qPrintable(hover + QLatin1Char(' ')),
                  okPressed ? "" : qPrintable(pressed));
    }
    // With the normal image missing its pixmap is null, so this gives a size of 0 by 0.
    resize(sizeHint());
    return ok;
}

QSize qImageButton::sizeHint() const
{
    return pixNormal.size();
}

QSize qImageButton::minimumSizeHint() const
{
    return pixNormal.size();
}

void qImageButton::enterEvent(QEnterEvent *event)
{
    if (!hasFocus() && bHoverSwitch) {
        setIcon(QIcon(pixHover));
        bUnderMouse = true;
    }
    QPushButton::enterEvent(event);
}

void qImageButton::leaveEvent(QEvent *event)
{
    if (!hasFocus() && bHoverSwitch) {
        setIcon(QIcon(pixNormal));
        bUnderMouse = false;
    }
    QPushButton::leaveEvent(event);
}

void qImageButton::mousePressEvent(QMouseEvent *event)
{
    setIcon(QIcon(pixPressed));
    QPushButton::mousePressEvent(event);
}

void qImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag set on entering picks the image to return to.
    setIcon(QIcon(bUnderMouse ? pixHover : pixNormal));
    QPushButton::mouseReleaseEvent(event);
}

void qImageButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom() copies only general widget state, so flatness, icon and icon size must be set
    // here.
    option.features |= QStyleOptionButton::Flat;
    option.icon = icon();
    option.iconSize = sizeHint();
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_Off);
    // A disabled button is drawn as enabled, which keeps the style from greying its image.
    option.state |= QStyle::State_Enabled;
    painter.drawControl(QStyle::CE_PushButton, option);
}

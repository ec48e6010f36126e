/*
 * Keeps current pointing at one of the button's own pixmaps and lets paintEvent draw whatever it
 * points to. The mouse handlers choose the picture for hover and press, while pickRestingImage
 * chooses it after setChecked or a change of the enabled state. The handlers run the base class
 * first, so they see the state it leaves behind.
 */
#include "QoxPushButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

QoxPushButton::QoxPushButton(QWidget *parent) : QPushButton(parent), current(&bgNormal)
{
    connect(this, &QPushButton::toggled, this, &QoxPushButton::checkStateChanged);
}

void QoxPushButton::checkStateChanged(bool bChecked)
{
    if (!bBgEnabled)
        setText(bChecked ? tr("NORM") : tr("REV"));
}

void QoxPushButton::pickRestingImage()
{
    if (!isEnabled() && !bgDisabled.isNull())
        current = &bgDisabled;
    else
        current = isChecked() ? &bgChecked : &bgNormal;
}

// Not virtual: a call through a base class pointer changes the state without choosing the image.
void QoxPushButton::setChecked(bool checked)
{
    QPushButton::setChecked(checked);
    if (isCheckable())
        pickRestingImage();
}

void QoxPushButton::Reset()
{
    bBgEnabled = false;
    bgNormal = QPixmap();
    bgFocus = QPixmap();
    bgPress = QPixmap();
    bgChecked = QPixmap();
    bgDisabled = QPixmap();
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Must precede the next line, because setChecked() points current at a pixmap again. With
    // current null, paintEvent draws only the text in pixmap mode.
    setChecked(true);
    current = nullptr;
}

void QoxPushButton::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    if (!isEnabled())
        return;
    current = &bgPress;
    repaint();
}

void QoxPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    // The base call has already toggled the button and run the click slots. If one of them
    // disabled it, changeEvent has chosen the picture and it is kept.
    if (!isEnabled())
        return;
    if (isChecked())
        current = &bgChecked;
    else
        current = testAttribute(Qt::WA_UnderMouse) ? &bgFocus : &bgNormal;
    repaint();
}

void QoxPushButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (!isEnabled())
        return;
    current = isChecked() ? &bgChecked : &bgFocus;
    repaint();
}

void QoxPushButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (!isEnabled())
        return;
    current = isChecked() ? &bgChecked : &bgNormal;
    repaint();
}

void QoxPushButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        pickRestingImage();
}

void QoxPushButton::paintEvent(QPaintEvent *event)
{
    if (!bBgEnabled) {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    QPainter painter(this);
    const QRect r = event->rect();
    if (!current) {
        painter.drawText(r, Qt::AlignCenter, text());
        return;
    }
    const QSize p = current->isNull() ? QSize(0, 0) : current->size();
    if (!current->isNull()) {
        if (bTextPositon)
            painter.drawPixmap(0, 0, *current);
        else
            painter.drawPixmap(r.left() + r.width() / 2 - p.width() / 2, 0, *current);
    }
    if (!text().isEmpty()) {
        // When a 100 x 50 button is repainted whole with a 40 x 30 image, the text gets (40, 0,
        // 60, 30) beside it, or (0, 30, 100, 20) below it.
        const QRect textRect = bTextPositon
            ? QRect(p.width(), 0, r.width() - p.width(), p.height())
            : QRect(0, p.height(), r.width(), r.height() - p.height());
        painter.drawText(textRect, Qt::AlignCenter, text());
    }
}

/*
 * Both boxes let the base class handle a key first and then, on a commit key while bArmed is set,
 * emit edited(), clear bArmed and start lockTimer. The timer event sets bArmed again, which ends
 * the lock. Only QoxSpinBox also reports other user input, through manualModify().
 */
#include "QoxSpinBox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

bool isCommitKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Only the panel from the style sheet; the embedded line edit paints itself.
void paintPanel(QWidget *box)
{
    QStyleOption option;
    option.initFrom(box);
    QPainter painter(box);
    box->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, box);
}

} // namespace

QoxSpinBox::QoxSpinBox(QWidget *parent) : QSpinBox(parent) {}

QoxSpinBox::~QoxSpinBox()
{
    if (lockTimer.isActive())
        lockTimer.stop();
}

void QoxSpinBox::timerEvent(QTimerEvent *event)
{
    // Other timers (the base class's auto-repeat) are swallowed on purpose:
    // a held arrow must not keep changing the value.
    if (event->timerId() == lockTimer.timerId()) {
        bArmed = true;
        lockTimer.stop();
    }
}

void QoxSpinBox::wheelEvent(QWheelEvent *event)
{
    QSpinBox::wheelEvent(event);
    // Sent for each wheel event, even if the value is already at its limit.
    emit manualModify();
}

void QoxSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    // Runs before edited() so that the typed text has become the value when the slots read it.
    QSpinBox::keyPressEvent(event);
    if (isCommitKey(event)) {
        if (bArmed) {
            emit edited();
            bArmed = false;
            // Started after directly connected slots have returned, so their running time is not
            // part of the lock.
            lockTimer.start(kLockMs, this);
            clearFocus();
        }
        // A commit key during the lock ends here too, so it does not count as a manual change.
        return;
    }
    emit manualModify();
}

void QoxSpinBox::paintEvent(QPaintEvent *)
{
    paintPanel(this);
}

QoxDoubleSpinBox::QoxDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}

QoxDoubleSpinBox::~QoxDoubleSpinBox()
{
    if (lockTimer.isActive())
        lockTimer.stop();
}

void QoxDoubleSpinBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == lockTimer.timerId()) {
        bArmed = true;
        lockTimer.stop();
    }
}

void QoxDoubleSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    QDoubleSpinBox::keyPressEvent(event);
    if (isCommitKey(event) && bArmed) {
        emit edited();
        bArmed = false;
        lockTimer.start(QoxSpinBox::kLockMs, this);
        clearFocus();
    }
}

void QoxDoubleSpinBox::paintEvent(QPaintEvent *)
{
    paintPanel(this);
}

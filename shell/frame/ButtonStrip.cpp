/*
 * Computes which buttons of a strip belong to which view and animates the change from one view to
 * another. View v starts at button perView * v, placed in slot 0. The functions keep no state: the
 * caller passes the view, and scroll() does not report the new one back.
 */
#include "ButtonStrip.h"

#include "qImageButton.h"
#include "qPageButton.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace ButtonStrip {

namespace {
constexpr int kScrollMs = 200;

void animate(QParallelAnimationGroup &group, QWidget *w, const QRect &from, const QRect &to)
{
    auto *a = new QPropertyAnimation(w, "geometry");
    a->setDuration(kScrollMs);
    a->setStartValue(from);
    a->setEndValue(to);
    group.addAnimation(a);
}
} // namespace

int perView(int stripWidth, int buttonWidth)
{
    return buttonWidth > 0 ? qMax(1, stripWidth / buttonWidth) : 1;
}

int lastView(int count, int perView)
{
    if (perView <= 0)
        return 0;
    // With 4 per view, 6 buttons give 1 and 8 give 2 - 1 = 1; no buttons give -1, for which
    // enableArrows() leaves the down arrow alone.
    return count / perView - (count % perView == 0 ? 1 : 0);
}

QRect slotRect(QSize button, int position)
{
    return QRect(position * button.width(), 0, button.width(), button.height());
}

void enableArrows(qImageButton *up, qImageButton *down, int view, int lastView)
{
    // This function switches no arrow off.
    if (up && view != 0) {
        up->bHoverSwitch = true;
        up->setEnabled(true);
    }
    if (down && view < lastView) {
        down->bHoverSwitch = true;
        down->setEnabled(true);
    }
}

void scroll(QParallelAnimationGroup &group, const QList<qPageButton *> &buttons, int perView,
            QSize button, int view, int step, QSize area)
{
    const int w = button.width(), h = button.height();
    const QRect hiding = step < 0 ? QRect((area.width() + w) / 2, -h, w, h)
                                  : QRect(-w, (area.height() + h) / 2, w, h);
    // clear() deletes the old animations, which the group owns; otherwise start() would replay
    // them with the new ones.
    group.stop();
    group.clear();
    const int count = int(buttons.size());
    const int oldFirst = perView * view;
    const int newFirst = perView * (view + step);
    // The bounds allow a part-filled last view: with 6 buttons, 4 per view, view 1 and step -1,
    // buttons 4 and 5 leave and 0 to 3 enter.
    for (int i = oldFirst; i >= 0 && i < qMin(oldFirst + perView, count); ++i) {
        buttons[i]->clearFocus();
        animate(group, buttons[i], slotRect(button, i - oldFirst), hiding);
    }
    for (int i = newFirst; i >= 0 && i < qMin(newFirst + perView, count); ++i) {
        buttons[i]->show();
        animate(group, buttons[i], hiding, slotRect(button, i - newFirst));
    }
    group.start();
}

} // namespace ButtonStrip

#include "qTabStrip.h"

#include "qImageButton.h"
#include "qPageButton.h"

#include <QPropertyAnimation>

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

qTabStrip::qTabStrip(QWidget *parent) : QWidget(parent) {}

qTabStrip::~qTabStrip()
{
    group.stop();
    group.clear();
}

void qTabStrip::setArrows(qImageButton *up, qImageButton *down)
{
    arrowUp = up;
    arrowDown = down;
    for (qImageButton *arrow : {up, down}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setEnabled(false);
        arrow->bHoverSwitch = false;
    }
}

void qTabStrip::insertButton(qPageButton *button, int index)
{
    const QSize hint = button->sizeHint();
    button->setGeometry(-hint.width(), -hint.height(), hint.width(), hint.height());
    if (index < 0 || index > buttons.size())
        buttons.append(button);
    else
        buttons.insert(index, button);

    if (nPerView == 0) {
        // A missing image gives a zero-sized button, and a strip narrower
        // than one button would give no room at all: there is always one.
        nPerView = hint.width() > 0 ? qMax(1, width() / hint.width()) : 1;
        slotSize = hint;
    }
    const int n = count();
    nLastView = n / nPerView - (n % nPerView == 0 ? 1 : 0);
}

qPageButton *qTabStrip::takeButton(int index)
{
    qPageButton *button = buttons.takeAt(index);
    button->setParent(nullptr);
    return button;
}

QRect qTabStrip::slotRect(int position) const
{
    return QRect(position * slotSize.width(), 0, slotSize.width(), slotSize.height());
}

QList<qPageButton *> qTabStrip::placeView()
{
    if (nPerView <= 0)
        return {};
    const QList<qPageButton *> shown = buttons.mid(firstInView(), nPerView);
    for (int k = 0; k < shown.size(); ++k)
        shown[k]->setGeometry(slotRect(k));
    return shown;
}

void qTabStrip::enableArrows()
{
    if (arrowUp && nView != 0) {
        arrowUp->bHoverSwitch = true;
        arrowUp->setEnabled(true);
    }
    if (arrowDown && nView < nLastView) {
        arrowDown->bHoverSwitch = true;
        arrowDown->setEnabled(true);
    }
}

void qTabStrip::highlight(int index)
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setHighlight(i == index);
}

void qTabStrip::scrollUp()
{
    if (nView <= 0 || nPerView <= 0)
        return;
    slide(-1);
    if (arrowUp)
        arrowUp->setEnabled(false);
    --nView;
}

void qTabStrip::scrollDown()
{
    if (nView >= nLastView || nPerView <= 0)
        return;
    slide(1);
    if (arrowDown)
        arrowDown->setEnabled(false);
    ++nView;
}

// Slides group nView out and group nView + step in through a hiding
// rectangle outside the strip's surroundings: above their middle when going
// up, left of them when going down. A running slide is dropped first.
void qTabStrip::slide(int step)
{
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    const int w = slotSize.width(), h = slotSize.height();
    const QRect hiding = step < 0 ? QRect((area.width() + w) / 2, -h, w, h)
                                  : QRect(-w, (area.height() + h) / 2, w, h);
    group.stop();
    group.clear();
    const int oldFirst = firstInView();
    const int newFirst = nPerView * (nView + step);
    for (int i = oldFirst; i < qMin(oldFirst + nPerView, count()); ++i) {
        buttons[i]->clearFocus();
        animate(group, buttons[i], slotRect(i - oldFirst), hiding);
    }
    for (int i = newFirst; i >= 0 && i < qMin(newFirst + nPerView, count()); ++i) {
        buttons[i]->show();
        animate(group, buttons[i], hiding, slotRect(i - newFirst));
    }
    group.start();
}

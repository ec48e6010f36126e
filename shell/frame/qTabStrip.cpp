#include "qTabStrip.h"

#include "qImageButton.h"
#include "qPageButton.h"

#include <QPropertyAnimation>

namespace {

constexpr int kScrollMs = 200;

void animate(QParallelAnimationGroup &scrollGroup, QWidget *w, const QRect &from, const QRect &to)
{
    auto *a = new QPropertyAnimation(w, "geometry");
    a->setDuration(kScrollMs);
    a->setStartValue(from);
    a->setEndValue(to);
    scrollGroup.addAnimation(a);
}

} // namespace

qTabStrip::qTabStrip(QWidget *parent) : QWidget(parent) {}

qTabStrip::~qTabStrip()
{
    scrollGroup.stop();
    scrollGroup.clear();
}

void qTabStrip::setArrows(qImageButton *up, qImageButton *down)
{
    btnScrollUp = up;
    btnScrollDown = down;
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
    if (index < 0 || index > tabButtons.size())
        tabButtons.append(button);
    else
        tabButtons.insert(index, button);

    if (nTabsPerView == 0) {
        // A missing image gives a zero-sized button, and a strip narrower
        // than one button would give no room at all: there is always one.
        nTabsPerView = hint.width() > 0 ? qMax(1, width() / hint.width()) : 1;
        tabSize = hint;
    }
    const int n = count();
    nLastTabView = n / nTabsPerView - (n % nTabsPerView == 0 ? 1 : 0);
}

qPageButton *qTabStrip::takeButton(int index)
{
    qPageButton *button = tabButtons.takeAt(index);
    button->setParent(nullptr);
    return button;
}

QRect qTabStrip::slotRect(int position) const
{
    return QRect(position * tabSize.width(), 0, tabSize.width(), tabSize.height());
}

QList<qPageButton *> qTabStrip::placeView()
{
    if (nTabsPerView <= 0)
        return {};
    const QList<qPageButton *> shown = tabButtons.mid(firstInView(), nTabsPerView);
    for (int k = 0; k < shown.size(); ++k)
        shown[k]->setGeometry(slotRect(k));
    return shown;
}

void qTabStrip::enableScrollButtons()
{
    if (btnScrollUp && nTabView != 0) {
        btnScrollUp->bHoverSwitch = true;
        btnScrollUp->setEnabled(true);
    }
    if (btnScrollDown && nTabView < nLastTabView) {
        btnScrollDown->bHoverSwitch = true;
        btnScrollDown->setEnabled(true);
    }
}

void qTabStrip::highlight(int index)
{
    for (int i = 0; i < tabButtons.size(); ++i)
        tabButtons[i]->setHighlight(i == index);
}

void qTabStrip::scrollPageUp()
{
    if (nTabView <= 0 || nTabsPerView <= 0)
        return;
    slide(-1);
    if (btnScrollUp)
        btnScrollUp->setEnabled(false);
    --nTabView;
}

void qTabStrip::scrollPageDown()
{
    if (nTabView >= nLastTabView || nTabsPerView <= 0)
        return;
    slide(1);
    if (btnScrollDown)
        btnScrollDown->setEnabled(false);
    ++nTabView;
}

// Slides group nTabView out and group nTabView + step in through a hiding
// rectangle outside the area around the strip (its parent: the window's tab
// header, a page's sub-page bar): above it, right of its middle, going up;
// left of it, in its lower half, going down. A running slide is dropped first.
void qTabStrip::slide(int step)
{
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    const int w = tabSize.width(), h = tabSize.height();
    const QRect hiding = step < 0 ? QRect((area.width() + w) / 2, -h, w, h)
                                  : QRect(-w, (area.height() + h) / 2, w, h);
    scrollGroup.stop();
    scrollGroup.clear();
    const int oldFirst = firstInView();
    const int newFirst = nTabsPerView * (nTabView + step);
    for (int i = oldFirst; i < qMin(oldFirst + nTabsPerView, count()); ++i) {
        tabButtons[i]->clearFocus();
        animate(scrollGroup, tabButtons[i], slotRect(i - oldFirst), hiding);
    }
    for (int i = newFirst; i >= 0 && i < qMin(newFirst + nTabsPerView, count()); ++i) {
        tabButtons[i]->show();
        animate(scrollGroup, tabButtons[i], hiding, slotRect(i - newFirst));
    }
    scrollGroup.start();
}

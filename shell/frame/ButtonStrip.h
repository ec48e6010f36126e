#pragma once

// The arithmetic and the scroll animation shared by the main window's tab
// strip and a page's sub-page strip: buttons sit in groups of 'perView'
// slots; scrolling slides the group in view out to a hiding rectangle and the
// next group in from it.

#include <QList>
#include <QRect>
#include <QSize>

class QParallelAnimationGroup;
class qImageButton;
class qPageButton;

namespace ButtonStrip {

// Buttons per view for a strip of this width. A missing image gives a
// zero-sized button, and a strip narrower than one button would give no room
// at all: there is always at least one.
int perView(int stripWidth, int buttonWidth);

// Index of the last group for 'count' buttons.
int lastView(int count, int perView);

QRect slotRect(QSize button, int position);

// Enables the arrow that leads to another group (and switches its hover look on).
void enableArrows(qImageButton *up, qImageButton *down, int view, int lastView);

// Slides group 'view' out and group 'view + step' in (step -1: up, +1:
// down) with 200 ms geometry animations through a hiding rectangle outside
// 'area' (the strip): above its middle when going up, left of it when going
// down. Any running scroll is stopped first.
void scroll(QParallelAnimationGroup &group, const QList<qPageButton *> &buttons, int perView,
            QSize button, int view, int step, QSize area);

} // namespace ButtonStrip

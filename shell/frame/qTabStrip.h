#pragma once

// The scrolling strip of page buttons: the main window's tab strip and a
// page's sub-page strip. It parents the buttons and shows them in groups of
// perView() slots side by side; its owner's two arrows beside it slide the
// group in view out to a hiding rectangle and the next group in from it.
// What a button looks like, what a click on it does, who calls a slide's end
// and what a refresh does beyond placing the group in view stay with the
// owner.
//
// No Q_OBJECT on purpose: the strip keeps QWidget's meta-object, so style
// sheets treat it exactly like the plain area it stands for.

#include <QList>
#include <QParallelAnimationGroup>
#include <QRect>
#include <QSize>
#include <QWidget>

class qImageButton;
class qPageButton;

class qTabStrip : public QWidget {
public:
    explicit qTabStrip(QWidget *parent = nullptr);
    ~qTabStrip() override;

    // The arrows beside the strip. They take no focus and start disabled
    // with their hover look off, until a group lies their way.
    void setArrows(qImageButton *up, qImageButton *down);

    // Appends (index < 0 or past the end) or inserts a button made in this
    // strip and puts it out of sight above and left of it. The first button
    // fixes the buttons per view and the slot size.
    void insertButton(qPageButton *button, int index = -1);
    // Takes a button out and detaches it from the strip without deleting it;
    // the counters stay as they are.
    qPageButton *takeButton(int index);

    // Puts the buttons of the group in view into their slots and returns
    // them, first to last; nothing before the first button.
    QList<qPageButton *> placeView();
    // Enables each arrow that leads to another group and gives it its hover
    // look back; an arrow that leads nowhere keeps its state.
    void enableArrows();
    // Highlights button 'index' and no other.
    void highlight(int index);

    // Slides the previous (next) group in and disables the arrow until the
    // owner ends the slide; nothing without such a group.
    void scrollUp();
    void scrollDown();

    int count() const { return int(buttons.size()); }
    qPageButton *button(int index) const { return buttons.value(index); }
    // Index of the first button of the group in view.
    int firstInView() const { return nPerView * nView; }
    int perView() const { return nPerView; }
    int view() const { return nView; }
    int lastView() const { return nLastView; }
    QSize buttonSize() const { return slotSize; }
    QRect slotRect(int position) const;
    qImageButton *upArrow() const { return arrowUp; }
    qImageButton *downArrow() const { return arrowDown; }
    // The running (or last) slide; its finished() is the owner's to connect.
    QParallelAnimationGroup &animations() { return group; }

private:
    void slide(int step);

    qImageButton *arrowUp = nullptr;
    qImageButton *arrowDown = nullptr;
    QList<qPageButton *> buttons;
    int nPerView = 0;
    int nView = 0;
    int nLastView = 0;
    QSize slotSize;
    QParallelAnimationGroup group;
};

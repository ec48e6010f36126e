#pragma once

// The scrolling strip of page buttons: the main window's tab strip and a
// page's sub-page strip. It parents the buttons and shows them in groups of
// tabsPerView() slots side by side; its owner's two arrows beside it slide
// the group in view out to a hiding rectangle and the next group in from it.
// What a button looks like, what a click on it does, what the end of a slide
// does beyond enabling the arrows and what a refresh does beyond placing the
// group in view stay with the owner.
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
    void enableScrollButtons();
    // Highlights button 'index' and no other.
    void highlight(int index);

    // Slide the previous (next) group in and disable their arrow until the
    // owner ends the slide; nothing without such a group.
    void scrollPageUp();
    void scrollPageDown();

    int count() const { return int(tabButtons.size()); }
    qPageButton *tabButton(int index) const { return tabButtons.value(index); }
    // Index of the first button of the group in view.
    int firstInView() const { return nTabsPerView * nTabView; }
    int tabsPerView() const { return nTabsPerView; }
    int tabView() const { return nTabView; }
    int lastTabView() const { return nLastTabView; }
    QRect slotRect(int position) const;
    qImageButton *scrollUpButton() const { return btnScrollUp; }
    qImageButton *scrollDownButton() const { return btnScrollDown; }
    // The running (or last) slide; its finished() is the owner's to connect.
    QParallelAnimationGroup &scrollAnimations() { return scrollGroup; }

private:
    void slide(int step);

    qImageButton *btnScrollUp = nullptr;
    qImageButton *btnScrollDown = nullptr;
    QList<qPageButton *> tabButtons;
    int nTabsPerView = 0;
    int nTabView = 0;
    int nLastTabView = 0;
    QSize tabSize;
    QParallelAnimationGroup scrollGroup;
};

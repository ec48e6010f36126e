/*
 * Shows an image button and reports a press as the signal click carrying the button's id. The
 * arrays handed to initial hold one look per index, which applyLook switches: 0 normal, 1 under
 * the mouse, 2 highlighted. A highlight outranks the mouse, so entering and leaving change nothing
 * while it is set. The static gate bEnableAll, shared by all the buttons, decides in
 * mousePressEvent whether a press is reported or refused.
 */
#include "qPageButton.h"

#include "AppFrame.h"
#include "Log.h"
#include "qResources.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>

bool qPageButton::bEnableAll = true;

namespace {

// A row widget holding the given child between two horizontal spacers.
QWidget *centredRow(QWidget *parent, QWidget *child)
{
    QWidget *row = new QWidget(parent);
    QHBoxLayout *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    child->setParent(row);
    h->addWidget(child);
    h->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

qPageButton::qPageButton(QWidget *parent, int id, bool withIcon) : QWidget(parent), nID(id)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (withIcon) {
        layout->setContentsMargins(0, 0, 0, 5);
        iconArea = new QWidget(this);
        iconArea->setObjectName(QStringLiteral("iconArea"));
        iconArea->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
        layout->addWidget(centredRow(this, iconArea), 1, 0);
        layout->addWidget(centredRow(this, label), 2, 0);
        layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 0);
    } else {
        layout->addWidget(centredRow(this, label), 0, 0);
        layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    }
}

// The arrays are kept by pointer, so they must outlive the button, and each one given needs
// entries 0 to 2. The image goes into a local first: a failed load leaves the earlier look and
// size untouched.
bool qPageButton::initial(const QString &text, QString *labelStyles, QString *images,
                          QString *icons)
{
    QPixmap normal;
    if (!images || !normal.load(images[0])) {
        // The button stays 0 x 0 and its strip shows nothing for it: say why.
        addLog(3, "Resource", "Missing image %s for page button %s",
                  images ? qPrintable(images[0]) : "(none)", qPrintable(text));
        return false;
    }
    pixNormal = normal;
    lpLabelStyles = labelStyles;
    lpImages = images;
    lpIcons = icons;
    if (lpIcons && iconArea)
        setWidgetBackground(iconArea, lpIcons[0], true);
    setWidgetBackground(this, lpImages[0], false);
    label->setText(text);
    if (lpLabelStyles)
        label->setStyleSheet(lpLabelStyles[0]);
    // Minimum and maximum are both the normal image's size, so no layout can stretch the button: a
    // 100 x 30 image gives a 100 x 30 button.
    setMinimumSize(sizeHint());
    setMaximumSize(sizeHint());
    setWhatsThis(text);
    return true;
}

void qPageButton::applyLook(int index)
{
    if (lpLabelStyles)
        label->setStyleSheet(lpLabelStyles[index]);
    if (lpImages)
        setWidgetBackground(this, lpImages[index], false);
    if (lpIcons && iconArea)
        setWidgetBackground(iconArea, lpIcons[index], false);
}

// Clearing the highlight goes to look 0 even with the mouse over the button; the hover look
// returns at the next enter.
void qPageButton::setHighlight(bool highlight)
{
    if (highlight == bHighlight)
        return;
    applyLook(highlight ? 2 : 0);
    bHighlight = highlight;
}

QSize qPageButton::sizeHint() const
{
    return pixNormal.size();
}

QSize qPageButton::minimumSizeHint() const
{
    return pixNormal.size();
}

void qPageButton::enterEvent(QEnterEvent *)
{
    if (!bHighlight)
        applyLook(1);
}

void qPageButton::leaveEvent(QEvent *)
{
    if (!bHighlight)
        applyLook(0);
}

// The press itself counts, not the release. With the gate shut a button is let through by its
// label text, not its id, so the label must equal the resource's page name exactly.
void qPageButton::mousePressEvent(QMouseEvent *)
{
    const qResources *res = qResources::_instance;
    const QString t = label->text();
    const bool alwaysOpen = res && (t == res->pageName[4] || t == res->pageName[5]);
    if (bEnableAll || alwaysOpen) {
        emit click(nID);
        return;
    }
    // Tells the page in view that navigation is locked.
    if (AppFrame *frame = AppFrame::of(this))
        frame->setPageButtonDisabled();
}

// Overriding the base handler keeps the release accepted here instead of passing it on to the
// parent.
void qPageButton::mouseReleaseEvent(QMouseEvent *) {}

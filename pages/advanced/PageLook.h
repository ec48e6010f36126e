#pragma once

// The look shared by the gimbal, voltage and flight-limit pages: the framed
// group (a light-grey rounded border with its title set into the top edge),
// the shared input-box styles for groups that hold boxes, and the marking
// of an ON/OFF pair of switch buttons.

#include "qPageTemplate.h"
#include "qResources.h"

#include <QAbstractButton>
#include <QString>

namespace pagelook {

inline QString group()
{
    return QStringLiteral("QGroupBox{border:1px solid lightgray; background-color: transparent; "
                          "border-radius: 5px; margin-top: 10px;} QGroupBox::title{top: -7px; left: 8px;}");
}

inline QString inputs()
{
    const qResources *res = SingletonEx<qResources>::_instance;
    return res ? res->styleDoubleSpinBox + res->styleSpinBox + res->styleLineEdit : QString();
}

// Both buttons plain while the switch state shown is the controller's;
// otherwise the checked one is marked as differing.
inline void markSwitch(qPageTemplate *page, bool sameAsController, QAbstractButton *on, QAbstractButton *off)
{
    page->SetWidgetFont(sameAsController || !on->isChecked(), on);
    page->SetWidgetFont(sameAsController || !off->isChecked(), off);
}

} // namespace pagelook

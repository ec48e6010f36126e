#pragma once

// The framed group look of the gimbal, voltage and flight-limit pages: a
// light-grey rounded border with its title set into the top edge, and the
// shared input-box styles for groups that hold boxes.

#include "qResources.h"

#include <QString>

namespace pagestyle {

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

} // namespace pagestyle

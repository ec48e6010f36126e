#pragma once

// The rule the failsafe and IOC pages apply on every tick: their choice is
// usable exactly while the controller reports its GPS and the shared
// failsafe record has arrived since the port opened; while the GPS is
// missing the page's tip says so in the red tip style.

#include "FailSafeLogic.h"
#include "GlobalDataCache.h"
#include "qResources.h"

#include <QLabel>

namespace advanced {

inline void applyGpsRule(QWidget *choice, QLabel *tip, bool recordReceived, const QString &gpsNeededText)
{
    const bool gpsMissing = Singleton<uvo::GlobalDataCache>::_instance->bGpsMissing != 0;
    choice->setEnabled(choiceEnabled(gpsMissing, recordReceived));
    if (gpsMissing) {
        tip->setText(gpsNeededText);
        if (const qResources *res = SingletonEx<qResources>::_instance)
            tip->setStyleSheet(res->styleTipLabel);
        tip->show();
    } else {
        tip->hide();
    }
}

} // namespace advanced

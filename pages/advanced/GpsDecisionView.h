#pragma once

// The decision of GpsDecision.h on the widgets of the failsafe and IOC
// pages, every tick: the choice enabled as decided, the tip shown in the
// red tip style while the GPS is missing.

#include "GpsDecision.h"
#include "GlobalDataCache.h"
#include "qResources.h"

#include <QLabel>

namespace advanced {

inline void showGpsDecision(QWidget *choice, QLabel *tip, bool recordReceived, const QString &gpsNeededText)
{
    const GpsDecision decision = gpsDecision(*Singleton<uvo::GlobalDataCache>::_instance, recordReceived);
    choice->setEnabled(decision.choiceEnabled);
    if (decision.gpsNeededTip) {
        tip->setText(gpsNeededText);
        if (const qResources *res = SingletonEx<qResources>::_instance)
            tip->setStyleSheet(res->styleTipLabel);
        tip->show();
    } else {
        tip->hide();
    }
}

} // namespace advanced

#include "qUpgradePage.h"

#include "qResources.h"

qUpgradePage::qUpgradePage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    // The name must stay the tab's "Upgrade" so that it is usable while
    // navigation is locked.
    setPageProperities(qResources::_instance->pageName[5], nullptr, QStringLiteral("upgrade"));
}

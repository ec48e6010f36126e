#include "qInfoPage.h"

#include "qResources.h"

qInfoPage::qInfoPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    // The name must stay the tab's "Info" so that it is usable while
    // navigation is locked.
    setPageProperities(qResources::_instance->pageName[4], nullptr, QStringLiteral("Info"));
}

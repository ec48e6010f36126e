#include "qToolsPage.h"

#include "qResources.h"

qToolsPage::qToolsPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(qResources::_instance->pageName[3], nullptr, QStringLiteral("tools"));
}

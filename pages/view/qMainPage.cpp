#include "qMainPage.h"

#include "qResources.h"

qMainPage::qMainPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(qResources::_instance->pageName[0], nullptr, QStringLiteral("view"));
    registerQoxSpinBoxCtrl();
}

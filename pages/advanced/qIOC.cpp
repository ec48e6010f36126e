#include "qIOC.h"

qIOC::qIOC(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("IOC"), nullptr, QStringLiteral("IOC"));
}

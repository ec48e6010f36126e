#include "qFailSafe.h"

qFailSafe::qFailSafe(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("F/S"), nullptr, QStringLiteral("FailSafe"));
}

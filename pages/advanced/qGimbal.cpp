#include "qGimbal.h"

qGimbal::qGimbal(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("Gimbal"), nullptr, QStringLiteral("Gimbal"));
}

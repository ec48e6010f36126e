#include "qMotor.h"

qMotor::qMotor(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("Motor"), nullptr, QStringLiteral("Motor"));
}

#include "qVoltage.h"

qVoltage::qVoltage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("Voltage"), nullptr, QStringLiteral("Voltage"));
}

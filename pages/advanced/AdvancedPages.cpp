/*
 * Sets up five setup pages that share one pattern: the parent, help width, help side and page id
 * go unchanged to qPageTemplate, and the constructor body then names the page. No widgets are
 * built and no signals are connected here.
 */
#include "AdvancedPages.h"

// The pages name themselves; their forms come with the Advanced setup.

qMotor::qMotor(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    // Only the title goes through tr() and follows the language; the last argument stays the same
    // in every translation.
    setPageProperities(tr("Motor"), nullptr, QStringLiteral("Motor"));
}

qFailSafe::qFailSafe(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("F/S"), nullptr, QStringLiteral("FailSafe"));
}

qIOC::qIOC(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("IOC"), nullptr, QStringLiteral("IOC"));
}

qGimbal::qGimbal(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("Gimbal"), nullptr, QStringLiteral("Gimbal"));
}

qVoltage::qVoltage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(tr("Voltage"), nullptr, QStringLiteral("Voltage"));
}

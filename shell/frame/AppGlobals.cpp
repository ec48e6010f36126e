/*
 * Defines the shared start-up values; initLanguage() later sets the two strings.
 */
#include "AppGlobals.h"

const bool g_bInnerMode = false;
const bool bEnableWelcome = true;
QString g_langShortName = QStringLiteral("en_US");
QString g_langConfigFile;

#include "AppGlobals.h"

AppFrame *g_pMainFrame = nullptr;
const bool g_bInnerMode = false;
const bool bEnableWelcome = true;
QString g_langShortName = QStringLiteral("en_US");
QString g_langConfigFile;

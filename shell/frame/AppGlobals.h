#pragma once

// Globals of the start-up unit that other parts of the shell reach.

#include <QString>


// Inner (factory) mode: off in this product.
extern const bool g_bInnerMode;
// Show the splash and wait for the controller before the main window.
extern const bool bEnableWelcome;
// Short name of the language in use, "en_US" until the language is chosen.
extern QString g_langShortName;
// Path of the language list "config.xml".
extern QString g_langConfigFile;

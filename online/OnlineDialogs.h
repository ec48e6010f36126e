#pragma once

// The online dialogs the main window owns: login, software update and
// newsletter.

#include "newsletter.h"
#include "qLogin.h"
#include "qSoftwareUpdater.h"

#pragma once

// The Tools tab's page and the internal (factory) page.

#include "qInternalPage.h"
#include "qToolsPage.h"

#pragma once

// The Basic setup pages as the Basic container builds them: (container,
// help width, help side, page id).

#include "qAircraft.h"
#include "qGain.h"
#include "qGain_kelu.h"
#include "qMounting.h"
#include "qTxCali.h"

#pragma once

// The Advanced setup pages as the Advanced container builds them:
// (container, help width, help side, page id).

#include "qFailSafe.h"
#include "qGimbal.h"
#include "qIOC.h"
#include "qMotor.h"
#include "qVoltage.h"

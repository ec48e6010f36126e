#pragma once

#include "qPageTemplate.h"

class qVoltage : public qPageTemplate {
    Q_OBJECT
public:
    qVoltage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

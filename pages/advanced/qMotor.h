#pragma once

#include "qPageTemplate.h"

class qMotor : public qPageTemplate {
    Q_OBJECT
public:
    qMotor(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

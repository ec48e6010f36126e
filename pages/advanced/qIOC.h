#pragma once

#include "qPageTemplate.h"

class qIOC : public qPageTemplate {
    Q_OBJECT
public:
    qIOC(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

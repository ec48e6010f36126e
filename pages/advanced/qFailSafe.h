#pragma once

#include "qPageTemplate.h"

class qFailSafe : public qPageTemplate {
    Q_OBJECT
public:
    qFailSafe(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

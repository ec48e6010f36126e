#pragma once

#include "qPageTemplate.h"

class qGimbal : public qPageTemplate {
    Q_OBJECT
public:
    qGimbal(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

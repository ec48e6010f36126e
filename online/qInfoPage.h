#pragma once

#include "qPageTemplate.h"

// The info page as its container builds it: (container, 0, 1, 26).
class qInfoPage : public qPageTemplate {
    Q_OBJECT
public:
    qInfoPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

#pragma once

#include "qPageTemplate.h"

// The landing page as the View container builds it: (no parent, 0, 1, 18).
class qMainPage : public qPageTemplate {
    Q_OBJECT
public:
    qMainPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

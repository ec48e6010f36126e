#pragma once

#include "qPageTemplate.h"

// The upgrade page as its container builds it: (container, 0, 1, 26).
class qUpgradePage : public qPageTemplate {
    Q_OBJECT
public:
    qUpgradePage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

#pragma once

#include "qPageTemplate.h"

// The tools page: (container, 0, 1, 24).
class qToolsPage : public qPageTemplate {
    Q_OBJECT
public:
    qToolsPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

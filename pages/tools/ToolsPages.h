#pragma once

#include "qPageTemplate.h"

// The tools page: (container, 0, 1, 24).
class qToolsPage : public qPageTemplate {
    Q_OBJECT
public:
    qToolsPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

// The internal (factory) page: (container, 0, 1, 28); keeps the default name.
class qInternalPage : public qPageTemplate {
    Q_OBJECT
public:
    qInternalPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

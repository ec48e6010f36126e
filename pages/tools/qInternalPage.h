#pragma once

#include "qPageTemplate.h"

// The internal (factory) page: (container, 0, 1, 28); keeps the default name.
class qInternalPage : public qPageTemplate {
    Q_OBJECT
public:
    qInternalPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

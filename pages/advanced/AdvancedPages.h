#pragma once

// The Advanced setup pages as the Advanced container builds them:
// (container, help width, help side, page id).

#include "qPageTemplate.h"


class qMotor : public qPageTemplate {
    Q_OBJECT
public:
    qMotor(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

class qFailSafe : public qPageTemplate {
    Q_OBJECT
public:
    qFailSafe(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

class qIOC : public qPageTemplate {
    Q_OBJECT
public:
    qIOC(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

class qGimbal : public qPageTemplate {
    Q_OBJECT
public:
    qGimbal(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

class qVoltage : public qPageTemplate {
    Q_OBJECT
public:
    qVoltage(QWidget *parent, int helpWidth, int helpSide, int pageId);
};

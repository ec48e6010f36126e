#pragma once

// Intelligent orientation control on or off, and where the transmitter's
// IOC switch stands, live (the basic-gain record is polled every tick).
// The IOC mode is byte 2 of the failsafe record shared with the failsafe
// page: a write sends the cached record with only that byte changed. The
// switch needs the GPS and the record from the controller.

#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qIOC.h"

#include <memory>

class SliderStyle;

class qIOC : public qPageTemplate {
    Q_OBJECT
public:
    qIOC(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qIOC() override;

    void doResetParameters() override;

    bool failSafeReceived() const { return recordReceived(uvo::cmd_failsafe_ack); }
    int switchPosition() const { return nSwitchPosition; }

public slots:
    void ResetParameters();
    void PageEnter();
    void PageLeave();
    void OnPageTick();
    void OnSwitchFCType(bool bSwitch);
    void OnCFValueChanged(int value);
    void OnChangeControltype();
    void updateImages();
    void OnWriteCenterset();

private:
    int checkedControlType() const;
    void showIocOn();
    void showIocSwitch();
    void showGpsDecision();

    Ui_qIOC ui;
    std::unique_ptr<SliderStyle> sliderStyle;
    int nSwitchPosition = 0;
    QString szHighlightStyle;
    QString szNormalStyle;
    QString szHomeLockNormal, szHomeLockFocus;
    QString szCourseLockNormal, szCourseLockFocus;
    QString szPoiNormal, szPoiFocus;
    QString szNormalFlyNormal, szNormalFlyFocus;
};

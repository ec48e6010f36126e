#pragma once

// The failsafe method ("Landing" or "Go-Home and Landing") with its
// picture and a preview while the pointer rests on a method button. The
// method is byte 1 of the failsafe record, which the IOC page shares (its
// byte 2): a write sends the cached record with only the method changed.
// The choice needs the GPS and the record from the controller.

#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qFailSafe.h"

#include <memory>

class SliderStyle;

class qFailSafe : public qPageTemplate {
    Q_OBJECT
public:
    qFailSafe(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qFailSafe() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doResetParameters() override;
    void onQoxDoubleSpinBoxValueChanged(double value) override;

    bool failSafeReceived() const { return recordReceived(uvo::cmd_failsafe_ack); }

public slots:
    void ResetParameters();
    void PageEnter();
    void PageLeave();
    void OnPageTick();
    void OnWriteCenterset();
    void OnSwitchGohomeStatus(bool bSwitch);
    void OnGHValueChanged(int value);
    void GohomevalFManualInput();
    void CompareWithMemory();

private:
    void drawPicture(const QString &path);
    void showMethod();
    void showGpsDecision();

    Ui_qFailSafe ui;
    std::unique_ptr<SliderStyle> sliderStyle;
    QString szMethodPicture;
    int nShownMethod = -1;
    bool bPictureChanged = true;
    // Set on entry, cleared by typing in the hidden altitude box; nothing reads
    // it while that box stays hidden.
    bool bTakeDeviceAltitude = true;
    QString szHighlightStyle;
    QString szNormalStyle;
};

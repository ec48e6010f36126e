#pragma once

// Flight limits: a combined maximum height and radius, the one pair shown;
// beside it the separate height and distance limits (each switched on or
// off, the distance with automatic landing), whose group is kept hidden but
// stays wired. No container of the program builds this page.

#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qFlyLimit.h"

class qFlyLimit : public qPageTemplate {
    Q_OBJECT
public:
    qFlyLimit(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qFlyLimit() override;

    void doResetParameters() override;
    void doUpdateGUI() override;

    bool flyLimitReceived() const { return recordReceived(uvo::cmd_fly_limit_ack); }

public slots:
    void PageEnter();
    void PageLeave();
    void CompareWithMemory();
    void OnPageTick();
    void OnConfigHeightLimit();
    void OnConfigRadiusLimit();
    void onConfigKELUMLimit();
    void onQoxDoubleSpinBoxValueChanged(double value) override;
    void on_BTN_RESET_clicked();

private:
    void showHeightLimit();
    void showRadiusLimit();
    void showFlyLimit();

    Ui_qFlyLimit ui;
};

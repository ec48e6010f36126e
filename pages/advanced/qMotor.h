#pragma once

// Motor idle speed (five levels on the speed scale) and the motor cut-off
// type. The idle level is the idle-speed record's first byte; the cut-off
// type is the receiver record's second byte, whose first byte (receiver
// type) belongs to the RC page: both records are written back from the
// cache with only the page's own field changed.

#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qMotor.h"

#include <QList>

class QRadioButton;

class qMotor : public qPageTemplate {
    Q_OBJECT
public:
    qMotor(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qMotor() override;

    void doResetParameters() override;

    bool idleSpeedReceived() const { return recordReceived(uvo::cmd_idle_speed_ack); }
    bool receiverReceived() const { return recordReceived(uvo::cmd_receiver_ack); }

public slots:
    void ResetParameters();
    void OnConfigureExt();
    void OnConfigureBus();
    void PageEnter();
    void PageLeave();

private:
    QList<QRadioButton *> idleButtons() const;
    void showIdleLevel();
    void showCutOff();

    Ui_qMotor ui;
};

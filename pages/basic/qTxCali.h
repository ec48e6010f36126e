#pragma once

// Receiver and transmitter page: polls the receiver channels ten times a
// second while it is visible and shows them as sliders, runs the stick
// calibration, sets channel reversal and the receiver type, and shows which
// position of the control-mode switch is active.

#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qTxCali.h"

class QTimer;
class SliderStyle;

class qTxCali : public qPageTemplate {
    Q_OBJECT
public:
    qTxCali(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qTxCali() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doResetParameters() override;
    void doUpdateGUI() override;
    bool doCopyParameters(uvo::cmd_header *header) override;

    // Highlights the active position of the control-mode switch for the
    // value of its channel.
    void AutoUpdate(short value);

    QTimer *pollTimer() const { return pCaliTimer; }
    int modeIndex() const { return nModeIndex; }
    const QString &labelActiveStyle() const { return strLabelActive; }
    const QString &comboActiveStyle() const { return strComboActive; }

signals:
    // The help item of the tab now in view, for the container's help pane.
    void helpRequested(QString item);

public slots:
    void ManualAttiSwitch(int index);
    void PageEnter();
    void PageLeave();
    void OnSlotCalibration(bool checked);
    void OnSlotX1Calibration(bool checked);
    void OnClickedSBus();
    void OnPageTick();
    void OnChannelReverse(bool checked);
    void OnCaliRequest();
    void onNavigatorDisabled();
    void onShowTipText(QString text);
    void on_pushButtonChangeTab_clicked();
    void on_pushButtonSetID_clicked();
    void onEditTextChanged();
    void on_RB_ON_clicked();
    void on_RB_OFF_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<QWidget *> modeElements() const;
    void showChannels();
    void showReceiverType();
    void showModeSwitch();
    void clearModeSwitch();
    void writeCanFlags(const qox::tagCanFlag &flags);
    void writeProtection(bool on);

    Ui_qTxCali ui;
    bool bCaliResult = false;
    QTimer *pCaliTimer = nullptr;
    int nSavedOperationStatus = 0;
    int nTipTicks = 10;
    int nModeIndex = 0;
    QString strLabelNormal;
    QString strLabelActive;
    QString strComboNormal;
    QString strComboActive;
    SliderStyle *pMonitorStyle = nullptr;
    SliderStyle *pStickStyle = nullptr;
    SliderStyle *pCaliStyle = nullptr;
};

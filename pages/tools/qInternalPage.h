#pragma once

// The internal (factory) page: edits the controller's flag record bit by
// bit, switches CAN/GPS and the product variant, writes the GPS version and
// a device's hardware id, pings a device, opens a port by name, names an
// upgrade target, asks a CAN device into its loader and queues a gimbal
// firmware file. Built by its container at start-up, never shown as a tab,
// but it listens to the device like every page.

#include "CmdTable.h"
#include "InternalRules.h"
#include "qPageTemplate.h"

#include "ui_qInternalPage.h"

class qInternalPage : public qPageTemplate {
    Q_OBJECT
public:
    qInternalPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qInternalPage() override;

    // ORs the 64 bit boxes into the caller's (cleared) record bytes.
    void GetFlagBit(unsigned char (&bytes)[8]);

    // The gimbal firmware records waiting to be sent.
    void clearCmds();
    bool buildCmds(const QString &path);
    void finishUpgrade(bool success);
    const internal::GimbalQueue &gimbalQueue() const { return gimbalCmds; }

    // A 0x0504 has arrived since the port opened: flag writes start from it.
    bool canFlagReceived() const { return recordReceived(uvo::cmd_can_flag_ack); }

public slots:
    void PageTick();
    void PageEnter();
    void PageLeave();
    void ClickPBCAN();
    void on_checkBox_SORVANE_clicked();
    void on_checkBox_KELUM_clicked();
    void on_checkBox_KELULITE_clicked();
    void on_checkBox_CAN_clicked();
    void on_checkBox_GPS_clicked();
    void on_BTN_TEST_clicked();
    void on_BTN_OPEN_clicked();
    void onWriteLedHWInfo();
    void onUpdateGimbalButtonClicked();
    void onDumpButtonClicked();
    void onSetGPSVersion();
    void changeConnection(bool connected);
    void on_pushButtonUpdate_clicked();
    void on_pushButtonTest_clicked();
    void onUpgradeButtonClicked();
    void on_BTN_PING_clicked();

private:
    QList<QoxSpinBox *> bitBoxes(int byte) const;
    QList<QLabel *> valueLabels() const;
    void showFlags();
    void showGpsVersion();
    void showDeviceInfo();
    // Sends the cached flag record with one edit, or asks for the record
    // while none has come on this port opening.
    void writeFlag(internal::FlagEdit edit);
    void sendFlagRecord(const qox::tagCanFlag &record);
    // True, after asking for the record and telling the user, while no flag
    // record has come on this port opening.
    bool askForUnreadFlags();
    void selectUpgradeTarget(uint8_t deviceId);
    void fillPortNames();

    Ui_qInternalPage ui;
    internal::GimbalQueue gimbalCmds;
    uint8_t bGpsWritePending = 0;
    uint32_t nSuccessTicks = 0;
};

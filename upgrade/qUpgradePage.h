#pragma once

// The Upgrade tab: the main controller and every device on its CAN bus with
// loader version, hardware ID and firmware version, learnt from the replies
// every listener sees and, while the tab is in view, from a rotation of
// device-information queries; silent devices are hidden again. Each device
// seen on a connection is checked once with the web service (after the
// login when there is none yet); its button then names the version offered,
// and newer firmware for the controller or the LED unit opens the upgrade
// dialog by force.

#include "Records.h"
#include "ServiceReplies.h"
#include "qPageTemplate.h"

#include "ui_qUpgradePage.h"

#include <QMutex>
#include <QTimer>

class DataUploader;

class QPushButton;

class qUpgradePage : public qPageTemplate {
    Q_OBJECT
public:
    // The container builds it with (container, 0, 1, 26).
    qUpgradePage(QWidget *parent, int helpWidth, int helpSide, int pageId);
    // The service client, handed over by the program (none in a page or
    // dialog built without it).
    void setServiceClient(DataUploader *serviceClient);
    // Follows the window's login dialog.
    void setFrame(AppFrame *window) override;
    ~qUpgradePage() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void doUpdateGUI() override;
    bool doCopyParameters(uvo::cmd_header *header) override;

    // Whether an upgrade may start; says why not (box or tip) when it may
    // not.
    bool isStatusOK();
    // Opens the upgrade dialog for a CAN device (type), after isStatusOK()
    // and the device-information test.
    void doUpgradeDevice(int type);
    // The tip for a tab the forced upgrade locked: the sentence around the
    // name of the device to update, joined by joinPieces().
    static QString mustUpdateTip(int deviceType);
    int getUpdateCheckerStatus();
    // Adds check bits waiting for a login.
    void setUpdateCheckerStatus(int bits);

    // Shows (or hides) every widget of the rows whose row bit is in the mask.
    void showDeviceInfo(int rowMask, bool visible);
    // "-.-.-" in the version labels of the rows in the mask, then hides them.
    void cleanDeviceInfo(int rowMask);

    // Read-only views for tests.
    const Ui_qUpgradePage &form() const { return ui; }
    QPushButton *deviceButton(int type) const;
    int queriedBits() const { return nQueriedBits; }
    int age(int type) const { return nAge[type - 1]; }
    bool pollArmed() const { return bPollArmed; }
    // Step of the running poll cycle (0..6).
    int pollStep() const { return nCount; }
    QTimer *pollTimer() const { return pPollTimer; }
    QTimer *tipTimer() const { return pTipTimer; }

signals:
    void checkFirmwareUpdates(int bits);

public slots:
    void PageTick();
    void PageEnter();
    void PageLeave();
    void hideTipText();
    void onShowTipText(QString text);
    void onCheckFirmUpdates(int bits);
    void onCheckFirmUpdates();
    void on_BTN_MC_clicked();
    void on_BTN_IMU_clicked();
    void on_BTN_PMU_clicked();
    void on_BTN_LED_clicked();
    void on_BTN_GPS_clicked();
    void on_BTN_RECEIVER_clicked();
    void on_BTN_NV08C_clicked();
    void on_BTN_GLONASS_clicked();
    void on_BTN_BLUETOOTH_clicked();
    void on_BTN_GCU_clicked();
    void on_BTN_GIMBAL_CMU_clicked();
    void on_BTN_GIMBAL_IMU_clicked();
    void onNavigatorDisabled();
    void onFirmwareCheckResult(FirmwareDataInfo &info);
    void onGetAddressResult(int status);
    void onConnectionChanged(bool connected);
    void on_pushButtonChangeTab_clicked();
    void onLoginOK(int source);
    void onTimeout2();

private:
    DataUploader *client = nullptr;
    struct RowWidgets {
        QLabel *name;
        QLabel *loader;
        QLabel *hwid;
        QLabel *firmware;
        QPushButton *button;
    };
    RowWidgets rowWidgets(int type) const;

    void updateRealTimeInfo();
    void showMcVersion();
    void showDeviceInfo();
    void showGpsVersion();
    // One row updater for every CAN device with a row (the receiver and the
    // gimbal units add their own twists).
    void updateDeviceRow(int type);
    void updateDeviceInfoStatus();
    void checkOnce(int bits);
    // The dialog for a device type: leave the page, open it, enter again.
    void openUpdater(int type);
    void gimbalButton(int checkBit, int type);
    void showTip(const QString &text);
    QList<QPushButton *> upgradeButtons() const;

    Ui_qUpgradePage ui;
    QMutex mutex;
    int nTickCount = 0;
    qox::tagDeviceInfo devInfo = {};
    bool bMcFrame = false;
    uint8_t nAge[17] = {};
    int nUpdateCheckerStatus = 0;
    int nQueriedBits = 0;
    bool bPollArmed = false;
    int nCount = 0;
    bool bGpsVersionEnabled = true;
    QTimer *pTipTimer = nullptr;
    QTimer *pPollTimer = nullptr;
    QList<QMetaObject::Connection> frameConnections;
};

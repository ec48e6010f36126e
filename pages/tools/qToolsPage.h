#pragma once

// The Tools tab: the IMU live, its check and calibration; export and import
// of the controller's parameter memory; restore of the defaults; the main
// window's tips; the online-help link; a restart when the controller reports
// that its product variant was changed.

#include "CmdTable.h"
#include "Plotter.h"
#include "qAppModel.h"
#include "qPageTemplate.h"

#include "ui_qToolsPage.h"

#include <QStringList>
#include <functional>

class DataUploader;

class qToolsPage : public qPageTemplate {
    Q_OBJECT
public:
    qToolsPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
    // The service client, handed over by the program (none in a page or
    // dialog built without it).
    void setServiceClient(DataUploader *serviceClient);
    ~qToolsPage() override;

    bool doCopyParameters(uvo::cmd_header *header) override;

    // Starts a program detached; true when it started. Tests replace it.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;
    static void setLauncher(Launcher launcher);

    Plotter &plotter() { return plotWindow; }
    bool flagRecordReceived() const { return recordReceived(uvo::cmd_can_flag_ack); }

signals:
    void resetBTU_ACK();

public slots:
    void PageTick();
    void PageEnter();
    void PageLeave();
    void OnClickedCheck();
    void OnClickedCali();
    void OnClickedCaliAdvanced();
    void _changeConnection(bool connected);

    void onExportButtonClicked();
    void onImportButtonClicked();
    void onResetButtonClicked();
    void onShowTipText(QString msg);
    void onGetAddressResult(int code);
    void OnClickedPlot();
    void onNavigatorDisabled();
    void OnReadFlightLog();
    void on_checkBox_Novice_clicked();
    void on_checkBox_Normal_clicked();
    void on_BTN_RESET_BLUETOOTH_INFO_clicked();
    void onResetBTU_OK();

private:
    DataUploader *client = nullptr;
    void showBasicState(int nibble, int progress);
    void showAdvancedState(int nibble, int progress);
    void showImu();
    void showReadouts();
    void clearImuDisplay();
    void handleProductSwitch();
    void writeHabit(bool novice);
    bool linkConnected() const;
    // False, after telling the user, while no controller is connected.
    bool requireConnection();
    QString chooseParameterFile(bool save);

    Ui_qToolsPage ui;
    Plotter plotWindow;

    int nBasicCaliState = -1;
    int nAdvCaliState = -1;
    bool bAdvCaliPrompted = false;
    int nTipTicks = 16;
    int nSavedOperationStatus = qAppModel::OPERATION_STATUS_IDLE;
    // A restore-defaults run this page started and has not seen end yet.
    bool bResetRunning = false;
};

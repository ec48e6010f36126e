#pragma once

// The one top-level window: a frameless window dragged by its title or
// status bar, with a scrolling strip of tab buttons (one per page container),
// the page area, and a status bar with the controller-error button, the
// flight-mode read-out and the connection and traffic lamps. It is also a
// device listener: it unpacks the controller status of every reply, shows
// controller errors, and owns the controller upkeep (keep-alive, parameter
// load and reset, firmware version gate) whose reports it displays.

#include "AppFrame.h"
#include "DevIo.h"
#include "ControllerUpkeep.h"
#include "qTabStrip.h"
#include "ui_qMainFrame.h"

#include <QAction>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QActionGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTimer;
class QVBoxLayout;
class FrameOnline;
class newsletter;
class qImageButton;
class qLogin;
class qMessageWin;
class qPageButton;
class qSoftwareUpdater;
class qTabPage;
class qUpdater;

class qMainFrame : public AppFrame, public Ui::qMainFrame, public uvo::DevListener {
    Q_OBJECT
public:
    explicit qMainFrame(QWidget *parent = nullptr);
    ~qMainFrame() override;

    // --- tabs ---
    void addTabPage(qTabPage *page);
    void refreshTabs();
    void showPage(int n);
    void _leaveAllPages();

    // --- small utilities ---
    void showTipsMsg(const QString &text, bool = false, int = 0) override;
    void setPageButtonDisabled() override;
    void quitApp(int) override;
    QString getToolTipText(const QString &name);
    void _utilityPrintUiSizes();

    // --- language menu ---
    void CreateLanguageMenu();

    // --- link handling ---
    void fireNotify(const uvo::DevNotify &notify) override;
    void _loadAllParameters() override;
    bool _ResetParameters() override;

    // --- error display ---
    void blinkErrorButton();
    int getErrorMessageContent(int code, QString &title, QString &text);

    // --- online hooks ---
    // The dialogs are built above the shell with this window as their
    // parent and handed over with the side that drives them.
    void setOnline(FrameOnline *side, qLogin *login, qUpdater *updater, qSoftwareUpdater *softwareUpdater,
                   newsletter *news);
    void doLogin() override;
    void doSoftwareUpdate() override;
    void showWarning(const QString &, const QString &);

    // Read-only views for tests and for the start-up code.
    int currentPage() const { return nCurPage; }
    int pageCount() const { return int(pages.size()); }
    qTabPage *page(int index) const { return pages.value(index); }
    qPageButton *tabButton(int index) const { return tabStrip->tabButton(index); }
    QWidget *tabStripWidget() const { return tabStrip; }
    qImageButton *scrollUpButton() const { return btnScrollUp; }
    qImageButton *scrollDownButton() const { return btnScrollDown; }
    int tabsPerView() const { return tabStrip->tabsPerView(); }
    int tabView() const { return tabStrip->tabView(); }
    int lastTabView() const { return tabStrip->lastTabView(); }
    QParallelAnimationGroup &scrollAnimations() { return tabStrip->scrollAnimations(); }
    QTimer *heartbeat() const { return upkeep->keepAliveTimer(); }
    QTimer *trafficLampTimer() const { return lampTimer; }
    bool trafficLampIdle() const { return bLampIdle; }
    QLabel *trafficLamp() const { return lampData; }
    QLabel *modeValueLabel() const { return labelModeValue; }
    QLabel *modeLabel() const { return labelMode; }
    QLabel *outputValueLabel() const { return labelOutputValue; }
    QPushButton *errorButton() const { return btnError; }
    QPushButton *languageButton() const { return btnLanguage; }
    const QList<QAction *> &languageMenuActions() const { return languageActions; }
    qMessageWin *messageWindow() const { return pMessageWin; }
    qUpdater *updater() const override { return pUpdater; }
    qLogin *loginDialog() const override { return pLogin; }
    newsletter *newsletterDialog() const { return pNewsletter; }
    qSoftwareUpdater *softwareUpdater() const override { return pSoftwareUpdater; }
    bool versionCheckArmed() const { return upkeep->versionCheckArmed(); }
    bool isDragging() const { return bDragging; }

signals:
    void devValueChanged();
    void fwVersionCheck(int code);
    void showErrorMessage(int errorCode);
    void checkFirmwareUpdates(int);
    void hideWarnningDlg();

public slots:
    void onShowErrorMessage(int errorCode);
    void onFwVersionCheck(int _code);
    void onUpdate();
    void scrollPageUp();
    void scrollPageDown();
    void scrollFinished();
    void focusPage(int nID) override;
    void _changeConnection(bool bConnect);
    void _dataTransfer(bool bSend);
    void _shutCommunitcation();
    void _porcessheardbeat();
    void onConnectFail();
    void enterForceUpgrade(int canDeviceId);
    void QMainFramePosChange(int _pos);
    void QMainFrameQueueFinished(bool queuefinished);
    void onVersionChecked(int code);
    void onControllerErrorShown(bool show);
    void onResetFinished(bool ok);
    void onErrorButtonClicked();
    void onShowNewsLetter() override;
    void OnLanguageItemChanged();
    void onShowAdCalibrationMsg(QString msg) override;
    void onHideAdCalibrationMsg();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setupBackgrounds();
    void createMenuBar();
    void createTools();
    void centreLogo();
    void createPages();
    void setupCenterPages();
    void createStatusBar();

    bool bDragging = false;
    QPoint dragOffset;

    QList<qTabPage *> pages;
    int nCurPage = -1;
    QRect pageRect;

    QString szLanguage;

    QPushButton *btnLanguage = nullptr;
    QActionGroup *languageGroup = nullptr;
    QList<QAction *> languageActions;
    // The entry ticked for the language of the next start (null: none). A
    // choice the settings store did not take gives the tick back to it.
    QAction *languageKept = nullptr;

    int nStatusLeftCols = 0;
    int nStatusMidCols = 0;
    int nStatusRightCols = 0;
    QPushButton *btnError = nullptr;
    QLabel *labelErrorSpacer = nullptr;
    QLabel *labelMode = nullptr;
    QLabel *labelModeValue = nullptr;
    QLabel *labelOutput = nullptr;
    QLabel *labelOutputValue = nullptr;
    QLabel *lampConnect = nullptr;
    QLabel *lampData = nullptr;
    bool bLampIdle = true;
    // The lamp lit (0) and idle (1): it blinks with every reply, so its two
    // looks are built once (both pictures have the lamp's size).
    QPalette lampLook[2];
    QTimer *lampTimer = nullptr;
    uvo::ControllerUpkeep *upkeep = nullptr;

    FrameOnline *pOnline = nullptr;
    qLogin *pLogin = nullptr;
    qUpdater *pUpdater = nullptr;
    qSoftwareUpdater *pSoftwareUpdater = nullptr;
    newsletter *pNewsletter = nullptr;
    qMessageWin *pMessageWin = nullptr;

    bool bAdCaliMsgShown = false;
    bool bServerAddressRequested = false; // on the first activation, once
    QMessageBox msgBoxAdCali;
    int nLastErrorCode = 0;
};

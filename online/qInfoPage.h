#pragma once

// The one page of the Info tab: who is logged in to the maker's service and
// which program version runs; the login, newsletter and software-update
// doors; the online-help link. After the first login of a run it sends the
// newsletter, help-pack and software queries, in that order. It shows no
// record of the controller.

#include "ServiceReplies.h"
#include "qPageTemplate.h"
#include "ui_qInfoPage.h"

#include <QTimer>

class DataUploader;

class qInfoPage : public qPageTemplate {
    Q_OBJECT
public:
    // The info page as its container builds it: (container, 0, 1, 26).
    qInfoPage(QWidget *parent, int helpWidth, int helpSide, int pageId);
    // The service client, handed over by the program (none in a page or
    // dialog built without it).
    void setServiceClient(DataUploader *serviceClient);
    // Follows the window's login dialog.
    void setFrame(AppFrame *window) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    QTimer *tipTimer() { return &timerTip; }
    // The maker's home page behind the latest-version button (translatable).
    static QString homePage();
    Ui_qInfoPage ui;

public slots:
    void PageTick();
    void PageEnter();
    void PageLeave();
    void hideTipText();
    void onShowTipText(QString msg);
    void onSoftwareUpdateButtonClicked();
    void onSoftwareCheckResult(SoftwareInfo &data);
    void onShowNewsletterButtonClicked();
    void onLoginCanceled();
    void onLoginButtonClicked();
    void onGetAddressResult(int code);
    void onLoginOK(int);
    void onLatestVersinFound(QString fwVer, QString softVer);
    void onLatestVersionButtonClicked();

private:
    DataUploader *client = nullptr;
    QTimer timerTip;
    QMetaObject::Connection tipConnection;
    // The button's text for the last offer of this run, empty before one.
    QString szOfferText;
};

#pragma once

// The login to the maker's service: the dialog where the user types an
// e-mail address and a password, and the automatic login with a remembered
// profile once the server configuration has come. An accepted login puts the
// service's token into the model key "ssid" and announces itself with
// signal_LoginOK (1: the Login button, 0: automatic).

#include "ui_qLogin.h"

#include <QDialog>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>

class qLogin : public QDialog {
    Q_OBJECT
public:
    explicit qLogin(QWidget *parent);
    ~qLogin() override;

    bool isLoginOK();
    // A login reply is awaited.
    bool isWaiting() const { return pReply != nullptr; }
    void setLoginStatus(bool ok);
    // 0 valid; 1 no e-mail; 2 no password (message shown, focus moved).
    int checkValid();
    void sendLoginRequest();
    // Remembers or forgets the login as the box is ticked. Empty when the
    // store took it, else the user's message of what was not kept.
    QString saveUserProfile();
    bool loadUserProfile();
    QString getErrorMsg(int code);
    void showErrorMsg(QString &text);
    void setRegisterUrl();
    void resetStatus();
    void enableAllCtrls(bool enable);

    // The Login button started the request (1), or the automatic login (0).
    int nLoginSource = 0;
    Ui_qLogin ui;

signals:
    void loginCanceled();
    void signal_showLoginDlg();
    void signal_LoginOK(int source);

public slots:
    int showLoginDlg();
    void doAutoLogin(int);
    void onLoginButtonClicked();
    void EditValueChanged(QString);
    void reject() override;
    void networkError(QNetworkReply::NetworkError code);
    void replyFinished();

private:
    QNetworkAccessManager netManager;
    QNetworkReply *pReply = nullptr;
    bool bLoginOK = false;
    QMutex loginMutex;
};

#pragma once

// The online dialogs the main window owns: login, software update and
// newsletter. What they show beyond what the main window relies on comes
// with the online services themselves.

#include <QDialog>
#include <QMutex>
#include <QString>

class QLabel;
class QPushButton;
class QTextBrowser;

class qLogin : public QDialog {
    Q_OBJECT
public:
    explicit qLogin(QWidget *parent);

    // Runs the dialog modally; returns its result code.
    int showLoginDlg();
    // Logs in with the remembered profile, or asks for the dialog when none
    // is remembered.
    void doAutoLogin(int);
    bool isLoginOK();
    void setLoginStatus(bool ok)
    {
        QMutexLocker lock(&statusMutex);
        bLoginOK = ok;
    }

signals:
    void signal_showLoginDlg();
    // An accepted login (1: the Login button, 0: automatic).
    void signal_LoginOK(int source);

private:
    QMutex statusMutex;
    bool bLoginOK = false;
    bool bAutoLogin = false;
};

class qSoftwareUpdater : public QDialog {
    Q_OBJECT
public:
    explicit qSoftwareUpdater(QWidget *parent);

    // Set when the server says the update may not be skipped: closing the
    // dialog then ends the program.
    bool bMustUpdate = false;

protected:
    void closeEvent(QCloseEvent *event) override;
};

class newsletter : public QDialog {
    Q_OBJECT
public:
    explicit newsletter(QWidget *parent);

    void setUrl(const QString &url);
    void refreshCtrlStatus();
    // The newsletter version stored in "app.conf" of the user data folder
    // (0 when absent).
    int getConfig();
    void saveConfig(int version);
    void showText(const QString &text);

    QString url() const { return szUrl; }
    QTextBrowser *view() const { return browser; }
    QPushButton *refreshButton() const { return btnRefresh; }

private:
    QTextBrowser *browser = nullptr;
    QPushButton *btnRefresh = nullptr;
    QString szUrl;
};

#pragma once

// What the pages, the online services and the upgrade ask of the main
// window, and all they know of it: tips, tabs, the login and the software
// update, the navigator, the parameter load and reset, quitting. The window
// implements it; the dialogs it names are built above the shell.

#include <QString>
#include <QWidget>

class qLogin;
class qSoftwareUpdater;
class qUpdater;

class AppFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The tip reaches the page in view through signal_showTipText.
    virtual void showTipsMsg(const QString &text, bool = false, int = 0) = 0;
    virtual void focusPage(int nID) = 0;
    // The login dialog when the service configuration is in, a tip otherwise.
    virtual void doLogin() = 0;
    virtual qLogin *loginDialog() const = 0;
    virtual void doSoftwareUpdate() = 0;
    virtual qSoftwareUpdater *softwareUpdater() const = 0;
    virtual void onShowNewsLetter() = 0;
    // The firmware upgrade dialog.
    virtual qUpdater *updater() const = 0;
    // Navigation is locked: the pages that allow it say why.
    virtual void setPageButtonDisabled() = 0;
    virtual void _loadAllParameters() = 0;
    virtual bool _ResetParameters() = 0;
    // A warning shown once per port opening.
    virtual void onShowAdCalibrationMsg(QString msg) = 0;
    virtual void quitApp(int) = 0;

    // The window that holds a widget (the widget itself or one of its
    // parents), or null.
    static AppFrame *of(const QWidget *widget);

signals:
    void s_navigator_disabled();
    void signal_showTipText(QString text);
};

#pragma once

// The window's online and upgrade side: builds the login, firmware-upgrade,
// software-update and newsletter dialogs with the window as their parent,
// hands them to the window, and ties them to the service client.

#include "FrameOnline.h"

#include <QObject>
#include <QString>

class DataUploader;
class newsletter;
class qLogin;
class qMainFrame;
class qSoftwareUpdater;
class qUpdater;

class OnlineHooks : public QObject, public FrameOnline {
    Q_OBJECT
public:
    // A child of the window; client may be null (no online side).
    OnlineHooks(qMainFrame *frame, DataUploader *client);
    ~OnlineHooks() override;

    void firstActivation() override;
    void heartbeat() override;
    void linkLost() override;
    void requestLogin() override;
    void requestSoftwareUpdate() override;
    void showNewsletter() override;

public slots:
    void doAutoLogin(int _code);
    void onShowNewsLetter(QString url, int version);
    // The newsletter query got no answer: the dialog says so, Refresh on.
    void onNewsletterFailed();
    void onSoftwareDisabled();

private:
    qMainFrame *frame;
    DataUploader *client;
    qLogin *pLogin = nullptr;
    qUpdater *pUpdater = nullptr;
    qSoftwareUpdater *pSoftwareUpdater = nullptr;
    newsletter *pNewsletter = nullptr;
    int _nCount = 0; // failed server-configuration requests; never reset
};

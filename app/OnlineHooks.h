#pragma once

// The window's online and upgrade side: builds the login, firmware-upgrade,
// software-update and newsletter dialogs with the window as their parent,
// hands them to the window, and ties them to the service client.

#include "FrameOnline.h"

#include <QObject>
#include <QString>

class DataUploader;
namespace uvo {
class DevIo;
}
class newsletter;
class qLogin;
class qMainFrame;
class qSoftwareUpdater;
class qUpdater;

class OnlineHooks : public QObject, public FrameOnline {
    Q_OBJECT
public:
    // A child of the window; client may be null (no online side). The
    // upgrade dialog listens to 'device' (null: to none). Without
    // 'fetchOnFirstActivation' the window's first activation fetches no
    // server configuration: whoever built it asks the client when it wants.
    OnlineHooks(qMainFrame *frame, DataUploader *client, uvo::DevIo *device = nullptr,
                bool fetchOnFirstActivation = true);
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
    bool fetchOnFirstActivation = true;
};

/*
 * Ties the window, its online dialogs and the service client together. Calls through the
 * FrameOnline interface start requests or open dialogs, and the client's signals come back to
 * slots that log in, show the newsletter or close the window. Automatic login waits for the server
 * configuration, which firstActivation asks for and doAutoLogin asks for again after a failure.
 * Without a client the dialogs are still built, but these hooks request nothing.
 */
#include "OnlineHooks.h"

#include "Log.h"
#include "DataUploader.h"
#include "MessageBox.h"
#include "OnlineDialogs.h"
#include "VersionGate.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "qMainFrame.h"
#include "qResources.h"
#include "qUpdater.h"

OnlineHooks::OnlineHooks(qMainFrame *frame, DataUploader *client, uvo::DevIo *device,
                         bool fetchOnFirstActivation)
    : QObject(frame), frame(frame), client(client), fetchOnFirstActivation(fetchOnFirstActivation)
{
    pLogin = new qLogin(frame);
    if (client)
        connect(client, &DataUploader::serverAddressStatus, this, &OnlineHooks::doAutoLogin);

    pUpdater = new qUpdater(frame);
    if (device)
        device->addListener(pUpdater);

    pSoftwareUpdater = new qSoftwareUpdater(frame);
    pNewsletter = new newsletter(frame);
    if (client) {
        connect(client, &DataUploader::showNewsLetter, this, &OnlineHooks::onShowNewsLetter);
        connect(client, &DataUploader::newsletterFailed, this, &OnlineHooks::onNewsletterFailed);
        connect(client, &DataUploader::currentVersionDisabled, this, &OnlineHooks::onSoftwareDisabled);
    }
    pUpdater->setServiceClient(client);
    pSoftwareUpdater->setServiceClient(client);
    pNewsletter->setServiceClient(client);
    frame->setOnline(this, pLogin, pUpdater, pSoftwareUpdater, pNewsletter);
}

// Still calls pUpdater, so that dialog has to outlive this object. The constructor joins the
// window's children before it makes any dialog, which puts this object ahead of them when Qt
// deletes the children in order.
OnlineHooks::~OnlineHooks()
{
    // The dialog listens to the device too; it goes with the window.
    if (pUpdater && pUpdater->devIo())
        pUpdater->devIo()->removeListener(pUpdater);
}

void OnlineHooks::firstActivation()
{
    if (client && fetchOnFirstActivation)
        client->requestServerAddress();
}

void OnlineHooks::heartbeat()
{
    if (pUpdater->isVisible() && qAppModel::_instance->getAppStatus() != qAppModel::APP_STATUS_UPGRADING)
        pUpdater->refreshVersionInfo();
}

void OnlineHooks::linkLost()
{
    if (client)
        client->resetAllRequest();
}

void OnlineHooks::doAutoLogin(int _code)
{
    if (_code == 0) {
        if (!pLogin->isLoginOK())
            pLogin->doAutoLogin(0);
        return;
    }
    // Counts failures over the object's whole life: the first (n = 0) and the second (n = 1) each
    // ask again, the third (n = 2) and later ones only log. One initial request thus leads to at
    // most three.
    const int n = _nCount++;
    if (n > 1) {
        logPrint("Cann't get Server config, offline...\n");
        return;
    }
    if (client)
        client->requestServerAddress();
}

void OnlineHooks::requestLogin()
{
    // A missing client and one whose configuration has not loaded end the same way, in the
    // network-error tip.
    if (client && client->bConfigLoaded)
        pLogin->showLoginDlg();
    else if (qResources::_instance)
        frame->showTipsMsg(qResources::_instance->msgNetworkError);
}

void OnlineHooks::requestSoftwareUpdate()
{
    // exec runs an event loop of its own, so another request can arrive while the dialog is
    // already open.
    if (!pSoftwareUpdater->isVisible())
        pSoftwareUpdater->exec();
}

void OnlineHooks::onShowNewsLetter(QString url, int version)
{
    if (version != 0) {
        pNewsletter->setUrl(url);
        pNewsletter->refreshCtrlStatus();
        // The dialog opens by itself only for a version above the saved one: with 3 saved, 4 is
        // saved and shown, while a version 3 only refreshes the address and the controls.
        if (pNewsletter->getConfig() < version) {
            pNewsletter->saveConfig(version);
            if (!pNewsletter->isVisible())
                pNewsletter->exec();
        }
        return;
    }
    pNewsletter->showText(qMainFrame::tr("No newsletter!"));
    pNewsletter->refreshCtrlStatus();
}

void OnlineHooks::onNewsletterFailed()
{
    // showText turns Refresh on again: a later answer can still come.
    pNewsletter->showText(qResources::_instance ? qResources::_instance->msgNetworkError : QString());
}

void OnlineHooks::showNewsletter()
{
    if (!pNewsletter->isVisible())
        pNewsletter->exec();
}

void OnlineHooks::onSoftwareDisabled()
{
    // Done before the message box, so it does not depend on the user answering; the window closes
    // last.
    disableSoftwareVersion(qAppModel::_instance->valueAt("software"), true);
    KelumMessageBox::information(frame, qMainFrame::tr("Warning"),
                                 qMainFrame::tr("Current version of software has been disabled,Please "
                                                "download the latest version!"),
                                 qMainFrame::tr("OK"));
    frame->close();
}

#pragma once

// The main window's online side against the local web stand-in: a service
// client, the main window with its dialogs, an info page, the model pointed
// at the stand-in as an accepted configuration leaves it, and the desktop's
// opener replaced by a recorder for every scheme.

#include "AppAssembly.h"
#include "ClientRig.h"
#include "DataUploader.h"
#include "OnlineDialogs.h"
#include "WebSim.h"
#include "qAppModel.h"
#include "qInfoPage.h"
#include "qMainFrame.h"

#include <QDesktopServices>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <memory>

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const char *scheme : {"http", "https", "file", "smb", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        for (const char *scheme : {"http", "https", "file", "smb", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// A newer program on offer, its release note and download on the stand-in.
inline SoftwareInfo standInOffer(const websim::WebSim &web, bool mandatory,
                                 const QString &language = QStringLiteral("en_US"))
{
    SoftwareInfo offer;
    offer.ver = QStringLiteral("1.02");
    offer.note = web.baseUrl() + "/info?id=software-1.02&type=0&language=" + language;
    offer.url = web.baseUrl() + "/download";
    offer.mustUpdate = mandatory;
    return offer;
}

class OnlineRig {
public:
    // withInfoPage: an info page of its own (tests that host the page
    // elsewhere build it themselves, after the main window).
    explicit OnlineRig(bool withInfoPage = true)
    {
        web = std::make_unique<websim::WebSim>();
        if (!web->listen(0))
            qFatal("stand-in does not listen");
        pointModelAt(*web);
        for (const char *k : {"email", "password", "currentloginUser"})
            qAppModel::_instance->valueAt(k).clear();
        client = new DataUploader(nullptr);
        client->bConfigLoaded = true;
        AppOptions options = windowOnly(client);
        // The configuration is in place already (above).
        options.fetchOnFirstActivation = false;
        app = std::make_unique<AppAssembly>(nullptr, options);
        frame = app->window();
        if (withInfoPage)
            info = new qInfoPage(nullptr, 0, 1, 26);
        if (info) {
            info->setFrame(frame);
            info->setServiceClient(client);
        }
    }
    ~OnlineRig()
    {
        delete info;
        app.reset();
        frame = nullptr;
        delete client;
        client = nullptr;
    }

    // An accepted login as the login dialog leaves it.
    void loggedIn()
    {
        qAppModel::_instance->valueAt("ssid") = QStringLiteral("tok");
        qAppModel::_instance->valueAt("currentloginUser") = QStringLiteral("demo@kelum.test");
    }

    std::unique_ptr<websim::WebSim> web;
    std::unique_ptr<AppAssembly> app;
    qMainFrame *frame = nullptr;
    DataUploader *client = nullptr;
    qInfoPage *info = nullptr;
    UrlRecorder urls;
};

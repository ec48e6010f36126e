#pragma once

// The one client of the maker's web service: the server configuration, the
// firmware, software, newsletter and help-pack queries and the pack download.
// At most one reply per reply type is awaited; every finished reply, good or
// bad, becomes model keys and signals. The start-up creates the one instance
// and hands it to the window's online side and to the pages that use it.

#include "HelpPackUnpacker.h"
#include "ReplyVerdict.h"
#include "ServiceReplies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QDomElement;

class DataUploader : public QObject {
    Q_OBJECT
public:
    enum { kReplyTypes = REPLY_TYPE_COUNT };
    // A silent server turns into a transport error after this long without
    // data, so no reply slot stays busy for the rest of the run.
    enum { kDefaultTransferTimeoutMs = 30000 };

    explicit DataUploader(QObject *parent = nullptr);
    ~DataUploader() override;

    void resetAllRequest();
    void requestServerAddress();
    void requestSoftware();
    // False when the check was not sent: a number that names no device, a
    // check of that type still awaited, or a firmware upgrade running.
    bool requestFirmware(int deviceId);
    static int compareVersion(const QString &current, const QString &offered);
    void requestDocFile(const QString &url);
    void requestDoc();
    void requestNewsletter();
    void parseWikiUrl(const QDomElement &page, int index);
    int getReplyType(QNetworkReply *reply) const;

    // The local help-pack version: "doc_version" of "app.conf" in the user
    // data folder when stored there (it then replaces the model's), else the
    // model's "doc_version".
    QString getLocalDocVersion();
    // Also called on the unpacker's worker thread, inside the swap of the
    // pack's tree.
    static void setLoaclDocVersion(int version);
    // Hands the pack to the unpacker, which unpacks its "doc" tree into the
    // user data folder after any pack before it; its version is stored as
    // the tree is put in place. A refused pack stays as "doc.zip", and the
    // version with it.
    void updateLocalDocFiles(const QByteArray &pack);
    // True while a downloaded pack waits or is being unpacked, or the
    // staging folders of an earlier run are being removed.
    bool isUpdatingDocs() const;

    void setTransferTimeout(int ms);
    bool isReplyFinished(int type) const;
    bool isAwaiting(int type) const;

    int nDocVersion = 0;
    bool bConfigLoaded = false;

signals:
    void serverAddressStatus(int status);
    void softwareCheckResult(SoftwareInfo &data);
    void firmwareCheckResult(FirmwareDataInfo &data);
    void showNewsLetter(QString url, int version);
    void currentVersionDisabled();
    void latestVersion(QString firmware, QString software);
    // A newsletter query got no answer that could be read: unlike
    // showNewsLetter with version 0, nothing is known.
    void newsletterFailed();

public slots:
    void networkError(QNetworkReply::NetworkError errWhat);
    void onReplyFinished(QNetworkReply *reply);
    void onDownloadFinished();

private:
    void send(int type, const QString &address, const QByteArray *body);
    // verdict: what replyverdict::judge made of the reply; a reply that
    // failed on its way or came under an HTTP error status is not read,
    // whatever body came. A body that is no answer of the service fails as
    // well. status: the HTTP status, for the log.
    void handleBody(int type, const QByteArray &body,
                    replyverdict::Verdict verdict = replyverdict::Verdict::Read, int status = 0);
    // What a request that got no usable answer ends with: a result marked
    // failed, never the empty answer.
    void emitFailedResult(int type);
    void dispatch(int type, const QDomElement &root);
    QString language() const;
    void onDocPackDone(int version, bool unpacked);

    HelpPackUnpacker docUnpacker;
    QNetworkAccessManager netManager;
    QNetworkReply *pReply[kReplyTypes] = {};
    bool bReplyFinished[kReplyTypes];
};

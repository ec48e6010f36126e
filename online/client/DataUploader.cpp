#include "DataUploader.h"

#include "DeviceCatalogue.h"
#include "GlobalCfg.h"
#include "Log.h"
#include "qAppModel.h"
#include "ReplyVerdict.h"
#include "ServiceRequest.h"
#include "UpdateFlag.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>

namespace {

const char kTag[] = "Network";

QString &model(const char *key)
{
    return qAppModel::_instance->valueAt(key);
}

// The fields every software, newsletter and pack query starts with.
QByteArray queryBody()
{
    qAppModel *m = qAppModel::_instance;
    QByteArray body;
    m->addToUrlQuery(body, "ssid");
    m->addToUrlQuery(body, "series");
    m->addToUrlQuery(body, "software");
    return body;
}

} // namespace

DataUploader::DataUploader(QObject *parent)
    : QObject(parent), docUnpacker(&DataUploader::setLoaclDocVersion, this), netManager(this)
{
    connect(&docUnpacker, &HelpPackUnpacker::finished, this, &DataUploader::onDocPackDone);
    // Staging folders an earlier run left when it quit, was killed or
    // crashed: off this thread, as they may hold thousands of files.
    docUnpacker.removeLeftovers(userDataDir());
    for (bool &f : bReplyFinished)
        f = true;
    netManager.setTransferTimeout(kDefaultTransferTimeoutMs);
    connect(&netManager, &QNetworkAccessManager::finished, this, &DataUploader::onReplyFinished);
}

// The access manager is a member: its replies go with it.
DataUploader::~DataUploader() = default;

void DataUploader::setTransferTimeout(int ms)
{
    netManager.setTransferTimeout(ms);
}

bool DataUploader::isReplyFinished(int type) const
{
    return type >= 0 && type < kReplyTypes && bReplyFinished[type];
}

bool DataUploader::isAwaiting(int type) const
{
    return type >= 0 && type < kReplyTypes && pReply[type] != nullptr;
}

QString DataUploader::language() const
{
    return model("language");
}

void DataUploader::resetAllRequest()
{
    for (bool &f : bReplyFinished)
        f = true;
}

void DataUploader::send(int type, const QString &address, const QByteArray *body)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // The configuration address is the program's own (its build or its
    // environment) and may name a local file; only a plain file is opened,
    // never a named pipe or a device that would hold the thread. Every other
    // address comes from the service's own text, and anything but the web (a
    // local file, a resource, a named pipe) is never opened.
    const bool ownFile = type == REPLY_TYPE_CONFIG && url.isLocalFile()
        && QFileInfo(url.toLocalFile()).isFile();
    if (!web && !ownFile) {
        addLog(3, kTag, "[%d]Address refused, not http or https: %s", type,
               url.toDisplayString().toLocal8Bit().constData());
        pReply[type] = nullptr;
        QMetaObject::invokeMethod(this, [this, type] {
            if (type == REPLY_TYPE_DOC_FILE)
                bReplyFinished[type] = true;
            else
                handleBody(type, QByteArray());
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkReply *reply = body ? netManager.post(servicerequest::formPost(url), *body)
                                : netManager.get(QNetworkRequest(url));
    pReply[type] = reply;
    replyverdict::cap(reply, type == REPLY_TYPE_DOC_FILE ? replyverdict::kHelpPackBytes
                                                         : replyverdict::kDocumentBytes);
    connect(reply, &QNetworkReply::errorOccurred, this, &DataUploader::networkError);
}

void DataUploader::requestServerAddress()
{
    const QString address = model("request_xml_url");
    if (address.isEmpty()) {
        logPrint("Server URL1 can not be null! \n");
        return;
    }
    addLog(6, kTag, "Fetching Server config ...");
    send(REPLY_TYPE_CONFIG, address, nullptr);
}

void DataUploader::requestSoftware()
{
    const QString address = model("software_update_server_url");
    const QByteArray body = queryBody();
    if (address.isEmpty()) {
        logPrint("Server URL3 can not be null!\n");
        return;
    }
    send(REPLY_TYPE_SOFTWARE, address, &body);
}

bool DataUploader::requestFirmware(int deviceId)
{
    if (deviceId < 0 || deviceId >= kReplyTypes) {
        addLog(3, kTag, "Firmware _DeviceId %d not found!", deviceId);
        return false;
    }
    const int status = qAppModel::_instance->getAppStatus();
    if (!bReplyFinished[deviceId] || status == qAppModel::APP_STATUS_UPGRADING) {
        addLog(2, kTag, "IsReplyFinished[%d] = %d,Status:%d", deviceId,
               bReplyFinished[deviceId] ? 1 : 0, status);
        return false;
    }
    const char *suffix = deviceKeySuffix(deviceId);
    if (!suffix) {
        addLog(3, kTag, "Firmware _DeviceId %d not found!", deviceId);
        return false;
    }
    if (deviceId == uvo::kDevMainController && model("fw_mc").isEmpty())
        addLog(3, kTag, "Error:MC Firmware version not valid !");
    qAppModel *m = qAppModel::_instance;
    QByteArray body;
    addToUrlQuery(body, QStringLiteral("hwid"), m->valueAt(std::string("hwid_") + suffix));
    addToUrlQuery(body, QStringLiteral("firmware"), m->valueAt(std::string("fw_") + suffix));
    addToUrlQuery(body, QStringLiteral("series"), updater::updateFlagString(deviceId));
    m->addToUrlQuery(body, "ssid");
    m->addToUrlQuery(body, "software");
    bReplyFinished[deviceId] = false;
    addLog(6, kTag, "Checking new firmware...,_DeviceId = %d", deviceId);
    send(deviceId, model("firmware_update_server_url"), &body);
    return true;
}

int DataUploader::compareVersion(const QString &current, const QString &offered)
{
    return service::compareVersion(current, offered);
}

void DataUploader::requestDocFile(const QString &url)
{
    send(REPLY_TYPE_DOC_FILE, url, nullptr);
}

void DataUploader::requestDoc()
{
    if (model("software").isEmpty())
        return;
    QByteArray body = queryBody();
    addToUrlQuery(body, QStringLiteral("doc"), getLocalDocVersion());
    send(REPLY_TYPE_DOC_QUERY, model("doc_update_url"), &body);
}

void DataUploader::requestNewsletter()
{
    if (model("software").isEmpty())
        return;
    const QByteArray body = queryBody();
    send(REPLY_TYPE_NEWSLETTER, model("news_update_url"), &body);
}

void DataUploader::parseWikiUrl(const QDomElement &page, int index)
{
    static const char *const keys[] = {"online_help_main_url", "online_help_tools_url",
                                       "online_help_info_url"};
    if (index < 0 || index > 2)
        return;
    model(keys[index]) = service::helpLink(page, language());
}

int DataUploader::getReplyType(QNetworkReply *reply) const
{
    for (int i = 0; i < kReplyTypes; ++i)
        if (reply && pReply[i] == reply)
            return i;
    return -1;
}

QString DataUploader::getLocalDocVersion()
{
    const auto settings = openAppConfig();
    if (settings->contains(QStringLiteral("doc_version")))
        model("doc_version") = settings->value(QStringLiteral("doc_version")).toString();
    return model("doc_version");
}

void DataUploader::setLoaclDocVersion(int version)
{
    // A version not stored only makes the next start ask for the pack
    // again; it is said, and nothing of it is written later.
    QString file;
    if (!writeAppConfig({{QStringLiteral("doc_version"), version}}, &file))
        addLog(3, kTag, "[Update Doc]The help version %d was not stored in %s", version,
               file.toLocal8Bit().constData());
}

void DataUploader::networkError(QNetworkReply::NetworkError errWhat)
{
    addLog(3, kTag, "Network error : %d\n", int(errWhat));
}

void DataUploader::onReplyFinished(QNetworkReply *reply)
{
    const int type = getReplyType(reply);
    if (type < 0) {
        // Replaced by a newer request of its type (or its slot reset): the
        // answer is stale, and nobody else would release it.
        addLog(3, kTag, "Unknown Reply Type !");
        reply->deleteLater();
        return;
    }
    // Too big is a failed request: whatever part of it came is not read.
    const bool capped = replyverdict::wasCapped(reply);
    if (capped)
        addLog(3, kTag, "[%d]Reply past its limit, dropped", type);
    if (type == REPLY_TYPE_DOC_FILE) {
        onDownloadFinished();
        bReplyFinished[type] = true;
        return;
    }
    const QByteArray body = capped ? QByteArray() : service::percentDecode(reply->readAll());
    const replyverdict::Reader reader =
        type == REPLY_TYPE_CONFIG ? replyverdict::Reader::Config : replyverdict::Reader::Query;
    const replyverdict::Verdict verdict = replyverdict::judge(reply, body, reader);
    const int status = replyverdict::httpStatus(reply);
    reply->deleteLater();
    pReply[type] = nullptr;
    handleBody(type, body, verdict, status);
}

void DataUploader::handleBody(int type, const QByteArray &body, replyverdict::Verdict verdict, int status)
{
    if (body.isEmpty()) {
        addLog(3, kTag, "[%d]Nothing received!", type);
        bReplyFinished[type] = true;
        emitFailedResult(type);
        return;
    }
    if (verdict == replyverdict::Verdict::TransportFailed) {
        // Half a document, or a request the server could not take: not the
        // answer.
        addLog(3, kTag, "[%d]Reply failed on its way, not read", type);
        bReplyFinished[type] = true;
        emitFailedResult(type);
        return;
    }
    if (verdict == replyverdict::Verdict::ErrorStatus) {
        // A gateway's or a server's error page, whatever it holds: a `code`
        // in it is an HTTP status, never a token, a version or a pack.
        addLog(3, kTag, "[%d]HTTP status %d, not read as an answer", type, status);
        bReplyFinished[type] = true;
        emitFailedResult(type);
        return;
    }
    addLog(6, kTag, "[%d] ---- Network Reply OK!", type);
    QDomDocument doc;
    if (!service::parseReply(body, doc)) {
        logPrint("replay = %d ::XML parse error!\n", type);
        QByteArray copy = body;
        dumpXml(copy, QStringLiteral("replayerror.xml"));
        bReplyFinished[type] = true;
        emitFailedResult(type);
        return;
    }
    if (!service::isServiceReply(doc.documentElement(), type)) {
        addLog(3, kTag, "[%d]Not an answer of the service, not read", type);
        bReplyFinished[type] = true;
        emitFailedResult(type);
        return;
    }
    dispatch(type, doc.documentElement());
}

void DataUploader::emitFailedResult(int type)
{
    if (type == REPLY_TYPE_CONFIG) {
        emit serverAddressStatus(1);
    } else if (type < REPLY_TYPE_NEWSLETTER) {
        FirmwareDataInfo info = service::emptyFirmwareInfo(type);
        info.failed = true;
        emit firmwareCheckResult(info);
    } else if (type == REPLY_TYPE_NEWSLETTER) {
        emit newsletterFailed();
    } else if (type == REPLY_TYPE_SOFTWARE) {
        SoftwareInfo info;
        info.failed = true;
        emit softwareCheckResult(info);
    }
}

void DataUploader::dispatch(int type, const QDomElement &root)
{
    if (type == REPLY_TYPE_CONFIG) {
        const service::ServerConfig cfg = service::readServerConfig(root, language());
        if (!cfg.accepted) {
            bReplyFinished[type] = true;
            emit serverAddressStatus(1);
            return;
        }
        for (const auto &kv : cfg.values)
            qAppModel::_instance->valueAt(kv.first) = kv.second;
        bConfigLoaded = true;
        emit serverAddressStatus(0);
        bReplyFinished[type] = true;
        return;
    }
    if (type < REPLY_TYPE_NEWSLETTER) {
        // The slot is free before the result goes out: a receiver may send
        // the next check of the same device from its slot.
        bReplyFinished[type] = true;
        FirmwareDataInfo info =
            service::readFirmwareReply(root, type, model("query_info_url"), language());
        emit firmwareCheckResult(info);
        return;
    }
    if (type == REPLY_TYPE_NEWSLETTER) {
        const service::NewsletterReply r =
            service::readNewsletterReply(root, model("query_info_url"), language());
        emit showNewsLetter(r.url, r.version);
        bReplyFinished[type] = true;
        return;
    }
    if (type == REPLY_TYPE_DOC_QUERY) {
        const service::DocQueryReply r = service::readDocQueryReply(root);
        nDocVersion = r.code;
        if (r.code == 0)
            addLog(1, kTag, "Docs is already newest!");
        else
            requestDocFile(r.url);
        bReplyFinished[type] = true;
        return;
    }
    if (type == REPLY_TYPE_SOFTWARE) {
        service::SoftwareReply r = service::readSoftwareReply(root);
        emit latestVersion(r.latestFirmware, r.latestSoftware);
        bReplyFinished[type] = true;
        if (!r.hasUpdate) {
            logPrint("no software updates!\n");
            SoftwareInfo empty;
            emit softwareCheckResult(empty);
            return;
        }
        if (r.disabled)
            emit currentVersionDisabled();
        logPrint("software :ver=%s,note=%s,url=%s,status=%s\n",
                 r.info.ver.toLocal8Bit().constData(), r.info.note.toLocal8Bit().constData(),
                 r.info.url.toLocal8Bit().constData(), r.status.toLocal8Bit().constData());
        emit softwareCheckResult(r.info);
    }
}

void DataUploader::onDownloadFinished()
{
    QNetworkReply *reply = pReply[REPLY_TYPE_DOC_FILE];
    if (!reply)
        return;
    // An error page or a transfer cut off is no pack: the stored one stays.
    const bool whole = replyverdict::payloadWhole(reply);
    const QByteArray pack = whole ? reply->readAll() : QByteArray();
    reply->deleteLater();
    pReply[REPLY_TYPE_DOC_FILE] = nullptr;
    if (!whole) {
        addLog(3, kTag, "[%d]Download failed: %d", int(REPLY_TYPE_DOC_FILE), int(reply->error()));
        return;
    }
    updateLocalDocFiles(pack);
}

void DataUploader::updateLocalDocFiles(const QByteArray &pack)
{
    if (pack.isEmpty())
        return;
    logPrint("Download Doc Successfully!,DOC ver = %d\n", nDocVersion);
    // Written and unpacked in the user data folder: the program folder is
    // not the user's to write.
    docUnpacker.add(pack, nDocVersion, userDataDir());
}

bool DataUploader::isUpdatingDocs() const
{
    return docUnpacker.isBusy();
}

void DataUploader::onDocPackDone(int version, bool unpacked)
{
    // An unpacked pack's version was stored with its swap.
    if (!unpacked)
        addLog(3, kTag, "[Update Doc]Pack not unpacked, version %d not stored", version);
}

#include "ReplyVerdict.h"

#include "ServiceReplies.h"

#include <QDomDocument>
#include <QNetworkReply>
#include <QVariant>

namespace replyverdict {
namespace {

const char kCapped[] = "kelumReplyCapped";

} // namespace

void cap(QNetworkReply *reply, qint64 limit)
{
    // Counted on what arrives, at every piece (a server need not announce a
    // length, or may announce a false one), and on the announced length
    // itself. A reply found too big as it finishes is marked all the same.
    auto check = [reply, limit](qint64 announced) {
        if (reply->property(kCapped).toBool())
            return;
        if (reply->bytesAvailable() <= limit && announced <= limit)
            return;
        reply->setProperty(kCapped, true);
        if (reply->isRunning())
            reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        check(length.isValid() ? length.toLongLong() : -1);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [check] { check(-1); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [check](qint64, qint64 announced) { check(announced); });
}

bool wasCapped(const QNetworkReply *reply)
{
    return reply && reply->property(kCapped).toBool();
}

int httpStatus(const QNetworkReply *reply)
{
    return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

Verdict judge(const QNetworkReply *reply, const QByteArray &decoded, Reader reader)
{
    if (!reply || wasCapped(reply))
        return Verdict::TransportFailed;
    const int status = httpStatus(reply);
    const int code = int(reply->error());
    // The configuration address is the program's own (its build or its
    // environment), and a local file it names has no status to judge. Every
    // address the configuration document names (the queries, the login)
    // keeps the status rule below: a served document that points one at a
    // local file gets no status, so no answer, from it.
    if (reader == Reader::Config && reply->url().isLocalFile())
        return code == QNetworkReply::NoError ? Verdict::Read : Verdict::TransportFailed;
    if (status <= 0 || (code >= 1 && code <= 99) || (code >= 101 && code <= 199))
        return Verdict::TransportFailed;
    if (status >= 400) {
        // Qt names these statuses by its own error codes (400 is its
        // protocol error 302): the status decides, not the code.
        QDomDocument doc;
        const bool refusal = reader == Reader::Login && service::parseReply(decoded, doc)
            && service::isLoginRefusal(doc.documentElement());
        return refusal ? Verdict::Read : Verdict::ErrorStatus;
    }
    if (code >= 301 && code <= 399)
        return Verdict::TransportFailed;
    return Verdict::Read;
}

bool payloadWhole(const QNetworkReply *reply)
{
    return reply && reply->error() == QNetworkReply::NoError && !wasCapped(reply);
}

} // namespace replyverdict

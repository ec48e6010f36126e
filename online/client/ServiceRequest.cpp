/*
 * Builds request objects and sends nothing: the credentials variant takes the plain form request
 * and overrides its redirect attribute, so both carry the same content type.
 */
#include "ServiceRequest.h"

#include <QUrl>

namespace servicerequest {

QNetworkRequest formPost(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

QNetworkRequest credentialsPost(const QUrl &url)
{
    QNetworkRequest request = formPost(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

} // namespace servicerequest

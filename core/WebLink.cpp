/*
 * Builds HTML links, with webAnchor passing an address on to anchor once isWebAddress has accepted
 * it.
 */
#include "WebLink.h"

namespace weblink {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString anchor(const QString &address, const QString &text, TagEnd end)
{
    // The three-string arg() fills all places in one pass, so a "%3" inside an address stays
    // literal.
    return QStringLiteral("<a href=\"%1\"%2>%3</a>")
        .arg(address.toHtmlEscaped(), end == TagEnd::Blank ? QStringLiteral(" ") : QString(), text.toHtmlEscaped());
}

QString webAnchor(const QString &address, const QString &text)
{
    return isWebAddress(QUrl(address)) ? anchor(address, text) : QString();
}

} // namespace weblink

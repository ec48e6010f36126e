#include "UrlOpener.h"

#include "Log.h"

#include <QDesktopServices>
#include <QLabel>

namespace UrlOpener {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool open(const QUrl &url)
{
    if (!isWebAddress(url)) {
        addLog(3, "Network", "Not opened, not a web address: %s",
               url.toDisplayString().left(200).toLocal8Bit().constData());
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool open(const QString &address)
{
    return open(QUrl(address, QUrl::StrictMode));
}

QString linkHtml(const QString &address, const QString &text)
{
    return QStringLiteral("<a href=\"%1\" >%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}

void routeLinks(QLabel *label)
{
    label->setOpenExternalLinks(false);
    label->setTextFormat(Qt::RichText);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString &link) { open(link); });
}

} // namespace UrlOpener

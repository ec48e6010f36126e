#pragma once

// The one door from the program to the desktop's browser. Addresses come
// from the service, from help pages and from help packs; only web addresses
// (http or https with a host) are handed on, anything else (empty, file:,
// smb:, javascript:, a bare path) is logged and dropped.

#include <QString>
#include <QUrl>

class QLabel;

namespace UrlOpener {

// True when the address is one the desktop may be asked to open.
bool isWebAddress(const QUrl &url);
// Hands a web address to the desktop's opener; false (and a log line) for
// anything else or when the desktop refuses.
bool open(const QUrl &url);
bool open(const QString &address);
// A link for rich-text labels: the address and the text HTML-escaped.
QString linkHtml(const QString &address, const QString &text);
// Makes the label open its links through open() (never by itself).
void routeLinks(QLabel *label);

} // namespace UrlOpener

#pragma once

// The one door from the program to the desktop's browser. Addresses come
// from the service, from help pages and from help packs; only web addresses
// (http or https with a host) are handed on, anything else (empty, file:,
// smb:, javascript:, a bare path) is logged and dropped.
//
// The desktop may have no browser, or refuse the address: the user is then
// told in a message box over the window the link was in, with the address
// as selectable text, so that it can be copied into a browser by hand. The
// program goes on as before; nothing else depends on the page having opened.

#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QWidget;

namespace UrlOpener {

// Hands a web address to the desktop's opener; false (and a log line) for
// anything else, false and the message box over 'parent' when the desktop
// does not open it.
bool open(const QUrl &url, QWidget *parent);
bool open(const QString &address, QWidget *parent);
// Makes the label open its links through open() (never by itself), with the
// box over the label's window.
void routeLinks(QLabel *label);

// What hands a web address to the desktop: true when it was opened. The
// default asks the desktop's URL services; a test puts one in that fails.
// An empty function restores the default.
using Desktop = std::function<bool(const QUrl &)>;
void setDesktop(Desktop desktop);

} // namespace UrlOpener

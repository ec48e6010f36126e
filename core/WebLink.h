#pragma once

// Web addresses and the links built from them. Addresses come from the
// service, from help pages and from help packs: only a web address (http or
// https with a host) may be handed to the desktop or shown as a link, and a
// link's address and text are HTML-escaped so that a quote or bracket in
// them cannot end the attribute or add markup.

#include <QString>
#include <QUrl>

namespace weblink {

bool isWebAddress(const QUrl &url);

// How the start tag ends: right after the href attribute, or after a blank
// (the login dialog's links).
enum class TagEnd { Tight, Blank };

// <a href="address">text</a>, both escaped, whatever the address is.
QString anchor(const QString &address, const QString &text, TagEnd end = TagEnd::Tight);
// The same for a web address; "" for anything else (empty, file:, a path).
QString webAnchor(const QString &address, const QString &text);

} // namespace weblink

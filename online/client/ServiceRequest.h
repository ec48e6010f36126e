#pragma once

// How a form-encoded POST to the web service is addressed. The login and
// the debug-mode query carry the user's secret (the password's hash, which
// the service takes as the password; a user name and a password in plain
// text): a redirect would hand it to whoever the answer names. They follow a
// redirect only within their own origin (scheme, host and port); a redirect elsewhere ends the
// request with a transport error, nothing is sent there, and the caller
// shows it as it shows any network error. Every other request follows
// redirects as the network library does by default.

#include <QNetworkRequest>

class QUrl;

namespace servicerequest {

// A form POST that follows redirects as the network library does.
QNetworkRequest formPost(const QUrl &url);
// A form POST carrying the user's credentials: it stays in its origin.
QNetworkRequest credentialsPost(const QUrl &url);

} // namespace servicerequest

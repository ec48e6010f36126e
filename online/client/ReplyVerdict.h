#pragma once

// The verdict on a finished reply of the web service: whether what came is
// read as the answer or counts as a failed request, decided here for every
// reader by its transport, its HTTP status and its size. A reply that
// announces or delivers more than its cap is aborted as soon as it does (the
// transfer ends with an error), is marked, and is never read as an answer.

#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;

namespace replyverdict {

// Any reply that is a document (configuration, queries, login).
constexpr qint64 kDocumentBytes = 1024 * 1024;
// The zipped help pack.
constexpr qint64 kHelpPackBytes = 64 * 1024 * 1024;

// Watches `reply`: past `limit` bytes it is marked and, while running,
// aborted.
void cap(QNetworkReply *reply, qint64 limit);
// True when `reply` went past its cap.
bool wasCapped(const QNetworkReply *reply);

// Who reads a document of the service: the configuration request, whose
// address is the program's own; the login; or any other query (firmware,
// software, newsletter, help pack, debug mode), whose address the
// configuration document named.
enum class Reader { Query, Login, Config };

// What a finished document of the service is.
enum class Verdict {
    // Its body is read as the answer.
    Read,
    // It failed on its way: past its cap, no HTTP status came, a
    // connection, time-out or proxy error (QNetworkReply codes 1-199) even
    // after a status came - a document cut off mid-body is one - or, under
    // a status below 400, a protocol error (301-399).
    TransportFailed,
    // It came under an HTTP error status (400 and up) and is not the one
    // document the service sends with such a status: the login's refusal
    // (`code` "0" with its reason), read by the login. Whatever else such a
    // reply holds is a gateway's or a server's page, `code` or not.
    ErrorStatus,
};

// The one rule that decides which finished document replies are read, for
// the service client, the login and the debug-mode query alike. `decoded`
// is the reply's body, percent-decoded. A local file has no status: it is
// read only for the configuration request, when it came whole; for every
// other reader it fails as a reply without a status does, so a served
// configuration document cannot point a query at the user's disk.
Verdict judge(const QNetworkReply *reply, const QByteArray &decoded, Reader reader);
// The HTTP status a reply came with, 0 when none came.
int httpStatus(const QNetworkReply *reply);

// A payload (the firmware image, the help pack) arrived whole: no error of
// any kind and not past its cap. It is raw bytes with nothing in them to
// tell an error page from the real thing, so any error status refuses it.
bool payloadWhole(const QNetworkReply *reply);

} // namespace replyverdict

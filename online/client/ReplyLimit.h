#pragma once

// What is read of a finished reply of the web service. A reply that
// announces or delivers more than its cap is aborted as soon as it does (the
// transfer ends with an error), is marked, and counts as a failed request:
// what came of it is never read as an answer. Beyond the cap, which finished
// replies count as failed is decided here, for every reader.

#include <QtGlobal>

class QNetworkReply;

namespace replylimit {

// Any reply that is a document (configuration, queries, login).
constexpr qint64 kDocumentBytes = 1024 * 1024;
// The zipped help pack.
constexpr qint64 kHelpPackBytes = 64 * 1024 * 1024;

// Watches `reply`: past `limit` bytes it is marked and, while running,
// aborted.
void cap(QNetworkReply *reply, qint64 limit);
// True when `reply` went past its cap.
bool wasCapped(const QNetworkReply *reply);

// A document of the service (configuration, queries, login, debug query)
// failed on its way: past its cap, or a transport error - connection and
// time-out (QNetworkReply codes 1-99), proxy (101-199) or protocol
// (301-399). An HTTP error status that Qt reports as a content or server
// error (201-299, 401-499) still brings the service's answer in its body -
// a refused login may come with 401 - so that body is read, and its reader
// refuses it when it is no answer of the service.
bool transportFailed(const QNetworkReply *reply);
// A payload (the firmware image, the help pack) arrived whole: no error of
// any kind and not past its cap. It is raw bytes with nothing in them to
// tell an error page from the real thing, so any error status refuses it.
bool payloadWhole(const QNetworkReply *reply);

} // namespace replylimit

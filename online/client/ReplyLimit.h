#pragma once

// Caps on what is read from the web service. A reply that announces or
// delivers more than its cap is aborted as soon as it does (the transfer
// ends with an error), is marked, and counts as a failed request: what came
// of it is never read as an answer.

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

} // namespace replylimit

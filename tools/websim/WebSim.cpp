/*
 * Answers HTTP requests on the loopback address with an endpoint's own document or with a fault
 * set beforehand. onNewConnection ties each socket to onReadyRead, which gathers bytes in pending
 * until a request is whole, then routes it, logs it and passes it to respond. There the endpoint's
 * Scenario decides the status, headers and body, and sendResponse or streamOversized sends them,
 * at once or after a delay. An answer works on its own copy of the Scenario, so a change made
 * while it waits affects later requests only.
 */
#include "WebSim.h"

#include "PrettyXml.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <sys/socket.h>

namespace websim {

const char WebSim::kDemoEmail[] = "demo@kelum.test";
const char WebSim::kDemoPassword[] = "demo";
const char WebSim::kHtmlPage[] = "<html><body>Service Unavailable</body></html>";

namespace {

// Indexed by Endpoint, so the order must follow the enum; one name too few would leave a null
// pointer at the end.
const char *const kNames[EndpointCount] = {"config",     "login",    "firmware", "debug", "image",
                                           "software",   "newsletter", "docquery", "pack", "info",
                                           "register",   "forgot",   "help"};

// Requests larger than this are not read further (the assistant's are tiny).
constexpr int kMaxRequest = 1 << 20;

QByteArray reasonLine(int status)
{
    static const QPair<int, const char *> phrases[] = {
        {200, "OK"},           {400, "Bad Request"}, {401, "Unauthorized"},
        {403, "Forbidden"},    {404, "Not Found"},   {500, "Internal Server Error"},
        {502, "Bad Gateway"},  {503, "Service Unavailable"}};
    for (const auto &p : phrases)
        if (p.first == status)
            return QByteArray::number(status) + ' ' + p.second;
    return QByteArray::number(status) + " Status";
}

} // namespace

// Splitting comes before decoding, so an encoded %26 or %3D stays inside its value. "a=1&b" gives
// a with the value 1 and b with an empty one.
QList<QPair<QByteArray, QByteArray>> decodeForm(const QByteArray &form)
{
    QList<QPair<QByteArray, QByteArray>> fields;
    // split() on an empty array yields one empty piece, which would become a field without a name.
    if (form.isEmpty())
        return fields;
    for (const QByteArray &pair : form.split('&')) {
        const int eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        fields.append({QByteArray::fromPercentEncoding(key), QByteArray::fromPercentEncoding(value)});
    }
    return fields;
}

const char *endpointName(Endpoint e)
{
    return e >= 0 && e < EndpointCount ? kNames[e] : "none";
}

bool answersXml(Endpoint e)
{
    switch (e) {
    case Config: case Login: case Firmware: case Debug: case Software: case Newsletter: case DocQuery:
        return true;
    default:
        return false;
    }
}

bool endpointFromName(const QString &name, Endpoint &e)
{
    for (int i = 0; i < EndpointCount; ++i) {
        if (name == QLatin1String(kNames[i])) {
            e = Endpoint(i);
            return true;
        }
    }
    return false;
}

QByteArray LoggedRequest::path() const
{
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

// The first of several equal names wins. An absent field and an empty one give the same result;
// fieldNames() tells them apart.
QByteArray LoggedRequest::field(const QByteArray &name) const
{
    for (const auto &f : fields)
        if (f.first == name)
            return f.second;
    return QByteArray();
}

QList<QByteArray> LoggedRequest::fieldNames() const
{
    QList<QByteArray> names;
    for (const auto &f : fields)
        names << f.first;
    return names;
}

WebSim::WebSim(QObject *parent) : QObject(parent)
{
    server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, &WebSim::onNewConnection);
}

WebSim::~WebSim() = default;

// With port 0 the system picks the port, so port() and the addresses built from it are usable only
// after this has succeeded.
bool WebSim::listen(quint16 port, QString *error)
{
    if (server->listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = server->errorString();
    return false;
}

quint16 WebSim::port() const
{
    return server->serverPort();
}

QString WebSim::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString WebSim::configUrl() const
{
    return baseUrl() + QStringLiteral("/kelum-rivu/config.xml");
}

// Replaces the mode set before, so to send a custom body oversized, call setMode after this and
// not before it.
void WebSim::setBody(Endpoint e, const QByteArray &body)
{
    scenarios[e].mode = BodyMode::Custom;
    scenarios[e].custom = body;
}

// Drops an unused redirect too. An answer already waiting out its delay still goes out as it was
// planned.
void WebSim::clear(Endpoint e)
{
    scenarios[e] = Scenario();
    streams[e].clear();
}

// The request log, the issued tokens and the added hardware IDs are kept.
void WebSim::clearAll()
{
    for (Scenario &s : scenarios)
        s = Scenario();
    for (auto &list : streams)
        list.clear();
    imageFault = ImageFault::None;
    packFault = PackFault::None;
    offers = Offers::Simulator;
    checkedHardware.clear();
}

QList<LoggedRequest> WebSim::requestsTo(Endpoint e) const
{
    QList<LoggedRequest> out;
    for (const LoggedRequest &r : log)
        if (r.endpoint == e)
            out << r;
    return out;
}

void WebSim::onNewConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending.remove(socket);
            // Deferred, because the signal is emitted from the socket's own code, which is still
            // running.
            socket->deleteLater();
        });
    }
}

void WebSim::onReadyRead(QTcpSocket *socket)
{
    // This refers into the hash, and a disconnect removes the entry, so it must not be used after
    // abort() or respond().
    QByteArray &buf = pending[socket];
    buf += socket->readAll();
    const int headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buf.size() > kMaxRequest)
            socket->abort();
        return;
    }
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    // value() gives an empty array for a missing part, so a broken request line matches no route
    // and ends as a 404.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    LoggedRequest r;
    r.method = requestLine.value(0);
    r.target = requestLine.value(1);
    qsizetype length = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "content-type")
            r.contentType = value;
    }
    // Tested before the body is awaited, so the server does not wait for one that is too large. A
    // missing or unreadable length counts as 0, and a negative one would upset the sums below.
    if (length < 0 || length > kMaxRequest) {
        socket->abort();
        return;
    }
    if (buf.size() < headerEnd + 4 + length)
        return; // the body is still coming
    r.body = buf.mid(headerEnd + 4, length);
    buf.remove(0, headerEnd + 4 + length);

    const QByteArray path = r.path();
    // For "/info?id=3" the path has 5 bytes and mid(6) is "id=3". Without a query, mid() starts
    // past the end and gives nothing.
    r.fields = r.method == "POST" ? decodeForm(r.body)
                                  : decodeForm(r.target.mid(path.size() + 1));
    // Method and path must both match; otherwise the endpoint stays EndpointCount, which respond
    // answers with 404. Firmware and Debug share an address and are told apart by the debug field
    // alone.
    if (r.method == "GET" && path == "/kelum-rivu/config.xml")
        r.endpoint = Config;
    else if (r.method == "POST" && path == "/api/login")
        r.endpoint = Login;
    else if (r.method == "POST" && path == "/api/firmware")
        r.endpoint = r.field("debug") == "1" ? Debug : Firmware;
    else if (r.method == "POST" && path == "/api/download")
        r.endpoint = Image;
    else if (r.method == "POST" && path == "/api/software")
        r.endpoint = Software;
    else if (r.method == "POST" && path == "/api/newsletter")
        r.endpoint = Newsletter;
    else if (r.method == "POST" && path == "/api/doc")
        r.endpoint = DocQuery;
    else if (r.method == "GET" && path == "/files/doc.zip")
        r.endpoint = DocPack;
    else if (r.method == "GET" && path == "/info")
        r.endpoint = Info;
    else if (r.method == "GET" && path.startsWith("/register/"))
        r.endpoint = Register;
    else if (r.method == "GET" && path.startsWith("/forgot/"))
        r.endpoint = Forgot;
    else if (r.method == "GET" && path.startsWith("/help/"))
        r.endpoint = Help;
    // A later check of the same series under the same ssid replaces the earlier one.
    if (r.endpoint == Firmware && !r.field("ssid").isEmpty())
        checkedHardware[r.field("ssid")].insert(r.field("series"), r.field("hwid"));
    log.append(r);
    // Emitted before the answer is chosen, so a directly connected slot can still change the
    // scenario for this very request.
    emit requestReceived(r);
    respond(socket, r);
}

void WebSim::respond(QTcpSocket *socket, const LoggedRequest &r)
{
    int status = 200;
    QByteArray body;
    Scenario s;
    if (r.endpoint == EndpointCount) {
        status = 404;
        body = "<html><body>Not Found</body></html>"; // servers answer errors with a page
    } else {
        s = scenarios[r.endpoint];
        if (s.redirectStatus) {
            // The copy in s keeps the status, so the redirect can be used up before it is sent. It
            // goes out with a default Scenario, without the endpoint's delay, trickle or fault.
            scenarios[r.endpoint].redirectStatus = 0;
            sendResponse(socket, "HTTP/1.1 " + reasonLine(s.redirectStatus) + "\r\nLocation: " + s.redirectTo
                             + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", Scenario());
            return;
        }
        status = s.status;
        // Built only where it is sent: a login's makes a token.
        const bool pretty = s.pretty && answersXml(r.endpoint);
        const auto canned = [&] {
            const QByteArray b = cannedBody(r.endpoint, r);
            return pretty ? prettyPrinted(b) : b;
        };
        const QByteArray custom = pretty ? prettyPrinted(s.custom) : s.custom;
        switch (s.mode) {
        case BodyMode::Canned: body = canned(); break;
        case BodyMode::PercentEncoded: body = canned().toPercentEncoding(); break;
        case BodyMode::Empty: break;
        // A body of 101 bytes becomes 50, and Content-Length is taken from the shortened one: the
        // HTTP answer is complete and only the document is broken.
        case BodyMode::Malformed: body = canned(); body.truncate(body.size() / 2); break;
        case BodyMode::Custom: body = custom; break;
        case BodyMode::Reset: break;
        case BodyMode::Cut: body = canned(); break;
        case BodyMode::Silent: return; // the request is logged; nothing is ever written
        case BodyMode::Oversized: body = custom.isEmpty() ? canned() : custom; break;
        case BodyMode::Html: body = kHtmlPage; break;
        }
    }
    QByteArray contentType = "text/xml; charset=utf-8";
    // The range test relies on Info, Register, Forgot and Help standing together in the enum.
    if (s.mode == BodyMode::Html || (r.endpoint >= Info && r.endpoint <= Help))
        contentType = "text/html; charset=utf-8";
    else if (r.endpoint == Image || r.endpoint == DocPack)
        contentType = "application/octet-stream";
    const QByteArray length = s.mode == BodyMode::Oversized
        ? QByteArray() // the body ends when the connection does
        : "\r\nContent-Length: " + QByteArray::number(body.size());
    QByteArray response = "HTTP/1.1 " + reasonLine(status) + "\r\nContent-Type: " + contentType
        + length + "\r\nConnection: close\r\n\r\n" + body;
    // Cut shortens the answer after Content-Length was set: of a 101-byte body 51 bytes are
    // chopped, so 50 go out while 101 are announced.
    if (s.mode == BodyMode::Reset)
        response.clear();
    else if (s.mode == BodyMode::Cut)
        response.chop(body.size() - body.size() / 2);

    // The client may leave during the delay, and its socket is then deleted; the guard turns null
    // and the answer is dropped.
    QPointer<QTcpSocket> guard(socket);
    const Endpoint e = r.endpoint;
    auto go = [this, guard, response, s, e] {
        if (!guard)
            return;
        if (s.mode == BodyMode::Oversized)
            streamOversized(guard, response, e);
        else
            sendResponse(guard, response, s);
    };
    if (s.delayMs > 0)
        QTimer::singleShot(s.delayMs, this, go);
    else
        go();
}

void WebSim::sendResponse(QTcpSocket *socket, const QByteArray &response, const Scenario &s)
{
    if (s.mode == BodyMode::Reset || s.mode == BodyMode::Cut) {
        // abort() discards unsent bytes, so a cut answer first gets up to a second to leave. For
        // Reset the response is empty and nothing is written.
        if (!response.isEmpty()) {
            socket->write(response);
            socket->waitForBytesWritten(1000);
        }
        // A zero linger time makes the close a reset, not an orderly end.
        const struct linger lg = {1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        socket->abort();
        return;
    }
    if (s.trickleBytes <= 0) {
        socket->write(response);
        socket->disconnectFromHost();
        return;
    }
    // The socket owns the timer, so the trickle ends with it. Of 10 bytes in pieces of 4, the
    // ticks send 4, 4 and 2; the offset is then 12, past the end, and the connection is closed.
    // The first piece waits one interval too.
    auto *timer = new QTimer(socket);
    timer->setInterval(qMax(0, s.trickleMs));
    // Shared, because the lambda cannot change its own captured copies but must advance the offset
    // from tick to tick.
    auto offset = std::make_shared<qsizetype>(0);
    const int piece = s.trickleBytes;
    connect(timer, &QTimer::timeout, socket, [socket, timer, response, offset, piece] {
        socket->write(response.mid(*offset, piece));
        *offset += piece;
        if (*offset >= response.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start();
}


} // namespace websim

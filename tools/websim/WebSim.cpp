#include "WebSim.h"

#include "ZipBuild.h"

#include <QCryptographicHash>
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
const char WebSim::kDemoToken[] = "demo-token-0001";

namespace {

const char *const kNames[EndpointCount] = {"config",     "login",    "firmware", "debug", "image",
                                           "software",   "newsletter", "docquery", "pack", "info",
                                           "register",   "forgot",   "help"};

// Requests larger than this are not read further (the assistant's are tiny).
constexpr int kMaxRequest = 1 << 20;

QList<QPair<QByteArray, QByteArray>> decodeForm(const QByteArray &form)
{
    QList<QPair<QByteArray, QByteArray>> fields;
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

QByteArray html(const QString &title, const QString &text)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h2>%1</h2><p>%2</p><p><i>Served by the local stand-in "
                          "kelum-websim.</i></p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
        .toUtf8();
}

// Looks a command word up in a table of names; true and the value when found.
template <typename T, size_t N>
bool pick(const QPair<const char *, T> (&table)[N], const QString &word, T &out)
{
    for (const auto &entry : table) {
        if (word == QLatin1String(entry.first)) {
            out = entry.second;
            return true;
        }
    }
    return false;
}

QByteArray reasonLine(int status)
{
    return status == 200 ? "200 OK" : "404 Not Found";
}

} // namespace

const char *endpointName(Endpoint e)
{
    return e >= 0 && e < EndpointCount ? kNames[e] : "none";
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

void WebSim::setBody(Endpoint e, const QByteArray &body)
{
    scenarios[e].mode = BodyMode::Custom;
    scenarios[e].custom = body;
}

void WebSim::clearAll()
{
    for (Scenario &s : scenarios)
        s = Scenario();
    imageFault = ImageFault::None;
    packFault = PackFault::None;
}

QList<LoggedRequest> WebSim::requestsTo(Endpoint e) const
{
    QList<LoggedRequest> out;
    for (const LoggedRequest &r : log)
        if (r.endpoint == e)
            out << r;
    return out;
}

QByteArray WebSim::image() const
{
    QByteArray img;
    img.reserve(8192);
    quint32 x = 0x4B454C55u; // a fixed pseudo-random image
    for (int i = 0; i < 8192; ++i) {
        x = x * 1664525u + 1013904223u;
        img.append(char(x >> 24));
    }
    return img;
}

QByteArray WebSim::pack() const
{
    QList<ZipEntry> entries;
    entries << ZipEntry{"doc/websim/readme.txt",
                        "Help pack served by the local stand-in kelum-websim.\n"};
    if (packFault == PackFault::UnsafeNames) {
        entries << ZipEntry{"../x", "outside"} << ZipEntry{"/abs", "absolute"}
                << ZipEntry{"a\\..\\..\\x", "backslashes"}
                << ZipEntry{QByteArray(300, 'n'), "long name"};
    }
    QByteArray zip = buildZip(entries, packFault == PackFault::BadCrc);
    if (packFault == PackFault::Truncated)
        zip.truncate(zip.size() / 2);
    return zip;
}

QByteArray WebSim::firmwareDocument(const QByteArray &series, bool debugReply) const
{
    const QByteArray img = image();
    QByteArray md5 = QCryptographicHash::hash(img, QCryptographicHash::Md5).toHex();
    qsizetype size = img.size();
    switch (imageFault) {
    case ImageFault::None: break;
    case ImageFault::WrongSize: size += 1; break;
    case ImageFault::WrongMd5:
        md5 = QCryptographicHash::hash(img + "x", QCryptographicHash::Md5).toHex();
        break;
    case ImageFault::UpperCaseMd5: md5 = md5.toUpper(); break;
    case ImageFault::EmptyMd5: md5.clear(); break;
    }
    QByteArray doc = "<reply>";
    if (debugReply)
        doc += "<code>0</code>";
    doc += "<latest><id>fw-" + series.toPercentEncoding() + "</id><ver>1.0.0.1</ver><files><f0 checksum=\""
        + md5 + "\" size=\"" + QByteArray::number(size) + "\">fw-" + series.toPercentEncoding()
        + "-1.0.0.1.bin</f0></files></latest></reply>";
    return doc;
}

QByteArray WebSim::configDocument() const
{
    const QByteArray b = baseUrl().toUtf8();
    auto url = [&](const char *element, const QByteArray &path) {
        return "<" + QByteArray(element) + "><Url>" + b + path + "</Url></" + element + ">";
    };
    auto page = [&](const char *element, const QByteArray &name) {
        return "<" + QByteArray(element) + "><default>" + b + "/help/" + name
            + "/en_US</default><link language=\"en_US\">" + b + "/help/" + name
            + "/en_US</link><link language=\"zh_CN\">" + b + "/help/" + name + "/zh_CN</link></"
            + element + ">";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><config>" + url("Login", "/api/login")
        + url("Register", "/register") + url("ForgotPassword", "/forgot")
        + url("SoftInfo", "/api/software") + url("Firmware", "/api/firmware")
        + url("WareDownload", "/api/download") + url("Doc", "/api/doc") + "<WIKI_QOX>"
        + page("page_main", "main") + page("page_tools", "tools") + page("page_info", "info")
        + "</WIKI_QOX>" + url("NewsLetter", "/api/newsletter") + url("QueryInfo", "/info")
        + "</config>";
}

QByteArray WebSim::cannedBody(Endpoint e, const LoggedRequest &r) const
{
    const QByteArray b = baseUrl().toUtf8();
    switch (e) {
    case Config:
        return configDocument();
    case Login: {
        const QByteArray pw = r.field("password");
        const QByteArray md5 = QCryptographicHash::hash(kDemoPassword, QCryptographicHash::Md5).toHex();
        if (r.field("email") == kDemoEmail && (pw == kDemoPassword || pw == md5))
            return "<reply><code>" + QByteArray(kDemoToken) + "</code><msg>ok</msg></reply>";
        return "<reply><code>0</code><error_code>3001</error_code><msg>refused</msg></reply>";
    }
    case Firmware:
        return firmwareDocument(r.field("series"), false);
    case Debug:
        if (r.field("user") == kDemoEmail && r.field("password") == kDemoPassword)
            return firmwareDocument(r.field("series"), true);
        return "<reply><code>1</code></reply>";
    case Image:
        return image();
    case Software:
        return "<reply><code>1</code><latest><firmware>1.0.0.1</firmware><software>1.01</software>"
               "</latest><note>" + b + "/info?id=software-1.01&amp;type=0&amp;language=en_US</note>"
               "<url>" + b + "/download</url><status>0</status><ver>1.01</ver></reply>";
    case Newsletter:
        return "<reply><id>news-1</id><code>1</code></reply>";
    case DocQuery:
        if (r.field("doc").toInt() >= kPackVersion)
            return "<reply><code>0</code></reply>";
        return "<reply><code>" + QByteArray::number(kPackVersion) + "</code><url>" + b
            + "/files/doc.zip</url></reply>";
    case DocPack:
        return pack();
    case Info: {
        const auto q = decodeForm(r.target.mid(r.target.indexOf('?') + 1));
        QString id, type;
        for (const auto &f : q) {
            if (f.first == "id")
                id = QString::fromUtf8(f.second);
            else if (f.first == "type")
                type = QString::fromUtf8(f.second);
        }
        return html(type == QLatin1String("1") ? QStringLiteral("Newsletter")
                                               : QStringLiteral("Release note"),
                    QStringLiteral("Document %1.").arg(id));
    }
    case Register:
        return html(QStringLiteral("Register"), QStringLiteral("Accounts are not created here; use ")
                                                    + QLatin1String(kDemoEmail) + " / "
                                                    + QLatin1String(kDemoPassword) + ".");
    case Forgot:
        return html(QStringLiteral("Forgot password"), QStringLiteral("The demo password is ")
                                                           + QLatin1String(kDemoPassword) + ".");
    case Help:
        return html(QStringLiteral("Online help"), QString::fromUtf8(r.path()));
    case EndpointCount:
        break;
    }
    return QByteArray();
}

void WebSim::onNewConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void WebSim::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buf = pending[socket];
    buf += socket->readAll();
    const int headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buf.size() > kMaxRequest)
            socket->abort();
        return;
    }
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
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
    if (length < 0 || length > kMaxRequest) {
        socket->abort();
        return;
    }
    if (buf.size() < headerEnd + 4 + length)
        return; // the body is still coming
    r.body = buf.mid(headerEnd + 4, length);
    buf.remove(0, headerEnd + 4 + length);

    const QByteArray path = r.path();
    r.fields = r.method == "POST" ? decodeForm(r.body)
                                  : decodeForm(r.target.mid(path.size() + 1));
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
    log.append(r);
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
    } else {
        s = scenarios[r.endpoint];
        const QByteArray canned = cannedBody(r.endpoint, r);
        switch (s.mode) {
        case BodyMode::Canned: body = canned; break;
        case BodyMode::PercentEncoded: body = canned.toPercentEncoding(); break;
        case BodyMode::Empty: break;
        case BodyMode::Malformed: body = canned.left(canned.size() / 2); break;
        case BodyMode::Custom: body = s.custom; break;
        case BodyMode::Reset: break;
        }
    }
    QByteArray contentType = "text/xml; charset=utf-8";
    if (r.endpoint == Image || r.endpoint == DocPack)
        contentType = "application/octet-stream";
    else if (r.endpoint >= Info && r.endpoint <= Help)
        contentType = "text/html; charset=utf-8";
    QByteArray response = "HTTP/1.1 " + reasonLine(status) + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    if (s.mode == BodyMode::Reset)
        response.clear();

    QPointer<QTcpSocket> guard(socket);
    auto go = [this, guard, response, s] {
        if (guard)
            sendResponse(guard, response, s);
    };
    if (s.delayMs > 0)
        QTimer::singleShot(s.delayMs, this, go);
    else
        go();
}

void WebSim::sendResponse(QTcpSocket *socket, const QByteArray &response, const Scenario &s)
{
    if (s.mode == BodyMode::Reset) {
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
    auto *timer = new QTimer(socket);
    timer->setInterval(qMax(0, s.trickleMs));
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

QString WebSim::commandHelp()
{
    QStringList names;
    for (const char *n : kNames)
        names << QString::fromLatin1(n);
    return QStringLiteral(
               "  mode <endpoint> canned|percent|empty|malformed|reset\n"
               "  body <endpoint> <text>          answer this text as it stands\n"
               "  delay <endpoint> <ms>           wait before answering\n"
               "  trickle <endpoint> <bytes> <ms> answer a few bytes at a time (0 0: off)\n"
               "  clear <endpoint>|all            back to the canned answer\n"
               "  image ok|size|md5|upper|emptymd5   fault of the image description\n"
               "  pack ok|unsafe|crc|truncated    fault of the help pack\n"
               "  log                             requests so far (method and path)\n"
               "  quit\n"
               "endpoints: ")
        + names.join(QLatin1Char(' '));
}

QString WebSim::command(const QString &line)
{
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QString();
    const QString cmd = w[0];
    Endpoint e = EndpointCount;
    const bool needsEndpoint = cmd == QLatin1String("mode") || cmd == QLatin1String("body")
        || cmd == QLatin1String("delay") || cmd == QLatin1String("trickle")
        || (cmd == QLatin1String("clear") && w.value(1) != QLatin1String("all"));
    if (needsEndpoint && !endpointFromName(w.value(1), e))
        return QStringLiteral("error: unknown endpoint \"%1\"").arg(w.value(1));
    bool ok = true;
    if (cmd == QLatin1String("mode")) {
        static const QPair<const char *, BodyMode> modes[] = {
            {"canned", BodyMode::Canned},       {"percent", BodyMode::PercentEncoded},
            {"empty", BodyMode::Empty},         {"malformed", BodyMode::Malformed},
            {"reset", BodyMode::Reset}};
        if (!pick(modes, w.value(2), scenarios[e].mode))
            return QStringLiteral("error: unknown mode \"%1\"").arg(w.value(2));
        return QStringLiteral("ok %1 %2").arg(endpointName(e), w[2]);
    }
    if (cmd == QLatin1String("body")) {
        // The text is the rest of the line after "body <endpoint> ".
        QString rest = line.trimmed().mid(w[0].size()).trimmed().mid(w[1].size());
        if (rest.startsWith(QLatin1Char(' ')))
            rest.remove(0, 1);
        setBody(e, rest.toUtf8());
        return QStringLiteral("ok %1 body").arg(endpointName(e));
    }
    if (cmd == QLatin1String("delay")) {
        const int ms = w.value(2).toInt(&ok);
        if (!ok || ms < 0)
            return QStringLiteral("error: delay needs milliseconds");
        scenarios[e].delayMs = ms;
        return QStringLiteral("ok %1 delay %2").arg(endpointName(e)).arg(ms);
    }
    if (cmd == QLatin1String("trickle")) {
        bool ok2 = false;
        const int bytes = w.value(2).toInt(&ok);
        const int ms = w.value(3).toInt(&ok2);
        if (!ok || !ok2 || bytes < 0 || ms < 0)
            return QStringLiteral("error: trickle needs bytes and milliseconds");
        scenarios[e].trickleBytes = bytes;
        scenarios[e].trickleMs = ms;
        return QStringLiteral("ok %1 trickle %2 %3").arg(endpointName(e)).arg(bytes).arg(ms);
    }
    if (cmd == QLatin1String("clear")) {
        if (e == EndpointCount)
            clearAll();
        else
            clear(e);
        return QStringLiteral("ok clear");
    }
    if (cmd == QLatin1String("image")) {
        static const QPair<const char *, ImageFault> faults[] = {
            {"ok", ImageFault::None},          {"size", ImageFault::WrongSize},
            {"md5", ImageFault::WrongMd5},     {"upper", ImageFault::UpperCaseMd5},
            {"emptymd5", ImageFault::EmptyMd5}};
        if (!pick(faults, w.value(1), imageFault))
            return QStringLiteral("error: unknown image fault \"%1\"").arg(w.value(1));
        return QStringLiteral("ok image %1").arg(w[1]);
    }
    if (cmd == QLatin1String("pack")) {
        static const QPair<const char *, PackFault> faults[] = {
            {"ok", PackFault::None}, {"unsafe", PackFault::UnsafeNames},
            {"crc", PackFault::BadCrc}, {"truncated", PackFault::Truncated}};
        if (!pick(faults, w.value(1), packFault))
            return QStringLiteral("error: unknown pack fault \"%1\"").arg(w.value(1));
        return QStringLiteral("ok pack %1").arg(w[1]);
    }
    if (cmd == QLatin1String("log")) {
        QStringList out;
        for (const LoggedRequest &r : log)
            out << QString::fromLatin1(r.method + ' ' + r.path());
        return QStringLiteral("ok %1 requests").arg(log.size())
            + (out.isEmpty() ? QString() : QLatin1Char('\n') + out.join(QLatin1Char('\n')));
    }
    return QStringLiteral("error: unknown command \"%1\"").arg(cmd);
}

} // namespace websim

#pragma once

// kelum-websim: a local stand-in for the maker's web service. A QTcpServer on
// 127.0.0.1 speaking the plain HTTP/1.1 the assistant's access manager uses.
// It serves the server configuration document (every address and help link
// pointing back at itself) and every endpoint the assistant calls, each with
// scenario controls for tests and demos, and keeps a request log.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

#include "ZipBuild.h"

class QTcpServer;
class QTcpSocket;

namespace websim {

enum Endpoint {
    Config,     // GET  /kelum-rivu/config.xml
    Login,      // POST /api/login
    Firmware,   // POST /api/firmware (without debug=1)
    Debug,      // POST /api/firmware with debug=1
    Image,      // POST /api/download
    Software,   // POST /api/software
    Newsletter, // POST /api/newsletter
    DocQuery,   // POST /api/doc
    DocPack,    // GET  /files/doc.zip
    Info,       // GET  /info?id=..&type=..&language=.. (release notes, newsletters)
    Register,   // GET  /register/<language>
    Forgot,     // GET  /forgot/<language>
    Help,       // GET  /help/<page>/<language>
    EndpointCount
};

const char *endpointName(Endpoint e);
// Whether the endpoint answers with an XML document of the service (not an
// image, a pack or a web page).
bool answersXml(Endpoint e);
// Decodes a form body or a query: pairs split at "&" and the first "=",
// percent-decoded, in order.
QList<QPair<QByteArray, QByteArray>> decodeForm(const QByteArray &form);
bool endpointFromName(const QString &name, Endpoint &e);

// What an endpoint answers.
enum class BodyMode {
    Canned,         // the endpoint's own document
    PercentEncoded, // the same, every reserved byte percent-encoded
    Empty,          // 200 with an empty body
    Malformed,      // the first half of the canned document
    Custom,         // Scenario::custom as it stands
    Reset,          // no answer: the connection is reset
    Cut,            // the headers and half the body, then the connection is reset
    Silent,         // no answer at all: the connection stays open until the client gives up
    // The answer (the custom body when one is set, else the canned one)
    // followed by blanks up to WebSim::kOversizedBytes, sent as the peer
    // takes it, with no Content-Length: only counting tells it is too big.
    Oversized,
    // A well-formed page that is no answer of the service (kHtmlPage), as a
    // maintenance page, a captive portal or a proxy answers.
    Html,
};

struct Scenario {
    BodyMode mode = BodyMode::Canned;
    int status = 200;     // the HTTP status line's code; the body is the mode's
    QByteArray custom;
    int delayMs = 0;      // wait before answering
    int trickleBytes = 0; // > 0: send the answer this many bytes at a time
    int trickleMs = 0;    // pause between two pieces
    // Not 0: the next request is answered with this redirect status (3xx)
    // and `redirectTo` as its Location, once; then the endpoint answers as
    // before.
    int redirectStatus = 0;
    QByteArray redirectTo;
    // The endpoint's document (canned or `custom`) laid out pretty-printed,
    // each element and each text on a line of its own (prettyPrinted), before
    // the mode does what it does with it. Only endpoints that answer an XML
    // document (answersXml) are laid out.
    bool pretty = false;
};

// Faults of the firmware check's description of the image: a size one more
// (the image one byte shorter) or one less (one byte longer) than the image,
// the MD5 of other bytes, in upper case, empty or cut to 31 digits, or no
// update at all (size 0).
// A size of WebSim::kHugeImageBytes announced, larger than any image of a
// device (the image sent stays the same).
enum class ImageFault { None, WrongSize, WrongMd5, UpperCaseMd5, EmptyMd5, SizeLess, ShortMd5, NoUpdate,
                        HugeSize };
// Faults of the help pack.
enum class PackFault {
    None, UnsafeNames, BadCrc, Truncated,
    // An entry beside the help tree, which a client skips; then packs that
    // must be refused whole. See packFaultEntries().
    OutsideDoc, LinkEntry, HugeEntry, DeepNesting,
};

// Which firmware the firmware check offers; the software check names the
// main controller's offer as the latest firmware.
enum class Offers {
    // By the simulated controller's start (tools/sim/SimDefaults.h): for the
    // main controller the version after its own, for each device on its bus
    // the version that device runs, for any other device nothing.
    Simulator,
    // 1.0.0.1 for every device.
    Uniform,
};

struct LoggedRequest {
    Endpoint endpoint = EndpointCount; // EndpointCount: no such endpoint (404)
    QByteArray method;
    QByteArray target; // path and query as sent
    QByteArray contentType;
    QByteArray body;   // kept for tests only; the program never prints it
    // Form fields of a POST body (or the query of a GET), decoded, in order.
    QList<QPair<QByteArray, QByteArray>> fields;

    QByteArray path() const;
    QByteArray field(const QByteArray &name) const;
    QList<QByteArray> fieldNames() const;
};

class WebSim : public QObject {
    Q_OBJECT
public:
    static const char kDemoEmail[];
    static const char kDemoPassword[];
    static const int kPackVersion = 7;
    static const qint64 kOversizedBytes = qint64(80) << 20;
    static const int kHugeImageBytes = 2000000000;
    static const char kHtmlPage[];

    explicit WebSim(QObject *parent = nullptr);
    ~WebSim() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0, QString *error = nullptr);
    quint16 port() const;
    QString baseUrl() const;   // "http://127.0.0.1:<port>"
    QString configUrl() const; // baseUrl() + "/kelum-rivu/config.xml"

    Scenario &scenario(Endpoint e) { return scenarios[e]; }
    void setMode(Endpoint e, BodyMode mode) { scenarios[e].mode = mode; }
    // The status code the endpoint answers with (200-599); its body stays.
    void setStatus(Endpoint e, int status) { scenarios[e].status = status; }
    // The next request to the endpoint is redirected to `location` (an
    // address or a path) with this status (300-399), once.
    void redirectOnce(Endpoint e, int status, const QByteArray &location)
    {
        scenarios[e].redirectStatus = status;
        scenarios[e].redirectTo = location;
    }
    void setBody(Endpoint e, const QByteArray &body);
    void clear(Endpoint e);
    void clearAll();
    void setImageFault(ImageFault f) { imageFault = f; }
    void setPackFault(PackFault f) { packFault = f; }
    void setOffers(Offers o) { offers = o; }
    // The firmware version offered to a check that names this series (the
    // update flag the assistant sends); empty when nothing is offered.
    QByteArray offeredVersion(const QByteArray &series) const;
    // Whether a check that names this hardware ID (its "hwid" field) is for
    // the simulated controller or a device on its bus, as the simulator
    // reports them at its start (tools/sim/SimDefaults.h). Only those are
    // offered an image, in every offer mode: the image is made-up bytes, and
    // a real device must never be offered it. Trailing NULs (a shorter ID in
    // its ten-byte field) do not count.
    bool isSimulatedHardware(const QByteArray &hwid) const;
    // A test whose simulated controller presents other hardware IDs (the
    // simulator's `hwid` and `device` commands) names them here. No control
    // command does this: by hand, the stand-in knows only the simulator's
    // own IDs.
    void addSimulatedHardware(const QByteArray &hwid) { extraHardware.append(hwid); }

    // The bytes the image endpoint sends and the pack as the current fault
    // makes it.
    QByteArray image() const;
    QByteArray pack() const;
    // The canned document of an endpoint for a request. A login's, when it
    // accepts the demo account, carries a token made for it (issuedTokens()).
    QByteArray cannedBody(Endpoint e, const LoggedRequest &request);

    // The entries the faults from OutsideDoc on add to the good pack; none
    // for the other faults.
    static QList<ZipEntry> packFaultEntries(PackFault f);

    // How far the oversized answers of an endpoint got since it was last
    // cleared: the most bytes one of them wrote to its socket, and whether
    // one was written whole. Each answer counts on its own: the client's
    // network library may send a request again on a new connection and
    // drop that copy, which must not hide how far the answer it read got.
    struct StreamProgress {
        qint64 sent = 0;
        bool complete = false;
    };
    StreamProgress oversizedProgress(Endpoint e) const;

    // The tokens the login answers carried, in order: one of its own for
    // each login ("demo-" and 16 random hexadecimal digits, so that no two
    // clients share one, nor a client and another run of the stand-in).
    const QList<QByteArray> &issuedTokens() const { return tokens; }

    const QList<LoggedRequest> &requests() const { return log; }
    QList<LoggedRequest> requestsTo(Endpoint e) const;
    void clearRequests() { log.clear(); }

    // Applies one control command (the program reads them on standard
    // input); returns "ok ..." or "error: ...".
    QString command(const QString &line);
    static QString commandHelp();

signals:
    void requestReceived(const websim::LoggedRequest &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const LoggedRequest &request);
    void sendResponse(QTcpSocket *socket, const QByteArray &response, const Scenario &s);
    QByteArray configDocument() const;
    QByteArray firmwareDocument(const QByteArray &series, const QByteArray &hwid, bool debugReply) const;
    void streamOversized(QTcpSocket *socket, const QByteArray &response, Endpoint e);

    QTcpServer *server = nullptr;
    Scenario scenarios[EndpointCount];
    ImageFault imageFault = ImageFault::None;
    PackFault packFault = PackFault::None;
    Offers offers = Offers::Simulator;
    QList<LoggedRequest> log;
    // By login token, the hardware ID the client's last firmware check of
    // each series named. The debug-mode query names no hardware: it is
    // answered for the device the asking client checked last, and a query
    // with no token, or from a client that made no check of that series,
    // gets no file. A check with no token is kept nowhere.
    QHash<QByteArray, QHash<QByteArray, QByteArray>> checkedHardware;
    QList<QByteArray> tokens;
    QList<QByteArray> extraHardware;
    QHash<QTcpSocket *, QByteArray> pending; // bytes of a request not yet complete
    QList<std::shared_ptr<StreamProgress>> streams[EndpointCount]; // oversized answers since the last clear
};

} // namespace websim

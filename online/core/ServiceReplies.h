#pragma once

// The web service's reply documents, read without widgets or network: the
// percent-decoding every reply but the help pack gets, the XML reading rules
// (a missing element or attribute is empty text, an element's text is read
// without the layout around it, a number that does not read is 0), one
// reader per reply type, the result records and the version comparison.
// The service client applies what these readers return to the string model
// and its signals.

#include <QByteArray>
#include <QDomElement>
#include <QString>

#include <string>
#include <utility>
#include <vector>

class QDomDocument;

// Reply types: the index of a request in the client's reply table. 1 to 47
// are firmware checks of the device type with that number.
enum ReplyType {
    REPLY_TYPE_CONFIG = 0,
    REPLY_TYPE_NEWSLETTER = 48,
    REPLY_TYPE_DOC_QUERY = 49,
    REPLY_TYPE_DOC_FILE = 50,
    REPLY_TYPE_SOFTWARE = 51,
    REPLY_TYPE_COUNT = 52,
};

// The model-key suffix of a device type ("mc", "imu", ...), or null for a
// number that names no device.
const char *deviceKeySuffix(int deviceType);

typedef struct tagFirmwareDataInfo {
    int deviceId = 0;
    QString ver;
    QString noteUrl;
    QString url;
    int size = 0;
    QString checksum;
    // No answer could be read (transport error, reset, time-out, empty or
    // unreadable body): nothing is known about this device's firmware.
    bool failed = false;
} FirmwareDataInfo;

typedef struct tagSoftwareInfo {
    QString ver;
    QString note;
    QString url;
    bool mustUpdate = false;
    // No answer could be read: nothing is known about a newer program.
    bool failed = false;
} SoftwareInfo;

namespace service {

// Every "%" followed by two hexadecimal digits becomes that byte; nothing
// else changes ("+" stays "+").
QByteArray percentDecode(const QByteArray &body);

// Parses a decoded reply. False for a document that is not well-formed, has
// no root element or nests deeper than any reply of the service does.
bool parseReply(const QByteArray &decoded, QDomDocument &doc);

// The text of an element of an answer, as every reader takes it: all the
// character data inside it (CDATA sections and the text of elements nested
// in it included), without the blanks, tabs and line breaks at its two
// edges. A service may write its answer pretty-printed, each text on a line
// of its own, and that is the same answer as the one written on one line;
// blanks inside the text stay. A text of blanks alone is empty, as is a
// missing element. Other characters (a no-break space) are the text's own.
// Attribute values are taken as they stand: layout never touches them, and
// a checksum of blanks must stay one that matches nothing, not become none.
QString elementText(const QDomElement &element);
// elementText of the first child element `name` under `parent`.
QString childText(const QDomElement &parent, const char *name);

// A decimal integer, 0 when empty, not a number or out of range.
int readNumber(const QString &text);

// query_info_url + "?id=" + id + "&type=" + type + "&language=" + language,
// concatenated as they stand.
QString noteAddress(const QString &queryInfoUrl, const QString &id, int type,
                    const QString &language);

// The help link of one page element under WIKI_QOX: its first child's text,
// replaced by the text of every child whose "language" attribute matches.
QString helpLink(const QDomElement &page, const QString &language);

// Whether a parsed document is an answer of the service at all: its root
// carries what every answer of its kind carries - a firmware check's
// `latest` or `code`, the software, newsletter and help-pack query's `code`,
// the login's `code` (the token, or "0" with the reason). Anything else - a
// maintenance page, a captive portal, a proxy's notice - is a failed
// request and never reads as "nothing new". `type` is a reply type; the
// configuration document (0) is judged by readServerConfig.
bool isServiceReply(const QDomElement &root, int type);
bool isLoginReply(const QDomElement &root);
// The text of an answer's `code` (childText) as it is judged, for the login
// and the debug-mode query alike. For the login "0" is a refusal and any
// other text is the token, an empty text neither; for the debug-mode query
// "0" accepts the account.
QString answerCode(const QDomElement &root);
// A login's refusal: a login answer whose `code` is "0".
bool isLoginRefusal(const QDomElement &root);

struct ServerConfig {
    bool accepted = false;
    // Model keys and values, in the order they are stored.
    std::vector<std::pair<std::string, QString>> values;
};
ServerConfig readServerConfig(const QDomElement &root, const QString &language);

// The full record, or the empty one (deviceId = type) when f0 has no text.
FirmwareDataInfo readFirmwareReply(const QDomElement &root, int type,
                                   const QString &queryInfoUrl, const QString &language);
FirmwareDataInfo emptyFirmwareInfo(int type);

struct SoftwareReply {
    QString latestFirmware; // latest/firmware
    QString latestSoftware; // latest/software
    bool hasUpdate = false; // code "1"
    bool disabled = false;  // status "2": the running version is disabled
    QString status;
    SoftwareInfo info;      // empty unless hasUpdate
};
SoftwareReply readSoftwareReply(const QDomElement &root);

struct NewsletterReply {
    QString url;
    int version = 0;
};
NewsletterReply readNewsletterReply(const QDomElement &root, const QString &queryInfoUrl,
                                    const QString &language);

struct DocQueryReply {
    int code = 0;
    QString url;
};
DocQueryReply readDocQueryReply(const QDomElement &root);

// Compares two version texts of up to four dot-separated integers: positive
// when the offered one is newer. An empty or "0" current version gives 1.
// Fields read saturate at the int range and the result is clamped to it.
int compareVersion(const QString &current, const QString &offered);

} // namespace service

// Hook for replies that are not well-formed XML: writes nothing.
void dumpXml(QByteArray &body, QString fileName);

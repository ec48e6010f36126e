/*
 * Turns the body of a web service reply into plain records. The bytes are percent-decoded, parsed
 * into a tree under a depth limit, checked for being an answer at all, and then read by the
 * function for their type. The readers take the root element, return values and keep no state
 * between calls. A missing element travels through them as a null element with empty text, so they
 * chain lookups without checking each step. Version texts are compared here too, field by field as
 * numbers.
 */
#include "ServiceReplies.h"

#include "DeviceCatalogue.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

namespace {

// No reply of the service nests deeper than four levels; a deeper document
// is refused before the tree is built, so hostile nesting cannot exhaust the
// stack of the recursive tree code.
constexpr int kMaxReplyDepth = 32;

// Presence is enough: an empty element counts, and only direct children of the root are looked at.
bool carries(const QDomElement &root, const char *name)
{
    return !root.firstChildElement(QString::fromLatin1(name)).isNull();
}

QString urlOf(const QDomElement &root, const char *name)
{
    return service::childText(root.firstChildElement(QString::fromLatin1(name)), "Url");
}

// XML's own white space: what a document's layout puts around a text.
bool isLayoutBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// One sscanf-like "%d": optional blanks and sign, then digits; saturates.
bool scanInt(const QByteArray &s, int &pos, int &out)
{
    // The scan runs on a copy of the position, so a failure leaves both `pos` and `out` as the
    // caller had them.
    int i = pos;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    int64_t value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Digits beyond the range are still consumed but no longer added. The value therefore
        // stays below 2.2e10, far from overflowing 64 bits, and the position still ends behind the
        // whole number.
        if (value <= int64_t(INT_MAX) + 1)
            value = value * 10 + (s[i] - '0');
        ++i;
    }
    // The sign is applied before clamping, so -2147483648 is kept exactly instead of being cut to
    // the positive limit first.
    value = negative ? -value : value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    out = int(value);
    pos = i;
    return true;
}

// Stops at the first field that does not read and leaves the remaining ones as the caller set
// them. With zeros preset, "1.2" gives 1, 2, 0, 0 and "1.x.3" gives 1, 0, 0, 0; text after a
// fourth field is ignored.
void scanVersion(const QString &text, int fields[4])
{
    const QByteArray s = text.toLatin1();
    int pos = 0;
    for (int f = 0; f < 4; ++f) {
        if (f > 0) {
            if (pos >= s.size() || s[pos] != '.')
                return;
            ++pos;
        }
        if (!scanInt(s, pos, fields[f]))
            return;
    }
}

// An announced image length. Digits are a number however many there are:
// one past what an int holds is kept as the int's largest (or, negative, its
// smallest) value, which no device's loader takes, so such an offer is
// refused instead of reading as "no update". Only text that is no number
// reads 0.
int readImageSize(const QString &text)
{
    bool ok = false;
    // Numbers that fit 64 bits are settled here: "3000000000" is clamped to 2147483647.
    const qlonglong v = text.toLongLong(&ok);
    if (ok)
        return int(std::clamp<qlonglong>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // A failed conversion means either no number or one too long for 64 bits, and the digit scan
    // below tells them apart. Twenty nines end as the largest int, while "12kB" ends as 0.
    const QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    const qsizetype first = (negative || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // Empty text or a lone sign has no digits and must not pass the loop below as an oversized
    // number.
    if (t.size() <= first)
        return 0;
    for (qsizetype i = first; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return 0;
    }
    return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

} // namespace

const char *deviceKeySuffix(int deviceType)
{
    const uvo::DeviceType *d = uvo::deviceType(deviceType);
    return d ? d->keySuffix : nullptr;
}

namespace service {

QByteArray percentDecode(const QByteArray &body)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    QByteArray out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        // An escape that is cut off or malformed is copied as it stands: "%41%4" gives "A%4". The
        // output is not scanned again, so "%2541" gives "%41" and not "A".
        if (body[i] == '%' && i + 2 < body.size() && hex(body[i + 1]) >= 0
            && hex(body[i + 2]) >= 0) {
            out.append(char(hex(body[i + 1]) * 16 + hex(body[i + 2])));
            i += 2;
        } else {
            out.append(body[i]);
        }
    }
    return out;
}

bool parseReply(const QByteArray &decoded, QDomDocument &doc)
{
    // This first pass only vets the bytes and builds nothing; `doc` stays untouched when it
    // refuses.
    QXmlStreamReader reader(decoded);
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // The root counts as level 1, so the 33rd nested start tag is the one refused.
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxReplyDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (reader.hasError())
        return false;
    if (!doc.setContent(decoded))
        return false;
    return !doc.documentElement().isNull();
}

QString elementText(const QDomElement &element)
{
    const QString text = element.text();
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isLayoutBlank(text[first]))
        ++first;
    while (end > first && isLayoutBlank(text[end - 1]))
        --end;
    return text.mid(first, end - first);
}

QString childText(const QDomElement &parent, const char *name)
{
    return elementText(parent.firstChildElement(QString::fromLatin1(name)));
}

int readNumber(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

QString noteAddress(const QString &queryInfoUrl, const QString &id, int type,
                    const QString &language)
{
    return queryInfoUrl + QStringLiteral("?id=") + id + QStringLiteral("&type=")
        + QString::number(type) + QStringLiteral("&language=") + language;
}

QString helpLink(const QDomElement &page, const QString &language)
{
    // The fallback is the first child node only if that node is an element; when text or a comment
    // comes first, the fallback is empty. Among several children with the wanted language the last
    // one wins.
    QString link = elementText(page.firstChild().toElement());
    for (QDomElement e = page.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("language")) == language)
            link = elementText(e);
    }
    return link;
}

bool isServiceReply(const QDomElement &root, int type)
{
    if (type == REPLY_TYPE_CONFIG)
        return true;
    // Only the device types 1 to 47 may pass on `latest` alone. A software reply with `latest` but
    // no `code` is not an answer.
    if (type > REPLY_TYPE_CONFIG && type < REPLY_TYPE_NEWSLETTER && carries(root, "latest"))
        return true;
    return carries(root, "code");
}

bool isLoginReply(const QDomElement &root)
{
    return carries(root, "code");
}

QString answerCode(const QDomElement &root)
{
    return childText(root, "code");
}

bool isLoginRefusal(const QDomElement &root)
{
    return isLoginReply(root) && answerCode(root) == QLatin1String("0");
}

ServerConfig readServerConfig(const QDomElement &root, const QString &language)
{
    ServerConfig cfg;
    // The login address alone decides acceptance. Without it the result holds no values at all;
    // with it, other missing addresses are still listed, as empty text.
    const QString login = urlOf(root, "Login");
    if (login.isEmpty())
        return cfg;
    cfg.accepted = true;
    // The language is appended even to a missing address: with "en" and no Register element, the
    // registration value becomes "/en".
    const QString lang = QStringLiteral("/") + language;
    cfg.values = {
        {"login_server_url", login},
        {"reg_server_url", urlOf(root, "Register") + lang},
        {"forget_password_url", urlOf(root, "ForgotPassword") + lang},
        {"software_update_server_url", urlOf(root, "SoftInfo")},
        {"firmware_update_server_url", urlOf(root, "Firmware")},
        {"firmware_download_server_url", urlOf(root, "WareDownload")},
        {"doc_update_url", urlOf(root, "Doc")},
        {"news_update_url", urlOf(root, "NewsLetter")},
        {"query_info_url", urlOf(root, "QueryInfo")},
    };
    // When this element is missing, the three lookups below run on null elements and store empty
    // links, so an accepted configuration lists the same keys each time.
    const QDomElement wiki = root.firstChildElement(QStringLiteral("WIKI_QOX"));
    cfg.values.emplace_back("online_help_main_url",
                            helpLink(wiki.firstChildElement(QStringLiteral("page_main")), language));
    cfg.values.emplace_back("online_help_tools_url",
                            helpLink(wiki.firstChildElement(QStringLiteral("page_tools")), language));
    cfg.values.emplace_back("online_help_info_url",
                            helpLink(wiki.firstChildElement(QStringLiteral("page_info")), language));
    return cfg;
}

FirmwareDataInfo emptyFirmwareInfo(int type)
{
    FirmwareDataInfo info;
    info.deviceId = type;
    return info;
}

FirmwareDataInfo readFirmwareReply(const QDomElement &root, int type,
                                   const QString &queryInfoUrl, const QString &language)
{
    const QDomElement latest = root.firstChildElement(QStringLiteral("latest"));
    const QDomElement f0 =
        latest.firstChildElement(QStringLiteral("files")).firstChildElement(QStringLiteral("f0"));
    FirmwareDataInfo info = emptyFirmwareInfo(type);
    // Without a file reference nothing else is read, not even the version. The record then carries
    // just the device number, and `failed` stays false because an answer did arrive.
    const QString fileRef = elementText(f0);
    if (fileRef.isEmpty())
        return info;
    info.ver = childText(latest, "ver");
    info.url = fileRef;
    info.checksum = f0.attribute(QStringLiteral("checksum"));
    // Type 0 in the address marks a firmware note; the newsletter reader passes 1 for its own.
    info.noteUrl = noteAddress(queryInfoUrl, childText(latest, "id"), 0, language);
    // readNumber would not do here: it turns a length beyond the int range into 0.
    info.size = readImageSize(f0.attribute(QStringLiteral("size")));
    return info;
}

SoftwareReply readSoftwareReply(const QDomElement &root)
{
    SoftwareReply r;
    // The `latest` texts are taken before `code` is judged, so they are returned even when there
    // is no update.
    const QDomElement latest = root.firstChildElement(QStringLiteral("latest"));
    r.latestFirmware = childText(latest, "firmware");
    r.latestSoftware = childText(latest, "software");
    if (childText(root, "code") != QLatin1String("1"))
        return r;
    r.hasUpdate = true;
    r.status = childText(root, "status");
    r.info.ver = childText(root, "ver");
    r.info.note = childText(root, "note");
    r.info.url = childText(root, "url");
    // The two flags exclude each other: status "1" forces the update, "2" disables the running
    // version, and any other status sets neither.
    r.info.mustUpdate = r.status == QLatin1String("1");
    r.disabled = r.status == QLatin1String("2");
    return r;
}

NewsletterReply readNewsletterReply(const QDomElement &root, const QString &queryInfoUrl,
                                    const QString &language)
{
    NewsletterReply r;
    r.url = noteAddress(queryInfoUrl, childText(root, "id"), 1, language);
    // The newsletter's `code` is its version number, not a success flag; text that is no number
    // gives version 0.
    r.version = readNumber(childText(root, "code"));
    return r;
}

DocQueryReply readDocQueryReply(const QDomElement &root)
{
    DocQueryReply r;
    r.code = readNumber(childText(root, "code"));
    r.url = childText(root, "url");
    return r;
}

int compareVersion(const QString &current, const QString &offered)
{
    // An unknown current version counts as older than whatever is offered, even an empty offer.
    if (current.isEmpty() || current == QLatin1String("0"))
        return 1;
    int cur[4] = {0, 0, 0, 0};
    int off[4] = {0, 0, 0, 0};
    scanVersion(current, cur);
    scanVersion(offered, off);
    for (int i = 0; i < 4; ++i) {
        // The difference of two ints can need 33 bits, for example 2147483647 minus -1. It is
        // taken in 64 bits and then clamped, which keeps its sign right.
        const int64_t d = int64_t(off[i]) - int64_t(cur[i]);
        if (d != 0)
            return d > INT_MAX ? INT_MAX : d < INT_MIN ? INT_MIN : int(d);
    }
    return 0;
}

} // namespace service

void dumpXml(QByteArray &, QString) {}

// The stand-in's canned documents: configuration, replies, image and pack.
#include "WebSim.h"

#include "SimDefaults.h"
#include "ZipBuild.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>

namespace websim {
namespace {

// The service's firmware lines of this product, by the update flag a check
// sends: the product series and the device's suffix; the receiver's line
// also names its band ("kelum_rivu_receiver24G"), any band is taken.
struct FirmwareLine {
    const char *series;
    // Compared with the type of the simulated devices, except 1, which offeredVersion() handles
    // apart. No line may use 0, the answer for an unknown series.
    quint8 type;
    bool bandFollows;
};
// The first is the main controller's.
constexpr FirmwareLine kLines[] = {
    {"kelum_rivu", 1, false},    {"kelum_rivu_imu", 2, false}, {"kelum_rivu_gps", 3, false},
    {"kelum_rivu_led", 4, false}, {"kelum_rivu_pmu", 7, false}, {"kelum_rivu_receiver", 9, true},
};

int deviceOfSeries(const QByteArray &series)
{
    for (const FirmwareLine &l : kLines) {
        // Only a line with bandFollows matches by prefix; otherwise "kelum_rivu" would also take
        // "kelum_rivu_imu". "kelum_rivu_receiver24G" gives 9, as does the bare
        // "kelum_rivu_receiver" through the equality.
        const bool band = l.bandFollows && series.startsWith(l.series) && series.size() > qsizetype(strlen(l.series));
        if (series == l.series || band)
            return l.type;
    }
    return 0;
}

QByteArray html(const QString &title, const QString &text)
{
    // Both texts are put in by one arg() call, so a "%2" inside the title is not taken for a place
    // marker. Escaping matters because the help page shows the request's path and the info page
    // its id.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h2>%1</h2><p>%2</p><p><i>Served by the local stand-in "
                          "kelum-websim.</i></p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
        .toUtf8();
}

} // namespace

// Makes the same 8192 bytes on each call, so the size and MD5 that firmwareDocument() states fit
// what the Image endpoint answers without the image being kept.
QByteArray WebSim::image() const
{
    QByteArray img;
    img.reserve(8192);
    quint32 x = 0x4B454C55u; // a fixed pseudo-random image
    for (int i = 0; i < 8192; ++i) {
        // Unsigned overflow wraps modulo 2^32, which the generator needs. The top byte is used
        // because the low bits of such a generator repeat after short periods.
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
    entries << packFaultEntries(packFault);
    QByteArray zip = buildZip(entries, packFault == PackFault::BadCrc);
    // A zip's index sits at its end, so the cut loses it. The 193 bytes of the one-entry pack
    // become 96, ending inside the readme's data, which runs from byte 51 to 103.
    if (packFault == PackFault::Truncated)
        zip.truncate(zip.size() / 2);
    return zip;
}

QByteArray WebSim::offeredVersion(const QByteArray &series) const
{
    if (offers == Offers::Uniform)
        return "1.0.0.1";
    const int type = deviceOfSeries(series);
    if (type == 1) {
        // The controller's version as the assistant shows it ("1.05"), one
        // step on.
        const quint8 *fw = kelumsim::kDefaultControllerFirmware;
        // The sum is an int, so it doesn't wrap at 255. Bytes 1 and 5 give "1.06"; the padding
        // keeps two digits.
        return QByteArray::number(fw[1]) + '.' + QByteArray::number(fw[3] + 1).rightJustified(2, '0');
    }
    for (const kelumsim::DefaultDevice &d : kelumsim::kDefaultDevices) {
        if (type != 0 && d.type == type)
            return QByteArray::number(d.firmware >> 24) + '.' + QByteArray::number((d.firmware >> 16) & 255) + '.'
                + QByteArray::number((d.firmware >> 8) & 255) + '.' + QByteArray::number(d.firmware & 255);
    }
    // Empty means that no firmware is offered; firmwareDocument() then names no file.
    return QByteArray();
}

bool WebSim::isSimulatedHardware(const QByteArray &hwid) const
{
    QByteArray id = hwid;
    // Zero bytes at the end are dropped before comparing. An id of nothing but zeros ends up empty
    // and is refused.
    while (id.endsWith('\0'))
        id.chop(1);
    if (id.isEmpty())
        return false;
    if (id == kelumsim::kDefaultControllerHwId || extraHardware.contains(id))
        return true;
    for (const kelumsim::DefaultDevice &d : kelumsim::kDefaultDevices) {
        if (id == d.hwId)
            return true;
    }
    return false;
}

// Describes the image for one series. Hardware and version are judged apart: the id has to be a
// known one, and the series decides the version. debugReply only adds the code element in front.
QByteArray WebSim::firmwareDocument(const QByteArray &series, const QByteArray &hwid, bool debugReply) const
{
    const QByteArray img = image();
    QByteArray md5 = QCryptographicHash::hash(img, QCryptographicHash::Md5).toHex();
    qsizetype size = img.size();
    // The faults bend only this description, not the image. The true size is 8192: WrongSize
    // states 8193, SizeLess 8191, and ShortMd5 leaves 31 of the 32 digits.
    switch (imageFault) {
    case ImageFault::None: break;
    case ImageFault::WrongSize: size += 1; break;
    case ImageFault::WrongMd5:
        // A well-formed checksum of other bytes, so only comparing it with the image can show the
        // mismatch.
        md5 = QCryptographicHash::hash(img + "x", QCryptographicHash::Md5).toHex();
        break;
    case ImageFault::UpperCaseMd5: md5 = md5.toUpper(); break;
    case ImageFault::EmptyMd5: md5.clear(); break;
    case ImageFault::SizeLess: size -= 1; break;
    case ImageFault::ShortMd5: md5.chop(1); break;
    case ImageFault::NoUpdate: size = 0; break;
    case ImageFault::HugeSize: size = kHugeImageBytes; break;
    }
    // Unknown hardware gets no version, even when the offers are uniform.
    const QByteArray ver = isSimulatedHardware(hwid) ? offeredVersion(series) : QByteArray();
    QByteArray doc = "<reply>";
    if (debugReply)
        doc += "<code>0</code>";
    // The series comes from the request; percent-encoding keeps angle brackets and ampersands out
    // of the XML.
    const QByteArray id = "fw-" + series.toPercentEncoding();
    if (ver.isEmpty()) // no line for this device, or no simulated one: a latest without a file
        return doc + "<latest><id>" + id + "</id><ver></ver><files><f0></f0></files></latest></reply>";
    doc += "<latest><id>" + id + "</id><ver>" + ver + "</ver><files><f0 checksum=\"" + md5 + "\" size=\""
        + QByteArray::number(size) + "\">" + id + "-" + ver + ".bin</f0></files></latest></reply>";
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

QByteArray WebSim::cannedBody(Endpoint e, const LoggedRequest &r)
{
    const QByteArray b = baseUrl().toUtf8();
    switch (e) {
    case Config:
        return configDocument();
    case Login: {
        const QByteArray pw = r.field("password");
        const QByteArray md5 = QCryptographicHash::hash(QByteArray(kDemoPassword), QCryptographicHash::Md5).toHex();
        // The password is taken plain or as its MD5 in lower-case hex.
        if (r.field("email") == kDemoEmail && (pw == kDemoPassword || pw == md5)) {
            // number() drops leading zeros, so the padding keeps 16 hex digits and each token is
            // 21 characters long. The "demo-" prefix also keeps a token from reading as the
            // refusal code 0.
            const QByteArray token =
                "demo-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
            tokens.append(token);
            return "<reply><code>" + token + "</code><msg>ok</msg></reply>";
        }
        return "<reply><code>0</code><error_code>3001</error_code><msg>refused</msg></reply>";
    }
    case Firmware:
        return firmwareDocument(r.field("series"), r.field("hwid"), false);
    case Debug:
        // The hardware id is not read from this request but looked up by ssid and series. Where
        // none was noted, value() gives an empty id and the reply names no file.
        if (r.field("user") == kDemoEmail && r.field("password") == kDemoPassword)
            return firmwareDocument(r.field("series"),
                                    checkedHardware.value(r.field("ssid")).value(r.field("series")), true);
        return "<reply><code>1</code></reply>";
    case Image:
        return image();
    case Software:
        // The controller's line has to stay first in kLines, as its version is the one stated
        // here.
        return "<reply><code>1</code><latest><firmware>" + offeredVersion(kLines[0].series)
            + "</firmware><software>1.01</software>"
               "</latest><note>" + b + "/info?id=software-1.01&amp;type=0&amp;language=en_US</note>"
               "<url>" + b + "/download</url><status>0</status><ver>1.01</ver></reply>";
    case Newsletter:
        return "<reply><id>news-1</id><code>1</code></reply>";
    case DocQuery:
        // A missing or unreadable number counts as 0. A client at kPackVersion or above gets code
        // 0 and no address.
        if (r.field("doc").toInt() >= kPackVersion)
            return "<reply><code>0</code></reply>";
        return "<reply><code>" + QByteArray::number(kPackVersion) + "</code><url>" + b
            + "/files/doc.zip</url></reply>";
    case DocPack:
        return pack();
    case Info: {
        // If id or type is repeated, the last one wins; a type other than "1", or none, gives a
        // release note.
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
    // Listed instead of a default, so a compiler that checks enum switches can point out an
    // endpoint added without an answer.
    case EndpointCount:
        break;
    }
    return QByteArray();
}

} // namespace websim

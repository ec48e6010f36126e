/*
 * Decides, without widgets or stored state, whether an offer suits its device, whether the
 * downloaded bytes match that offer, and what a debug-mode reply says. Everything but
 * DebugKeySequence is a plain function of its arguments. The checks return at the first rule that
 * fails, so their order determines which verdict the caller sees.
 */
#include "UpdaterRules.h"

#include "DeviceCatalogue.h"
#include "Log.h"
#include "MD5.h"
#include "qAppModel.h"

#include <QDomDocument>

namespace updater {

bool isChecksumWellFormed(const QString &checksum)
{
    if (checksum.size() != 32)
        return false;
    for (const QChar c : checksum) {
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

ImageVerdict checkImage(const QByteArray &image, int announcedSize, const QString &checksum)
{
    // The length is compared before hashing because MD5 reads announcedSize bytes from the image;
    // equal lengths keep it inside the buffer.
    if (announcedSize <= 0 || image.size() != announcedSize)
        return ImageVerdict::WrongSize;
    // Must come before the format test, which would report an empty checksum as malformed because
    // its length is 0, not 32.
    if (checksum.isEmpty())
        return ImageVerdict::Unhashed;
    if (!isChecksumWellFormed(checksum))
        return ImageVerdict::BadChecksum;
    MD5 md5(image.constData(), static_cast<unsigned long>(announcedSize));
    if (QString::fromStdString(md5.toString()) != checksum)
        return ImageVerdict::Mismatch;
    return ImageVerdict::Accepted;
}

bool isImageAccepted(ImageVerdict verdict)
{
    return verdict == ImageVerdict::Accepted || verdict == ImageVerdict::Unhashed;
}

OfferFit offerFit(const FirmwareDataInfo &offer)
{
    if (offer.ver.isEmpty() || offer.url.isEmpty() || offer.size == 0)
        return OfferFit::None;
    // Size 0 has already left as None, so only negative sizes and those above the device's limit
    // are Unfit.
    if (offer.size < 0 || offer.size > uvo::maxImageBytes(offer.deviceId))
        return OfferFit::Unfit;
    return OfferFit::Takes;
}

int downloadPercent(qint64 received, int announcedSize)
{
    if (announcedSize <= 0 || received <= 0)
        return 0;
    // The product is 64-bit, so multiplying first keeps precision: 150 of 400 bytes gives 15000 /
    // 400 = 37. More bytes than announced give a value above 100.
    return int(received * 100 / announcedSize);
}

QByteArray downloadBody(const QString &ssid, const QString &fileRef)
{
    QByteArray body;
    addToUrlQuery(body, QStringLiteral("ssid"), ssid);
    addToUrlQuery(body, QStringLiteral("id"), fileRef);
    return body;
}

QByteArray debugQueryBody(const QString &ssid, const QString &series, const QString &user,
                          const QString &password)
{
    QByteArray body;
    addToUrlQuery(body, QStringLiteral("ssid"), ssid);
    addToUrlQuery(body, QStringLiteral("series"), series);
    addToUrlQuery(body, QStringLiteral("debug"), QStringLiteral("1"));
    addToUrlQuery(body, QStringLiteral("user"), user);
    addToUrlQuery(body, QStringLiteral("password"), password);
    return body;
}

DebugReply readDebugReply(const QByteArray &raw, int deviceType, const QString &queryInfoUrl,
                          const QString &language)
{
    DebugReply r;
    const QByteArray body = service::percentDecode(raw);
    if (body.isEmpty())
        return r;
    QDomDocument doc;
    // Each early return leaves info at its defaults; only the Accepted path fills it.
    if (!service::parseReply(body, doc)) {
        r.kind = DebugReply::NotXml;
        return r;
    }
    const QDomElement root = doc.documentElement();
    if (service::answerCode(root) != QLatin1String("0")) {
        r.kind = DebugReply::Refused;
        return r;
    }
    r.kind = DebugReply::Accepted;
    // A reply without a file reads as the device's own "no update" record,
    // as the normal check reports it.
    r.info = service::readFirmwareReply(root, deviceType, queryInfoUrl, language);
    return r;
}

// Letters no page shortcut and no text field of the dialog uses.
const int DebugKeySequence::kKeys[4] = {Qt::Key_K, Qt::Key_R, Qt::Key_D, Qt::Key_M};

bool DebugKeySequence::feed(int key, bool debugBusy)
{
    if (debugBusy || key == Qt::Key_Escape || key == Qt::Key_Enter) {
        nMatched = 0;
        return false;
    }
    // Tested before the later keys so a false start recovers: K, R, K, R, D, M completes, because
    // the second K puts the count back to 1.
    if (key == kKeys[0]) {
        nMatched = 1;
        return false;
    }
    if ((key == kKeys[1] && nMatched == 1) || (key == kKeys[2] && nMatched == 2)) {
        ++nMatched;
        return false;
    }
    if (key == kKeys[3] && nMatched == 3)
        return true;
    nMatched = 0;
    return false;
}

} // namespace updater

#pragma once

// The rules of the online upgrade dialog that need no widgets: when a
// downloaded image is accepted, the bodies of the download and debug-mode
// requests, how a debug-mode reply reads, the download percentage and the
// hidden key sequence that opens the debug-mode query.

#include "ServiceReplies.h"
#include "UpdateFlag.h"

#include <QByteArray>
#include <QString>

namespace updater {

// Why an image is refused, or that it is accepted (Accepted, Unhashed).
enum class ImageVerdict {
    Accepted,
    Unhashed,       // the offer names no checksum: accepted on its length alone
    WrongSize,      // its length differs from the announced size
    BadChecksum,    // the record's checksum is not 32 hex digits
    Mismatch,       // its MD5 (lower-case hex) differs from the checksum
};

// An image is accepted only with the announced length and, when the offer
// names a checksum, one that is exactly its MD5 in lower-case hex: a
// malformed checksum can match nothing, and upper-case hex is a mismatch,
// which fails safe. An offer without a checksum (some devices' offers carry
// none) is taken on its length, unhashed.
ImageVerdict checkImage(const QByteArray &image, int announcedSize, const QString &checksum);
bool isImageAccepted(ImageVerdict verdict);
bool isChecksumWellFormed(const QString &checksum);

// What a firmware check's offer is to the device it names (its deviceId),
// the one reading the Upgrade tab and the upgrade dialog share. The whole
// offer decides: an offer without a version names nothing to upgrade to,
// and one without a file reference nothing to download.
enum class OfferFit {
    None,   // no version, no file reference, or size 0 (none given, or no
            // number): nothing newer is offered
    Takes,  // a size the device's loader can take in one run
    Unfit,  // a negative size, or one above what the device's loader can
            // take (a number past every integer type reads as above it)
};
OfferFit offerFit(const FirmwareDataInfo &offer);

// "Downloading ... N%": received x 100 / announced, truncated; 0 while no
// size is announced.
int downloadPercent(qint64 received, int announcedSize);

// Form bodies: the download ("ssid", "id" = the file reference) and the
// debug-mode query ("ssid", "series", "debug" = "1", "user", "password",
// the password plain, as the service expects it).
QByteArray downloadBody(const QString &ssid, const QString &fileRef);
QByteArray debugQueryBody(const QString &ssid, const QString &series, const QString &user,
                          const QString &password);

struct DebugReply {
    enum Kind {
        Empty,    // nothing received
        NotXml,   // not a well-formed document
        Refused,  // code other than "0"
        Accepted, // code "0": 'info' holds the record
    };
    Kind kind = Empty;
    // For Accepted: the dialog's device type; the file reference, version,
    // release-note address, size and checksum, or size 0 when the reply
    // names no file (the dialog then says there is no update).
    FirmwareDataInfo info;
};
// Reads a raw debug-mode reply (percent-decoded here).
DebugReply readDebugReply(const QByteArray &raw, int deviceType, const QString &queryInfoUrl,
                          const QString &language);

// The hidden key sequence: four letter keys typed in order into the dialog.
// The first key always (re)starts it; any other key, a key out of place,
// Escape, the keypad Enter key or any key while the debug query is busy
// resets it. After the fourth key the count stays at 3, so the fourth key
// alone opens the query again (after a cancelled credentials dialog).
class DebugKeySequence {
public:
    static const int kKeys[4];

    // Takes one key (a Qt::Key value); true when it completes the sequence.
    bool feed(int key, bool debugBusy);
    int matched() const { return nMatched; }

private:
    int nMatched = 0;
};

} // namespace updater

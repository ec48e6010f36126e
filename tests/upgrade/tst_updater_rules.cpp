// The upgrade dialog's rules without widgets: which downloaded images are
// accepted, the request bodies, how debug-mode replies read, the download
// percentage and the hidden key sequence.
#include "UpdaterRules.h"

#include <QCryptographicHash>
#include <QTest>

using updater::ImageVerdict;

// Tables of literal inputs and expected answers pin down the updater namespace's rules for images,
// offers, progress, request bodies, debug replies and the key sequence. A function ending in _data
// fills a table, and Qt Test then runs the function of the same name once per row, which fetches
// the columns by name and compares. Rows share no state. Most cases call one rule directly, but
// the offer test first sends its row through the debug-reply reader and judges the record that
// comes out. The metatype declarations let the two enums serve as column types.
Q_DECLARE_METATYPE(updater::ImageVerdict)
Q_DECLARE_METATYPE(updater::OfferFit)

namespace {

// Fixed content keeps the digests the same on each run. As 131 is odd, the bytes go through all
// 256 values before they repeat: 7, 138, 13 and so on.
QByteArray sampleImage()
{
    QByteArray img(4096, '\0');
    for (int i = 0; i < img.size(); ++i)
        img[i] = char((i * 131 + 7) & 0xff);
    return img;
}

// Gives 32 lower-case hex digits. The case matters, since the table expects the same digest in
// upper case to be a mismatch. Empty input also yields a full digest, not an empty string.
QString md5Of(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

} // namespace

class tst_UpdaterRules : public QObject {
    Q_OBJECT
private slots:
    void imageAcceptance_data();
    void imageAcceptance();
    void offerFit_data();
    void offerFit();
    void downloadPercent_data();
    void downloadPercent();
    void requestBodies();
    void debugReply_data();
    void debugReply();
    void keySequence_data();
    void keySequence();
};

// Rows start from one accepted triple of image, size and checksum and change one part at a time,
// so a failing row points at the condition that broke. The expected verdicts also fix the
// precedence: a wrong length wins over an empty checksum.
void tst_UpdaterRules::imageAcceptance_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("checksum");
    QTest::addColumn<ImageVerdict>("verdict");

    const QByteArray img = sampleImage();
    const QString md5 = md5Of(img);
    const int n = int(img.size());
    QTest::newRow("length and MD5 match") << img << n << md5 << ImageVerdict::Accepted;
    QTest::newRow("one byte longer") << img + 'x' << n << md5 << ImageVerdict::WrongSize;
    QTest::newRow("one byte shorter") << img.left(n - 1) << n << md5 << ImageVerdict::WrongSize;
    QTest::newRow("announced one more") << img << n + 1 << md5 << ImageVerdict::WrongSize;
    // Length and digest both agree here, 0 bytes announced and 0 received, yet the verdict is
    // WrongSize: a size of zero is refused in its own right.
    QTest::newRow("size 0, nothing received") << QByteArray() << 0 << md5Of(QByteArray())
                                               << ImageVerdict::WrongSize;
    QTest::newRow("negative size") << img << -n << md5 << ImageVerdict::WrongSize;
    // Still 32 valid hex digits, so this reaches the comparison and gives Mismatch; BadChecksum is
    // kept for strings that are not a digest at all.
    QTest::newRow("MD5 of other bytes") << img << n << md5Of(img + 'x') << ImageVerdict::Mismatch;
    QTest::newRow("right MD5 in upper case") << img << n << md5.toUpper() << ImageVerdict::Mismatch;
    // An offer without a checksum is taken on its length alone, unhashed;
    // its length still has to be right.
    QTest::newRow("empty checksum") << img << n << QString() << ImageVerdict::Unhashed;
    QTest::newRow("empty checksum, one byte shorter") << img.left(n - 1) << n << QString()
                                                      << ImageVerdict::WrongSize;
    QTest::newRow("empty checksum, announced one more") << img << n + 1 << QString()
                                                        << ImageVerdict::WrongSize;
    // A checksum that is there but can match nothing is no empty one.
    QTest::newRow("one blank") << img << n << QStringLiteral(" ") << ImageVerdict::BadChecksum;
    QTest::newRow("31 hex digits") << img << n << md5.left(31) << ImageVerdict::BadChecksum;
    QTest::newRow("33 hex digits") << img << n << md5 + '0' << ImageVerdict::BadChecksum;
    // The copy is needed because replace() edits in place and md5 is const. The length stays 32,
    // so only the character test can reject this row; the blank-padded row below does the same
    // with a leading blank.
    QTest::newRow("32 characters, not hex") << img << n << QString(md5).replace(0, 1, 'g')
                                            << ImageVerdict::BadChecksum;
    QTest::newRow("blank-padded") << img << n << ' ' + md5.left(31) << ImageVerdict::BadChecksum;
}

void tst_UpdaterRules::imageAcceptance()
{
    QFETCH(QByteArray, image);
    QFETCH(int, size);
    QFETCH(QString, checksum);
    QFETCH(ImageVerdict, verdict);
    QCOMPARE(updater::checkImage(image, size, checksum), verdict);
}

// The size attribute as the service writes it, read and judged for the
// device the offer is for: 256-byte records for the controller, 128-byte
// ones for the gimbal IMU, so their ceilings differ. The whole offer
// decides: without a version or a file reference nothing is offered,
// whatever the size.
void tst_UpdaterRules::offerFit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<updater::OfferFit>("fit");
    QTest::addColumn<QString>("ver");
    QTest::addColumn<QString>("ref"); // the file reference
    using F = updater::OfferFit;
    // 16,776,448 bytes for the controller and 8,388,224 for the gimbal IMU. Both products fit an
    // int, as does the ceiling + 1 used in the rows.
    const int wide = 256 * 65533, narrow = 128 * 65533;
    // Takes qint64 so that the rows with 3,000,000,000 keep their value; an int parameter would
    // change it before it became text.
    const auto n = [](qint64 v) { return QByteArray::number(v); };
    const QString kVer = QStringLiteral("9"), kRef = QStringLiteral("f");
    QTest::newRow("0") << 1 << n(0) << F::None << kVer << kRef;
    QTest::newRow("no size") << 1 << QByteArray() << F::None << kVer << kRef;
    QTest::newRow("abc") << 1 << QByteArray("abc") << F::None << kVer << kRef;
    QTest::newRow("8k is no number") << 1 << QByteArray("8k") << F::None << kVer << kRef;
    // Text that holds no number means None, while a real negative such as -5 below means Unfit.
    // Minus zero counts as zero and so is None.
    QTest::newRow("a sign alone") << 1 << QByteArray("-") << F::None << kVer << kRef;
    QTest::newRow("-5") << 1 << QByteArray("-5") << F::Unfit << kVer << kRef;
    QTest::newRow("-0") << 1 << QByteArray("-0") << F::None << kVer << kRef;
    QTest::newRow("1") << 1 << n(1) << F::Takes << kVer << kRef;
    QTest::newRow("blank-padded, signed") << 1 << QByteArray(" +8192 ") << F::Takes << kVer << kRef;
    QTest::newRow("controller, at its ceiling") << 1 << n(wide) << F::Takes << kVer << kRef;
    QTest::newRow("controller, ceiling + 1") << 1 << n(wide + 1) << F::Unfit << kVer << kRef;
    QTest::newRow("gimbal IMU, at its ceiling") << 17 << n(narrow) << F::Takes << kVer << kRef;
    QTest::newRow("gimbal IMU, ceiling + 1") << 17 << n(narrow + 1) << F::Unfit << kVer << kRef;
    // The same byte count that type 1 takes is refused for type 17, which shows that the ceiling
    // follows the device type.
    QTest::newRow("gimbal IMU, the controller's ceiling") << 17 << n(wide) << F::Unfit << kVer << kRef;
    QTest::newRow("3,000,000,000") << 1 << n(3000000000) << F::Unfit << kVer << kRef;
    // Cut to 32 bits this would become +1,294,967,296, so the row catches a reader that narrows
    // the value before looking at its sign.
    QTest::newRow("-3,000,000,000") << 1 << n(-3000000000) << F::Unfit << kVer << kRef;
    // Too large even for qint64, so a plain conversion fails just as it does for "abc". The rule
    // must still tell the two apart: Unfit here, None there.
    QTest::newRow("past 64 bits") << 1 << QByteArray("99999999999999999999") << F::Unfit << kVer << kRef;
    QTest::newRow("past 64 bits, negative") << 17 << QByteArray("-99999999999999999999") << F::Unfit << kVer << kRef;
    // Thirty digits but the value 1, so the number of digits must not be taken for overflow.
    QTest::newRow("past 64 bits, leading zeros")
        << 1 << QByteArray("000000000000000000000000000001") << F::Takes << kVer << kRef;
    QTest::newRow("no version") << 1 << n(8192) << F::None << QString() << kRef;
    QTest::newRow("no file reference") << 1 << n(8192) << F::None << kVer << QString();
    QTest::newRow("neither") << 7 << n(8192) << F::None << QString() << QString();
    // Nothing offered is not refused as too big or negative.
    QTest::newRow("no version, ceiling + 1") << 1 << n(wide + 1) << F::None << QString() << kRef;
    QTest::newRow("no file reference, -5") << 17 << QByteArray("-5") << F::None << kVer << QString();
}

void tst_UpdaterRules::offerFit()
{
    QFETCH(int, type);
    QFETCH(QByteArray, size);
    QFETCH(updater::OfferFit, fit);
    QFETCH(QString, ver);
    QFETCH(QString, ref);
    // The size goes into the attribute exactly as the row has it, so blanks, signs and overlong
    // numbers pass through the real parsing. The reply names no device; the type comes from the
    // argument. An empty size gives an empty attribute, not a missing one.
    updater::DebugReply r = updater::readDebugReply(
        "<r><code>0</code><latest><ver>" + ver.toUtf8() + "</ver><files><f0 size=\"" + size
            + "\">f</f0></files></latest></r>",
        type, QStringLiteral("http://h/info"), QStringLiteral("en_US"));
    // A failed QCOMPARE leaves the function, so the fit is judged only on a reply that was read as
    // accepted and carries the row's type and version.
    QCOMPARE(int(r.kind), int(updater::DebugReply::Accepted));
    QCOMPARE(r.info.deviceId, type);
    QCOMPARE(r.info.ver, ver);
    // The reply reader already reads an empty file element as no offer at
    // all (size 0); the rule does not lean on that: the record's own file
    // reference is the row's.
    r.info.url = ref;
    QCOMPARE(updater::offerFit(r.info), fit);
}

void tst_UpdaterRules::downloadPercent_data()
{
    // The column type must match what is streamed in, hence the qint64 casts in the rows below.
    QTest::addColumn<qint64>("received");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << qint64(0) << 8192 << 0;
    // 8191 * 100 / 8192 is 99.98 and is cut to 99, so 100 does not show before the last byte is
    // in.
    QTest::newRow("truncated") << qint64(8191) << 8192 << 99;
    QTest::newRow("complete") << qint64(8192) << 8192 << 100;
    // The announced size divides: a longer body shows more than 100.
    QTest::newRow("more than announced") << qint64(12288) << 8192 << 150;
    // The size still fits an int, but 2,000,000,000 * 100 does not, so the multiplication has to
    // be done in 64 bits.
    QTest::newRow("64-bit product") << qint64(2000000000) << 2000000000 << 100;
    // Nothing can be divided by a size of 0; the answer is 0 whatever has arrived.
    QTest::newRow("no size announced") << qint64(500) << 0 << 0;
}

void tst_UpdaterRules::downloadPercent()
{
    QFETCH(qint64, received);
    QFETCH(int, size);
    QFETCH(int, percent);
    QCOMPARE(updater::downloadPercent(received, size), percent);
}

void tst_UpdaterRules::requestBodies()
{
    // The comparison covers the whole body, so field order counts too. A blank becomes %20, not a
    // plus sign, and the & inside the id becomes %26 so that it cannot start a new field.
    QCOMPARE(updater::downloadBody(QStringLiteral("tok 1"), QStringLiteral("fw-kelum_rivu&x")),
             QByteArray("ssid=tok%201&id=fw-kelum_rivu%26x"));
    // Blanks are sent as typed; the password is never hashed.
    QCOMPARE(updater::debugQueryBody(QStringLiteral("tok"), QStringLiteral("kelum_rivu_pmu"),
                                     QStringLiteral("  "), QStringLiteral("p=w d")),
             QByteArray("ssid=tok&series=kelum_rivu_pmu&debug=1&user=%20%20&password=p%3Dw%20d"));
}

void tst_UpdaterRules::debugReply_data()
{
    QTest::addColumn<QByteArray>("raw");
    // The kind travels as an int, which spares a metatype declaration for that enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("checksum");
    QTest::addColumn<QString>("noteUrl");

    using R = updater::DebugReply;
    // The reply gives id 77 but no device type, so the expected 7 can only come from the caller.
    // The note address joins the caller's base and language with the reply's id; its type=0 is not
    // the device type.
    const QByteArray good = "<r><code>0</code><latest><id>77</id><ver>2.0</ver><files>"
                            "<f0 checksum=\"0123456789abcdef0123456789abcdef\" size=\"8192\">"
                            "fw-test</f0></files></latest></r>";
    QTest::newRow("accepted with a file") << good << int(R::Accepted) << 7 << "fw-test" << 8192
                                          << "0123456789abcdef0123456789abcdef"
                                          << "http://h/info?id=77&type=0&language=en_US";
    // Only the angle brackets are encoded; quotes and blanks stay raw. The copy keeps good intact
    // for the later rows, since replace() edits in place.
    QTest::newRow("accepted, percent-encoded") << QByteArray(good).replace("<", "%3C").replace(">", "%3E")
                                               << int(R::Accepted) << 7 << "fw-test" << 8192
                                               << "0123456789abcdef0123456789abcdef"
                                               << "http://h/info?id=77&type=0&language=en_US";
    // The code as the service may write it, the login's way: the blanks
    // and line breaks around it do not count.
    QTest::newRow("accepted, pretty-printed")
        << QByteArray(good).replace("<code>0</code>", "\n  <code>\n    0\n  </code>\n") << int(R::Accepted) << 7
        << "fw-test" << 8192 << "0123456789abcdef0123456789abcdef" << "http://h/info?id=77&type=0&language=en_US";
    QTest::newRow("accepted, blanks around the code")
        << QByteArray(good).replace("<code>0</code>", "<code> 0\t</code>") << int(R::Accepted) << 7 << "fw-test"
        << 8192 << "0123456789abcdef0123456789abcdef" << "http://h/info?id=77&type=0&language=en_US";
    QTest::newRow("refused, pretty-printed") << QByteArray("<r>\n  <code>\n    1\n  </code>\n</r>")
                                             << int(R::Refused) << 0 << "" << 0 << "" << "";
    // No file: the dialog's own type and size 0, so the user hears of it.
    QTest::newRow("accepted without a file")
        << QByteArray("<r><code>0</code><latest><files><f0/></files></latest></r>") << int(R::Accepted)
        << 7 << "" << 0 << "" << "";
    // "8k" reads as 0, not as 8. The file reference survives, and a note address is still built,
    // with an empty id.
    QTest::newRow("size not a number")
        << QByteArray("<r><code>0</code><latest><files><f0 size=\"8k\">f</f0></files></latest></r>")
        << int(R::Accepted) << 7 << "f" << 0 << "" << "http://h/info?id=&type=0&language=en_US";
    QTest::newRow("refused") << QByteArray("<r><code>1</code></r>") << int(R::Refused) << 0 << ""
                             << 0 << "" << "";
    // Well-formed XML without a code counts as refused, apart from an empty body and from text
    // that does not parse. In these failing rows the device id stays 0 instead of the caller's 7.
    QTest::newRow("no code") << QByteArray("<r/>") << int(R::Refused) << 0 << "" << 0 << "" << "";
    QTest::newRow("empty") << QByteArray() << int(R::Empty) << 0 << "" << 0 << "" << "";
    QTest::newRow("not XML") << QByteArray("<html><body>oops") << int(R::NotXml) << 0 << "" << 0
                             << "" << "";
}

void tst_UpdaterRules::debugReply()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, kind);
    QFETCH(int, deviceId);
    QFETCH(QString, url);
    QFETCH(int, size);
    QFETCH(QString, checksum);
    QFETCH(QString, noteUrl);
    const updater::DebugReply r =
        updater::readDebugReply(raw, 7, QStringLiteral("http://h/info"), QStringLiteral("en_US"));
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(r.info.deviceId, deviceId);
    QCOMPARE(r.info.url, url);
    QCOMPARE(r.info.size, size);
    QCOMPARE(r.info.checksum, checksum);
    QCOMPARE(r.info.noteUrl, noteUrl);
}

void tst_UpdaterRules::keySequence_data()
{
    // Keys as text: letters, "E" Escape, "N" keypad Enter, "R" Return; "!"
    // makes the next key arrive while the debug query is busy.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("opens"); // one digit per key: 1 when it opens
    QTest::addColumn<int>("matched");
    // Matched ends at 3, not 4: the last key opens without being counted, which is why a further m
    // opens again in the cancel row below.
    QTest::newRow("complete") << "krdm" << "0001" << 3;
    QTest::newRow("wrong key") << "krxdm" << "00000" << 0;
    QTest::newRow("key out of place") << "kdrm" << "0000" << 0;
    // The second k breaks the run but counts as a new first key: matched goes 1, 2, 1, 2, 3, and
    // then m opens.
    QTest::newRow("restart mid-way") << "krkrdm" << "000001" << 3;
    QTest::newRow("Escape") << "krdEm" << "00000" << 0;
    QTest::newRow("keypad Enter") << "krNdm" << "00000" << 0;
    QTest::newRow("Return is just another key") << "krRdm" << "00000" << 0;
    QTest::newRow("fourth key alone after a cancel") << "krdmm" << "00011" << 3;
    // Four digits for five characters, as the "!" is no key. The d arrives while busy and drops
    // the count from 2 to 0, so the m finds nothing to complete.
    QTest::newRow("busy resets") << "kr!dm" << "0000" << 0;
    QTest::newRow("fourth key alone from scratch") << "m" << "0" << 0;
}

// One sequence object takes the whole row, so each key is judged on the state the earlier ones
// left. The answers are gathered into a string first, and a failure then shows which key went
// wrong.
void tst_UpdaterRules::keySequence()
{
    QFETCH(QString, keys);
    QFETCH(QString, opens);
    QFETCH(int, matched);
    updater::DebugKeySequence seq;
    QString got;
    bool busy = false;
    for (const QChar c : keys) {
        int key;
        // The special keys use upper-case letters, so they cannot clash with the lower-case ones,
        // which map by offset: k is 10 past a, giving Qt::Key_K.
        if (c == 'E')
            key = Qt::Key_Escape;
        else if (c == 'N')
            key = Qt::Key_Enter;
        else if (c == 'R')
            key = Qt::Key_Return;
        else if (c == '!') {
            busy = true;
            // Skips both the feed and the reset of busy below, so the flag lasts for exactly the
            // next key.
            continue;
        } else
            key = Qt::Key_A + (c.toLatin1() - 'a');
        got += seq.feed(key, busy) ? '1' : '0';
        busy = false;
    }
    QCOMPARE(got, opens);
    QCOMPARE(seq.matched(), matched);
}

// Creates no application object; these tests need neither widgets nor an event loop.
QTEST_APPLESS_MAIN(tst_UpdaterRules)
#include "tst_updater_rules.moc"

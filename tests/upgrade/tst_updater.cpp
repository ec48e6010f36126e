// The upgrade dialog against the simulated controller on a real pty and the
// local web stand-in on loopback: the whole road for the main controller and
// a CAN device, the download refusals, the flash failures, and the dialog's
// rules around links, results and the app status.
#include "Fonts.h"
#include "LogCapture.h"
#include "StdoutCapture.h"
#include "UpdaterRig.h"

#include "WebTestMain.h"
#include "WaitBound.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QTest>

using websim::ImageFault;

// Drives the upgrade dialog from the firmware check through download, confirmation and flashing to
// its closing, against a simulated controller and a local web server. Cases set a fault or delay
// on one of the two, open the dialog, wait for a status or note text, then count what reached the
// web and the loader. The dialog's nDownloadState ties the steps together: 0 with no usable image,
// 1 while a download runs, 2 once it is accepted. The rig is rebuilt between rows, but qAppModel
// and qPageButton are reached through statics, so the run-end checks also read the app status and
// the tab lock there.
class tst_Updater : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roadToFlashedController_data();
    void roadToFlashedController();
    void downloadRefusals_data();
    void downloadRefusals();
    void checkRefusals_data();
    void checkRefusals();
    void offerSizeCeiling_data();
    void offerSizeCeiling();
    void flashFailures_data();
    void flashFailures();

    void ignoredCheckResults_data();
    void ignoredCheckResults();
    void secondResultDuringDownloadOnlyLogs();
    void refreshDuringDownloadChangesNothing();
    void linkComingUpClosesEvenHidden();
    void escapeDoesNotClose();
    void dragsByItsBackground();
    void linkBounceDuringConfirmationFlashesNothing();
    void appStatusOfOthersIsLeftAlone_data();
    void appStatusOfOthersIsLeftAlone();
    void onlyWebLinksReachTheDesktop();

private:
    // Opens the dialog for the type and waits for an accepted download.
    bool downloadFor(int type);
    // Null outside a running row: init() fills it and cleanup() empties it, so initTestCase() and
    // the _data functions must not touch it.
    std::unique_ptr<UpdaterRig> rig;
};

// Records the addresses handed to the desktop's opener.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Kept in the order of opening, duplicates included, so a link opened twice or out of turn
    // shows up in a list comparison.
    QList<QUrl> urls;
public slots:
    // Has to be a slot of this exact name: QDesktopServices calls the handler through the
    // meta-object by the string "open".
    void open(const QUrl &url) { urls << url; }
};

// Runs once before the first row, because the setup belongs to the application and not to a rig.
// The cast is dereferenced at once, so the program has to run under a QApplication.
void tst_Updater::initTestCase()
{
    KelumFonts::setupApplication(*qobject_cast<QApplication *>(qApp));
}

// Runs before each data row, not just each test function, so a fault or delay set on the rig's
// simulators in one row cannot leak into the next.
void tst_Updater::init()
{
    rig = std::make_unique<UpdaterRig>();
    QVERIFY(rig->start());
}

void tst_Updater::cleanup()
{
    // Drops the rig here rather than leaving it to the next init(): make_unique builds the new rig
    // before the assignment releases the old one, so two rigs would otherwise exist at the same
    // time.
    rig.reset();
}

// Returns the outcome of the wait instead of asserting it, since a QVERIFY in here would leave
// only this helper and let the test run on. Callers wrap it in QVERIFY and set simulator faults
// beforehand.
bool tst_Updater::downloadFor(int type)
{
    rig->open(type);
    return rig->waitStatus(QStringLiteral("Download successfully!"));
}

void tst_Updater::roadToFlashedController_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("series");
    // The enum travels as an int, which Qt Test can store without a metatype declaration, and is
    // cast back in the test.
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("pretty");
    QTest::newRow("main controller, direct") << 1 << "Main Controller" << "kelum_rivu" << int(ImageFault::None)
                                             << false;
    QTest::newRow("PMU, relayed over CAN") << 7 << "PMU" << "kelum_rivu_pmu" << int(ImageFault::None) << false;
    // Some devices' offers carry no checksum: the image is taken on its
    // length, unhashed, and says so once.
    QTest::newRow("main controller, offer without checksum")
        << 1 << "Main Controller" << "kelum_rivu" << int(ImageFault::EmptyMd5) << false;
    QTest::newRow("PMU, offer without checksum") << 7 << "PMU" << "kelum_rivu_pmu" << int(ImageFault::EmptyMd5)
                                                 << false;
    // The offer written pretty-printed, each text on a line of its own: the
    // same offer, and its file reference goes back without the layout.
    QTest::newRow("main controller, offer pretty-printed")
        << 1 << "Main Controller" << "kelum_rivu" << int(ImageFault::None) << true;
}

// Follows one device through accepted download, a declined confirmation, an accepted one and the
// finished run. Declining comes first so that the same download also proves that No leaves the
// image usable for a later Yes.
void tst_Updater::roadToFlashedController()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, series);
    QFETCH(int, fault);
    QFETCH(bool, pretty);
    // Set before opening, because the dialog shows this value as the current version. The choice
    // of key covers types 1 and 7 only; a row for another type needs its own key here.
    qAppModel::_instance->valueAt(type == 1 ? "fw_mc" : "fw_pmu") = QStringLiteral("0.9.0.0");
    websim::WebSim &web = rig->web.sim;
    web.setImageFault(ImageFault(fault));
    web.scenario(websim::Firmware).pretty = pretty;
    web.setOffers(websim::Offers::Uniform); // 1.0.0.1 for either device

    // Starts before the dialog opens, so that a line logged at any point of the download is
    // caught.
    auto log = std::make_unique<LogCapture>();
    rig->open(type);
    QCOMPARE(rig->dialog->ui.label_product->text(), name);
    QCOMPARE(rig->dialog->ui.label_version_cur->text(), QStringLiteral("0.9.0.0"));
    QVERIFY2(rig->note().contains(QStringLiteral("Checking for %1 firmware updates, please wait...").arg(name)),
             qPrintable(rig->note()));
    QVERIFY2(rig->waitStatus(QStringLiteral("Download successfully!")), qPrintable(rig->statuses.join('|')));
    // The matching lines are copied out before the capture is dropped. The count is compared
    // exactly: one for an offer without a checksum, none for a hashed image, so neither a missing
    // nor a repeated notice passes.
    const QStringList unhashed = log->tagged(QStringLiteral("Download"))
                                     .filter(QStringLiteral("the image was not hashed"));
    log.reset();
    QCOMPARE(unhashed.size(), fault == int(ImageFault::EmptyMd5) ? 1 : 0);
    QCOMPARE(rig->dialog->ui.label_version_new->text(), QStringLiteral("1.0.0.1"));
    QVERIFY(rig->dialog->ui.label_4->isVisible());
    QVERIFY(rig->dialog->ui.buttonUpgrade->isEnabled());
    // 2 is the accepted state. The refusal cases end at 0, and the cases with a delayed image see
    // 1 while it is on its way.
    QCOMPARE(rig->dialog->nDownloadState, 2);
    // The release note of the offered version is what the view shows.
    QCOMPARE(rig->dialog->ui.webView->url().toString(),
             web.baseUrl() + "/info?id=fw-" + series + "&type=0&language=en_US");

    // The check went out for this device; then the release note (fetched
    // by the web engine on its own) and the download with the file
    // reference, form-encoded, in either order.
    QTRY_COMPARE_WITH_TIMEOUT(web.requestsTo(websim::Info).size(), 1, testwait::kEventMs);
    const websim::LoggedRequest noteGet = web.requestsTo(websim::Info).first();
    QCOMPARE(noteGet.method, QByteArray("GET"));
    QCOMPARE(noteGet.target, "/info?id=fw-" + series.toUtf8() + "&type=0&language=en_US");
    // Only the check has a fixed place in the order: neither the note nor the image can be asked
    // for before the offer is known.
    QCOMPARE(web.requests().first().endpoint, websim::Firmware);
    const auto checks = web.requestsTo(websim::Firmware);
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks[0].field("series"), series.toUtf8());
    const auto downloads = web.requestsTo(websim::Image);
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads[0].fieldNames(), (QList<QByteArray>{"ssid", "id"}));
    QCOMPARE(downloads[0].field("ssid"), QByteArray("tok"));
    // For the main controller this is "fw-kelum_rivu-1.0.0.1.bin". In the pretty-printed row a
    // line break or indent left around the reference would make this comparison fail.
    QCOMPARE(downloads[0].field("id"), "fw-" + series.toUtf8() + "-1.0.0.1.bin");
    QCOMPARE(downloads[0].contentType, QByteArray("application/x-www-form-urlencoded"));

    // No: nothing is sent.
    rig->boxes.answer = 1;
    // The answer is an index into the box's buttons, "Yes" then "No", so 1 declines. The frames
    // are counted from here, so the later comparison shows what the click added and does not
    // depend on the loader having been silent before.
    const int before = rig->loaderFrames();
    rig->dialog->ui.buttonUpgrade->click();
    QCOMPARE(rig->boxes.boxes.size(), 1);
    QCOMPARE(rig->boxes.boxes[0].title, QStringLiteral("Warning"));
    QVERIFY(rig->boxes.boxes[0].text.contains(QStringLiteral("disconnect the power to all motors")));
    QCOMPARE(rig->boxes.boxes[0].buttons, (QStringList{"Yes", "No"}));
    // That nothing is sent can only be shown by giving a stray frame time to arrive before
    // counting again.
    rig->link.settle(300);
    QCOMPARE(rig->loaderFrames(), before);
    QVERIFY(rig->dialog->ui.buttonUpgrade->isEnabled());

    // Yes: the run starts and ends with the success box.
    rig->boxes.answer = 0;
    // Emptied so that the indices below count from this click: box 0 is the confirmation, box 1
    // the result.
    rig->boxes.boxes.clear();
    rig->dialog->ui.buttonUpgrade->click();
    // Readable straight after click() because the confirmation is answered inside the call, so the
    // run has already begun when it returns.
    QCOMPARE(rig->status(), QStringLiteral("Upgrading ,please wait..."));
    QVERIFY(rig->dialog->ui.progressBar->isVisible());
    QVERIFY(!rig->dialog->ui.buttonExit->isEnabled());
    QCOMPARE(rig->boxes.boxes.size(), 1); // the confirmation
    // The second box marks the end of the flashing. It gets a 30 second limit of its own, because
    // a whole image has to pass through the simulated link first.
    QVERIFY(QTest::qWaitFor([&] { return rig->boxes.boxes.size() == 2; }, 30000));
    QVERIFY2(rig->waitRunEnd(), qPrintable(rig->statuses.join('|')));
    QCOMPARE(rig->boxes.boxes[1].title, QStringLiteral("Success"));
    QCOMPARE(rig->boxes.boxes[1].text, QStringLiteral("Upgrade success! Please power cycle device!"));
    // The verify texts are required only of the device relayed over CAN. Searching from the
    // position of the "Verifying" entry onwards makes the order count: a success text before it
    // would not do.
    if (type != 1) {
        const int verifying = rig->statuses.indexOf(QStringLiteral("Verifying the data, Please wait..."));
        QVERIFY2(verifying >= 0, qPrintable(rig->statuses.join('|')));
        QVERIFY(rig->statuses.mid(verifying).join('|').contains(QStringLiteral("Verify Success!")));
    }
    QVERIFY(!rig->dialog->isVisible());
    QVERIFY(qPageButton::bEnableAll);
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    // Type 0 means that the dialog serves no device any more; together with the idle app status
    // and the unlocked tabs it shows that the run left nothing behind.
    QCOMPARE(rig->dialog->nDeviceType, 0);
    // Compares the bytes the simulated device of this type holds with the ones served, so a lost,
    // repeated or misplaced record fails even after a success box. Hex keeps a mismatch readable.
    QCOMPARE(rig->link.sim.flashedImage(quint8(type)).toHex(), web.image().toHex());
}

// The fault column spoils the offer or its image, the transport column the transfer. Rows that
// combine them show that a missing checksum does not relax the other checks.
void tst_Updater::downloadRefusals_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("transport"); // "", "cut" mid-body, "silent" server, "oversized", "503" status
    QTest::newRow("image one byte shorter") << int(ImageFault::WrongSize) << "";
    // With the row above, this puts the length one byte off on either side of the announced size,
    // so it has to match exactly; a mere upper or lower bound would let one of the two through.
    QTest::newRow("image one byte longer") << int(ImageFault::SizeLess) << "";
    QTest::newRow("MD5 of other bytes") << int(ImageFault::WrongMd5) << "";
    QTest::newRow("31 hex digits") << int(ImageFault::ShortMd5) << "";
    // The digest is right and only its letter case differs, yet the image is refused: the
    // comparison is case-sensitive.
    QTest::newRow("right checksum in upper case") << int(ImageFault::UpperCaseMd5) << "";
    QTest::newRow("connection reset mid-body") << int(ImageFault::None) << "cut";
    QTest::newRow("silent server") << int(ImageFault::None) << "silent";
    QTest::newRow("image running past its announced size") << int(ImageFault::None) << "oversized";
    // Without a checksum the length and the transfer still decide.
    QTest::newRow("offer without checksum, connection reset mid-body") << int(ImageFault::EmptyMd5) << "cut";
    QTest::newRow("offer without checksum, image past its size") << int(ImageFault::EmptyMd5) << "oversized";
    // The right bytes under an HTTP error status are no image either.
    QTest::newRow("right image under 503") << int(ImageFault::None) << "503";
}

// However the download fails, the dialog has to end the same way: no image kept, Upgrade disabled,
// Refresh offered, and a direct call of the upgrade slot without effect on the controller.
void tst_Updater::downloadRefusals()
{
    QFETCH(int, fault);
    QFETCH(QString, transport);
    rig->web.sim.setImageFault(ImageFault(fault));
    if (transport == "cut") {
        rig->web.sim.setMode(websim::Image, websim::BodyMode::Cut);
    } else if (transport == "silent") {
        // A silent server never ends the transfer, so only the timeout can. It is shortened before
        // the dialog opens, so that it already holds for the download.
        rig->dialog->setTransferTimeout(300);
        rig->web.sim.setMode(websim::Image, websim::BodyMode::Silent);
    } else if (transport == "oversized") {
        rig->web.sim.setMode(websim::Image, websim::BodyMode::Oversized);
    } else if (transport == "503") {
        rig->web.sim.setStatus(websim::Image, 503);
    }
    auto out = std::make_unique<StdoutCapture>();
    rig->open(1);
    // The result is kept and checked only after the capture is gone, because a failing check
    // prints to the same stdout and its message would be swallowed.
    const bool refused = rig->waitStatus(QStringLiteral("Download error! Please"));
    const QByteArray console = out->finish();
    out.reset();
    QVERIFY2(refused, qPrintable(rig->statuses.join('|')));
    // The network lines are required for transfer faults only; an image of the wrong size or
    // checksum arrives in full and is refused afterwards.
    if (!transport.isEmpty()) {
        QVERIFY2(console.contains("Network error : "), console.constData());
        QVERIFY(rig->statuses.join('|').contains(QStringLiteral("Network error, Please ")));
    }
    QVERIFY(console.contains("Download error:"));
    // An incomplete send proves that the transfer was broken off, not read to its end and then
    // thrown away.
    if (transport == "oversized") // dropped as soon as it passed the size
        QVERIFY(!rig->web.sim.oversizedProgress(websim::Image).complete);
    QVERIFY(!rig->dialog->ui.buttonUpgrade->isEnabled());
    QVERIFY(rig->dialog->ui.buttonRefresh->isVisible());
    QCOMPARE(rig->dialog->nDownloadState, 0);
    // The refused bytes are gone as well, so no later step can pick up an image that failed its
    // checks.
    QVERIFY(rig->dialog->firmwareData.isEmpty());
    // Nothing reaches the controller, even when the slot is called and the
    // confirmation answered Yes.
    rig->dialog->cmdUpgrade();
    // The question is asked even without an image, so the refusal has to come after the Yes. The
    // frame count and the idle engine below show that it does.
    QCOMPARE(rig->boxes.boxes.size(), 1);
    rig->link.settle(300);
    QCOMPARE(rig->loaderFrames(), 0);
    QVERIFY(!rig->engine->bActive);
}

// An empty status or note means that the row makes no demand on that text. The checks column is
// the total of firmware requests the server may see, including one made before the dialog is
// opened for the test.
void tst_Updater::checkRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("checks");
    QTest::newRow("no update (size 0)") << "none" << "" << "No firmware updates!" << 1;
    // The rest of the offer as it should be: size, checksum.
    QTest::newRow("offer without a version") << "nover" << "" << "No firmware updates!" << 1;
    QTest::newRow("offer without a file reference") << "noref" << "" << "No firmware updates!" << 1;
    QTest::newRow("service client refuses") << "busy" << "Network error! Please" << "" << 1;
    // Reopened while the check of its earlier opening is still awaited: the
    // refused check leaves no "please wait" of that one behind.
    QTest::newRow("service client refuses, earlier check awaited") << "busyagain" << "Network error! Please" << ""
                                                                   << 1;
    QTest::newRow("check got no answer") << "noanswer" << "Network error, Please" << "" << 1;
    QTest::newRow("check answered by a page that is no answer") << "html" << "Network error, Please" << "" << 1;
    // A gateway's error document under 503 carries a `code`: still no answer.
    QTest::newRow("check answered by an error document under 503") << "error503" << "Network error, Please" << ""
                                                                   << 1;
    QTest::newRow("check answered with its offer under 503") << "offer503" << "Network error, Please" << "" << 1;
    // (Reset mid-answer: a reset before the first byte has the network
    // library send the request again.)
    QTest::newRow("check connection reset mid-answer") << "cut" << "Network error, Please" << "" << 1;
    QTest::newRow("link down") << "down" << "Please connect to the controller!" << "" << 0;
    QTest::newRow("not logged in, configuration loaded") << "login" << "" << "" << 0;
}

// The branches only prepare the situation; the opening under test is the common one after them.
// The checks that follow apply to a group of situations where its members must look alike to the
// user.
void tst_Updater::checkRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, status);
    QFETCH(QString, note);
    QFETCH(int, checks);
    websim::WebSim &web = rig->web.sim;
    if (situation == "none") {
        web.setImageFault(ImageFault::NoUpdate);
    } else if (situation == "busy") {
        // A check of the same type still awaited: the client sends no other.
        web.scenario(websim::Firmware).delayMs = 3000;
        // Sent past the dialog, straight through the client. Waiting until the server has it makes
        // sure that the check is pending when the dialog opens, and the long delay keeps it
        // pending until the row is over.
        QVERIFY((&rig->web.client)->requestFirmware(1));
        QTRY_COMPARE_WITH_TIMEOUT(web.requestsTo(websim::Firmware).size(), 1, testwait::kEventMs);
    } else if (situation == "busyagain") {
        web.scenario(websim::Firmware).delayMs = 3000;
        rig->open(1);
        QTRY_COMPARE_WITH_TIMEOUT(web.requestsTo(websim::Firmware).size(), 1, testwait::kEventMs);
        // The note must be seen in its waiting state before the exit; otherwise its absence at the
        // end would prove nothing about clearing it.
        QTRY_VERIFY2_WITH_TIMEOUT(rig->note().contains(QStringLiteral("please wait")), qPrintable(rig->note()),
                                  testwait::kEventMs);
        rig->dialog->cmdExit();
    } else if (situation == "nover" || situation == "noref") {
        // Size and checksum are those of the real image, so the one empty field is the only ground
        // for treating the offer as no update.
        const QByteArray image = web.image();
        web.setBody(websim::Firmware,
                    "<reply><latest><id>fw-1</id><ver>" + QByteArray(situation == "nover" ? "" : "1.0.0.1")
                        + "</ver><files><f0 checksum=\""
                        + QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex() + "\" size=\""
                        + QByteArray::number(image.size()) + "\">" + QByteArray(situation == "noref" ? "" : "fw-1.bin")
                        + "</f0></files></latest></reply>");
    } else if (situation == "offer503") {
        web.setStatus(websim::Firmware, 503);
    } else if (situation == "cut") {
        web.setMode(websim::Firmware, websim::BodyMode::Cut);
    } else if (situation == "noanswer") {
        web.setMode(websim::Firmware, websim::BodyMode::Empty);
    } else if (situation == "html") {
        web.setMode(websim::Firmware, websim::BodyMode::Html);
    } else if (situation == "error503") {
        web.setBody(websim::Firmware, "<error><code>503</code><message>Service Unavailable</message></error>");
        web.setStatus(websim::Firmware, 503);
    } else if (situation == "down") {
        rig->link.stopWatchingPort();
        uvo::g_SimpleDevIo.DevClose();
        // The closed port is noticed through events. Opening the dialog before bConnected drops
        // could still find the link up and send a check.
        QTRY_VERIFY_WITH_TIMEOUT(!SingletonEx<qConnector>::_instance->bConnected, testwait::kEventMs);
    } else if (situation == "login") {
        // The empty ssid makes this the logged-out case. With the configuration marked as loaded,
        // the missing login is what remains to stop the check.
        qAppModel::_instance->valueAt("ssid").clear();
        (&rig->web.client)->bConfigLoaded = true;
    }
    rig->open(1);
    if (!note.isEmpty())
        QTRY_VERIFY2_WITH_TIMEOUT(rig->note().contains(note), qPrintable(rig->note()), testwait::kEventMs);
    // The status may follow an answer still on its way (an empty one, say).
    if (!status.isEmpty())
        QTRY_VERIFY2_WITH_TIMEOUT(rig->status().contains(status), qPrintable(rig->status()), testwait::kEventMs);
    // Leaves time for a request that should not be sent; counting at once could miss it.
    rig->link.settle(300);
    // For "busy" the one request is the test's own and for "busyagain" that of the first opening,
    // so 1 means that the opening under test added none.
    QCOMPARE(web.requestsTo(websim::Firmware).size(), checks);
    QVERIFY(web.requestsTo(websim::Image).isEmpty());
    QVERIFY(!rig->dialog->ui.buttonUpgrade->isEnabled());
    QCOMPARE(rig->dialog->nDownloadState, 0);
    // The three groups differ in what the user may be told. "down" and "login" belong to none of
    // them, so the Refresh button is not checked there.
    const bool noAnswer = situation == "noanswer" || situation == "html" || situation == "error503"
        || situation == "offer503" || situation == "cut";
    const bool noUpdate = situation == "none" || situation == "nover" || situation == "noref";
    const bool refused = situation == "busy" || situation == "busyagain";
    if (noUpdate || refused || noAnswer)
        QVERIFY(rig->dialog->ui.buttonRefresh->isVisible());
    if (noAnswer || refused) {
        // A check without a usable answer must not claim that there is no update, since nothing
        // was learned about one.
        QVERIFY2(!rig->note().contains(QStringLiteral("No firmware updates!")), qPrintable(rig->note()));
        // The check is over: nothing is awaited any more.
        QVERIFY2(!rig->note().contains(QStringLiteral("please wait")), qPrintable(rig->note()));
        QVERIFY(!rig->dialog->ui.label_4->isVisible());
    }
    if (noUpdate)
        QVERIFY(!rig->dialog->ui.label_4->isVisible());
    QCOMPARE(rig->loaderFrames(), 0);
}

// The offer's size decides before anything is fetched: none (0, or no
// number) is no update; a size the device's loader cannot take - negative,
// above its ceiling, or a number past any integer type - is refused with
// the download-error text and a note that says why (the download would be
// held in memory up to the announced size). At the ceiling the download
// goes out (and fails here on its length: the stand-in's image is small).
void tst_Updater::offerSizeCeiling_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("size"); // empty: the stand-in's "image huge"
    QTest::addColumn<QString>("outcome"); // "none", "refused" or "fetched"
    // The ceilings come to 16,776,448 and 8,388,224 bytes, and the boundary rows use exactly these
    // values or one more.
    const int wide = 256 * 65533, narrow = 128 * 65533;
    // Takes 64 bits so that the sizes beyond the 32-bit range reach the offer unshortened.
    const auto n = [](qint64 v) { return QByteArray::number(v); };
    QTest::newRow("controller, -5 bytes") << 1 << QByteArray("-5") << "refused";
    QTest::newRow("controller, 0 bytes") << 1 << QByteArray("0") << "none";
    // Text without a number counts as no offer, unlike a number too large to store, which is
    // refused. A parser that reports both as plain failure could not tell these rows apart.
    QTest::newRow("controller, size abc") << 1 << QByteArray("abc") << "none";
    QTest::newRow("controller, 2,000,000,000 bytes") << 1 << QByteArray() << "refused";
    // Cut to a signed 32-bit number this would be -1,294,967,296, still refused by its sign. The
    // 4,294,967,296 of the next row would become 0 and pass for "no update", which is why both are
    // tried.
    QTest::newRow("controller, 3,000,000,000 bytes") << 1 << n(3000000000) << "refused";
    // A size past what a 32-bit number holds is still a size, not "none".
    QTest::newRow("controller, 4,294,967,296 bytes") << 1 << n(qint64(1) << 32) << "refused";
    QTest::newRow("PMU, 99,999,999,999 bytes") << 7 << n(99999999999) << "refused";
    // And so is one past what any integer type holds.
    QTest::newRow("controller, 20 nines") << 1 << QByteArray("99999999999999999999") << "refused";
    QTest::newRow("PMU, minus 20 nines") << 7 << QByteArray("-99999999999999999999") << "refused";
    QTest::newRow("controller, one byte past") << 1 << n(wide + 1) << "refused";
    // The ceiling itself is allowed: 16,776,448 is fetched, while 16,776,449 in the row above is
    // refused.
    QTest::newRow("controller, at the ceiling") << 1 << n(wide) << "fetched";
    QTest::newRow("PMU, one byte past") << 7 << n(wide + 1) << "refused";
    QTest::newRow("gimbal IMU, one byte past") << 17 << n(narrow + 1) << "refused";
    QTest::newRow("gimbal IMU, at the ceiling") << 17 << n(narrow) << "fetched";
    // This size is fetched for the controller and refused here, so the ceiling has to follow the
    // device type and cannot be one shared limit.
    QTest::newRow("gimbal IMU, the controller's ceiling") << 17 << n(wide) << "refused";
    QTest::newRow("gimbal IMU, -5 bytes") << 17 << QByteArray("-5") << "refused";
}

// Both "refused" and "fetched" end in the same download-error status, the latter because the
// served image is shorter than announced. The image request count, the console line and the note
// tell them apart.
void tst_Updater::offerSizeCeiling()
{
    QFETCH(int, type);
    QFETCH(QByteArray, size);
    QFETCH(QString, outcome);
    websim::WebSim &web = rig->web.sim;
    if (size.isEmpty()) {
        web.setImageFault(ImageFault::HugeSize);
    } else {
        // The checksum fits the served image, so it gives no reason for a refusal and the size
        // alone decides.
        const QByteArray md5 = QCryptographicHash::hash(web.image(), QCryptographicHash::Md5).toHex();
        web.setBody(websim::Firmware, "<reply><latest><id>fw</id><ver>1.0.0.1</ver><files><f0 checksum=\""
                                          + md5 + "\" size=\"" + size + "\">fw.bin</f0></files></latest></reply>");
    }
    auto out = std::make_unique<StdoutCapture>();
    rig->open(type);
    const QString checking = QStringLiteral("Checking for %1 firmware updates, please wait...")
                                 .arg(qUpdater::getUpdateModuleName(type));
    // "none" shows itself in the note, the other outcomes in the status. The result is judged
    // after the capture has ended, so that a failure message stays visible.
    bool ended = false;
    if (outcome == "none")
        ended = QTest::qWaitFor([&] { return rig->note().contains(QStringLiteral("No firmware updates!")); },
                                testwait::kEventMs);
    else
        ended = rig->waitStatus(QStringLiteral("Download error! Please"));
    const QByteArray console = out->finish();
    out.reset();
    QVERIFY2(ended, qPrintable(rig->statuses.join('|') + " / " + rig->note()));
    QCOMPARE(web.requestsTo(websim::Firmware).size(), 1);
    QCOMPARE(web.requestsTo(websim::Image).size(), outcome == "fetched" ? 1 : 0);
    QCOMPARE(console.contains("refused: at most"), outcome == "refused");
    // The note says what happened, not that the check is still going on.
    QVERIFY2(!rig->note().contains(checking), qPrintable(rig->note()));
    QCOMPARE(rig->note().contains(QStringLiteral("The size of the offered firmware is not one this device can take!")),
             outcome == "refused");
    if (outcome == "none")
        QVERIFY2(!rig->status().contains(QStringLiteral("error")), qPrintable(rig->status()));
    // The label may be visible only where the offer was accepted for download; after no offer or a
    // refused one it must be hidden.
    QVERIFY(!rig->dialog->ui.label_4->isVisible() || outcome == "fetched");
    QVERIFY(!rig->dialog->ui.buttonUpgrade->isEnabled());
    QVERIFY(rig->dialog->ui.buttonRefresh->isVisible());
    QCOMPARE(rig->dialog->nDownloadState, 0);
    QVERIFY(rig->dialog->firmwareData.isEmpty());
    QCOMPARE(rig->loaderFrames(), 0);
}

// The rows fail at different stages: while records are written, in the verify after them, and
// before the loader takes anything.
void tst_Updater::flashFailures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("line");
    QTest::newRow("result 1 on a record") << 1 << "record" << "Upgrade Error!";
    QTest::newRow("the verify fails") << 7 << "verify" << "Verify Failed!";
    QTest::newRow("loader never ready") << 7 << "never"
                                        << "Upgrade timeout! Please power cycle device and try again!";
}

// The first two faults come back from the simulator and end the run by themselves. The third is
// silence, which the dialog's stall count has to notice, so that row drives the progress ticks by
// hand.
void tst_Updater::flashFailures()
{
    QFETCH(int, type);
    QFETCH(QString, fault);
    QFETCH(QString, line);
    kelumsim::SimController &sim = rig->link.sim;
    if (fault == "record")
        sim.failFlashRecord(3);
    else if (fault == "verify")
        sim.setFailVerify(true);
    else
        sim.setLoaderNeverReady(true);
    QVERIFY(downloadFor(type));
    if (fault == "never") {
        // The engine would give up on its own later: drive the stall count.
        rig->engine->setTickInterval(600000);
    }
    // In the "never" row the engine's tick has been stretched to 600,000 by now, so its own
    // timeout cannot get ahead of the dialog's count.
    rig->dialog->ui.buttonUpgrade->click();
    QVERIFY(qAppModel::_instance->getAppStatus() == 1);
    if (fault == "never") {
        // With the timer stopped, only the calls below count as ticks, and the limit is hit at an
        // exact, repeatable call.
        rig->dialog->progressTimer.stop();
        // These kStallTicks calls without progress have to be tolerated; the timeout text may
        // appear only on the call after them.
        for (int i = 0; i < qUpdater::kStallTicks; ++i)
            rig->dialog->refreshProgress();
        QVERIFY(!rig->statuses.join('|').contains(line));
        rig->dialog->refreshProgress(); // the 301st unchanged tick
        QCOMPARE(rig->status(), "<div style=\"color: red;\">" + line + "</div>");
        // The stalled tick stops the engine but shows no result yet: the single box is still the
        // confirmation. The failure box belongs to the following tick, which finds the engine
        // finished.
        QVERIFY(rig->engine->bFinished);
        QVERIFY(rig->boxes.boxes.size() == 1);
        rig->dialog->refreshProgress(); // the next tick ends the run
    }
    QVERIFY2(rig->waitRunEnd(), qPrintable(rig->statuses.join('|')));
    QVERIFY2(rig->statuses.join('|').contains(line), qPrintable(rig->statuses.join('|')));
    // Before :: the name rig is looked up among namespaces and types only, so it means the
    // namespace here although the class has a member of the same name. The last box is the result,
    // after the confirmation.
    const rig::BoxLog::Box &box = rig->boxes.boxes.last();
    QCOMPARE(box.title, QStringLiteral("Failure"));
    QCOMPARE(box.text, QStringLiteral("Upgrade failure! Please power cycle device and try again!"));
    QVERIFY(!rig->dialog->isVisible());
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    QVERIFY(qPageButton::bEnableAll);
}

void tst_Updater::ignoredCheckResults_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("another device type") << "type";
    QTest::newRow("dialog hidden") << "hidden";
    QTest::newRow("while flashing") << "flashing";
}

// Puts a marker in the note and then hands the dialog a result it must ignore. A result that was
// taken would replace the marker, change the download state or request an image.
void tst_Updater::ignoredCheckResults()
{
    QFETCH(QString, situation);
    // With no update on offer, the dialog's own check ends with nothing downloading, so any later
    // state change comes from the injected result.
    rig->web.sim.setImageFault(ImageFault::NoUpdate);
    rig->open(1);
    // The dialog's own answer has to be in before the marker is set, or it could overwrite the
    // marker later.
    QTRY_VERIFY_WITH_TIMEOUT(rig->note().contains(QStringLiteral("No firmware updates!")), testwait::kEventMs);
    rig->dialog->setNotesInfoText(QStringLiteral("marker"));
    FirmwareDataInfo info;
    // Only the "type" row uses a foreign device. The others send a matching one, so that being
    // hidden or flashing is the sole reason to ignore it.
    info.deviceId = situation == "type" ? 7 : 1;
    info.size = 100;
    info.url = QStringLiteral("fw");
    if (situation == "hidden")
        rig->dialog->hide();
    if (situation == "flashing")
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
    emit (&rig->web.client)->firmwareCheckResult(info);
    rig->link.settle(200);
    QVERIFY(rig->note().contains(QStringLiteral("marker")));
    QCOMPARE(rig->dialog->nDownloadState, 0);
    QVERIFY(rig->web.sim.requestsTo(websim::Image).isEmpty());
}

void tst_Updater::secondResultDuringDownloadOnlyLogs()
{
    // The delay holds the dialog in state 1 long enough for the second result to arrive during the
    // download.
    rig->web.sim.scenario(websim::Image).delayMs = 1500;
    rig->open(1);
    QTRY_COMPARE_WITH_TIMEOUT(rig->dialog->nDownloadState, 1, testwait::kEventMs);
    LogCapture log;
    const QString shown = rig->status();
    FirmwareDataInfo info;
    info.deviceId = 1;
    // Size and reference differ from the running download, so taking them over would spoil its
    // length check or cause a second request.
    info.size = 5;
    info.url = QStringLiteral("other");
    emit (&rig->web.client)->firmwareCheckResult(info);
    // Checked without waiting, which relies on the result being handled inside the emit.
    QVERIFY2(log.messages().contains(QStringLiteral("Downloading Status:1")), qPrintable(log.text));
    QCOMPARE(rig->status(), shown);
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
    // Counted after the first download has ended, so a second one merely put off until then would
    // be caught too.
    QCOMPARE(rig->web.sim.requestsTo(websim::Image).size(), 1);
}

void tst_Updater::refreshDuringDownloadChangesNothing()
{
    rig->web.sim.scenario(websim::Image).delayMs = 1500;
    rig->open(1);
    QTRY_COMPARE_WITH_TIMEOUT(rig->dialog->nDownloadState, 1, testwait::kEventMs);
    const QString shown = rig->status();
    // The number of status messages is compared as well as the text, because rewriting the same
    // text would leave the label unchanged.
    const int statuses = rig->statuses.size();
    StdoutCapture out;
    rig->dialog->cmdRefresh();
    QVERIFY(out.finish().contains("Firmware is downloading ...refresh not permitted!"));
    QCOMPARE(rig->status(), shown);
    QCOMPARE(rig->statuses.size(), statuses);
    QCOMPARE(rig->dialog->nDownloadState, 1);
    // Still the one check from opening: the refused refresh sent none of its own.
    QCOMPARE(rig->web.sim.requestsTo(websim::Firmware).size(), 1);
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
}

void tst_Updater::linkComingUpClosesEvenHidden()
{
    QVERIFY(downloadFor(1));
    // Hidden with an accepted image, so type 1 and state 2 are still held. The reopened link has
    // to clear both to 0, whether or not the window is on screen.
    rig->dialog->hide();
    qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    QVERIFY(rig->link.reopen());
    QCOMPARE(rig->dialog->nDeviceType, 0);
    QCOMPARE(rig->dialog->nDownloadState, 0);
    QVERIFY(!rig->dialog->isVisible());
    QVERIFY(rig->dialog->ui.buttonExit->isEnabled());
}

// Escape would normally reject a QDialog. It is also sent to a child button, since a key the
// button does not use passes up to the dialog. The download must carry on to its end afterwards.
void tst_Updater::escapeDoesNotClose()
{
    rig->open(1);
    QTest::keyClick(rig->dialog.get(), Qt::Key_Escape);
    QTest::keyClick(rig->dialog->ui.buttonExit, Qt::Key_Escape);
    QVERIFY(rig->dialog->isVisible());
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
}

void tst_Updater::dragsByItsBackground()
{
    rig->open(1);
    QVERIFY(QTest::qWaitForWindowExposed(rig->dialog.get()));
    rig->dialog->move(100, 100);
    // The window system may apply a move late, and the drag is measured from this position, so it
    // has to be reached first.
    QTRY_COMPARE_WITH_TIMEOUT(rig->dialog->pos(), QPoint(100, 100), testwait::kEventMs);
    // A frameless window: pressed on its background, it follows the mouse.
    QWidget *d = rig->dialog.get();
    // From the press at (200, 12) to the move at (260, 52) the mouse travels (60, 40); added to
    // the start at (100, 100) this gives the expected (160, 140).
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(200, 12));
    QTest::mouseMove(d, QPoint(260, 52));
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(260, 52));
    QTRY_COMPARE_WITH_TIMEOUT(rig->dialog->pos(), QPoint(160, 140), testwait::kEventMs);
    // Moves after the release leave it where it is.
    QTest::mouseMove(d, QPoint(10, 10));
    // Gives a wrongly followed move time to take effect before the position is read.
    QTest::qWait(50);
    QCOMPARE(rig->dialog->pos(), QPoint(160, 140));
}

// By the time the Yes arrives the link is up again, so looking at the connection alone would let
// the run start. The link coming up has closed the dialog, and the answer to the old question must
// no longer count.
void tst_Updater::linkBounceDuringConfirmationFlashesNothing()
{
    QVERIFY(downloadFor(1));
    // While the box is open the link goes down and comes back up.
    KelumMessageBox::setResponder([this](QMessageBox &box) {
        // This responder takes the place of the one that fills the box log, so the box is recorded
        // by hand. Its buttons are left empty because they are not checked here.
        rig->boxes.boxes << rig::BoxLog::Box{box.windowTitle(), box.text(), {}};
        QVERIFY(rig->link.reopen());
        box.buttons().value(0)->click(); // Yes
    });
    rig->dialog->cmdUpgrade();
    rig->link.settle(500);
    QCOMPARE(rig->boxes.boxes.size(), 1);
    QCOMPARE(rig->loaderFrames(), 0);
    QVERIFY(!rig->engine->bActive);
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    QVERIFY(!rig->dialog->isVisible());
}

void tst_Updater::appStatusOfOthersIsLeftAlone_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("parameter load") << int(qAppModel::APP_STATUS_LOADING);
    QTest::newRow("restore") << int(qAppModel::APP_STATUS_RESETTING);
}

// The dialog may end only the app status of its own flashing. Opening, downloading, refreshing and
// exiting must each leave a foreign status in place, or the other work would look finished while
// it still runs.
void tst_Updater::appStatusOfOthersIsLeftAlone()
{
    QFETCH(int, status);
    qAppModel::_instance->setAppStatus(status);
    // A forced open while the other work runs: entering runs the check,
    // which shuts any flashing run down.
    rig->open(1);
    QCOMPARE(qAppModel::_instance->getAppStatus(), status);
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
    QCOMPARE(qAppModel::_instance->getAppStatus(), status);
    rig->dialog->cmdRefresh();
    QCOMPARE(qAppModel::_instance->getAppStatus(), status);
    rig->dialog->cmdExit();
    QCOMPARE(qAppModel::_instance->getAppStatus(), status);
    QVERIFY(!rig->dialog->isVisible());
    // The flashing state itself is what Exit ends.
    qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
    // The same exit that left the foreign status alone now resets it to 0, so the difference lies
    // in the status found and not in the call.
    rig->dialog->cmdExit();
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
}

// Clicks links inside a real release note and then emits addresses directly, so the rule is tested
// both behind the web page and at the dialog's own slot.
void tst_Updater::onlyWebLinksReachTheDesktop()
{
    OpenedUrls opened;
    // The unwanted schemes get the recorder too, so that a file or share let through lands in the
    // list instead of starting a program on the host.
    const QStringList schemes{"http", "https", "file", "smb"};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &opened, "open");
    // A release note with links of every kind.
    rig->web.sim.setBody(websim::Info,
                         "<html><body><a id='a' href='http://example.test/a'>a</a>"
                         "<a id='b' href='https://example.test/b' target='_blank'>b</a>"
                         "<a id='c' href='file:///etc/passwd'>c</a></body></html>");
    qWebView *view = rig->dialog->ui.webView;
    QWebEngineView *engineView = view; // its page, under the member of that name
    // Created before the dialog opens, so that the end of the note's loading cannot be missed.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    rig->open(1);
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
    const QUrl note = view->url();
    // The links exist only once the note itself has loaded. Checking address and success together
    // keeps an earlier blank page or a failed load from passing.
    QTRY_VERIFY_WITH_TIMEOUT(engineView->page() && engineView->page()->url() == note && !loaded.isEmpty()
                                 && loaded.last().value(0).toBool(),
                             testwait::kEventMs);
    for (const char *id : {"a", "b", "c"})
        engineView->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click();").arg(id));
    // Two of the three clicks may arrive. The final comparison is left until after the settling
    // below, which gives a wrongly opened file link time to show up.
    QTRY_COMPARE_WITH_TIMEOUT(opened.urls.size(), 2, testwait::kEventMs);
    // Addresses that reach the dialog some other way meet the same rule.
    for (const char *u : {"file:///etc/hosts", "smb://host/share", "javascript:alert(1)", ""})
        emit view->linkClicked(QUrl(QString::fromLatin1(u)));
    rig->link.settle(300);
    // The handlers point at the local recorder, so they are removed before it goes out of scope.
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(opened.urls, (QList<QUrl>{QUrl("http://example.test/a"), QUrl("https://example.test/b")}));
    // The view never left the note.
    QCOMPARE(engineView->page()->url(), note);
    // A single fetch of the note shows that the clicks did not reload it either, which the
    // unchanged address alone would not reveal.
    QCOMPARE(rig->web.sim.requestsTo(websim::Info).size(), 1);
}

// Two classes with Q_OBJECT are defined in this source file, so their moc file has to be included
// after them or their meta-objects would be missing at link time.
KELUM_WEB_TEST_MAIN(tst_Updater)
#include "tst_updater.moc"

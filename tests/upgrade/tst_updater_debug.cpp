// The upgrade dialog's hidden debug-mode query against the local web
// stand-in: the key sequence typed into the dialog, the credentials dialog
// and its checks, the query's fields and every kind of answer.
#include "Fonts.h"
#include "LogCapture.h"
#include "StdoutCapture.h"
#include "UpdaterRig.h"
#include "qDebugModeCheckDlg.h"

#include "WebTestMain.h"
#include "WaitBound.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Answers the credentials dialog whenever it is open: types the user name
// and password (null: leaves the field), then clicks OK (or presses the key
// in 'confirmKey' in the field in 'confirmIn', as a user who types on), or
// Cancel when 'cancel' is set. Each opening is counted.
class CredentialsResponder : public QObject {
public:
    // Tests set the fields after constructing this and before typing. That is early enough,
    // because the timer can only fire once events are processed.
    explicit CredentialsResponder(qUpdater *updater) : dialog(updater)
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *dlg = dialog->findChild<qDebugModeCheckDlg *>();
            // One dialog object is answered once, however many ticks find it visible. The mark is
            // a QPointer, which clears itself when the dialog is destroyed, so a later dialog that
            // happens to get the same address is still counted as a new opening.
            if (!dlg || !dlg->isVisible() || dlg == handled)
                return;
            // Marked before any click, so a tick that arrives while a click is still being handled
            // does not answer the same dialog again.
            handled = dlg;
            ++openings;
            if (cancel) {
                dlg->ui.pushButtonCancel->click();
                return;
            }
            // Each index is one attempt in the same opening, so passwords needs at least as many
            // entries as users. With users "" and "u", the first attempt is refused and leaves the
            // dialog open, and the second is typed into it.
            for (int i = 0; i < users.size(); ++i) {
                dlg->ui.lineEditUsername->setText(users[i]);
                dlg->ui.lineEditPassword->setText(passwords[i]);
                // Key_unknown stands for the mouse. With a real key, a confirmIn other than
                // "user", the empty default included, sends the key to the password field.
                if (confirmKey == Qt::Key_unknown)
                    dlg->ui.pushButtonOK->click();
                else
                    QTest::keyClick(confirmIn == "user" ? dlg->ui.lineEditUsername : dlg->ui.lineEditPassword,
                                    confirmKey, confirmKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                // Recorded after every attempt, the accepted one too, so the list can be longer
                // than the number of refusals.
                tips << dlg->ui.label_tips->text();
                // The widget that took the focus last (the window itself
                // may be inactive on a bare X server).
                QWidget *f = dlg->focusWidget();
                focus << (f == dlg->ui.lineEditUsername ? "user"
                          : f == dlg->ui.lineEditPassword ? "password" : "");
                if (!dlg->isVisible())
                    return;
            }
            // All attempts were refused. Cancel closes the dialog, so the typed sequence can end
            // and a test can check that the dialog is back in its idle state.
            dlg->ui.pushButtonCancel->click();
        });
        timer.start();
    }

    qUpdater *dialog;
    QTimer timer;
    QPointer<qDebugModeCheckDlg> handled;
    bool cancel = false;
    Qt::Key confirmKey = Qt::Key_unknown;
    QString confirmIn;
    // By default a single attempt with the demo account. A test that replaces one list must keep
    // both at matching lengths.
    QStringList users{QString::fromLatin1(websim::WebSim::kDemoEmail)};
    QStringList passwords{QString::fromLatin1(websim::WebSim::kDemoPassword)};
    int openings = 0;
    QStringList tips;
    QStringList focus;
};

// Takes only a to z, "E" and "N". A letter becomes its distance from 'a' added to Key_A: 'k' is 10
// further, which gives Key_K. Another character would give an unrelated key code.
void typeKeys(QWidget *w, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == 'E')
            QTest::keyClick(w, Qt::Key_Escape);
        else if (c == 'N')
            QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(w, Qt::Key(Qt::Key_A + (c.toLatin1() - 'a')));
    }
}

} // namespace

class tst_UpdaterDebug : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keySequence_data();
    void keySequence();
    void credentialChecks_data();
    void credentialChecks();
    void enterConfirms_data();
    void enterConfirms();
    void queryFieldsInOrder();
    void answers_data();
    void answers();
    void redirects_data();
    void redirects();
    void acceptedDuringDownload();

private:
    std::unique_ptr<UpdaterRig> rig;
};

void tst_UpdaterDebug::initTestCase()
{
    KelumFonts::setupApplication(*qobject_cast<QApplication *>(qApp));
}

void tst_UpdaterDebug::init()
{
    rig = std::make_unique<UpdaterRig>();
    // When this fails, Qt Test skips the test function, so the tests need not check the rig again.
    QVERIFY(rig->start());
    // Opened without an update on offer: nothing downloads behind the query.
    rig->web.sim.setImageFault(websim::ImageFault::NoUpdate);
    rig->open(1);
    // The check made on opening must be over before the fault is lifted. Lifted sooner, it could
    // let that check find an image and start a download.
    QTRY_VERIFY_WITH_TIMEOUT(rig->note().contains(QStringLiteral("No firmware updates!")), testwait::kEventMs);
    rig->web.sim.setImageFault(websim::ImageFault::None);
}

void tst_UpdaterDebug::cleanup()
{
    rig.reset();
}

void tst_UpdaterDebug::keySequence_data()
{
    // Letters, "E" Escape, "N" the keypad Enter key.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("openings");
    QTest::newRow("complete sequence") << "krdm" << 1;
    // The x spoils the k and r before it, so the d and m that follow complete nothing.
    QTest::newRow("wrong key") << "krxdm" << 0;
    // The second k starts the sequence anew instead of spoiling it: k, r, then k, r, d, m gives
    // one opening.
    QTest::newRow("restart mid-way") << "krkrdm" << 1;
    QTest::newRow("Escape") << "krEdm" << 0;
    QTest::newRow("keypad Enter") << "krdNm" << 0;
    // The first m completes krdm and opens the dialog. After the Cancel the second m opens it
    // again, which makes two. The next row types the same key with no krd before it and must open
    // nothing.
    QTest::newRow("fourth key alone after a Cancel") << "krdmm" << 2;
    QTest::newRow("fourth key alone, fresh") << "m" << 0;
}

void tst_UpdaterDebug::keySequence()
{
    QFETCH(QString, keys);
    QFETCH(int, openings);
    CredentialsResponder answer(rig->dialog.get());
    answer.cancel = true;
    // The signal and the dialog are counted separately, so a signal without a dialog, or the
    // reverse, fails the test.
    QSignalSpy spy(rig->dialog.get(), &qUpdater::enterDebugMode);
    typeKeys(rig->dialog.get(), keys);
    QCOMPARE(spy.size(), openings);
    QCOMPARE(answer.openings, openings);
    QCOMPARE(rig->dialog->nDebugState, 0);
    QVERIFY(rig->dialog->isVisible()); // Escape did not close it either
    QVERIFY(rig->web.sim.requestsTo(websim::Debug).isEmpty());
}

void tst_UpdaterDebug::credentialChecks_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("passwords");
    // tips and focus list only what the refused attempts must leave behind, in order. A row with
    // no refusal has both empty.
    QTest::addColumn<QStringList>("tips");
    QTest::addColumn<QStringList>("focus");
    QTest::addColumn<bool>("sent");
    QTest::newRow("user name empty") << QStringList{""} << QStringList{"pw"}
                                     << QStringList{"User name can not be null"} << QStringList{"user"} << false;
    QTest::newRow("password empty") << QStringList{"u"} << QStringList{""}
                                    << QStringList{"Password can not be null"} << QStringList{"password"} << false;
    // Both fields are empty in the first attempt, yet only the user name is complained about, as
    // it is checked first. The second attempt goes out with "u" and "pw".
    QTest::newRow("corrected, then sent") << QStringList{"", "u"} << QStringList{"", "pw"}
                                          << QStringList{"User name can not be null"} << QStringList{"user"} << true;
    // Only an empty field is refused. The blanks must also arrive untrimmed, one in the user name
    // and two in the password.
    QTest::newRow("blanks are accepted") << QStringList{" "} << QStringList{"  "} << QStringList{}
                                         << QStringList{} << true;
}

void tst_UpdaterDebug::credentialChecks()
{
    QFETCH(QStringList, users);
    QFETCH(QStringList, passwords);
    QFETCH(QStringList, tips);
    QFETCH(QStringList, focus);
    QFETCH(bool, sent);
    CredentialsResponder answer(rig->dialog.get());
    answer.users = users;
    answer.passwords = passwords;
    typeKeys(rig->dialog.get(), QStringLiteral("krdm"));
    // Only the leading entries are compared, since the responder also records the attempt that
    // closed the dialog. In "corrected, then sent" it holds two entries and one is expected.
    QCOMPARE(answer.tips.mid(0, tips.size()), tips);
    QCOMPARE(answer.focus.mid(0, focus.size()), focus);
    if (!sent) {
        // A request that must not come cannot be waited for, so the log is read after a pause in
        // which a late one could still arrive.
        rig->link.settle(200);
        QVERIFY(rig->web.sim.requestsTo(websim::Debug).isEmpty());
        QCOMPARE(rig->dialog->nDebugState, 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig->web.sim.requestsTo(websim::Debug).size(), 1, testwait::kEventMs);
    const websim::LoggedRequest r = rig->web.sim.requestsTo(websim::Debug).first();
    // The last pair is the one that was accepted; the earlier ones must not have been sent.
    QCOMPARE(r.field("user"), users.last().toUtf8());
    QCOMPARE(r.field("password"), passwords.last().toUtf8());
}

// The user types the user name and the password and confirms with Return
// or the keypad's Enter, as in any form: that is OK, never Cancel.
void tst_UpdaterDebug::enterConfirms_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("field");
    QTest::newRow("Return in the password") << int(Qt::Key_Return) << "password";
    QTest::newRow("keypad Enter in the password") << int(Qt::Key_Enter) << "password";
    QTest::newRow("Return in the user name") << int(Qt::Key_Return) << "user";
}

void tst_UpdaterDebug::enterConfirms()
{
    QFETCH(int, key);
    QFETCH(QString, field);
    // The responder keeps its default demo account. If the key acted as Cancel, no query would go
    // out and the wait below would run out.
    CredentialsResponder answer(rig->dialog.get());
    answer.confirmKey = Qt::Key(key);
    answer.confirmIn = field;
    typeKeys(rig->dialog.get(), QStringLiteral("krdm"));
    QTRY_COMPARE_WITH_TIMEOUT(rig->web.sim.requestsTo(websim::Debug).size(), 1, testwait::kEventMs);
    const websim::LoggedRequest r = rig->web.sim.requestsTo(websim::Debug).first();
    QCOMPARE(r.field("user"), QByteArray(websim::WebSim::kDemoEmail));
    QCOMPARE(r.field("password"), QByteArray(websim::WebSim::kDemoPassword));
}

void tst_UpdaterDebug::queryFieldsInOrder()
{
    // Switching to device type 7 runs the firmware check again, so the fault is set once more to
    // keep that check from downloading an image.
    rig->web.sim.setImageFault(websim::ImageFault::NoUpdate);
    rig->dialog->nDeviceType = 7;
    // The note still holds the "No firmware updates!" from init(). Without clearing it, the wait
    // below would succeed before the new check was answered.
    rig->dialog->setNotesInfoText(QString());
    rig->dialog->doEnterPage();
    QTRY_VERIFY_WITH_TIMEOUT(rig->note().contains(QStringLiteral("No firmware updates!")), testwait::kEventMs);
    rig->web.sim.setImageFault(websim::ImageFault::None);
    CredentialsResponder answer(rig->dialog.get());
    auto out = std::make_unique<StdoutCapture>();
    LogCapture log;
    typeKeys(rig->dialog.get(), QStringLiteral("krdm"));
    // Kept in a variable and checked only after the capture has ended, so that a failure is
    // reported outside the captured output.
    const bool done = rig->waitStatus(QStringLiteral("Download successfully!"));
    const QByteArray printed = out->finish() + log.text.toUtf8();
    out.reset();
    QVERIFY(done);
    QCOMPARE(rig->web.sim.requestsTo(websim::Debug).size(), 1);
    const websim::LoggedRequest r = rig->web.sim.requestsTo(websim::Debug).first();
    QCOMPARE(r.method, QByteArray("POST"));
    // Comparing the whole list catches a missing or additional field as well as a changed order.
    QCOMPARE(r.fieldNames(), (QList<QByteArray>{"ssid", "series", "debug", "user", "password"}));
    QCOMPARE(r.field("ssid"), QByteArray("tok"));
    QCOMPARE(r.field("series"), QByteArray("kelum_rivu_pmu"));
    QCOMPARE(r.field("debug"), QByteArray("1"));
    QCOMPARE(r.field("user"), QByteArray(websim::WebSim::kDemoEmail));
    // Plain, as the service expects it for this query.
    QCOMPARE(r.field("password"), QByteArray(websim::WebSim::kDemoPassword));
    // The credentials never reach the console.
    QVERIFY(!printed.contains("password="));
    QVERIFY(!printed.contains("demo@kelum.test"));
}

void tst_UpdaterDebug::answers_data()
{
    // A body may begin with an HTTP status and a colon, and a single blank asks for a reply with
    // no content.
    QTest::addColumn<QByteArray>("body"); // empty: the stand-in's own answer
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("note");
    // The number of image requests expected, also used as a yes or no for whether to wait for a
    // download.
    QTest::addColumn<int>("downloads");
    const QString demo = QString::fromLatin1(websim::WebSim::kDemoPassword);
    QTest::newRow("code 0 with a file") << QByteArray() << demo
                                        << "<div style=\"color: green;\">Download successfully!</div>" << "" << 1;
    QTest::newRow("code 0 without a file")
        << QByteArray("<reply><code>0</code><latest><files><f0/></files></latest></reply>") << demo << ""
        << "No firmware updates!" << 0;
    QTest::newRow("code 0 pretty-printed, without a file")
        << QByteArray("<reply>\n  <code>\n    0\n  </code>\n  <latest><files><f0/></files></latest>\n</reply>\n")
        << demo << "" << "No firmware updates!" << 0;
    QTest::newRow("refused") << QByteArray() << "wrong-secret"
                             << "<div style=\"color: red;\">Test: Username or Password Error!</div>" << "" << 0;
    QTest::newRow("empty reply") << QByteArray(" ") << demo << "" << "" << 0;
    QTest::newRow("not XML") << QByteArray("<html><body>busy") << demo << "" << "" << 0;
    // Under an HTTP error status nothing is read: the query failed, whatever
    // the document says (a gateway's `code` is no refusal, an offer no offer).
    const QString network = "<div style=\"color: red;\">Network error, Please </div>";
    QTest::newRow("error document under 503")
        << QByteArray("503:<error><code>503</code><message>Service Unavailable</message></error>") << demo
        << network << "" << 0;
    QTest::newRow("offer under 503") << QByteArray("503:") << demo << network << "" << 0;
    QTest::newRow("refused under 401") << QByteArray("401:") << "wrong-secret" << network << "" << 0;
}

void tst_UpdaterDebug::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, password);
    QFETCH(QString, status);
    QFETCH(QString, note);
    QFETCH(int, downloads);
    // "503:" before a body: the stand-in answers with that HTTP status.
    if (body.size() >= 4 && body.at(3) == ':') {
        rig->web.sim.setStatus(websim::Debug, body.left(3).toInt());
        body = body.mid(4);
    }
    if (body == " ")
        rig->web.sim.setMode(websim::Debug, websim::BodyMode::Empty);
    else if (!body.isEmpty())
        rig->web.sim.setBody(websim::Debug, body);
    // A marker: if the query leaves the note alone, this text is still there at the end.
    rig->dialog->setNotesInfoText(QStringLiteral("before"));
    CredentialsResponder answer(rig->dialog.get());
    answer.passwords = {password};
    LogCapture log;
    auto out = std::make_unique<StdoutCapture>();
    typeKeys(rig->dialog.get(), QStringLiteral("krdm"));
    // Read straight after typing, while the query is still unanswered: 2 means it is under way,
    // and the return to 0 awaited next means its answer was dealt with.
    const int stateAfterSend = rig->dialog->nDebugState;
    const bool answered = QTest::qWaitFor([&] { return rig->dialog->nDebugState == 0; }, testwait::kEventMs);
    const bool downloaded = !downloads || rig->waitStatus(QStringLiteral("Download successfully!"));
    // Gives an unwanted download time to show up in the image count checked below.
    rig->link.settle(200);
    const QByteArray console = out->finish();
    out.reset();
    QCOMPARE(stateAfterSend, 2);
    QVERIFY(answered);
    QVERIFY(downloaded);
    QCOMPARE(rig->status(), status);
    // With no note expected the marker must have survived. Rows that download are exempt, as their
    // note may have been replaced.
    if (note.isEmpty())
        QVERIFY(downloads || rig->note().contains(QStringLiteral("before")));
    else
        QVERIFY2(rig->note().contains(note), qPrintable(rig->note()));
    QCOMPARE(rig->web.sim.requestsTo(websim::Image).size(), downloads);
    // The empty and the unparsable reply leave the same status and note, so only the printed
    // message shows which case was recognised.
    if (body == " ")
        QVERIFY(console.contains("Nothing received!"));
    if (body.startsWith("<html"))
        QVERIFY2(log.messages().contains(QStringLiteral("XML parse error!")), qPrintable(log.text));
    QVERIFY(!console.contains(password.toUtf8()) && !log.text.contains(password));
}

// The query carries a user name and a password in plain text: it follows a
// redirect only within its own origin. A redirect elsewhere is a network
// error, and nothing reaches the place it names.
void tst_UpdaterDebug::redirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target"); // $O another stand-in, $B this one
    QTest::addColumn<QString>("shown");
    const QString network = "<div style=\"color: red;\">Network error, Please </div>";
    QTest::newRow("307 to another port") << 307 << "$O/api/firmware" << network;
    QTest::newRow("302 to another port") << 302 << "$O/api/firmware" << network;
    // A 307 repeats the POST with its body, so the second request carries the same fields and gets
    // the normal answer.
    QTest::newRow("307 within the origin") << 307 << "$B/api/firmware"
                                           << "<div style=\"color: green;\">Download successfully!</div>";
}

void tst_UpdaterDebug::redirects()
{
    QFETCH(int, status);
    QFETCH(QString, target);
    QFETCH(QString, shown);
    websim::WebSim other;
    QVERIFY(other.listen(0));
    target.replace("$O", other.baseUrl()).replace("$B", rig->web.sim.baseUrl());
    // Redirects a single request, so the repeated query is answered instead of being sent round
    // again.
    rig->web.sim.redirectOnce(websim::Debug, status, target.toUtf8());
    CredentialsResponder answer(rig->dialog.get());
    typeKeys(rig->dialog.get(), QStringLiteral("krdm"));
    QVERIFY(QTest::qWaitFor([&] { return rig->dialog->nDebugState == 0; }, testwait::kEventMs));
    // Taken from the expected text: only the success status contains "Download", the network error
    // does not.
    const bool followed = shown.contains("Download");
    if (followed)
        QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
    QCOMPARE(rig->status(), shown);
    // A followed redirect is logged twice here, the redirected query and its repeat, and leads to
    // one image request. A refused one stays at one query and no image.
    QCOMPARE(rig->web.sim.requestsTo(websim::Debug).size(), followed ? 2 : 1);
    QCOMPARE(rig->web.sim.requestsTo(websim::Image).size(), followed ? 1 : 0);
    QVERIFY(other.requests().isEmpty());
}

void tst_UpdaterDebug::acceptedDuringDownload()
{
    // The delay holds the image back, so the download is still running while the sequence is
    // typed.
    rig->web.sim.scenario(websim::Image).delayMs = 1500;
    rig->dialog->cmdRefresh();
    // The typing must wait until the download has really begun; otherwise the credentials would be
    // accepted with nothing in progress, and the query would be sent.
    QTRY_COMPARE_WITH_TIMEOUT(rig->dialog->nDownloadState, 1, testwait::kEventMs);
    CredentialsResponder answer(rig->dialog.get());
    typeKeys(rig->dialog.get(), QStringLiteral("krdm"));
    QCOMPARE(answer.openings, 1);
    QCOMPARE(rig->status(), QStringLiteral("Firmware downloading is in process, please try again later!"));
    QVERIFY(rig->dialog->ui.buttonRefresh->isVisible());
    // Nothing was sent, so the sequence works again at once.
    QCOMPARE(rig->dialog->nDebugState, 0);
    QVERIFY(rig->web.sim.requestsTo(websim::Debug).isEmpty());
    typeKeys(rig->dialog.get(), QStringLiteral("krdm"));
    QCOMPARE(answer.openings, 2);
    // The turned-down queries must not have disturbed the running download, which still finishes.
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
}

KELUM_WEB_TEST_MAIN(tst_UpdaterDebug)
#include "tst_updater_debug.moc"

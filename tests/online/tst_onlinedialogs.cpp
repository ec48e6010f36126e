// The newsletter and software-update dialogs and their shared web view,
// with the main window, the service client and the local web stand-in: the
// newsletter's show rule on "app.conf", Escape, Refresh and links; the
// software offer (mandatory or not, Upgrade, a result while open, a later
// result without a version, addresses that are not web addresses).
#include "GlobalCfg.h"
#include "LayoutCheck.h"
#include "LogCapture.h"
#include "OnlineRig.h"
#include "WebTestMain.h"
#include "qResources.h"
#include "WaitBound.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QWebEnginePage>

#include <functional>

class tst_OnlineDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newsletterShowRule_data();
    void newsletterShowRule();
    void newsletterRefresh_data();
    void newsletterRefresh();
    void newsletterLinks();
    void webViewStartsOnFirstShow();
    void webViewRefusesOtherSchemes_data();
    void webViewRefusesOtherSchemes();

    void softwareOffer_data();
    void softwareOffer();
    void softwareResultWhileOpen();
    void laterResultWithoutVersionClearsTheOffer();
    void softwareCheckFailed_data();
    void softwareCheckFailed();
    void upgradeOpensOnlyWebAddresses_data();
    void upgradeOpensOnlyWebAddresses();

    void screens_data();
    void screens();

private:
    // Runs `action` once each time the dialog runs modally; returns how
    // often it ran while `body` did (a body returns once the event that may
    // start a modal run has been handled).
    int whileModal(QDialog *dlg, const std::function<void()> &action, const std::function<void()> &body);
    void storeNews(int version);
    // Sends a software check and waits until its answer was handled (a
    // modal run it starts happens inside that handling).
    void checkSoftware();
    static bool waitLoaded(qWebView *view, int timeoutMs = testwait::kEventMs);
    // Built by the tests that need it and destroyed in cleanup(), so dialog pointers taken from it
    // are good for one test.
    std::unique_ptr<OnlineRig> rig;
};

void tst_OnlineDialogs::initTestCase()
{
    layout::useProgramFonts();
    // Parented to the application, so it outlives the rigs; tests read message texts through
    // qResources::_instance.
    auto *res = new qResources(qApp);
    res->initial();
}

void tst_OnlineDialogs::init()
{
    // A news_version left by an earlier test would decide whether the newsletter pops up. Removing
    // a file that does not exist just returns false, so the first run needs no special case.
    QFile::remove(userDataDir() + "/app.conf");
}

void tst_OnlineDialogs::cleanup()
{
    // QtTest calls this after a failed check too, so a test that returned early does not leave its
    // windows to the next one.
    rig.reset();
}

void tst_OnlineDialogs::checkSoftware()
{
    // The spy listens after the info page: it sees the result once its
    // handling (and a modal run in it) is over.
    QSignalSpy handled(rig->client, &DataUploader::softwareCheckResult);
    rig->client->requestSoftware();
    // A failing QVERIFY returns from this helper, not from the test that called it; the failure is
    // recorded and the caller goes on.
    QVERIFY(handled.wait(testwait::kEventMs));
}

void tst_OnlineDialogs::storeNews(int version)
{
    // Writes the key directly, so a version can be in place before a dialog exists.
    openAppConfig()->setValue("news_version", version);
}

bool tst_OnlineDialogs::waitLoaded(qWebView *view, int timeoutMs)
{
    // The spy hears loads that end after this point, so call this while a load is under way. The
    // result says that a load ended in time, whichever way it ended.
    QSignalSpy done(view, &QWebEngineView::loadFinished);
    return done.count() > 0 || done.wait(timeoutMs);
}

// The timer's ticks are delivered by whichever event loop is running, including the dialog's own
// modal one, and that is how the action gets in while `body` is blocked. The action has to close
// the dialog: if it stays visible, the next tick runs the action and counts it again. A `body`
// that runs no event loop gives 0.
int tst_OnlineDialogs::whileModal(QDialog *dlg, const std::function<void()> &action,
                                  const std::function<void()> &body)
{
    int runs = 0;
    bool inRun = false;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        // An action may itself wait and so let the timer fire again. Without inRun that tick would
        // start a second action inside the first.
        if (dlg->isVisible() && !inRun) {
            inRun = true;
            ++runs;
            action();
            inRun = false;
        }
    });
    t.start(20);
    body();
    return runs;
}

// --- newsletter -----------------------------------------------------------------

void tst_OnlineDialogs::newsletterShowRule_data()
{
    QTest::addColumn<int>("stored");      // before the run (0: nothing stored)
    QTest::addColumn<int>("version");     // the service's
    QTest::addColumn<bool>("opened");
    // Read during the modal run before the box or a button is touched, so it shows what opening
    // the dialog has stored by itself.
    QTest::addColumn<int>("storedOnShow");
    QTest::addColumn<bool>("check");      // the user checks "Don't show again"
    QTest::addColumn<QString>("closeWith");
    QTest::addColumn<int>("storedAfter");

    QTest::newRow("nothing stored and 5, box checked, Close") << 0 << 5 << true << 0 << true << "Close" << 5;
    QTest::newRow("nothing stored and 5, Escape with the box") << 0 << 5 << true << 0 << true << "Escape" << 5;
    // With the box left unchecked nothing is stored, so the same version may pop up again.
    QTest::newRow("nothing stored and 5, box left") << 0 << 5 << true << 0 << false << "Close" << 0;
    // The box starts checked because 5 is stored, so showing version 6 moves the stored number to
    // 6 before the user does anything.
    QTest::newRow("5 and 6") << 5 << 6 << true << 6 << false << "Close" << 6;
    // A stored number above the service's keeps the dialog closed and is not lowered to 6.
    QTest::newRow("7 and 6: no pop-up") << 7 << 6 << false << 7 << false << "" << 7;
    QTest::newRow("0: no newsletter") << 3 << 0 << false << 3 << false << "" << 3;
}

void tst_OnlineDialogs::newsletterShowRule()
{
    QFETCH(int, stored);
    QFETCH(int, version);
    QFETCH(bool, opened);
    QFETCH(int, storedOnShow);
    QFETCH(bool, check);
    QFETCH(QString, closeWith);
    QFETCH(int, storedAfter);

    if (stored)
        storeNews(stored);
    // The stored version has to be in place before the dialog is made, since its check box is
    // compared with it right after construction.
    rig = std::make_unique<OnlineRig>();
    rig->frame->show();
    newsletter *dlg = rig->frame->newsletterDialog();
    QCOMPARE(dlg->ui.checkBox->isChecked(), stored != 0);
    // Refresh starts disabled and must be enabled by the end, in the rows without a pop-up too.
    QCOMPARE(dlg->refreshButton()->isEnabled(), false);
    // The version goes into both fields: 6 gives the id n6 and the code 6. The code is what the
    // show rule weighs, and the id comes back in the page address checked below.
    rig->web->setBody(websim::Newsletter,
                      QStringLiteral("<r><id>n%1</id><code>%1</code></r>").arg(version).toUtf8());
    // No row expects -1, so a row that opens the dialog cannot pass unless the action has read the
    // setting.
    int seenOnShow = -1;
    const int runs = whileModal(dlg, [&] {
        seenOnShow = dlg->getConfig();
        if (check)
            dlg->ui.checkBox->setChecked(true);
        if (closeWith == "Escape")
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            dlg->ui.pushButton_close->click();
    }, [&] {
        // The signal is awaited in every row, so it has to come even when no pop-up follows.
        QSignalSpy shown(rig->client, &DataUploader::showNewsLetter);
        rig->client->requestNewsletter();
        QVERIFY(shown.wait(testwait::kEventMs));
    });
    QCOMPARE(runs, opened ? 1 : 0);
    if (opened)
        QCOMPARE(seenOnShow, storedOnShow);
    QCOMPARE(dlg->getConfig(), storedAfter);
    QVERIFY(!dlg->isVisible());
    QVERIFY(dlg->refreshButton()->isEnabled());
    if (version == 0) {
        QCOMPARE(dlg->view()->html(), QStringLiteral("No newsletter!"));
    } else {
        // The page address is set whether or not the dialog opened: the row with 7 stored and 6
        // offered still expects id=n6.
        QCOMPARE(dlg->url(), rig->web->baseUrl()
                                 + QStringLiteral("/info?id=n%1&type=1&language=en_US").arg(version));
    }
}

// The reply shapes of a check that gets no answer, and one that answers
// "nothing new".
static void addReplyShapes()
{
    // Both Refresh tests use this table. A new row needs its own branch in applyShape(), because
    // an unknown name falls through to the last branch and is served as a plain answer.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("failed");
    QTest::newRow("answer") << "answer" << false;
    QTest::newRow("malformed") << "malformed" << true;
    QTest::newRow("empty body") << "empty" << true;
    QTest::newRow("connection reset") << "reset" << true;
    QTest::newRow("silent server") << "silent" << true;
    // A page that is no answer (a maintenance page, a portal): no answer.
    QTest::newRow("html page") << "html" << true;
    // Under an HTTP error status nothing is read: neither the service's own
    // answer nor a gateway's error document that carries a `code`.
    QTest::newRow("answer under 503") << "answer503" << true;
    QTest::newRow("error document under 503") << "error503" << true;
}

// Sets the stand-in's endpoint to a reply shape of addReplyShapes();
// "answer" leaves `answer` in place.
static void applyShape(OnlineRig &rig, websim::Endpoint e, const QString &shape, const QByteArray &answer)
{
    // A test may apply a second shape to the same rig, so the mode and status of the first must go
    // before the new one is set.
    rig.web->clear(e);
    if (shape == "malformed") {
        rig.web->setMode(e, websim::BodyMode::Malformed);
    } else if (shape == "empty") {
        rig.web->setMode(e, websim::BodyMode::Empty);
    } else if (shape == "reset") {
        rig.web->setMode(e, websim::BodyMode::Reset);
    } else if (shape == "silent") {
        // A silent server ends the check through the client's own timeout, so 300 ms keeps the row
        // short. The value stays with the client, which is why the callers restore the default
        // before they ask again.
        rig.client->setTransferTimeout(300);
        rig.web->setMode(e, websim::BodyMode::Silent);
    } else if (shape == "html") {
        rig.web->setMode(e, websim::BodyMode::Html);
    } else if (shape == "error503") {
        // Read as a newsletter, this code would be version 503, far above the 9 that
        // newsletterRefresh() stores, so a wrongly read body shows up as a pop-up.
        rig.web->setBody(e, "<error><code>503</code><message>Service Unavailable</message></error>");
        rig.web->setStatus(e, 503);
    } else {
        // "answer" and "answer503" send the same body, so the status alone makes the difference
        // between them.
        rig.web->setBody(e, answer);
        if (shape == "answer503")
            rig.web->setStatus(e, 503);
    }
}

void tst_OnlineDialogs::newsletterRefresh_data()
{
    addReplyShapes();
}

void tst_OnlineDialogs::newsletterRefresh()
{
    QFETCH(QString, shape);
    QFETCH(bool, failed);
    rig = std::make_unique<OnlineRig>();
    newsletter *dlg = rig->frame->newsletterDialog();
    // Refresh starts disabled, and click() does nothing on a disabled button, so this has to come
    // before the click below.
    dlg->refreshCtrlStatus();
    applyShape(*rig, websim::Newsletter, shape, "<r><id>n1</id><code>1</code></r>");
    // Stored high: the result reloads the page without a pop-up.
    dlg->ui.checkBox->setChecked(true);
    dlg->saveConfig(9);
    // A number read from no answer (a gateway's error document's `code`)
    // would pop the dialog up and store itself as the version not to show.
    const int popUps = whileModal(dlg, [dlg] { dlg->reject(); }, [&] {
        dlg->refreshButton()->click();
        // These checks follow the click at once, before the test goes back to the event loop where
        // the answer is handled, so the waiting state can still be seen.
        QVERIFY(!dlg->refreshButton()->isEnabled());
        QCOMPARE(dlg->view()->html(), QStringLiteral("Refreshing, please wait..."));
        // (A reset before any answer makes the access manager send once more.)
        QTRY_VERIFY_WITH_TIMEOUT(!rig->web->requestsTo(websim::Newsletter).isEmpty(), testwait::kEventMs);
        QCOMPARE(rig->web->requestsTo(websim::Newsletter).constFirst().method, QByteArray("POST"));
        // Whatever came, a later answer can be asked for.
        QTRY_VERIFY_WITH_TIMEOUT(dlg->refreshButton()->isEnabled(), testwait::kEventMs);
    });
    QCOMPARE(popUps, 0);
    // The stored 9 must survive each shape: the good answer carries the lower version 1, and the
    // failed ones give no version at all.
    QCOMPARE(openAppConfig()->value("news_version").toInt(), 9);
    if (!failed) {
        QVERIFY(dlg->url().contains("id=n1&type=1"));
        return;
    }
    QCOMPARE(dlg->view()->html(), qResources::_instance->msgNetworkError);

    // The service answers again: the next Refresh shows its newsletter.
    rig->client->setTransferTimeout(DataUploader::kDefaultTransferTimeoutMs);
    // Version 2 is still below the stored 9, so the page changes without a modal run. One here
    // would block, as no action is waiting to close it.
    applyShape(*rig, websim::Newsletter, "answer", "<r><id>n2</id><code>2</code></r>");
    dlg->refreshButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(dlg->url().contains("id=n2&type=1"), testwait::kEventMs);
    QVERIFY(dlg->refreshButton()->isEnabled());
}

void tst_OnlineDialogs::newsletterLinks()
{
    rig = std::make_unique<OnlineRig>();
    newsletter *dlg = rig->frame->newsletterDialog();
    const QString b = rig->web->baseUrl();
    // Three links for three outcomes: the web address and the one asking for a new window are to
    // be opened outside the view, and the file address is to be dropped.
    rig->web->setBody(websim::Info, ("<html><body><p>Announcements</p>"
                                     "<a id=\"web\" href=\"" + b + "/more\">more</a> "
                                     "<a id=\"file\" href=\"file:///etc/hostname\">file</a> "
                                     "<a id=\"blank\" href=\"" + b + "/new\" target=\"_blank\">new</a>"
                                     "</body></html>").toUtf8());
    // The address is set directly, so no newsletter check is needed to bring up the page.
    dlg->setUrl(b + "/info?id=n1&type=1&language=en_US");
    dlg->show();
    QVERIFY(waitLoaded(dlg->view()));
    auto click = [&](const char *id) {
        dlg->view()->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
        // runJavaScript() returns before the script has run. The wait lets the click reach the
        // page and gives a wrongly followed link time to show.
        QTest::qWait(400);
    };
    click("web");
    QTRY_COMPARE_WITH_TIMEOUT(rig->urls.opened, QList<QUrl>{QUrl(b + "/more")}, testwait::kEventMs);
    // The file link is clicked before the blank one, so when the second recorded address turns out
    // to be /new, the file link has added nothing ahead of it.
    click("file");
    click("blank");
    QTRY_COMPARE_WITH_TIMEOUT(rig->urls.opened.size(), 2, testwait::kEventMs);
    QCOMPARE(rig->urls.opened.at(1), QUrl(b + "/new"));
    // Leaves time for a late third address to arrive before the count is checked again.
    QTest::qWait(200);
    QCOMPARE(rig->urls.opened.size(), 2);
    // The view never went anywhere.
    QCOMPARE(dlg->view()->page()->url().path(), QStringLiteral("/info"));
    dlg->reject();
}

void tst_OnlineDialogs::webViewStartsOnFirstShow()
{
    rig = std::make_unique<OnlineRig>();
    qWebView *view = rig->frame->softwareUpdater()->ui.webView;
    // Asked for while the dialog is hidden: the address has to be kept until the first show and
    // then fetched once, as the count of 1 below confirms.
    view->load(QUrl(rig->web->baseUrl() + "/info?id=a&type=0&language=en_US"));
    QTest::qWait(100);
    // Nothing loaded before the dialog is shown.
    QVERIFY(!view->isStarted());
    QVERIFY(rig->web->requestsTo(websim::Info).isEmpty());
    rig->frame->softwareUpdater()->show();
    QVERIFY(view->isStarted());
    QVERIFY(qWebView::engineStarted());
    QTRY_COMPARE_WITH_TIMEOUT(rig->web->requestsTo(websim::Info).size(), 1, testwait::kEventMs);
    QCOMPARE(view->contextMenuPolicy(), Qt::NoContextMenu);
    rig->frame->softwareUpdater()->hide();
}

// Addresses a service, a pack or a configuration may hand over that are
// not web addresses.
static void addNonWebAddresses()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("file") << "file:///usr/bin/kelum-rivu";
    QTest::newRow("smb") << "smb://host/setup";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("no host") << "http:///x";
    QTest::newRow("left by a configuration without Register") << "/en_US";
}

void tst_OnlineDialogs::webViewRefusesOtherSchemes_data()
{
    addNonWebAddresses();
}

void tst_OnlineDialogs::webViewRefusesOtherSchemes()
{
    QFETCH(QString, address);
    qWebView view;
    // This text stands in the view beforehand so that a refused load can be seen to leave the page
    // as it was.
    view.setHtml("kept");
    LogCapture log;
    QVERIFY(!view.load(QUrl(address)));
    QCOMPARE(view.html(), QStringLiteral("kept"));
    QVERIFY(log.text.contains("not a web address"));
}

// --- software update --------------------------------------------------------------

void tst_OnlineDialogs::softwareOffer_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QString>("action");
    // Judged by whether the main window is still visible afterwards. Dismissing a mandatory offer
    // by Close or Escape takes it down; choosing Upgrade, or dismissing a plain offer, leaves it
    // up.
    QTest::addColumn<bool>("programRuns");
    QTest::addColumn<bool>("opened");
    QTest::newRow("mandatory, Close") << true << "Close" << false << false;
    QTest::newRow("mandatory, Escape") << true << "Escape" << false << false;
    QTest::newRow("mandatory, Upgrade") << true << "Upgrade" << true << true;
    QTest::newRow("plain, Close") << false << "Close" << true << false;
    QTest::newRow("plain, Escape") << false << "Escape" << true << false;
}

void tst_OnlineDialogs::softwareOffer()
{
    QFETCH(bool, mandatory);
    QFETCH(QString, action);
    QFETCH(bool, programRuns);
    QFETCH(bool, opened);
    rig = std::make_unique<OnlineRig>();
    rig->frame->show();
    const QString b = rig->web->baseUrl();
    // The body is XML, so the ampersands in the note's address are written as &amp; and become
    // plain ones when parsed. The status is 1 for a mandatory offer and 0 for a plain one.
    rig->web->setBody(websim::Software, ("<reply><code>1</code><ver>1.02</ver><note>" + b
                                         + "/info?id=s&amp;type=0&amp;language=en_US</note><url>" + b
                                         + "/download</url><status>" + (mandatory ? "1" : "0")
                                         + "</status></reply>").toUtf8());
    qSoftwareUpdater *dlg = rig->frame->softwareUpdater();
    bool warned = false;
    const int runs = whileModal(dlg, [&] {
        // Has to be read during the modal run: once the dialog is hidden, isVisible() is false for
        // its children as well.
        warned = dlg->ui.label_2->isVisible();
        QVERIFY(dlg->ui.pushButtonUpdate->isVisible());
        if (action == "Escape")
            QTest::keyClick(dlg, Qt::Key_Escape);
        else if (action == "Upgrade")
            dlg->ui.pushButtonUpdate->click();
        else
            dlg->ui.pushButtonClose->click();
    }, [&] { checkSoftware(); });
    QCOMPARE(runs, 1);
    QCOMPARE(warned, mandatory);
    QCOMPARE(rig->info->ui.pushButton_soft_update->text(), QStringLiteral("New version:1.02"));
    QVERIFY(!dlg->isVisible());
    QCOMPARE(rig->frame->isVisible(), programRuns);
    // The whole list is compared, so opening the download address twice would fail too.
    QCOMPARE(rig->urls.opened, opened ? QList<QUrl>{QUrl(b + "/download")} : QList<QUrl>{});
}

void tst_OnlineDialogs::softwareResultWhileOpen()
{
    rig = std::make_unique<OnlineRig>();
    rig->frame->show();
    qSoftwareUpdater *dlg = rig->frame->softwareUpdater();
    int notesBefore = 0;
    const int runs = whileModal(dlg, [&] {
        // The first note has to be loaded before the requests are counted, or its own request
        // could pass for the second fetch.
        QVERIFY(waitLoaded(dlg->ui.webView));
        notesBefore = rig->web->requestsTo(websim::Info).size();
        dlg->ui.pushButtonRefresh->click();
        QVERIFY(!dlg->ui.pushButtonRefresh->isEnabled());
        QCOMPARE(dlg->ui.webView->html(), QStringLiteral("Checking for software updates..."));
        // The new result arrives while the dialog is open: the note is
        // fetched again in place.
        QTRY_COMPARE_WITH_TIMEOUT(rig->web->requestsTo(websim::Info).size(), notesBefore + 1, testwait::kEventMs);
        QVERIFY(dlg->ui.pushButtonRefresh->isEnabled());
        dlg->ui.pushButtonClose->click();
    }, [&] { checkSoftware(); });
    QCOMPARE(runs, 1);
    // One request from checkSoftware() and one from Refresh make 2.
    QCOMPARE(rig->web->requestsTo(websim::Software).size(), 2);
    QVERIFY(rig->frame->isVisible());
}

void tst_OnlineDialogs::laterResultWithoutVersionClearsTheOffer()
{
    rig = std::make_unique<OnlineRig>();
    rig->frame->show();
    qSoftwareUpdater *dlg = rig->frame->softwareUpdater();
    SoftwareInfo offer = standInOffer(*rig->web, true);
    // The result is handed straight to the info page, without a request. hide() ends the modal run
    // without going through Close, which for a mandatory offer would take down the main window.
    whileModal(dlg, [&] { dlg->hide(); }, [&] { rig->info->onSoftwareCheckResult(offer); });
    QVERIFY(dlg->bMustUpdate);
    // A default SoftwareInfo carries no version, which is what makes this result "nothing to
    // offer".
    SoftwareInfo none;
    rig->info->onSoftwareCheckResult(none);
    QVERIFY(!dlg->bMustUpdate);
    QCOMPARE(dlg->ui.webView->html(), QStringLiteral("No Updates!"));
    // The info page's button keeps the version it showed before, although the dialog has dropped
    // the offer.
    QCOMPARE(rig->info->ui.pushButton_soft_update->text(), QStringLiteral("New version:1.02"));
    // Opened again by hand, the dialog must show no trace of the old offer, and Close must now
    // leave the main window up.
    const int runs = whileModal(dlg, [&] {
        QVERIFY(!dlg->ui.pushButtonUpdate->isVisible());
        QVERIFY(!dlg->ui.label_2->isVisible());
        dlg->ui.pushButtonClose->click();
    }, [&] { rig->frame->doSoftwareUpdate(); });
    QCOMPARE(runs, 1);
    QVERIFY(rig->frame->isVisible());
}

void tst_OnlineDialogs::softwareCheckFailed_data()
{
    addReplyShapes();
}

void tst_OnlineDialogs::softwareCheckFailed()
{
    QFETCH(QString, shape);
    QFETCH(bool, failed);
    rig = std::make_unique<OnlineRig>();
    rig->frame->show();
    rig->info->PageEnter();
    qSoftwareUpdater *dlg = rig->frame->softwareUpdater();
    QPushButton *infoButton = rig->info->ui.pushButton_soft_update;
    QCOMPARE(infoButton->text(), QStringLiteral("Not checked"));
    // A code of 0 in a readable answer means that there is no update, which must stay distinct
    // from a check that failed.
    applyShape(*rig, websim::Software, shape, "<r><code>0</code></r>");
    // Open (not modally): results update it in place.
    dlg->show();
    // Counts the tips of this one check: a failure has to give exactly one, and a readable answer
    // none.
    QSignalSpy tips(rig->frame, &qMainFrame::signal_showTipText);
    dlg->ui.pushButtonRefresh->click();
    QVERIFY(!dlg->ui.pushButtonRefresh->isEnabled());
    // Refresh being enabled again marks the end of the check, so the texts below are read after
    // its outcome was handled.
    QTRY_VERIFY_WITH_TIMEOUT(dlg->ui.pushButtonRefresh->isEnabled(), testwait::kEventMs);
    const QString net = qResources::_instance->msgNetworkError;
    QCOMPARE(dlg->ui.webView->html(), failed ? net : QStringLiteral("No Updates!"));
    QCOMPARE(infoButton->text(), failed ? QStringLiteral("Check failed") : QStringLiteral("No updates"));
    QCOMPARE(tips.size(), failed ? 1 : 0);
    if (failed) {
        QCOMPARE(tips.at(0).at(0).toString(), net);
        QCOMPARE(rig->info->ui.label_tip->text(), net);
    }
    QVERIFY(!dlg->ui.pushButtonUpdate->isVisible());

    // The service answers again with an offer: the next Refresh shows it.
    rig->client->setTransferTimeout(DataUploader::kDefaultTransferTimeoutMs);
    rig->web->clear(websim::Software);
    dlg->ui.pushButtonRefresh->click();
    QTRY_VERIFY_WITH_TIMEOUT(dlg->ui.pushButtonUpdate->isVisible(), testwait::kEventMs);
    QCOMPARE(infoButton->text(), QStringLiteral("New version:1.01"));
    QVERIFY(dlg->ui.pushButtonRefresh->isEnabled());
    dlg->bMustUpdate = false;
    dlg->hide();
    rig->info->PageLeave();
}

void tst_OnlineDialogs::upgradeOpensOnlyWebAddresses_data()
{
    addNonWebAddresses();
}

void tst_OnlineDialogs::upgradeOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    rig = std::make_unique<OnlineRig>();
    rig->frame->show();
    qSoftwareUpdater *dlg = rig->frame->softwareUpdater();
    // Puts the address where the Upgrade button takes it from, so no reply has to carry it.
    dlg->szDownloadUrl = address;
    LogCapture log;
    // The dialog is not shown here; click() needs an enabled button, not a visible one.
    dlg->ui.pushButtonUpdate->click();
    QVERIFY(rig->urls.opened.isEmpty());
    QVERIFY(log.text.contains("not a web address"));
    QVERIFY(rig->frame->isVisible());
}

// --- screenshots -----------------------------------------------------------------

void tst_OnlineDialogs::screens_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en_US";
    QTest::newRow("zh") << "zh_CN";
}

void tst_OnlineDialogs::screens()
{
    QFETCH(QString, language);
    // Set before the rig is built, so that the dialogs are created under this language.
    layout::ScopedLanguage texts(language);
    QVERIFY(texts.ok(language));
    rig = std::make_unique<OnlineRig>();
    rig->frame->show();
    // The language ends up in the file name, as in online_newsletter_zh_CN.png, so the two rows do
    // not overwrite each other's pictures.
    const QString suffix = "_" + language + ".png";

    newsletter *news = rig->frame->newsletterDialog();
    news->setUrl(rig->web->baseUrl() + "/info?id=news-1&type=1&language=" + language);
    news->refreshCtrlStatus();
    news->show();
    QVERIFY(waitLoaded(news->view()));
    // loadFinished tells that the page has loaded, not that it has been painted, so the picture is
    // taken a little later.
    QTest::qWait(300);
    QVERIFY(layout::saveWindowShot(news, "online_newsletter" + suffix));
    QStringList problems = layout::problems(news, layout::Allow{{"widget"}, {}, {"widget"}, {}});
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    news->hide();

    qSoftwareUpdater *soft = rig->frame->softwareUpdater();
    SoftwareInfo offer = standInOffer(*rig->web, true, language);
    // The pictures are taken inside the modal run, because the call that delivers the offer
    // returns only after the dialog has closed.
    whileModal(soft, [&] {
        QVERIFY(waitLoaded(soft->ui.webView));
        QTest::qWait(300);
        QVERIFY(layout::saveWindowShot(soft, "online_software_mandatory" + suffix));
        const QStringList p = layout::problems(soft);
        QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
        soft->bMustUpdate = false; // leaves the program running
        soft->ui.pushButtonClose->click();
    }, [&] { rig->info->onSoftwareCheckResult(offer); });

    // After a check that got no answer.
    QStringList p;
    // Shown without a modal run, so the steps below can follow in line, and the failure is
    // reported by a direct call instead of a failed request.
    soft->show();
    soft->onSoftwareCheckFailed();
    QTest::qWait(300);
    QVERIFY(layout::saveWindowShot(soft, "online_software_failed" + suffix));
    p = layout::problems(soft);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
    soft->hide();

    qLogin *login = rig->frame->loginDialog();
    login->show();
    QTest::qWait(100);
    QVERIFY(layout::saveWindowShot(login, "online_login_empty" + suffix));
    p = layout::problems(login);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
    login->ui.lineEditEmail->setText("demo@kelum.test");
    login->setRegisterUrl();
    // The error line is put together here from the dialog's own texts, so no login has to be sent
    // to get it.
    login->ui.label_MSG->setText(login->tr("Error:") + login->getErrorMsg(1002));
    QTest::qWait(100);
    QVERIFY(layout::saveWindowShot(login, "online_login_error" + suffix));
    p = layout::problems(login);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
    login->hide();
}

KELUM_WEB_TEST_MAIN(tst_OnlineDialogs)
#include "tst_onlinedialogs.moc"

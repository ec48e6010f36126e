// The info page with the main window, the service client and the local web
// stand-in, and on the simulated controller over a real pty: the version
// records it caches, the queries after the first login, its buttons, the
// online-help link, tips, the latest-version button; screenshots.
#include "WaitBound.h"
#include "PageRig.h"
#include "DesktopStub.h"
#include "LayoutCheck.h"
#include "LogCapture.h"
#include "OnlineRig.h"
#include "WebTestMain.h"

#include <QSignalSpy>
#include <QTranslator>

#include <cstring>

using rig::Rig;

class tst_InfoPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    // First: the queries go out once per process.
    void firstLoginSendsTheQueriesOnce();
    void versionRecords();
    void buttons_data();
    void buttons();
    void onlineHelpLink();
    void tips();
    void latestVersions();
    void namesTheUserOfTheLastLogin();
    void errorDocumentLogsNoOneIn();
    void tipFitsThePage_data();
    void tipFitsThePage();
    void screens_data();
    void screens();

private:
    // Types into the login dialog and presses Login, then waits until the
    // stand-in's answer was handled.
    void logIn(const QString &email, const QString &password, bool remember);
    // Counts the modal runs of the login, newsletter and software dialogs
    // (each answered at once) while `body` runs.
    QStringList dialogsDuring(const std::function<void()> &body);
    // Empty until a test makes them; cleanup() empties them again, so each test starts with fresh
    // rigs.
    std::unique_ptr<OnlineRig> online;
    std::unique_ptr<Rig> sim;
    qInfoPage *page = nullptr;
};

void tst_InfoPage::initTestCase()
{
    layout::useProgramFonts();
    // Parented to the application, so it outlives every test; some of them read their expected
    // texts from its instance.
    auto *res = new qResources(qApp);
    res->initial();
}

// Runs after a failed test as well, so it copes with a simulator that was never made. The
// simulator goes first and the online rig last, because the page in the simulator's container was
// given the rig's window and client. The page pointer is only cleared, not deleted.
void tst_InfoPage::cleanup()
{
    if (sim)
        sim->stop();
    sim.reset();
    page = nullptr;
    online.reset();
}

// A click may open a modal dialog and not return until it closes. The timer keeps firing inside
// that dialog's own event loop, notes the dialog and hides it, which ends the modal run and lets
// `body` go on. A dialog opened twice is listed twice.
QStringList tst_InfoPage::dialogsDuring(const std::function<void()> &body)
{
    QStringList ran;
    QTimer t;
    connect(&t, &QTimer::timeout, this, [&] {
        const QList<QDialog *> dialogs{online->frame->loginDialog(), online->frame->newsletterDialog(),
                                       online->frame->softwareUpdater()};
        for (QDialog *d : dialogs)
            if (d->isVisible()) {
                // The class name is the same in each language, unlike a window title.
                ran << d->metaObject()->className();
                d->hide();
            }
    });
    t.start(10);
    body();
    // Gives a dialog that opens only after `body` has returned a few timer ticks to be noticed.
    QTest::qWait(50);
    return ran;
}

void tst_InfoPage::firstLoginSendsTheQueriesOnce()
{
    online = std::make_unique<OnlineRig>();
    qInfoPage *info = online->info;
    QCOMPARE(info->ui.qCurUser->text(), QStringLiteral("--"));
    QCOMPARE(info->ui.pushButton_change_user->text(), QStringLiteral("Login"));
    QCOMPARE(info->ui.pushButton_soft_update->text(), QStringLiteral("Not checked"));
    online->loggedIn();
    // Newsletter and software replies that open nothing.
    online->web->setBody(websim::Newsletter, "<r><code>0</code></r>");
    online->web->setBody(websim::Software, "<r><code>0</code></r>");
    online->web->setBody(websim::DocQuery, "<r><code>0</code></r>");
    emit online->frame->loginDialog()->signal_LoginOK(1);
    QTRY_COMPARE_WITH_TIMEOUT(online->web->requests().size(), 3, testwait::kEventMs);
    QList<websim::Endpoint> order;
    for (const auto &r : online->web->requests())
        order << r.endpoint;
    QCOMPARE(order, (QList<websim::Endpoint>{websim::Newsletter, websim::DocQuery, websim::Software}));
    QCOMPARE(info->ui.qCurUser->text(), QStringLiteral("demo@kelum.test"));
    QCOMPARE(info->ui.pushButton_change_user->text(), QStringLiteral("Change User"));

    // Another login (another user) updates the line and sends nothing.
    qAppModel::_instance->valueAt("currentloginUser") = QStringLiteral("other@kelum.test");
    emit online->frame->loginDialog()->signal_LoginOK(0);
    // Nothing can be waited for when no request is expected, so a fixed time is given for a wrong
    // fourth one to arrive.
    QTest::qWait(200);
    QCOMPARE(online->web->requests().size(), 3);
    QCOMPARE(info->ui.qCurUser->text(), QStringLiteral("other@kelum.test"));
}

void tst_InfoPage::versionRecords()
{
    online = std::make_unique<OnlineRig>(false);
    sim = std::make_unique<Rig>();
    QVERIFY(sim->start(0, 25));
    page = new qInfoPage(sim->container.get(), 0, 1, 26);
    page->setFrame(online->frame);
    page->setServiceClient(online->client);
    sim->container->addTabPage(page);
    QVERIFY(sim->open());

    // Each byte differs from its neighbours and the two ranges do not overlap, 0x30 to 0x5F and
    // 0x90 to 0x9B, so a shifted copy or a swap of the two records would show.
    QByteArray mc(48, '\0'), gps(12, '\0');
    for (int i = 0; i < mc.size(); ++i)
        mc[i] = char(0x30 + i);
    for (int i = 0; i < gps.size(); ++i)
        gps[i] = char(0x90 + i);
    auto &cache = *Singleton<uvo::GlobalDataCache>::_instance;
    // The cache is shared by the whole process; zeroed, it cannot satisfy the comparisons with
    // bytes left from before.
    std::memset(&cache.mcVersion, 0, sizeof cache.mcVersion);
    std::memset(&cache.gpsVersion, 0, sizeof cache.gpsVersion);
    sim->reply(uvo::cmd_mc_version_ack, mc);
    sim->reply(uvo::cmd_gps_version_ack, gps);
    QTRY_COMPARE_WITH_TIMEOUT(rig::bytesOf(cache.mcVersion), mc, testwait::kEventMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig::bytesOf(cache.gpsVersion), gps, testwait::kEventMs);

    // A reply one byte too long is logged and leaves the cache.
    LogCapture log;
    // Both faults are armed before the replies are sent, one for each command id. The new payloads
    // of 'x' and 'y' differ from the cached bytes, so a reply accepted by mistake would be seen.
    for (quint16 id : {quint16(uvo::cmd_mc_version_ack), quint16(uvo::cmd_gps_version_ack)}) {
        kelumsim::Fault f;
        f.kind = kelumsim::Fault::WrongLength;
        f.cmdId = id;
        sim->sim.addFault(f);
    }
    sim->reply(uvo::cmd_mc_version_ack, QByteArray(48, 'x'));
    sim->reply(uvo::cmd_gps_version_ack, QByteArray(12, 'y'));
    // The lengths count 31 bytes around the payload: 12 + 31 = 43 for the gps record and 48 + 31 =
    // 79 for the mc record, each arriving one longer. The gps reply is sent last, so its line is
    // the one waited for.
    QTRY_VERIFY_WITH_TIMEOUT(log.text.contains("Ack Len:44,desire Len:43 ,ID = 0x0602"), testwait::kEventMs);
    QVERIFY(log.text.contains("Ack Len:80,desire Len:79 ,ID = 0x0257"));
    QVERIFY(log.text.contains("Protocol"));
    QCOMPARE(rig::bytesOf(cache.mcVersion), mc);
    QCOMPARE(rig::bytesOf(cache.gpsVersion), gps);
}

void tst_InfoPage::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("dialogs");
    // Compared as a whole, so the wording and the trailing space must match the program's text
    // exactly.
    const QString net = "Network error,please check you connection to the internet and restart the application! ";
    // The value is the tail of the button's object name, completed in buttons(); the dialog column
    // holds class names as dialogsDuring() reports them.
    for (const char *b : {"news", "soft_update"}) {
        const QString dialog = QString(b) == "news" ? "newsletter" : "qSoftwareUpdater";
        QTest::newRow(qPrintable(QString(b) + ": no configuration"))
            << b << false << true << net << QStringList{};
        // The one case with both effects: the tip is shown and the login dialog opens in place of
        // the one asked for.
        QTest::newRow(qPrintable(QString(b) + ": not logged in"))
            << b << true << false << "Please login first! " << QStringList{"qLogin"};
        QTest::newRow(qPrintable(QString(b) + ": logged in"))
            << b << true << true << "" << QStringList{dialog};
    }
}

void tst_InfoPage::buttons()
{
    QFETCH(QString, button);
    QFETCH(bool, configured);
    QFETCH(bool, loggedIn);
    QFETCH(QString, tip);
    QFETCH(QStringList, dialogs);
    online = std::make_unique<OnlineRig>();
    online->frame->show();
    if (loggedIn)
        online->loggedIn();
    // The rig starts out configured. Both traces of that are removed, the address in the model and
    // the client's own flag.
    if (!configured) {
        qAppModel::_instance->valueAt("login_server_url").clear();
        online->client->bConfigLoaded = false;
    }
    // Attached after the set-up, so that only tips caused by the click are counted.
    QSignalSpy tips(online->frame, &qMainFrame::signal_showTipText);
    auto *b = online->info->findChild<QPushButton *>("pushButton_" + button);
    QVERIFY(b);
    // The click has to happen inside the helper: with a modal dialog opening, a plain click here
    // would block the test.
    QCOMPARE(dialogsDuring([&] { b->click(); }), dialogs);
    QCOMPARE(tips.size(), tip.isEmpty() ? 0 : 1);
    if (!tip.isEmpty())
        QCOMPARE(tips.at(0).at(0).toString(), tip);
}

void tst_InfoPage::onlineHelpLink()
{
    online = std::make_unique<OnlineRig>();
    qInfoPage *info = online->info;
    QLabel *label = info->ui.label_onlinehelp;
    info->onGetAddressResult(1);
    // The page is not shown yet, so isVisible() would be false whatever the label's state;
    // isHidden() tells whether the label itself was hidden.
    QVERIFY(label->isHidden());
    // The "&" in the address matters: the tool tip holds it as it is, while the link in the
    // label's rich text must carry it as "&amp;".
    const QString address = online->web->baseUrl() + "/help/Info/en_US?a=1&b=2";
    qAppModel::_instance->valueAt("online_help_info_url") = address;
    info->onGetAddressResult(0);
    QVERIFY(!label->isHidden());
    QCOMPARE(label->toolTip(), address);
    QVERIFY(label->text().contains("href=\"" + address.toHtmlEscaped() + "\""));
    // With this on, the label would open links by itself and the page would have no chance to turn
    // down the file link tried below.
    QVERIFY(!label->openExternalLinks());
    emit label->linkActivated(address);
    QCOMPARE(online->urls.opened, QList<QUrl>{QUrl(address)});
    // A file link a pack's page could hold goes nowhere.
    emit label->linkActivated("file:///etc/hostname");
    QCOMPARE(online->urls.opened.size(), 1);
    // Clicked on a desktop that opens no browser: the user is told, with the
    // address to copy, over the window.
    info->show();
    QVERIFY(QTest::qWaitForWindowExposed(info));
    // The helper returns a description of what went wrong, empty when all went well.
    const QString problem = clickOnDesktopWithoutBrowser(label, address, true);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // A later configuration without a help address hides the link.
    qAppModel::_instance->valueAt("online_help_info_url").clear();
    // The result code is 0 as before; the empty address alone makes the page hide the link.
    info->onGetAddressResult(0);
    QVERIFY(label->isHidden());
}

void tst_InfoPage::tips()
{
    online = std::make_unique<OnlineRig>();
    qInfoPage *info = online->info;
    QLabel *tip = info->ui.label_tip;
    QTimer *timer = info->tipTimer();
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 5000);
    // Exact remaining times for the restart check below.
    timer->setTimerType(Qt::PreciseTimer);

    // Tips are taken only between PageEnter() and PageLeave(); this one, sent before, must leave
    // the label hidden.
    online->frame->showTipsMsg("before entering");
    QVERIFY(tip->isHidden());
    info->PageEnter();
    online->frame->showTipsMsg("first");
    QVERIFY(!tip->isHidden());
    QCOMPARE(tip->text(), QStringLiteral("first"));
    // A second of it gone: a restart shows however busy the machine is.
    QTRY_VERIFY_WITH_TIMEOUT(timer->remainingTime() < 4000, testwait::kEventMs);
    // Below 4000 ms by now, while a restart puts the timer back near 5000. Without a restart the
    // second tip would keep the lower, still falling value.
    const int left = timer->remainingTime();
    online->frame->showTipsMsg("second");
    QCOMPARE(tip->text(), QStringLiteral("second"));
    QVERIFY(timer->remainingTime() > left);
    // The timer's end hides it.
    timer->setInterval(1);
    // Started again with 1 ms so that the test need not sit through five seconds; the interval is
    // put back afterwards, or the third tip could vanish before it is checked.
    timer->start();
    QTRY_VERIFY_WITH_TIMEOUT(tip->isHidden(), testwait::kEventMs);
    timer->setInterval(5000);

    online->frame->showTipsMsg("third");
    QVERIFY(!tip->isHidden());
    // Leaving hides a tip at once, although its timer still has most of its time to run.
    info->PageLeave();
    QVERIFY(tip->isHidden());
    online->frame->showTipsMsg("after leaving");
    QVERIFY(tip->isHidden());
}

void tst_InfoPage::latestVersions()
{
    online = std::make_unique<OnlineRig>();
    qInfoPage *info = online->info;
    QPushButton *b = info->ui.pushButton_server_latest;
    // Half an answer is no answer: with either version empty the button stays hidden.
    info->onLatestVersinFound("", "1.01");
    info->onLatestVersinFound("1.0.0.1", "");
    QVERIFY(b->isHidden());
    info->onLatestVersinFound("1.0.0.1", "1.01");
    QVERIFY(!b->isHidden());
    QCOMPARE(b->text(), QStringLiteral("Latest Firmware:1.0.0.1   Matching software:1.01"));
    QCOMPARE(b->toolTip(), qInfoPage::homePage());
    b->click();
    QCOMPARE(online->urls.opened, QList<QUrl>{QUrl(qInfoPage::homePage())});
}

// The checks in here return from this helper only. When one fails the test is marked as failed,
// but the caller carries on with its next line.
void tst_InfoPage::logIn(const QString &email, const QString &password, bool remember)
{
    qLogin *login = online->frame->loginDialog();
    // Counted beforehand because a test may log in more than once; the wait below is for one
    // request more than this.
    const int before = online->web->requestsTo(websim::Login).size();
    login->show();
    login->resetStatus();
    login->ui.lineEditEmail->clear();
    QTest::keyClicks(login->ui.lineEditEmail, email);
    QTest::keyClicks(login->ui.lineEditPassword, password);
    login->ui.checkBoxKeep->setChecked(remember);
    QTest::mouseClick(login->ui.pushButton_2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(online->web->requestsTo(websim::Login).size(), before + 1, testwait::kEventMs);
    QTRY_VERIFY_WITH_TIMEOUT(!login->isWaiting(), testwait::kEventMs);
}

void tst_InfoPage::namesTheUserOfTheLastLogin()
{
    online = std::make_unique<OnlineRig>();
    qInfoPage *info = online->info;
    // Should this be the run's first login: queries that open nothing.
    for (websim::Endpoint e : {websim::Newsletter, websim::DocQuery, websim::Software})
        online->web->setBody(e, "<r><code>0</code></r>");
    // Counts accepted logins over both calls, so the second check expects 2, not 1.
    QSignalSpy accepted(online->frame->loginDialog(), &qLogin::signal_LoginOK);

    logIn(websim::WebSim::kDemoEmail, websim::WebSim::kDemoPassword, true);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(info->ui.qCurUser->text(), QString::fromLatin1(websim::WebSim::kDemoEmail));

    // Another user, not remembered: the token in use is this user's.
    online->web->setBody(websim::Login, "<reply><code>token-of-b</code></reply>");
    logIn("b@kelum.test", "secret", false);
    QCOMPARE(accepted.size(), 2);
    QCOMPARE(qAppModel::_instance->valueAt("ssid"), QStringLiteral("token-of-b"));
    QCOMPARE(info->ui.qCurUser->text(), QStringLiteral("b@kelum.test"));
    // What is on disk still follows "remember".
    QCOMPARE(openUserSettings()->value("remember").toString(), QStringLiteral("false"));
    // The first login was made with "remember" on, so this shows that the second one leaves no
    // address behind in the settings.
    QVERIFY(!openUserSettings()->contains("emailAddress"));
}

// A gateway's error document under 503 carries a `code` that would read as
// a login token: the login is said to have failed, and nothing of a login
// follows - no user named, no token, no hash remembered, no queries.
void tst_InfoPage::errorDocumentLogsNoOneIn()
{
    online = std::make_unique<OnlineRig>();
    // An earlier test may have remembered a password; without this the check for "Password" below
    // could fail on old data.
    openUserSettings()->clear();
    qInfoPage *info = online->info;
    qLogin *login = online->frame->loginDialog();
    online->web->setBody(websim::Login, "<error><code>503</code><message>Service Unavailable</message></error>");
    online->web->setStatus(websim::Login, 503);
    QStringList errors;
    bool closeAny = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (!login->isVisible())
            return;
        const QString shown = login->ui.label_MSG->text();
        // Until the text starts with "Error:" the dialog is left alone, so a progress text is not
        // taken for the outcome. Rejecting hides the dialog, which keeps one showing from being
        // noted again at the next tick.
        if (closeAny || shown.startsWith("Error:")) {
            errors << shown;
            login->reject();
        }
    });
    closer.start(10);
    QSignalSpy accepted(login, &qLogin::signal_LoginOK);
    logIn(websim::WebSim::kDemoEmail, websim::WebSim::kDemoPassword, true);
    QCOMPARE(errors, QStringList{"Error:Network error, can not connect to the server!"});
    QCOMPARE(accepted.size(), 0);
    QVERIFY(!login->isLoginOK());
    QCOMPARE(info->ui.qCurUser->text(), QStringLiteral("--"));
    QCOMPARE(info->ui.pushButton_change_user->text(), QStringLiteral("Login"));
    QVERIFY(qAppModel::_instance->valueAt("ssid").isEmpty());
    QVERIFY(!openUserSettings()->contains("Password"));
    // The login request itself is the only one; any of the three queries would raise the count.
    QCOMPARE(online->web->requests().size(), 1);

    // The software button asks for a login first; a query sent all the same
    // carries no token.
    closeAny = true;
    QSignalSpy tips(online->frame, &qMainFrame::signal_showTipText);
    // Opens the login dialog, which blocks until the timer above rejects it. No error text appears
    // this time, hence `closeAny`.
    info->ui.pushButton_soft_update->click();
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Please login first! "));
    // Called on the client directly, past the button's check for a login, to see what such a query
    // would carry.
    online->client->requestSoftware();
    QTRY_COMPARE_WITH_TIMEOUT(online->web->requestsTo(websim::Software).size(), 1, testwait::kEventMs);
    QCOMPARE(online->web->requestsTo(websim::Software).constFirst().field("ssid"), QByteArray());
}

void tst_InfoPage::tipFitsThePage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("tip");
    for (const char *language : {"en_US", "zh_CN"}) {
        QTest::newRow(qPrintable(QString(language) + ": network error")) << language << "network";
        QTest::newRow(qPrintable(QString(language) + ": login first")) << language << "login";
    }
}

void tst_InfoPage::tipFitsThePage()
{
    QFETCH(QString, language);
    QFETCH(QString, tip);
    // Set before the rig is built, so that the page's widgets are created with the texts of this
    // language.
    layout::ScopedLanguage texts(language);
    QVERIFY(texts.ok(language));
    online = std::make_unique<OnlineRig>();
    qInfoPage *info = online->info;
    // Every neighbour on screen: the legal notice and the help link.
    info->onGetAddressResult(0);
    // Geometry and visibility are only meaningful once the window is on screen and laid out.
    info->show();
    QVERIFY(QTest::qWaitForWindowExposed(info));
    info->PageEnter();
    // The page's own tips: the network error as its button gives it.
    if (tip == "network") {
        qAppModel::_instance->valueAt("login_server_url").clear();
        // An empty server address is enough for the button to give the network tip.
        info->ui.pushButton_soft_update->click();
    } else {
        online->frame->showTipsMsg(info->tr("Please login first! "));
    }
    QLabel *label = info->ui.label_tip;
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), tip == "network" ? qResources::_instance->msgNetworkError
                                             : info->tr("Please login first! "));
    // A missing translation falls back to the English source text, and the fit would then be
    // measured on the wrong words.
    if (language != "en_US")
        QVERIFY2(!label->text().startsWith("Network") && !label->text().startsWith("Please"),
                 qPrintable(label->text()));
    const QString cut = layout::textFits(label);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QVERIFY(QRect(QPoint(0, 0), info->size()).contains(label->geometry()));
    // A widget's geometry is relative to its parent, so only direct children of the page can be
    // compared with one another and with the page's own rectangle.
    for (QWidget *w : info->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != label && w->isVisible())
            QVERIFY2(!w->geometry().intersects(label->geometry()), qPrintable(w->objectName()));
    }
    // The loop above skips hidden widgets. These two checks prove that the closest neighbours were
    // on screen and really took part in it.
    QVERIFY(info->ui.textEdit->isVisible());
    QVERIFY(info->ui.label_onlinehelp->isVisible());
    info->PageLeave();
}

void tst_InfoPage::screens_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en_US";
    QTest::newRow("zh") << "zh_CN";
}

void tst_InfoPage::screens()
{
    QFETCH(QString, language);
    layout::ScopedLanguage texts(language);
    QVERIFY(texts.ok(language));
    online = std::make_unique<OnlineRig>(false);
    sim = std::make_unique<Rig>();
    QVERIFY(sim->start(0, 25));
    page = new qInfoPage(sim->container.get(), 0, 1, 26);
    page->setFrame(online->frame);
    page->setServiceClient(online->client);
    sim->container->addTabPage(page);
    sim->container->show();
    sim->container->focusPage(0);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), testwait::kEventMs);
    page->onGetAddressResult(0);
    const QString suffix = "_" + language + ".png";
    // Leaves the event loop time to lay out and paint before the picture is taken; the later waits
    // do the same for each new state.
    QTest::qWait(100);
    KELUM_CHECK_SCREEN(sim->container.get(), "online_info_loggedout" + suffix);

    online->loggedIn();
    // Should this be the run's first login: queries that open nothing.
    for (websim::Endpoint e : {websim::Newsletter, websim::DocQuery, websim::Software})
        online->web->setBody(e, "<r><code>0</code></r>");
    emit online->frame->loginDialog()->signal_LoginOK(1);
    SoftwareInfo none;
    page->onSoftwareCheckResult(none);
    page->PageEnter();
    online->frame->showTipsMsg(page->tr("Please login first! "));
    QTest::qWait(100);
    KELUM_CHECK_SCREEN(sim->container.get(), "online_info_loggedin_tip" + suffix);
    // Replaces the first tip while that one is still showing, so the page needs no second
    // PageEnter().
    online->frame->showTipsMsg(qResources::_instance->msgNetworkError);
    QTest::qWait(100);
    KELUM_CHECK_SCREEN(sim->container.get(), "online_info_network_tip" + suffix);
    page->PageLeave();
}

KELUM_WEB_TEST_MAIN(tst_InfoPage)
#include "tst_infopage.moc"

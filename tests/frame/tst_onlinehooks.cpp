// The main window's online hooks with a real service client against the
// local web stand-in: the configuration request on the first activation and
// its retries, the automatic login, newsletter announcements and the login
// entry without a configuration.
#include "WaitBound.h"
#include "AppAssembly.h"
#include "DataUploader.h"
#include "Fonts.h"
#include "GlobalCfg.h"
#include "MessageBox.h"
#include "OnlineDialogs.h"
#include "StdoutCapture.h"
#include "WebTestMain.h"
#include "WebSim.h"
#include "qAppModel.h"
#include "OnlineHooks.h"
#include "qMainFrame.h"
#include "qResources.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <memory>

// Each test function or data row runs on its own simulated server, client and window, built in
// init() and taken down in cleanup(). Request counts therefore start at zero, and a number such as
// three requests belongs to the running test alone.
class tst_OnlineHooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstActivationOnlyRequestsTheConfiguration();
    void threeFailuresThenOffline();
    void acceptedConfigurationWithoutProfileAsksForLogin();
    void newsletterAnnouncements_data();
    void newsletterAnnouncements();
    void loginWithoutConfigurationShowsNetworkTip();

private:
    void activate();
    int configRequests() const { return web->requestsTo(websim::Config).size(); }
    std::unique_ptr<websim::WebSim> web;
    std::unique_ptr<AppAssembly> app;
    qMainFrame *frame = nullptr;
    OnlineHooks *hooks = nullptr;
    DataUploader *client = nullptr;
    // The login dialog runs modally wherever it opens (an automatic login
    // without a profile opens it): answered, and counted, here.
    QTimer loginCloser;
    // Raised by the loginCloser handler once for each dialog it finds open, because the same
    // handler rejects the dialog at once and so the next poll no longer sees it.
    int loginRuns = 0;
};

void tst_OnlineHooks::initTestCase()
{
    KelumFonts::setupApplication(*qobject_cast<QApplication *>(qApp));
    auto *res = new qResources(qApp);
    res->initial();
}

void tst_OnlineHooks::init()
{
    web = std::make_unique<websim::WebSim>();
    QVERIFY(web->listen(0));
    qAppModel *m = qAppModel::_instance;
    m->valueAt("language") = QStringLiteral("en_US");
    m->valueAt("series") = QStringLiteral("kelum_rivu");
    m->valueAt("software") = QStringLiteral("1.00");
    m->valueAt("request_xml_url") = web->configUrl();
    // Settings and app.conf outlive the process. Both are removed before the window is built, so
    // nothing stored by an earlier test or run is read at start.
    QSettings(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu")).clear();
    QFile::remove(userDataDir() + QStringLiteral("/app.conf"));
    // The client has no parent and is deleted by hand in cleanup(), after the assembly that was
    // built with a pointer to it.
    client = new DataUploader(nullptr);
    app = std::make_unique<AppAssembly>(nullptr, windowOnly(client));
    frame = app->window();
    hooks = app->online();
    loginRuns = 0;
    // The timer is a member and lives through all the tests. Without this, every init() would add
    // one more handler to those already connected.
    loginCloser.disconnect();
    // A modal dialog runs its own event loop, in which this timer keeps firing. Rejecting the
    // dialog from here ends that loop and lets the call that opened it return.
    connect(&loginCloser, &QTimer::timeout, this, [this] {
        if (frame && frame->loginDialog()->isVisible()) {
            ++loginRuns;
            frame->loginDialog()->reject();
        }
    });
    loginCloser.start(10);
}

void tst_OnlineHooks::cleanup()
{
    // The order matters: the timer stops before the window its handler looks at goes away, the
    // assembly goes before the client it uses, and the server goes last, when no client is left to
    // talk to it.
    loginCloser.stop();
    KelumMessageBox::setResponder(nullptr);
    app.reset();
    frame = nullptr;
    hooks = nullptr;
    delete client;
    client = nullptr;
    web.reset();
}

void tst_OnlineHooks::activate()
{
    frame->show();
    // Xvfb runs no window manager: nothing activates a window by itself.
    frame->activateWindow();
    // A failing check in a helper returns from the helper only; the test is marked as failed, but
    // its own body still runs on.
    QVERIFY(QTest::qWaitForWindowActive(frame));
}

void tst_OnlineHooks::firstActivationOnlyRequestsTheConfiguration()
{
    QSignalSpy status(client, &DataUploader::serverAddressStatus);
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, testwait::kEventMs);
    // Deactivated and reactivated twice more.
    for (int i = 0; i < 2; ++i) {
        auto *other = new QWidget;
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        delete other;
        activate();
    }
    // Gives a request sent by mistake time to reach the server; without the wait the count of 1
    // could pass too early.
    QTest::qWait(100);
    QCOMPARE(configRequests(), 1);
    QCOMPARE(status.count(), 1);
    QVERIFY(client->bConfigLoaded);
    QCOMPARE(qAppModel::_instance->valueAt("login_server_url"), web->baseUrl() + "/api/login");
}

void tst_OnlineHooks::threeFailuresThenOffline()
{
    // An empty body counts as a failed configuration, so the first request and two retries give
    // three requests and three status signals.
    web->setMode(websim::Config, websim::BodyMode::Empty);
    QSignalSpy status(client, &DataUploader::serverAddressStatus);
    StdoutCapture out;
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 3, testwait::kEventMs);
    QTest::qWait(100);
    QCOMPARE(configRequests(), 3);
    // Every later failure report writes the line again and asks nothing.
    hooks->doAutoLogin(1);
    QTest::qWait(50);
    QCOMPARE(configRequests(), 3);
    const QByteArray console = out.finish();
    // One line comes from the third failure and one from the direct doAutoLogin(1) call, which
    // makes two.
    QCOMPARE(console.count("Cann't get Server config, offline...\n"), 2);
    QVERIFY(!client->bConfigLoaded);
}

void tst_OnlineHooks::acceptedConfigurationWithoutProfileAsksForLogin()
{
    QSignalSpy ask(frame->loginDialog(), &qLogin::signal_showLoginDlg);
    activate();
    QTRY_COMPARE_WITH_TIMEOUT(ask.count(), 1, testwait::kEventMs);
    QCOMPARE(configRequests(), 1);
}

void tst_OnlineHooks::newsletterAnnouncements_data()
{
    // Rows are built before init() runs, when there is no server yet. Addresses therefore carry
    // "$B", which the test replaces with the base address of its own server.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("text"); // shown instead of a page ("$NET": the network error)
    QTest::newRow("same version: loaded, closed")
        << 3 << QByteArray("<r><id>n3</id><code>3</code></r>") << false << 3
        << "$B/info?id=n3&type=1&language=en_US" << QString();
    QTest::newRow("newer version: opened, stored")
        << 3 << QByteArray("<r><id>n4</id><code>4</code></r>") << true << 4
        << "$B/info?id=n4&type=1&language=en_US" << QString();
    QTest::newRow("no newsletter") << 3 << QByteArray("<r><id>x</id><code>0</code></r>") << false
                                   << 3 << QString() << "No newsletter!";
    // No answer is not "no newsletter".
    QTest::newRow("empty reply") << 2 << QByteArray() << false << 2 << QString() << "$NET";
    // A page that is no answer of the service is no answer either.
    QTest::newRow("html page") << 2 << QByteArray(websim::WebSim::kHtmlPage) << false << 2 << QString()
                               << "$NET";
}

void tst_OnlineHooks::newsletterAnnouncements()
{
    QFETCH(int, stored);
    QFETCH(QByteArray, reply);
    QFETCH(bool, opened);
    QFETCH(int, storedAfter);
    QFETCH(QString, url);
    QFETCH(QString, text);
    newsletter *dlg = frame->newsletterDialog();
    // Stored by a user who chose "Don't show again" earlier.
    dlg->ui.checkBox->setChecked(true);
    dlg->saveConfig(stored);
    web->setBody(websim::Newsletter, reply);
    // The window is never activated here, so no configuration reply fills in these two addresses;
    // the test puts them into the model itself.
    qAppModel::_instance->valueAt("news_update_url") = web->baseUrl() + "/api/newsletter";
    qAppModel::_instance->valueAt("query_info_url") = web->baseUrl() + "/info";
    bool sawOpen = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (dlg->isVisible()) {
            sawOpen = true;
            dlg->reject();
        }
    });
    closer.start(10);
    QSignalSpy shown(client, &DataUploader::showNewsLetter);
    QSignalSpy failed(client, &DataUploader::newsletterFailed);
    client->requestNewsletter();
    // Exactly one of the two signals must come for a request, so their sum is awaited, and the
    // next check tells which one it was.
    QTRY_COMPARE_WITH_TIMEOUT(shown.count() + failed.count(), 1, testwait::kEventMs);
    QCOMPARE(failed.count(), text == "$NET" ? 1 : 0);
    // Leaves the closer, which polls every 10 ms, time to see and close a dialog that opens after
    // the signal.
    QTest::qWait(50);
    QCOMPARE(sawOpen, opened);
    QCOMPARE(dlg->getConfig(), storedAfter);
    QCOMPARE(dlg->url(), url.replace("$B", web->baseUrl()));
    if (url.isEmpty())
        QCOMPARE(dlg->view()->html(), text == "$NET" ? qResources::_instance->msgNetworkError : text);
    QVERIFY(dlg->refreshButton()->isEnabled());
}

void tst_OnlineHooks::loginWithoutConfigurationShowsNetworkTip()
{
    QSignalSpy tips(frame, &qMainFrame::signal_showTipText);
    frame->doLogin();
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), qResources::_instance->msgNetworkError);
    QCOMPARE(loginRuns, 0);

    // With the configuration loaded the dialog runs instead (the automatic
    // login without a profile has opened it once already).
    activate();
    QTRY_VERIFY_WITH_TIMEOUT(client->bConfigLoaded, testwait::kEventMs);
    QTRY_COMPARE_WITH_TIMEOUT(loginRuns, 1, testwait::kEventMs);
    frame->doLogin();
    // No wait is needed: doLogin() returns only after the closer has rejected the dialog, so the
    // second run is already counted.
    QCOMPARE(loginRuns, 2);
    QCOMPARE(tips.count(), 1);
}

KELUM_WEB_TEST_MAIN(tst_OnlineHooks)
#include "tst_onlinehooks.moc"

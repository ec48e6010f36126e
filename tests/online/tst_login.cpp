// The login dialog against the local web stand-in over a real socket: one
// table over the service's replies (what the dialog shows, the login state,
// the token, the signal and the remembered profile), the request body, the
// remembered profile's rules and file mode, and what never reaches a log.
#include "Fonts.h"
#include "GlobalCfg.h"
#include "LogCapture.h"
#include "MessageBox.h"
#include "StdoutCapture.h"
#include "UnwritableStore.h"
#include "WebSim.h"
#include "WebTestMain.h"
#include "qAppModel.h"
#include "qLogin.h"
#include "qResources.h"
#include "WaitBound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <sys/stat.h>
#include <memory>

using websim::BodyMode;

Q_DECLARE_METATYPE(websim::BodyMode)

namespace {

const char kMd5Demo[] = "fe01ce2a7fbac8fafaed7c982a04e229"; // MD5 of "demo"

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu"));
}

int fileMode(const QString &file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray settingsFile()
{
    QFile f(store()->fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

QString settingsText()
{
    auto s = store();
    QStringList out;
    for (const char *k : {"remember", "emailAddress", "Password"})
        out << QStringLiteral("%1=%2").arg(k, s->value(k, QStringLiteral("-")).toString());
    return out.join(' ');
}

} // namespace

class tst_Login : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void statusAndPages_data();
    void statusAndPages();
    void codeWithBlanks_data();
    void codeWithBlanks();
    void redirects_data();
    void redirects();
    void requestBody_data();
    void requestBody();
    void rememberedProfile_data();
    void rememberedProfile();
    void storeIsOwnerOnly();
    void profileNotKeptIsTold_data();
    void profileNotKeptIsTold();
    void profileNotKeptHoldsNothingUp();
    void secretsNeverPrinted();
    void secondRequestReplacesTheFirst();
    void autoLoginRefusedThenLoginFromTheErrorDialog();
    void linksAreEscapedAndRouted();

private:
    // Types into the dialog and presses Login (the dialog is hidden then,
    // as after a modal run).
    void typeAndLogin(const QString &email, const QString &password);
    // Waits until the stand-in has at least `n` login requests and their
    // replies were handled.
    void settle(int n);
    // The token the stand-in's last accepted login carried (each gets its own).
    QString lastToken() const
    {
        return web->issuedTokens().isEmpty() ? QString() : QString::fromLatin1(web->issuedTokens().constLast());
    }

    std::unique_ptr<websim::WebSim> web;
    std::unique_ptr<qLogin> dlg;
    QTimer answerer;
    // What the dialog showed each time it ran modally.
    QStringList runs;
    std::function<void()> onRun; // default: reject
};

void tst_Login::initTestCase()
{
    KelumFonts::setupApplication(*qobject_cast<QApplication *>(qApp));
    auto *res = new qResources(qApp);
    res->initial();
}

void tst_Login::init()
{
    web = std::make_unique<websim::WebSim>();
    QVERIFY(web->listen(0));
    qAppModel *m = qAppModel::_instance;
    m->valueAt("language") = QStringLiteral("en_US");
    m->valueAt("series") = QStringLiteral("kelum_rivu");
    m->valueAt("login_server_url") = web->baseUrl() + "/api/login";
    m->valueAt("reg_server_url") = web->baseUrl() + "/register/en_US";
    m->valueAt("forget_password_url") = web->baseUrl() + "/forgot/en_US";
    for (const char *k : {"ssid", "email", "password", "currentloginUser"})
        m->valueAt(k).clear();
    store()->clear();
    dlg = std::make_unique<qLogin>(nullptr);
    runs.clear();
    onRun = nullptr;
    answerer.disconnect();
    connect(&answerer, &QTimer::timeout, this, [this] {
        if (!dlg || !dlg->isVisible())
            return;
        QWidget *focus = dlg->focusWidget();
        runs << QStringLiteral("%1|pw=%2|focus=%3")
                    .arg(dlg->ui.label_MSG->text(), dlg->ui.lineEditPassword->text(),
                         focus ? focus->objectName() : QStringLiteral("-"));
        if (onRun)
            onRun();
        else
            dlg->reject();
    });
    answerer.start(10);
}

void tst_Login::cleanup()
{
    KelumMessageBox::setResponder(nullptr);
    answerer.stop();
    dlg.reset();
    web.reset();
}

void tst_Login::typeAndLogin(const QString &email, const QString &password)
{
    dlg->resetStatus(); // as opening the dialog does
    dlg->ui.lineEditEmail->setText(email);
    dlg->ui.lineEditPassword->setText(password);
    dlg->ui.pushButton_2->click();
}

void tst_Login::settle(int n)
{
    // (The access manager sends a request once more when the connection is
    // reset before any answer: a reset row may log two.)
    QTRY_VERIFY_WITH_TIMEOUT(web->requestsTo(websim::Login).size() >= n, testwait::kEventMs);
    // A modal run the reply starts happens inside its handling: once no
    // reply is awaited, both are over.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->isWaiting(), testwait::kEventMs);
    QCoreApplication::processEvents();
}

void tst_Login::replies_data()
{
    QTest::addColumn<BodyMode>("mode");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("shown");   // the modal run, "" when none
    QTest::addColumn<bool>("loggedIn");   // isLoginOK, ssid, one signal (source 1)
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("console"); // a line printed, "" none checked

    const QString untouched = "remember=- emailAddress=- Password=-";
    const QString err = "Error:%1|pw=|focus=lineEditPassword";
    const QByteArray ok = "<reply><code>T-42</code><msg>ok</msg></reply>";
    QTest::newRow("accepted, remembered")
        << BodyMode::Custom << ok << true << "" << true
        << QStringLiteral("remember=true emailAddress=u@x.test Password=%1").arg(kMd5Demo)
        << "Login result:code = (accepted)\n";
    QTest::newRow("accepted, not remembered: earlier profile removed")
        << BodyMode::Custom << ok << false << "" << true
        << "remember=false emailAddress=- Password=-" << "";
    const struct {
        const char *name;
        const char *code;
        const char *text;
    } refusals[] = {
        {"3001", "<error_code>3001</error_code>", "User name or password does not match!"},
        {"1002", "<error_code>1002</error_code>",
         "Accounts need to activate,please check you mailbox and activate it!"},
        {"4002", "<error_code>4002</error_code>", "Server is busy, please try again later!"},
        {"500", "<error_code>500</error_code>", "Network error, can not connect to the server!"},
        {"777", "<error_code>777</error_code>", "Undefined error message:777"},
        {"no error_code", "", "Undefined error message:0"},
    };
    for (const auto &r : refusals)
        QTest::newRow(qPrintable(QStringLiteral("refused %1").arg(r.name)))
            << BodyMode::Custom << QByteArray("<reply><code>0</code>") + r.code + "</reply>" << true
            << err.arg(r.text) << false << untouched << "Login result:code = 0\n";
    // Without `code` it is no answer of the service, whatever else it holds.
    QTest::newRow("code missing: no login")
        << BodyMode::Custom << QByteArray("<reply><error_code>3001</error_code><msg>x</msg></reply>")
        << true << err.arg("Network error, can not connect to the server!") << false << untouched
        << "qLogin::not an answer of the service\n";
    QTest::newRow("code empty: no login")
        << BodyMode::Custom << QByteArray("<reply><code></code></reply>") << true
        << err.arg("Undefined error message:0") << false << untouched << "";
    QTest::newRow("empty body") << BodyMode::Empty << QByteArray() << true
                                << err.arg("Network error, can not connect to the server!") << false
                                << untouched << "";
    QTest::newRow("malformed: said like a network error")
        << BodyMode::Malformed << QByteArray() << true
        << err.arg("Network error, can not connect to the server!") << false << untouched
        << "qLogin::XML parse error\n";
    // Half the document, then a reset: half a token is no login.
    QTest::newRow("cut off") << BodyMode::Cut << QByteArray() << true
                             << err.arg("Network error, can not connect to the server!") << false
                             << untouched << "Network error : ";
    QTest::newRow("connection reset") << BodyMode::Reset << QByteArray() << true
                                      << err.arg("Network error, can not connect to the server!")
                                      << false << untouched << "Network error : ";
    QTest::newRow("accepting document past the size limit")
        << BodyMode::Oversized << ok << true << err.arg("Network error, can not connect to the server!")
        << false << untouched << "Network error : ";
}

void tst_Login::replies()
{
    QFETCH(BodyMode, mode);
    QFETCH(QByteArray, body);
    QFETCH(bool, remember);
    QFETCH(QString, shown);
    QFETCH(bool, loggedIn);
    QFETCH(QString, settings);
    QFETCH(QString, console);

    if (!remember) {
        // An earlier remembered profile: not remembering must remove it.
        auto s = store();
        s->setValue("remember", "true");
        s->setValue("emailAddress", "old@x.test");
        s->setValue("Password", kMd5Demo);
    }
    if (!body.isEmpty())
        web->setBody(websim::Login, body);
    if (mode != BodyMode::Custom)
        web->setMode(websim::Login, mode);
    dlg->ui.checkBoxKeep->setChecked(remember);
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    StdoutCapture out;
    typeAndLogin("u@x.test", "demo");
    settle(1);
    const QByteArray printed = out.finish();

    QCOMPARE(runs.join('\n'), shown);
    QCOMPARE(dlg->isLoginOK(), loggedIn);
    QCOMPARE(qAppModel::_instance->valueAt("ssid"), loggedIn ? QStringLiteral("T-42") : QString());
    QCOMPARE(ok.count(), loggedIn ? 1 : 0);
    if (loggedIn)
        QCOMPARE(ok.at(0).at(0).toInt(), 1);
    // The user the token belongs to, remembered or not.
    QCOMPARE(qAppModel::_instance->valueAt("currentloginUser"),
             loggedIn ? QStringLiteral("u@x.test") : QString());
    QCOMPARE(settingsText(), settings);
    if (!console.isEmpty())
        QVERIFY2(printed.contains(console.toUtf8()), printed.constData());
    QVERIFY(!dlg->isVisible());
}

// The service may refuse with an error status and its refusal document:
// under an HTTP error status that refusal is all that is read (400, which Qt
// calls a protocol error, included). Anything else there - an accepting
// document, a gateway's error document whose `code` would read as a token,
// a page - is said like a reply that never came, and logs no one in.
void tst_Login::statusAndPages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shape"); // the stand-in's answer (plain or percent-encoded), an html
                                        // page or a gateway's error document
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("console");
    const QString err = "Error:%1|pw=|focus=lineEditPassword";
    const QString refused = err.arg("User name or password does not match!");
    const QString network = err.arg("Network error, can not connect to the server!");
    const QString readRefusal = "Login result:code = 0\n";
    const QString notRead = "qLogin::HTTP status %1, not read as an answer\n";
    for (int status : {400, 401, 403, 500})
        QTest::addRow("refused under %d", status) << status << "answer" << "wrong" << refused << readRefusal;
    QTest::newRow("refused, percent-encoded, under 401") << 401 << "percent" << "wrong" << refused << readRefusal;
    QTest::newRow("accepted under 200") << 200 << "answer" << "demo" << ""
                                        << "Login result:code = (accepted)\n";
    QTest::newRow("accepted under 503") << 503 << "answer" << "demo" << network << notRead.arg(503);
    QTest::newRow("error document under 503") << 503 << "error" << "demo" << network << notRead.arg(503);
    QTest::newRow("error document under 401") << 401 << "error" << "demo" << network << notRead.arg(401);
    QTest::newRow("page under 200") << 200 << "page" << "demo" << network
                                    << "qLogin::not an answer of the service\n";
    QTest::newRow("page under 401") << 401 << "page" << "demo" << network << notRead.arg(401);
    QTest::newRow("page under 503") << 503 << "page" << "demo" << network << notRead.arg(503);
}

void tst_Login::statusAndPages()
{
    QFETCH(int, status);
    QFETCH(QString, shape);
    QFETCH(QString, password);
    QFETCH(QString, shown);
    QFETCH(QString, console);
    if (shape == "page")
        web->setMode(websim::Login, BodyMode::Html);
    else if (shape == "percent")
        web->setMode(websim::Login, BodyMode::PercentEncoded);
    else if (shape == "error")
        web->setBody(websim::Login, "<error><code>503</code><message>Service Unavailable</message></error>");
    web->setStatus(websim::Login, status);
    dlg->ui.checkBoxKeep->setChecked(true);
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    StdoutCapture out;
    typeAndLogin(websim::WebSim::kDemoEmail, password);
    settle(1);
    const QByteArray printed = out.finish();
    const bool loggedIn = shown.isEmpty();
    QCOMPARE(runs.join('\n'), shown);
    QCOMPARE(dlg->isLoginOK(), loggedIn);
    QCOMPARE(ok.count(), loggedIn ? 1 : 0);
    QCOMPARE(qAppModel::_instance->valueAt("ssid"),
             loggedIn ? lastToken() : QString());
    QCOMPARE(qAppModel::_instance->valueAt("currentloginUser"),
             loggedIn ? QString(websim::WebSim::kDemoEmail) : QString());
    // Nothing remembered of a login that did not happen.
    QCOMPARE(settingsText(), loggedIn ? QStringLiteral("remember=true emailAddress=%1 Password=%2")
                                            .arg(websim::WebSim::kDemoEmail, kMd5Demo)
                                      : QStringLiteral("remember=- emailAddress=- Password=-"));
    QVERIFY2(printed.contains(console.toUtf8()), printed.constData());
    QVERIFY(!dlg->isVisible());
}

// The service may write its answer pretty-printed: the text of `code` is
// judged without the blanks and line breaks around it, under 200 and under
// an error status alike. A refusal so written is a refusal (its reason
// shown, nobody logged in, nothing remembered); a token so written is the
// token; a blank `code` is no login.
void tst_Login::codeWithBlanks_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("ssid"); // "" nobody logged in
    const QString err = "Error:%1|pw=|focus=lineEditPassword";
    const QString refused = err.arg("User name or password does not match!");
    const QByteArray pretty = "<reply>\n  <code>\n    0\n  </code>\n  <error_code>\n    3001\n  </error_code>\n"
                              "  <msg>wrong password</msg>\n</reply>\n";
    const QByteArray oneLine = "<reply><code> 0 </code><error_code>3001</error_code></reply>";
    for (int status : {200, 401}) {
        QTest::addRow("pretty-printed refusal under %d", status) << status << pretty << refused << "";
        QTest::addRow("refusal with blanks under %d", status) << status << oneLine << refused << "";
    }
    QTest::newRow("tabs and a carriage return around the refusal")
        << 200 << QByteArray("<reply><code>\t0\r\n</code><error_code>1002</error_code></reply>")
        << err.arg("Accounts need to activate,please check you mailbox and activate it!") << "";
    QTest::newRow("blank code: no login")
        << 200 << QByteArray("<reply><code>\n   \n</code></reply>") << err.arg("Undefined error message:0")
        << "";
    QTest::newRow("pretty-printed token") << 200 << QByteArray("<reply>\n  <code>\n    T-42\n  </code>\n</reply>")
                                          << "" << "T-42";
    QTest::newRow("00 is a token") << 200 << QByteArray("<reply><code> 00 </code></reply>") << "" << "00";
}

void tst_Login::codeWithBlanks()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(QString, ssid);
    {
        // A profile remembered earlier: a refusal leaves the file as it is.
        auto s = store();
        s->setValue("remember", "true");
        s->setValue("emailAddress", "old@x.test");
        s->setValue("Password", kMd5Demo);
    }
    const QByteArray before = settingsFile();
    web->setBody(websim::Login, body);
    web->setStatus(websim::Login, status);
    dlg->ui.checkBoxKeep->setChecked(true);
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    typeAndLogin("u@x.test", "wrong");
    settle(1);
    const bool loggedIn = !ssid.isEmpty();
    QCOMPARE(runs.join('\n'), shown);
    QCOMPARE(dlg->isLoginOK(), loggedIn);
    QCOMPARE(ok.count(), loggedIn ? 1 : 0);
    QCOMPARE(qAppModel::_instance->valueAt("ssid"), ssid);
    if (loggedIn)
        QCOMPARE(store()->value("emailAddress").toString(), QStringLiteral("u@x.test"));
    else
        QCOMPARE(settingsFile(), before);
}

// The login carries the password's hash, which the service takes as the
// password: it follows a redirect only within its own origin. A redirect to
// another port or host name is a failed request, said as a network error,
// and nothing reaches the place it names.
void tst_Login::redirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target"); // $O another stand-in, $B this one, $P its port
    QTest::addColumn<bool>("loggedIn");
    for (int status : {301, 302, 307, 308})
        QTest::addRow("%d to another port", status) << status << "$O/api/login" << false;
    QTest::newRow("307 to another host name, same port") << 307 << "http://localhost:$P/api/login" << false;
    QTest::newRow("307 within the origin") << 307 << "$B/api/login" << true;
    QTest::newRow("308 within the origin, a path") << 308 << "/api/login" << true;
}

void tst_Login::redirects()
{
    QFETCH(int, status);
    QFETCH(QString, target);
    QFETCH(bool, loggedIn);
    websim::WebSim other;
    QVERIFY(other.listen(0));
    target.replace("$O", other.baseUrl())
        .replace("$B", web->baseUrl())
        .replace("$P", QString::number(web->port()));
    web->redirectOnce(websim::Login, status, target.toUtf8());
    dlg->ui.checkBoxKeep->setChecked(true);
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    typeAndLogin(websim::WebSim::kDemoEmail, websim::WebSim::kDemoPassword);
    settle(1);
    QCOMPARE(runs.join('\n'),
             loggedIn ? QString() : "Error:Network error, can not connect to the server!|pw=|focus=lineEditPassword");
    QCOMPARE(dlg->isLoginOK(), loggedIn);
    QCOMPARE(ok.count(), loggedIn ? 1 : 0);
    QCOMPARE(qAppModel::_instance->valueAt("ssid"), loggedIn ? lastToken() : QString());
    QCOMPARE(store()->contains("Password"), loggedIn);
    // The redirected request within the origin is the second one here; a
    // redirect elsewhere is never followed.
    QCOMPARE(web->requestsTo(websim::Login).size(), loggedIn ? 2 : 1);
    QVERIFY(other.requests().isEmpty());
}

void tst_Login::requestBody_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("ascii") << "demo@kelum.test" << "demo" << QByteArray(kMd5Demo);
    // The MD5 of the Latin-1 bytes, as the accounts were made.
    QTest::newRow("latin-1") << "a b@x" << QStringLiteral("pässword")
                             << QByteArray("0126cf1f6e0dba240af4c5537ca51d0e");
    QTest::newRow("outside latin-1: question marks") << "c@x" << QStringLiteral("密码")
                                                      << QByteArray("ea03fcb8c47822bce772cf6c07d0ebbb");
}

void tst_Login::requestBody()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QByteArray, sent);
    typeAndLogin(email, password);
    settle(1);
    const websim::LoggedRequest r = web->requestsTo(websim::Login).constFirst();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.contentType, QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(r.fieldNames(), (QList<QByteArray>{"email", "password", "series", "language"}));
    QCOMPARE(r.field("email"), email.toUtf8());
    QCOMPARE(r.field("password"), sent);
    QCOMPARE(r.field("series"), QByteArray("kelum_rivu"));
    QCOMPARE(r.field("language"), QByteArray("en_US"));
}

void tst_Login::rememberedProfile_data()
{
    QTest::addColumn<QString>("remember");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::newRow("remembered") << "true" << "demo@kelum.test" << kMd5Demo << true;
    QTest::newRow("TRUE is not true") << "TRUE" << "demo@kelum.test" << kMd5Demo << false;
    QTest::newRow("1 is not true") << "1" << "demo@kelum.test" << kMd5Demo << false;
    QTest::newRow("short e-mail") << "true" << "a@b" << kMd5Demo << false;
    QTest::newRow("short password") << "true" << "demo@kelum.test" << "abc" << false;
}

void tst_Login::rememberedProfile()
{
    QFETCH(QString, remember);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, sent);
    {
        auto s = store();
        s->setValue("remember", remember);
        s->setValue("emailAddress", email);
        s->setValue("Password", password);
    }
    QSignalSpy ask(dlg.get(), &qLogin::signal_showLoginDlg);
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    dlg->doAutoLogin(0);
    if (sent) {
        settle(1);
        QCOMPARE(web->requestsTo(websim::Login).constFirst().field("password"), QByteArray(kMd5Demo));
        QCOMPARE(ok.count(), 1);
        QCOMPARE(ok.at(0).at(0).toInt(), 0);
        QCOMPARE(qAppModel::_instance->valueAt("ssid"), lastToken());
        QVERIFY(runs.isEmpty());
    } else {
        QCOMPARE(ask.count(), 1);
        QCOMPARE(runs.size(), 1);
        QTest::qWait(50);
        QVERIFY(web->requestsTo(websim::Login).isEmpty());
    }
}

void tst_Login::storeIsOwnerOnly()
{
    // The folder exists already, open to all as folders are made by
    // default: every save passes through a temporary file made beside the
    // store, so the folder must be closed before the first one.
    const QString file = store()->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    QFile::remove(file);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    typeAndLogin("demo@kelum.test", "demo");
    settle(1);
    QVERIFY(QFile::exists(file));
    QCOMPARE(fileMode(file), 0600);
    QCOMPARE(fileMode(folder), 0700);
    // A later save (another login) narrows both modes again.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    typeAndLogin("demo@kelum.test", "demo");
    settle(2);
    QCOMPARE(fileMode(file), 0600);
    QCOMPARE(fileMode(folder), 0700);
}

Q_DECLARE_METATYPE(StoreFault)

void tst_Login::profileNotKeptIsTold_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<StoreFault>("fault");
    QTest::addColumn<QString>("told");   // the box, "" when none
    QTest::addColumn<QString>("stored"); // read from the store afterwards

    const QString remembered = "The login could not be remembered: %1 cannot be written.";
    const QString forgotten = "The login could not be forgotten: %1 cannot be written. If a login was remembered "
                              "there, the next start still logs in with it.";
    const QString earlier = QStringLiteral("remember=true emailAddress=old@x.test Password=%1").arg(kMd5Demo);
    // Nothing could be read there; nothing is left to be written later.
    const QString none = "remember=- emailAddress=- Password=-";
    QTest::newRow("remember, writable store")
        << true << StoreFault::None << ""
        << QStringLiteral("remember=true emailAddress=demo@kelum.test Password=%1").arg(kMd5Demo);
    QTest::newRow("remember, full disk") << true << StoreFault::FullDisk << remembered << earlier;
    QTest::newRow("remember, folder in the store's place") << true << StoreFault::Folder << remembered << none;
    QTest::newRow("forget, writable store")
        << false << StoreFault::None << "" << "remember=false emailAddress=- Password=-";
    QTest::newRow("forget, full disk") << false << StoreFault::FullDisk << forgotten << earlier;
    QTest::newRow("forget, folder in the store's place") << false << StoreFault::Folder << forgotten << none;
}

// A login remembered earlier (another account); the user logs in, ticking
// "Remember Me" or not. The login holds either way. A store that cannot
// take the change is told in a box once the login is done, its file keeps
// the earlier login, and so does this run's reading of the store, so that
// no later save writes the change after all.
void tst_Login::profileNotKeptIsTold()
{
    QFETCH(bool, remember);
    QFETCH(StoreFault, fault);
    QFETCH(QString, told);
    QFETCH(QString, stored);
    {
        auto s = store();
        s->setValue("remember", "true");
        s->setValue("emailAddress", "old@x.test");
        s->setValue("Password", kMd5Demo);
    }
    const QByteArray before = UnwritableStore::bytes();
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    QStringList boxes;
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        // Shown once the login is complete.
        boxes << QStringLiteral("%1|%2|logins=%3").arg(box.windowTitle(), box.text()).arg(ok.count());
        box.buttons().first()->click();
    });
    dlg->ui.checkBoxKeep->setChecked(remember);
    {
        UnwritableStore unwritable(fault);
        QVERIFY(unwritable.inForce());
        typeAndLogin(websim::WebSim::kDemoEmail, websim::WebSim::kDemoPassword);
        settle(1);
        unwritable.end();
        const QString file = QDir::toNativeSeparators(UnwritableStore::file());
        QCOMPARE(boxes, told.isEmpty() ? QStringList()
                                       : QStringList{QStringLiteral("Warning|%1|logins=1").arg(told.arg(file))});
        if (told.isEmpty())
            QVERIFY(UnwritableStore::bytes() != before);
        else
            QCOMPARE(UnwritableStore::bytes(), fault == StoreFault::Folder ? QByteArray("(folder)") : before);
        QCOMPARE(UnwritableStore::beside(), QStringList());
    }
    QCOMPARE(ok.count(), 1);
    QVERIFY(dlg->isLoginOK());
    QCOMPARE(qAppModel::_instance->valueAt("ssid"), lastToken());
    QCOMPARE(qAppModel::_instance->valueAt("currentloginUser"), QString(websim::WebSim::kDemoEmail));
    QCOMPARE(settingsText(), stored);
}

// The windows a login opens come up while the notice stands, and cover it:
// with a full disk, the notice is a real box, and nothing modal holds the
// program while it stands (a modal one would leave the windows above it
// unable to take a click). A modal box the program runs is taken down at
// once and counted, so the test ends either way.
void tst_Login::profileNotKeptHoldsNothingUp()
{
    int modal = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&modal] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++modal;
            box->reject();
        }
    });
    watch.start(10);
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    const auto notice = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible() && box->text().startsWith("The login could not be remembered"))
                return box;
        }
        return static_cast<QMessageBox *>(nullptr);
    };
    {
        UnwritableStore unwritable(StoreFault::FullDisk);
        QVERIFY(unwritable.inForce());
        typeAndLogin(websim::WebSim::kDemoEmail, websim::WebSim::kDemoPassword);
        QTRY_VERIFY_WITH_TIMEOUT(notice() || modal > 0, testwait::kEventMs);
    }
    QCOMPARE(modal, 0);
    QMessageBox *box = notice();
    QVERIFY(box);
    QCOMPARE(ok.count(), 1);
    QVERIFY(!QApplication::activeModalWidget());
    // Its button takes it away.
    QPointer<QMessageBox> gone(box);
    box->buttons().first()->click();
    QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), testwait::kEventMs);
}

void tst_Login::secretsNeverPrinted()
{
    LogCapture log;
    StdoutCapture out;
    typeAndLogin("demo@kelum.test", "demo");
    settle(1);
    dlg->doAutoLogin(0);
    settle(2);
    const QString printed = QString::fromUtf8(out.finish()) + log.text;
    QCOMPARE(qAppModel::_instance->valueAt("ssid"), lastToken());
    QVERIFY(printed.contains("Login result"));
    QList<QByteArray> secrets{kMd5Demo, "password=", "demo&"};
    QCOMPARE(web->issuedTokens().size(), 2);
    secrets << web->issuedTokens();
    for (const QByteArray &secret : secrets)
        QVERIFY2(!printed.contains(QString::fromLatin1(secret)), secret.constData());
}

void tst_Login::secondRequestReplacesTheFirst()
{
    web->scenario(websim::Login).delayMs = 400;
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    typeAndLogin("demo@kelum.test", "demo");
    QTRY_COMPARE_WITH_TIMEOUT(web->requestsTo(websim::Login).size(), 1, testwait::kEventMs);
    web->scenario(websim::Login).delayMs = 0;
    dlg->ui.checkBoxKeep->setChecked(false);
    typeAndLogin("demo@kelum.test", "demo");
    QTRY_COMPARE_WITH_TIMEOUT(ok.count(), 1, testwait::kEventMs);
    // The first answer comes later and is never evaluated.
    QTest::qWait(600);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(store()->value("remember").toString(), QStringLiteral("false"));
}

void tst_Login::autoLoginRefusedThenLoginFromTheErrorDialog()
{
    {
        auto s = store();
        s->setValue("remember", "true");
        s->setValue("emailAddress", "demo@kelum.test");
        s->setValue("Password", "0123456789abcdef0123456789abcdef");
    }
    QSignalSpy ok(dlg.get(), &qLogin::signal_LoginOK);
    onRun = [this] {
        // The error dialog: the user types the right password and logs in.
        if (dlg->ui.lineEditEmail->text().isEmpty())
            dlg->ui.lineEditEmail->setText("demo@kelum.test");
        dlg->ui.lineEditPassword->setText("demo");
        dlg->ui.pushButton_2->click();
    };
    dlg->doAutoLogin(0);
    QTRY_COMPARE_WITH_TIMEOUT(ok.count(), 1, testwait::kEventMs);
    QTest::qWait(100);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(ok.at(0).at(0).toInt(), 1);
    QCOMPARE(runs, QStringList{"Error:User name or password does not match!|pw=|focus=lineEditEmail"});
    QVERIFY(dlg->isLoginOK());
    QVERIFY(!dlg->isVisible());
}

void tst_Login::linksAreEscapedAndRouted()
{
    qAppModel::_instance->valueAt("reg_server_url") = QStringLiteral("http://h.test/r?a=1&b=\"x\"");
    dlg->setRegisterUrl();
    QCOMPARE(dlg->ui.label_5->text(),
             QStringLiteral("<a href=\"http://h.test/r?a=1&amp;b=&quot;x&quot;\" >Register</a>"));
    QVERIFY(!dlg->ui.label_5->openExternalLinks());
    QVERIFY(!dlg->ui.label_6->openExternalLinks());
}

KELUM_WEB_TEST_MAIN(tst_Login)
#include "tst_login.moc"

#include "WebLink.h"
#include "qLogin.h"

#include "DataUploader.h"
#include "Fonts.h"
#include "GlobalCfg.h"
#include "Log.h"
#include "MD5.h"
#include "MessageBox.h"
#include "ReplyVerdict.h"
#include "ServiceReplies.h"
#include "ServiceRequest.h"
#include "UrlOpener.h"
#include "qAppModel.h"

#include <QDir>
#include <QDomDocument>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QSettings>

namespace {

QString &model(const char *key)
{
    return qAppModel::_instance->valueAt(key);
}

} // namespace

qLogin::qLogin(QWidget *parent) : QDialog(parent), netManager(this)
{
    ui.setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    KelumFonts::applyPixelFonts(this);
    ui.label_MSG->clear();
    // A silent server ends the wait like the service client's requests.
    netManager.setTransferTimeout(DataUploader::kDefaultTransferTimeoutMs);
    UrlOpener::routeLinks(ui.label_5);
    UrlOpener::routeLinks(ui.label_6);
    connect(ui.pushButton_2, &QPushButton::clicked, this, &qLogin::onLoginButtonClicked);
    connect(ui.lineEditEmail, &QLineEdit::textChanged, this, &qLogin::EditValueChanged);
    connect(ui.lineEditPassword, &QLineEdit::textChanged, this, &qLogin::EditValueChanged);
    connect(this, &qLogin::signal_showLoginDlg, this, &qLogin::showLoginDlg);
}

// The access manager is a member: a reply still in flight goes with it.
qLogin::~qLogin() = default;

bool qLogin::isLoginOK()
{
    QMutexLocker lock(&loginMutex);
    return bLoginOK;
}

void qLogin::setLoginStatus(bool ok)
{
    QMutexLocker lock(&loginMutex);
    bLoginOK = ok;
}

int qLogin::checkValid()
{
    if (ui.lineEditEmail->text().isEmpty()) {
        ui.label_MSG->setText(tr("Please input your E-mail!"));
        ui.lineEditEmail->setFocus();
        return 1;
    }
    if (ui.lineEditPassword->text().isEmpty()) {
        ui.label_MSG->setText(tr("Please input your password!"));
        ui.lineEditPassword->setFocus();
        return 2;
    }
    model("email") = ui.lineEditEmail->text();
    const QString password = ui.lineEditPassword->text();
    // Accounts were made with the MD5 of the Latin-1 bytes ("?" for any other
    // letter): the service compares exactly that.
    model("password") = GlobalCfg::_instance->bMd5Password
        ? QString::fromStdString(MD5(password.toLatin1().toStdString()).toString())
        : password;
    return 0;
}

void qLogin::onLoginButtonClicked()
{
    if (checkValid() != 0) {
        enableAllCtrls(true);
        return;
    }
    enableAllCtrls(false);
    nLoginSource = 1;
    sendLoginRequest();
    hide();
}

void qLogin::doAutoLogin(int)
{
    if (!loadUserProfile()) {
        emit signal_showLoginDlg();
        return;
    }
    nLoginSource = 0;
    sendLoginRequest();
}

bool qLogin::loadUserProfile()
{
    const auto settings = openUserSettings();
    if (settings->value(QStringLiteral("remember")).toString() != QLatin1String("true"))
        return false;
    const QString email = settings->value(QStringLiteral("emailAddress")).toString();
    const QString password = settings->value(QStringLiteral("Password")).toString();
    if (email.size() < 4 || password.size() < 4)
        return false;
    model("email") = email;
    model("password") = password;
    return true;
}

QString qLogin::saveUserProfile()
{
    // The user the token belongs to, whatever is remembered on disk: the
    // info page names this one.
    model("currentloginUser") = model("email");
    const bool remember = ui.checkBoxKeep->isChecked();
    // Not remembered means not kept: the stored hash would log in as the
    // user all the same.
    const QList<SettingChange> profile = remember
        ? QList<SettingChange>{{QStringLiteral("emailAddress"), model("email")},
                               {QStringLiteral("Password"), model("password")},
                               {QStringLiteral("remember"), QStringLiteral("true")}}
        : QList<SettingChange>{{QStringLiteral("remember"), QStringLiteral("false")},
                               {QStringLiteral("emailAddress"), QVariant()},
                               {QStringLiteral("Password"), QVariant()}};
    QString storeFile;
    const bool saved = writeUserSettings(profile, &storeFile);
    if (remember && !isVisible())
        accept();
    if (saved)
        return QString();
    storeFile = QDir::toNativeSeparators(storeFile);
    // The login holds for this run all the same; what the next start finds
    // is the store as it was.
    logPrint("qLogin::profile not saved, %s cannot be written\n", storeFile.toLocal8Bit().constData());
    return remember ? tr("The login could not be remembered: %1 cannot be written.").arg(storeFile)
                    : tr("The login could not be forgotten: %1 cannot be written. If a login was remembered "
                         "there, the next start still logs in with it.")
                          .arg(storeFile);
}

void qLogin::sendLoginRequest()
{
    qAppModel *m = qAppModel::_instance;
    QByteArray body;
    for (const char *key : {"email", "password", "series", "language"})
        m->addToUrlQuery(body, key);
    const QString address = model("login_server_url");
    if (address.isEmpty())
        return;
    if (pReply) {
        // Replaced: its answer is never evaluated.
        pReply->disconnect(this);
        pReply->deleteLater();
        pReply = nullptr;
    }
    pReply = netManager.post(servicerequest::credentialsPost(QUrl(address)), body);
    replyverdict::cap(pReply, replyverdict::kDocumentBytes);
    connect(pReply, &QNetworkReply::errorOccurred, this, &qLogin::networkError);
    connect(pReply, &QNetworkReply::finished, this, &qLogin::replyFinished);
}

void qLogin::networkError(QNetworkReply::NetworkError code)
{
    logPrint("Network error : %d\n", int(code));
}

void qLogin::replyFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != pReply)
        return;
    // A reply cut off or past its cap is no answer: half a document could
    // still parse and carry half a token. Under an HTTP error status only a
    // refusal is read (the service may refuse a password with 401 and its
    // refusal document); anything else there is an error page, never a
    // token.
    const bool capped = replyverdict::wasCapped(reply);
    const QByteArray body = capped ? QByteArray() : service::percentDecode(reply->readAll());
    const replyverdict::Verdict verdict = replyverdict::judge(reply, body, replyverdict::Reader::Login);
    const int status = replyverdict::httpStatus(reply);
    reply->deleteLater();
    pReply = nullptr;

    QString text;
    if (body.isEmpty() || verdict != replyverdict::Verdict::Read) {
        if (verdict == replyverdict::Verdict::ErrorStatus)
            logPrint("qLogin::HTTP status %d, not read as an answer\n", status);
        text = getErrorMsg(500);
        showErrorMsg(text);
        return;
    }
    QDomDocument doc;
    if (!service::parseReply(body, doc)) {
        // The body is not kept or printed: a half-sent reply may hold a token.
        logPrint("qLogin::XML parse error\n");
        // Said like a reply that never came: the login did not happen, and
        // the dialog must not just vanish.
        text = getErrorMsg(500);
        showErrorMsg(text);
        return;
    }
    const QDomElement root = doc.documentElement();
    if (!service::isLoginReply(root)) {
        // A page of someone else (a portal, a proxy, a server's error page)
        // said nothing about the login: as if no answer had come.
        logPrint("qLogin::not an answer of the service\n");
        text = getErrorMsg(500);
        showErrorMsg(text);
        return;
    }
    // Judged and kept without the blanks and line breaks around it: a
    // refusal written pretty-printed is still a refusal, never a token.
    const QString code = service::answerCode(root);
    const int errorCode = service::readNumber(service::childText(root, "error_code"));
    if (code.isEmpty() || service::isLoginRefusal(root)) {
        logPrint("Login result:code = %s\n", code.toUtf8().constData());
        // An empty token is no login, whatever else the reply says.
        text = code.isEmpty() ? tr("Undefined error message:%1").arg(errorCode) : getErrorMsg(errorCode);
        showErrorMsg(text);
        return;
    }
    // The token is a credential: the console only learns that one came.
    logPrint("Login result:code = (accepted)\n");
    model("ssid") = code;
    setLoginStatus(true);
    const QString notKept = saveUserProfile();
    emit signal_LoginOK(nLoginSource);
    // Told once the login is complete, in a notice that holds nothing up:
    // the windows the login opens (the upgrade dialog, the software and
    // newsletter windows) come up at once and cover it, and a modal box
    // under them would leave them unable to take a click.
    if (!notKept.isEmpty())
        KelumMessageBox::tell(parentWidget(), QMessageBox::Warning, tr("Warning"), notKept, tr("OK"));
}

QString qLogin::getErrorMsg(int code)
{
    switch (code) {
    case 500: return tr("Network error, can not connect to the server!");
    case 1002: return tr("Accounts need to activate,please check you mailbox and activate it!");
    case 3001: return tr("User name or password does not match!");
    case 4002: return tr("Server is busy, please try again later!");
    default: return tr("Undefined error message:%1").arg(code);
    }
}

void qLogin::showErrorMsg(QString &text)
{
    resetStatus();
    ui.label_MSG->setText(tr("Error:") + text);
    setRegisterUrl();
    exec();
}

void qLogin::setRegisterUrl()
{
    const QString reg = model("reg_server_url");
    if (reg.isEmpty())
        return;
    const QString forgot = model("forget_password_url");
    ui.label_5->setText(weblink::anchor(reg, tr("Register"), weblink::TagEnd::Blank));
    ui.label_5->setToolTip(reg);
    ui.label_6->setText(weblink::anchor(forgot, tr("Forgot?"), weblink::TagEnd::Blank));
    ui.label_6->setToolTip(forgot);
}

void qLogin::resetStatus()
{
    ui.label_MSG->clear();
    ui.lineEditPassword->clear();
    // Enabled first: a disabled field (after a Login click) takes no focus.
    enableAllCtrls(true);
    if (ui.lineEditEmail->text().isEmpty())
        ui.lineEditEmail->setFocus();
    else
        ui.lineEditPassword->setFocus();
}

void qLogin::enableAllCtrls(bool enable)
{
    ui.lineEditEmail->setEnabled(enable);
    ui.lineEditPassword->setEnabled(enable);
    ui.pushButton_2->setEnabled(enable);
    ui.checkBoxKeep->setEnabled(enable);
}

int qLogin::showLoginDlg()
{
    resetStatus();
    setRegisterUrl();
    return exec();
}

void qLogin::EditValueChanged(QString)
{
    ui.label_MSG->clear();
}

void qLogin::reject()
{
    emit loginCanceled();
    QDialog::reject();
}

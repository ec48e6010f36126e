/*
 * Fills the page from the shared model and turns its buttons into requests to the program window
 * and the service client. Two setters join it to its partners: setFrame listens to the window's
 * login dialog, setServiceClient to the client's answers. The first accepted login with a client
 * present sends the three startup queries, and their answers come back later as signals that
 * change the button texts and the help link. A software answer is also passed on to the window's
 * update dialog, so page and dialog learn the result from the same call. Tips from the window are
 * followed only between PageEnter and PageLeave.
 */
#include "WebLink.h"
#include "qInfoPage.h"

#include "DataUploader.h"
#include "OnlineDialogs.h"
#include "UrlOpener.h"
#include "qAppModel.h"
#include "AppFrame.h"
#include "qResources.h"

#include <QApplication>
#include <QEvent>

namespace {

// Shared by all instances of the page and not reset here, so logging in again as another user
// sends no second round of queries.
bool gFirstLoginDone = false;

// Returns a reference into the model, so assigning to the result would change the shared value.
// The model instance must exist before the page is built, because the constructor already reads
// "software".
QString &model(const char *key)
{
    return qAppModel::_instance->valueAt(key);
}

} // namespace

qInfoPage::qInfoPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    // The name must stay the tab's "Info" so that it is usable while
    // navigation is locked.
    setPageProperities(qResources::_instance->pageName[4], nullptr, QStringLiteral("Info"));
    connect(this, &qPageTemplate::signal_PageTick, this, &qInfoPage::PageTick);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qInfoPage::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qInfoPage::PageLeave);

    timerTip.setInterval(5000);
    timerTip.setSingleShot(true);
    connect(&timerTip, &QTimer::timeout, this, &qInfoPage::hideTipText);

    connect(ui.pushButton_news, &QPushButton::clicked, this, &qInfoPage::onShowNewsletterButtonClicked);
    connect(ui.pushButton_change_user, &QPushButton::clicked, this, &qInfoPage::onLoginButtonClicked);
    ui.pushButton_change_user->setText(tr("Login"));

    ui.software_version->setText(model("software"));
    ui.label_tip->hide();
    ui.textEdit->setStyleSheet(QStringLiteral("background-image:url();"));
    // The translated text is escaped before it goes into the markup, so a "<" or "&" in a
    // translation shows as a character.
    ui.textEdit->setHtml(QStringLiteral("<span style=\"font-size:9pt\">%1</span>")
                             .arg(tr("Copyright (C) Kelum. All rights reserved.").toHtmlEscaped()));

    connect(ui.pushButton_soft_update, &QPushButton::clicked, this,
            &qInfoPage::onSoftwareUpdateButtonClicked);
    connect(ui.pushButton_server_latest, &QPushButton::clicked, this,
            &qInfoPage::onLatestVersionButtonClicked);
    // Nothing is known until a check has answered.
    ui.pushButton_soft_update->setText(tr("Not checked"));

    // The link stays hidden until onGetAddressResult finds a help address in the model.
    ui.label_onlinehelp->hide();
    ui.label_onlinehelp->setStyleSheet(QStringLiteral("background-image:url();"));
    UrlOpener::routeLinks(ui.label_onlinehelp);
    // Kept where the form has always had it: below the 438-high page, so it
    // is never seen; the versions it names are on the Upgrade tab.
    ui.pushButton_server_latest->hide();

    // These three buttons get their hover underline from eventFilter; the newsletter button is not
    // among them.
    for (QWidget *w : {static_cast<QWidget *>(ui.pushButton_server_latest),
                       static_cast<QWidget *>(ui.pushButton_soft_update),
                       static_cast<QWidget *>(ui.pushButton_change_user)})
        w->installEventFilter(this);
}

QString qInfoPage::homePage()
{
    return tr("https://www.kelum.example/");
}

// Underlines a watched button while the mouse is over it. The font is built afresh from the
// application font each time, so Enter and Leave leave nothing behind, but a size or weight of the
// button's own is replaced as well. The event is then handed to the base class, not swallowed
// here.
bool qInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (auto *w = qobject_cast<QWidget *>(watched)) {
            QFont f = QApplication::font();
            f.setStyle(QFont::StyleNormal);
            f.setUnderline(event->type() == QEvent::Enter);
            w->setFont(f);
        }
    }
    return qPageTemplate::eventFilter(watched, event);
}

void qInfoPage::PageTick() {}

void qInfoPage::PageEnter()
{
    // The handle guards against a second connection: entering twice without leaving would
    // otherwise run onShowTipText twice for each tip. Without a frame nothing is connected, and
    // the next entry tries again.
    if (frame() && !tipConnection)
        tipConnection = connect(frame(), &AppFrame::signal_showTipText, this, &qInfoPage::onShowTipText);
}

void qInfoPage::PageLeave()
{
    ui.label_tip->hide();
    timerTip.stop();
    disconnect(tipConnection);
    // With an empty handle the next PageEnter connects again.
    tipConnection = QMetaObject::Connection();
}

void qInfoPage::hideTipText()
{
    ui.label_tip->hide();
}

void qInfoPage::onShowTipText(QString msg)
{
    ui.label_tip->setText(msg);
    if (qResources::_instance)
        ui.label_tip->setStyleSheet(qResources::_instance->styleTipLabel);
    ui.label_tip->show();
    // Starting a running timer restarts it: a second tip 3 seconds after the first stays its own
    // full 5 seconds, until second 8.
    timerTip.start();
}

// Checks in order what an update needs: a login server address, then the token an accepted login
// leaves in "ssid". Without a token it opens the login and stops there; the update request is not
// resumed afterwards, so the user clicks again.
void qInfoPage::onSoftwareUpdateButtonClicked()
{
    if (!frame())
        return;
    if (model("login_server_url").isEmpty()) {
        frame()->showTipsMsg(qResources::_instance->msgNetworkError, false, 5000);
    } else if (model("ssid").isEmpty()) {
        frame()->showTipsMsg(tr("Please login first! "), false, 5000);
        frame()->doLogin();
    } else {
        frame()->doSoftwareUpdate();
    }
}

// Failure is tested first, so an empty version counts as "no updates" only when the check
// succeeded. For example, version "2.1" puts "New version:2.1" on the button; a failed check
// replaces that with "Check failed", and a later empty answer brings "New version:2.1" back from
// szOfferText. The dialog may be missing, so the button is updated independently of it.
void qInfoPage::onSoftwareCheckResult(SoftwareInfo &data)
{
    qSoftwareUpdater *dlg = frame() ? frame()->softwareUpdater() : nullptr;
    if (data.failed) {
        // Never "No updates": a mandatory update may be waiting unseen.
        ui.pushButton_soft_update->setText(tr("Check failed"));
        if (dlg)
            dlg->onSoftwareCheckFailed();
        if (frame() && qResources::_instance)
            frame()->showTipsMsg(qResources::_instance->msgNetworkError, false, 5000);
    } else if (!data.ver.isEmpty()) {
        szOfferText = tr("New version:") + data.ver;
        ui.pushButton_soft_update->setText(szOfferText);
        if (dlg)
            dlg->doSoftwareUpdate(data);
    } else {
        // An offer seen in this run stays named on the button.
        ui.pushButton_soft_update->setText(szOfferText.isEmpty() ? tr("No updates") : szOfferText);
        if (dlg)
            dlg->onNoSoftwareUpdates();
    }
}

void qInfoPage::onShowNewsletterButtonClicked()
{
    if (!frame())
        return;
    // A client whose configuration has not loaded is reported like a network error, before the
    // login is looked at.
    if (!client || !client->bConfigLoaded) {
        frame()->showTipsMsg(qResources::_instance->msgNetworkError, false, 5000);
    } else if (model("ssid").isEmpty()) {
        frame()->showTipsMsg(tr("Please login first! "), false, 5000);
        frame()->doLogin();
    } else {
        frame()->onShowNewsLetter();
    }
}

void qInfoPage::onLoginCanceled() {}

void qInfoPage::onLoginButtonClicked()
{
    if (frame())
        frame()->doLogin();
}

// A nonzero code leaves the link as it was; a zero code with an empty address hides it.
void qInfoPage::onGetAddressResult(int code)
{
    if (code != 0)
        return;
    const QString address = model("online_help_info_url");
    if (address.isEmpty()) {
        ui.label_onlinehelp->hide();
        return;
    }
    ui.label_onlinehelp->setText(weblink::anchor(address, tr("OnLine Help")));
    ui.label_onlinehelp->setToolTip(address);
    ui.label_onlinehelp->show();
}

// Runs for automatic and button logins alike. qLogin writes "ssid" and "currentloginUser" before
// it emits the signal, so both are current here.
void qInfoPage::onLoginOK(int)
{
    ui.qCurUser->setText(model("currentloginUser"));
    ui.pushButton_change_user->setText(tr("Change User"));
    // Without a client the flag stays false, so a later login can still send the queries.
    if (gFirstLoginDone || !client)
        return;
    // Set before the answers are known: a query that fails is not repeated by the next login.
    gFirstLoginDone = true;
    client->requestNewsletter();
    client->requestDoc();
    client->requestSoftware();
}

void qInfoPage::onLatestVersinFound(QString fwVer, QString softVer)
{
    // Firmware and software are named as a pair; if either is missing the button keeps its state.
    if (fwVer.isEmpty() || softVer.isEmpty())
        return;
    ui.pushButton_server_latest->setText(tr("Latest Firmware:") + fwVer + QStringLiteral("   ")
                                         + tr("Matching software:") + softVer);
    ui.pushButton_server_latest->setToolTip(homePage());
    ui.pushButton_server_latest->show();
}

void qInfoPage::onLatestVersionButtonClicked()
{
    UrlOpener::open(homePage(), window());
}

// Keeps a plain pointer, which must stay valid while the page uses it. Each call adds connections,
// so handing over the same client twice would handle every answer twice.
void qInfoPage::setServiceClient(DataUploader *serviceClient)
{
    client = serviceClient;
    if (!client)
        return;
    connect(client, &DataUploader::softwareCheckResult, this, &qInfoPage::onSoftwareCheckResult);
    connect(client, &DataUploader::latestVersion, this, &qInfoPage::onLatestVersinFound);
    connect(client, &DataUploader::serverAddressStatus, this, &qInfoPage::onGetAddressResult);
}

void qInfoPage::setFrame(AppFrame *window)
{
    qPageTemplate::setFrame(window);
    // A window without a login dialog, or no window at all, connects nothing. As with the client,
    // repeated calls with the same window add up.
    if (qLogin *login = window ? window->loginDialog() : nullptr) {
        connect(login, &qLogin::loginCanceled, this, &qInfoPage::onLoginCanceled);
        connect(login, &qLogin::signal_LoginOK, this, &qInfoPage::onLoginOK);
    }
}

// The upgrade dialog: its form and looks, opening, the version line, the
// firmware check, the image download and its acceptance, link changes and
// Exit, window dragging.
#include "qUpdater.h"
#include "UpdaterShared.h"

#include "DataUploader.h"
#include "DeviceCatalogue.h"
#include "Fonts.h"
#include "Log.h"
#include "ReplyVerdict.h"
#include "ServiceRequest.h"
#include "UpgradePageRules.h"
#include "UrlOpener.h"
#include "qConnector.h"
#include "AppFrame.h"

#include <QEvent>
#include <QMouseEvent>
#include <QNetworkRequest>
#include <QPushButton>

void resetNetworkReply(QNetworkReply *&reply)
{
    if (!reply)
        return;
    // The connections go first, so that a dropped reply can no longer call downloadFinished() or
    // networkError(). Deletion is left to the event loop because the reply may still be in the
    // middle of emitting a signal.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    reply = nullptr;
}

qUpdater::qUpdater(QWidget *parent) : QDialog(parent), netManager(this)
{
    ui.setupUi(this);
    KelumFonts::applyPixelFonts(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/Utility/res/dlg_bg.png);}"));
    // A silent server ends as a transport error, as for the service client.
    netManager.setTransferTimeout(DataUploader::kDefaultTransferTimeoutMs);

    connect(ui.buttonRefresh, &QPushButton::clicked, this, &qUpdater::cmdRefresh);
    connect(ui.buttonUpgrade, &QPushButton::clicked, this, &qUpdater::cmdUpgrade);
    connect(ui.buttonExit, &QPushButton::clicked, this, &qUpdater::cmdExit);

    progressTimer.setInterval(kProgressTickMs);
    connect(&progressTimer, &QTimer::timeout, this, &qUpdater::refreshProgress);
    connect(this, &qUpdater::signal_EnterPage, this, &qUpdater::refreshAppState);
    // The engine and the connector may both be absent; the dialog then still opens, but without
    // their signals.
    if (uvo::DevUpgrade *up = engine()) {
        connect(up, &uvo::DevUpgrade::upgradeError, this, &qUpdater::onUpgradeError);
        connect(up, &uvo::DevUpgrade::upgradeStartCheck, this, &qUpdater::onUpgradeStartCheck);
        connect(up, &uvo::DevUpgrade::upgradeCheckResult, this, &qUpdater::onUpgradeCheckResult);
    }
    if (qConnector *c = SingletonEx<qConnector>::_instance)
        connect(c, &qConnector::connectionChanged, this, &qUpdater::onConnectionChanged);
    // The answer of the debug query enters by the same slot as the service client's, so test
    // firmware passes the same size, download and checksum steps.
    connect(this, &qUpdater::debugFirmwareCheckResult, this, &qUpdater::onFirmwareCheckResult);
    connect(this, &qUpdater::enterDebugMode, this, &qUpdater::doEnterDebugMode);

    ui.webView->setContextMenuPolicy(Qt::NoContextMenu);
    connect(ui.webView, &qWebView::linkClicked, this, &qUpdater::onOpenUrl);
    ui.webView->load(QUrl(QStringLiteral("about:blank")));

    ui.buttonUpgrade->setDefault(true);
    // Upgrade stays disabled until downloadFinished() has accepted an image.
    ui.buttonUpgrade->setEnabled(false);
    ui.buttonRefresh->installEventFilter(this);
    ui.buttonRefresh->hide();
    ui.label_4->hide();
    ui.label_Result->hide();
}

qUpdater::~qUpdater()
{
    // The access manager is a member and owns its replies, so it dies after this body. Cutting the
    // reply loose here keeps its signals from reaching a dialog that is already partly destroyed.
    resetNetworkReply(pReply);
}

bool qUpdater::isLinkUp() const
{
    const qConnector *c = SingletonEx<qConnector>::_instance;
    // A missing connector counts as no link, so callers need no null check of their own.
    return c && c->bConnected != 0;
}

void qUpdater::showError(const QString &text, bool withRefresh)
{
    // With withRefresh false the Refresh button is left as it was, shown or hidden; it is not
    // hidden here.
    refreshStatusInfo(text, 1);
    if (withRefresh)
        ui.buttonRefresh->show();
}

void qUpdater::clearForNewQuery()
{
    refreshStatusInfo(QString());
    ui.progressBar->hide();
    ui.label_Result->hide();
    ui.buttonUpgrade->setEnabled(false);
    // firmwareData keeps its old bytes, but state 0 and image device 0 each stop cmdUpgrade() from
    // flashing them.
    nDownloadState = 0;
    nImageDeviceType = 0;
    resetNetworkReply(pReply);
}

void qUpdater::fireNotify(const uvo::DevNotify &notify)
{
    // A newly opened port may be another device: nothing downloaded for
    // the old one is offered any more.
    if (notify.type == uvo::DEV_NOTIFY_OPENED)
        nDownloadState = 0;
}

void qUpdater::refreshStatusInfo(const QString &szText, int _color)
{
    if (_color == 1)
        ui.label_Status->setText(QStringLiteral("<div style=\"color: red;\">") + szText + QStringLiteral("</div>"));
    else if (_color == 2)
        ui.label_Status->setText(QStringLiteral("<div style=\"color: green;\">") + szText + QStringLiteral("</div>"));
    else
        ui.label_Status->setText(szText);
    // Listeners get the label's text with its colour markup, not the bare szText.
    emit statusInfoChanged(ui.label_Status->text());
}

void qUpdater::setNotesInfoText(const QString &text)
{
    ui.webView->setHtml(QStringLiteral("<div style= \"font-size; 10px;\">") + text + QStringLiteral("</div>"));
}

void qUpdater::doEnterPage()
{
    // Runs refreshAppState() through the connection made in the constructor. nDeviceType must be
    // set by then, since the name, the version and the check all depend on it.
    emit signal_EnterPage();
}

void qUpdater::refreshAppState()
{
    nDebugState = 0;
    ui.label_product->setText(getUpdateModuleName(nDeviceType));
    refreshVersionInfo();
    // Reopening during a download (state 1) lets it go on. In the other states a new check starts,
    // and with the link up it also gives up an image accepted earlier (state 2).
    if (nDownloadState != 1)
        cmdRefresh();
}

void qUpdater::refreshVersionInfo()
{
    // A type without a key leaves the version label as it stands.
    const std::string key = upgrade::firmwareKey(nDeviceType);
    if (!key.empty())
        ui.label_version_cur->setText(model()->valueAt(key));
}

// Starts a firmware check, and the order of the steps matters: the link and a running download are
// tested before clearForNewQuery(), because that call would cut the download off. The answer comes
// later, in onFirmwareCheckResult().
void qUpdater::cmdRefresh()
{
    if (!isLinkUp()) {
        showError(tr("Please connect to the controller!"), false);
        return;
    }
    if (nDownloadState == 1) {
        logPrint("Firmware is downloading ...refresh not permitted! \n");
        return;
    }
    clearForNewQuery();
    if (uvo::DevUpgrade *up = engine())
        up->shutdownUpgrade();

    // With the configuration loaded but no ssid, the login is called for instead and no check is
    // sent from here.
    if (model()->valueAt("ssid").isEmpty() && client && client->bConfigLoaded) {
        if (AppFrame::of(this))
            AppFrame::of(this)->doLogin();
        return;
    }
    ui.buttonRefresh->hide();
    // True means the request is under way and the note may say so. False, or no client at all,
    // falls through to the failed-check texts below.
    if (client && client->requestFirmware(nDeviceType)) {
        setNotesInfoText(checkingNote(nDeviceType));
        ui.label_version_new->setText(QString());
        ui.label_4->hide();
        return;
    }
    endFailedCheck(tr("Network error! Please"));
    if (client)
        client->resetAllRequest();
}

void qUpdater::endFailedCheck(const QString &text)
{
    // Nothing is awaited any more: no "please wait", no release note or
    // version of an earlier offer; the status line and its Refresh link
    // say what happened.
    setNotesInfoText(QString());
    ui.label_version_new->setText(QString());
    ui.label_4->hide();
    showError(text, true);
}

void qUpdater::onFirmwareCheckResult(FirmwareDataInfo &firmInfo)
{
    // The Upgrade tab listens to the same client signal, so answers for other devices, or for a
    // closed dialog, arrive here too and are dropped. During a flashing run no offer may touch the
    // dialog's state.
    if (!isVisible() || firmInfo.deviceId != nDeviceType
        || model()->getAppStatus() == qAppModel::APP_STATUS_UPGRADING)
        return;
    // A second answer must not replace the size and checksum that a running download (1) or an
    // accepted image (2) is measured by.
    if (nDownloadState == 1 || nDownloadState == 2) {
        addLog(2, "Download", "Downloading Status:%d", nDownloadState);
        return;
    }
    ui.label_Result->hide();
    if (firmInfo.failed) {
        // A check without an answer is not "no updates": newer firmware
        // may be waiting.
        endFailedCheck(tr("Network error, Please "));
        return;
    }
    // Only Takes leaves the switch; None and Unfit return without a request.
    switch (updater::offerFit(firmInfo)) {
    case updater::OfferFit::None:
        setNotesInfoText(tr("No firmware updates!"));
        ui.label_4->hide();
        ui.buttonRefresh->show();
        return;
    case updater::OfferFit::Unfit:
        // No image of this device has that size: nothing is fetched (the
        // download would be held in memory up to the announced size).
        logPrint("Download error:%d,refused: at most %d bytes fit this device\n", firmInfo.size,
                 uvo::maxImageBytes(nDeviceType));
        setNotesInfoText(tr("The size of the offered firmware is not one this device can take!"));
        ui.label_4->hide();
        showError(tr("Download error! Please"), true);
        return;
    case updater::OfferFit::Takes:
        break;
    }
    ui.buttonRefresh->hide();
    szChecksum = firmInfo.checksum;
    ui.webView->load(QUrl(firmInfo.noteUrl));
    ui.label_4->show();
    ui.label_version_new->setText(firmInfo.ver);
    // The size must be set before requestFile(), which caps the reply at it. downloadFinished()
    // later compares the image with this size and with szChecksum.
    nFileSize = firmInfo.size;
    nDownloadState = 1;
    nImageDeviceType = 0;
    pReply = requestFile(firmInfo.url);
    refreshStatusInfo(tr("Downloading, please wait..."));
    connect(pReply, &QNetworkReply::finished, this, &qUpdater::downloadFinished);
}

// Posts the request for szFile and returns the reply, which the caller has to keep in pReply. The
// finished signal is not connected here, so the caller does that as well.
QNetworkReply *qUpdater::requestFile(const QString &szFile)
{
    const QUrl address(model()->valueAt("firmware_download_server_url"));
    QNetworkReply *reply =
        netManager.post(servicerequest::formPost(address), updater::downloadBody(model()->valueAt("ssid"), szFile));
    // The check announced the image's size: a byte more is no image of it.
    replyverdict::cap(reply, nFileSize);
    connect(reply, &QNetworkReply::downloadProgress, this, &qUpdater::downFileProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &qUpdater::networkError);
    return reply;
}

void qUpdater::downFileProgress(qint64 bytesReceived, qint64)
{
    // The percentage is taken against the announced nFileSize; the total that Qt reports is
    // ignored.
    refreshStatusInfo(tr("Downloading ... %1%").arg(updater::downloadPercent(bytesReceived, nFileSize)));
}

bool qUpdater::IsFirmFileValid() const
{
    // Repeats the test of downloadFinished() on the stored bytes, so that cmdUpgrade() can ask
    // again just before flashing.
    return updater::isImageAccepted(updater::checkImage(firmwareData, nFileSize, szChecksum));
}

void qUpdater::downloadFinished()
{
    // Without a reply there is nothing to judge; state 0 lets a new check start.
    if (!pReply) {
        nDownloadState = 0;
        return;
    }
    // A reply that ended in any error carries no image, whatever bytes
    // arrived before the failure (an error page among them).
    const bool whole = replyverdict::payloadWhole(pReply);
    firmwareData = pReply->readAll();
    // This slot runs inside the reply's own signal, so the reply is deleted later, while the
    // pointer is cleared at once.
    pReply->deleteLater();
    pReply = nullptr;
    const updater::ImageVerdict verdict = updater::checkImage(firmwareData, nFileSize, szChecksum);
    // Both tests are needed: a transfer that failed is refused even if its bytes would pass, and a
    // complete one is refused if its length or checksum does not fit.
    if (whole && updater::isImageAccepted(verdict)) {
        if (verdict == updater::ImageVerdict::Unhashed)
            addLog(2, "Download", "The offer names no checksum: the image was not hashed, "
                                  "only its length (%d bytes) was checked", nFileSize);
        logPrint("Download [%s] Success:%d bytes\n",
                 updater::updateFlagString(nDeviceType).toLocal8Bit().constData(), nFileSize);
        refreshStatusInfo(tr("Download successfully!"), 2);
        ui.buttonUpgrade->setEnabled(true);
        nDownloadState = 2;
        // Ties the image to the device; cmdUpgrade() refuses it once nDeviceType is another.
        nImageDeviceType = nDeviceType;
        ui.buttonRefresh->show();
        return;
    }
    logPrint("Download error:%d,real size=%d\n", nFileSize, int(firmwareData.size()));
    // Refused bytes are released at once, and with state 0 and image device 0 nothing is on offer.
    firmwareData.clear();
    showError(tr("Download error! Please"), true);
    ui.buttonUpgrade->setEnabled(false);
    nDownloadState = 0;
    nImageDeviceType = 0;
}

// Only reports. The state and the reply are left to the slot connected to finished, which Qt
// normally emits after an error; for a download that slot then shows its own message over this
// one.
void qUpdater::networkError(QNetworkReply::NetworkError errWhat)
{
    logPrint("Network error : %d\n", int(errWhat));
    showError(tr("Network error, Please "), true);
}

// Ends the dialog's work as well as closing it. With the device type at 0, a late answer for a
// real device no longer matches in onFirmwareCheckResult(), and the next opening has to set the
// type again.
void qUpdater::cmdExit()
{
    leaveUpgradingStatus();
    nDeviceType = 0;
    nDownloadState = 0;
    nImageDeviceType = 0;
    resetNetworkReply(pReply);
    ui.label_Result->hide();
    close();
}

void qUpdater::onConnectionChanged(bool bConnected)
{
    // While flashing, a link change is part of the run, so it neither closes the dialog nor
    // enables Exit.
    const bool flashing = model()->getAppStatus() == qAppModel::APP_STATUS_UPGRADING;
    if (bConnected) {
        if (!flashing) {
            refreshStatusInfo(tr("Device is connected!"));
            ui.label_Result->hide();
            ui.buttonRefresh->show();
            // Outside a run, a new connection closes the dialog, because the device now attached
            // may be another one.
            cmdExit();
        }
    } else {
        ui.buttonUpgrade->setEnabled(false);
        if (!flashing)
            ui.label_version_cur->setText(QStringLiteral("--"));
    }
    if (!flashing)
        ui.buttonExit->setEnabled(true);
}

void qUpdater::onOpenUrl(const QUrl &url)
{
    // Only web addresses reach the desktop; the opener logs the rest.
    UrlOpener::open(url, this);
}

bool qUpdater::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.buttonRefresh
        && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont f = ui.buttonRefresh->font();
        f.setBold(false);
        f.setItalic(false);
        // Entering underlines the button like a link and leaving takes the line away. The event is
        // passed on afterwards, so the button still reacts to it.
        f.setUnderline(event->type() == QEvent::Enter);
        ui.buttonRefresh->setFont(f);
    }
    return QDialog::eventFilter(watched, event);
}

void qUpdater::mousePressEvent(QMouseEvent *event)
{
    if (ui.widget->geometry().contains(event->position().toPoint())) {
        bDragging = true;
        // The offset is the pressed point within the frameless dialog. Pressed at (30,12) with the
        // cursor later at (530,312) on the screen, the dialog moves to (500,300), and the same
        // point stays under the cursor.
        dragOffset = event->position().toPoint();
    }
    QDialog::mousePressEvent(event);
}

void qUpdater::mouseReleaseEvent(QMouseEvent *event)
{
    bDragging = false;
    QDialog::mouseReleaseEvent(event);
}

void qUpdater::mouseMoveEvent(QMouseEvent *event)
{
    if (bDragging)
        move(event->globalPosition().toPoint() - dragOffset);
    QDialog::mouseMoveEvent(event);
}

// Call it once: each call adds a connection, so a second call with the same client would deliver
// every answer twice. Null is allowed, and cmdRefresh() then reports a network error.
void qUpdater::setServiceClient(DataUploader *serviceClient)
{
    client = serviceClient;
    if (client)
        connect(client, &DataUploader::firmwareCheckResult, this, &qUpdater::onFirmwareCheckResult);
}

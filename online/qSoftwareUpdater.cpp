/*
 * Shows the result of a software check and remembers the offer in szDownloadUrl and bMustUpdate.
 * qInfoPage receives the client's answer and calls one of three methods here: offer, no updates or
 * failed. Refresh starts another round through the client. How the dialog is left matters: accept
 * keeps the program running, while reject ends it if the update is mandatory.
 */
#include "qSoftwareUpdater.h"

#include "DataUploader.h"
#include "Fonts.h"
#include "UrlOpener.h"
#include "qAppModel.h"
#include "AppFrame.h"
#include "qResources.h"

qSoftwareUpdater::qSoftwareUpdater(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/Utility/res/dlg_bg.png);}"));
    KelumFonts::applyPixelFonts(this);
    // Starts without an offer: the button and the warning appear only through doSoftwareUpdate.
    ui.pushButtonUpdate->hide();
    ui.label_2->hide();
    ui.label_version->setText(qAppModel::_instance->valueAt("software"));
    ui.webView->setHtml(tr("No Updates!"));
    connect(ui.pushButtonUpdate, &QPushButton::clicked, this, &qSoftwareUpdater::onUpdateButtonClicked);
    connect(ui.pushButtonRefresh, &QPushButton::clicked, this, &qSoftwareUpdater::onRefreshButtonClicked);
    // Links in a release note go to the desktop's browser, never the view.
    connect(ui.webView, &qWebView::linkClicked, this, [this](const QUrl &url) { UrlOpener::open(url, this); });
}

void qSoftwareUpdater::doSoftwareUpdate(tagSoftwareInfo &info)
{
    ui.pushButtonRefresh->setEnabled(true);
    // The view refuses anything but a web address and then keeps its earlier content; the offer
    // itself is still taken over.
    ui.webView->load(QUrl(info.note));
    szDownloadUrl = info.url;
    bMustUpdate = info.mustUpdate;
    ui.label_2->setVisible(bMustUpdate);
    ui.pushButtonUpdate->show();
    // The page's update button ends in this same window call, so an arriving offer and a click
    // take one path.
    if (AppFrame::of(this))
        AppFrame::of(this)->doSoftwareUpdate();
}

void qSoftwareUpdater::onNoSoftwareUpdates()
{
    ui.pushButtonRefresh->setEnabled(true);
    bMustUpdate = false;
    // Nothing is offered any more: no button to an old offer, no warning.
    ui.pushButtonUpdate->hide();
    ui.label_2->hide();
    ui.webView->setHtml(tr("No Updates!"));
}

// Leaves bMustUpdate and the download address alone, so a mandatory offer stays binding after a
// failed check.
void qSoftwareUpdater::onSoftwareCheckFailed()
{
    ui.pushButtonRefresh->setEnabled(true);
    ui.webView->setHtml(qResources::_instance ? qResources::_instance->msgNetworkError : QString());
}

void qSoftwareUpdater::onRefreshButtonClicked()
{
    // Blocks further clicks while a check runs; each of the three result methods enables the
    // button again.
    ui.pushButtonRefresh->setEnabled(false);
    if (client)
        client->requestSoftware();
    ui.webView->setHtml(tr("Checking for software updates..."));
}

void qSoftwareUpdater::onUpdateButtonClicked()
{
    UrlOpener::open(szDownloadUrl, this);
    // Accepting hides without a close event: the program goes on running
    // while the user fetches the new version.
    accept();
}

void qSoftwareUpdater::reject()
{
    // Only an offer marked mandatory gets here with the flag set; the dialog is closed in either
    // case.
    if (bMustUpdate && AppFrame::of(this))
        AppFrame::of(this)->quitApp(0);
    QDialog::reject();
}

void qSoftwareUpdater::setServiceClient(DataUploader *serviceClient)
{
    client = serviceClient;
}

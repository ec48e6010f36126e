/*
 * Shows a news page in a frameless dialog and stores a version number when it closes, or 0 if the
 * check box is clear. The constructor loads the stored number, and saveConfig replaces it. A
 * refresh disables its button and puts up a waiting text; the button comes back through showText
 * or refreshCtrlStatus.
 */
#include "newsletter.h"

#include "DataUploader.h"
#include "Fonts.h"
#include "GlobalCfg.h"
#include "UrlOpener.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QSettings>

newsletter::newsletter(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/Utility/res/newsletter_bg.png);}"));
    KelumFonts::applyPixelFonts(this);
    nVersion = getConfig();
    if (nVersion != 0)
        ui.checkBox->setChecked(true);
    ui.pushButton_refresh->setEnabled(false);
    connect(ui.pushButton_refresh, &QPushButton::clicked, this, &newsletter::onRefresh);
    connect(ui.webView, &qWebView::linkClicked, this, &newsletter::onOpenUrl);
    ui.webView->setHtml(tr("Refreshing, please wait..."));
}

int newsletter::getConfig()
{
    const QString text = openAppConfig()->value(QStringLiteral("news_version"), QStringLiteral("0")).toString();
    // Text that is not a number reads as 0, the same as nothing stored.
    return text.toInt();
}

void newsletter::saveConfig(int version)
{
    // Kept even with the box clear: closing at version 7 stores 0, but ticking the box before a
    // later close still stores 7.
    nVersion = version;
    // Not kept (a full disk), the newsletter only shows again at the next
    // login; nothing of it is written later.
    writeAppConfig({{QStringLiteral("news_version"), ui.checkBox->isChecked() ? version : 0}});
}

void newsletter::setUrl(const QString &url)
{
    // Unlike showText, this leaves the refresh button as it was.
    ui.webView->load(QUrl(url));
}

void newsletter::showText(const QString &text)
{
    ui.pushButton_refresh->setEnabled(true);
    ui.webView->setHtml(text);
}

void newsletter::refreshCtrlStatus()
{
    ui.pushButton_refresh->setEnabled(true);
}

void newsletter::onRefresh()
{
    ui.pushButton_refresh->setEnabled(false);
    ui.webView->setHtml(tr("Refreshing, please wait..."));
    if (client)
        client->requestNewsletter();
}

void newsletter::onOpenUrl(QUrl url)
{
    UrlOpener::open(url, this);
}

void newsletter::reject()
{
    saveConfig(nVersion);
    QDialog::reject();
}

void newsletter::closeEvent(QCloseEvent *event)
{
    // A visible dialog's close runs reject(), which stores; a hidden one's
    // stores here.
    if (!isVisible())
        saveConfig(nVersion);
    QDialog::closeEvent(event);
}

void newsletter::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (ui.widget->geometry().contains(pos)) {
        bDragging = true;
        dragOrigin = pos;
    }
}

void newsletter::mouseMoveEvent(QMouseEvent *event)
{
    // With no frame, the window's corner is the cursor less the press offset: pressed at (30, 10),
    // a cursor at (500, 300) puts it at (470, 290).
    if (bDragging)
        move(event->globalPosition().toPoint() - dragOrigin);
}

void newsletter::mouseReleaseEvent(QMouseEvent *)
{
    bDragging = false;
}

void newsletter::setServiceClient(DataUploader *serviceClient)
{
    client = serviceClient;
}

#include "WebLink.h"
#include "qWebView.h"

#include "Log.h"
#include "UrlOpener.h"

#include <QWebEnginePage>

namespace {

bool gEngineStarted = false;

bool loadable(const QUrl &url)
{
    return weblink::isWebAddress(url) || url == QUrl(QStringLiteral("about:blank"));
}

void logRefused(const QUrl &url)
{
    addLog(3, "Network", "Web view: not loaded, not a web address: %s",
           url.toDisplayString().left(200).toLocal8Bit().constData());
}

} // namespace

// The page that decides every navigation: link clicks and new windows go
// out as linkClicked, only web addresses and the view's own texts load.
class qWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit qWebPage(QObject *parent, qWebPage *opener = nullptr)
        : QWebEnginePage(parent), opener(opener)
    {
    }

    // Set just before the view shows a text of its own: that one load of a
    // data address is the view's, any other is refused.
    int nOwnTexts = 0;

signals:
    void linkClicked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (opener) {
            // A page opened for a new window: its first address is the link.
            emit opener->linkClicked(url);
            deleteLater();
            return false;
        }
        if (type == NavigationTypeLinkClicked) {
            emit linkClicked(url);
            return false;
        }
        if (isMainFrame && url.scheme() == QLatin1String("data") && nOwnTexts > 0) {
            --nOwnTexts;
            return true;
        }
        if (loadable(url))
            return true;
        logRefused(url);
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        return new qWebPage(this, this);
    }

private:
    qWebPage *opener = nullptr;
};

qWebView::qWebView(QWidget *parent) : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

qWebView::~qWebView() = default;

bool qWebView::engineStarted()
{
    return gEngineStarted;
}

bool qWebView::load(const QUrl &url)
{
    if (!loadable(url)) {
        logRefused(url);
        return false;
    }
    currentUrl = url;
    currentHtml.clear();
    bHasContent = true;
    if (webPage)
        apply();
    return true;
}

void qWebView::setHtml(const QString &html)
{
    currentUrl = QUrl();
    currentHtml = html;
    bHasContent = true;
    if (webPage)
        apply();
}

void qWebView::showEvent(QShowEvent *event)
{
    if (!webPage)
        start();
    QWebEngineView::showEvent(event);
}

void qWebView::start()
{
    gEngineStarted = true;
    webPage = new qWebPage(this);
    // The page's background follows the form's style (transparent panels).
    webPage->setBackgroundColor(Qt::transparent);
    setPage(webPage);
    connect(webPage, &qWebPage::linkClicked, this, &qWebView::linkClicked);
    if (bHasContent)
        apply();
}

void qWebView::apply()
{
    if (currentUrl.isEmpty()) {
        ++webPage->nOwnTexts;
        webPage->setHtml(currentHtml, QUrl());
    } else {
        webPage->load(currentUrl);
    }
}

#include "qWebView.moc"

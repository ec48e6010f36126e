#pragma once

// The program's one web view, promoted in the dialogs' forms. It shows
// service pages (release notes, newsletters) and the program's own texts,
// and never navigates away by itself: link clicks and pages asking for a new
// window come out as linkClicked(QUrl) for the caller to hand to the desktop.
// Only http and https are loaded (besides about:blank and its own texts);
// there is no context menu.
//
// The web engine is costly (a browser process, tens of megabytes): nothing
// of it starts before the view is first shown. Until then the view keeps
// what it was asked to show and loads it on its first show.

#include <QUrl>
#include <QWebEngineView>

class qWebPage;

class qWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit qWebView(QWidget *parent = nullptr);
    ~qWebView() override;

    // Loads a web address; anything but http, https and about:blank is
    // refused (logged) and the view keeps what it shows. These hide the
    // engine view's own calls, which would start the engine at once.
    bool load(const QUrl &url);
    void setUrl(const QUrl &url) { load(url); }
    // Shows the program's own text as HTML (no base address).
    void setHtml(const QString &html);

    // What the view shows or will show on its first show: the address last
    // loaded, or the text last set (then the address is empty).
    QUrl url() const { return currentUrl; }
    QString html() const { return currentHtml; }
    // True once this view has set up its webPage (on its first show).
    bool isStarted() const { return webPage != nullptr; }
    // True once any web view of the process has started the engine.
    static bool engineStarted();

signals:
    void linkClicked(const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void apply();

    qWebPage *webPage = nullptr;
    QUrl currentUrl;
    QString currentHtml;
    bool bHasContent = false;
};

#pragma once

// Interim release-note view with the shared web view's interface, until the
// program's web view joins this branch: keeps what it is asked to show,
// loads only http and https (besides about:blank), shows no page.

#include <QUrl>
#include <QWidget>

class qWebView : public QWidget {
    Q_OBJECT
public:
    explicit qWebView(QWidget *parent = nullptr) : QWidget(parent) {}
    bool load(const QUrl &url)
    {
        const QString s = url.scheme().toLower();
        if (s != QLatin1String("http") && s != QLatin1String("https") && url != QUrl(QStringLiteral("about:blank")))
            return false;
        currentUrl = url;
        currentHtml.clear();
        return true;
    }
    void setUrl(const QUrl &url) { load(url); }
    void setHtml(const QString &html)
    {
        currentHtml = html;
        currentUrl = QUrl();
    }
    QUrl url() const { return currentUrl; }
    QString html() const { return currentHtml; }

signals:
    void linkClicked(const QUrl &url);

private:
    QUrl currentUrl;
    QString currentHtml;
};

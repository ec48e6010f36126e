#pragma once

// The maker's announcements page in a frameless, draggable window. It pops
// up by itself for a newsletter newer than the one the user chose not to see
// again; the only thing it stores is that version, "news_version" in
// "app.conf" of the user data folder.

#include "ui_newsletter.h"

#include <QDialog>
#include <QPoint>

class DataUploader;

class newsletter : public QDialog {
    Q_OBJECT
public:
    explicit newsletter(QWidget *parent);
    // The service client, handed over by the program (none in a page or
    // dialog built without it).
    void setServiceClient(DataUploader *serviceClient);

    // The stored version (0 when none).
    int getConfig();
    // Makes `version` the current one and stores it, or 0 when "Don't show
    // again" is not checked.
    void saveConfig(int version);
    void setUrl(const QString &url);
    void showText(const QString &text);
    void refreshCtrlStatus();
    // Escape stores like Close (a close runs this too): the box's state
    // when the dialog goes is what counts, whichever way it goes.
    void reject() override;

    QString url() const { return ui.webView->url().toString(); }
    qWebView *view() const { return ui.webView; }
    QPushButton *refreshButton() const { return ui.pushButton_refresh; }
    Ui_newsletter ui;

public slots:
    void onRefresh();
    void onOpenUrl(QUrl url);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    DataUploader *client = nullptr;
    int nVersion = 0;
    bool bDragging = false;
    QPoint dragOrigin;
};

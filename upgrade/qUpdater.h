#pragma once

// The online firmware-upgrade dialog: for one device type it shows the
// device and its version, asks the service for newer firmware, shows the
// release note, downloads the image into memory (an offer larger than any
// image of the device is refused unfetched) and accepts it only with the
// announced length and the MD5 the offer names, and after a confirmation
// hands it to the flashing engine, whose progress it follows with a stall
// time-out. A hidden key sequence opens the debug-mode query, which fetches
// test firmware along the same road. One instance lives as long as the main
// window.

#include "DevIo.h"
#include "ServiceReplies.h"
#include "UpdaterRules.h"
#include "ui_qUpdater.h"

#include <QByteArray>
#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPoint>
#include <QTimer>

class DataUploader;

// Schedules the reply for deletion, cuts its connections and clears the
// pointer; nothing for a null pointer.
void resetNetworkReply(QNetworkReply *&reply);

class qUpdater : public QDialog, public uvo::DevListener {
    Q_OBJECT
public:
    // Ticks of refreshProgress() without a change of the percentage after
    // which a run ends as a time-out (about 30 s).
    enum { kStallTicks = 300, kProgressTickMs = 100 };

    explicit qUpdater(QWidget *parent);
    // The service client, handed over by the program (none in a page or
    // dialog built without it).
    void setServiceClient(DataUploader *serviceClient);
    ~qUpdater() override;

    void fireNotify(const uvo::DevNotify &notify) override;

    // The device's translated display name ("Receiver-" with the band for
    // the receiver); "" for a number that names no device.
    static QString getUpdateModuleName(int deviceType);
    // The note while the service is asked for the device's firmware: the
    // sentence around the device's name, joined by joinPieces().
    static QString checkingNote(int deviceType);

    // Opening: the caller sets the device type, calls doEnterPage(), then
    // shows the dialog.
    void doEnterPage();

    void setUpgradeResult(bool result, bool show);
    void setNotesInfoText(const QString &text);
    // The downloaded image has the announced length and, when the offer
    // names a checksum, its MD5 equals it.
    bool IsFirmFileValid() const;
    void requestDebugVersion(const QString &user, const QString &password);

    QString status() const { return ui.label_Status->text(); }
    // Tests shorten the access manager's transfer timeout.
    void setTransferTimeout(int ms) { netManager.setTransferTimeout(ms); }

    // The device type the dialog works for; 0 when it works for none.
    int nDeviceType = 0;
    int nDownloadState = 0;
    int nDebugState = 0;
    int nFileSize = 0;
    int nStallTicks = 0;
    int nLastPercent = 0;
    QString szChecksum;
    QByteArray firmwareData;
    QNetworkReply *pReply = nullptr;
    QTimer progressTimer;

    Ui_qUpdater ui;

public slots:
    void cmdRefresh();
    void cmdUpgrade();
    void cmdExit();
    void doEnterDebugMode();
    void onUpgradeError(int _code);
    void onConnectionChanged(bool bConnected);
    void refreshStatusInfo(const QString &szText, int _color = 0);
    void onFirmwareCheckResult(FirmwareDataInfo &firmInfo);
    void networkError(QNetworkReply::NetworkError errWhat);
    QNetworkReply *requestFile(const QString &szFile);
    void downFileProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void onReplayFinish();
    void refreshProgress();
    void refreshAppState();
    void refreshVersionInfo();
    void onUpgradeStartCheck();
    void onUpgradeCheckResult(int result);
    void onOpenUrl(const QUrl &url);

signals:
    void signal_EnterPage();
    void enterDebugMode();
    void debugFirmwareCheckResult(FirmwareDataInfo &info);
    // The status line's new content (rich text for colours 1 and 2).
    void statusInfoChanged(const QString &shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DataUploader *client = nullptr;
    bool isLinkUp() const;
    void showError(const QString &text, bool withRefresh);
    // A firmware check that was refused or got no answer.
    void endFailedCheck(const QString &text);
    // Before a check or a debug query: no status, no image on offer, no
    // reply in flight.
    void clearForNewQuery();

    QNetworkAccessManager netManager;
    // The device type the accepted image was downloaded for.
    int nImageDeviceType = 0;
    updater::DebugKeySequence keySequence;
    bool bDragging = false;
    QPoint dragOffset;
};

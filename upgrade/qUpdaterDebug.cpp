// The upgrade dialog's hidden debug-mode query: the key sequence, the
// credentials dialog, the query and its answer.
#include "qUpdater.h"
#include "UpdaterShared.h"

#include "Log.h"
#include "ReplyVerdict.h"
#include "ServiceRequest.h"
#include "qDebugModeCheckDlg.h"

#include <QKeyEvent>
#include <QNetworkRequest>

void qUpdater::doEnterDebugMode()
{
    nDebugState = 1;
    qDebugModeCheckDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted) {
        nDebugState = 0;
        return;
    }
    if (nDownloadState == 1) {
        refreshStatusInfo(tr("Firmware downloading is in process, please try again later!"));
        ui.buttonRefresh->show();
        // Nothing was sent: the sequence may be typed again.
        nDebugState = 0;
        return;
    }
    clearForNewQuery();
    requestDebugVersion(dlg.szUser, dlg.szPassword);
}

void qUpdater::requestDebugVersion(const QString &user, const QString &password)
{
    // The body carries the password in plain text: it is never logged.
    const QUrl address(model()->valueAt("firmware_update_server_url"));
    pReply = netManager.post(servicerequest::credentialsPost(address),
                             updater::debugQueryBody(model()->valueAt("ssid"),
                                                     updater::updateFlagString(nDeviceType),
                                                     user, password));
    nDebugState = 2;
    replyverdict::cap(pReply, replyverdict::kDocumentBytes);
    connect(pReply, &QNetworkReply::errorOccurred, this, &qUpdater::networkError);
    connect(pReply, &QNetworkReply::finished, this, &qUpdater::onReplayFinish);
}

void qUpdater::onReplayFinish()
{
    QByteArray raw;
    if (pReply) {
        raw = pReply->readAll();
        // Failed on its way, or an error page under an HTTP error status:
        // no answer, whatever it holds.
        if (replyverdict::judge(pReply, service::percentDecode(raw), replyverdict::Reader::Query)
            != replyverdict::Verdict::Read)
            raw.clear();
        pReply->deleteLater();
        pReply = nullptr;
    }
    updater::DebugReply r = updater::readDebugReply(raw, nDeviceType, model()->valueAt("query_info_url"),
                                                    model()->valueAt("language"));
    nDebugState = 0;
    switch (r.kind) {
    case updater::DebugReply::Empty:
        logPrint("Nothing received!\n");
        return;
    case updater::DebugReply::NotXml: {
        addLog(3, "Test Reply", "XML parse error!");
        QByteArray body = service::percentDecode(raw);
        dumpXml(body, QStringLiteral("updateerror.xml"));
        return;
    }
    case updater::DebugReply::Refused:
        refreshStatusInfo(tr("Test: Username or Password Error!"), 1);
        return;
    case updater::DebugReply::Accepted:
        emit debugFirmwareCheckResult(r.info);
        return;
    }
}

void qUpdater::keyPressEvent(QKeyEvent *event)
{
    // Every key ends here: none reaches the standard dialog handling, so
    // Escape does not close the dialog.
    if (keySequence.feed(event->key(), nDebugState != 0))
        emit enterDebugMode();
    event->accept();
}

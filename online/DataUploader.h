#pragma once

// The client of the maker's web service, as far as the shell uses it: the
// server configuration document, and the request slots the main window
// resets when the controller goes away.

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class DataUploader : public QObject {
    Q_OBJECT
public:
    enum { kRequestSlots = 52 };

    explicit DataUploader(QObject *parent = nullptr);
    ~DataUploader() override;

    // Asks for the server configuration document at the model's
    // "request_xml_url"; answers with serverAddressStatus(0) once it has been
    // received and parsed, with 1 when the request or the parsing fails.
    void requestServerAddress();
    // Marks every request slot finished so that new requests may be sent.
    void resetAllRequest();

    bool isServerConfigLoaded() const { return bServerConfigLoaded; }
    bool isRequestFinished(int slot) const;

signals:
    void serverAddressStatus(int status);
    void showNewsLetter(QString url, int version);
    void currentVersionDisabled();

private slots:
    void onReplyFinished(QNetworkReply *reply);

private:
    QNetworkAccessManager *manager = nullptr;
    bool bServerConfigLoaded = false;
    bool bReplyFinished[kRequestSlots];
};

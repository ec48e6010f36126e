/*
 * Fetches the server configuration document and copies its entries into the application model,
 * which must exist before a request is made. requestServerAddress() marks its reply with a
 * property, and onReplyFinished() acts only on replies so marked. Either way the outcome leaves
 * through serverAddressStatus.
 */
#include "DataUploader.h"

#include "qAppModel.h"

#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
const char kServerConfigProperty[] = "kelumServerConfig";
}

DataUploader::DataUploader(QObject *parent) : QObject(parent)
{
    for (bool &f : bReplyFinished)
        f = true;
    manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &DataUploader::onReplyFinished);
}

DataUploader::~DataUploader() = default;

void DataUploader::requestServerAddress()
{
    const QUrl url(qAppModel::_instance->valueAt("request_xml_url"));
    if (!url.isValid() || url.isEmpty()) {
        // Emitted before this call returns, so a receiver must be connected beforehand.
        emit serverAddressStatus(1);
        return;
    }
    QNetworkRequest request(url);
    QNetworkReply *reply = manager->get(request);
    reply->setProperty(kServerConfigProperty, true);
}

void DataUploader::resetAllRequest()
{
    for (bool &f : bReplyFinished)
        f = true;
}

bool DataUploader::isRequestFinished(int slot) const
{
    return slot >= 0 && slot < kRequestSlots && bReplyFinished[slot];
}

void DataUploader::onReplyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!reply->property(kServerConfigProperty).toBool())
        return;
    if (reply->error() != QNetworkReply::NoError) {
        emit serverAddressStatus(1);
        return;
    }
    QDomDocument doc;
    // The whole document is parsed before the model is touched, so a broken one leaves the stored
    // addresses as they were.
    if (!doc.setContent(reply->readAll()) || doc.documentElement().isNull()) {
        emit serverAddressStatus(1);
        return;
    }
    // Every element of the document names a service address of the model.
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        qAppModel::_instance->valueAt(e.tagName().toStdString()) = e.text().trimmed();
    bServerConfigLoaded = true;
    emit serverAddressStatus(0);
}

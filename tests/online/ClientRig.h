#pragma once

// A service client and the local web stand-in on a real loopback socket,
// with every client signal recorded as one text line, in order.

#include "DataUploader.h"
#include "WebSim.h"
#include "qAppModel.h"
#include "WaitBound.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEvent>
#include <QStringList>
#include <QTest>

#include <utility>

// The model as an accepted configuration document of the stand-in leaves
// it, plus the values main() fills in; no login token.
inline void pointModelAt(const websim::WebSim &sim)
{
    const QString base = sim.baseUrl();
    qAppModel *m = qAppModel::_instance;
    m->valueAt("language") = QStringLiteral("en_US");
    m->valueAt("series") = QStringLiteral("kelum_rivu");
    m->valueAt("software") = QStringLiteral("1.00");
    m->valueAt("doc_version") = QStringLiteral("0");
    m->valueAt("ssid").clear();
    m->valueAt("request_xml_url") = sim.configUrl();
    m->valueAt("software_update_server_url") = base + "/api/software";
    m->valueAt("firmware_update_server_url") = base + "/api/firmware";
    m->valueAt("firmware_download_server_url") = base + "/api/download";
    m->valueAt("doc_update_url") = base + "/api/doc";
    m->valueAt("news_update_url") = base + "/api/newsletter";
    m->valueAt("query_info_url") = base + "/info";
    m->valueAt("login_server_url") = base + "/api/login";
    m->valueAt("reg_server_url") = base + "/register/en_US";
    m->valueAt("forget_password_url") = base + "/forgot/en_US";
    m->valueAt("online_help_info_url") = base + "/help/Info/en_US";
    m->setAppStatus(qAppModel::APP_STATUS_IDLE);
}

class ClientRig {
public:
    ClientRig()
    {
        if (!sim.listen(0))
            qFatal("stand-in does not listen");
        base = sim.baseUrl();
        pointModelAtStandIn();
        QObject::connect(&client, &DataUploader::serverAddressStatus, [this](int s) {
            events << QStringLiteral("serverAddressStatus(%1)").arg(s);
        });
        QObject::connect(&client, &DataUploader::firmwareCheckResult, [this](FirmwareDataInfo &d) {
            events << QStringLiteral("firmwareCheckResult(%1|%2|%3|%4|%5|%6)")
                          .arg(d.deviceId)
                          .arg(d.ver, d.noteUrl, d.url)
                          .arg(d.size)
                          .arg(d.checksum)
                + (d.failed ? QStringLiteral(" failed") : QString());
        });
        QObject::connect(&client, &DataUploader::softwareCheckResult, [this](SoftwareInfo &d) {
            events << QStringLiteral("softwareCheckResult(%1|%2|%3|%4)")
                          .arg(d.ver, d.note, d.url)
                          .arg(d.mustUpdate ? 1 : 0)
                + (d.failed ? QStringLiteral(" failed") : QString());
        });
        QObject::connect(&client, &DataUploader::showNewsLetter, [this](QString url, int v) {
            events << QStringLiteral("showNewsLetter(%1|%2)").arg(url).arg(v);
        });
        QObject::connect(&client, &DataUploader::newsletterFailed,
                         [this] { events << QStringLiteral("newsletterFailed()"); });
        QObject::connect(&client, &DataUploader::currentVersionDisabled,
                         [this] { events << QStringLiteral("currentVersionDisabled()"); });
        QObject::connect(&client, &DataUploader::latestVersion, [this](QString f, QString s) {
            events << QStringLiteral("latestVersion(%1|%2)").arg(f, s);
        });
    }

    // The model as an accepted configuration document of the stand-in
    // leaves it, plus the values main() and the login fill in.
    void pointModelAtStandIn()
    {
        pointModelAt(sim);
        qAppModel::_instance->valueAt("ssid") = QStringLiteral("tok");
    }

    // "$B" in an expected text stands for the stand-in's base address,
    // "$MD5" and "$SIZE" for its image's digest and length.
    QString expand(QString s) const
    {
        const QByteArray img = sim.image();
        return s.replace(QLatin1String("$B"), base)
            .replace(QLatin1String("$MD5"),
                     QString::fromLatin1(QCryptographicHash::hash(img, QCryptographicHash::Md5).toHex()))
            .replace(QLatin1String("$SIZE"), QString::number(img.size()));
    }
    QStringList expand(const QStringList &list) const
    {
        QStringList out;
        for (const QString &s : list)
            out << expand(s);
        return out;
    }

    // Waits until no reply of the type is awaited any more; for the pack
    // download, also until the pack it brought is unpacked (or refused).
    bool settle(int type, int timeoutMs = testwait::kEventMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        const auto busy = [this, type] {
            return client.isAwaiting(type)
                || (type == REPLY_TYPE_DOC_FILE && client.isUpdatingDocs());
        };
        while (busy() && !deadline.hasExpired())
            QTest::qWait(5);
        QCoreApplication::processEvents();
        return !busy();
    }

    websim::WebSim sim;
    DataUploader client;
    QString base;
    QStringList events;
};

// True when the lines hold the expected ones in this order (others may lie
// between them).
inline bool inOrder(const QStringList &lines, const QStringList &expected, QString *missing)
{
    int at = 0;
    for (const QString &e : expected) {
        while (at < lines.size() && !lines[at].contains(e))
            ++at;
        if (at == lines.size()) {
            *missing = e;
            return false;
        }
        ++at;
    }
    return true;
}

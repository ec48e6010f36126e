#pragma once

// Everything every reader makes of one parsed reply, as text lines: what
// the service client would store, emit or send on from it, whatever the
// reply type. Two documents that read the same give the same lines.

#include "ServiceReplies.h"

#include <QStringList>

inline QStringList readEveryWay(const QDomElement &root)
{
    const QString query = QStringLiteral("http://h/info");
    const QString lang = QStringLiteral("en_US");
    QStringList lines;
    const service::ServerConfig cfg = service::readServerConfig(root, lang);
    lines << QStringLiteral("config accepted=%1").arg(cfg.accepted);
    for (const auto &kv : cfg.values)
        lines << QString::fromStdString(kv.first) + '=' + kv.second;
    const FirmwareDataInfo fw = service::readFirmwareReply(root, 3, query, lang);
    lines << QStringLiteral("firmware %1|%2|%3|%4|%5|%6")
                 .arg(fw.deviceId)
                 .arg(fw.ver, fw.noteUrl, fw.url)
                 .arg(fw.size)
                 .arg(fw.checksum);
    const service::SoftwareReply sw = service::readSoftwareReply(root);
    lines << QStringLiteral("software latest %1|%2 update=%3 disabled=%4 status=%5 %6|%7|%8|%9")
                 .arg(sw.latestFirmware, sw.latestSoftware)
                 .arg(sw.hasUpdate)
                 .arg(sw.disabled)
                 .arg(sw.status, sw.info.ver, sw.info.note, sw.info.url)
                 .arg(sw.info.mustUpdate);
    const service::NewsletterReply nl = service::readNewsletterReply(root, query, lang);
    lines << QStringLiteral("newsletter %1|%2").arg(nl.url).arg(nl.version);
    const service::DocQueryReply dq = service::readDocQueryReply(root);
    lines << QStringLiteral("doc %1|%2").arg(dq.code).arg(dq.url);
    lines << QStringLiteral("code [%1] refusal=%2").arg(service::answerCode(root)).arg(service::isLoginRefusal(root));
    return lines;
}

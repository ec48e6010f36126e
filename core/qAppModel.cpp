#include "qAppModel.h"

#include <QFile>
#include <QMutexLocker>
#include <QXmlStreamWriter>

QString &qAppModel::valueAt(const std::string &key)
{
    QMutexLocker lock(&valueMutex);
    return values[key];
}

int qAppModel::getAppStatus()
{
    QMutexLocker lock(&appStatusMutex);
    return nAppStatus;
}

void qAppModel::setAppStatus(int status)
{
    QMutexLocker lock(&appStatusMutex);
    nAppStatus = status;
}

int qAppModel::getOperationStatus()
{
    QMutexLocker lock(&operationStatusMutex);
    return nOperationStatus;
}

void qAppModel::setOperationStatus(int status)
{
    QMutexLocker lock(&operationStatusMutex);
    nOperationStatus = status;
}

bool qAppModel::dumpToFile(const QString &fileName)
{
    // The lock is held for the whole dump so that the file shows one state.
    QMutexLocker lock(&valueMutex);
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeDTD(QStringLiteral("<!DOCTYPE Assistant>"));
    writer.writeStartElement(QStringLiteral("Assistant"));
    for (const auto &entry : values)
        writer.writeTextElement(QString::fromStdString(entry.first), entry.second);
    writer.writeEndElement();
    xml.append('\n');
    // Auto-formatting puts a line break before the document type too.
    if (xml.startsWith('\n'))
        xml.remove(0, 1);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(xml) == xml.size();
}

void addToUrlQuery(QByteArray &body, const QString &key, const QString &value)
{
    // Everything but letters, digits and "-._~" is percent-encoded with
    // upper-case digits; a space becomes %20.
    if (!body.isEmpty())
        body.append('&');
    body.append(key.toUtf8().toPercentEncoding());
    body.append('=');
    body.append(value.toUtf8().toPercentEncoding());
}

void qAppModel::addToUrlQuery(QByteArray &body, const std::string &key)
{
    const QString value = valueAt(key);
    ::addToUrlQuery(body, QString::fromLatin1(key.data(), qsizetype(key.size())), value);
}

/*
 * Holds named text values and two status numbers shared across the program, with one mutex for the
 * values and one for each status. The values can be written out as XML or appended to a form body.
 */
#include "qAppModel.h"

#include <QFile>
#include <QMutexLocker>
#include <QXmlStreamWriter>

QString &qAppModel::valueAt(const std::string &key)
{
    QMutexLocker lock(&valueMutex);
    // A missing key gets an empty entry here, so even a read makes it appear in the dump.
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
    // Built in memory under the lock; the disk is touched after it is released.
    QByteArray xml;
    {
        QMutexLocker lock(&valueMutex);
        QXmlStreamWriter writer(&xml);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("Assistant"));
        for (const auto &entry : values)
            writer.writeTextElement(QString::fromStdString(entry.first), entry.second);
        writer.writeEndElement();
        writer.writeEndDocument();
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(xml) == xml.size();
}

void qAppModel::addToUrlQuery(QByteArray &body, const std::string &key)
{
    const QString value = valueAt(key);
    if (!body.isEmpty())
        body.append('&');
    // Key and value are both encoded, so a '&' inside a value cannot split the pair: key a with
    // value 1&2 gives a=1%262.
    body.append(QByteArray::fromStdString(key).toPercentEncoding());
    body.append('=');
    body.append(value.toUtf8().toPercentEncoding());
}

/*
 * Builds and checks parameter files: a short header made from the configured layout, followed by
 * the memory image. writeFile and acceptFile both go through encodeHeader, so a file is accepted
 * only when its size and header match the running configuration.
 */
#include "ParamFile.h"

#include "GlobalCfg.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace parammem {

Layout Layout::fromConfig()
{
    const GlobalCfg *cfg = GlobalCfg::_instance;
    Layout l;
    l.fileVersion = int32_t(cfg->nParamFileVersion);
    l.fwMinor = int8_t(cfg->nFwMinor);
    l.fwHide = int8_t(cfg->nFwHide);
    l.start = cfg->nEepromStart;
    l.blocks = int(cfg->nEepromBlocks);
    l.suffix = cfg->szProductCode;
    return l;
}

QByteArray encodeHeader(const Layout &layout)
{
    QByteArray out;
    // QDataStream writes big-endian by default, so version 1, minor 2 and hide 3 give the six
    // bytes 00 00 00 01 02 03.
    QDataStream s(&out, QIODevice::WriteOnly);
    s << qint32(layout.fileVersion) << qint8(layout.fwMinor) << qint8(layout.fwHide);
    return out;
}

QString withSuffix(const QString &fileName, const QString &suffix)
{
    // Only the last extension counts, and case matters: with suffix abc, x.abc stays as it is
    // while x.ABC becomes x.ABC.abc.
    if (QFileInfo(fileName).suffix() == suffix)
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

QString fileFilter(const QString &suffix)
{
    return QStringLiteral("Config(*.") + suffix + QLatin1Char(')');
}

bool acceptFile(const QString &path, const Layout &layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != layout.fileSize())
        return false;
    return file.read(kHeaderSize) == encodeHeader(layout);
}

bool writeFile(const QString &path, const Layout &layout, const QByteArray &image, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray header = encodeHeader(layout);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(header) == header.size()
        && file.write(image) == image.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace parammem

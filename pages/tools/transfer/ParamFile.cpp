/*
 * Defines the parameter file on disk: its header, its name and the tests before it is read or
 * replaced. A Layout taken from the configuration drives both directions, so writeFile() produces
 * the header that acceptFile() later demands.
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
    // QDataStream writes big-endian by default, and 4 + 1 + 1 bytes make up kHeaderSize.
    QDataStream s(&out, QIODevice::WriteOnly);
    s << qint32(layout.fileVersion) << qint8(layout.fwMinor) << qint8(layout.fwHide);
    return out;
}

QString withSuffix(const QString &fileName, const QString &suffix)
{
    // Only the part after the last dot is compared.
    if (QFileInfo(fileName).suffix() == suffix)
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

QString fileFilter(const QString &suffix)
{
    return QStringLiteral("Config(*.") + suffix + QLatin1Char(')');
}

bool isFileOrAbsent(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, hence the separate link test that
    // refuses it.
    return info.isFile() || (!info.exists() && !info.isSymLink());
}

bool acceptFile(const QString &path, const Layout &layout)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != layout.fileSize())
        return false;
    const QByteArray all = file.read(layout.fileSize());
    if (all.size() != layout.fileSize() || !all.startsWith(encodeHeader(layout)))
        return false;
    // The unsigned cast matters: index 200 would otherwise read as -56 where char is signed. The
    // last block is skipped because no block follows it.
    for (int k = 0; k + 1 < layout.blocks; ++k)
        if (uint8_t(all[kHeaderSize + k * kBlockSize + kIndexByte]) != k)
            return false;
    return true;
}

bool writeFile(const QString &path, const Layout &layout, const QByteArray &image, QString *error)
{
    if (!isFileOrAbsent(path)) {
        if (error)
            *error = QStringLiteral("not a regular file");
        return false;
    }
    // Unbuffered, each write reaches the disk before it counts as done: a
    // full disk fails it here, before the commit could replace the target
    // with a short file.
    QSaveFile file(path);
    const QByteArray header = encodeHeader(layout);
    // The order counts: commit() is reached only after each earlier step succeeded, and without it
    // QSaveFile discards the temporary file.
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(header) == header.size()
        && file.write(image) == image.size() && file.flush() && file.error() == QFileDevice::NoError
        && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace parammem

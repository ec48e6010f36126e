#pragma once

// Small file helpers for tests that unpack into folders.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <sys/stat.h>

namespace filetree {

inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Every file below `dir`, relative, sorted.
inline QStringList filesBelow(const QString &dir)
{
    QStringList out;
    const auto list = QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &fi : list) {
        if (fi.isDir())
            for (const QString &s : filesBelow(fi.filePath()))
                out << fi.fileName() + QLatin1Char('/') + s;
        else
            out << fi.fileName();
    }
    out.sort();
    return out;
}

// What a special file is: "<pipe>", "<socket>", "<device>".
inline QByteArray specialKind(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "<missing>";
    return S_ISFIFO(st.st_mode) ? "<pipe>" : S_ISSOCK(st.st_mode) ? "<socket>" : "<device>";
}

// Every folder ("name/", empty value) and file (its content) below `dir`,
// links included as "name -> target" and other special files by their
// kind, never opened (a named pipe would block): two snapshots are equal
// only when nothing below the folder changed.
inline QMap<QString, QByteArray> snapshot(const QString &dir, const QString &prefix = QString())
{
    QMap<QString, QByteArray> out;
    const auto list = QDir(dir).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &fi : list) {
        const QString name = prefix + fi.fileName();
        if (fi.isSymLink()) {
            out.insert(name, "-> " + QFile::encodeName(fi.symLinkTarget()));
        } else if (!fi.isDir() && !fi.isFile()) {
            out.insert(name, specialKind(fi.filePath()));
        } else if (fi.isDir()) {
            out.insert(name + QLatin1Char('/'), QByteArray());
            const auto below = snapshot(fi.filePath(), name + QLatin1Char('/'));
            for (auto it = below.begin(); it != below.end(); ++it)
                out.insert(it.key(), it.value());
        } else {
            out.insert(name, read(fi.filePath()));
        }
    }
    return out;
}

// A 300-character path under "doc/" in folders of 49 characters: longer
// than the 255 an old name buffer held, each level within the file
// system's own limit.
inline QString longPath(QChar fill)
{
    QString p = QStringLiteral("doc");
    while (p.size() < 240)
        p += QLatin1Char('/') + QString(49, fill);
    p += QLatin1Char('/');
    return p + QString(300 - p.size(), QLatin1Char('f'));
}

} // namespace filetree

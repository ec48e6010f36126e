#pragma once

// The list the program's pictures are drawn from (":/kelum/images.txt"):
// a row per picture, "<resource path> <width> <height>", and a fourth field
// "words" on a picture that carries words and is drawn once per language.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

struct ListedImage {
    QString path; // the English one
    QSize size;
    bool words = false;
};

// The list's rows; each line that is no row (blank lines and comments
// aside) goes to 'bad', and an unreadable list is one bad line.
inline QList<ListedImage> listedImages(QStringList *bad)
{
    QList<ListedImage> out;
    QFile list(QStringLiteral(":/kelum/images.txt"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *bad << QStringLiteral("%1 cannot be read").arg(list.fileName());
        return out;
    }
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (f.size() != 3 && !(f.size() == 4 && f[3] == QLatin1String("words"))) {
            *bad << line;
            continue;
        }
        out.append({f[0], QSize(f[1].toInt(), f[2].toInt()), f.size() == 4});
    }
    return out;
}

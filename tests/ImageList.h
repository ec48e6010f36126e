#pragma once

// The list the program's pictures are drawn from (":/kelum/images.txt"):
// a row per picture, "<resource path> <width> <height>", and a fourth field
// "words" on a picture that carries words and is drawn once per language;
// and the words the generator drew into them (":/kelum/picture-words.txt").

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// The non-empty lines of a list compiled into the resources, without their
// line ends; an unreadable list is one line in 'bad'.
inline QStringList resourceListLines(const QString &path, QStringList *bad)
{
    QStringList out;
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *bad << QStringLiteral("%1 cannot be read").arg(path);
        return out;
    }
    while (!list.atEnd()) {
        QString line = QString::fromUtf8(list.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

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
    for (QString line : resourceListLines(QStringLiteral(":/kelum/images.txt"), bad)) {
        line = line.trimmed();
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

// A word drawn into a picture: the picture's path as the program names it
// (":/<language>/..." for a language other than English), the translation
// context and source text the word was taken by, and the text drawn. A text
// drawn as it stands (a name, a number, a text composed around a
// translated word) has an empty context and itself as its source.
struct PictureWord {
    QString picture;
    QString context;
    QString source;
    QString drawn;
};

// A field of the list as it was drawn: the list writes a tab, a line end
// and a backslash inside a field as \t, \n and \\.
inline QString listField(const QString &written)
{
    QString out;
    for (qsizetype i = 0; i < written.size(); ++i) {
        QChar c = written.at(i);
        if (c == QLatin1Char('\\') && i + 1 < written.size()) {
            const QChar next = written.at(++i);
            c = next == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
        }
        out += c;
    }
    return out;
}

// The words drawn into the pictures; each line that is no word goes to
// 'bad', and an unreadable list is one bad line.
inline QList<PictureWord> pictureWords(QStringList *bad)
{
    QList<PictureWord> out;
    for (const QString &line : resourceListLines(QStringLiteral(":/kelum/picture-words.txt"), bad)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 4 || !f[0].startsWith(QLatin1String(":/"))) {
            *bad << line;
            continue;
        }
        out.append({f[0], f[1], listField(f[2]), listField(f[3])});
    }
    return out;
}

// The languages the program ships besides English (the list beside it).
inline QStringList otherLanguages()
{
    QStringList out;
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/config.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString lang = xml.attributes().value(QStringLiteral("shortName")).toString();
        if (!lang.isEmpty() && lang != QLatin1String("en_US"))
            out << lang;
    }
    return out;
}

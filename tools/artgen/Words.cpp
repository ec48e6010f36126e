// The words drawn into pictures, per language. A picture whose line in the
// list is marked "words" is drawn once in English under its own path and
// once more for every other language the program ships, below a folder named
// like the language; the language pack points the program at that copy.
// The words come from the program's own translation pack, so that a word
// changed there changes in the pictures too.

#include "Art.h"

#include <QFontDatabase>
#include <QSet>
#include <QTranslator>

#include <memory>

namespace art {
namespace {

struct Drawing {
    QString language = QStringLiteral("en_US");
    std::unique_ptr<QTranslator> pack; // none for English
    QString picture;
    QSet<QString> translated; // what translate() gave for the picture
    QStringList words; // what the pictures carry, one line each
    QSet<QString> missing;
};

Drawing &drawing()
{
    static Drawing d;
    return d;
}

// A field of the list: tabs part the fields and line ends the lines.
QString field(QString s)
{
    return s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

} // namespace

bool setLanguage(const QString &shortName, const QString &packPath, QString *error)
{
    Drawing &d = drawing();
    d.language = shortName;
    d.pack.reset();
    if (packPath.isEmpty())
        return true;
    auto pack = std::make_unique<QTranslator>();
    if (!pack->load(packPath) || pack->isEmpty()) {
        *error = QStringLiteral("cannot read the language pack %1").arg(packPath);
        return false;
    }
    d.pack = std::move(pack);
    return true;
}

QString language()
{
    return drawing().language;
}

void beginPicture(const QString &resourcePath)
{
    drawing().picture = resourcePath;
    drawing().translated.clear();
}

QString translate(const char *context, const char *source)
{
    Drawing &d = drawing();
    const QString english = QString::fromUtf8(source);
    QString shown = english;
    if (d.pack) {
        shown = d.pack->translate(context, source);
        if (shown.isEmpty()) {
            d.missing.insert(QStringLiteral("%1: [%2] \"%3\"").arg(d.language, QString::fromUtf8(context), english));
            shown = english;
        }
    }
    d.words << QStringList{d.picture, QString::fromUtf8(context), field(english), field(shown)}.join(QLatin1Char('\t'));
    d.translated.insert(shown);
    return shown;
}

void textDrawn(const QString &s)
{
    Drawing &d = drawing();
    if (s.trimmed().isEmpty() || d.translated.contains(s))
        return;
    d.words << QStringList{d.picture, QString(), field(s), field(s)}.join(QLatin1Char('\t'));
}

QStringList missingWords()
{
    QStringList out = drawing().missing.values();
    out.sort();
    return out;
}

QStringList wordsDrawn()
{
    return drawing().words;
}

QFont uiFont(int px, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Latin letters keep the English pictures' face; the rest of a
    // translated text comes from a face that has it.
    if (drawing().language != QLatin1String("en_US"))
        f.setFamilies({QStringLiteral("DejaVu Sans"), QString::fromLatin1(kCjkFamily)});
    f.setPixelSize(px);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

bool fontsPresent(QString *lacking)
{
    for (const char *family : {"DejaVu Sans", kCjkFamily}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            *lacking = QString::fromLatin1(family);
            return false;
        }
    }
    return true;
}

} // namespace art

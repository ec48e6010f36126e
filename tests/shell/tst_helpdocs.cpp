#include "ChineseText.h"
#include "qResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

#include <algorithm>

// The Chinese help tree stands beside the English one: the same pages, tips
// and error texts under the same names, written in Chinese with the same
// markup, and served from the program's folder. A file the Chinese tree
// lacks is silently shown in English, so every gap is a fault here.
namespace {

const QString kEnglish = QStringLiteral("en_US");
const QString kChinese = QStringLiteral("zh_CN");

QString sourceDir(const QString &language)
{
    return QStringLiteral(KELUM_DOC_DIR "/") + language;
}

// Relative paths of every file under the folder, sorted.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    const QDir base(dir);
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Distinct tag names (lower case), opening and closing alike.
QSet<QString> tagNames(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("</?([A-Za-z][A-Za-z0-9]*)"));
    QSet<QString> names;
    for (auto it = tag.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1).toLower());
    return names;
}

// Pictures, links and style sheets a document refers to.
QStringList references(const QString &text)
{
    static const QRegularExpression ref(QStringLiteral("\\b(?:src|href)\\s*=\\s*\"([^\"]*)\""));
    QStringList found;
    for (auto it = ref.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    found.sort();
    return found;
}

// Everything before the body with the title's text left out: charset and
// style sheet.
QString headWithoutTitle(const QString &html)
{
    static const QRegularExpression title(QStringLiteral("<title>.*</title>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return html.left(html.indexOf(QLatin1String("<body"))).replace(title, QStringLiteral("<title></title>"));
}

QString firstElementText(const QString &html, const QString &element)
{
    const QRegularExpression re(QStringLiteral("<%1>(.*?)</%1>").arg(element),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(html).captured(1).trimmed();
}

} // namespace

class tst_HelpDocs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyEnglishFileHasAChineseCounterpart();
    void chineseTreeHasNoFileTheEnglishLacks();
    void chineseFilesAreWrittenInChinese();
    void chineseFilesKeepTheMarkup();
    void errorTextsStartWithTheirTitle();
    void chineseFilesKeepChinesePunctuation();
    void programFolderServesTheChineseTree();
    void chineseLookupFindsChineseFiles();

private:
    QStringList english;
    QStringList chinese;
};

void tst_HelpDocs::initTestCase()
{
    english = filesUnder(sourceDir(kEnglish));
    chinese = filesUnder(sourceDir(kChinese));
    // Pages, tips and error texts: a tree missing one kind means a broken path.
    for (const QString &kind : {QStringLiteral("tips/"), QStringLiteral("errorcode/")}) {
        QVERIFY2(std::any_of(english.cbegin(), english.cend(), [&](const QString &f) { return f.startsWith(kind); }),
                 qPrintable(kind));
    }
    QVERIFY(english.contains(QStringLiteral("Aircraft.html")));
}

void tst_HelpDocs::everyEnglishFileHasAChineseCounterpart()
{
    QStringList missing;
    for (const QString &file : std::as_const(english)) {
        if (!chinese.contains(file))
            missing << file;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 file(s) of the English help have no Chinese counterpart in %2:\n")
                            .arg(missing.size())
                            .arg(sourceDir(kChinese))
                        + missing.join(QLatin1Char('\n'))));
}

void tst_HelpDocs::chineseTreeHasNoFileTheEnglishLacks()
{
    // A Chinese file under a name the English tree does not use is never
    // looked up: a misspelt name, and its page falls back to English.
    QStringList stray;
    for (const QString &file : std::as_const(chinese)) {
        if (!english.contains(file))
            stray << file;
    }
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
}

void tst_HelpDocs::chineseFilesAreWrittenInChinese()
{
    QStringList faults;
    for (const QString &file : std::as_const(chinese)) {
        const QByteArray bytes = readAll(sourceDir(kChinese) + QLatin1Char('/') + file);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        if (utf8.hasError())
            faults << QStringLiteral("not UTF-8: ") + file;
        else if (text.trimmed().isEmpty())
            faults << QStringLiteral("empty: ") + file;
        else if (bytes == readAll(sourceDir(kEnglish) + QLatin1Char('/') + file))
            faults << QStringLiteral("same as the English: ") + file;
        else if (!chinese::hasHan(text))
            faults << QStringLiteral("no Chinese text: ") + file;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_HelpDocs::chineseFilesKeepTheMarkup()
{
    // The help view and the message window read the same kinds of markup in
    // both languages: the same head (charset, style), tags and references.
    QStringList faults;
    for (const QString &file : std::as_const(chinese)) {
        if (!english.contains(file))
            continue;
        const QString en = QString::fromUtf8(readAll(sourceDir(kEnglish) + QLatin1Char('/') + file));
        const QString zh = QString::fromUtf8(readAll(sourceDir(kChinese) + QLatin1Char('/') + file));
        if (tagNames(en) != tagNames(zh))
            faults << QStringLiteral("tags differ: ") + file;
        if (references(en) != references(zh))
            faults << QStringLiteral("pictures or links differ: ") + file;
        if (file.endsWith(QLatin1String(".html"))) {
            if (headWithoutTitle(en) != headWithoutTitle(zh))
                faults << QStringLiteral("head differs: ") + file;
            const QString title = firstElementText(zh, QStringLiteral("title"));
            if (!chinese::hasHan(title) || title != firstElementText(zh, QStringLiteral("h1")))
                faults << QStringLiteral("title and heading: ") + file;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_HelpDocs::errorTextsStartWithTheirTitle()
{
    // The message window shows the first line as its title and the rest as
    // the text; the title names the code the user looks up.
    int checked = 0;
    for (const QString &file : std::as_const(chinese)) {
        if (!file.startsWith(QLatin1String("errorcode/")))
            continue;
        ++checked;
        const QString text = QString::fromUtf8(readAll(sourceDir(kChinese) + QLatin1Char('/') + file));
        const QString title = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        const QString code = QFileInfo(file).completeBaseName();
        QVERIFY2(title.contains(QRegularExpression(QStringLiteral("\\b%1$").arg(code))), qPrintable(file));
        QVERIFY2(chinese::hasHan(title), qPrintable(file));
        QVERIFY2(chinese::hasHan(text.section(QLatin1Char('\n'), 1)), qPrintable(file));
    }
    QVERIFY(checked > 0);
}

void tst_HelpDocs::chineseFilesKeepChinesePunctuation()
{
    // What a user reads of a Chinese page, tip or error text (a page's body;
    // its title is its heading) keeps to the rules of Chinese text that the
    // translation pack keeps to (ChineseText.h): a widget's text quoted in
    // a page reads as the widget does.
    QStringList faults;
    for (const QString &file : std::as_const(chinese)) {
        QString text = QString::fromUtf8(readAll(sourceDir(kChinese) + QLatin1Char('/') + file));
        if (file.endsWith(QLatin1String(".html"))) {
            const qsizetype body = text.indexOf(QLatin1String("<body"));
            QVERIFY2(body >= 0, qPrintable(file));
            text = text.mid(body).replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        }
        const QStringList found = chinese::punctuationFaults(text);
        if (!found.isEmpty())
            faults << file + QStringLiteral(": ") + found.join(QStringLiteral("; "));
    }
    QVERIFY(!chinese.isEmpty());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_HelpDocs::programFolderServesTheChineseTree()
{
    // The program reads the copies beside it: every file, as it is in the tree.
    const QString served = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/") + kChinese;
    QStringList faults;
    for (const QString &file : std::as_const(chinese)) {
        const QString copy = served + QLatin1Char('/') + file;
        if (!QFileInfo::exists(copy))
            faults << QStringLiteral("missing: ") + copy;
        else if (readAll(copy) != readAll(sourceDir(kChinese) + QLatin1Char('/') + file))
            faults << QStringLiteral("stale: ") + copy;
    }
    QVERIFY(!chinese.isEmpty());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_HelpDocs::chineseLookupFindsChineseFiles()
{
    // Under zh_CN the program's own lookup lands in the Chinese tree for
    // every file the English tree has.
    const QString served = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/doc/") + kChinese);
    QStringList faults;
    for (const QString &file : std::as_const(english)) {
        const QString found = QDir::cleanPath(localisedDocFile(kChinese, file));
        if (found != served + QLatin1Char('/') + file)
            faults << file + QStringLiteral(" -> ") + found;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_HelpDocs)
#include "tst_helpdocs.moc"

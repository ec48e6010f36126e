#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include "ChineseText.h"

#include <algorithm>

// The Chinese pack covers every text of the program. lupdate (the one the
// build uses) scans the code into a copy of kelum_zh_CN.ts: a text it marks
// unfinished is new or changed in the code and has no finished translation.
// The pack compiled beside the programs must serve those translations.
namespace {

struct Message {
    QString context;
    QString source;
    QString comment;
    QString translation;
    QString type;   // "unfinished", "vanished", ... or empty when finished
    QString where;  // first location, for failure messages
    bool numerus = false;
};

QList<Message> readTs(const QString &path, QString *error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("context")) {
            context.clear();
        } else if (name == QLatin1String("name") && context.isEmpty()) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            m = Message();
            m.context = context;
            m.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("location") && m.where.isEmpty()) {
            // lupdate writes the file name relative to the .ts file.
            m.where = QDir::cleanPath(QFileInfo(path).dir().absoluteFilePath(
                          xml.attributes().value(QLatin1String("filename")).toString()))
                + QLatin1Char(':')
                + xml.attributes().value(QLatin1String("line")).toString();
        } else if (name == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            m.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            // A numerus translation holds its forms; Chinese has one.
            m.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages << m;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

QString describe(const Message &m)
{
    return QStringLiteral("[%1] \"%2\" (%3)").arg(m.context, m.source, m.where);
}

QStringList sortedMatches(const QRegularExpression &re, const QString &text)
{
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

QString leadingBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.left(i);
}

QString trailingBlanks(const QString &s)
{
    qsizetype i = s.size();
    while (i > 0 && s.at(i - 1).isSpace())
        --i;
    return s.mid(i);
}

// The folders whose texts are translated, as the build lists them.
QStringList translatedDirs()
{
    return QStringLiteral(KELUM_TRANSLATED_DIRS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// Texts that mean different things in different places, reviewed: the
// translation each context takes, the empty context standing for all others.
const QHash<QString, QHash<QString, QString>> &differByContext()
{
    static const QHash<QString, QHash<QString, QString>> texts{
        // The Info tab, and the title of every information box.
        {QStringLiteral("Info"), {{QStringLiteral("qResources"), QStringLiteral("信息")}, {QString(), QStringLiteral("提示")}}},
        // The motor stop modes: written out as the Motor page's choices, and
        // after "停机方式：" elsewhere.
        {QStringLiteral("Immediately"), {{QStringLiteral("qMotor"), QStringLiteral("立即停机")}, {QString(), QStringLiteral("立即")}}},
        {QStringLiteral("Intelligent"), {{QStringLiteral("qMotor"), QStringLiteral("智能停机")}, {QString(), QStringLiteral("智能")}}},
    };
    return texts;
}

QString qmPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/language/kelum_zh_CN.qm");
}

} // namespace

class tst_Translations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextHasAFinishedTranslation();
    void translationsKeepPlaceholdersMarkupAndBlanks();
    void helpItemsStayUntranslated();
    void oneTranslationPerText();
    void chineseTextsUseFullWidthPunctuation();
    void compiledPackServesEveryTranslation();
    void compiledPackTranslates_data();
    void compiledPackTranslates();

private:
    QTemporaryDir tmp;
    QList<Message> scanned; // the code's texts, with the pack's translations
    QList<Message> pack;    // kelum_zh_CN.ts as it is in the tree
};

void tst_Translations::initTestCase()
{
    QVERIFY(tmp.isValid());
    const QString ts = QStringLiteral(KELUM_TS_DIR "/kelum_zh_CN.ts");
    const QString copy = tmp.filePath(QStringLiteral("kelum_zh_CN.ts"));
    QVERIFY(QFile::copy(ts, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QString error;
    pack = readTs(ts, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QStringList dirs = translatedDirs();
    QVERIFY(!dirs.isEmpty());
    // Same scan as kelum_update_translations, with locations for the failure messages.
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(KELUM_LUPDATE),
                  dirs + QStringList{QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                                     QStringLiteral("absolute"), QStringLiteral("-ts"), copy});
    QVERIFY2(lupdate.waitForFinished(90000), KELUM_LUPDATE);
    const QByteArray log = lupdate.readAll();
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, log.constData());

    scanned = readTs(copy, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The scan reached the code and the Designer forms (uic wraps their texts
    // in translate() too); an empty scan would make every check below pass.
    QVERIFY2(std::any_of(scanned.cbegin(), scanned.cend(),
                         [](const Message &m) { return m.where.contains(QLatin1String(".cpp:")); }),
             log.constData());
    QVERIFY2(std::any_of(scanned.cbegin(), scanned.cend(),
                         [](const Message &m) { return m.where.contains(QLatin1String(".ui:")); }),
             log.constData());
}

void tst_Translations::everyTextHasAFinishedTranslation()
{
    QStringList faults;
    for (const Message &m : std::as_const(scanned)) {
        if (!m.type.isEmpty())
            faults << m.type + QStringLiteral(": ") + describe(m);
        else if (m.translation.isEmpty())
            faults << QStringLiteral("empty: ") + describe(m);
    }
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 text(s) without a Chinese translation (run the target "
                                       "kelum_update_translations, then translate them in "
                                       "resources/translations/kelum_zh_CN.ts):\n")
                            .arg(faults.size())
                        + faults.join(QLatin1Char('\n'))));
}

void tst_Translations::translationsKeepPlaceholdersMarkupAndBlanks()
{
    // %1..%99, %L1 and %n are filled in by the code; tags and links are read by
    // rich-text labels; leading and trailing blanks space out composed texts.
    const QRegularExpression placeholder(QStringLiteral("%(L?\\d{1,2}|n)"));
    const QRegularExpression tag(QStringLiteral("<[^<>]+>"));
    const QRegularExpression link(QStringLiteral("(https?|file|mailto):[^\\s\"'<>]+"));
    QStringList faults;
    for (const Message &m : std::as_const(scanned)) {
        if (m.translation.isEmpty())
            continue;
        if (sortedMatches(placeholder, m.source) != sortedMatches(placeholder, m.translation))
            faults << QStringLiteral("placeholders: ") + describe(m);
        if (sortedMatches(tag, m.source) != sortedMatches(tag, m.translation))
            faults << QStringLiteral("markup: ") + describe(m);
        if (sortedMatches(link, m.source) != sortedMatches(link, m.translation))
            faults << QStringLiteral("links: ") + describe(m);
        if (leadingBlanks(m.source) != leadingBlanks(m.translation)
            || trailingBlanks(m.source) != trailingBlanks(m.translation))
            faults << QStringLiteral("leading or trailing blanks: ") + describe(m);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_Translations::helpItemsStayUntranslated()
{
    // A form's "whatsThis" names the help item of a widget; the help view
    // looks the document up by that name, so a translated name loses its help.
    QTranslator translator;
    QVERIFY(translator.load(qmPath()));
    int items = 0;
    QStringList faults;
    const QStringList dirs = translatedDirs();
    for (const QString &dir : dirs) {
        for (QDirIterator it(dir, {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile form(it.next());
            QVERIFY(form.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&form);
            QString context;
            bool inWhatsThis = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("property"))
                    inWhatsThis = false;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("class") && context.isEmpty()) {
                    context = xml.readElementText();
                } else if (xml.name() == QLatin1String("property")) {
                    inWhatsThis = xml.attributes().value(QLatin1String("name")) == QLatin1String("whatsThis");
                } else if (inWhatsThis && xml.name() == QLatin1String("string")
                           && xml.attributes().value(QLatin1String("notr")) != QLatin1String("true")) {
                    const QString item = xml.readElementText();
                    ++items;
                    const QString shown = translator.translate(context.toUtf8().constData(),
                                                               item.toUtf8().constData());
                    if (!shown.isEmpty() && shown != item)
                        faults << QStringLiteral("[%1] \"%2\" -> \"%3\" (%4)")
                                      .arg(context, item, shown, form.fileName());
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(form.fileName() + QStringLiteral(": ") + xml.errorString()));
        }
    }
    // The forms do name help items: none found means the reader is broken.
    QVERIFY2(items > 0, "no help item found in the forms");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_Translations::oneTranslationPerText()
{
    // A thing has one name: a text the code uses in several places reads
    // the same in each, unless it means different things there. A label's
    // colon ("Hardware ID:" beside a column's "Hardware ID") is no other text.
    const auto bare = [](QString text) {
        while (!text.isEmpty()
               && (text.back().isSpace() || text.back() == QLatin1Char(':') || text.back() == QChar(0xFF1A)))
            text.chop(1);
        return text;
    };
    QHash<QString, QMap<QString, QStringList>> bySource; // source -> translation -> contexts
    for (const Message &m : std::as_const(scanned)) {
        if (m.type.isEmpty() && !m.translation.isEmpty() && !m.numerus)
            bySource[bare(m.source)][bare(m.translation)] << m.context;
    }
    QVERIFY(bySource.size() > 300);
    QStringList faults;
    for (auto it = bySource.cbegin(); it != bySource.cend(); ++it) {
        const QMap<QString, QStringList> &translations = it.value();
        const auto reviewed = differByContext().constFind(it.key());
        if (reviewed != differByContext().cend()) {
            for (auto t = translations.cbegin(); t != translations.cend(); ++t) {
                for (const QString &context : t.value()) {
                    const QString wanted = reviewed->value(context, reviewed->value(QString()));
                    if (t.key() != wanted)
                        faults << QStringLiteral("\"%1\" in %2: \"%3\", reviewed as \"%4\"")
                                      .arg(it.key(), context, t.key(), wanted);
                }
            }
            continue;
        }
        if (translations.size() < 2)
            continue;
        QStringList variants;
        for (auto t = translations.cbegin(); t != translations.cend(); ++t)
            variants << QStringLiteral("\"%1\" (%2)").arg(t.key(), t.value().join(QStringLiteral(", ")));
        faults << QStringLiteral("\"%1\": %2").arg(it.key(), variants.join(QStringLiteral(" / ")));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("texts translated differently in different places:\n")
                                          + faults.join(QLatin1Char('\n'))));
}

void tst_Translations::chineseTextsUseFullWidthPunctuation()
{
    // Every Chinese translation keeps to the rules of ChineseText.h: the
    // full-width marks, "……", full-width brackets beside Chinese
    // characters, no blank between Chinese characters and one between
    // Chinese and Latin. (A blank at a translation's edge is the source's,
    // kept above; where the program joins pieces, the joined sentence is
    // checked where it is built.)
    QStringList faults;
    int chinese = 0;
    for (const Message &m : std::as_const(scanned)) {
        if (!chinese::hasHan(m.translation))
            continue;
        ++chinese;
        const QStringList found = chinese::punctuationFaults(m.translation);
        if (!found.isEmpty())
            faults << QStringLiteral("\"%1\": %2: %3").arg(m.translation, describe(m), found.join(QStringLiteral("; ")));
    }
    QVERIFY(chinese > 300);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_Translations::compiledPackServesEveryTranslation()
{
    // The pack beside the programs is built from the .ts in the tree: every
    // finished translation there comes back through a QTranslator.
    QTranslator translator;
    QVERIFY2(translator.load(qmPath()), qPrintable(qmPath()));
    QStringList faults;
    int checked = 0;
    for (const Message &m : std::as_const(pack)) {
        if (!m.type.isEmpty() || m.translation.isEmpty())
            continue;
        const QByteArray comment = m.comment.toUtf8();
        const QString got = translator.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData(),
                                                 comment.isEmpty() ? nullptr : comment.constData(),
                                                 m.numerus ? 1 : -1);
        ++checked;
        if (got != m.translation)
            faults << describe(m) + QStringLiteral(" -> \"%1\"").arg(got);
    }
    QVERIFY(checked > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_Translations::compiledPackTranslates_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("status tip keeps its blanks")
        << "qMainFrame" << " Reset OK.  " << QString::fromUtf8(" 复位成功。  ");
    QTest::newRow("flight mode") << "qMainFrame" << "GPS Atti." << QString::fromUtf8("GPS 姿态");
    QTest::newRow("Designer form text") << "qTxCali" << "Receiver Type" << QString::fromUtf8("接收机类型");
    QTest::newRow("non-ASCII source") << "qWelcome" << QString::fromUtf8("Copyright © KELUM Aerial. All rights reserved.")
                                      << QString::fromUtf8("版权所有 © KELUM Aerial。保留所有权利。");
    QTest::newRow("placeholder") << "qMainFrame" << "Error[%1]" << QString::fromUtf8("错误[%1]");
}

void tst_Translations::compiledPackTranslates()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    QVERIFY(translator.load(qmPath()));
    QCOMPARE(translator.translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
}

QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"

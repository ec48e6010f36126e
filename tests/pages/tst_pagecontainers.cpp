// Every page of every container, built as the program builds them, against
// what a page cannot do without and what would otherwise fail silently:
// - focusing a page shows its help item's document; a help tree beside the
//   program that lacks it leaves the pane on the page before, so every
//   shipped language tree has a document for every page's item;
// - a document a widget names is titled with that widget's words, in each
//   language, so that the help calls a thing what the page calls it;
// - a record a page names reaches it only through the record store, which
//   takes a reply only when the command table binds it to the data cache;
//   and the simulated controller, which the page tests and the demo run
//   against, answers each record the program asks for.

#include "PageRig.h"
#include "LayoutCheck.h"
#include "PageContainers.h"
#include "WaitBound.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocumentFragment>

using rig::Rig;

namespace {

// The help trees the build places beside the program, one per language (the
// sources: a copy beside the program outlives its deleted source).
QString docSources()
{
    return QStringLiteral(KELUM_DOC_DIR);
}

struct Page {
    QString name; // "Container/Page" by their classes
    qPageTemplate *page;
    bool besideHelp; // its container shows a help pane
};

// The pages a user reaches.
QList<Page> pagesOf(const PageContainerSet &set)
{
    QList<Page> out;
    for (const qPageTemplate *container : set.all()) {
        for (int i = 0; i < container->pageCount(); ++i) {
            qPageTemplate *page = container->page(i);
            out << Page{QLatin1String(container->metaObject()->className()) + QLatin1Char('/')
                            + QLatin1String(page->metaObject()->className()),
                        page, !container->helpView()->isHidden()};
        }
    }
    return out;
}

// The request by which the program asks for a record, when it needs no
// parameters; empty for a record that comes unasked, answers a write or is
// asked for with parameters (the device information of the handshake).
QByteArray requestFor(uint16_t replyId)
{
    const uint16_t read = uvo::readFor(replyId);
    const uvo::CmdInfo *row = uvo::findCommand(read);
    if (!row)
        return QByteArray();
    if (row->recordSize == 0)
        return uvo::makePlainRequest(read);
    if (row->queued)
        return uvo::makeQueuedRead(read);
    return QByteArray();
}

// A widget's own words: a button's text, a group's title, a label's text.
QString ownWords(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    return QString();
}

// The words that name a widget: its own, or, for one without (an input
// box) in a grid under a row of headings, its column's heading. A label's
// colon is no word.
QString namingWords(const QWidget *w)
{
    QString words = ownWords(w);
    if (words.trimmed().isEmpty() && w->parentWidget()) {
        if (auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout())) {
            const int index = grid->indexOf(w);
            int row = 0, column = 0, rows = 0, columns = 0;
            if (index >= 0) {
                grid->getItemPosition(index, &row, &column, &rows, &columns);
                QLayoutItem *heading = row > 0 ? grid->itemAtPosition(0, column) : nullptr;
                if (heading && heading->widget())
                    words = ownWords(heading->widget());
            }
        }
    }
    words = words.trimmed();
    while (words.endsWith(QLatin1Char(':')) || words.endsWith(QChar(0xFF1A)))
        words.chop(1);
    return words;
}

// Whether the title says the words (letter case aside); a Latin word is
// not the start or end of a longer one ("Tradition" is not in
// "Traditional").
bool titleSays(const QString &title, const QString &words)
{
    const auto latin = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    for (qsizetype at = title.indexOf(words, 0, Qt::CaseInsensitive); at >= 0;
         at = title.indexOf(words, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + words.size();
        const bool gluedBefore = at > 0 && latin(title.at(at - 1)) && latin(words.front());
        const bool gluedAfter = end < title.size() && latin(title.at(end)) && latin(words.back());
        if (!gluedBefore && !gluedAfter)
            return true;
    }
    return false;
}

QString documentTitle(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::DotMatchesEverythingOption
                                              | QRegularExpression::InvertedGreedinessOption);
    return QTextDocumentFragment::fromHtml(title.match(QString::fromUtf8(f.readAll())).captured(1))
        .toPlainText()
        .trimmed();
}

QString hex(quint16 id)
{
    return QStringLiteral("0x%1").arg(id, 4, 16, QLatin1Char('0'));
}

} // namespace

class TestPageContainers : public QObject {
    Q_OBJECT
private:
    Rig r;
    PageContainerSet built;

private slots:
    void initTestCase()
    {
        QVERIFY(r.start());
        QVERIFY(r.open());
        built = buildPageContainers();
    }
    void cleanupTestCase()
    {
        qDeleteAll(built.all());
        r.stop();
    }

    void everyPageHasHelpInEveryLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        const QStringList trees = QDir(docSources()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The program's own language and the one it is translated into.
        QVERIFY2(trees.contains("en_US") && trees.contains("zh_CN"), qPrintable(trees.join(' ')));
        for (const QString &lang : trees)
            QTest::newRow(qPrintable(lang)) << lang;
    }
    void everyPageHasHelpInEveryLanguage()
    {
        QFETCH(QString, lang);
        // Built under the language: a page whose item follows its
        // translated name would have none in that tree.
        layout::PageLanguage language(lang);
        const PageContainerSet set = buildPageContainers();
        const auto pages = pagesOf(set);
        QStringList missing;
        for (const Page &page : pages) {
            const QString item = page.page->whatsThis();
            if (item.isEmpty()) {
                // Only a page without a help pane may go without (the
                // factory page).
                if (page.besideHelp)
                    missing << page.name + QStringLiteral(": no help item beside a help pane");
                continue;
            }
            const QString file = docSources() + QLatin1Char('/') + lang + QLatin1Char('/') + item
                + QStringLiteral(".html");
            if (!QFileInfo::exists(file))
                missing << QStringLiteral("%1: help item \"%2\" has no document %3").arg(page.name, item, file);
        }
        qDeleteAll(set.all());
        QVERIFY(pages.size() > 10);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }

    void helpTitlesUseTheirWidgetsWords_data() { everyPageHasHelpInEveryLanguage_data(); }
    void helpTitlesUseTheirWidgetsWords()
    {
        QFETCH(QString, lang);
        // Built under the language, as the window shows the pages (a page
        // may retitle a widget of its form).
        layout::PageLanguage language(lang);
        const PageContainerSet set = buildPageContainers();
        QStringList faults;
        int checked = 0;
        for (const Page &page : pagesOf(set)) {
            for (const QWidget *w : page.page->findChildren<QWidget *>()) {
                const QString item = w->whatsThis();
                const QString file = docSources() + QLatin1Char('/') + lang + QLatin1Char('/') + item
                    + QStringLiteral(".html");
                const QString words = namingWords(w);
                if (item.isEmpty() || words.isEmpty() || !QFileInfo::exists(file))
                    continue;
                ++checked;
                const QString title = documentTitle(file);
                if (!titleSays(title, words))
                    faults << QStringLiteral("%1 %2 says \"%3\", its help %4 is titled \"%5\"")
                                  .arg(page.name, w->objectName(), words, file, title);
            }
        }
        qDeleteAll(set.all());
        QVERIFY2(checked > 20, qPrintable(QString::number(checked)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void everyNamedRecordReachesItsPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("record");
        int named = 0;
        for (const Page &page : pagesOf(built)) {
            for (quint16 id : page.page->namedRecords()) {
                QTest::newRow(qPrintable(page.name + QLatin1Char(' ') + hex(id))) << page.name << int(id);
                ++named;
            }
        }
        QVERIFY(named > 20);
    }
    void everyNamedRecordReachesItsPage()
    {
        QFETCH(QString, page);
        QFETCH(int, record);
        const quint16 id = quint16(record);
        const uvo::CmdInfo *row = uvo::findCommand(id);
        QVERIFY2(row, qPrintable(page + QStringLiteral(" names ") + hex(id) + QStringLiteral(", no command")));
        QVERIFY2(uvo::RecordStore::takes(id),
                 qPrintable(QStringLiteral("%1 names %2 (%3), which no cache member is bound to: the record store "
                                           "never takes it")
                                .arg(page, hex(id), QLatin1String(row->name))));
        if (uvo::records().received(id))
            return;
        const QByteArray request = requestFor(id);
        if (request.isEmpty())
            return;
        uvo::DevIo *device = &uvo::g_SimpleDevIo;
        QVERIFY(device->Write(request));
        QVERIFY2(QTest::qWaitFor([id] { return uvo::records().received(id); }, testwait::kEventMs),
                 qPrintable(QStringLiteral("the simulated controller does not answer %1 with %2 (%3), which %4 names")
                                .arg(hex(uvo::readFor(id)), hex(id), QLatin1String(row->name), page)));
    }
};

QTEST_MAIN(TestPageContainers)
#include "tst_pagecontainers.moc"

// What a user reads on every tab and sub-page of the window, connected to the
// simulated controller: walked once in English and once with the Chinese
// pack, as the program builds its window after choosing the language. A text
// shown the same in both runs at the same place is English left under
// Chinese, whether it came from a form, from code or from a record, unless it
// is a name or a number kept in every language (the one list below). A
// picture that carries words must be drawn for each language, and the
// Chinese window must show the Chinese drawing.

#include "ImageList.h"
#include "LayoutCheck.h"
#include "PageContainers.h"
#include "RecordStore.h"
#include "ShownWords.h"
#include "WindowRig.h"
#include "qAircraft.h"
#include "qFailSafe.h"
#include "qIOC.h"
#include "qMainFrame.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTextDocumentFragment>

namespace {

// A picture's word that names a button or label of its page, by the
// picture's English path: the page, what is switched on or chosen first
// (check boxes and radio buttons, in order) and the widget whose text the
// picture shares.
struct NamedBy {
    QString page;
    QStringList choose;
    QString widget;
};

const QMap<QString, NamedBy> &picturesNamingWidgets()
{
    static const QMap<QString, NamedBy> named{
        {":/mult/res/mult/fs/fs_hover.png", {"qFailSafe", {}, "RB_HOVER"}},
        {":/mult/res/mult/fs/fs_go_home.png", {"qFailSafe", {}, "RB_GOHOME"}},
        {":/mult/res/mult/fs/fs_alt_go_home.png", {"qFailSafe", {}, "RB_GOHOME_Alt"}},
        {":/mult/res/mult/fs/fs_landing.png", {"qFailSafe", {}, "RB_HOVER_KELU"}},
        {":/mult/res/mult/fs/fs_go_home_landing.png", {"qFailSafe", {}, "RB_GOHOME_KELU"}},
        // The cards under the switch positions, each below its label.
        {":/Utility/res/ioc/home_lock_normal.png", {"qIOC", {"gbFCType", "radioButton_1"}, "lCF_HOF"}},
        {":/Utility/res/ioc/home_lock_focus.png", {"qIOC", {"gbFCType", "radioButton_1"}, "lCF_HOF"}},
        {":/Utility/res/ioc/curse_lock_normal.png", {"qIOC", {"gbFCType", "radioButton_1"}, "lCF_ON"}},
        {":/Utility/res/ioc/curse_lock_focus.png", {"qIOC", {"gbFCType", "radioButton_1"}, "lCF_ON"}},
        {":/Utility/res/ioc/poi_normal.png", {"qIOC", {"gbFCType", "radioButton_2"}, "lCF_HOF"}},
        {":/Utility/res/ioc/poi_focus.png", {"qIOC", {"gbFCType", "radioButton_2"}, "lCF_HOF"}},
        {":/Utility/res/ioc/normal_fly_normal.png", {"qIOC", {"gbFCType", "radioButton_1"}, "lCF_OFF"}},
        {":/Utility/res/ioc/normal_fly_focus.png", {"qIOC", {"gbFCType", "radioButton_1"}, "lCF_OFF"}},
        // The motor test's picture of a custom mixer names it as its button.
        {":/mult/Motor/res/mult/Motor/unknow.png", {"qAircraft", {}, "RB_CUSTOMIZE"}},
    };
    return named;
}

// A widget's place in the window, by object names (class names for unnamed
// ones) and the rank among same-named siblings: the same in both runs.
QString placeOf(const QWidget *w)
{
    QStringList parts;
    for (const QObject *o = w; o; o = o->parent()) {
        const QString name = o->objectName().isEmpty() ? QString(o->metaObject()->className()) : o->objectName();
        int rank = 0;
        if (const QObject *parent = o->parent()) {
            for (const QObject *sibling : parent->children()) {
                if (sibling == o)
                    break;
                const QString other = sibling->objectName().isEmpty() ? QString(sibling->metaObject()->className())
                                                                      : sibling->objectName();
                rank += other == name;
            }
        }
        parts.prepend(rank ? QStringLiteral("%1[%2]").arg(name).arg(rank) : name);
    }
    return parts.join(QLatin1Char('/'));
}

QString plain(const QLabel *l)
{
    const bool rich = l->textFormat() == Qt::RichText
        || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    return rich ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text();
}

QImage normalised(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// What the window shows, by place.
struct Shown {
    QMap<QString, QString> texts;
    QMap<QString, QImage> pictures;
};

void collect(QWidget *window, Shown &shown)
{
    static const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!layout::drawn(w, window) || qobject_cast<QAbstractSpinBox *>(w))
            continue;
        const QString at = placeOf(w);
        auto text = [&](const QString &suffix, const QString &t) {
            if (!t.trimmed().isEmpty())
                shown.texts[at + suffix] = t;
        };
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->pixmap().isNull())
                text(QString(), plain(l));
            else
                shown.pictures[at] = normalised(l->pixmap().toImage());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // The window's picture buttons paint their image, not their text.
            if (!w->inherits("qImageButton"))
                text(QString(), b->text());
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            text(QString(), g->title());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < c->count(); ++i)
                text(QStringLiteral(" item %1").arg(i), c->itemText(i));
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            text(QString(), e->text());
        }
        if (auto *bar = w->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisibleTo(window)) {
            for (int i = 0; i < bar->count(); ++i)
                if (!bar->tabRect(i).isEmpty())
                    text(QStringLiteral(" tab %1").arg(i), bar->tabText(i));
        }
        // Pictures drawn as the background (the failsafe scenes) or named
        // by a style sheet (the orientation-control cards).
        if (w->autoFillBackground()) {
            const QPixmap texture = w->palette().brush(w->backgroundRole()).texture();
            if (!texture.isNull())
                shown.pictures[at + QStringLiteral(" background")] = normalised(texture.toImage());
        }
        auto it = url.globalMatch(w->styleSheet());
        for (int i = 0; it.hasNext(); ++i) {
            const QImage image(it.next().captured(1));
            if (!image.isNull())
                shown.pictures[at + QStringLiteral(" style %1").arg(i)] = normalised(image);
        }
    }
}

// The pictures that carry words, by their English path (the list the
// pictures are drawn from).
QStringList picturesWithWords()
{
    QStringList out;
    QStringList bad;
    for (const ListedImage &row : listedImages(&bad))
        if (row.words)
            out << row.path;
    return out;
}

} // namespace

class TestShownTexts : public QObject {
    Q_OBJECT
private:
    // Builds the window in the language, connects it and walks every tab
    // and sub-page; a screenshot of each goes to the artifacts.
    void walk(const QString &lang, Shown &shown)
    {
        layout::PageLanguage language(lang);
        QVERIFY(language.ok(lang));
        rig::WindowRig w;
        QVERIFY(w.start(rig::windowOptions(allPageContainers())));
        auto stop = qScopeGuard([&] { w.stop(); });
        qMainFrame *frame = w.frame;
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(w.r.open());
        // The parameter load after connecting: every record it reads has
        // reached the pages, and the status bar shows the link.
        QList<quint16> loaded;
        for (const qPageTemplate *container : w.containers().all()) {
            for (int i = 0; i < container->pageCount(); ++i) {
                for (quint16 id : container->page(i)->namedRecords()) {
                    const uvo::CmdInfo *row = uvo::findCommand(uvo::readFor(id));
                    if (row && row->queued)
                        loaded << id;
                }
            }
        }
        QVERIFY(!loaded.isEmpty());
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (quint16 id : loaded)
                    if (!uvo::records().received(id))
                        return false;
                return frame->outputValueLabel()->isVisible() && !frame->outputValueLabel()->text().isEmpty();
            },
            testwait::kEventMs));
        for (int tab = 0; tab < frame->pageCount(); ++tab) {
            frame->focusPage(tab);
            QCOMPARE(frame->currentPage(), tab);
            auto *container = qobject_cast<qPageTemplate *>(frame->page(tab));
            QVERIFY(container);
            const int subPages = qMax(1, container->pageCount());
            for (int sub = 0; sub < subPages; ++sub) {
                if (container->pageCount() > 0) {
                    container->focusPage(sub);
                    QCOMPARE(container->currentPage(), sub);
                }
                QCoreApplication::processEvents();
                collect(frame, shown);
                QVERIFY(layout::saveShot(frame, QStringLiteral("shown_%1_%2_%3.png").arg(lang).arg(tab).arg(sub)));
            }
        }
        frame->focusPage(0);
    }

private slots:
    void initTestCase() { layout::useProgramFonts(); }

    void everyShownTextIsTranslated()
    {
        Shown english, chinese;
        walk(QStringLiteral("en_US"), english);
        if (QTest::currentTestFailed())
            return;
        walk(QStringLiteral("zh_CN"), chinese);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(english.texts.size() > 200);
        QStringList untranslated;
        for (auto it = chinese.texts.cbegin(); it != chinese.texts.cend(); ++it) {
            if (english.texts.value(it.key()) == it.value() && !shown::keptInEveryLanguage(it.value()))
                untranslated << QStringLiteral("%1: \"%2\"").arg(it.key(), it.value());
        }
        for (const QString &line : untranslated)
            qWarning("shown in English under Chinese: %s", qPrintable(line));
        QVERIFY2(untranslated.isEmpty(), qPrintable(QStringLiteral("%1 texts shown in English under Chinese, the first: %2")
                                                   .arg(untranslated.size()).arg(untranslated.value(0))));
        // No picture with English words in the Chinese window.
        QMap<QString, QImage> withWords;
        for (const QString &path : picturesWithWords())
            withWords.insert(path, normalised(QImage(path)));
        QVERIFY(withWords.size() >= 10);
        QStringList englishPictures;
        int seen = 0;
        for (auto it = chinese.pictures.cbegin(); it != chinese.pictures.cend(); ++it) {
            for (auto w = withWords.cbegin(); w != withWords.cend(); ++w) {
                if (it.value() == w.value())
                    englishPictures << QStringLiteral("%1 shows %2").arg(it.key(), w.key());
            }
            for (auto w = withWords.cbegin(); w != withWords.cend(); ++w)
                seen += english.pictures.value(it.key()) == w.value();
        }
        // The walk did meet pictures with words: the Mounting, failsafe and
        // orientation-control pictures.
        QVERIFY2(seen >= 5, qPrintable(QString::number(seen)));
        QVERIFY2(englishPictures.isEmpty(), qPrintable(englishPictures.join(QLatin1Char('\n'))));
    }

    // The words a picture shares with a button or label are that widget's
    // words, in each language: the page is built in the language and the
    // widget's text is among the words drawn into the picture it names.
    void picturesSayWhatTheirWidgetsSay_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("choose");
        QTest::addColumn<QString>("widget");
        const QMap<QString, NamedBy> &named = picturesNamingWidgets();
        for (const QString &lang : QStringList{QStringLiteral("en_US")} + otherLanguages()) {
            for (auto it = named.cbegin(); it != named.cend(); ++it) {
                const QString path = lang == QLatin1String("en_US") ? it.key()
                                                                     : QStringLiteral(":/%1/%2").arg(lang, it.key().mid(2));
                QTest::newRow(qPrintable(lang + QLatin1Char(' ') + it.key()))
                    << lang << path << it->page << it->choose << it->widget;
            }
        }
    }
    void picturesSayWhatTheirWidgetsSay()
    {
        QFETCH(QString, lang);
        QFETCH(QString, picture);
        QFETCH(QString, page);
        QFETCH(QStringList, choose);
        QFETCH(QString, widget);
        QStringList bad;
        QStringList drawn;
        for (const PictureWord &w : pictureWords(&bad))
            if (w.picture == picture)
                drawn << w.drawn;
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        QVERIFY2(!drawn.isEmpty(), qPrintable(picture + " carries no words"));

        layout::PageLanguage language(lang);
        QVERIFY(language.ok(lang));
        std::unique_ptr<QWidget> built;
        if (page == QLatin1String("qFailSafe"))
            built = std::make_unique<qFailSafe>(nullptr, 0, 0, 5);
        else if (page == QLatin1String("qIOC"))
            built = std::make_unique<qIOC>(nullptr, 0, 0, 6);
        else if (page == QLatin1String("qAircraft"))
            built = std::make_unique<qAircraft>(nullptr, 0, 0, 0);
        QVERIFY2(built, qPrintable(page));
        for (const QString &name : choose) {
            QWidget *control = built->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            // A group is switched on as a controller with GPS lets it be.
            if (auto *group = qobject_cast<QGroupBox *>(control)) {
                group->setEnabled(true);
                group->setChecked(true);
            }
            else if (auto *button = qobject_cast<QAbstractButton *>(control))
                button->click();
        }
        QWidget *named = built->findChild<QWidget *>(widget);
        QVERIFY(named);
        QString text;
        if (auto *b = qobject_cast<QAbstractButton *>(named))
            text = b->text();
        else if (auto *l = qobject_cast<QLabel *>(named))
            text = l->text();
        QVERIFY(!text.isEmpty());
        QVERIFY2(drawn.contains(text), qPrintable(QStringLiteral("%1 says \"%2\", %3 shows \"%4\"")
                                                      .arg(picture, drawn.join(QStringLiteral("\", \"")), widget, text)));
    }

    // Every word that a picture takes from a page's texts is checked above.
    void everyWidgetWordOfAPictureIsChecked()
    {
        QStringList bad;
        const QList<PictureWord> words = pictureWords(&bad);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        QVERIFY(words.size() > 20);
        const QStringList languages = otherLanguages();
        QStringList unchecked;
        for (const PictureWord &w : words) {
            // Words only pictures carry, and texts drawn as they stand.
            if (w.context == QLatin1String("Artwork") || w.context.isEmpty())
                continue;
            QString english = w.picture;
            for (const QString &lang : languages)
                if (english.startsWith(QStringLiteral(":/%1/").arg(lang)))
                    english = QStringLiteral(":/") + english.mid(lang.size() + 3);
            if (!picturesNamingWidgets().contains(english))
                unchecked << QStringLiteral("%1: [%2] \"%3\"").arg(w.picture, w.context, w.source);
        }
        QVERIFY2(unchecked.isEmpty(), qPrintable(unchecked.join(QLatin1Char('\n'))));
    }

    // Each picture with words exists in every shipped language, at its size,
    // and is another drawing than the English one.
    void picturesWithWordsAreDrawnPerLanguage_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("translated");
        const QStringList languages = otherLanguages();
        QVERIFY(languages.contains(QStringLiteral("zh_CN")));
        const QStringList pictures = picturesWithWords();
        if (pictures.isEmpty())
            QTest::newRow("no picture marked") << QString() << QString();
        for (const QString &lang : languages)
            for (const QString &path : pictures)
                QTest::newRow(qPrintable(lang + QLatin1Char(' ') + path))
                    << path << QStringLiteral(":/%1/%2").arg(lang, path.mid(2));
    }
    void picturesWithWordsAreDrawnPerLanguage()
    {
        QFETCH(QString, english);
        QFETCH(QString, translated);
        QVERIFY2(!english.isEmpty(), "the picture list marks no picture as carrying words");
        const QImage en(english), other(translated);
        QVERIFY2(!other.isNull(), qPrintable(translated));
        QCOMPARE(other.size(), en.size());
        QVERIFY2(normalised(other) != normalised(en), qPrintable(translated + " is the English drawing"));
    }
};

QTEST_MAIN(TestShownTexts)
#include "tst_shown_texts.moc"

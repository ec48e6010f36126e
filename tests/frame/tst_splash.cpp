// The splash in each language the program ships. Whatever language the
// user chose, the first screen says its words in it: every picture the
// splash shows (its background and its skip button's two images) is that
// language's drawing, and under a language other than English neither the
// words drawn into those pictures (as the artwork generator lists them) nor
// the notice below them keep an English word, the names and numbers kept in
// every language aside. Nothing on it is cut. A screenshot of each, the
// skip button shown, goes to the artifacts.

#include "ImageList.h"
#include "LayoutCheck.h"
#include "ShownWords.h"
#include "WaitBound.h"
#include "qResources.h"
#include "qWelcome.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

QImage normalised(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The listed picture (the English drawing or a language's) that the image
// is, by its path; empty when it is none of them.
QString pictureOf(const QImage &image)
{
    QStringList bad;
    const QList<ListedImage> rows = listedImages(&bad);
    for (const ListedImage &row : rows) {
        QStringList paths{row.path};
        if (row.words) {
            for (const QString &lang : otherLanguages())
                paths << QStringLiteral(":/%1/%2").arg(lang, row.path.mid(2));
        }
        for (const QString &path : paths)
            if (normalised(QImage(path)) == image)
                return path;
    }
    return QString();
}

} // namespace

class tst_Splash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        layout::useProgramFonts();
        kelumInitResources();
        auto *res = new qResources(qApp);
        res->initial();
    }

    void speaksTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        const QStringList others = otherLanguages();
        QVERIFY(others.contains(QStringLiteral("zh_CN")));
        for (const QString &lang : QStringList{QStringLiteral("en_US")} + others)
            QTest::newRow(qPrintable(lang)) << lang;
    }
    void speaksTheChosenLanguage()
    {
        QFETCH(QString, lang);
        const bool english = lang == QLatin1String("en_US");
        layout::PageLanguage language(lang);
        QVERIFY(language.ok(lang));
        qWelcome splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // The skip button comes after its second.
        QTRY_VERIFY_WITH_TIMEOUT(splash.ui.skip->isVisible(), testwait::kEventMs);

        // What the splash shows, by place: its picture, the background of
        // the widget that carries it, the skip button's images.
        QMap<QString, QImage> pictures;
        pictures.insert(QStringLiteral("picture"), normalised(splash.pixmap().toImage()));
        const QWidget *carrier = splash.ui.widget;
        pictures.insert(QStringLiteral("background"),
                        normalised(carrier->palette().brush(carrier->backgroundRole()).texture().toImage()));
        static const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
        int image = 0;
        for (auto it = url.globalMatch(splash.ui.skip->styleSheet()); it.hasNext(); ++image)
            pictures.insert(QStringLiteral("skip image %1").arg(image), normalised(QImage(it.next().captured(1))));
        QCOMPARE(image, 2); // normal and hover

        QStringList bad;
        const QList<PictureWord> words = pictureWords(&bad);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        QStringList faults;
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
            const QString path = pictureOf(it.value());
            if (path.isEmpty()) {
                faults << it.key() + QStringLiteral(": no picture of the list");
                continue;
            }
            QString drawnFor = QStringLiteral("en_US");
            for (const QString &other : otherLanguages())
                if (path.startsWith(QStringLiteral(":/%1/").arg(other)))
                    drawnFor = other;
            const bool own = drawnFor == lang;
            if (!own)
                faults << QStringLiteral("%1: %2, not the %3 drawing").arg(it.key(), path, lang);
            QStringList drawn;
            for (const PictureWord &w : words)
                if (w.picture == path)
                    drawn << w.drawn;
            if (drawn.isEmpty())
                faults << QStringLiteral("%1: %2 carries no words").arg(it.key(), path);
            for (const QString &text : std::as_const(drawn)) {
                if (const QStringList e = shown::englishWords(text); !english && !e.isEmpty())
                    faults << QStringLiteral("%1: %2 says \"%3\" (%4)").arg(it.key(), path, text, e.join(QStringLiteral(", ")));
            }
        }
        const QString notice = splash.ui.label->text();
        QVERIFY(!notice.isEmpty());
        if (const QStringList e = shown::englishWords(notice); !english && !e.isEmpty())
            faults << QStringLiteral("notice says \"%1\" (%2)").arg(notice, e.join(QStringLiteral(", ")));
        QVERIFY(layout::saveShot(&splash, QStringLiteral("splash_%1.png").arg(lang)));
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 fault(s), the first: %2").arg(faults.size()).arg(faults.value(0))));
        // The picture's carrier lies one pixel beyond the splash's corner.
        const QStringList problems = layout::problems(&splash, layout::Allow{{}, {}, {QStringLiteral("widget")}, {}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_Splash)
#include "tst_splash.moc"

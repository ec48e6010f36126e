// The help a user reads, in English and Chinese: the Basic and Advanced
// tabs with their help panes beside a page filled by the simulated
// controller, the tips of widgets on the Basic pages, and the controller
// error window. Each is
// grabbed with the program's own fonts into the build's artifacts folder.
// The pane has no scroll bars, so a document must fit it whole.

#include "WaitBound.h"
#include "LayoutCheck.h"
#include "BasicPages.h"
#include "PageContainers.h"
#include "WindowRig.h"
#include "qMessageWin.h"
#include "PersistentToolTip.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTextBrowser>

using rig::Rig;

namespace {

QString docFile(const QString &lang, const QString &relative)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/doc/") + lang + QLatin1Char('/') + relative;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString titleOf(const QString &html)
{
    const int from = html.indexOf(QLatin1String("<title>")) + 7;
    return html.mid(from, html.indexOf(QLatin1String("</title>")) - from);
}

// Empty when the document the pane shows fits the pane; else by how much not.
QString fitsPane(QTextBrowser *view)
{
    const QSize page = view->viewport()->size();
    const QSizeF need = view->document()->documentLayout()->documentSize();
    if (need.width() <= page.width() && need.height() <= page.height())
        return QString();
    return QStringLiteral("document %1x%2 in a %3x%4 pane")
        .arg(need.width()).arg(need.height()).arg(page.width()).arg(page.height());
}

} // namespace

class TestHelpScreens : public QObject {
    Q_OBJECT
private:
    Rig r;

    std::unique_ptr<qPageTemplate> makeContainer(const QString &tab)
    {
        if (tab == QLatin1String("basic"))
            return std::make_unique<qBasicPageBase>(nullptr, 240, 0, 19);
        return std::make_unique<qAdvancedPageBase>(nullptr, 240, 0, 21);
    }

    // The help pane shows the item's document from the language's own tree.
    static void checkPane(qPageTemplate *container, const QString &lang, const QString &item)
    {
        QTextBrowser *view = container->helpView();
        QVERIFY(view);
        const QString expected = docFile(lang, item + QStringLiteral(".html"));
        QTRY_COMPARE_WITH_TIMEOUT(QDir::cleanPath(view->source().toLocalFile()), QDir::cleanPath(expected),
                                  testwait::kEventMs);
        QCOMPARE(view->documentTitle(), titleOf(readText(expected)));
        const QString fit = fitsPane(view);
        QVERIFY2(fit.isEmpty(), qPrintable(item + QStringLiteral(": ") + fit));
    }

    static void bothLanguages()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("zh_CN") << "zh_CN";
        QTest::newRow("en_US") << "en_US";
    }

private slots:
    void initTestCase()
    {
        layout::useProgramFonts();
        QVERIFY(r.start());
        qox::tagSwash swash{};
        swash.nMixerCode = 2;
        QVERIFY(r.sim.setRecord(uvo::cmd_swash_ack, rig::bytesOf(swash)));
        QVERIFY(r.open());
    }
    void cleanupTestCase() { r.stop(); }

    void pageWithHelp_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("read"); // a record the page asks for on entry
        for (const char *lang : {"zh_CN", "en_US"}) {
            QTest::addRow("aircraft %s", lang) << lang << "basic" << 0 << "Aircraft" << int(uvo::cmd_swash_read);
            QTest::addRow("mounting %s", lang) << lang << "basic" << 1 << "Mounting" << int(uvo::cmd_mounting_read);
            QTest::addRow("rc %s", lang) << lang << "basic" << 2 << "Remote_Control" << int(uvo::cmd_rc_read);
            QTest::addRow("failsafe %s", lang) << lang << "advanced" << 1 << "FailSafe" << int(uvo::cmd_failsafe_read);
            QTest::addRow("ioc %s", lang) << lang << "advanced" << 2 << "IOC" << int(uvo::cmd_failsafe_read);
            QTest::addRow("voltage %s", lang) << lang << "advanced" << 4 << "Voltage" << int(uvo::cmd_voltage_read);
        }
    }
    void pageWithHelp()
    {
        QFETCH(QString, lang);
        QFETCH(QString, tab);
        QFETCH(int, index);
        QFETCH(QString, item);
        QFETCH(int, read);
        layout::PageLanguage language(lang);
        QVERIFY(language.ok(lang));
        // The item last shown is remembered across containers.
        qPageTemplate::resetShownHelpItem();
        std::unique_ptr<qPageTemplate> container = makeContainer(tab);
        container->show();
        container->focusPage(index);
        // Entered afresh, so that the page's own read is the one waited for.
        container->doLeavePage();
        const int from = r.mark();
        container->doEnterPage();
        QVERIFY(r.waitFrames(quint16(read), from));
        checkPane(container.get(), lang, item);
        if (QTest::currentTestFailed())
            return;
        r.settle(300);
        QVERIFY(layout::saveShot(container.get(), QStringLiteral("help-%1-%2.png").arg(item, lang)));
        const QStringList problems = layout::problems(container->page(index));
        container->doLeavePage();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    // The mouse on a widget of a Basic page: its help in the pane and its
    // tip beside it.
    void widgetTip_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("read"); // the record the page asks for on entry
        QTest::addColumn<QString>("shot");
        QTest::addColumn<bool>("corner"); // the mouse in a group's free corner, not on a child
        for (const char *lang : {"zh_CN", "en_US"}) {
            QTest::addRow("mixer %s", lang) << lang << 0 << "RB_4M_X" << int(uvo::cmd_swash_read) << "mixer" << false;
            QTest::addRow("mounting location %s", lang)
                << lang << 1 << "label_4" << int(uvo::cmd_mounting_read) << "mounting-location" << false;
            QTest::addRow("controller orientation %s", lang)
                << lang << 1 << "groupBox" << int(uvo::cmd_mounting_read) << "controller-orientation" << true;
            QTest::addRow("receiver type %s", lang)
                << lang << 2 << "groupBox" << int(uvo::cmd_receiver_read) << "receiver-type" << true;
            QTest::addRow("receiver d-bus %s", lang)
                << lang << 2 << "RB_SBUS" << int(uvo::cmd_receiver_read) << "receiver-dbus" << false;
            QTest::addRow("mode switch %s", lang)
                << lang << 2 << "GB_MODE" << int(uvo::cmd_rc_read) << "mode-switch" << true;
        }
    }
    void widgetTip()
    {
        QFETCH(QString, lang);
        QFETCH(int, index);
        QFETCH(QString, widget);
        QFETCH(int, read);
        QFETCH(QString, shot);
        QFETCH(bool, corner);
        layout::PageLanguage language(lang);
        QVERIFY(language.ok(lang));
        qPageTemplate::resetShownHelpItem();
        qBasicPageBase basic(nullptr, 240, 0, 19);
        basic.show();
        basic.focusPage(index);
        basic.doLeavePage();
        const int from = r.mark();
        basic.doEnterPage();
        QVERIFY(r.waitFrames(quint16(read), from));
        qPageTemplate *page = basic.page(index);
        auto *target = page->findChild<QWidget *>(widget);
        QVERIFY(target);
        QTRY_VERIFY_WITH_TIMEOUT(target->isEnabled(), testwait::kEventMs);
        // The user moves the mouse onto the widget.
        QVERIFY(QTest::qWaitForWindowExposed(&basic));
        const QPoint spot = corner ? target->rect().bottomRight() - QPoint(4, 4) : target->rect().center();
        QVERIFY2(target->childAt(spot) == nullptr, qPrintable(widget + QStringLiteral(": the spot is on a child")));
        QTest::mouseMove(target, spot);
        QTRY_VERIFY_WITH_TIMEOUT(PersistentToolTip::isVisible(), testwait::kEventMs);
        checkPane(&basic, lang, target->whatsThis());
        if (QTest::currentTestFailed())
            return;
        const QString tip = readText(
            docFile(lang, QStringLiteral("tips/%1/%2.tips").arg(page->whatsThis(), target->whatsThis())));
        QVERIFY(!tip.isEmpty());
        QCOMPARE(PersistentToolTip::text(), tip);
        r.settle(200);
        // The tip is a window of its own: the screen as the user sees it.
        QWidget *tipWindow = PersistentTipLabel::instance;
        QVERIFY(tipWindow);
        const QRect area = basic.frameGeometry().united(tipWindow->frameGeometry());
        QVERIFY(basic.screen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(QDir(layout::shotDir()).filePath(QStringLiteral("help-%1-tip-%2.png").arg(shot, lang))));
        QVERIFY2(layout::textFits(PersistentTipLabel::instance).isEmpty(),
                 qPrintable(layout::textFits(PersistentTipLabel::instance)));
        // A tip is one line (plain text does not wrap): a long one runs off
        // the screen and the user reads half of it.
        const QRect screen = basic.screen()->geometry();
        QVERIFY2(screen.contains(tipWindow->frameGeometry()),
                 qPrintable(QStringLiteral("tip %1 px wide on a screen of %2 px")
                                .arg(tipWindow->frameGeometry().width())
                                .arg(screen.width())));
        PersistentTipLabel::instance->hideTip();
        QTest::mouseMove(&basic, QPoint(1, 1));
        basic.doLeavePage();
    }

    // The controller reports an error: the message window with its text.
    void errorWindow_data() { bothLanguages(); }
    void errorWindow()
    {
        QFETCH(QString, lang);
        layout::PageLanguage language(lang);
        QVERIFY(language.ok(lang));
        AppAssembly window(nullptr, windowOnly());
        qMainFrame &frame = *window.window();
        const int code = 7;
        emit frame.showErrorMessage(code);
        qMessageWin *win = frame.messageWindow();
        QParallelAnimationGroup &slide = win->slide();
        if (slide.state() == QAbstractAnimation::Running)
            slide.setCurrentTime(slide.totalDuration());
        QTRY_VERIFY_WITH_TIMEOUT(win->isVisible() && !win->isSliding(), testwait::kEventMs);
        const QString text = readText(docFile(lang, QStringLiteral("errorcode/%1.txt").arg(code)));
        QCOMPARE(win->ui.label_title->text(), text.section(QLatin1Char('\n'), 0, 0));
        QTextBrowser *body = win->ui.textBrowser_Info;
        QVERIFY(body->toPlainText().contains(QString(text.section(QLatin1Char('\n'), 1, 1)).remove("<br/>")));
        r.settle(100);
        QVERIFY(layout::saveShot(win, QStringLiteral("help-error-window-%1.png").arg(lang)));
        const QString title = layout::textFits(win->ui.label_title);
        QVERIFY2(title.isEmpty(), qPrintable(title));
    }
};

QTEST_MAIN(TestHelpScreens)
#include "tst_help_screens.moc"

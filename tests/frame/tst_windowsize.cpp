// The main window on a desktop. The window is as large as the pictures of
// its parts make it (title bar, tab frame, page area, status bar), in every
// language, with every tab the program has. Whatever asks a window manager
// that honours a window's size hints to make it larger (a maximise from the
// task bar or the title, a pager's move-resize, another program's resize
// to 1280 x 900), the window keeps that size, and nothing in it is cut. A
// screenshot of the window as the screen shows it after each request goes
// to the artifacts.

#include "AppAssembly.h"
#include "AppGlobals.h"
#include "GlobalCfg.h"
#include "LayoutCheck.h"
#include "Language.h"
#include "StdoutCapture.h"
#include "WaitBound.h"
#include "WindowManager.h"
#include "qAppModel.h"
#include "qMainFrame.h"
#include "qResources.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTranslator>

namespace {

const QSize kAsked(1280, 900);

// The language the user chose, taken as the program takes it at start-up:
// stored in the settings and set up from there (its pack, the language
// box's text), the shared texts made after it.
class ChosenLanguage {
public:
    explicit ChosenLanguage(const QString &lang)
    {
        openUserSettings()->setValue(QStringLiteral("language"), int(QLocale(lang).language()));
        g_langShortName = QStringLiteral("en_US");
        {
            StdoutCapture quiet; // its console lines
            initLanguage(translator);
        }
        qResources::_instance->initial();
    }
    ~ChosenLanguage()
    {
        QCoreApplication::removeTranslator(&translator);
        qResources::_instance->initial();
    }
    ChosenLanguage(const ChosenLanguage &) = delete;
    ChosenLanguage &operator=(const ChosenLanguage &) = delete;

private:
    QTranslator translator;
};

} // namespace

class tst_WindowSize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        layout::useProgramFonts();
        auto *res = new qResources(qApp);
        res->initial();
        QString error;
        QVERIFY2(windowManager.start(&error), qPrintable(error));
    }

    void keepsItsSize_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("request");
        for (const char *lang : {"en_US", "zh_CN"})
            for (const char *request : {"maximise", "move-resize", "resize"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(lang, request))) << lang << request;
    }
    void keepsItsSize()
    {
        QFETCH(QString, lang);
        QFETCH(QString, request);
        ChosenLanguage language(lang);
        QCOMPARE(qAppModel::_instance->valueAt("language"), lang);
        AppOptions options;
        options.monitor = false;
        options.fetchOnFirstActivation = false;
        AppAssembly app(nullptr, options);
        qMainFrame *frame = app.window();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));

        wm::Display display;
        QVERIFY(display.ok());
        const xcb_window_t window = xcb_window_t(frame->winId());
        display.watch(window);
        QVERIFY(display.windowManagerCaughtUp(window));
        const QSize own = display.size(window);
        QCOMPARE(own, frame->size());

        if (request == QLatin1String("maximise")) {
            // Add both maximised states, as a task bar (source 2) asks.
            display.tellWindowManager(window, "_NET_WM_STATE",
                                      {1, display.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                       display.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
        } else if (request == QLatin1String("move-resize")) {
            // Position and size given (flag bits 8 to 11), from a pager.
            display.tellWindowManager(window, "_NET_MOVERESIZE_WINDOW",
                                      {(0xfu << 8) | (2u << 12), 0, 0, uint32_t(kAsked.width()),
                                       uint32_t(kAsked.height())});
        } else {
            display.requestSize(window, kAsked);
        }
        QVERIFY(display.windowManagerCaughtUp(window));
        QVERIFY(testwait::queuedEventsRun());
        const QSize after = display.size(window);
        QVERIFY(frame->screen()->grabWindow(frame->winId())
                    .save(QDir(layout::shotDir()).filePath(QStringLiteral("windowsize_%1_%2.png").arg(lang, request))));
        QCOMPARE(after, own);
        QCOMPARE(frame->size(), own);
        // Nothing cut: no part outside the one that holds it, no text
        // outside its widget (the pages' own layouts are their suites').
        const QStringList cut = layout::problems(frame).filter(QRegularExpression(QStringLiteral("sticks out|cuts")));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

private:
    wm::WindowManager windowManager;
};

QTEST_MAIN(tst_WindowSize)
#include "tst_windowsize.moc"

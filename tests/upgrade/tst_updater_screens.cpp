// Screenshots of the upgrade dialog with layout checks: the release note
// with an accepted download, a flashing run, a red error line, and the
// debug-mode credentials dialog.
#include "../pages/LayoutCheck.h"
#include "ChineseText.h"
#include "UpdaterRig.h"
#include "qDebugModeCheckDlg.h"

#include "WebTestMain.h"
#include "WaitBound.h"

#include <QApplication>
#include <QScreen>
#include <QTranslator>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QTest>

class tst_UpdaterScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { layout::useProgramFonts(); }
    void init()
    {
        rig = std::make_unique<UpdaterRig>();
        QVERIFY(rig->start());
    }
    void cleanup() { rig.reset(); }

    void downloaded();
    void flashing();
    void errorLine();
    void credentials();
    void chinese();

private:
    std::unique_ptr<UpdaterRig> rig;
};

void tst_UpdaterScreens::downloaded()
{
    qAppModel::_instance->valueAt("fw_mc") = QStringLiteral("0.9.0.0");
    QSignalSpy loaded(rig->dialog->ui.webView, &QWebEngineView::loadFinished);
    rig->open(1);
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
    QWebEngineView *view = rig->dialog->ui.webView;
    const QUrl note = rig->dialog->ui.webView->url();
    QTRY_VERIFY_WITH_TIMEOUT(view->page() && view->page()->url() == note && !loaded.isEmpty()
                                 && loaded.last().value(0).toBool(),
                             testwait::kEventMs);
    QTest::qWait(200); // painted
    KELUM_CHECK_SCREEN(rig->dialog.get(), "updater_downloaded.png");

    // On the screen itself (a bare X server composes no translucency): only
    // the picture's transparent corners may come out black.
    QVERIFY(QTest::qWaitForWindowExposed(rig->dialog.get()));
    const QRect g = rig->dialog->frameGeometry();
    const QImage screen = rig->dialog->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    screen.save(QDir(layout::shotDir()).filePath(QStringLiteral("updater_onscreen.png")));
    // The margins around the form's rows show the picture, never black.
    int black = 0;
    for (int y = 16; y < screen.height() - 16; y += 2)
        for (int x : {14, screen.width() - 15})
            black += screen.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
    for (int x = 16; x < screen.width() - 16; x += 2)
        for (int y : {12, screen.height() - 10})
            black += screen.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
    QCOMPARE(black, 0);
}

void tst_UpdaterScreens::flashing()
{
    rig->link.sim.setLoaderNeverReady(true);
    rig->open(7);
    QVERIFY(rig->waitStatus(QStringLiteral("Download successfully!")));
    rig->dialog->ui.buttonUpgrade->click();
    rig->dialog->progressTimer.stop();
    // As it shows once the records go out.
    rig->dialog->ui.progressBar->setRange(0, 100);
    rig->dialog->ui.progressBar->setValue(42);
    QTest::qWait(50); // the row takes the new status text's width
    KELUM_CHECK_SCREEN(rig->dialog.get(), "updater_flashing.png");
    rig->engine->finishUpgrade(false);
    rig->dialog->refreshProgress();
}

void tst_UpdaterScreens::errorLine()
{
    rig->web.sim.setImageFault(websim::ImageFault::WrongMd5);
    rig->open(1);
    QVERIFY(rig->waitStatus(QStringLiteral("Download error! Please")));
    QTest::qWait(50);
    KELUM_CHECK_SCREEN(rig->dialog.get(), "updater_error.png");
}

void tst_UpdaterScreens::credentials()
{
    qDebugModeCheckDlg dlg(rig->dialog.get());
    dlg.ui.lineEditUsername->setText(QStringLiteral("tester"));
    dlg.ui.pushButtonOK->click();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.ui.label_tips->text(), QStringLiteral("Password can not be null"));
    KELUM_CHECK_SCREEN(&dlg, "updater_credentials.png");
}

void tst_UpdaterScreens::chinese()
{
    // The forms translate when they are built: a new rig under the pack.
    rig.reset();
    QTranslator translator;
    QVERIFY(translator.load(QCoreApplication::applicationDirPath() + "/language/kelum_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    rig = std::make_unique<UpdaterRig>();
    QVERIFY(rig->start());
    rig->web.sim.setImageFault(websim::ImageFault::UpperCaseMd5);
    rig->open(1);
    QVERIFY(rig->waitStatus(QStringLiteral("下载错误！请")));
    QTest::qWait(50);
    KELUM_CHECK_SCREEN(rig->dialog.get(), "updater_error_zh_CN.png");
    {
        qDebugModeCheckDlg dlg(rig->dialog.get()); // goes before its parent
        dlg.ui.pushButtonOK->click();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        KELUM_CHECK_SCREEN(&dlg, "updater_credentials_zh_CN.png");
    }
    // The note while the service is asked (its answer held back): one
    // Chinese sentence around the device's name.
    rig->web.sim.scenario(websim::Firmware).delayMs = testwait::kEventMs;
    QSignalSpy shown(rig->dialog->ui.webView, &QWebEngineView::loadFinished);
    rig->dialog->cmdRefresh();
    const QString note = rig->note();
    QVERIFY2(note.contains(QString::fromUtf8("正在检查主控的固件更新，请稍候……")), qPrintable(note));
    const QStringList faults = chinese::joinedSentenceFaults(note);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), testwait::kEventMs);
    QTest::qWait(200); // painted
    KELUM_CHECK_SCREEN(rig->dialog.get(), "updater_checking_zh_CN.png");
    rig.reset();
    QCoreApplication::removeTranslator(&translator);
}

KELUM_WEB_TEST_MAIN(tst_UpdaterScreens)
#include "tst_updater_screens.moc"

// The Basic pages as the user sees them, connected to the simulated
// controller: every sub-page is entered, filled by the controller's replies,
// grabbed to a PNG in the build's artifacts folder and checked for widgets that stick out of their parent, text
// cut by its widget, visible siblings that overlap, and tab bars that show their tabs.

#include "BasicRig.h"
#include "BasicPages.h"
#include "qMotorTestDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

using rig::Rig;

namespace {

QString shotDir()
{
    const QString d = QStringLiteral(KELUM_ARTIFACT_DIR);
    QDir().mkpath(d);
    return d;
}

// Widgets that are drawn: visible up to 'root', not a tab bar (checked on
// its own below), not internals of a spin box or combo.
bool drawn(QWidget *w, QWidget *root)
{
    if (!w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
        return false;
    for (QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p))
            return false;
    }
    return !qobject_cast<QTabBar *>(w);
}

QStringList layoutProblems(QWidget *root)
{
    QStringList problems;
    const auto all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!drawn(w, root))
            continue;
        const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
        QWidget *parent = w->parentWidget();
        if (parent && !QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            problems << QString("%1 sticks out of %2").arg(name, parent->objectName());
        QString text;
        int needed = 0;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            text = l->pixmap().isNull() && !l->wordWrap() && l->textFormat() != Qt::RichText ? l->text() : QString();
            needed = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            text = b->text();
            needed = b->fontMetrics().horizontalAdvance(text) + 8; // frame and padding of the button
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            text = b->text();
            needed = b->sizeHint().width();
        }
        if (!text.isEmpty() && needed > w->width())
            problems << QString("%1 cuts its text \"%2\" (%3 < %4)").arg(name, text).arg(w->width()).arg(needed);
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->pixmap().isNull()
            && (l->pixmap().width() > l->width() || l->pixmap().height() > l->height()))
            problems << QString("%1 cuts its picture").arg(name);
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w); s && s->sizeHint().width() > s->width() + 1)
            problems << QString("%1 too narrow for its value (%2 < %3)").arg(name).arg(s->width()).arg(s->sizeHint().width());
    }
    // Every tab widget of these pages is switched by the page's own buttons;
    // its bar is styled to zero-size tabs. A tab that takes room on screen
    // is a way to a tab the page may not offer.
    for (QTabBar *bar : root->findChildren<QTabBar *>()) {
        if (!bar->isVisibleTo(root))
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->tabRect(i).isEmpty())
                problems << QString("%1 shows its tab \"%2\"").arg(bar->parentWidget()->objectName(), bar->tabText(i));
    }
    // Visible siblings must not overlap (a layout never does this; a form
    // with fixed positions might).
    for (QWidget *parent : QList<QWidget *>{root} + all) {
        QList<QWidget *> kids;
        for (QObject *o : parent->children())
            if (auto *k = qobject_cast<QWidget *>(o); k && !k->isWindow() && drawn(k, root))
                kids << k;
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry())
                    && kids[i]->objectName() != "pageCur" && kids[j]->objectName() != "pageCur"
                    && kids[i]->objectName() != "HelpView" && kids[j]->objectName() != "HelpView")
                    problems << QString("%1 overlaps %2").arg(kids[i]->objectName(), kids[j]->objectName());
    }
    return problems;
}

} // namespace

class TestBasicScreens : public QObject {
    Q_OBJECT
private:
    Rig r;
    QList<qPageTemplate *> pages;

    void seedController()
    {
        qox::tagSwash swash{};
        swash.nMixerCode = 2;
        r.sim.setRecord(uvo::cmd_swash_ack, rig::bytesOf(swash));
        qox::tagMounting m{0.0f, 0.0f, 0.0f, 0.12f, -0.08f, 0.25f, 0};
        r.sim.setRecord(uvo::cmd_mounting_ack, rig::bytesOf(m));
        // Remote adjusting allowed (bit 15), one knob on X1 and one on X2.
        qox::tagFBL fbl = rig::recordOf<qox::tagFBL>(r.sim.record(uvo::cmd_fbl_ack));
        fbl.nKnob = 0x8000 | (1 << 2) | (2 << 6);
        fbl.nRollGain = 140;
        fbl.nYawGain = 95;
        fbl.nPitchGain = 150;
        r.sim.setRecord(uvo::cmd_fbl_ack, rig::bytesOf(fbl));
        qox::tagHighFreqKnob hf{0x8000 | (1 << 4), 180, 185, 120};
        r.sim.setRecord(uvo::cmd_hfknob_ack, rig::bytesOf(hf));
        for (int i = 0; i < 7; ++i) {
            static const quint16 fn[] = {1, 2, 3, 4, 5, 7, 8};
            static const qint16 pos[] = {220, -340, 15, 5, 610, -480, 700};
            r.sim.setRcFunction(i, fn[i]);
            r.sim.setRcChannel(i, pos[i]);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(r.start());
        seedController();
        pages << new qAircraft(r.container.get(), 0, 0, 0) << new qMounting(r.container.get(), 0, 0, 1)
              << new qTxCali(r.container.get(), 0, 0, 2) << new qGain_kelu(r.container.get(), 0, 0, 3);
        for (qPageTemplate *p : pages)
            r.container->addTabPage(p);
        r.container->show();
        QVERIFY(r.open());
    }
    void cleanupTestCase() { r.stop(); }

    void subPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("read"); // a record the page asks for on entry
        QTest::newRow("aircraft") << 0 << "basic-aircraft.png" << int(uvo::cmd_swash_read);
        QTest::newRow("mounting") << 1 << "basic-mounting.png" << int(uvo::cmd_mounting_read);
        QTest::newRow("rc") << 2 << "basic-rc.png" << int(uvo::cmd_rc_read);
        QTest::newRow("gain") << 3 << "basic-gain.png" << int(uvo::cmd_fbl_read);
    }
    void subPage()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        QFETCH(int, read);
        const int from = r.mark();
        r.container->focusPage(index);
        // The page's own read is answered and shown.
        QVERIFY(r.waitFrames(quint16(read), from));
        r.settle(300);
        QVERIFY(r.container->grab().save(QDir(shotDir()).filePath(file)));
        const QStringList problems = layoutProblems(pages[index]);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    void calibrationRunning()
    {
        r.container->focusPage(2);
        r.settle(200);
        auto *start = pages[2]->findChild<QPushButton *>("pB_ADJUST");
        QVERIFY(start);
        const int from = r.mark();
        start->click();
        QVERIFY(r.waitFrames(uvo::cmd_rc_cali_start, from));
        QCOMPARE(start->text(), QString("FINISH"));
        r.settle(300);
        QVERIFY(r.container->grab().save(QDir(shotDir()).filePath("basic-rc-calibrating.png")));
        QVERIFY2(layoutProblems(pages[2]).isEmpty(), qPrintable(layoutProblems(pages[2]).join("\n")));
        start->click();
    }

    void extendedGainPage()
    {
        qGain page(nullptr, 0, 0, 3);
        r.container->doLeavePage();
        uvo::g_SimpleDevIo.addListener(&page);
        page.show();
        page.doEnterPage();
        QTest::qWait(600);
        for (int tab : {0, 1}) {
            page.findChild<QTabWidget *>("Gain_tabWidget")->setCurrentIndex(tab);
            QVERIFY(page.grab().save(QDir(shotDir()).filePath(QString("extended-gain-%1.png").arg(tab))));
            QVERIFY2(layoutProblems(&page).isEmpty(), qPrintable(layoutProblems(&page).join("\n")));
        }
        page.doLeavePage();
        uvo::g_SimpleDevIo.removeListener(&page);
    }

    void motorTestDialog()
    {
        qMotorTestDlg dlg(nullptr);
        for (int code : {2, 16, 64}) {
            dlg.setAircraftType(code);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QVERIFY(dlg.grab().save(QDir(shotDir()).filePath(QString("motor-test-%1.png").arg(code))));
            QVERIFY2(layoutProblems(&dlg).isEmpty(), qPrintable(layoutProblems(&dlg).join("\n")));
        }
        dlg.hide();
    }
};

QTEST_MAIN(TestBasicScreens)
#include "tst_basic_screens.moc"

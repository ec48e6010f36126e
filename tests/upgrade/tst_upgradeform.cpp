// The Upgrade tab's form on its own: initial texts, the collapsed tab bar,
// the wiring of every button to the slot named after it, and device buttons
// that never take the keyboard focus.

#include "pages/LayoutCheck.h"
#include "qUpgradePage.h"

#include "ui_qUpgradePage.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// The order matters: initialTexts() reads the first twelve entries by index as device buttons, so
// pushButtonChangeTab has to stay last. Each string serves as object name, as the middle of a slot
// name and as the entry expected in SlotProbe::hits.
const char *const kButtons[] = {"BTN_MC",        "BTN_IMU",     "BTN_LED",        "BTN_GPS",
                                "BTN_PMU",       "BTN_RECEIVER", "BTN_NV08C",     "BTN_GLONASS",
                                "BTN_BLUETOOTH", "BTN_GCU",     "BTN_GIMBAL_CMU", "BTN_GIMBAL_IMU",
                                "pushButtonChangeTab"};

// Stands in for the page: records which slot a click reached.
class SlotProbe : public QWidget {
    Q_OBJECT
public:
    QStringList hits;
public slots:
    // setupUi() connects these by name at run time, so a misspelled slot still compiles and merely
    // leaves its button without a hit.
    void on_BTN_MC_clicked() { hits << "BTN_MC"; }
    void on_BTN_IMU_clicked() { hits << "BTN_IMU"; }
    void on_BTN_LED_clicked() { hits << "BTN_LED"; }
    void on_BTN_GPS_clicked() { hits << "BTN_GPS"; }
    void on_BTN_PMU_clicked() { hits << "BTN_PMU"; }
    void on_BTN_RECEIVER_clicked() { hits << "BTN_RECEIVER"; }
    void on_BTN_NV08C_clicked() { hits << "BTN_NV08C"; }
    void on_BTN_GLONASS_clicked() { hits << "BTN_GLONASS"; }
    void on_BTN_BLUETOOTH_clicked() { hits << "BTN_BLUETOOTH"; }
    void on_BTN_GCU_clicked() { hits << "BTN_GCU"; }
    void on_BTN_GIMBAL_CMU_clicked() { hits << "BTN_GIMBAL_CMU"; }
    void on_BTN_GIMBAL_IMU_clicked() { hits << "BTN_GIMBAL_IMU"; }
    void on_pushButtonChangeTab_clicked() { hits << "pushButtonChangeTab"; }
};

} // namespace

class tst_UpgradeForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { layout::useProgramFonts(); }
    void initialTexts();
    void tabBarTakesNoSpace();
    void clicksReachTheirSlots();
    void pageHasEverySlot();
};

void tst_UpgradeForm::initialTexts()
{
    QWidget w;
    Ui_qUpgradePage ui;
    ui.setupUi(&w);
    // Labels are picked by name suffix, so one that was renamed would silently drop out of the
    // loop; the count catches that.
    int versions = 0;
    for (QLabel *l : w.findChildren<QLabel *>()) {
        const QString n = l->objectName();
        if (n.endsWith("_loader_version") || n.endsWith("_HW_ID") || n.endsWith("_fw_version")) {
            QCOMPARE(l->text(), QStringLiteral("-.-.-"));
            ++versions;
        }
    }
    // Three suffixes times the twelve device buttons gives 36.
    QCOMPARE(versions, 36);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(w.findChild<QPushButton *>(QLatin1String(kButtons[i]))->text(), QStringLiteral("Update"));
}

void tst_UpgradeForm::tabBarTakesNoSpace()
{
    QWidget w;
    Ui_qUpgradePage ui;
    ui.setupUi(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTabBar *bar = ui.tabWidget_Upgrade->tabBar();
    QCOMPARE(bar->count(), 2);
    for (int i = 0; i < 2; ++i)
        QVERIFY(bar->tabRect(i).isEmpty());
    // The pane starts right at the top: the bar takes no room.
    QVERIFY(ui.tab_Basic->mapTo(ui.tabWidget_Upgrade, QPoint(0, 0)).y() <= 4);
    // Only the complaints containing this text count here; other layout problems do not fail the
    // test.
    QVERIFY(layout::problems(ui.widget).filter("shows its tab").isEmpty());
    // The second page is empty.
    QVERIFY(ui.tab_Advance->findChildren<QWidget *>().isEmpty());
}

void tst_UpgradeForm::clicksReachTheirSlots()
{
    SlotProbe w;
    Ui_qUpgradePage ui;
    ui.setupUi(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const char *name : kButtons) {
        auto *b = w.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        w.hits.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        // Comparing the whole list also catches a slot connected twice: one click on BTN_MC would
        // then leave two entries instead of one.
        QCOMPARE(w.hits, QStringList{QLatin1String(name)});
        if (QLatin1String(name) != QLatin1String("pushButtonChangeTab")) {
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY2(!b->hasFocus(), name);
        }
    }
}

void tst_UpgradeForm::pageHasEverySlot()
{
    // SlotProbe only proves the form's side of the wiring. The static meta-object shows that the
    // real page declares the same slots, without constructing a page.
    const QMetaObject &mo = qUpgradePage::staticMetaObject;
    for (const char *name : kButtons) {
        const QByteArray slot = "on_" + QByteArray(name) + "_clicked()";
        // indexOfSlot() wants the full signature, such as "on_BTN_MC_clicked()", and returns -1
        // when there is no such slot.
        QVERIFY2(mo.indexOfSlot(slot.constData()) >= 0, slot.constData());
    }
}

QTEST_MAIN(tst_UpgradeForm)
#include "tst_upgradeform.moc"

// Toolkit behaviours the pages rely on. Each is what the pages' rules are
// written against; if a toolkit update changes one, this test says which.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class tst_Toolkit : public QObject {
    Q_OBJECT
private slots:
    // A page that "sets both buttons unchecked" for a value no button stands
    // for leaves the checked one checked: an auto-exclusive radio button
    // cannot be unchecked by the program.
    void checkedAutoExclusiveRadioStaysChecked_data()
    {
        QTest::addColumn<int>("checkedFirst"); // -1: none
        QTest::addColumn<QList<bool>>("after");
        QTest::newRow("first checked") << 0 << QList<bool>{true, false};
        QTest::newRow("second checked") << 1 << QList<bool>{false, true};
        QTest::newRow("none checked") << -1 << QList<bool>{false, false};
    }
    void checkedAutoExclusiveRadioStaysChecked()
    {
        QFETCH(int, checkedFirst);
        QFETCH(QList<bool>, after);
        QWidget group;
        QRadioButton a(&group), b(&group);
        QVERIFY(a.autoExclusive() && b.autoExclusive());
        if (checkedFirst >= 0)
            (checkedFirst == 0 ? a : b).setChecked(true);
        QSignalSpy toggles(&a, &QRadioButton::toggled);
        a.setChecked(false);
        b.setChecked(false);
        QCOMPARE((QList<bool>{a.isChecked(), b.isChecked()}), after);
        QCOMPARE(toggles.count(), 0);
        // Checking another one still moves the check.
        if (checkedFirst == 0) {
            b.setChecked(true);
            QVERIFY(!a.isChecked());
        }
    }

    // Decimal boxes hold what they show: bounds and values rounded to the
    // box's decimals, so comparing a box with the device's float needs a
    // tolerance.
    void doubleSpinBoxRoundsToItsDecimals_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("roundedMinimum");
        QTest::addColumn<double>("roundedMaximum");
        QTest::addColumn<double>("roundedValue");
        QTest::newRow("one decimal") << 1 << 0.04 << 9.96 << 1.26 << 0.0 << 10.0 << 1.3;
        QTest::newRow("none") << 0 << -2.6 << 7.4 << 3.5 << -3.0 << 7.0 << 4.0;
        QTest::newRow("two decimals") << 2 << 0.005 << 1.004 << 0.333 << 0.01 << 1.0 << 0.33;
    }
    void doubleSpinBoxRoundsToItsDecimals()
    {
        QFETCH(int, decimals);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, value);
        QDoubleSpinBox box;
        box.setDecimals(decimals);
        box.setRange(minimum, maximum);
        box.setValue(value);
        QTEST(box.minimum(), "roundedMinimum");
        QTEST(box.maximum(), "roundedMaximum");
        QTEST(box.value(), "roundedValue");
    }

    // A value no item stands for shows no item: the combo is left without a
    // current item and says so once.
    void comboIndexOutOfRangeLeavesNoItem_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("past the end") << 3;
        QTest::newRow("far past") << 255;
        QTest::newRow("negative") << -2;
    }
    void comboIndexOutOfRangeLeavesNoItem()
    {
        QFETCH(int, index);
        QComboBox combo;
        combo.addItems({"a", "b", "c"});
        combo.setCurrentIndex(1);
        QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);
        combo.setCurrentIndex(index);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().toInt(), -1);
        // Once without an item, another out-of-range index changes nothing.
        combo.setCurrentIndex(index);
        QCOMPARE(changes.count(), 1);
    }
};

QTEST_MAIN(tst_Toolkit)
#include "tst_toolkit.moc"

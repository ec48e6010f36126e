// Rules of the Motor, failsafe and IOC pages, without widgets: the records
// a click writes carry every byte the page does not own, and the switch
// zones have inclusive bounds.

#include "FailSafeRules.h"
#include "GpsDecision.h"

#include <QByteArray>
#include <QTest>

#include <cstring>

namespace {
// Copies the object's raw memory, padding included, so T must be trivially copyable. The array
// owns its copy and stays valid after the record is gone, which lets the data rows keep it.
template <class T>
QByteArray bytes(const T &r)
{
    return QByteArray(reinterpret_cast<const char *>(&r), int(sizeof r));
}
// A failsafe record whose every byte differs: method 1, IOC 2, altitude 60.
qox::tagFailSafe seeded()
{
    qox::tagFailSafe r;
    auto *b = reinterpret_cast<quint8 *>(&r);
    // Byte i holds 0xA0 + i, so byte 5 is 0xA5, and a byte lost or moved by a write shows up in
    // the comparison.
    for (int i = 0; i < int(sizeof r); ++i)
        b[i] = quint8(0xA0 + i);
    // The named fields are set after the fill, which would otherwise overwrite them. Method 1 and
    // IOC 2 differ from the 0 and 1 written in the rows below, so each of those writes is a
    // visible change.
    r.nFailsafeMethod = 1;
    r.nIocMode = 2;
    r.nGoHomeAltitude = 60;
    return r;
}
} // namespace

class TestFailSafeRules : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this first, then calls idleButtons once per row. Levels 6 to 10 map to buttons 0
    // to 4, that is level - 6, so 8 gives 2; a level outside that range gives -1, no button.
    void idleButtons_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("button");
        QTest::newRow("0") << 0 << -1;
        QTest::newRow("5") << 5 << -1;
        QTest::newRow("6 lowest") << 6 << 0;
        QTest::newRow("8") << 8 << 2;
        QTest::newRow("10 highest") << 10 << 4;
        QTest::newRow("11") << 11 << -1;
        QTest::newRow("255") << 255 << -1;
    }
    void idleButtons()
    {
        QFETCH(int, level);
        QTEST(advanced::idleButtonForLevel(level), "button");
    }

    void writesChangeOnlyTheirOwnByte_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("changedByte"); // -1: none
        QTest::addColumn<int>("value");
        // Level 9 is button 3, so choosing button 0 must turn byte 0 into 6 while the seven bytes
        // after it stay 1 to 7.
        const qox::tagIdleSpeed idle{9, {1, 2, 3, 4, 5, 6, 7}};
        QTest::newRow("idle level") << bytes(idle) << bytes(advanced::idleRecordToWrite(idle, 0)) << 0 << 6;
        const qox::tagReceiver rx{3, 1};
        QTest::newRow("cut-off") << bytes(rx) << bytes(advanced::receiverRecordToWrite(rx, 0)) << 1 << 0;
        // Button -1 means no choice: the record comes back unchanged, and the value column is
        // ignored.
        QTest::newRow("cut-off unknown") << bytes(rx) << bytes(advanced::receiverRecordToWrite(rx, -1)) << -1 << 0;
        const qox::tagFailSafe fs = seeded();
        QTest::newRow("method") << bytes(fs) << bytes(advanced::withFailsafeMethod(fs, 0)) << 1 << 0;
        QTest::newRow("method unknown") << bytes(fs) << bytes(advanced::withFailsafeMethod(fs, -1)) << -1 << 0;
        QTest::newRow("IOC off") << bytes(fs) << bytes(advanced::withIocOn(fs, false)) << 2 << 0;
        // Switching on writes 1 even when the record holds 2, which iocOn already counts as on.
        QTest::newRow("IOC on from 2") << bytes(fs) << bytes(advanced::withIocOn(fs, true)) << 2 << 1;
    }
    void writesChangeOnlyTheirOwnByte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, written);
        QFETCH(int, changedByte);
        QFETCH(int, value);
        // Starting from the old record and replacing one byte makes the comparison fail both when
        // the intended change is missing and when another byte moves. The guard keeps -1 from
        // being used as an index.
        QByteArray expected = before;
        if (changedByte >= 0)
            expected[changedByte] = char(value);
        QCOMPARE(written, expected);
    }

    void iocOn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("on");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << true;
        // Mode 3 counts as off, so a plain nonzero test would not do.
        QTest::newRow("3") << 3 << false;
    }
    void iocOn()
    {
        QFETCH(int, mode);
        qox::tagFailSafe r = seeded();
        r.nIocMode = quint8(mode);
        QTEST(advanced::iocOn(r), "on");
    }

    void switchZones_data()
    {
        // The rows sit on both sides of each bound. IOC gives 1 for -1000 to -600, 2 for -200 to
        // 200 and 3 for 600 to 1000; go-home gives 1 for -1000 to -100 and 2 for 100 to 1000.
        // Elsewhere the answer is 0, so -599 is 0 for IOC but 1 for go-home.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("ioc");
        QTest::addColumn<int>("goHome");
        QTest::newRow("-1001") << -1001 << 0 << 0;
        QTest::newRow("-1000") << -1000 << 1 << 1;
        QTest::newRow("-600") << -600 << 1 << 1;
        QTest::newRow("-599") << -599 << 0 << 1;
        QTest::newRow("-201") << -201 << 0 << 1;
        QTest::newRow("-200") << -200 << 2 << 1;
        QTest::newRow("-100") << -100 << 2 << 1;
        QTest::newRow("-99") << -99 << 2 << 0;
        QTest::newRow("99") << 99 << 2 << 0;
        QTest::newRow("100") << 100 << 2 << 2;
        QTest::newRow("200") << 200 << 2 << 2;
        QTest::newRow("201") << 201 << 0 << 2;
        QTest::newRow("599") << 599 << 0 << 2;
        QTest::newRow("600") << 600 << 3 << 2;
        QTest::newRow("1000") << 1000 << 3 << 2;
        QTest::newRow("1001") << 1001 << 0 << 0;
    }
    void switchZones()
    {
        QFETCH(int, value);
        QTEST(advanced::iocSwitchPosition(value), "ioc");
        QTEST(advanced::goHomeSwitchPosition(value), "goHome");
    }

    void sliderRestsAtTheRightEndWhileOff()
    {
        QCOMPARE(advanced::iocSliderValue(true, -350), -350);
        // 1001 is one past the last zone, where both switch functions above return 0, so the
        // resting slider selects no position.
        QCOMPARE(advanced::iocSliderValue(false, -350), 1001);
    }

    void choiceNeedsGpsAndTheRecord_data()
    {
        QTest::addColumn<bool>("gpsMissing");
        QTest::addColumn<bool>("received");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("gps, record") << false << true << true;
        QTest::newRow("gps, no record") << false << false << false;
        QTest::newRow("no gps, record") << true << true << false;
        QTest::newRow("neither") << true << false << false;
    }
    void choiceNeedsGpsAndTheRecord()
    {
        QFETCH(bool, gpsMissing);
        QFETCH(bool, received);
        QTEST(advanced::choiceEnabled(gpsMissing, received), "enabled");
    }

    // The status the controller last reported decides both halves: the
    // tip follows the GPS alone, the choice needs the record as well.
    void gpsRuleReadsTheReportedStatus_data()
    {
        QTest::addColumn<bool>("gpsMissing");
        QTest::addColumn<bool>("received");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("tip");
        QTest::newRow("gps, record") << false << true << true << false;
        QTest::newRow("gps, no record") << false << false << false << false;
        QTest::newRow("no gps, record") << true << true << false << true;
        QTest::newRow("neither") << true << false << false << true;
    }
    void gpsRuleReadsTheReportedStatus()
    {
        QFETCH(bool, gpsMissing);
        QFETCH(bool, received);
        // A fresh cache for each row keeps one row's GPS flag from reaching the next.
        uvo::GlobalDataCache cache;
        cache.bGpsMissing = gpsMissing ? 1 : 0;
        const advanced::GpsDecision decision = advanced::gpsDecision(cache, received);
        QTEST(decision.choiceEnabled, "enabled");
        QTEST(decision.gpsNeededTip, "tip");
    }
};

// No application object is created; the rules under test work on plain values and need no event
// loop.
QTEST_APPLESS_MAIN(TestFailSafeRules)
#include "tst_failsafe_rules.moc"

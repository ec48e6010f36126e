// The widget-free rules of the gimbal, voltage-protection and flight-limit
// pages: conversions, bounds, tolerances and the records they write.

#include "AdvancedRules.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

// Fields of the packed records are compared through a copy: a reference to
// one may be misaligned.
template <class T>
T value(T v)
{
    return v;
}

// Every slot calls the rule functions of voltage, gimbal and flylimit directly on plain values and
// compares the result, so no link, simulator or widget takes part. A slot with a _data partner
// runs once per row of that table. The slots share no state.
class TestAdvancedRules : public QObject {
    Q_OBJECT
private:
    // Stands for the record last read from the controller. The fields set here are non-zero, so a
    // test can tell a value carried over from one that was cleared or never filled.
    static qox::tagVoltage cachedVoltage()
    {
        qox::tagVoltage v{};
        v.nOperation = 0x0063;
        v.nCaliVoltage = 11870;
        v.nLineLoss = 300;
        v.nFirstLevel = 10500;
        v.nCells = 3;
        // Six different bytes, so a copy that is short, shifted or reordered shows up in the
        // comparison.
        const uint8_t unknown[6] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
        memcpy(v.reserved, unknown, 6);
        v.nSecondLevel = 10200;
        v.nFirstAction = 2;
        v.bEnabled = 1;
        return v;
    }

private slots:
    void millivolts_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("mv");
        // 8.03 has no exact binary form, so its product with 1000 may fall just below 8030.
        // Cutting off the fraction would then give 8029, hence the conversion must round.
        QTest::newRow("8.03 is not 8029") << 8.03 << 8030;
        QTest::newRow("a box sum") << 10.5 + 0.3 << 10800;
        QTest::newRow("11.1") << 11.1 << 11100;
        QTest::newRow("nearest") << 4.5006 << 4501;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -1.0 << 0;
        // 70 V is 70000 mV, which a plain 16-bit conversion would wrap to 4464. The result has to
        // stop at 65535, just as a negative input stops at 0.
        QTest::newRow("beyond 16 bits") << 70.0 << 65535;
    }
    void millivolts()
    {
        QFETCH(double, volts);
        QFETCH(int, mv);
        QCOMPARE(int(voltage::toMillivolts(volts)), mv);
    }

    void calibrationRange_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<bool>("accepted");
        // Both ends of the range are exclusive: 4.50 and 26.00 are refused, while the values one
        // hundredth inside them pass.
        QTest::newRow("4.50") << 4.5 << false;
        QTest::newRow("4.51") << 4.51 << true;
        QTest::newRow("25.99") << 25.99 << true;
        QTest::newRow("26.00") << 26.0 << false;
    }
    void calibrationRange()
    {
        QFETCH(double, volts);
        QFETCH(bool, accepted);
        QCOMPARE(voltage::calibrationAccepted(volts), accepted);
    }

    void voltsEqualIsStrict()
    {
        // A difference of 0.005 V counts as equal and one of 0.02 V does not. Each pair is tried
        // in both orders, because a comparison without the absolute value would accept any
        // difference of one sign.
        QVERIFY(voltage::voltsEqual(10.80, 10.805));
        QVERIFY(voltage::voltsEqual(10.805, 10.80));
        QVERIFY(!voltage::voltsEqual(10.80, 10.82));
        QVERIFY(!voltage::voltsEqual(10.82, 10.80));
    }

    // What an ordinary write takes from the form and what it carries.
    void voltageWrite_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("off");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("byte18");
        QTest::addColumn<int>("byte19");
        QTest::newRow("on, LED") << true << false << 1 << 1 << 1;
        QTest::newRow("on, go home") << true << false << 2 << 2 << 1;
        // Switching off sends 0 in both bytes although the form still holds action 1.
        QTest::newRow("off") << false << true << 1 << 0 << 0;
        // With neither button chosen the action goes out as 0, but the enabled byte keeps the
        // cached 1.
        QTest::newRow("neither: enabled byte as cached") << false << false << 1 << 0 << 1;
    }
    void voltageWrite()
    {
        QFETCH(bool, on);
        QFETCH(bool, off);
        QFETCH(int, action);
        QFETCH(int, byte18);
        QFETCH(int, byte19);
        const qox::tagVoltage cached = cachedVoltage();
        voltage::Form f;
        f.loss = 0.3;
        f.firstLoaded = 10.7;
        f.secondLoaded = 8.03;
        f.protectionOn = on;
        f.protectionOff = off;
        f.firstAction = action;
        f.cells = 4;
        qox::tagVoltage out{};
        QVERIFY(voltage::recordToWrite(cached, f, out));
        // The cached record holds 0x0063 and 11870 here, so the zeros prove that an ordinary write
        // clears both fields. The calibration record further down keeps the operation and carries
        // a voltage.
        QCOMPARE(value(out.nOperation), uint16_t(0));
        QCOMPARE(value(out.nCaliVoltage), uint16_t(0));
        QCOMPARE(value(out.nLineLoss), uint16_t(300));
        // The loaded level goes out as entered: 10.7 becomes 10700, and the line loss of 0.3 is
        // not added to it.
        QCOMPARE(value(out.nFirstLevel), uint16_t(10700));
        QCOMPARE(value(out.nCells), uint16_t(4));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out.reserved), 6),
                 QByteArray(reinterpret_cast<const char *>(cached.reserved), 6));
        QCOMPARE(value(out.nSecondLevel), uint16_t(8030));
        QCOMPARE(int(out.nFirstAction), byte18);
        QCOMPARE(int(out.bEnabled), byte19);
        // The state follows the buttons: the chosen action when on, 0 when off, and 255 when
        // neither is set.
        QCOMPARE(int(voltage::switchState(f)), on ? byte18 : (off ? 0 : 255));
    }

    // A record must not be written without a valid cell count. Both -1, meaning no battery type,
    // and 7 make recordToWrite() return false, whereas voltageWrite() succeeds with 4.
    void noBatteryTypeNoWrite()
    {
        voltage::Form f;
        f.protectionOn = true;
        f.cells = -1;
        qox::tagVoltage out = cachedVoltage();
        QVERIFY(!voltage::recordToWrite(cachedVoltage(), f, out));
        f.cells = 7;
        QVERIFY(!voltage::recordToWrite(cachedVoltage(), f, out));
    }

    void calibrationWrite()
    {
        voltage::Form f;
        f.loss = 0.25;
        f.firstLoaded = 10.5;
        f.secondLoaded = 10.2;
        f.protectionOn = true;
        f.cells = -1; // no battery type: the controller's count stays
        const qox::tagVoltage out = voltage::calibrationRecord(cachedVoltage(), f, 12.34);
        QCOMPARE(value(out.nOperation), uint16_t(0x0063));
        QCOMPARE(value(out.nCaliVoltage), uint16_t(12340));
        QCOMPARE(value(out.nLineLoss), uint16_t(250));
        QCOMPARE(value(out.nCells), uint16_t(3));
        // The last reserved byte stands for the whole block: it is right only if the copy reaches
        // the end.
        QCOMPARE(value(out.reserved[5]), uint8_t(0xF6));
        // The cached action is 2, so a 1 shows that the calibration record does not simply keep
        // the cached action.
        QCOMPARE(value(out.nFirstAction), uint8_t(1));
    }

    void gimbalGain_data()
    {
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<float>("gain");
        // The record holds ten times the shown gain, and its sign holds the direction: 12.34
        // normal is 123.4, 25.5 reversed is -255.
        QTest::newRow("normal") << 12.34 << true << 123.4f;
        QTest::newRow("reversed") << 25.5 << false << -255.0f;
        QTest::newRow("reversed zero") << 0.0 << false << -0.0f;
    }
    void gimbalGain()
    {
        QFETCH(double, shown);
        QFETCH(bool, normal);
        QFETCH(float, gain);
        const float got = gimbal::recordGain(shown, normal);
        QCOMPARE(got, gain);
        // -0.0 and 0.0 compare equal, so the line above cannot notice a lost direction at zero
        // gain. Only the sign bit tells them apart.
        QCOMPARE(std::signbit(got), std::signbit(gain));
        // The gain went through a float, so the way back is compared with a small tolerance rather
        // than exactly.
        QVERIFY(qAbs(gimbal::shownGain(gain) - shown) < 1e-6);
        QCOMPARE(gimbal::normalDirection(gain), normal);
        QVERIFY(gimbal::gainEqual(shown, normal, gain));
        // One hundredth more on the shown value must already count as a change.
        QVERIFY(!gimbal::gainEqual(shown + 0.01, normal, gain));
    }

    void gimbalFrequency()
    {
        // The position in this array is the index expected from frequencyIndex(), and the text of
        // that index must lead back to the same frequency.
        const uint32_t hz[] = {50, 100, 200, 400};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(gimbal::frequencyIndex(hz[i]), i);
            QCOMPARE(gimbal::frequencyFromText(gimbal::frequencyText(i)), hz[i]);
        }
        QCOMPARE(gimbal::frequencyText(0), QString("50hz"));
        // A frequency outside the four gives index -1, and an empty text gives 0 rather than one
        // of the valid values.
        QCOMPARE(gimbal::frequencyIndex(300), -1);
        QCOMPARE(gimbal::frequencyFromText(QString()), 0u);
    }

    void gimbalOnState()
    {
        QCOMPARE(gimbal::onStateFor(true, false), uint16_t(1));
        QCOMPARE(gimbal::onStateFor(false, true), uint16_t(0));
        // With neither button chosen the result is 0xFFFF, distinct from both on and off.
        QCOMPARE(gimbal::onStateFor(false, false), uint16_t(0xFFFF));
        for (int m : {17, 18, 64, 128})
            QVERIFY(gimbal::isOctoRotor(m));
        for (int m : {-1, 1, 2, 4, 8, 16, 20, 32, 255})
            QVERIFY(!gimbal::isOctoRotor(m));
    }

    void wholeMetres_data()
    {
        QTest::addColumn<float>("metres");
        QTest::addColumn<int>("shown");
        QTest::newRow("truncated") << 120.7f << 120;
        QTest::newRow("above the box") << 500.0f << 300;
        QTest::newRow("below the box") << -40.9f << 15;
        // 3e38 does not fit an int, and converting it directly is undefined in C++. The limit
        // therefore has to be applied before the conversion.
        QTest::newRow("huge") << 3e38f << 300;
        // Comparisons with NaN are false, so a plain clamp could let it through. The rule settles
        // on the lower bound, 15.
        QTest::newRow("no number") << std::numeric_limits<float>::quiet_NaN() << 15;
    }
    void wholeMetres()
    {
        QFETCH(float, metres);
        QFETCH(int, shown);
        QCOMPARE(flylimit::wholeMetres(metres, 15, 300), shown);
    }

    void flyLimitTolerances()
    {
        // The two tolerances differ: 0.05 m off is still equal for the height but already a change
        // for the radius. For the height, 0.2 m is too much.
        QVERIFY(flylimit::heightEqual(2000, 2000.05f));
        QVERIFY(!flylimit::radiusEqual(2000, 2000.05f));
        QVERIFY(flylimit::radiusEqual(500, 500.0f));
        QVERIFY(!flylimit::heightEqual(2000, 2000.2f));
    }

    void separateLimits()
    {
        const qox::tagHeightLimit h{1, 87.5f};
        QCOMPARE(value(flylimit::heightRecord(true, 120, h).fHeight), 120.0f);
        // When the limit is switched off, the controller's 87.5 is kept and the 120 from the form
        // is ignored.
        QCOMPARE(value(flylimit::heightRecord(false, 120, h).fHeight), 87.5f);
        QCOMPARE(value(flylimit::heightRecord(false, 120, h).bOn), uint8_t(0));
        // The 7 is neither 0 nor 1, so a byte carried over cannot be mistaken for one made from
        // the flag.
        const qox::tagRadiusLimit rl{1, 333.0f, 7};
        const qox::tagRadiusLimit on = flylimit::radiusRecord(true, 200, false, rl);
        QCOMPARE(value(on.bOn), uint8_t(1));
        QCOMPARE(value(on.fRadius), 200.0f);
        QCOMPARE(value(on.bAutoLanding), uint8_t(0));
        const qox::tagRadiusLimit off = flylimit::radiusRecord(false, 200, true, rl);
        QCOMPARE(value(off.bOn), uint8_t(0));
        QCOMPARE(value(off.fRadius), 333.0f);
        // Switched off, the record ignores the auto-landing flag passed as true and returns the
        // cached 7.
        QCOMPARE(value(off.bAutoLanding), uint8_t(7));
    }
};

// The rules need no window, so the test runs on a QCoreApplication and works without a display.
QTEST_GUILESS_MAIN(TestAdvancedRules)
#include "tst_advanced_rules.moc"

// Rules of the Basic setup pages, without a window: where the control-mode
// switch stands, the receiver flag bytes, the extended knob lists and the
// tolerances that decide whether a box shows the controller's value.

#include "BasicRules.h"

#include <QTest>

Q_DECLARE_METATYPE(basic::ModeZone)

class TestBasicRules : public QObject {
    Q_OBJECT
private slots:
    // Every zone's edges, on both sides; 1001 is the one value above the
    // Manual zone that reads as Atti.
    void modeZones_data()
    {
        using Z = basic::ModeZone;
        QTest::addColumn<int>("value");
        QTest::addColumn<Z>("zone");
        const struct {
            int value;
            Z zone;
        } rows[] = {
            {-32768, Z::FailsafeLeftEdge}, {-825, Z::FailsafeLeftEdge}, {-824, Z::Gps},
            {-776, Z::Gps},                {-775, Z::FailsafeLeft},     {-25, Z::FailsafeLeft},
            {-24, Z::Atti},                {0, Z::Atti},                {24, Z::Atti},
            {25, Z::FailsafeRight},        {775, Z::FailsafeRight},     {776, Z::Manual},
            {824, Z::Manual},              {825, Z::FailsafeRightEdge}, {1000, Z::FailsafeRightEdge},
            {1001, Z::Atti},               {1002, Z::FailsafeRightEdge}, {32767, Z::FailsafeRightEdge},
        };
        for (const auto &r : rows)
            QTest::addRow("%d", r.value) << r.value << r.zone;
    }
    void modeZones()
    {
        QFETCH(int, value);
        QFETCH(basic::ModeZone, zone);
        QCOMPARE(basic::modeZoneFor(int16_t(value)), zone);
    }

    // The mode combo's three entries and the switch byte the controller
    // keeps: 0x81, 0x80, 0x82; an unknown byte shows the middle entry.
    void modeSwitchByte_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("writtenBack");
        QTest::newRow("0x81") << 0x81 << 0 << 0x81;
        QTest::newRow("0x80") << 0x80 << 1 << 0x80;
        QTest::newRow("0x82") << 0x82 << 2 << 0x82;
        QTest::newRow("unknown 0x00") << 0x00 << 1 << 0x80;
        QTest::newRow("unknown 0xff") << 0xff << 1 << 0x80;
    }
    void modeSwitchByte()
    {
        QFETCH(int, byte);
        QFETCH(int, index);
        QFETCH(int, writtenBack);
        QCOMPARE(basic::modeIndexForSwitchByte(uint8_t(byte)), index);
        QCOMPARE(int(basic::switchByteForModeIndex(index)), writtenBack);
    }

    // Receiver advanced protection is bit 0 of flag byte 3, its sense
    // reversed for product code 0x81. Setting it touches that bit only.
    void protection_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("onOff");
        QTest::addColumn<bool>("on");
        QTest::newRow("0x80, bit set") << 0x80 << 0xA5 << true;
        QTest::newRow("0x80, bit clear") << 0x80 << 0xA4 << false;
        QTest::newRow("0x87, bit set") << 0x87 << 0x01 << true;
        QTest::newRow("0x81, bit set") << 0x81 << 0xA5 << false;
        QTest::newRow("0x81, bit clear") << 0x81 << 0xA4 << true;
    }
    void protection()
    {
        QFETCH(int, product);
        QFETCH(int, onOff);
        QFETCH(bool, on);
        qox::tagCanFlag flags;
        auto *raw = reinterpret_cast<uint8_t *>(&flags);
        for (int i = 0; i < int(sizeof flags); ++i)
            raw[i] = uint8_t(0x30 + 7 * i);
        flags.nProductCode = uint8_t(product);
        flags.nOnOff = uint8_t(onOff);
        QCOMPARE(basic::protectionOn(flags), on);
        for (bool want : {true, false}) {
            const qox::tagCanFlag out = basic::withProtection(flags, want);
            QCOMPARE(basic::protectionOn(out), want);
            QCOMPARE(out.nOnOff & ~1, onOff & ~1);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(&out), sizeof out).remove(3, 1),
                     QByteArray(reinterpret_cast<const char *>(&flags), sizeof flags).remove(3, 1));
        }
    }

    // The extended lists read "INH", "X2", "X3": "X2" is knob value 2 and
    // "X3" knob value 1. A value read from the controller and shown comes
    // back as the same value.
    void extendedKnobList()
    {
        QCOMPARE(basic::extKnobValueForIndex(0), 0);
        QCOMPARE(basic::extKnobValueForIndex(1), 2);
        QCOMPARE(basic::extKnobValueForIndex(2), 1);
        for (int value = 0; value < 4; ++value)
            QCOMPARE(basic::extKnobValueForIndex(basic::extIndexForKnobValue(value)), value);
    }

    // A knob field replaces its two bits and nothing else of the word.
    void knobFieldKeepsTheOtherBits()
    {
        for (int shift : {0, 2, 4, 6})
            for (int value = 0; value < 4; ++value) {
                const uint16_t word = basic::withKnobField(0xA5A5, shift, value);
                QCOMPARE(basic::knobField(word, shift), value);
                QCOMPARE(int(word & ~(3u << shift)), int(0xA5A5 & ~(3u << shift)));
            }
        // A combo without a current item (-1) gives 3.
        QCOMPARE(basic::knobField(basic::withKnobField(0, 4, -1), 4), 3);
        QVERIFY(basic::knobAdjustAllowed(0x8000));
        QVERIFY(!basic::knobAdjustAllowed(0x7fff));
    }

    // Mounting boxes show centimetres of a record in metres: equal below a
    // millimetre's difference.
    void mountingTolerance_data()
    {
        QTest::addColumn<float>("metres");
        QTest::addColumn<double>("centimetres");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << 0.12f << 12.0 << true;
        QTest::newRow("negative") << -0.085f << -8.5 << true;
        QTest::newRow("0.5 mm apart") << 0.12f << 12.05 << true;
        QTest::newRow("2 mm apart") << 0.12f << 12.2 << false;
        QTest::newRow("a centimetre apart") << 0.25f << 24.0 << false;
    }
    void mountingTolerance()
    {
        QFETCH(float, metres);
        QFETCH(double, centimetres);
        QFETCH(bool, equal);
        QCOMPARE(basic::mountingEqual(metres, centimetres), equal);
    }

    // Autopilot boxes equal the controller's value within 0.1, exclusive.
    void autopilotTolerance_data()
    {
        QTest::addColumn<float>("cached");
        QTest::addColumn<double>("box");
        QTest::addColumn<bool>("close");
        QTest::newRow("same") << 1.5f << 1.5 << true;
        QTest::newRow("0.05 below") << 1.5f << 1.45 << true;
        QTest::newRow("0.2 above") << 1.5f << 1.7 << false;
        QTest::newRow("0.25 below") << 1.5f << 1.25 << false;
    }
    void autopilotTolerance()
    {
        QFETCH(float, cached);
        QFETCH(double, box);
        QFETCH(bool, close);
        QCOMPARE(basic::autopilotClose(cached, box), close);
    }
};

QTEST_APPLESS_MAIN(TestBasicRules)
#include "tst_basic_rules.moc"

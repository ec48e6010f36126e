// The Upgrade tab's rules without widgets: version texts, the device table
// (rows and check bits, where LED and GPS differ), the check and poll orders.

#include "UpgradePageRules.h"

#include <QTest>

// Pins down the free functions and tables of the upgrade namespace by literal expected values,
// with no widget involved. Qt Test runs each private slot on its own, and a slot whose name ends
// in _data fills the table for the slot named without that ending. That slot then runs once per
// row and fetches the columns by name, so column names must match in both. The last slot walks the
// device table itself and ties its bits, keys and orders together.
class tst_UpgradePageRules : public QObject {
    Q_OBJECT
private slots:
    void versionTexts_data();
    void versionTexts();
    void hardwareIdKeepsZeros();
    void controllerFirmware_data();
    void controllerFirmware();
    void receiverBand_data();
    void receiverBand();
    void deviceTable();
};

void tst_UpgradePageRules::versionTexts_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QString>("quad");
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("hex");
    QTest::newRow("4.2.1.0") << quint32(0x04020100) << "4.2.1.0" << "4.0" << "4.2.1.0";
    // Bytes are read from the top of the word down: 01 0a 00 ff. The pair takes the first and last
    // byte, giving 1.255, and the hex text has no leading zeros, so 0a becomes "a".
    QTest::newRow("bytes above 9") << quint32(0x010a00ff) << "1.10.0.255" << "1.255" << "1.a.0.ff";
    QTest::newRow("zero") << quint32(0) << "0.0.0.0" << "0.0" << "0.0.0.0";
    QTest::newRow("all ones") << quint32(0xffffffff) << "255.255.255.255" << "255.255" << "ff.ff.ff.ff";
}

void tst_UpgradePageRules::versionTexts()
{
    QFETCH(quint32, word);
    QFETCH(QString, quad);
    QFETCH(QString, pair);
    QFETCH(QString, hex);
    QCOMPARE(upgrade::dottedQuad(word), quad);
    QCOMPARE(upgrade::gimbalPair(word), pair);
    QCOMPARE(upgrade::gpsHexQuad(word), hex);
}

void tst_UpgradePageRules::hardwareIdKeepsZeros()
{
    const char bytes[10] = {'K', 'P', 'M', 'U', 0, 0, 0, 0, 0, 0};
    const QString text = upgrade::hardwareIdText(bytes);
    QCOMPARE(text.size(), 10);
    // The length is given because fromLatin1() would otherwise stop at the first zero byte and
    // yield only four characters.
    QCOMPARE(text, QString::fromLatin1("KPMU\0\0\0\0\0\0", 10));
    const char full[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    QCOMPARE(upgrade::hardwareIdText(full), QStringLiteral("0123456789"));
}

void tst_UpgradePageRules::controllerFirmware_data()
{
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("b3");
    QTest::addColumn<QString>("text");
    QTest::newRow("5.07") << 5 << 7 << "5.07 ";
    QTest::newRow("1.05") << 1 << 5 << "1.05 ";
    QTest::newRow("three digits") << 200 << 123 << "200.123 ";
}

void tst_UpgradePageRules::controllerFirmware()
{
    QFETCH(int, b1);
    QFETCH(int, b3);
    // Only bytes 1 and 3 enter the text. The nines in the other two would show up in the result if
    // a wrong byte were read.
    const uint8_t fw[4] = {9, uint8_t(b1), 9, uint8_t(b3)};
    QTEST(upgrade::controllerFirmware(fw), "text");
}

void tst_UpgradePageRules::receiverBand_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("band");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("1") << 1 << "2.4G";
    QTest::newRow("2") << 2 << "5.8G";
    QTest::newRow("3") << 3 << "F";
    QTest::newRow("4") << 4 << QString();
}

void tst_UpgradePageRules::receiverBand()
{
    QFETCH(int, code);
    QFETCH(QString, band);
    // QString compares a null string equal to an empty one, so nullness needs its own check before
    // the text is compared.
    QCOMPARE(upgrade::receiverBand(code).isNull(), band.isNull());
    QCOMPARE(upgrade::receiverBand(code), band);
}

void tst_UpgradePageRules::deviceTable()
{
    // Row bits and check bits agree except for LED and GPS, which swap.
    QCOMPARE(upgrade::rowOf(4)->rowBit, 8);
    QCOMPARE(upgrade::rowOf(4)->checkBit, 4);
    QCOMPARE(upgrade::rowOf(3)->rowBit, 4);
    QCOMPARE(upgrade::rowOf(3)->checkBit, 8);
    int rows = 0;
    int checks = 0;
    for (const upgrade::DeviceRow &r : upgrade::deviceRows()) {
        QCOMPARE(upgrade::checkBitOf(r.type), r.checkBit);
        // Row bits must be disjoint, since they are combined into one mask.
        QVERIFY(!(rows & r.rowBit));
        rows |= r.rowBit;
        checks |= r.checkBit;
        QVERIFY(!upgrade::firmwareKey(r.type).empty());
    }
    QCOMPARE(rows, upgrade::kAllRows);
    // Type 1 has no row, so bit 0 is added here; the rows must supply the other eleven bits of
    // 4095.
    QCOMPARE(checks | 1, 4095);
    for (int t : {0, 1, 5, 6, 8, 13, 15, 18})
        QVERIFY2(!upgrade::rowOf(t), qPrintable(QString::number(t)));
    QCOMPARE(upgrade::firmwareKey(1), std::string("fw_mc"));
    QCOMPARE(upgrade::hardwareKey(12), std::string("hwid_bluetooth"));
    QVERIFY(upgrade::firmwareKey(5).empty());

    QList<int> order;
    for (const upgrade::CheckBit &c : upgrade::checkOrder())
        order << c.type;
    // The order matters as well as the content: 4 is checked before 3.
    QCOMPARE(order, (QList<int>{1, 2, 4, 3, 7, 11, 9, 10, 12, 14, 16, 17}));
    QCOMPARE(upgrade::pollOrder(), (QList<int>{9, 7, 12, 14, 16, 17, 3}));
}

QTEST_GUILESS_MAIN(tst_UpgradePageRules)
#include "tst_upgradepage_rules.moc"

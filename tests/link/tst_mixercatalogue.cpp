#include "MixerCatalogue.h"

#include <QFile>
#include <QSet>
#include <QtTest>

using namespace uvo;

class tst_MixerCatalogue : public QObject {
    Q_OBJECT

private slots:
    void entriesAreWellFormed();
    void testPicturesAreDrawnByTheBuild();
    void everyEntryIsFoundByItsCode();
    void unknownCodes_data();
    void unknownCodes();
};

void tst_MixerCatalogue::entriesAreWellFormed()
{
    const QList<MixerType> &types = mixerTypes();
    QVERIFY(!types.isEmpty());
    QSet<QByteArray> names;
    int previous = 0;
    for (const MixerType &m : types) {
        const QByteArray what = QByteArray::number(m.code);
        // One byte on the wire, ascending, and never the "none" code.
        QVERIFY2(m.code > previous && m.code < kMixerNone, what);
        previous = m.code;
        QVERIFY2(m.name && *m.name, what);
        QVERIFY2(!names.contains(m.name), m.name);
        names.insert(m.name);
        QVERIFY2(m.rotors == 4 || m.rotors == 6 || m.rotors == 8, m.name);
        // An eight-rotor frame drives eight motors; the flag is never set
        // for a smaller frame.
        if (m.eightRotor)
            QCOMPARE(m.rotors, 8);
        QVERIFY2(!m.testPicture || *m.testPicture, m.name);
    }
    // The custom table has no fixed motor order and is no eight-rotor frame:
    // choosing it must not close the gimbal.
    const MixerType *custom = mixerType(kMixerCustom);
    QVERIFY(custom);
    QVERIFY(!custom->testPicture);
    QVERIFY(!custom->eightRotor);
}

void tst_MixerCatalogue::testPicturesAreDrawnByTheBuild()
{
    QFile list(QStringLiteral(KELUM_IMAGE_LIST));
    QVERIFY2(list.open(QIODevice::ReadOnly), KELUM_IMAGE_LIST);
    const QByteArray images = list.readAll();
    QSet<QByteArray> pictures;
    for (const MixerType &m : mixerTypes()) {
        if (!m.testPicture)
            continue;
        QVERIFY2(!pictures.contains(m.testPicture), m.testPicture);
        pictures.insert(m.testPicture);
        const QByteArray path = QByteArray(":/mult/Motor/res/mult/Motor/") + m.testPicture + ".png ";
        QVERIFY2(images.contains(path), path);
    }
    // The picture of the mixers without a fixed order, too.
    QVERIFY(images.contains(":/mult/Motor/res/mult/Motor/unknow.png "));
}

void tst_MixerCatalogue::everyEntryIsFoundByItsCode()
{
    for (const MixerType &m : mixerTypes()) {
        QCOMPARE(mixerType(m.code), &m);
        QCOMPARE(isEightRotor(m.code), m.eightRotor);
    }
}

void tst_MixerCatalogue::unknownCodes_data()
{
    QTest::addColumn<int>("code");
    // Before the first read, the record's zero, the codes between the known
    // ones, "none", and values a byte cannot hold.
    for (int code : {-1, 0, 3, 5, 19, 21, 33, 127, 129, 254, int(kMixerNone), 256, 17 + 256, 64 - 256})
        QTest::addRow("%d", code) << code;
}

void tst_MixerCatalogue::unknownCodes()
{
    QFETCH(int, code);
    QVERIFY(!mixerType(code));
    QVERIFY(!isEightRotor(code));
}

QTEST_APPLESS_MAIN(tst_MixerCatalogue)
#include "tst_mixercatalogue.moc"

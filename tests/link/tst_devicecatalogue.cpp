#include "DeviceCatalogue.h"
#include "LoaderRecords.h"
#include "Records.h"

#include <QSet>
#include <QtTest>

using namespace uvo;

namespace {

bool singleBit(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

} // namespace

class tst_DeviceCatalogue : public QObject {
    Q_OBJECT

private slots:
    void entriesAreWellFormed();
    void loaderChunksFitTheDataRecords();
    void imageCeilingFitsTheRecordNumbering_data();
    void imageCeilingFitsTheRecordNumbering();
    void everyEntryIsFoundByItsType();
    void unknownTypes_data();
    void unknownTypes();
};

void tst_DeviceCatalogue::entriesAreWellFormed()
{
    const QList<DeviceType> &types = deviceTypes();
    QVERIFY(!types.isEmpty());
    QSet<QByteArray> keys, flags, names;
    int previous = 0, rows = 0, checks = 0, direct = 0;
    for (const DeviceType &d : types) {
        const QByteArray what = QByteArray::number(d.type);
        // A byte on the wire (the loader's target, the device-information
        // record), ascending.
        QVERIFY2(d.type > previous && d.type < 256, what);
        previous = d.type;
        for (const char *text : {d.keySuffix, d.displayName})
            QVERIFY2(text && *text, what);
        QVERIFY2(d.flagSuffix, what);
        // Two devices sharing a key or flag would overwrite each other's
        // versions or be offered each other's firmware.
        QVERIFY2(!keys.contains(d.keySuffix), d.keySuffix);
        keys.insert(d.keySuffix);
        const QByteArray flag = QByteArray(d.flagAlone ? "" : "series") + d.flagSuffix;
        QVERIFY2(!flags.contains(flag), flag);
        flags.insert(flag);
        QVERIFY2(!names.contains(d.displayName), d.displayName);
        names.insert(d.displayName);
        // A row of its own has one bit and a name; the controller's fixed
        // row has neither.
        if (d.rowBit) {
            QVERIFY2(singleBit(d.rowBit) && !(rows & d.rowBit), what);
            rows |= d.rowBit;
            QVERIFY2(d.rowName && *d.rowName, what);
        } else {
            QVERIFY2(!d.rowName, what);
        }
        QVERIFY2(singleBit(d.checkBit) && !(checks & d.checkBit), what);
        checks |= d.checkBit;
        if (d.direct) {
            ++direct;
            QCOMPARE(d.type, int(kDevMainController));
            QCOMPARE(d.rowBit, 0);
        }
    }
    // Only the controller is flashed on the USB link.
    QCOMPARE(direct, 1);
}

void tst_DeviceCatalogue::loaderChunksFitTheDataRecords()
{
    // Each chunk is the data of one of the two record layouts, direct and
    // relayed alike.
    const int wide = int(sizeof(cmd_load_data::data)), narrow = int(sizeof(cmd_gimbal_imu_load_data::data));
    QCOMPARE(int(sizeof(cmd_load_data_can::data)), wide);
    QCOMPARE(int(sizeof(cmd_gimbal_imu_load_data_can::data)), narrow);
    for (const DeviceType &d : deviceTypes())
        QVERIFY2(d.loaderChunk == wide || d.loaderChunk == narrow, QByteArray::number(d.type));
    QCOMPARE(loaderChunkOf(kDevGimbalImu), narrow);
    QCOMPARE(loaderChunkOf(kDevMainController), wide);
}

void tst_DeviceCatalogue::imageCeilingFitsTheRecordNumbering_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("controller, direct, 256-byte chunks") << int(kDevMainController);
    QTest::newRow("PMU, relayed, 256-byte chunks") << int(kDevPmu);
    QTest::newRow("gimbal IMU, relayed, 128-byte chunks") << int(kDevGimbalImu);
}

// The records of a run are numbered 1, 2, ... in a 16-bit field (0 is
// never sent): an image at a device's ceiling fills the numbering to its
// last number, one byte more would need a number past it.
void tst_DeviceCatalogue::imageCeilingFitsTheRecordNumbering()
{
    QFETCH(int, type);
    const int ceiling = maxImageBytes(type);
    QCOMPARE(ceiling % loaderChunkOf(type), 0);
    for (int extra : {0, 1}) {
        const QByteArray image(ceiling + extra, '\x5a');
        uint8_t verify[kVerifyBlockSize];
        std::deque<cmd_base_t *> records =
            buildLoaderRecords(LoaderTarget{uint8_t(type), 0, isDirectDevice(type)},
                               reinterpret_cast<const uint8_t *>(image.constData()), int(image.size()), 1,
                               verify);
        const size_t last = records.size(); // the end record's number
        for (cmd_base_t *c : records)
            delete c;
        QCOMPARE(last <= 0xFFFF, extra == 0);
        if (extra == 0)
            QCOMPARE(last, size_t(0xFFFF));
    }
}

void tst_DeviceCatalogue::everyEntryIsFoundByItsType()
{
    for (const DeviceType &d : deviceTypes()) {
        QCOMPARE(deviceType(d.type), &d);
        QCOMPARE(loaderChunkOf(d.type), d.loaderChunk);
        QCOMPARE(isDirectDevice(d.type), d.direct);
    }
}

void tst_DeviceCatalogue::unknownTypes_data()
{
    QTest::addColumn<int>("type");
    // The gaps between the known types, the factory page's radio target,
    // zero, and values a byte cannot hold.
    for (int type : {-1, 0, 5, int(kDevRadio), 8, 13, 15, 18, 47, 255, 256, 1 + 256, 17 + 256})
        QTest::addRow("%d", type) << type;
}

void tst_DeviceCatalogue::unknownTypes()
{
    QFETCH(int, type);
    QVERIFY(!deviceType(type));
    // The engine still needs a chunk: the common one; and nothing unknown is
    // taken for the controller.
    QCOMPARE(loaderChunkOf(type), int(kLoaderChunk));
    QVERIFY(!isDirectDevice(type));
}

QTEST_APPLESS_MAIN(tst_DeviceCatalogue)
#include "tst_devicecatalogue.moc"

#include "GlobalCfg.h"
#include "GlobalDataCache.h"

#include <QtTest>

class TestCore : public QObject {
    Q_OBJECT

private slots:
    void instancesExistBeforeMain()
    {
        QVERIFY(Singleton<GlobalCfg>::_instance);
        QVERIFY(Singleton<uvo::GlobalDataCache>::_instance);
    }

    void productConfiguration()
    {
        const GlobalCfg &c = *Singleton<GlobalCfg>::_instance;
        QCOMPARE(c.nFwMinor, uint8_t(1));
        QCOMPARE(c.nFwHide, uint8_t(0));
        QCOMPARE(c.szSoftware, QString("1.00"));
        QCOMPARE(c.szDocVersion, QString("0"));
        QCOMPARE(c.nStatusCmdId, uint16_t(0x0101));
        QCOMPARE(c.nStatusAckId, uint16_t(0x0102));
        QCOMPARE(c.nCrcSeed, uint16_t(0x1012));
        QCOMPARE(c.bCrcEnable, uint8_t(1));
        QCOMPARE(c.szSeries, QString("kelum_rivu"));
        QCOMPARE(c.nReserved, 5u);
        QCOMPARE(c.nParamFileVersion, 20130513u);
        QCOMPARE(c.szProductName, QString("KELUM-Rivu"));
        QCOMPARE(c.szProductCode, QString("kmlite"));
        QVERIFY(c.szServerConfigUrl.startsWith("http://"));
        QVERIFY(c.szServerConfigUrl.endsWith("/kelum-rivu/config.xml"));
        QCOMPARE(c.szSplashImage, QString(":/Utility/res/splash_background_kelu_rivu.png"));
        QCOMPARE(c.nEepromStart, 0u);
        QCOMPARE(c.nEepromBlocks, 8u);
        QCOMPARE(c.bMd5Password, uint8_t(1));
    }

    void cacheStartsZeroed()
    {
        // A fresh cache, built the way the process builds its instance, over
        // memory that was dirty before.
        alignas(uvo::GlobalDataCache) unsigned char storage[sizeof(uvo::GlobalDataCache)];
        memset(storage, 0xCD, sizeof storage);
        auto *c = new (storage) uvo::GlobalDataCache;
#define FIELD(f) QByteArray(reinterpret_cast<const char *>(&c->f), int(sizeof c->f))
        const QList<QByteArray> fields = {
            FIELD(bGpsMissing), FIELD(bFailsafe), FIELD(bStatus14), FIELD(bStatus13),
            FIELD(bStatus12), FIELD(nFlightMode), FIELD(bStatus7), FIELD(nStatusLow),
            FIELD(fwVersion), FIELD(szHwIdMc), FIELD(nErrorCode), FIELD(nErrorExtra),
            FIELD(receiver), FIELD(rcChannels), FIELD(mounting), FIELD(fbl), FIELD(swash),
            FIELD(nVoltageMv), FIELD(autoPilot), FIELD(highFreqKnob), FIELD(mcVersion),
            FIELD(deviceInfo), FIELD(gpsVersion), FIELD(voltage), FIELD(canFlag), FIELD(gimbal),
            FIELD(failSafe), FIELD(imuStatus), FIELD(heightLimit), FIELD(radiusLimit),
            FIELD(productSwitchAck), FIELD(idleSpeed), FIELD(nInitDone), FIELD(flyLimit)};
#undef FIELD
        for (const QByteArray &f : fields)
            QCOMPARE(f, QByteArray(f.size(), '\0'));
        c->~GlobalDataCache();
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"

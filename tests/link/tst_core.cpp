/*
 * Checks the two process-wide singletons and the joining of translated text, without a window or a
 * device. The configuration is read through its global instance and never changed. The cache's
 * starting state is judged on a private copy built in a local buffer, so the shared cache stays
 * untouched. The text cases are table driven: each row gives the pieces and the one sentence they
 * must form.
 */
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "JoinedText.h"

#include <QtTest>

class TestCore : public QObject {
    Q_OBJECT

private slots:
    void instancesExistBeforeMain()
    {
        // Nothing in this test creates either object, so a null pointer here means start-up did
        // not set it before the test slots ran.
        QVERIFY(Singleton<GlobalCfg>::_instance);
        QVERIFY(Singleton<uvo::GlobalDataCache>::_instance);
    }

    void productConfiguration()
    {
        const GlobalCfg &c = *Singleton<GlobalCfg>::_instance;
        // QCOMPARE wants both sides of one type, hence the casts and the u suffixes on the
        // expected values.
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
        // Only the scheme and the path are pinned; the host between them may change without
        // failing the test.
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
        // The non-zero fill makes a member that construction skips show up as 0xCD instead of
        // passing on memory that happened to be zero.
        memset(storage, 0xCD, sizeof storage);
        // No parentheses after the type: with them the language could zero the storage first and
        // hide a member that lacks an initialiser.
        auto *c = new (storage) uvo::GlobalDataCache;
// Copies a member's raw bytes, so arrays and structs are compared whole, any padding included. A
// member is covered only if it is listed below.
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
        // The object lives in a stack buffer, so its destructor is called by hand; delete would
        // try to free that buffer.
        c->~GlobalDataCache();
    }

    // A sentence joined from translated pieces: English reads as its pieces
    // one after another; in Chinese a blank at a piece's edge stays only
    // where it parts a Chinese character from a Latin word.
    void joinedPieces_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("English, the blanks of the pieces")
            << QStringList{"Checking for ", "Main Controller", " firmware updates, please wait..."}
            << "Checking for Main Controller firmware updates, please wait...";
        // Unlike in the Chinese rows further down, the leading blank and both trailing ones
        // survive here.
        QTest::newRow("English, blanks at the sentence's edges")
            << QStringList{" You must update ", "LED", " firmware to new version.  "}
            << " You must update LED firmware to new version.  ";
        QTest::newRow("Chinese name between Chinese halves")
            << QStringList{"正在检查 ", "主控", " 的固件更新，请稍候……"} << "正在检查主控的固件更新，请稍候……";
        QTest::newRow("Latin name between Chinese halves")
            << QStringList{"正在检查 ", "GPS", " 的固件更新，请稍候……"} << "正在检查 GPS 的固件更新，请稍候……";
        // The two sides of a name are judged separately: 查 meets 接, so the first blank goes; G
        // meets 的, so the second stays.
        QTest::newRow("name ending in Latin")
            << QStringList{"正在检查 ", "接收机-2.4G", " 的固件更新"} << "正在检查接收机-2.4G 的固件更新";
        QTest::newRow("Chinese sentence's edges")
            << QStringList{" 您必须将 ", "主控", " 固件升级到新版本。  "} << "您必须将主控固件升级到新版本。";
        QTest::newRow("Chinese sentence's edges, Latin name")
            << QStringList{" 您必须将 ", "LED", " 固件升级到新版本。  "} << "您必须将 LED 固件升级到新版本。";
        // An empty piece does not count as a neighbour: 查 and 的 then face each other and both
        // blanks go.
        QTest::newRow("no name") << QStringList{"正在检查 ", "", " 的固件更新"} << "正在检查的固件更新";
        // The blank's neighbour is the first visible character past the tags, here 电, so it is
        // dropped although the next piece begins with a bracket.
        QTest::newRow("a link inside: tags looked through")
            << QStringList{"如不一致，请点击 ", "<a href=\"x\" title=\"y\"><span style=\" color:#0000ff;\">",
                           "电机测试异常情况", "</span></a>", " 获取帮助。"}
            << "如不一致，请点击<a href=\"x\" title=\"y\"><span style=\" color:#0000ff;\">电机测试异常情况</span></a>"
               "获取帮助。";
        QTest::newRow("a link beside Latin text")
            << QStringList{"please click ", "<a href=\"x\">", "Abnormal Cases", "</a>", " for helps."}
            << "please click <a href=\"x\">Abnormal Cases</a> for helps.";
        // The blank before 主控 sits at a piece's edge and goes; the ones after 设备 and 主控 lie inside
        // their pieces and stay.
        QTest::newRow("blanks inside a piece are the translator's")
            << QStringList{"设备 ID：", " 主控 版本"} << "设备 ID：主控 版本";
        QTest::newRow("a bracket that opens no tag is text")
            << QStringList{"电压 > ", "主控"} << "电压 > 主控";
    }
    void joinedPieces()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, sentence);
        QCOMPARE(joinPieces(pieces), sentence);
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"

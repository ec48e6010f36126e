// The update flag string every firmware query sends as "series", and the
// display name of each device type.
#include "LogCapture.h"
#include "qAppModel.h"
#include "UpdaterRules.h"
#include "qUpdater.h"

#include <QTest>

// Two tables drive two lookups by device type number: the string sent for an update query and the
// name shown to the user. Each test body first writes the entries it needs into the process-wide
// model and then calls the lookup, so a row does not depend on what the row before it left there.
// Type 9 takes the stored band into both results, with the dots dropped in the flag and kept in
// the name.
class tst_FlagString : public QObject {
    Q_OBJECT
private slots:
    void flagString_data();
    void flagString();
    void moduleName_data();
    void moduleName();
};

void tst_FlagString::flagString_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("log");
    const QString s = QStringLiteral("kelum_rivu");
    QTest::newRow("mc") << 1 << s << "" << s << QStringList();
    QTest::newRow("imu") << 2 << s << "" << s + "_imu" << QStringList();
    QTest::newRow("gps") << 3 << s << "" << s + "_gps" << QStringList();
    QTest::newRow("led") << 4 << s << "" << s + "_led" << QStringList();
    QTest::newRow("pmu") << 7 << s << "" << s + "_pmu" << QStringList();
    // The band goes behind "_receiver" without its dots: "2.4G" gives "_receiver24G" and "5.8.1G"
    // gives "_receiver581G".
    QTest::newRow("receiver 2.4G") << 9 << s << "2.4G" << s + "_receiver24G" << QStringList();
    QTest::newRow("receiver 5.8.1G") << 9 << s << "5.8.1G" << s + "_receiver581G" << QStringList();
    // Without a band the whole flag is empty, not a bare "_receiver", and the lookup logs one
    // message; the other rows expect silence.
    QTest::newRow("receiver no band") << 9 << s << "" << ""
                                      << QStringList{"Receiver Freq not recognized!"};
    QTest::newRow("nv08c") << 10 << s << "" << s + "_nv08c" << QStringList();
    QTest::newRow("glonass") << 11 << s << "" << s + "_glonass" << QStringList();
    QTest::newRow("btu") << 12 << s << "" << s + "_btu" << QStringList();
    QTest::newRow("gcu") << 14 << s << "" << s + "_gcu" << QStringList();
    // Types 16 and 17 ignore the series; the next row passes "x" to show it.
    QTest::newRow("gimbal cmu") << 16 << s << "" << "G7_5C_cmu" << QStringList();
    QTest::newRow("gimbal imu, other series") << 17 << "x" << "" << "G7_5C_imu" << QStringList();
    QTest::newRow("mc, empty series") << 1 << "" << "" << "" << QStringList();
    // Types without a flag give an empty string and log nothing. Rows 0 and 5 set a band to show
    // that it does not leak in; 18 and -1 lie just outside the range of types with a flag.
    QTest::newRow("0") << 0 << s << "2.4G" << "" << QStringList();
    QTest::newRow("5") << 5 << s << "2.4G" << "" << QStringList();
    QTest::newRow("18") << 18 << s << "" << "" << QStringList();
    QTest::newRow("-1") << -1 << s << "" << "" << QStringList();
}

void tst_FlagString::flagString()
{
    QFETCH(int, type);
    QFETCH(QString, series);
    QFETCH(QString, band);
    QFETCH(QString, flag);
    QFETCH(QStringList, log);
    qAppModel::_instance->valueAt("series") = series;
    qAppModel::_instance->valueAt("receiver_freq") = band;
    // Created after the model is filled, so the messages compared below come from the lookup
    // alone.
    LogCapture logs;
    QCOMPARE(updater::updateFlagString(type), flag);
    QCOMPARE(logs.messages(), log);
    if (!log.isEmpty())
        QVERIFY(logs.text.startsWith("[Debug "));
    QCOMPARE(qAppModel::_instance->valueAt("receiver_freq"), band); // read, never changed
}

void tst_FlagString::moduleName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("name");
    // The index is the type number. Entry 9 is null because that name is built from the band in
    // the loop, which never reads the entry; a new type needs both the array and the loop bound of
    // 18 extended.
    const char *const names[19] = {"", "Main Controller", "IMU", "GPS", "LED", "", "", "PMU", "",
                                   nullptr, "NV08C", "Glonass", "BTU", "", "R418TK-G7-5C", "",
                                   "Gimbal CMU", "Gimbal IMU", ""};
    for (const QString &band : {QStringLiteral("2.4G"), QStringLiteral("5.8G"), QString()}) {
        for (int type = 0; type <= 18; ++type) {
            // The receiver's band is shown as stored, dots kept; the others
            // never depend on it.
            const QString name = type == 9 ? QStringLiteral("Receiver-") + band : QString::fromLatin1(names[type]);
            QTest::addRow("%d, band \"%s\"", type, qPrintable(band)) << type << band << name;
        }
    }
}

void tst_FlagString::moduleName()
{
    QFETCH(int, type);
    QFETCH(QString, band);
    QFETCH(QString, name);
    qAppModel::_instance->valueAt("series") = QStringLiteral("kelum_rivu");
    qAppModel::_instance->valueAt("receiver_freq") = band;
    QCOMPARE(qUpdater::getUpdateModuleName(type), name);
}

QTEST_GUILESS_MAIN(tst_FlagString)
#include "tst_flagstring.moc"

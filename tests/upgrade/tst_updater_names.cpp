// The display names the upgrade dialog and the Upgrade tab give the device
// types (the receiver's carries its band).

#include "qAppModel.h"
#include "qUpdater.h"

#include <QTest>

class tst_UpdaterNames : public QObject {
    Q_OBJECT
private slots:
    void moduleNames_data();
    void moduleNames();
};

void tst_UpdaterNames::moduleNames_data()
{
    QTest::addColumn<QString>("freq");
    QTest::addColumn<QStringList>("names"); // types 0..18
    const QStringList common{"",     "Main Controller", "IMU", "GPS", "LED", "", "", "PMU", "",
                             "#",    "NV08C",           "Glonass", "BTU", "", "R418TK-G7-5C", "",
                             "Gimbal CMU", "Gimbal IMU", ""};
    for (const char *freq : {"2.4G", "5.8G", ""}) {
        QStringList names = common;
        names[9] = QStringLiteral("Receiver-") + QLatin1String(freq);
        QTest::newRow(*freq ? freq : "no band") << QString::fromLatin1(freq) << names;
    }
}

void tst_UpdaterNames::moduleNames()
{
    QFETCH(QString, freq);
    QFETCH(QStringList, names);
    qAppModel::_instance->valueAt("receiver_freq") = freq;
    for (int type = 0; type <= 18; ++type)
        QCOMPARE(qUpdater::getUpdateModuleName(type), names[type]);
}

QTEST_GUILESS_MAIN(tst_UpdaterNames)
#include "tst_updater_names.moc"

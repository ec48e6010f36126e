// The display names the upgrade dialog and the Upgrade tab give the device
// types (the receiver's carries its band), and the sentences they are said
// in: the dialog's note while the service is asked and the tip for a tab
// the forced upgrade locked. In English those read as their pieces, one
// after another; in Chinese, for every device, each keeps to the rules of
// Chinese text (ChineseText.h), with no blank of the English pieces left
// beside a Chinese character.

#include "../pages/LayoutCheck.h"
#include "ChineseText.h"
#include "qAppModel.h"
#include "qUpdater.h"
#include "qUpgradePage.h"

#include <QTest>

class tst_UpdaterNames : public QObject {
    Q_OBJECT
private slots:
    void moduleNames_data();
    void moduleNames();
    void sentencesAroundTheNames_data();
    void sentencesAroundTheNames();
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

void tst_UpdaterNames::sentencesAroundTheNames_data()
{
    QTest::addColumn<QString>("lang");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("zh_CN") << "zh_CN";
}

void tst_UpdaterNames::sentencesAroundTheNames()
{
    QFETCH(QString, lang);
    layout::ScopedLanguage language(lang);
    QVERIFY(language.ok(lang));
    qAppModel::_instance->valueAt("receiver_freq") = QStringLiteral("2.4G");
    QStringList faults;
    int names = 0;
    for (int type = 0; type <= 18; ++type) {
        const QString name = qUpdater::getUpdateModuleName(type);
        if (name.isEmpty())
            continue;
        ++names;
        const QString note = qUpdater::checkingNote(type);
        const QString tip = qUpgradePage::mustUpdateTip(type);
        if (lang == QLatin1String("en_US")) {
            QCOMPARE(note, "Checking for " + name + " firmware updates, please wait...");
            QCOMPARE(tip, " You must update " + name + " firmware to new version.  ");
            continue;
        }
        for (const QString &sentence : {note, tip}) {
            QVERIFY2(chinese::hasHan(sentence) && sentence.contains(name), qPrintable(sentence));
            const QStringList found = chinese::joinedSentenceFaults(sentence);
            if (!found.isEmpty())
                faults << QStringLiteral("\"%1\": %2").arg(sentence, found.join(QStringLiteral("; ")));
        }
    }
    QCOMPARE(names, 12);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_UpdaterNames)
#include "tst_updater_names.moc"

/*
 * Checks a model that maps string keys to text, holds two integer statuses and writes its text
 * entries to an XML file. Apart from the first test, which looks at the static instance pointer,
 * the tests build a model of their own, so no value passes from one to the next. Text goes in
 * through the reference valueAt returns and comes out through another valueAt call or through
 * dumpToFile, whose output is read back from a temporary folder.
 */
#include "qAppModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_AppModel : public QObject {
    Q_OBJECT
private slots:
    void instanceExistsBeforeMain();
    void readingMissingKeyInsertsEmptyValue();
    void assignmentThroughReferenceIsSeenByNextRead();
    void referencesSurviveLaterInsertions();
    void statusesStartIdleAndAreIndependent();
    void dumpToFileWritesKeysInOrder();
    void dumpToFileMatchesGoldenText();
};

void tst_AppModel::instanceExistsBeforeMain()
{
    QVERIFY(qAppModel::_instance != nullptr);
}

void tst_AppModel::readingMissingKeyInsertsEmptyValue()
{
    qAppModel model;
    QTemporaryDir dir;
    const QString file = dir.filePath("before.xml");
    QVERIFY(model.dumpToFile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The dump taken before the read shows the key absent, so its appearance in the second dump
    // can only come from the valueAt call between them.
    QVERIFY(!f.readAll().contains("never_written"));

    QVERIFY(model.valueAt("never_written").isEmpty());

    const QString after = dir.filePath("after.xml");
    QVERIFY(model.dumpToFile(after));
    QFile g(after);
    QVERIFY(g.open(QIODevice::ReadOnly));
    const QByteArray xml = g.readAll();
    QVERIFY2(xml.contains("<never_written></never_written>") || xml.contains("<never_written/>"),
             xml.constData());
    model.valueAt("never_written") = QStringLiteral("x");
    QCOMPARE(model.valueAt("never_written"), QStringLiteral("x"));
}

void tst_AppModel::assignmentThroughReferenceIsSeenByNextRead()
{
    qAppModel model;
    QString &language = model.valueAt("language");
    language = QStringLiteral("zh_CN");
    QCOMPARE(model.valueAt("language"), QStringLiteral("zh_CN"));
    model.valueAt("language") = QStringLiteral("en_US");
    // Writes are checked in both directions, so valueAt has to hand out the stored string itself
    // and not a copy.
    QCOMPARE(language, QStringLiteral("en_US"));
}

void tst_AppModel::referencesSurviveLaterInsertions()
{
    qAppModel model;
    QString &series = model.valueAt("series");
    series = QStringLiteral("kelum_rivu");
    // Adding fw_0 to fw_199 gives the container cause to grow; one that moved its values would
    // leave series dangling.
    for (int i = 0; i < 200; ++i)
        model.valueAt("fw_" + std::to_string(i)) = QString::number(i);
    QCOMPARE(series, QStringLiteral("kelum_rivu"));
    // Equal text could also come from a copy, so the address is compared too.
    QCOMPARE(&model.valueAt("series"), &series);
}

void tst_AppModel::statusesStartIdleAndAreIndependent()
{
    qAppModel model;
    QCOMPARE(model.getAppStatus(), int(qAppModel::APP_STATUS_IDLE));
    QCOMPARE(model.getOperationStatus(), int(qAppModel::OPERATION_STATUS_IDLE));

    model.setAppStatus(qAppModel::APP_STATUS_LOADING);
    // The plain numbers pin the enum values: idle is 0 for both statuses, busy is 1 and loading is
    // 2.
    QCOMPARE(model.getOperationStatus(), 0);
    model.setOperationStatus(qAppModel::OPERATION_STATUS_BUSY);
    QCOMPARE(model.getAppStatus(), 2);
    model.setAppStatus(qAppModel::APP_STATUS_IDLE);
    QCOMPARE(model.getOperationStatus(), 1);
    QCOMPARE(model.getAppStatus(), 0);
}

void tst_AppModel::dumpToFileWritesKeysInOrder()
{
    qAppModel model;
    // Inserted in reverse alphabetical order, so a dump in insertion order would fail the position
    // checks.
    model.valueAt("software") = QStringLiteral("1.00");
    model.valueAt("language") = QStringLiteral("en_US");
    model.valueAt("doc_version") = QStringLiteral("0");
    QTemporaryDir dir;
    const QString file = dir.filePath("model.xml");
    QVERIFY(model.dumpToFile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.contains("<Assistant>"));
    const int doc = xml.indexOf("<doc_version>0</doc_version>");
    const int lang = xml.indexOf("<language>en_US</language>");
    const int soft = xml.indexOf("<software>1.00</software>");
    // A missing element gives index -1, which fails here, and in the two chained comparisons as
    // well.
    QVERIFY(doc > 0);
    QVERIFY(lang > doc);
    QVERIFY(soft > lang);
}

void tst_AppModel::dumpToFileMatchesGoldenText()
{
    qAppModel model;
    model.valueAt("b") = QStringLiteral("x<&y");
    model.valueAt("a") = QStringLiteral("1");
    QTemporaryDir dir;
    const QString file = dir.filePath("model.xml");
    {
        // The inner scope closes this file, so its bytes are on disk before dumpToFile opens the
        // same path.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'z')); // replaced, not overwritten in place
    }
    QVERIFY(model.dumpToFile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("<!DOCTYPE Assistant>\n"
                                     "<Assistant>\n"
                                     " <a>1</a>\n"
                                     " <b>x&lt;&amp;y</b>\n"
                                     "</Assistant>\n"));
    // Missing parent folders are not created; the call reports failure by returning false.
    QVERIFY(!model.dumpToFile(dir.filePath("no/such/folder/model.xml")));
}

QTEST_APPLESS_MAIN(tst_AppModel)
#include "tst_appmodel.moc"

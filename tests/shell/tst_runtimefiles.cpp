/*
 * Opens the files that belong beside the program and checks that they hold usable content: the
 * language list, a translation pack, help pages, tips and error texts. Every path starts at
 * appDir(), so the test program has to sit in the same folder as those files. The cases share no
 * state and may run in any order. The help, tip and error checks look at the en_US texts only.
 */
#include "QoxPushButton.h"
#include "qResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTranslator>

// The files the assistant reads from its own folder are there after a build:
// the language list, the compiled language packs and the help documents.
class tst_RuntimeFiles : public QObject {
    Q_OBJECT
private slots:
    void languageListNamesExistingPacks();
    void chinesePackTranslates_data();
    void chinesePackTranslates();
    void helpPagesExist_data();
    void helpPagesExist();
    void tipFilesExist();
    void errorTextsStartWithTheirTitle();

private:
    // The folder of the executable, not the working directory, so the result does not depend on
    // where the test is started from.
    static QString appDir() { return QCoreApplication::applicationDirPath(); }
};

// Walks the child elements of the root, checks each entry's attributes and its pack file, and
// compares the collected languages at the end.
void tst_RuntimeFiles::languageListNamesExistingPacks()
{
    QFile file(appDir() + "/config.xml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&file));
    const QDomElement root = doc.documentElement();
    // toInt() gives 0 for a missing attribute or one that is not a number, so both fail here.
    QVERIFY(root.attribute("count").toInt() >= 1);
    QList<QLocale::Language> languages;
    // Steps over elements only; comments and text between them are skipped. A null element ends
    // the loop.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QVERIFY(!e.attribute("MenuText").isEmpty());
        QVERIFY(!e.attribute("value").isEmpty());
        // Only the language part is kept, so zh_CN counts as Chinese. A name QLocale cannot read
        // becomes the C locale and fails the comparison below.
        languages << QLocale(e.attribute("shortName")).language();
        QVERIFY2(QFile::exists(appDir() + "/language/" + e.attribute("file")),
                 qPrintable(e.attribute("file")));
    }
    // Order and number count too, so a new language has to be added here. The extra parentheses
    // keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(languages, (QList<QLocale::Language>{QLocale::English, QLocale::Chinese}));
    QCOMPARE(root.firstChildElement().attribute("MenuText"), QString("English"));
}

void tst_RuntimeFiles::chinesePackTranslates_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("switch text") << "QoxPushButton" << "NORM" << QString::fromUtf8("正向");
    QTest::newRow("page name") << "qResources" << "View" << QString::fromUtf8("查看");
    QTest::newRow("trailing blank kept") << "qResources" << "Press Enter to Write. "
                                         << QString::fromUtf8("按回车键写入。 ");
    // Style sheets and picture paths pass through translation unchanged.
    QTest::newRow("style unchanged")
        << "qResources" << "QLabel {font:bold 12px \"Lucida Grande\";color:white}"
        << "QLabel {font:bold 12px \"Lucida Grande\";color:white}";
}

void tst_RuntimeFiles::chinesePackTranslates()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    // The translator is loaded but not installed, so the other cases keep running untranslated.
    QVERIFY(translator.load(appDir() + "/language/kelum_zh_CN.qm"));
    // Asked directly, a translator returns an empty string for an unknown text; the fallback to
    // the source happens only in tr(). The "style unchanged" row therefore passes only if the pack
    // really has an entry for the sheet.
    QCOMPARE(translator.translate(qPrintable(context), qPrintable(source)), expected);
}

// The items are file names without their ending, so upper and lower case matter on file systems
// that tell them apart.
void tst_RuntimeFiles::helpPagesExist_data()
{
    QTest::addColumn<QString>("item");
    // Page and container items, and a few widget items of each basic page.
    for (const char *item : {"view", "Basic", "Advanced", "tools", "Info", "upgrade", "Aircraft",
                             "Mounting", "Remote_Control", "Remote_Control_Extend", "Gain",
                             "Gain_BasicParameters", "Gain_AdvanceParameters", "Motor", "FailSafe",
                             "IOC", "Gimbal", "Voltage", "Aircraft_OctoRotorX", "receiver_ppm",
                             "Mounting_MountingLocation", "atti_roll", "vertical_v"})
        QTest::newRow(item) << QString(item);
}

void tst_RuntimeFiles::helpPagesExist()
{
    QFETCH(QString, item);
    QFile page(appDir() + "/doc/en_US/" + item + ".html");
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains("<h1>"));
    // Counted in bytes. A page with little more than its heading is too short to pass.
    QVERIFY(html.size() > 200);
}

void tst_RuntimeFiles::tipFilesExist()
{
    // Tips are looked up under the item of the sub-page in view.
    for (const char *tip : {"Aircraft/Aircraft_QuadRotorX", "Remote_Control/TxCali_btn_start",
                            "Mounting/controller_orientation", "Gain/basic_pitch"}) {
        QFile file(appDir() + "/doc/en_US/tips/" + tip + ".tips");
        QVERIFY2(file.open(QIODevice::ReadOnly), tip);
        // Trimmed first, so a file of blanks and line ends counts as empty.
        QVERIFY(!file.readAll().trimmed().isEmpty());
    }
}

void tst_RuntimeFiles::errorTextsStartWithTheirTitle()
{
    const QDir dir(appDir() + "/doc/en_US/errorcode");
    const QStringList files = dir.entryList({"*.txt"});
    // A missing folder also gives an empty list, and the loop would then pass without having
    // checked anything.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // readLine() moves the file position on, so the readAll() after it returns only what
        // follows the title.
        const QString title = QString::fromUtf8(file.readLine()).trimmed();
        const QString body = QString::fromUtf8(file.readAll());
        // The part of the file name before the first dot must occur in the title: for "7.txt" that
        // would be "7".
        QVERIFY2(title.contains(name.section('.', 0, 0)), qPrintable(name));
        QVERIFY(!body.trimmed().isEmpty());
    }
}

// Creates a QCoreApplication only, which is enough here because no case builds a widget; the test
// runs without a display.
QTEST_GUILESS_MAIN(tst_RuntimeFiles)
#include "tst_runtimefiles.moc"

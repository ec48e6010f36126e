// The program's one door to the desktop's browser. Fault model: the desktop
// may have no browser or refuse an address. The program then tells the user
// in a warning box over the window the link was in, with the address whole,
// as plain selectable text (to be copied into a browser by hand), and goes
// on; an address that is no web address never reaches the desktop.
#include "WebLink.h"
#include "DesktopStub.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

class tst_UrlOpener : public QObject {
    Q_OBJECT
private slots:
    void open_data();
    void open();
    void labelLinks_data();
    void labelLinks();
};

void tst_UrlOpener::open_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<bool>("handedOn");
    QTest::newRow("web address, opened") << "https://help.kelum.test/main/en_US" << true << true;
    QTest::newRow("web address, not opened") << "http://127.0.0.1:8808/help/main/zh_CN" << false << true;
    QTest::newRow("query with markup, not opened")
        << "https://help.kelum.test/p?a=1&b=%3Cb%3Ex%3C/b%3E" << false << true;
    QTest::newRow("file address") << "file:///etc/passwd" << false << false;
    QTest::newRow("script address") << "javascript:alert(1)" << false << false;
    QTest::newRow("no host") << "http:///path" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void tst_UrlOpener::open()
{
    QFETCH(QString, address);
    QFETCH(bool, desktopOpens);
    QFETCH(bool, handedOn);
    QWidget window;
    DesktopStub desktop(desktopOpens);
    const bool opened = UrlOpener::open(address, &window);
    QCOMPARE(opened, handedOn && desktopOpens);
    QCOMPARE(desktop.handed.size(), handedOn ? 1 : 0);
    if (handedOn)
        QCOMPARE(desktop.handed.first().toString(), address);
    if (handedOn && !desktopOpens)
        QVERIFY2(desktop.toldNotOpened(address, &window),
                 qPrintable(desktop.boxes.isEmpty() ? QStringLiteral("no box") : desktop.boxes.first().text));
    else
        QCOMPARE(desktop.boxes.size(), 0);
}

// A label whose links go through the door, clicked by the user inside a
// window: the box, when the desktop does not open the link, is over that
// window.
void tst_UrlOpener::labelLinks_data()
{
    QTest::addColumn<bool>("desktopOpens");
    QTest::newRow("opened") << true;
    QTest::newRow("not opened") << false;
}

void tst_UrlOpener::labelLinks()
{
    QFETCH(bool, desktopOpens);
    const QString address = QStringLiteral("https://help.kelum.test/tools/en_US?x=1&y=2");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(&window);
    layout->addWidget(label);
    UrlOpener::routeLinks(label);
    label->setText(weblink::anchor(address, QStringLiteral("OnLine Help")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DesktopStub desktop(desktopOpens);
    QVERIFY(clickLink(label));
    QCOMPARE(desktop.handed, QList<QUrl>{QUrl(address)});
    if (desktopOpens)
        QCOMPARE(desktop.boxes.size(), 0);
    else
        QVERIFY(desktop.toldNotOpened(address, &window));
}

QTEST_MAIN(tst_UrlOpener)
#include "tst_urlopener.moc"

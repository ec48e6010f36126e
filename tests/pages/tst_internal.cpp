// The internal (factory) page in its container, against the simulated
// controller on a real pty: the form, the reply intake, the flag, GPS,
// hardware-id and ping writes, port opening and the receive dump, the
// upgrade targets and the CAN loader entry, the gimbal firmware queue, and
// screenshots in both languages.

#include "PageRig.h"
#include "DevUpgrade.h"
#include "FileChooser.h"
#include "LayoutCheck.h"
#include "LogCapture.h"
#include "PageContainers.h"
#include "StdoutCapture.h"
#include "ToolsPages.h"
#include "WaitBound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSerialPortInfo>
#include <QSettings>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTranslator>

using rig::Rig;

namespace {
// QObject::receivers() is protected; the count of connections to a signal
// tells a slot bound twice from one bound once.
struct ReceiverCount : QObject {
    static int of(QObject *o, const char *signal) { return static_cast<ReceiverCount *>(o)->receivers(signal); }
};

// Two digits make one byte, so the sixteen-digit literals below are eight-byte flag records;
// "0581..." starts with the bytes 0x05 and 0x81.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Handed to the screen check in screens(). Widgets are named here by object name, so renaming one
// in the form means renaming it here as well.
const layout::Allow kInternalScreen{
    {},
    // The form stacks its right-hand groups with one pixel of frame shared.
    {{"gB_GPS", "groupBox_Device_Info"}, {"groupBox_Device_Info", "groupBox_10"}},
    // Four device buttons sit below the page's edge by design.
    {"BTN_NV08C", "BTN_GLONASS", "BTN_GPS", "BTN_RADIO"},
    {"tabWidget"},
};
} // namespace

// Qt Test runs the slots in the order they are declared, and these tests lean on that. The form
// tests come first, connectingShowsTheHandshakeDevice() opens the link, and later tests expect it
// open. A test that closes the link, changes the handshake order or edits a shared field puts it
// back before it ends.
class TestInternal : public QObject {
    Q_OBJECT
private:
    // Owns the page's container from initTestCase() on, besides running the simulated controller.
    Rig r;
    // The page is not handed this object, yet its upgrade buttons change the fields of this very
    // instance. Tests put marker values in the fields and look at what a click made of them.
    std::unique_ptr<uvo::DevUpgrade> engine;
    // Borrowed from the container that r owns; it must not be deleted here.
    qInternalPage *page = nullptr;

    // The search starts at page, so widgets of the second page that screens() builds are not found
    // this way.
    template <class T>
    T *w(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    // This is the live cache, not a copy: two calls around a reply see different contents. A test
    // that needs the earlier state takes its bytes first, as wrongLengthsChangeNothing() does.
    uvo::GlobalDataCache &cache() const { return *Singleton<uvo::GlobalDataCache>::_instance; }
    QByteArray cachedFlag() const { return rig::bytesOf(cache().canFlag); }

    // The controller holds 'record' and the page has read and shown it.
    void loadFlag(const QByteArray &record)
    {
        // The record has to be in the simulator before the page is entered, since entering sends
        // the read that it answers.
        r.sim.setRecord(uvo::cmd_can_flag_ack, record);
        page->PageEnter();
        // The cache may already equal the record from an earlier test, so the comparison alone
        // could pass too soon; the pending flag shows that the page has caught up as well. The
        // label is the last proof: it shows the first byte in binary without leading zeros, so
        // 0x05 gives "101".
        QVERIFY(QTest::qWaitFor([&] { return cachedFlag() == record && !page->updatePending(); }, testwait::kEventMs));
        QTRY_COMPARE_WITH_TIMEOUT(w<QLabel>("label_2")->text(), QString::number(quint8(record[0]), 2),
                                  testwait::kEventMs);
    }
    // An unsolicited reply whose length field is one too long.
    void sendLong(quint16 id, int recordSize)
    {
        // The record follows one leading zero byte in a reply. For an eight-byte record this sends
        // 1 + 9 bytes, the surplus one being part of the 0x5a filling, which would stand out in
        // the cache if the page took it.
        r.sim.sendUnsolicited(id, QByteArray(1, '\0') + QByteArray(recordSize + 1, '\x5a'));
    }
    // The order matters at the next handshake, so it is set before the link is reopened. It stays
    // in force for the tests that follow until it is set again.
    void reopenWith(kelumsim::HandshakeOrder order)
    {
        r.sim.setHandshakeOrder(order);
        QVERIFY(r.reopen());
        r.settle(100);
    }

private slots:
    void initTestCase()
    {
        // Fonts come before the page is built, because the widths checked and the screenshots
        // taken later depend on them.
        layout::useProgramFonts();
        QVERIFY(r.start(0, 27));
        // The engine exists before the page does, so no click can come before it.
        engine.reset(new uvo::DevUpgrade);
        auto *base = new qInternalPageBase(nullptr, 0, 0, 27);
        // The container passes to the rig here; base and page stay usable as plain pointers until
        // the rig lets it go.
        r.container.reset(base);
        page = base->pInternalPage;
        QVERIFY(page);
        QCOMPARE(base->pageCount(), 1);
        base->show();
        base->focusPage(0);
        // Later tests set the focus and type keys, which needs a window that is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(base));
    }
    void cleanupTestCase()
    {
        // The rig stops before the engine is freed, so whatever the page does up to then still
        // finds its engine.
        r.stop();
        engine.reset();
    }
    // Qt Test calls this before each data row too, so a fault set up in one row does not reach the
    // next.
    void init() { r.sim.clearFaults(); }

    // --- form ----------------------------------------------------------------------

    void formBeforeConnecting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        // The widget's object name doubles as the row name, so a failure names the widget. The
        // caption goes through fromUtf8 because one of them is Chinese.
        auto row = [](const char *n, const char *k, const char *c) { QTest::newRow(n) << QString(n) << QString(k) << QString::fromUtf8(c); };
        row("gB_GPS", "QGroupBox", "GPS");
        // The trailing space belongs to the caption and the comparison is exact.
        row("groupBox_bit", "QGroupBox", "bit ");
        row("groupBox_Device_Info", "QGroupBox", "Device info Set");
        row("groupBox_10", "QGroupBox", "Upgrade");
        row("groupBox", "QGroupBox", "Device");
        row("groupBox_EXP", "QGroupBox", "CAN / GPS");
        row("groupBox_Product", "QGroupBox", "Product");
        row("groupBoxbit", "QGroupBox", "1");
        row("groupBox_9", "QGroupBox", "8");
        row("pushButtonUpdateGimbal", "QPushButton", "Upgrade (Gimbal)");
        row("pushButtonSetGpsVersion", "QPushButton", "write");
        // This is the text the form is built with, on a label that starts hidden. By the time a
        // successful version write shows the label it reads "Successful", as
        // gpsVersionWriteAndEcho() checks.
        row("label_12", "QLabel", "写入成功");
        row("checkBox_CAN", "QCheckBox", "CAN");
        row("checkBox_GPS", "QCheckBox", "GPS");
        row("checkBox_KELUM", "QCheckBox", "KELUM");
        row("checkBox_SORVANE", "QCheckBox", "Sorvane");
        row("checkBox_KELULITE", "QCheckBox", "SORVANE Vision");
        row("pushButtonDump", "QPushButton", "use iodump.txt");
        row("label_14", "QLabel", "Device ID(HEX):");
        row("label", "QLabel", "Hardware ID:");
        row("pushButton_HWID_LEDSet", "QPushButton", "Write");
        row("label_13", "QLabel", "Result:");
        row("label_Device_HWID", "QLabel", "--------");
        row("BTN_MC", "QPushButton", "MC");
        row("BTN_LED", "QPushButton", "LED");
        row("BTN_IMU", "QPushButton", "IMU");
        row("BTN_GCU", "QPushButton", "GCU");
        row("BTN_BLUETOOTH", "QPushButton", "BTU");
        row("BTN_PMU", "QPushButton", "PMU");
        row("BTN_RECEIVER", "QPushButton", "Receiver");
        row("BTN_GIMBAL_IMU", "QPushButton", "GimbalIMU");
        row("BTN_CMU", "QPushButton", "CMU");
        row("label_78", "QLabel", "Device ID(HEX):");
        row("BTN_PING", "QPushButton", "Ping");
        row("pushButtonTest", "QPushButton", "Entry");
        row("pushButtonUpdate", "QPushButton", "Upgrade");
        row("BTN_OPEN", "QPushButton", "Open");
        row("BTN_TEST", "QPushButton", "Test");
        row("BTN_NV08C", "QPushButton", "NV08C");
        row("BTN_GLONASS", "QPushButton", "Glonass");
        row("BTN_GPS", "QPushButton", "GPS");
        row("BTN_RADIO", "QPushButton", "Radio");
        row("label_9", "QLabel", "Bit7");
        row("label_8", "QLabel", "Bit0");
        row("label_16", "QLabel", "Bit7");
        row("label_22", "QLabel", "Bit0");
        row("label_69", "QLabel", "Bit7");
        row("label_76", "QLabel", "Bit0");
        row("label_77", "QLabel", "bit value");
        row("PB_CAN", "QPushButton", "write");
        row("PB_CAN_8", "QPushButton", "write");
    }
    void formBeforeConnecting()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        // The widget is looked up as a plain QWidget and its class checked afterwards, so a
        // missing widget and one of the wrong kind fail at different lines.
        QWidget *widget = page->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        QVERIFY(widget->inherits(qPrintable(kind)));
        // Push buttons and check boxes both go through the QAbstractButton branch. A widget of any
        // other class would leave the text empty and fail against its caption.
        QString text;
        if (auto *g = qobject_cast<QGroupBox *>(widget))
            text = g->title();
        else if (auto *b = qobject_cast<QAbstractButton *>(widget))
            text = b->text();
        else if (auto *l = qobject_cast<QLabel *>(widget))
            text = l->text();
        if (name != "label_Device_HWID") // filled by the handshake once connected
            QCOMPARE(text, caption);
    }

    void bitBoxes()
    {
        QCOMPARE(page->objectName(), QString("qInternalPage"));
        for (int byte = 0; byte < 8; ++byte) {
            // The first byte's boxes carry no suffix and the others count from two: bit 3 of the
            // first byte is SpinBit3, bit 3 of the third byte is SpinBit3_3.
            const QString suffix = byte ? QString("_%1").arg(byte + 1) : QString();
            for (int bit = 0; bit < 8; ++bit) {
                auto *box = page->findChild<QoxSpinBox *>(QString("SpinBit%1%2").arg(bit).arg(suffix));
                QVERIFY(box);
                QCOMPARE(box->minimum(), 0);
                QCOMPARE(box->maximum(), 1);
                QCOMPARE(box->width(), 30);
                box->setValue(2); // refused by the range
                // Either 0 or 1 passes, so the test does not settle whether the box clamps the
                // value or keeps its old one. What the boxes hold afterwards does not matter, as
                // loadFlag() refills them.
                QVERIFY(box->value() <= 1);
            }
        }
        auto *tabs = w<QTabWidget>("tabWidget");
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QString("1-4"));
        QCOMPARE(tabs->tabText(1), QString("5-8"));
        QCOMPARE(tabs->currentIndex(), 0);
    }

    void stateAfterConstruction()
    {
        // isVisibleTo(page) asks whether the widget would show if the page did, so the answer does
        // not depend on the container's own state.
        QVERIFY(!w<QProgressBar>("progressBar")->isVisibleTo(page));
        QVERIFY(!w<QPushButton>("pushButtonUpdateGimbal")->isVisibleTo(page));
        QVERIFY(!w<QLabel>("label_12")->isVisibleTo(page));
        QVERIFY(w<QGroupBox>("groupBox_bit")->isVisibleTo(page));
        QVERIFY(w<QGroupBox>("gB_GPS")->isVisibleTo(page));
        QVERIFY(w<QGroupBox>("groupBox_EXP")->isEnabled());
        QCOMPARE(w<QLineEdit>("lineEdit_2")->text(), QString("1"));
        // Two characters are the two hexadecimal digits of one device id byte.
        QCOMPARE(w<QLineEdit>("lineEdit")->maxLength(), 2);
        QCOMPARE(w<QLineEdit>("lineEdit_2")->maxLength(), 2);
        QCOMPARE(w<QLineEdit>("lineEdit_LED_HWID")->maxLength(), 10);
        // After C++ unescaping the mask reads \0\x, which makes "0x" literal text instead of mask
        // characters. Each H takes one hexadecimal digit, and the part after the semicolon makes 0
        // the blank, so an untouched field already displays four zero bytes.
        QCOMPARE(w<QLineEdit>("GpsVersion")->inputMask(), QString("\\0\\x HH HH HH HH;0"));
        QCOMPARE(w<QLineEdit>("GpsVersion")->displayText(), QString("0x 00 00 00 00"));
        // This second field is for the version the controller echoes, not for typing.
        QVERIFY(!w<QLineEdit>("GpsVersion_2")->isEnabled());
        auto *dump = w<QPushButton>("pushButtonDump");
        QVERIFY(dump->isCheckable());
        QVERIFY(!dump->isChecked());
        QCOMPARE(dump->focusPolicy(), Qt::NoFocus);
        QVERIFY(w<QComboBox>("comboBox_Device")->isEditable());
        QCOMPARE(w<QComboBox>("comboBox_Device")->maxCount(), 255);
        for (const char *box : {"checkBox_CAN", "checkBox_GPS", "checkBox_KELUM", "checkBox_SORVANE", "checkBox_KELULITE"})
            QVERIFY(!w<QCheckBox>(box)->isChecked());
    }

    // Every button's clicked() reaches exactly one slot: the page's by-name
    // slots and the constructor's connections are made once each.
    void eachClickBoundOnce()
    {
        // A slot that is connected by its name and again by hand would run twice on a click, and a
        // toggle or a write would then happen twice. The list mixes check boxes, plain buttons and
        // upgrade buttons.
        const char *names[] = {"checkBox_CAN", "checkBox_GPS", "checkBox_KELUM", "checkBox_SORVANE",
                               "checkBox_KELULITE", "BTN_TEST", "BTN_OPEN", "BTN_PING", "pushButtonTest",
                               "pushButtonUpdate", "pushButtonDump", "pushButton_HWID_LEDSet",
                               "pushButtonUpdateGimbal", "pushButtonSetGpsVersion", "PB_CAN", "PB_CAN_5", "BTN_MC",
                               "BTN_GPS", "BTN_GIMBAL_IMU"};
        // The count must be exactly one, so an unconnected button fails too. The signature has to
        // be clicked(bool), the form the signal is declared in. A QSignalSpy on one of these
        // buttons would count as a receiver, so none may be alive here.
        for (const char *name : names)
            QVERIFY2(ReceiverCount::of(w<QAbstractButton>(name), SIGNAL(clicked(bool))) == 1, name);
    }

    void returnClicksItsButton_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::newRow("GPS version") << "GpsVersion" << "pushButtonSetGpsVersion";
        QTest::newRow("hardware id") << "lineEdit_LED_HWID" << "pushButton_HWID_LEDSet";
        QTest::newRow("ping id") << "lineEdit_2" << "BTN_PING";
    }
    void returnClicksItsButton()
    {
        QFETCH(QString, field);
        QFETCH(QString, button);
        // The link is not open yet and the hardware id field is empty, so a click may bring up a
        // message box; the log takes it instead of a user.
        rig::BoxLog boxes;
        boxes.install();
        auto *b = page->findChild<QPushButton *>(button);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        QLineEdit *edit = page->findChild<QLineEdit *>(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // wait() sees only a signal that arrives after it is called. The click must therefore come
        // through the event loop once the key event is over, not from inside it.
        QVERIFY(clicked.wait(testwait::kEventMs));
        QCOMPARE(clicked.size(), 1);
    }

    // --- intake ----------------------------------------------------------------------

    void connectingShowsTheHandshakeDevice()
    {
        // This opens the link that the tests below use.
        QVERIFY(r.open());
        const auto devices = r.sim.canDevices();
        QByteArray hwid;
        // The expected id is taken from the simulator's own device of type 8, so the test holds
        // whatever id that device is given.
        for (const auto &d : devices)
            if (d.type == 8)
                hwid = d.hwId;
        // Guards the comparison below: with no such device in the simulator the expected text
        // would be empty.
        QVERIFY(!hwid.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(int(cache().deviceInfo.nDeviceId), 8, testwait::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(w<QLabel>("label_Device_HWID")->text(), QString::fromLatin1(hwid),
                                  testwait::kEventMs);
        // Shown as the hexadecimal digits a write reads it as.
        QCOMPARE(w<QLineEdit>("lineEdit")->text(), QString("08"));
    }

    // A device's id is shown as the two hexadecimal digits the hardware-id
    // write reads the field as: what is shown is what is written.
    void deviceIdShownAsWritten_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shown");
        // Each row rules out a different mistake. 0x1A would read 26 in decimal, 0x0C needs its
        // leading zero and a capital letter, and 0x10 shown as "16" or read back as ten would name
        // another device.
        QTest::newRow("0x1A") << 0x1A << "1A";
        QTest::newRow("0x0C") << 0x0C << "0C";
        QTest::newRow("0x10") << 0x10 << "10";
    }
    void deviceIdShownAsWritten()
    {
        QFETCH(int, id);
        QFETCH(QString, shown);
        // Eight fixed letters and the two digits make the ten characters of a hardware id. The id
        // differs from row to row, so when the label shows it, this row's reply has arrived.
        const qox::tagDeviceInfo info = internal::hardwareIdRecord(quint8(id), "ABCDEFGH" + shown);
        r.reply(uvo::cmd_device_info_ack, rig::bytesOf(info));
        QTRY_COMPARE_WITH_TIMEOUT(w<QLabel>("label_Device_HWID")->text(), "ABCDEFGH" + shown, testwait::kEventMs);
        QCOMPARE(w<QLineEdit>("lineEdit")->text(), shown);
        // A valid hardware id is needed here, otherwise the click is refused and no frame goes
        // out.
        w<QLineEdit>("lineEdit_LED_HWID")->setText("LED-XY-007");
        const int from = r.mark();
        w<QPushButton>("pushButton_HWID_LEDSet")->click();
        QVERIFY(r.waitFrames(uvo::cmd_device_info_write, from));
        // The first parameter byte is the device id. The cast to quint8 keeps a value above 0x7F
        // from turning negative where char is signed.
        QCOMPARE(int(quint8(r.frames(uvo::cmd_device_info_write, from).first().params()[0])), id);
    }

    void enteringReadsTheFlagRecord()
    {
        const int from = r.mark();
        r.container->doEnterPage();
        QVERIFY(r.waitFrames(uvo::cmd_can_flag_read, from));
        // A read carries no parameters, so 34 bytes is the bare frame. The other sizes checked in
        // these tests follow from it: a flag write is 34 + 8 = 42 bytes.
        QCOMPARE(r.frames(uvo::cmd_can_flag_read, from).first().bytes.size(), 34);
        QTRY_VERIFY_WITH_TIMEOUT(page->canFlagReceived(), testwait::kEventMs);
        r.container->doLeavePage();
    }

    void flagRecordShown()
    {
        // 0x05 is binary 101: bits 0 and 2 are set, and bit 0 is what checks CAN rather than GPS.
        // The second byte, 0x81, is 10000001 and selects SORVANE. A zero byte is shown as a single
        // "0", not as eight digits.
        loadFlag(hex("0581000000000000"));
        QCOMPARE(w<QLabel>("label_2")->text(), QString("101"));
        QCOMPARE(w<QLabel>("label_15")->text(), QString("10000001"));
        QCOMPARE(w<QLabel>("label_77")->text(), QString("0"));
        QVERIFY(w<QCheckBox>("checkBox_CAN")->isChecked());
        QVERIFY(!w<QCheckBox>("checkBox_GPS")->isChecked());
        QVERIFY(w<QCheckBox>("checkBox_SORVANE")->isChecked());
        QVERIFY(!w<QCheckBox>("checkBox_KELUM")->isChecked());
        QVERIFY(!w<QCheckBox>("checkBox_KELULITE")->isChecked());
        QCOMPARE(w<QoxSpinBox>("SpinBit0")->value(), 1);
        QCOMPARE(w<QoxSpinBox>("SpinBit1")->value(), 0);
        QCOMPARE(w<QoxSpinBox>("SpinBit2")->value(), 1);
        QCOMPARE(w<QoxSpinBox>("SpinBit0_2")->value(), 1);
        QCOMPARE(w<QoxSpinBox>("SpinBit7_2")->value(), 1);
        QCOMPARE(w<QoxSpinBox>("SpinBit6_2")->value(), 0);
    }

    void productBoxes_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("checked");
        // Three different second bytes lead to KELUM: besides 0x80 also 0x00 and 0x42, which
        // belong to no box. 0x81 and 0x87 alone among these rows pick another product.
        QTest::newRow("0x80") << hex("0080000000000000") << "checkBox_KELUM";
        QTest::newRow("0x00") << hex("0000000000000000") << "checkBox_KELUM";
        QTest::newRow("0x42") << hex("0042000000000000") << "checkBox_KELUM";
        QTest::newRow("0x81") << hex("0081000000000000") << "checkBox_SORVANE";
        QTest::newRow("0x87") << hex("0087000000000000") << "checkBox_KELULITE";
    }
    void productBoxes()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, checked);
        loadFlag(record);
        // Going through all three boxes proves that exactly one is checked, not merely that the
        // right one is.
        for (const char *box : {"checkBox_KELUM", "checkBox_SORVANE", "checkBox_KELULITE"})
            QCOMPARE(w<QCheckBox>(box)->isChecked(), checked == box);
        // The first byte is zero in each row, so bit 0 is clear, which means GPS.
        QVERIFY(w<QCheckBox>("checkBox_GPS")->isChecked());
        QVERIFY(!w<QCheckBox>("checkBox_CAN")->isChecked());
    }

    void wrongLengthsChangeNothing_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("recordSize");
        // The sizes are those of the correct records; sendLong() adds the surplus byte.
        QTest::newRow("0x0504") << int(uvo::cmd_can_flag_ack) << 8;
        QTest::newRow("0x0602") << int(uvo::cmd_gps_version_ack) << 12;
        QTest::newRow("0x0FB2") << int(uvo::cmd_device_info_ack) << 32;
    }
    void wrongLengthsChangeNothing()
    {
        QFETCH(int, id);
        QFETCH(int, recordSize);
        loadFlag(hex("0581000000000000"));
        // The whole cache is compared, not just the record concerned, so a long reply that spills
        // into a neighbouring record is noticed too.
        const QByteArray before = rig::bytesOf(&cache(), int(sizeof(uvo::GlobalDataCache)));
        const QString hwid = w<QLabel>("label_Device_HWID")->text();
        const QString version = w<QLineEdit>("GpsVersion_2")->text();
        // Capturing starts before the reply is sent, so the line cannot be missed.
        LogCapture log;
        sendLong(quint16(id), recordSize);
        // The length counts 30 bytes besides the parameters, and a reply has one leading byte
        // before its record, which makes 31. For the flag record of eight bytes the line reads
        // "Ack Len:40,desire Len:39". The id is printed in lower case, 0x0fb2 for the third row.
        const QString line = QString::asprintf("Ack Len:%d,desire Len:%d ,ID = 0x%.4x", 31 + recordSize + 1,
                                               31 + recordSize, id);
        QTRY_VERIFY2_WITH_TIMEOUT(log.messages().contains(line), qPrintable(log.text), testwait::kEventMs);
        // The log line shows that the reply was looked at; the pause leaves time for a wrong
        // update to reach the widgets before they are compared.
        r.settle(50);
        QCOMPARE(rig::bytesOf(&cache(), int(sizeof(uvo::GlobalDataCache))).toHex(), before.toHex());
        QCOMPARE(w<QLabel>("label_2")->text(), QString("101"));
        QCOMPARE(w<QLabel>("label_Device_HWID")->text(), hwid);
        QCOMPARE(w<QLineEdit>("GpsVersion_2")->text(), version);
    }

    // --- flag writes -------------------------------------------------------------------

    void flagWrites_data()
    {
        QTest::addColumn<QString>("trigger");
        // Names the one bit box that is flipped before the click; empty when the boxes stay as the
        // record filled them.
        QTest::addColumn<QString>("presetBox"); // a bit box changed before a write button
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("unchecked");
        // Cached: GPS, SORVANE, and bytes the page does not interpret.
        QTest::newRow("CAN") << "checkBox_CAN" << "" << hex("0581223344556677")
                             << QStringList{"checkBox_GPS"};
        // The cached record already means GPS, so the box is checked and the click toggles it off.
        // The write still goes out with bit 0 clear, and the SORVANE row behaves the same way.
        QTest::newRow("GPS, unchecking its box") << "checkBox_GPS" << "" << hex("0481223344556677")
                                                 << QStringList{"checkBox_CAN", "checkBox_GPS"};
        // The product rows replace the second byte and leave the first as cached: 0x80 for KELUM,
        // 0x81 for SORVANE, 0x87 for KELULITE.
        QTest::newRow("KELUM") << "checkBox_KELUM" << "" << hex("0480223344556677")
                               << QStringList{"checkBox_SORVANE", "checkBox_KELULITE"};
        QTest::newRow("SORVANE, unchecking its box") << "checkBox_SORVANE" << "" << hex("0481223344556677")
                                                     << QStringList{"checkBox_KELUM", "checkBox_KELULITE", "checkBox_SORVANE"};
        QTest::newRow("KELULITE") << "checkBox_KELULITE" << "" << hex("0487223344556677")
                                  << QStringList{"checkBox_KELUM", "checkBox_SORVANE"};
        // The first byte becomes 0x03 as a whole; it is not combined with the cached 0x04.
        QTest::newRow("Test") << "BTN_TEST" << "" << hex("0381223344556677") << QStringList{};
        QTest::newRow("write 1, boxes as read") << "PB_CAN" << "" << hex("0481223344556677") << QStringList{};
        // The flipped box lies in the third byte while the button pressed is the fifth. 0x22 is
        // 00100010, and setting bit 3 gives 00101010, which is 0x2a, so a write button sends the
        // boxes of the other bytes as well.
        QTest::newRow("write 5 sends all bytes") << "PB_CAN_5" << "SpinBit3_3" << hex("04812a3344556677")
                                                 << QStringList{};
        // 0x77 ends in a set bit; clearing bit 0 gives 0x76.
        QTest::newRow("write 8, a box cleared") << "PB_CAN_8" << "SpinBit0_8" << hex("0481223344556676")
                                                << QStringList{};
    }
    void flagWrites()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, presetBox);
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, unchecked);
        // Each row starts from the same record, whatever the row before has written.
        loadFlag(hex("0481223344556677"));
        if (!presetBox.isEmpty()) {
            auto *box = page->findChild<QoxSpinBox *>(presetBox);
            // A box holds 0 or 1, so this flips it.
            box->setValue(1 - box->value());
        }
        const int from = r.mark();
        page->findChild<QAbstractButton *>(trigger)->click();
        // Looked at straight after the click, before the event loop runs: the controller's answer
        // refills the boxes from the record and would hide what the click itself did.
        for (const QString &name : unchecked)
            QVERIFY2(!page->findChild<QCheckBox *>(name)->isChecked(), qPrintable(name));
        QVERIFY(r.waitFrames(uvo::cmd_can_flag_write, from));
        // The pause gives a second frame time to arrive, so that the count of one means something.
        r.settle(100);
        const auto frames = r.frames(uvo::cmd_can_flag_write, from);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].bytes.size(), 42);
        // The length field is four less than the frame's size, here and in the other frames whose
        // length is checked.
        QCOMPARE(int(frames[0].length), 38);
        QCOMPARE(frames[0].params().toHex(), sent.toHex());
        // The controller's answer shows the record as written.
        QTRY_COMPARE_WITH_TIMEOUT(cachedFlag().toHex(), sent.toHex(), testwait::kEventMs);
    }

    void noFlagWriteBeforeTheRecordCame_data()
    {
        QTest::addColumn<QString>("trigger");
        for (const char *t : {"checkBox_CAN", "checkBox_GPS", "checkBox_KELUM", "checkBox_SORVANE",
                              "checkBox_KELULITE", "BTN_TEST", "PB_CAN", "PB_CAN_7"})
            QTest::newRow(t) << QString(t);
    }
    void noFlagWriteBeforeTheRecordCame()
    {
        QFETCH(QString, trigger);
        // Reconnecting makes the page forget that it has a flag record, the state this test needs.
        // The simulator's record is replaced after that, so the page cannot have seen it.
        reopenWith(kelumsim::HandshakeOrder::InfoThenStatus);
        QVERIFY(!page->canFlagReceived());
        // A record unlike the form's, so that its arrival shows.
        const QByteArray stored = hex("a487f00f00000000");
        r.sim.setRecord(uvo::cmd_can_flag_ack, stored);
        auto *tip = w<QLabel>("label_tip");
        const int from = r.mark();
        page->findChild<QAbstractButton *>(trigger)->click();
        // The refused click sends a read instead of a write, which is how the page comes by the
        // record it lacks.
        QVERIFY(r.waitFrames(uvo::cmd_can_flag_read, from));
        // The user is told why nothing was written.
        QVERIFY(tip->isVisibleTo(page));
        QCOMPARE(tip->text(), QString("reading the flags, write again"));
        r.settle(150);
        QVERIFY(r.frames(uvo::cmd_can_flag_write, from).isEmpty());
        // The controller's copy is compared too: a write built from a form that had never been
        // filled would have overwritten it.
        QCOMPARE(r.sim.record(uvo::cmd_can_flag_ack).toHex(), stored.toHex());
        // The answer arms the writes again and refills the boxes from the
        // controller's record.
        QTRY_VERIFY_WITH_TIMEOUT(page->canFlagReceived(), testwait::kEventMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->updatePending(), testwait::kEventMs);
        // 0xa4 is 10100100. Bit 0 is clear, so GPS is checked, and the second byte, 0x87, checks
        // KELULITE. A check box toggles itself on a click even when nothing is written, so these
        // lines also prove that the refill put it back.
        QCOMPARE(w<QLabel>("label_2")->text(), QString("10100100"));
        QVERIFY(!w<QCheckBox>("checkBox_CAN")->isChecked());
        QVERIFY(w<QCheckBox>("checkBox_GPS")->isChecked());
        QVERIFY(w<QCheckBox>("checkBox_KELULITE")->isChecked());
        QVERIFY(!w<QCheckBox>("checkBox_KELUM")->isChecked());
        QVERIFY(!w<QCheckBox>("checkBox_SORVANE")->isChecked());
        QCOMPARE(w<QoxSpinBox>("SpinBit7")->value(), 1);
        QCOMPARE(w<QoxSpinBox>("SpinBit0")->value(), 0);
        // The third byte is 0xf0: its low four bits are clear and its high four set, so bits 3 and
        // 4 differ.
        QCOMPARE(w<QoxSpinBox>("SpinBit3_3")->value(), 0);
        QCOMPARE(w<QoxSpinBox>("SpinBit4_3")->value(), 1);
        // Writing again writes, and the tip goes.
        const int again = r.mark();
        // The count is taken before the click, so an answer that comes quickly is still counted as
        // new.
        const int answers = r.replies.of(uvo::cmd_can_flag_ack);
        page->findChild<QAbstractButton *>(trigger)->click();
        QVERIFY(r.waitFrames(uvo::cmd_can_flag_write, again));
        QVERIFY(!tip->isVisibleTo(page));
        // The controller's answer to the write (the write may equal the
        // cached record, so only the answer itself shows it came).
        QTRY_VERIFY_WITH_TIMEOUT(r.replies.of(uvo::cmd_can_flag_ack) > answers, testwait::kEventMs);
        const QByteArray written = r.frames(uvo::cmd_can_flag_write, again).first().params();
        QCOMPARE(cachedFlag().toHex(), written.toHex());
    }

    // --- GPS version -----------------------------------------------------------------

    void gpsVersionWriteAndEcho()
    {
        auto *field = w<QLineEdit>("GpsVersion");
        auto *notice = w<QLabel>("label_12");
        // Entering the page hides a notice left from before, as gpsEchoOfAnotherVersion() shows.
        page->PageEnter();
        field->setFocus();
        // Positions 0 to 2 hold the fixed "0x " of the mask, so the first digit goes in at 3.
        // Typing passes over the spaces between the bytes by itself.
        field->setCursorPosition(3);
        QTest::keyClicks(field, "01020A00");
        QCOMPARE(field->displayText(), QString("0x 01 02 0A 00"));
        const int from = r.mark();
        w<QPushButton>("pushButtonSetGpsVersion")->click();
        QVERIFY(r.waitFrames(uvo::cmd_gps_version_write, from));
        const auto frame = r.frames(uvo::cmd_gps_version_write, from).first();
        QCOMPARE(frame.bytes.size(), 38);
        // The version 0x01020A00 travels with its low byte first: 00 0a 02 01. These four bytes
        // are all the parameters, hence the frame of 34 + 4 = 38 bytes.
        QCOMPARE(frame.params().toHex(), QByteArray("000a0201"));
        QTRY_COMPARE_WITH_TIMEOUT(w<QLineEdit>("GpsVersion_2")->displayText(), QString("0x 01 02 0a 00"),
                                  testwait::kEventMs);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisibleTo(page), testwait::kEventMs);
        QCOMPARE(notice->text(), QString("Successful"));
        // The ticks are driven by hand, so the notice's life is counted and not timed: it outlasts
        // eleven ticks and goes at the twelfth.
        for (int tick = 1; tick <= 11; ++tick)
            page->PageTick();
        QVERIFY(notice->isVisibleTo(page));
        page->PageTick();
        QVERIFY(!notice->isVisibleTo(page));

        // An echo with no write pending shows the version but no notice.
        qox::tagGpsVersion v{{0x01020A00, 7, 8}};
        r.reply(uvo::cmd_gps_version_ack, rig::bytesOf(v));
        QTRY_COMPARE_WITH_TIMEOUT(cache().gpsVersion.nVersion[1], 7u, testwait::kEventMs);
        r.settle(50);
        QVERIFY(!notice->isVisibleTo(page));
    }

    void gpsEchoOfAnotherVersion()
    {
        auto *field = w<QLineEdit>("GpsVersion");
        page->PageEnter();
        // Zero differs from the version the previous test left in the echo field, so the wait
        // below cannot pass on the old text.
        field->setText("0x00000000");
        const int from = r.mark();
        w<QPushButton>("pushButtonSetGpsVersion")->click();
        QVERIFY(r.waitFrames(uvo::cmd_gps_version_write, from));
        QCOMPARE(r.frames(uvo::cmd_gps_version_write, from).first().params().toHex(), QByteArray("00000000"));
        QTRY_COMPARE_WITH_TIMEOUT(w<QLineEdit>("GpsVersion_2")->displayText(), QString("0x 00 00 00 00"),
                                  testwait::kEventMs);
        QVERIFY(w<QLabel>("label_12")->isVisibleTo(page));
        // Clears the notice of the successful write, so that a notice seen at the end could come
        // only from the second one.
        page->PageEnter();
        QVERIFY(!w<QLabel>("label_12")->isVisibleTo(page));
        // A write pending, and an echo of another version: no notice.
        r.sim.dropReplies(uvo::cmd_gps_version_ack, 1);
        const int again = r.mark();
        w<QPushButton>("pushButtonSetGpsVersion")->click();
        QVERIFY(r.waitFrames(uvo::cmd_gps_version_write, again));
        // Lets the simulator deal with the write first, so that the dropped reply is the one to
        // that write.
        r.settle(100);
        // The pending write was for version 0 and this echo says 0x11, shown as 00 00 00 11. The
        // page shows what the controller reports but must not call the write a success.
        qox::tagGpsVersion v{{0x11, 0, 0}};
        r.reply(uvo::cmd_gps_version_ack, rig::bytesOf(v));
        QTRY_COMPARE_WITH_TIMEOUT(w<QLineEdit>("GpsVersion_2")->displayText(), QString("0x 00 00 00 11"),
                                  testwait::kEventMs);
        QVERIFY(!w<QLabel>("label_12")->isVisibleTo(page));
    }

    // --- hardware id ------------------------------------------------------------------

    void badHardwareIdRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // One character short of the ten that are needed.
        QTest::newRow("nine") << "LED000123";
        // Ten characters, so the length is right and the accented letter alone is the reason for
        // the refusal.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("LED00012é4");
        QTest::newRow("empty") << "";
    }
    void badHardwareIdRefused()
    {
        QFETCH(QString, typed);
        rig::BoxLog boxes;
        boxes.install();
        // The device id is a good one, so the hardware id is what gets refused.
        w<QLineEdit>("lineEdit")->setText("04");
        w<QLineEdit>("lineEdit_LED_HWID")->setText(typed);
        const int from = r.mark();
        w<QPushButton>("pushButton_HWID_LEDSet")->click();
        // Read right after the click, so the refusal has to come before the click returns. The
        // pause further down then proves that no frame followed.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QCOMPARE(boxes.boxes[0].text, QString("Hardware ID invalid!"));
        QCOMPARE(boxes.boxes[0].buttons, QStringList{"OK"});
        r.settle();
        QVERIFY(r.frames(uvo::cmd_device_info_write, from).isEmpty());
    }

    void eleventhCharacterIsCut()
    {
        auto *field = w<QLineEdit>("lineEdit_LED_HWID");
        field->clear();
        field->setFocus();
        // Eleven keys are typed and the last, the 5, is dropped by the field's limit of ten.
        QTest::keyClicks(field, "LED00012345");
        QCOMPARE(field->text(), QString("LED0001234"));
    }

    void hardwareIdWritten()
    {
        StdoutCapture out;
        w<QLineEdit>("lineEdit")->setText("04");
        w<QLineEdit>("lineEdit_LED_HWID")->setText("LED-XY-007");
        const int from = r.mark();
        w<QPushButton>("pushButton_HWID_LEDSet")->click();
        QVERIFY(r.waitFrames(uvo::cmd_device_info_write, from));
        const auto frame = r.frames(uvo::cmd_device_info_write, from).first();
        QCOMPARE(frame.bytes.size(), 66);
        QCOMPARE(int(frame.length), 62);
        // The record is 32 bytes: the device id, a zero byte, ten characters and twenty zeros,
        // which makes the frame 34 + 32 = 66 bytes. The length 12 is given because the literal
        // contains a zero byte and would otherwise end there. An id starting with 0-9 or A-F could
        // not be written like this, as the \x00 escape would swallow its first characters.
        QCOMPARE(frame.params(), QByteArray("\x04\x00LED-XY-007", 12) + QByteArray(20, '\0'));
        // The LED unit answers with its new record.
        QTRY_COMPARE_WITH_TIMEOUT(w<QLabel>("label_Device_HWID")->text(), QString("LED-XY-007"), testwait::kEventMs);
        // The field still reads 04 because the reply comes from the device written to; it is
        // filled from that reply.
        QCOMPARE(w<QLineEdit>("lineEdit")->text(), QString("04"));
        QVERIFY(out.finish().contains("Device ID : 0x04 \n"));
    }

    // --- ping, port, dump ------------------------------------------------------------

    void ping()
    {
        StdoutCapture out;
        // Read as hexadecimal: "1a" is device 26, sent as the two bytes 1a 00.
        w<QLineEdit>("lineEdit_2")->setText("1a");
        const int from = r.mark();
        w<QPushButton>("BTN_PING")->click();
        QVERIFY(r.waitFrames(uvo::cmd_ping, from));
        r.settle(100);
        const auto frames = r.frames(uvo::cmd_ping, from);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].bytes.size(), 36);
        QCOMPARE(frames[0].params().toHex(), QByteArray("1a00"));
        QVERIFY(out.finish().contains("Ping device : 0x1A \n"));
        // Back to the form's starting value, so later tests do not inherit this id.
        w<QLineEdit>("lineEdit_2")->setText("1");
    }

    void openNamedPort()
    {
        // The spy must start on a link that is up. The first change it records is then the drop
        // caused by the button and not a late connection.
        QTRY_VERIFY_WITH_TIMEOUT(SingletonEx<qConnector>::_instance->bConnected, testwait::kEventMs);
        QSignalSpy changes(SingletonEx<qConnector>::_instance, &qConnector::connectionChanged);
        LogCapture log;
        const QString path = r.dir.filePath("port");
        w<QComboBox>("comboBox_Device")->setEditText(path);
        w<QPushButton>("BTN_OPEN")->click();
        QVERIFY(log.messages().contains("Open device:" + path));
        QTRY_VERIFY_WITH_TIMEOUT(SingletonEx<qConnector>::_instance->bConnected, testwait::kEventMs);
        QVERIFY(uvo::g_SimpleDevIo.isOpen());
        // Opening a port on a live link drops it first: false, then true. Further changes in
        // between are allowed, so only the first and the last are compared.
        QVERIFY(changes.size() >= 2);
        QCOMPARE(changes.first().first().toBool(), false);
        QCOMPARE(changes.last().first().toBool(), true);
    }

    void portNamesAreDevicePaths()
    {
        // openNamedPort() changed just the edit line, which adds no item, so the items are still
        // the page's own list of ports. On a machine without serial ports both lists are empty and
        // equal.
        auto *box = w<QComboBox>("comboBox_Device");
        QStringList items, ports;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
            ports << port.systemLocation();
        QCOMPARE(items, ports);
        for (const QString &item : items)
            QVERIFY2(item.startsWith("/dev/"), qPrintable(item));
    }

    void dumpSwitch()
    {
        auto *dump = w<QPushButton>("pushButtonDump");
        // The starting state is read instead of assumed, and the second click brings it back for
        // the tests that follow.
        const bool before = uvo::g_SimpleDevIo.isDumping();
        dump->click();
        QVERIFY(dump->isChecked());
        QCOMPARE(uvo::g_SimpleDevIo.isDumping(), !before);
        dump->click();
        QVERIFY(!dump->isChecked());
        QCOMPARE(uvo::g_SimpleDevIo.isDumping(), before);
    }

    void linkDownClearsTheHardwareId()
    {
        // The dashes are also what the label shows before any device is known, so the wait for
        // them below would pass at once unless an id is there first.
        QTRY_VERIFY_WITH_TIMEOUT(w<QLabel>("label_Device_HWID")->text() != "--------", testwait::kEventMs);
        uvo::g_SimpleDevIo.DevClose();
        QTRY_COMPARE_WITH_TIMEOUT(w<QLabel>("label_Device_HWID")->text(), QString("--------"), testwait::kEventMs);
        // The tests after this one need the link again.
        QVERIFY(r.open());
    }

    // --- upgrade targets ---------------------------------------------------------------

    void upgradeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        // 1 for the controller itself, 0 for a device reached through it over CAN. Device 1 is the
        // one row with 1.
        QTest::addColumn<int>("direct");
        QTest::newRow("MC") << "BTN_MC" << 1 << 1;
        QTest::newRow("IMU") << "BTN_IMU" << 2 << 0;
        QTest::newRow("GPS") << "BTN_GPS" << 3 << 0;
        QTest::newRow("LED") << "BTN_LED" << 4 << 0;
        QTest::newRow("Radio") << "BTN_RADIO" << 6 << 0;
        QTest::newRow("PMU") << "BTN_PMU" << 7 << 0;
        QTest::newRow("Receiver") << "BTN_RECEIVER" << 9 << 0;
        QTest::newRow("NV08C") << "BTN_NV08C" << 10 << 0;
        QTest::newRow("Glonass") << "BTN_GLONASS" << 11 << 0;
        QTest::newRow("BTU") << "BTN_BLUETOOTH" << 12 << 0;
        QTest::newRow("GCU") << "BTN_GCU" << 14 << 0;
        QTest::newRow("CMU") << "BTN_CMU" << 16 << 0;
        QTest::newRow("GimbalIMU") << "BTN_GIMBAL_IMU" << 17 << 0;
    }
    void upgradeButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        QFETCH(int, direct);
        // While the device information is still outstanding, targets behind the controller are
        // refused, and these rows would fail for that reason.
        QTRY_VERIFY_WITH_TIMEOUT(!SingletonEx<qConnector>::_instance->bAwaitingDeviceInfo, testwait::kEventMs);
        rig::BoxLog boxes;
        boxes.install();
        // No row expects 0xEE or 7, so values that match afterwards were written by the click and
        // are not left over from the row before.
        engine->nDeviceId = 0xEE;
        engine->nSubId = 0xEE;
        engine->nDirect = 7;
        StdoutCapture out;
        page->findChild<QPushButton *>(button)->click();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(int(engine->nDeviceId), id);
        QCOMPARE(int(engine->nSubId), 0);
        QCOMPARE(engine->nDirect, direct);
        // The id is printed as two hexadecimal digits: 10 appears as 0x0A and 17 as 0x11.
        QCOMPARE(out.finish(), QString::asprintf("Device ID : 0x%.2X \n", id).toLatin1());
    }

    void upgradeWithTypedId_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("direct");
        QTest::newRow("1 is the controller") << "1" << 1 << 1;
        // The field is read as hexadecimal, so "0c" is device 12, the same target as the BTU
        // button. Any id but the controller's goes over CAN, as this row stands for.
        QTest::newRow("0c over CAN") << "0c" << 12 << 0;
    }
    void upgradeWithTypedId()
    {
        QFETCH(QString, typed);
        QFETCH(int, id);
        QFETCH(int, direct);
        engine->nDeviceId = 0xEE;
        engine->nDirect = 7;
        w<QLineEdit>("lineEdit_2")->setText(typed);
        w<QPushButton>("pushButtonUpdate")->click();
        QCOMPARE(int(engine->nDeviceId), id);
        QCOMPARE(int(engine->nSubId), 0);
        QCOMPARE(engine->nDirect, direct);
        w<QLineEdit>("lineEdit_2")->setText("1");
    }

    // While the controller has not identified itself, devices behind it
    // cannot be named; the controller itself and the loader entry can.
    void canTargetsRefusedWithoutDeviceInfo()
    {
        // The simulator completes no identification in this order, so the connector keeps waiting
        // for it throughout the test.
        reopenWith(kelumsim::HandshakeOrder::NoInfo);
        QVERIFY(SingletonEx<qConnector>::_instance->bAwaitingDeviceInfo);
        rig::BoxLog boxes;
        boxes.install();
        int count = 0;
        // The loop walks the page's own table of buttons, so a button added there is tested
        // without a change here.
        const internal::UpgradeButton *buttons = internal::upgradeButtons(&count);
        for (int i = 0; i < count; ++i) {
            if (buttons[i].deviceId == 1)
                continue;
            // Set again for each button, so that a target changed by one click cannot pass for the
            // work of another.
            engine->nDeviceId = 0xEE;
            engine->nDirect = 7;
            boxes.boxes.clear();
            page->findChild<QPushButton *>(buttons[i].objectName)->click();
            QVERIFY2(boxes.boxes.size() == 1, buttons[i].objectName);
            QCOMPARE(boxes.boxes[0].title, QString("Error"));
            QCOMPARE(boxes.boxes[0].text, QString("Connection type not support!"));
            QCOMPARE(int(engine->nDeviceId), 0xEE);
            QCOMPARE(engine->nDirect, 7);
        }
        boxes.boxes.clear();
        // The typed id takes the same refusal as the buttons.
        w<QLineEdit>("lineEdit_2")->setText("0c");
        w<QPushButton>("pushButtonUpdate")->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(int(engine->nDeviceId), 0xEE);

        boxes.boxes.clear();
        w<QPushButton>("BTN_MC")->click();
        QCOMPARE(int(engine->nDeviceId), 1);
        QCOMPARE(engine->nDirect, 1);
        // The click on MC has just left 1 here; without the marker the typed id would pass without
        // doing anything.
        engine->nDeviceId = 0xEE;
        w<QLineEdit>("lineEdit_2")->setText("1");
        w<QPushButton>("pushButtonUpdate")->click();
        QCOMPARE(int(engine->nDeviceId), 1);
        QVERIFY(boxes.boxes.isEmpty());

        // The loader entry goes out all the same (to a device the controller
        // lacks, so that it does not re-enumerate).
        LogCapture log;
        w<QLineEdit>("lineEdit_2")->setText("0E");
        const int from = r.mark();
        w<QPushButton>("pushButtonTest")->click();
        QVERIFY(r.waitFrames(uvo::cmd_loader_enter_can, from));
        const auto frame = r.frames(uvo::cmd_loader_enter_can, from).first();
        // Six bytes of parameters on top of the bare 34: the device id first, then five zeros.
        QCOMPARE(frame.bytes.size(), 40);
        QCOMPARE(int(frame.length), 36);
        QCOMPARE(frame.params().toHex(), QByteArray("0e0000000000"));
        QVERIFY(frame.crcOk);
        QVERIFY(log.messages().contains("Write Entry Upgrade, Device ID: 0x0E"));
        QVERIFY(log.text.contains("Upgrade"));
        // The loader entry also sets the upgrade target, to the CAN route, although an upgrade
        // button for the same device would be refused in this state.
        QCOMPARE(int(engine->nDeviceId), 0x0E);
        QCOMPARE(int(engine->nSubId), 0);
        QCOMPARE(engine->nDirect, 0);
        QVERIFY(boxes.boxes.isEmpty());

        w<QLineEdit>("lineEdit_2")->setText("1");
        // Without the normal handshake the connector would go on waiting for the device
        // information, and later tests would meet refusals.
        reopenWith(kelumsim::HandshakeOrder::InfoThenStatus);
    }

    void unknownSenderIsLogged()
    {
        LogCapture log;
        StdoutCapture out;
        engine->nDeviceId = 0xEE;
        // Called directly and not through a signal, the slot has no sender and finds no button to
        // match. It then prints id 0, logs the error and must leave the target alone.
        QVERIFY(QMetaObject::invokeMethod(page, "onUpgradeButtonClicked"));
        QVERIFY(log.messages().contains("Device Id Invalid!"));
        QCOMPARE(out.finish(), QByteArray("Device ID : 0x00 \n"));
        QCOMPARE(int(engine->nDeviceId), 0xEE);
    }

    // --- gimbal firmware ------------------------------------------------------------

    void gimbalFileQueued_data()
    {
        QTest::addColumn<int>("size");
        // One record for the length and one for each started block of 128 bytes: 256 bytes make 1
        // + 2 and 300 bytes make 1 + 3. An empty file leaves just the length record.
        QTest::addColumn<int>("records");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("256 bytes") << 256 << 3;
        QTest::newRow("300 bytes") << 300 << 4;
    }
    void gimbalFileQueued()
    {
        QFETCH(int, size);
        QFETCH(int, records);
        QTemporaryDir dir;
        const QString path = dir.filePath("gimbal.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, '\x33'));
        f.close();
        KelumFileChooser::Request asked;
        // The responder stands in for the file dialog. It refers to local variables of this test,
        // so it has to be removed before they go, which happens right after the click.
        KelumFileChooser::setResponder([&](const KelumFileChooser::Request &req) {
            asked = req;
            return path;
        });
        const int from = r.mark();
        w<QPushButton>("pushButtonUpdateGimbal")->click();
        KelumFileChooser::setResponder(nullptr);
        QCOMPARE(asked.filter, QString("Firmware (*.bin *.enc)"));
        QCOMPARE(asked.caption, QString());
        // The folder of the chosen file is remembered in the user's settings, not the file itself.
        QCOMPARE(openUserSettings()->value("path/firmware").toString(), QFileInfo(dir.path()).absoluteFilePath());
        // The rows run one after the other: each file's queue replaces the
        // one before, it does not add to it.
        QCOMPARE(int(page->gimbalQueue().size()), records);
        uvo::DevCmd *length = page->gimbalQueue().front();
        QCOMPARE(length->len(), 38);
        quint32 stored;
        // The parameters start at byte 30 of a command, and the length record holds the file's
        // size there as four bytes.
        memcpy(&stored, length->addr() + 30, 4);
        QCOMPARE(int(stored), size);
        for (size_t i = 1; i < page->gimbalQueue().size(); ++i)
            QCOMPARE(page->gimbalQueue()[i]->len(), 162);
        QVERIFY(r.waitFrames(uvo::cmd_gimbal_fw_start, from));
        QCOMPARE(r.frames(uvo::cmd_gimbal_fw_start, from).first().bytes.size(), 34);
        QVERIFY(w<QProgressBar>("progressBar")->isVisibleTo(page));
        // A maximum equal to the minimum of 0 makes QProgressBar show a moving busy bar instead of
        // a percentage.
        QCOMPARE(w<QProgressBar>("progressBar")->maximum(), 0);
        // The records stay queued; the controller gets only the start command.
        r.settle();
        QVERIFY(r.frames(uvo::cmd_gimbal_fw_length, from).isEmpty());
        QVERIFY(r.frames(uvo::cmd_gimbal_fw_data, from).isEmpty());
    }

    void unreadableGimbalFileSendsNothing()
    {
        QTemporaryDir dir;
        rig::BoxLog boxes;
        boxes.install();
        // The folder exists but the file was never made, so opening it fails.
        KelumFileChooser::setResponder([&](const KelumFileChooser::Request &) { return dir.filePath("gone.bin"); });
        const int from = r.mark();
        w<QPushButton>("pushButtonUpdateGimbal")->click();
        KelumFileChooser::setResponder(nullptr);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QVERIFY(boxes.boxes[0].text.contains("gone.bin"));
        // The previous test left a filled queue and a visible progress bar. A file that cannot be
        // read must clear both, so that records of the old firmware do not stay behind.
        QVERIFY(page->gimbalQueue().empty());
        QVERIFY(!w<QProgressBar>("progressBar")->isVisibleTo(page));
        r.settle();
        QVERIFY(r.frames(uvo::cmd_gimbal_fw_start, from).isEmpty());
    }

    void cancelledChoiceChangesNothing()
    {
        KelumFileChooser::setResponder([](const KelumFileChooser::Request &) { return QString(); });
        const int from = r.mark();
        w<QPushButton>("pushButtonUpdateGimbal")->click();
        KelumFileChooser::setResponder(nullptr);
        // Time for a start command to show up, if one had been sent.
        r.settle();
        QVERIFY(r.frames(uvo::cmd_gimbal_fw_start, from).isEmpty());
    }

    // --- screens ------------------------------------------------------------------------

    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("zh_CN") << "zh_CN";
    }
    void screens()
    {
        QFETCH(QString, language);
        QTranslator translator;
        // The texts in the code are English, so that language needs no translation file.
        if (language != "en_US") {
            QVERIFY(translator.load(QCoreApplication::applicationDirPath() + "/language/kelum_" + language + ".qm"));
            // Installed before the page is built, since that is when the texts are fetched. It can
            // be removed straight after, which keeps the translation from reaching the other
            // tests.
            QCoreApplication::installTranslator(&translator);
        }
        // The form sets its texts once, at construction.
        qInternalPageBase base(nullptr, 0, 0, 27);
        QCoreApplication::removeTranslator(&translator);
        qInternalPage *shown = base.pInternalPage;
        base.show();
        base.focusPage(0);
        QVERIFY(QTest::qWaitForWindowExposed(&base));
        // Connected as the operator finds it: the handshake's device shown.
        QVERIFY(r.reopen());
        QTRY_COMPARE_WITH_TIMEOUT(shown->findChild<QLineEdit *>("lineEdit")->text(), QString("08"), testwait::kEventMs);
        // loadFlag() enters the shared page and waits for that page alone. The line below waits
        // for the page that is photographed.
        loadFlag(hex("0581000000000000"));
        QTRY_COMPARE_WITH_TIMEOUT(shown->findChild<QLabel *>("label_2")->text(), QString("101"), testwait::kEventMs);
        auto *tabs = shown->findChild<QTabWidget *>("tabWidget");
        // The bit boxes are spread over two tabs, so each language needs two pictures to show them
        // all.
        for (int tab : {0, 1}) {
            tabs->setCurrentIndex(tab);
            KELUM_CHECK_SCREEN(&base, QString("internal-%1-%2.png").arg(language, tab ? "5-8" : "1-4"), kInternalScreen);
        }
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated code
// has to be included here, after the class.
QTEST_MAIN(TestInternal)
#include "tst_internal.moc"

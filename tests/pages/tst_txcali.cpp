// The transmitter calibration page against the simulated controller.

#include "PageRig.h"
#include "qTxCali.h"
#include "WaitBound.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using rig::Rig;

namespace {

// One channel as a test writes it down: function number, position and direction, in the order in
// which channels() copies them into the record.
struct Channel {
    quint16 function;
    qint16 value;
    quint8 direction;
};

// Turns a short list into a full channel record, with entry i going to slot i. Entries after the
// tenth are dropped, and unused slots keep function 0.
qox::tagRcChannels channels(const QList<Channel> &list)
{
    qox::tagRcChannels rc;
    // Sets each byte of the record, any padding included, because deliverRc() compares it with the
    // cached one byte by byte.
    memset(&rc, 0, sizeof rc);
    for (int i = 0; i < list.size() && i < 10; ++i) {
        rc.channel[i].nFunction = list[i].function;
        rc.channel[i].nPosition = list[i].value;
        rc.channel[i].nDirection = list[i].direction;
    }
    return rc;
}

// A reply frame as the device hands it to its listeners.
QByteArray replyFrame(quint16 id, const QByteArray &record)
{
    // The size is the offset of the record, the record itself and a 4-byte trailer. The result
    // byte and all others not set below stay zero.
    QByteArray f(uvo::kReplyRecordOffset + record.size() + 4, '\0');
    auto *h = reinterpret_cast<uvo::cmd_header *>(f.data());
    h->length = quint16(f.size());
    h->cmdId = id;
    memcpy(f.data() + uvo::kReplyRecordOffset, record.constData(), size_t(record.size()));
    return f;
}

} // namespace

// All tests share one rig, one page and the global data cache, so what one test delivers is still
// there in the next. A test therefore delivers the records it depends on before it checks or
// clicks anything.
class TestTxCali : public QObject {
    Q_OBJECT
private:
    Rig r;
    qTxCali *page = nullptr;
    // Counts the flag records delivered so far. Its low byte goes into the record, so the value
    // comes round again after 256 deliveries.
    int canFlagSerial = 0;

    template <class T>
    T *child(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    bool active(const char *name) const
    {
        QWidget *w = child<QWidget>(name);
        // Combo boxes and labels have different active styles, so the type of the widget decides
        // which one counts as lit.
        return w->styleSheet() == (qobject_cast<QComboBox *>(w) ? page->comboActiveStyle() : page->labelActiveStyle());
    }
    // Sends a channel record through the simulator and waits until it is in the cache and the page
    // has no update outstanding. Widgets can be compared right after the call, without polling.
    void deliverRc(const qox::tagRcChannels &rc)
    {
        r.reply(uvo::cmd_rc_ack, rig::bytesOf(rc));
        QVERIFY(QTest::qWaitFor([&] {
            return memcmp(&Singleton<uvo::GlobalDataCache>::_instance->rcChannels, &rc, sizeof rc) == 0
                   && !page->updatePending();
        }, testwait::kEventMs));
    }
    // Takes the record by value, so the caller's copy does not get the serial; a test that needs
    // the exact bytes has to read them back from the cache. It waits for the cache only, not for
    // the page to redraw.
    void deliverFlags(qox::tagCanFlag flags)
    {
        // The reserved byte carries a serial so that equal records are told apart.
        flags.reserved[2] = quint8(++canFlagSerial);
        r.reply(uvo::cmd_can_flag_ack, rig::bytesOf(flags));
        QVERIFY(QTest::qWaitFor([&] {
            return memcmp(&Singleton<uvo::GlobalDataCache>::_instance->canFlag, &flags, sizeof flags) == 0;
        }, testwait::kEventMs));
    }
    static qox::tagCanFlag flags(quint8 product, quint8 mode, quint8 onOff)
    {
        qox::tagCanFlag f;
        // The fixed bytes are all different, so a write that mixes up or clears any of them fails
        // the comparison in protectionWrite().
        f.nCanGps = 0x5A;
        f.nProductCode = product;
        f.nModeSwitch = mode;
        f.nOnOff = onOff;
        f.nNoviceHabit = 0xA5;
        f.reserved[0] = 0x11;
        f.reserved[1] = 0x22;
        f.reserved[2] = 0;
        return f;
    }

private slots:
    // The page is added to the container and shown before the port opens, so it is in place for
    // the first replies.
    void initTestCase()
    {
        QVERIFY(r.start());
        page = new qTxCali(r.container.get(), 0, 0, 2);
        r.container->addTabPage(page);
        r.container->show();
        QVERIFY(r.open());
    }
    void cleanupTestCase() { r.stop(); }
    // Replies that one test has dropped must be answered again in the next, so the faults are
    // cleared before each test.
    void init() { r.sim.clearFaults(); }

    // Entering reads the receiver type and starts the 100 ms channel poll;
    // the poll only asks while the page can be seen.
    void pollRunsOnlyWhileVisible()
    {
        // The mark is taken before the action, so that only frames sent from here on are counted.
        // The same pattern is used throughout.
        const int from = r.mark();
        r.container->focusPage(0);
        QVERIFY(r.waitFrames(uvo::cmd_receiver_read, from));
        QVERIFY(page->pollTimer()->isActive());
        QCOMPARE(page->pollTimer()->interval(), 100);
        page->pollTimer()->stop(); // the test drives the poll itself
        r.settle();

        int mark = r.mark();
        page->OnCaliRequest();
        QVERIFY(r.waitFrames(uvo::cmd_rc_read, mark));
        // A frame without parameters has 34 bytes, and parameters add to that: 2 make 36, 8 make
        // 42 and 32 make 66 in the tests below.
        QCOMPARE(r.frames(uvo::cmd_rc_read, mark).first().bytes.size(), 34);

        r.container->hide();
        mark = r.mark();
        // The poll slot is called by hand while the container is hidden. It must send nothing,
        // which can only be judged once the traffic has settled.
        page->OnCaliRequest();
        r.settle();
        QVERIFY(r.frames(uvo::cmd_rc_read, mark).isEmpty());
        r.container->show();

        // Leaving and entering take effect within the signal itself, so the timer can be checked
        // on the next line.
        emit page->signal_LeaveSubPage();
        QVERIFY(!page->pollTimer()->isActive());
        emit page->signal_EnterSubPage();
        QVERIFY(page->pollTimer()->isActive());
        // Leaves the poll stopped for the tests that follow, where its requests would mix with the
        // frames they count.
        page->pollTimer()->stop();
        r.settle();
    }

    void channelReplyMovesTheWidgets()
    {
        // The page finds a channel by its function number, not by its slot: function 5 sits in the
        // fourth slot and still moves the pitch slider.
        deliverRc(channels({{1, 310, 1}, {2, -420, 0}, {3, 530, 2}, {5, -640, 0}, {7, 75, 1}, {8, -85, 1},
                            {6, 999, 1}, {0, 111, 1}}));
        QCOMPARE(child<QSlider>("AileChannel_2")->value(), 310);
        QCOMPARE(child<QSlider>("ELEVChannel_2")->value(), -420);
        QCOMPARE(child<QSlider>("RUDDChannel_2")->value(), 530);
        QCOMPARE(child<QSlider>("PitchChannel_2")->value(), -640);
        QCOMPARE(child<QSlider>("X2Channel")->value(), 75);
        QCOMPARE(child<QSlider>("X3Channel")->value(), -85);
        QCOMPARE(child<QLabel>("label_elevchannel_value")->text(), QString("-420"));
        QCOMPARE(child<QLabel>("label_x3channnel_value")->text(), QString("-85"));
        // Only direction 0 is shown as REV. The rudder has direction 2 and counts as NORM, just
        // like direction 1.
        const struct { const char *name; bool normal; } reverse[] = {
            {"DPB_LeftrightReverse", true}, {"DPB_FrontbackReverse", false},
            {"DPB_RudderReverse", true}, {"DPB_UpdownReverse", false}};
        for (const auto &b : reverse) {
            QCOMPARE(child<QoxPushButton>(b.name)->isChecked(), b.normal);
            QCOMPARE(child<QoxPushButton>(b.name)->text(), QString(b.normal ? "NORM" : "REV"));
        }
    }

    // Behind another tab (the View tab polls the channels ten times a second)
    // the page draws nothing; shown again it shows the last reply whole.
    void channelsOutOfSightAreShownOnReturn()
    {
        deliverRc(channels({{1, 100, 1}, {4, 800, 1}}));
        page->hide(); // the container stays on screen
        // The hidden page must still take the reply in without leaving an update outstanding, or
        // the wait in deliverRc() would time out.
        deliverRc(channels({{1, -250, 0}, {4, -800, 1}}));
        QCOMPARE(child<QSlider>("AileChannel_2")->value(), 100); // nothing drawn while hidden
        page->show();
        QCOMPARE(child<QSlider>("AileChannel_2")->value(), -250);
        QCOMPARE(child<QLabel>("label_ailechannel_value")->text(), QString("-250"));
        QVERIFY(!child<QoxPushButton>("DPB_LeftrightReverse")->isChecked());
        QCOMPARE(child<QoxPushButton>("DPB_LeftrightReverse")->text(), QString("REV"));
        // The mode switch has to move as a whole: 800 had lit Manual, and -800 must light GPSATTI
        // and put Manual out again.
        QCOMPARE(child<QSlider>("AutoChannel")->value(), -800);
        QCOMPARE(child<QLabel>("label_GPSATTI")->styleSheet(), page->labelActiveStyle());
        QVERIFY(child<QLabel>("label_Manual")->styleSheet() != page->labelActiveStyle());
    }

    void reverseClickWritesChannelAndDirection()
    {
        deliverRc(channels({{1, 0, 1}, {2, 0, 0}}));
        // With these answers dropped, no reply from the simulator can replace the record delivered
        // above while the test runs.
        r.sim.dropReplies(uvo::cmd_rc_ack, -1);
        const int from = r.mark();
        child<QoxPushButton>("DPB_FrontbackReverse")->click(); // REV -> NORM
        QVERIFY(r.waitFrames(uvo::cmd_rc_reverse_write, from));
        const auto f = r.frames(uvo::cmd_rc_reverse_write, from).first();
        QCOMPARE(f.bytes.size(), 36);
        // The first byte is the channel's function number, 2, and the second the new direction, 1,
        // after the delivered 0.
        QCOMPARE(f.params(), QByteArray("\x02\x01", 2));
    }

    // Both edges of nearly every zone are tried: up to 24 either side of zero is Atti, 25 to 775
    // failsafe, 776 to 824 Manual or GPSATTI, and from 825 the outer failsafe. A value of 1001 is
    // outside the range and falls back to Atti.
    void modeSwitchZones_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("element");
        QTest::newRow("1001 counts as Atti") << 1001 << "label_ATTI";
        QTest::newRow("24") << 24 << "label_ATTI";
        QTest::newRow("-24") << -24 << "label_ATTI";
        QTest::newRow("25") << 25 << "label_FS_RIGHT";
        QTest::newRow("775") << 775 << "label_FS_RIGHT";
        QTest::newRow("776") << 776 << "label_Manual";
        QTest::newRow("824") << 824 << "label_Manual";
        QTest::newRow("825") << 825 << "lFSRight";
        QTest::newRow("1000") << 1000 << "lFSRight";
        QTest::newRow("-25") << -25 << "label_FS_LEFT";
        QTest::newRow("-775") << -775 << "label_FS_LEFT";
        QTest::newRow("-776") << -776 << "label_GPSATTI";
        QTest::newRow("-824") << -824 << "label_GPSATTI";
        QTest::newRow("-825") << -825 << "lFSLeft";
    }
    void modeSwitchZones()
    {
        QFETCH(int, value);
        QFETCH(QString, element);
        deliverRc(channels({{4, qint16(value), 1}}));
        // The slider stops at its end, so 1001 shows as 1000 although the zone is chosen from the
        // unclamped value.
        QCOMPARE(child<QSlider>("AutoChannel")->value(), qBound(-1000, value, 1000));
        const char *all[] = {"lFSLeft", "label_GPSATTI", "label_FS_LEFT", "label_ATTI",
                             "label_FS_RIGHT", "label_Manual", "comboBoxMA", "lFSRight"};
        for (const char *name : all) {
            // Each element is checked, so one left lit by the previous row fails too. Manual is
            // the one zone that lights two elements, its label and the combo box.
            const bool expected = element == name || (element == "label_Manual" && QLatin1String(name) == "comboBoxMA");
            QVERIFY2(active(name) == expected, name);
        }
    }

    void flagBytes_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("onOff");
        QTest::addColumn<int>("modeIndex");
        QTest::addColumn<bool>("protectionOn");
        // Mode 0x81 gives index 0, 0x80 gives 1 and 0x82 gives 2; any other byte, such as 0x13,
        // gives 1. Since 0x13 follows the row with index 2, it also shows that the old index is
        // not simply kept.
        QTest::newRow("0x81 mode, bit set") << 0x80 << 0x81 << 0x01 << 0 << true;
        QTest::newRow("0x80 mode, bit clear") << 0x80 << 0x80 << 0x00 << 1 << false;
        QTest::newRow("0x82 mode") << 0x87 << 0x82 << 0x03 << 2 << true;
        QTest::newRow("other mode byte") << 0x80 << 0x13 << 0x02 << 1 << false;
        QTest::newRow("product 0x81 inverts, bit set") << 0x81 << 0x81 << 0x01 << 0 << false;
        // Only bit 0 counts: 0xFE has all the others set, yet the bit is clear, and product 0x81
        // reads a clear bit as protection on.
        QTest::newRow("product 0x81 inverts, bit clear") << 0x81 << 0x81 << 0xFE << 0 << true;
    }
    void flagBytes()
    {
        QFETCH(int, product);
        QFETCH(int, mode);
        QFETCH(int, onOff);
        QFETCH(int, modeIndex);
        QFETCH(bool, protectionOn);
        deliverFlags(flags(quint8(product), quint8(mode), quint8(onOff)));
        // deliverFlags() returns once the cache is filled, so the page's own update has to be
        // waited for.
        QTRY_COMPARE_WITH_TIMEOUT(page->modeIndex(), modeIndex, testwait::kEventMs);
        QCOMPARE(child<QRadioButton>("RB_ON")->isChecked(), protectionOn);
        QCOMPARE(child<QRadioButton>("RB_OFF")->isChecked(), !protectionOn);
    }

    // Protection writes resend the controller's eight flag bytes with only
    // bit 0 of byte 3 changed.
    void protectionWrite_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("onOff");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("sent");
        // Each row starts from the state opposite to the button clicked. For most products ON sets
        // bit 0, 0xFE to 0xFF; under product 0x81 the meaning is reversed and ON clears it, 0xFF
        // to 0xFE.
        QTest::newRow("ON sets") << 0x80 << 0xFE << "RB_ON" << 0xFF;
        QTest::newRow("OFF clears") << 0x80 << 0x01 << "RB_OFF" << 0x00;
        QTest::newRow("ON clears under 0x81") << 0x81 << 0xFF << "RB_ON" << 0xFE;
        QTest::newRow("OFF sets under 0x81") << 0x81 << 0x00 << "RB_OFF" << 0x01;
    }
    void protectionWrite()
    {
        QFETCH(int, product);
        QFETCH(int, onOff);
        QFETCH(QString, button);
        QFETCH(int, sent);
        qox::tagCanFlag f = flags(quint8(product), 0x82, quint8(onOff));
        deliverFlags(f);
        // Read back from the cache because deliverFlags() put a serial into its own copy, and the
        // write must return that byte as well.
        f = Singleton<uvo::GlobalDataCache>::_instance->canFlag;
        r.sim.dropReplies(uvo::cmd_can_flag_ack, -1);
        const int from = r.mark();
        child<QRadioButton>(qPrintable(button))->click();
        QVERIFY(r.waitFrames(uvo::cmd_can_flag_write, from));
        const auto frame = r.frames(uvo::cmd_can_flag_write, from).first();
        QCOMPARE(frame.bytes.size(), 42);
        // Everything but the on/off byte must go back unchanged, since the write replaces all
        // eight bytes on the controller.
        qox::tagCanFlag expected = f;
        expected.nOnOff = quint8(sent);
        QCOMPARE(frame.params(), rig::bytesOf(expected));
    }

    void receiverType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("checked");
        QTest::newRow("tradition") << 1 << "RB_Tradition";
        QTest::newRow("d-bus") << 2 << "RB_SBUS";
        QTest::newRow("ppm") << 3 << "rbPPM";
        // An unknown type must leave all three buttons unchecked. The row comes after PPM, so the
        // page has to clear a button that was on.
        QTest::newRow("none") << 0 << "";
    }
    void receiverType()
    {
        QFETCH(int, type);
        QFETCH(QString, checked);
        qox::tagReceiver rx{quint8(type), 1};
        r.reply(uvo::cmd_receiver_ack, rig::bytesOf(rx));
        QTRY_COMPARE_WITH_TIMEOUT(Singleton<uvo::GlobalDataCache>::_instance->receiver.nReceiverType, quint8(type),
                                  testwait::kEventMs);
        for (const char *name : {"RB_Tradition", "RB_SBUS", "rbPPM"})
            QTRY_COMPARE_WITH_TIMEOUT(child<QRadioButton>(name)->isChecked(), checked == name, testwait::kEventMs);
    }

    void receiverWriteCarriesTheCutOffType()
    {
        // The second byte is the cut-off type. It is 1 here and must come back as the second byte
        // of the write, next to the newly chosen type 3.
        qox::tagReceiver rx{1, 1};
        r.reply(uvo::cmd_receiver_ack, rig::bytesOf(rx));
        // The click must wait until the page shows the delivered type, so that the write is built
        // on this record and not on an earlier one.
        QTRY_VERIFY_WITH_TIMEOUT(child<QRadioButton>("RB_Tradition")->isChecked(), testwait::kEventMs);
        r.sim.dropReplies(uvo::cmd_receiver_ack, -1);
        const int from = r.mark();
        child<QRadioButton>("rbPPM")->click();
        QVERIFY(r.waitFrames(uvo::cmd_receiver_write, from));
        const auto f = r.frames(uvo::cmd_receiver_write, from).first();
        QCOMPARE(f.bytes.size(), 36);
        QCOMPARE(f.params(), QByteArray("\x03\x01", 2));
    }

    void calibrationStartAndFinish()
    {
        qAppModel *model = Singleton<qAppModel>::_instance;
        // The model is shared by the whole program, so the test sets a known status before it
        // looks for the change to busy.
        model->setOperationStatus(qAppModel::OPERATION_STATUS_IDLE);
        QPushButton *start = child<QPushButton>("pB_ADJUST");
        int from = r.mark();
        start->click();
        QVERIFY(r.waitFrames(uvo::cmd_rc_cali_start, from));
        QCOMPARE(r.frames(uvo::cmd_rc_cali_start, from).first().bytes.size(), 34);
        QCOMPARE(start->text(), QString("FINISH"));
        QCOMPARE(model->getOperationStatus(), int(qAppModel::OPERATION_STATUS_BUSY));
        from = r.mark();
        // The same button is used for both steps: its second click sends the finish command, then
        // the text and the status return to where they began.
        start->click();
        QVERIFY(r.waitFrames(uvo::cmd_rc_cali_finish, from));
        QCOMPARE(start->text(), QString("START"));
        QCOMPARE(model->getOperationStatus(), int(qAppModel::OPERATION_STATUS_IDLE));
    }

    void resultReportShowsTheBoxOnce()
    {
        rig::BoxLog boxes;
        // The log must be in place before the report is sent, or the box would open without being
        // recorded.
        boxes.install();
        r.reply(uvo::cmd_rc_cali_result, QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, testwait::kEventMs);
        QCOMPARE(boxes.boxes[0].text, SingletonEx<qResources>::_instance->tipTxCalibration);
        // A later unrelated reply does not bring the box again.
        r.reply(uvo::cmd_receiver_ack, rig::bytesOf(qox::tagReceiver{2, 0}));
        // Once this button is checked the later reply has been drawn, so a second box would have
        // been counted by now.
        QTRY_VERIFY_WITH_TIMEOUT(child<QRadioButton>("RB_SBUS")->isChecked(), testwait::kEventMs);
        QCOMPARE(boxes.boxes.size(), 1);
    }

    void x1ResultCancelsAPendingReport()
    {
        rig::BoxLog boxes;
        boxes.install();
        const QByteArray done = replyFrame(uvo::cmd_rc_cali_result, QByteArray());
        const QByteArray x1 = replyFrame(uvo::cmd_x1_cali_result, QByteArray());
        // The frames go straight to the page, without the simulator, so that both replies arrive
        // before a single redraw. The first asks for an update by returning true; the second
        // returns false and takes the pending box back.
        QVERIFY(page->doCopyParameters(reinterpret_cast<uvo::cmd_header *>(const_cast<char *>(done.constData()))));
        QVERIFY(!page->doCopyParameters(reinterpret_cast<uvo::cmd_header *>(const_cast<char *>(x1.constData()))));
        page->doUpdateGUI();
        QCOMPARE(boxes.boxes.size(), 0);
    }

    void identityWrite()
    {
        child<QLineEdit>("lineEdit_RX_ID")->setText("12345678");
        child<QLineEdit>("lineEdit_TX_ID")->setText("ABCD");
        const int from = r.mark();
        child<QPushButton>("pushButtonSetID")->click();
        QVERIFY(r.waitFrames(uvo::cmd_device_info_write, from));
        const auto f = r.frames(uvo::cmd_device_info_write, from).first();
        QCOMPARE(f.bytes.size(), 66);
        // The 32 parameter bytes start out as zeros, so the bytes between and after the two
        // identities are checked as well. The receiver's four bytes start at 22 and the
        // transmitter's at 27.
        QByteArray expected(32, '\0');
        expected[0] = 9;
        expected[20] = 2;
        expected.replace(22, 4, QByteArray::fromHex("12345678"));
        // The text is read as pairs of hex digits and filled up with zeros on the right: ABCD
        // becomes ab cd 00 00.
        expected.replace(27, 4, QByteArray::fromHex("abcd0000"));
        QCOMPARE(f.params(), expected);
    }

    // Records that have not arrived since the port opened are not written:
    // the controls stay disabled and a commit asks for the record instead.
    void noWritesBeforeTheRecordsArrive()
    {
        // The answers have to be dropped before the port is reopened, or the records would arrive
        // with the first requests and the controls would be enabled.
        r.sim.dropReplies(uvo::cmd_receiver_ack, -1);
        r.sim.dropReplies(uvo::cmd_rc_ack, -1);
        r.sim.dropReplies(uvo::cmd_can_flag_ack, -1);
        QVERIFY(r.reopen());
        // Reopening can start the poll again, so it is stopped once more to keep its requests out
        // of the way.
        page->pollTimer()->stop();
        QVERIFY(!child<QRadioButton>("rbPPM")->isEnabled());
        QVERIFY(!child<QoxPushButton>("DPB_RudderReverse")->isEnabled());
        QVERIFY(!child<QRadioButton>("RB_ON")->isEnabled());
        const int from = r.mark();
        // The slots are invoked directly because click() does nothing on a disabled button. This
        // reaches the slot's own check for a missing record.
        QMetaObject::invokeMethod(page, "OnClickedSBus");
        QMetaObject::invokeMethod(page, "on_RB_ON_clicked");
        QVERIFY(r.waitFrames(uvo::cmd_receiver_read, from));
        QVERIFY(r.waitFrames(uvo::cmd_can_flag_read, from));
        // Both read requests have been seen by now; settling gives a wrongly sent write time to
        // appear before its absence is checked.
        r.settle();
        QVERIFY(r.frames(uvo::cmd_receiver_write, from).isEmpty());
        QVERIFY(r.frames(uvo::cmd_can_flag_write, from).isEmpty());
    }
};

QTEST_MAIN(TestTxCali)
#include "tst_txcali.moc"

// The Motor page against the simulated controller: idle level and cut-off
// type shown from the replies and written from the cached records.

#include "PageRig.h"
#include "LogCapture.h"
#include "qMotor.h"
#include "WaitBound.h"

#include <QRadioButton>

using rig::Rig;

namespace {
// Drives one Motor page through a simulated controller and checks both directions: which radio
// buttons a reply checks, and which bytes a click sends. The rig and the page live for the whole
// run, so a test first delivers the records it starts from, then takes a mark and looks at the
// frames sent after it. Delivery goes through the shared data cache, and the page redraws later,
// so checks wait for both. The button names stand in level order: index 0 is level 6 and index 4
// is level 10.
const char *const kIdleButtons[] = {"radioButtonL", "radioButtonLR", "radioButtonR", "radioButtonHR", "radioButtonH"};

qox::tagIdleSpeed idle(quint8 level)
{
    // Bytes the page does not interpret, distinct from zero and each other.
    return qox::tagIdleSpeed{level, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
}
// Returns the live cache by reference, with no check that the instance exists, so the wait in
// deliver sees a record as soon as it lands.
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}
} // namespace

// Qt Test runs the slots in the order they are declared. The entering test relies on that: it
// expects the records set in initTestCase, which the later tests replace.
class TestMotor : public QObject {
    Q_OBJECT
private:
    Rig r;
    qMotor *page = nullptr;

    QRadioButton *button(const char *name) const { return rig::child<QRadioButton>(page, name); }
    // Keeps the order of the names passed in. Comparing the result with a one-element list proves
    // that the button is checked and also that the others named are not.
    QStringList checked(QStringList names) const
    {
        QStringList out;
        for (const QString &n : names)
            if (button(qPrintable(n))->isChecked())
                out << n;
        return out;
    }
    QStringList checkedIdle() const
    {
        QStringList names;
        for (const char *n : kIdleButtons)
            names << n;
        return checked(names);
    }
    QStringList checkedCutOff() const { return checked({"rbNormalStart", "rbArmStart"}); }

    template <class T>
    void deliver(quint16 id, const T &record, T &cached)
    {
        // Held and sent by the controller: an answer to a read on its way
        // brings the same.
        QVERIFY(r.sim.setRecord(id, rig::bytesOf(record)));
        QVERIFY(r.replyTaken(id, rig::bytesOf(record)));
        // Equal bytes in the cache are not enough: until the pending update has run, the buttons
        // still show the record before. A failed check returns from this helper only, and the
        // calling test goes on.
        QVERIFY(QTest::qWaitFor([&] { return memcmp(&cached, &record, sizeof record) == 0 && !page->updatePending(); },
                                testwait::kEventMs));
    }
    void deliverIdle(const qox::tagIdleSpeed &m) { deliver(uvo::cmd_idle_speed_ack, m, cache().idleSpeed); }
    void deliverReceiver(const qox::tagReceiver &m) { deliver(uvo::cmd_receiver_ack, m, cache().receiver); }

private slots:
    void initTestCase()
    {
        QVERIFY(r.start());
        // Set before the port opens, so that the first read is already answered with known values:
        // level 9 and cut-off type 1.
        QVERIFY(r.sim.setRecord(uvo::cmd_idle_speed_ack, rig::bytesOf(idle(9))));
        QVERIFY(r.sim.setRecord(uvo::cmd_receiver_ack, rig::bytesOf(qox::tagReceiver{3, 1})));
        page = new qMotor(r.container.get(), 0, 0, 4);
        r.container->addTabPage(page);
        r.container->show();
        QVERIFY(r.open());
    }
    void cleanupTestCase() { r.stop(); }
    // Runs before each test and each data row, so replies dropped by a test that failed midway do
    // not stay dropped for the next.
    void init() { r.sim.clearFaults(); }

    void enteringReadsIdleSpeedThenReceiver()
    {
        // Taken before the focus change, because that change is what sends the reads.
        const int from = r.mark();
        r.container->focusPage(0);
        QVERIFY(r.waitFrames(uvo::cmd_receiver_read, from));
        // Heartbeats are left out because they may fall between the reads; what remains must be
        // these two ids in this order, with no repeat.
        QCOMPARE(r.ids(from, {uvo::cmd_heartbeat, uvo::cmd_heartbeat_short}),
                 (QList<quint16>{uvo::cmd_idle_speed_read, uvo::cmd_receiver_read}));
        // A read without parameters is 34 bytes: 30 ahead of the parameters and 4 behind them.
        QCOMPARE(r.frames(uvo::cmd_idle_speed_read, from).first().bytes.size(), 34);
        QCOMPARE(r.frames(uvo::cmd_receiver_read, from).first().bytes.size(), 34);
        // Both answers are shown: level 9 and "Intelligent".
        QVERIFY(QTest::qWaitFor([&] { return checkedIdle() == QStringList{"radioButtonHR"}; }, testwait::kEventMs));
        QVERIFY(QTest::qWaitFor([&] { return checkedCutOff() == QStringList{"rbArmStart"}; }, testwait::kEventMs));
        QVERIFY(button("radioButtonL")->isEnabled());
        QVERIFY(button("rbNormalStart")->isEnabled());
    }

    // A level outside 6..10 leaves the button checked before it.
    void idleReply_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("shown");
        QTest::newRow("5 below the scale") << 5 << "radioButtonLR";
        QTest::newRow("6 low") << 6 << "radioButtonL";
        QTest::newRow("8 recommended") << 8 << "radioButtonR";
        QTest::newRow("10 high") << 10 << "radioButtonH";
        QTest::newRow("11 above the scale") << 11 << "radioButtonLR";
    }
    void idleReply()
    {
        QFETCH(int, level);
        QFETCH(QString, shown);
        // Level 7 sets a known button first, so for 5 and 11 an unchanged "radioButtonLR" shows
        // that the reply left the check alone.
        deliverIdle(idle(7));
        QCOMPARE(checkedIdle(), QStringList{"radioButtonLR"});
        deliverIdle(idle(quint8(level)));
        QCOMPARE(checkedIdle(), QStringList{shown});
    }

    // Cut-off type 2 asks for both buttons unchecked; the checked one stays.
    // The receiver type comes along into the cache.
    void cutOffReply_data()
    {
        QTest::addColumn<int>("cutOff");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 immediately") << 0 << "rbNormalStart";
        QTest::newRow("1 intelligent") << 1 << "rbArmStart";
        QTest::newRow("2 unknown") << 2 << "rbNormalStart";
    }
    void cutOffReply()
    {
        QFETCH(int, cutOff);
        QFETCH(QString, shown);
        deliverReceiver(qox::tagReceiver{1, 0});
        QCOMPARE(checkedCutOff(), QStringList{"rbNormalStart"});
        deliverReceiver(qox::tagReceiver{2, quint8(cutOff)});
        QCOMPARE(checkedCutOff(), QStringList{shown});
        // The type went from 1 to 2, so the record was stored whole even when its cut-off type
        // matches no button.
        QCOMPARE(cache().receiver.nReceiverType, quint8(2));
    }

    // Each idle button writes its level and carries bytes 1..7 as cached.
    void idleWrite_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 5; ++i)
            QTest::newRow(kIdleButtons[i]) << i;
    }
    void idleWrite()
    {
        QFETCH(int, index);
        // Starts from a level other than the clicked button's, so that the click changes the
        // selection: index 2 is level 8 and starts from 6, the others start from 8.
        deliverIdle(idle(quint8(index == 2 ? 6 : 8)));
        const int from = r.mark();
        button(kIdleButtons[index])->click();
        QVERIFY(r.waitFrames(uvo::cmd_idle_speed_write, from));
        // Leaves time for a second write to show up; without it a count of 1 would only mean that
        // the first had arrived.
        r.settle();
        const auto writes = r.frames(uvo::cmd_idle_speed_write, from);
        QCOMPARE(writes.size(), 1);
        // 30 bytes, the 8-byte record and 4 closing bytes make 42; the length field leaves out the
        // first four, so it says 38.
        QCOMPARE(writes.first().bytes.size(), 42);
        QCOMPARE(writes.first().length, quint16(38));
        // The record starts at offset 30 with the level: index 3 must send 6 + 3 = 9.
        QCOMPARE(quint8(writes.first().bytes[30]), quint8(6 + index));
        QCOMPARE(writes.first().bytes.mid(31, 7), QByteArray("\x11\x22\x33\x44\x55\x66\x77"));
        QVERIFY(r.frames(uvo::cmd_receiver_write, from).isEmpty());
    }

    // Each cut-off button writes its type with the receiver type as cached
    // (the RC page's byte).
    void cutOffWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cutOff");
        QTest::newRow("immediately") << "rbNormalStart" << 0;
        QTest::newRow("intelligent") << "rbArmStart" << 1;
    }
    void cutOffWrite()
    {
        QFETCH(QString, name);
        QFETCH(int, cutOff);
        // Caches the opposite type, 1 for the row that writes 0 and the reverse, so the byte sent
        // cannot simply be the cached one.
        deliverReceiver(qox::tagReceiver{3, quint8(1 - cutOff)});
        const int from = r.mark();
        button(qPrintable(name))->click();
        QVERIFY(r.waitFrames(uvo::cmd_receiver_write, from));
        r.settle();
        const auto writes = r.frames(uvo::cmd_receiver_write, from);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().bytes.size(), 36);
        QCOMPARE(writes.first().length, quint16(32));
        // The two record bytes are the receiver type, still 3 as delivered, and the cut-off type
        // of the clicked button.
        QCOMPARE(quint8(writes.first().bytes[30]), quint8(3));
        QCOMPARE(quint8(writes.first().bytes[31]), quint8(cutOff));
        QVERIFY(r.frames(uvo::cmd_idle_speed_write, from).isEmpty());
    }

    // A reply of the wrong length is logged and dropped.
    void wrongLength_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<QString>("line");
        // The logged lengths are the record size plus 31: 9 + 31 = 40 arrived where 8 + 31 = 39
        // was due. For the receiver it is 3 + 31 = 34 against 2 + 31 = 33.
        QTest::newRow("idle 40") << int(uvo::cmd_idle_speed_ack) << 9 << "Ack Len:40,desire Len:39 ,ID = 0x029a";
        QTest::newRow("receiver 34") << int(uvo::cmd_receiver_ack) << 3 << "Ack Len:34,desire Len:33 ,ID = 0x0297";
    }
    void wrongLength()
    {
        QFETCH(int, id);
        QFETCH(int, recordSize);
        QFETCH(QString, line);
        deliverIdle(idle(7));
        deliverReceiver(qox::tagReceiver{3, 0});
        // Created after the good records are in, so that it captures what the bad reply causes.
        LogCapture log;
        // The filler 10 is a valid idle level: a wrongly accepted idle record would check
        // "radioButtonH" and be noticed below.
        r.reply(quint16(id), QByteArray(recordSize, char(10)));
        QVERIFY(QTest::qWaitFor([&] { return log.messages().contains(line); }, testwait::kEventMs));
        // The log line alone does not prove the drop; this gives a record taken by mistake time to
        // reach the cache and the buttons.
        r.settle();
        QCOMPARE(rig::bytesOf(cache().idleSpeed), rig::bytesOf(idle(7)));
        QCOMPARE(rig::bytesOf(cache().receiver), rig::bytesOf(qox::tagReceiver{3, 0}));
        QCOMPARE(checkedIdle(), QStringList{"radioButtonLR"});
        QCOMPARE(checkedCutOff(), QStringList{"rbNormalStart"});
    }

    // After the port opens again, nothing is written until that record has
    // come: the buttons are disabled, and a commit asks for the record.
    void noWriteBeforeTheRecordArrives()
    {
        // Both answers stay away until clearFaults, which holds the page in the state between
        // opening the port and the first record.
        r.sim.dropReplies(uvo::cmd_idle_speed_ack, -1);
        r.sim.dropReplies(uvo::cmd_receiver_ack, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->idleSpeedReceived() && !page->receiverReceived());
        for (const char *n : {"radioButtonL", "radioButtonR", "radioButtonH", "rbNormalStart", "rbArmStart"})
            QVERIFY2(!button(n)->isEnabled(), n);
        const int from = r.mark();
        // Qt ignores click() on a disabled button, so these two must have no effect. The slots
        // invoked by name below get past the disabled buttons and test the page's own check.
        button("radioButtonH")->click();
        button("rbArmStart")->click();
        QMetaObject::invokeMethod(page, "OnConfigureExt");
        QMetaObject::invokeMethod(page, "OnConfigureBus");
        // Waiting for both reads shows that the two commits were handled, so the missing writes
        // afterwards mean refused, not merely late.
        QVERIFY(r.waitFrames(uvo::cmd_receiver_read, from));
        QVERIFY(r.waitFrames(uvo::cmd_idle_speed_read, from));
        r.settle();
        QVERIFY(r.frames(uvo::cmd_idle_speed_write, from).isEmpty());
        QVERIFY(r.frames(uvo::cmd_receiver_write, from).isEmpty());

        // One record back enables its own buttons only.
        r.sim.clearFaults();
        deliverIdle(idle(8));
        QVERIFY(button("radioButtonH")->isEnabled());
        QVERIFY(!button("rbArmStart")->isEnabled());
        deliverReceiver(qox::tagReceiver{3, 0});
        QVERIFY(button("rbArmStart")->isEnabled());
    }

    // Two replies before one redraw: one update shows both, and the page
    // has nothing left to show after it.
    void twoRepliesOneUpdate()
    {
        deliverIdle(idle(7));
        deliverReceiver(qox::tagReceiver{3, 0});
        // A reply carries one byte ahead of the record, here zero, hence the + 1 in the size.
        const auto reply = [](quint16 id, const QByteArray &record) {
            return uvo::makeFrame(id, (QByteArray(1, '\0') + record).constData(), int(record.size()) + 1);
        };
        QByteArray idleFrame = reply(uvo::cmd_idle_speed_ack, rig::bytesOf(idle(10)));
        QByteArray receiverFrame = reply(uvo::cmd_receiver_ack, rig::bytesOf(qox::tagReceiver{3, 1}));
        QByteArray otherFrame = reply(uvo::cmd_mounting_ack, QByteArray(28, '\0'));
        QVERIFY(rig::offer(page, idleFrame));
        QVERIFY(rig::offer(page, receiverFrame));
        // This frame concerns neither record, yet the result is true because the two before it
        // still wait to be shown. The same frame gives false at the end, once the redraw has run.
        QVERIFY(rig::offer(page, otherFrame));
        // Still level 7: offering a frame takes the record in but does not touch the buttons until
        // doUpdateGUI.
        QCOMPARE(checkedIdle(), QStringList{"radioButtonLR"});
        page->doUpdateGUI();
        QCOMPARE(checkedIdle(), QStringList{"radioButtonH"});
        QCOMPARE(checkedCutOff(), QStringList{"rbArmStart"});
        QVERIFY(!rig::offer(page, otherFrame));
    }
};

// The page is made of widgets, so this needs the full QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestMotor)
#include "tst_motor.moc"

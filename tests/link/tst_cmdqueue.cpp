// The command queue's timelines, with the retry timer driven tick by tick.

#include "CmdTable.h"
#include "LogCapture.h"
#include "RefFrame.h"
#include "StdoutCapture.h"
#include "qCmdQueue.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using namespace uvo;

namespace {

// Records what the queue writes; delivers notifications like a device.
class FakeDevIo : public DevIo {
public:
    using DevIo::Write;
    // The device enters itself in the listener's m_devIo, the one link these tests give the queue
    // to something it can write to, so registration has to come before start(). A null listener is
    // ignored.
    void addListener(DevListener *l) override
    {
        if (l) {
            list.add(l);
            l->m_devIo = this;
        }
    }
    void removeListener(DevListener *l) override { list.remove(l); }
    bool Write(void *frame, int size) override
    {
        written << QByteArray(static_cast<const char *>(frame), size);
        return true;
    }
    bool Write(unsigned short id) override { return Write(makePlainRequest(id)); }
    void DevClose() override {}
    bool DevOpen() override { return true; }
    ~FakeDevIo() override { list.detachAll(this); }

    // Takes a whole frame, sync word first. The header pointer starts past those four bytes and
    // points into 'wire', so a listener may use it only during the call.
    void deliver(const QByteArray &wire)
    {
        DevNotify n;
        n.type = DEV_NOTIFY_FRAME;
        n.header = reinterpret_cast<const cmd_header *>(wire.constData() + 4);
        list.notify(n);
    }
    void notify(uint32_t type)
    {
        DevNotify n;
        n.type = type;
        list.notify(n);
    }
    QStringList sentIds() const
    {
        QStringList out;
        // The ID is little-endian at header offset 5, which is byte 9 behind the sync word: 56 02
        // there reads as "0256".
        for (const QByteArray &w : written)
            out << QString::asprintf("%04x", unsigned(uint8_t(w[9]) | (uint8_t(w[10]) << 8)));
        return out;
    }

    ListenerList list;
    QList<QByteArray> written;
};

// Builds a reply that is right in ID and length only; its parameters are all zero. 'delta' moves
// the length away from what the table asks for: 0x0257 needs 79, so delta 0 gives 49 parameter
// bytes and delta 1 gives a length field of 80. An ID without a fixed length gets 31: header 26,
// one parameter byte, trailer 4.
QByteArray replyFor(uint16_t id, int delta)
{
    int length = expectedReplyLength(id);
    if (length <= 0)
        length = 31;
    length += delta;
    return ref::frame(id, QByteArray(length - 30, '\0'));
}

} // namespace

// Runs the queue against the fake device without waiting: the tests call start(), the tick handler
// and the device's notifications directly, then compare what was sent, signalled and logged. A
// changed retry count shows up as a longer or shorter list of sent IDs.
class TestCmdQueue : public QObject {
    Q_OBJECT

private slots:
    void timelines_data()
    {
        QTest::addColumn<QString>("commands"); // "read>ack ..."
        // s start, t tick, aXXXX reply of the right length, wXXXX reply of a
        // wrong length, x port closed, + AddCommand while it runs
        QTest::addColumn<QString>("script");
        // The first three lists are joined with spaces, the log lines with a bar. An empty
        // 'finished' means that no run had ended when the script stopped.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("finished");
        QTest::addColumn<QString>("logs");

        QTest::newRow("all acknowledged")
            << "0256>0257 021c>021d 020d>020e" << "s a0257 a021d a020e"
            << "0256 021c 020d" << "1 2 3" << "true" << "";
        // start() sends once, ticks one to three repeat it and the fourth drops the record, which
        // makes four IDs. The later ticks send nothing more; by the seventh the run has ended with
        // the second log line.
        QTest::newRow("never answered: three resends, dropped at the fourth tick, finished false")
            << "0256>0257" << "s t t t t t t t" << "0256 0256 0256 0256" << "1" << "false"
            << "try 3 times! failed. ID = 0x0256|try 3 times! failed.";
        QTest::newRow("any frame after the last drop finishes the run, false")
            << "0256>0257" << "s t t t t a0102" << "0256 0256 0256 0256" << "1" << "false"
            << "try 3 times! failed. ID = 0x0256";
        // The fourth tick drops 0256 and sends 021c in the same step. Ticks five and six resend
        // 021c and the seventh drops it, one resend fewer than the first record had. By the tenth
        // tick the run has ended.
        QTest::newRow("record after a drop gets two resends")
            << "0256>0257 021c>021d" << "s t t t t t t t t t t"
            << "0256 0256 0256 0256 021c 021c 021c" << "1 2" << "false"
            << "try 3 times! failed. ID = 0x0256|try 3 times! failed. ID = 0x021c|try 3 times! failed.";
        QTest::newRow("drop then acknowledged: still a failed run")
            << "0256>0257 021c>021d" << "s t t t t a021d" << "0256 0256 0256 0256 021c" << "1 2"
            << "false" << "try 3 times! failed. ID = 0x0256";
        // An acknowledgement starts the count afresh: 0256 had used two resends, yet 021c gets
        // three and is dropped on its own fourth tick. The script stops there, before the run has
        // ended.
        QTest::newRow("record after an acknowledgement gets three resends")
            << "0256>0257 021c>021d" << "s t t a0257 t t t t"
            << "0256 0256 0256 021c 021c 021c 021c" << "1 2" << ""
            << "try 3 times! failed. ID = 0x021c";
        QTest::newRow("close while running")
            << "0256>0257 021c>021d 020d>020e" << "s a0257 x t t" << "0256 021c" << "1" << "false" << "";
        QTest::newRow("close while idle is ignored") << "0256>0257" << "x t" << "" << "" << "" << "";
        QTest::newRow("AddCommand while running refused")
            << "0256>0257" << "s + a0257" << "0256" << "1" << "true" << "";
        // Only the front record can be acknowledged. a021d answers the second one, so the tick
        // resends 0256, and 021c goes out after a0257.
        QTest::newRow("wrong ID not accepted, front resent")
            << "0256>0257 021c>021d" << "s a021d t a0257" << "0256 0256 021c" << "1" << "" << "";
        QTest::newRow("wrong length not accepted")
            << "0256>0257" << "s w0257 t a0257" << "0256 0256" << "1" << "true" << "";
        // 0x0102 has no fixed length in the table, so replyFor turns w0102 into a frame with a
        // length field of 32, and it still counts.
        QTest::newRow("any-length acknowledgement matched on its ID")
            << "0101>0102" << "s w0102" << "0101" << "1" << "true" << "";
        QTest::newRow("start on an empty queue") << "" << "s t" << "" << "" << "" << "";
    }

    void timelines()
    {
        QFETCH(QString, commands);
        QFETCH(QString, script);
        QFETCH(QString, sent);
        QFETCH(QString, positions);
        QFETCH(QString, finished);
        QFETCH(QString, logs);

        FakeDevIo dev;
        qCmdQueue queue;
        dev.addListener(&queue);
        QStringList pos, fin;
        connect(&queue, &qCmdQueue::posChanged, this, [&](int p) { pos << QString::number(p); });
        connect(&queue, &qCmdQueue::queuefinished, this,
                [&](bool ok) { fin << (ok ? "true" : "false"); });
        for (const QString &c : commands.split(' ', Qt::SkipEmptyParts)) {
            const uint16_t read = uint16_t(c.section('>', 0, 0).toUInt(nullptr, 16));
            const uint16_t ack = uint16_t(c.section('>', 1, 1).toUInt(nullptr, 16));
            // An accepted record passes to the queue; nothing here deletes it, unlike the refused
            // one further down.
            QVERIFY(queue.AddCommand(new cmd_t<qox::tagNoneParm>(read), ack));
        }
        LogCapture log;
        for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
            const QChar op = step[0];
            const uint16_t id = uint16_t(step.mid(1).toUInt(nullptr, 16));
            if (op == 's') {
                queue.start();
                if (queue.count())
                    QVERIFY(queue.retryTimer()->isActive());
            } else if (op == 't') {
                // The handler is called directly, so a tick falls exactly between two steps and no
                // 300 ms have to pass.
                queue.handleTimeout();
            } else if (op == 'a') {
                dev.deliver(replyFor(id, 0));
            } else if (op == 'w') {
                dev.deliver(replyFor(id, 1));
            } else if (op == 'x') {
                dev.notify(DEV_NOTIFY_DISCONNECTED);
            } else if (op == '+') {
                const int before = queue.count();
                auto *extra = new cmd_t<qox::tagNoneParm>(0x0280);
                QVERIFY(!queue.AddCommand(extra, 0x0281));
                QCOMPARE(queue.count(), before);
                delete extra; // a refused record stays the caller's
            }
        }
        QCOMPARE(dev.sentIds().join(' '), sent);
        QCOMPARE(pos.join(' '), positions);
        QCOMPARE(fin.join(' '), finished);
        QStringList lines = log.messages();
        QCOMPARE(lines.join('|'), logs);
        // Sync word 4, header 26, one parameter byte and trailer 4 make the 35 bytes of a queued
        // record.
        for (const QByteArray &w : dev.written)
            QCOMPARE(w.size(), 35);
        // A run that ended, well or not, leaves no record behind and the timer stopped.
        if (!finished.isEmpty()) {
            QVERIFY(!queue.isStarted());
            QVERIFY(!queue.retryTimer()->isActive());
            QCOMPARE(queue.count(), 0);
        }
    }

    void failureLineNamesTheFront_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("line");
        // The line is one ahead of posChanged: after one acknowledgement the signal has said 1,
        // while the line says 2, the place of the record in flight.
        QTest::newRow("close with a record in flight") << "s a0257 x" << "error! pos = 2,ACK_ID = 0x021D";
        // After the last record was dropped there is no record left to name.
        QTest::newRow("close after the last drop") << "s t t t t t t t x"
                                                   << "error! pos = 3,ACK_ID = 0x0000";
    }

    void failureLineNamesTheFront()
    {
        QFETCH(QString, script);
        QFETCH(QString, line);
        FakeDevIo dev;
        qCmdQueue queue;
        dev.addListener(&queue);
        queue.AddCommand(new cmd_t<qox::tagNoneParm>(0x0256), 0x0257);
        queue.AddCommand(new cmd_t<qox::tagNoneParm>(0x021C), 0x021D);
        QSignalSpy finished(&queue, &qCmdQueue::queuefinished);
        LogCapture log;
        // The failure line goes to standard output and not to the log, which is why "close while
        // running" above expects no log line.
        StdoutCapture out;
        for (const QString &step : script.split(' ')) {
            if (step == "s")
                queue.start();
            else if (step == "t")
                queue.handleTimeout();
            else if (step == "x")
                dev.notify(DEV_NOTIFY_DISCONNECTED);
            else
                dev.deliver(replyFor(uint16_t(step.mid(1).toUInt(nullptr, 16)), 0));
        }
        const QString text = QString::fromLocal8Bit(out.finish());
        QVERIFY2(text.contains(line + "\n"), qPrintable(text));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
    }

    void timerIsThe300msRetryTimer()
    {
        qCmdQueue queue;
        QCOMPARE(queue.retryTimer()->interval(), 300);
        QVERIFY(!queue.retryTimer()->isSingleShot());
        QCOMPARE(SingletonEx<qCmdQueue>::_instance, &queue);
    }

    void getLastAndRestoreMark()
    {
        FakeDevIo dev;
        qCmdQueue queue;
        dev.addListener(&queue);
        QCOMPARE(queue.getLast(), static_cast<cmd_base_t *>(nullptr));
        queue.AddCommand(new cmd_t<qox::tagNoneParm>(0x0280), 0x0281);
        // The restore run marks the record just added through its header.
        reinterpret_cast<uint8_t *>(queue.getLast()->header())[8] |= 0x40;
        // start() sends the front record at once, so the mark has to be set before it. Header byte
        // 8 is the high byte of the status: 0x8000 with 0x40 added there gives the 0xC000 expected
        // below.
        queue.start();
        QCOMPARE(dev.written.size(), 1);
        QByteArray expect = ref::frame(0x0280, QByteArray(1, '\0'), 0x1012, 0xC000);
        // Unsealed: the device writes the CRC.
        QCOMPARE(dev.written[0].left(33), expect.left(33));
    }

    // Both kinds of record hold their wire form in one block from addr() on: sync word at 0,
    // header at 4, parameters at 30. The length field leaves out the sync word, hence 158 for a
    // record of 162 bytes.
    void recordLayouts()
    {
        cmd_t<qox::tagNoneParm> c(0x0256);
        QCOMPARE(c.length(), 35);
        QCOMPARE(static_cast<void *>(c.header()), static_cast<void *>(c.addr() + 4));
        QCOMPARE(static_cast<void *>(c.body()), static_cast<void *>(c.addr() + 30));
        const QByteArray bytes(reinterpret_cast<const char *>(c.addr()), c.length());
        QCOMPARE(bytes.left(33), ref::frame(0x0256, QByteArray(1, '\0')).left(33));

        DevCmdWriteT<qox::cmd_gimbal_data> data;
        DevCmdWriteT<qox::cmd_gimbal_length> length;
        QCOMPARE(data.len(), 162);
        QCOMPARE(length.len(), 38);
        QCOMPARE(rd16(data.addr() + 9), uint16_t(0x02B4));
        QCOMPARE(rd16(length.addr() + 9), uint16_t(0x02B2));
        QCOMPARE(rd16(data.addr() + 4), uint16_t(158));
        QCOMPARE(rd16(length.addr() + 4), uint16_t(34));
    }
};

QTEST_GUILESS_MAIN(TestCmdQueue)
#include "tst_cmdqueue.moc"

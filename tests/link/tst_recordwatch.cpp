// What a page knows of the records it shows, driven by real reply frames
// through the record store.
//
// Fault model: the controller may answer any record at any time, answer one
// record several times before the page draws, send records the page does not
// show, send a reply of the wrong length, and the port may close or open
// again at any moment. The watch promises: a reply of a watched record is
// shown exactly once, at the next refresh, however many replies of it came
// meanwhile, in the order the page named its records; a reply the store
// refuses or a record the page does not watch shows nothing; every reply's
// result byte is noted once, as it comes; what follows an arrival runs on
// the record's first reply of each port opening and again when the port
// closes, and what follows a loss is told which records had arrived on the
// opening that ended; "received" is the store's answer for this port opening.
// A page may also name a record the store never takes (a reply without a
// cache binding, a request, an unknown ID): the watch logs it as it is
// named, once, since no reply of it would ever show.

#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "RecordStore.h"
#include "RecordWatch.h"
#include "RefFrame.h"

#include <QtTest>

using namespace uvo;

namespace {

QByteArray replyFrame(uint16_t id, uint8_t result = 0, int sizeDelta = 0)
{
    const CmdInfo *row = findCommand(id);
    return ref::reply(id, QByteArray(row->recordSize + sizeDelta, char(id & 0x7F)), result);
}

// One page's watch with every kind of declaration, writing what runs into
// 'log'; fed by a device without a port.
struct Bench {
    Bench()
    {
        dev.addListener(&records());
        watch.watch(cmd_swash_ack, [this] { log << "show swash"; });
        watch.watch(cmd_mounting_ack, [this] { log << "show mounting"; });
        watch.watch(cmd_rc_ack);
        watch.noteReplies(cmd_swash_ack, [this](uint8_t result) { log << QString("note %1").arg(result); });
        watch.followArrival(cmd_swash_ack, [this] {
            log << QString("follow %1").arg(watch.received(cmd_swash_ack) ? "received" : "not received");
        });
        watch.whenLinkLost([this] { log << "lost"; });
        // The second form is told what had arrived on the opening that ended.
        watch.whenLinkLost([this](const QList<quint16> &arrivedBefore) {
            QStringList names;
            for (quint16 id : arrivedBefore)
                names << (id == cmd_swash_ack ? "swash" : id == cmd_mounting_ack ? "mounting" : QString::number(id, 16));
            if (!names.isEmpty())
                log << "lost after " + names.join(' ');
        });
    }
    ~Bench() { dev.removeListener(&records()); }

    void run(const QString &event)
    {
        if (event == "open")
            dev.notify(DEV_NOTIFY_OPENED);
        else if (event == "close")
            dev.notify(DEV_NOTIFY_DISCONNECTED);
        else if (event == "swash")
            dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_swash_ack));
        else if (event == "swash2")
            dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_swash_ack, 2));
        else if (event == "short swash")
            dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_swash_ack, 0, -1));
        else if (event == "mounting")
            dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_mounting_ack));
        else if (event == "rc")
            dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_rc_ack));
        else if (event == "gimbal")
            dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_gimbal_ack));
        else if (event == "refresh")
            watch.showChanged();
        else if (event == "take rc")
            log << (watch.take(cmd_rc_ack) ? "took rc" : "no rc");
        else if (event == "changed?")
            log << (watch.changed() ? "changed" : "unchanged");
        else
            QFAIL(qPrintable("unknown event " + event));
    }

    QuietDevIo dev;
    RecordWatch watch{records()};
    QStringList log;
};

} // namespace

class TestRecordWatch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        *GlobalDataCache::_instance = GlobalDataCache();
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    void followsTheStore_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one reply, shown once")
            << QStringList{"open", "swash", "changed?", "refresh", "changed?", "refresh"}
            << QStringList{"note 0", "follow received", "changed", "show swash", "unchanged"};
        QTest::newRow("replies before a refresh are shown once, in the order named")
            << QStringList{"open", "mounting", "swash", "swash2", "refresh", "refresh"}
            << QStringList{"note 0", "follow received", "note 2", "show swash", "show mounting"};
        QTest::newRow("a record the page does not show")
            << QStringList{"open", "gimbal", "changed?", "refresh"} << QStringList{"unchanged"};
        QTest::newRow("a reply the store refuses")
            << QStringList{"open", "short swash", "changed?", "refresh"} << QStringList{"unchanged"};
        QTest::newRow("arrival once per port opening, loss on closing")
            << QStringList{"open", "swash", "swash", "close", "open", "swash"}
            << QStringList{"note 0", "follow received", "note 0", "follow not received", "lost",
                           "lost after swash", "note 0", "follow received"};
        QTest::newRow("a closing before any reply")
            << QStringList{"open", "close"} << QStringList{"follow not received", "lost"};
        QTest::newRow("opened again without a closing")
            << QStringList{"open", "swash", "open", "swash"}
            << QStringList{"note 0", "follow received", "note 0", "follow received"};
        QTest::newRow("a record without a show waits to be taken")
            << QStringList{"open", "rc", "refresh", "changed?", "take rc", "changed?", "take rc"}
            << QStringList{"changed", "took rc", "unchanged", "no rc"};
        QTest::newRow("a change still to show outlives the port")
            << QStringList{"open", "mounting", "close", "changed?", "refresh"}
            << QStringList{"follow not received", "lost", "lost after mounting", "changed", "show mounting"};
    }
    void followsTheStore()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, expected);
        Bench b;
        for (const QString &e : events)
            b.run(e);
        QCOMPARE(b.log, expected);
    }

    // A show may run a modal box, whose event loop takes in more replies: a
    // record named later is shown in the same refresh, the one being shown
    // at the next.
    void repliesTakenInDuringAShow_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the same record")
            << "swash" << QStringList{"show swash", "changed", "show swash", "unchanged"};
        QTest::newRow("a record named later")
            << "mounting" << QStringList{"show swash", "show mounting", "unchanged"};
    }
    void repliesTakenInDuringAShow()
    {
        QFETCH(QString, during);
        QFETCH(QStringList, expected);
        QuietDevIo dev;
        dev.addListener(&records());
        RecordWatch watch(records());
        QStringList log;
        bool once = true;
        watch.watch(cmd_swash_ack, [&] {
            log << "show swash";
            if (once) {
                once = false;
                dev.notify(DEV_NOTIFY_FRAME, replyFrame(during == "swash" ? cmd_swash_ack : cmd_mounting_ack));
            }
        });
        watch.watch(cmd_mounting_ack, [&] { log << "show mounting"; });
        dev.notify(DEV_NOTIFY_OPENED);
        dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_swash_ack));
        watch.showChanged();
        log << (watch.changed() ? "changed" : "unchanged");
        if (watch.changed()) {
            watch.showChanged();
            log << (watch.changed() ? "changed" : "unchanged");
        }
        QCOMPARE(log, expected);
        dev.removeListener(&records());
    }

    void namingARecordTheStoreNeverTakes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("logged");
        const QString never = "record 0x%1 is named but never taken: no cache binding in the command table";
        QTest::newRow("a kept record, shown") << "watch" << int(cmd_swash_ack) << QStringList{};
        QTest::newRow("a kept record, noted") << "note" << int(cmd_mounting_ack) << QStringList{};
        QTest::newRow("a kept record, followed") << "follow" << int(cmd_rc_ack) << QStringList{};
        QTest::newRow("a reply without a cache member") << "watch" << int(cmd_eeprom_read_ack)
                                                        << QStringList{never.arg("0293")};
        QTest::newRow("a read request") << "follow" << int(cmd_swash_read) << QStringList{never.arg("0209")};
        QTest::newRow("an unknown ID") << "note" << 0x7777 << QStringList{never.arg("7777")};
    }
    void namingARecordTheStoreNeverTakes()
    {
        QFETCH(QString, how);
        QFETCH(int, id);
        QFETCH(QStringList, logged);
        LogCapture log;
        RecordWatch watch(records());
        // Named twice, the second way alike: listed and logged once.
        for (int round = 0; round < 2; ++round) {
            if (how == "watch")
                watch.watch(uint16_t(id));
            else if (how == "note")
                watch.noteReplies(uint16_t(id), [](uint8_t) {});
            else
                watch.followArrival(uint16_t(id), [] {});
        }
        watch.watch(cmd_gimbal_ack);
        QCOMPARE(log.tagged("Page"), logged);
        QCOMPARE(watch.recordIds(), (std::vector<uint16_t>{uint16_t(id), cmd_gimbal_ack}));
    }

    // Naming a record twice keeps one entry: one show per reply.
    void namedTwiceShownOnce()
    {
        QuietDevIo dev;
        dev.addListener(&records());
        RecordWatch watch(records());
        int first = 0;
        int second = 0;
        watch.watch(cmd_swash_ack, [&] { ++first; });
        watch.watch(cmd_swash_ack, [&] { ++second; });
        dev.notify(DEV_NOTIFY_OPENED);
        dev.notify(DEV_NOTIFY_FRAME, replyFrame(cmd_swash_ack));
        watch.showChanged();
        watch.showChanged();
        QCOMPARE(first + second, 1);
        dev.removeListener(&records());
    }
};

QTEST_GUILESS_MAIN(TestRecordWatch)
#include "tst_recordwatch.moc"

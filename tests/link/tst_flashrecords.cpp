// The records of a flashing run as the engine puts them on the link, without
// a port: frame sizes and length fields, sequence numbers, chunks, image
// flag, end total and verify block; the progress figure; what a shutdown
// does to the app status.

#include "DevUpgrade.h"
#include "LinkFixture.h"
#include "LogCapture.h"
#include "RefFrame.h"
#include "qAppModel.h"

#include <QtTest>

using namespace uvo;

namespace {

uint16_t u16At(const QByteArray &f, int at) { return uint16_t(uint8_t(f[at]) | (uint8_t(f[at + 1]) << 8)); }
uint32_t u32At(const QByteArray &f, int at) { return uint32_t(u16At(f, at)) | (uint32_t(u16At(f, at + 2)) << 16); }

bool isLoaderRecord(uint16_t id)
{
    return id == 0x0233 || id == 0x0235 || id == 0x0240 || id == 0x0FA2 || id == 0x0FA4
        || id == 0x0FA6;
}

struct Run {
    QList<QByteArray> written;  // everything, in order
    QList<QByteArray> records;  // start, data and end records as sent
    QByteArray verify;          // the CAN verify request
    QList<int> percents;        // after each acknowledgement
};

// A whole run against a device without a port: the loader reports ready,
// two ticks release the start record, every record is acknowledged at once
// (with 0 where the sequence number goes), a relayed run's verify request is
// answered with 0, and a direct run gets the two ticks after its end record's
// acknowledgement that such a loader's run ends on.
Run drive(DevUpgrade &up, QuietDevIo &dev, bool direct, int device, const QByteArray &img)
{
    Run run;
    up.nDeviceId = uint8_t(device);
    up.nSubId = 0;
    up.nDirect = direct ? 1 : 0;
    dev.written.clear();
    up.upgradeData(img.constData(), int(img.size()), true);
    dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0102, QByteArray(), direct ? 0xFE : 0x70));
    up.handleTimeout();
    up.handleTimeout();
    int seen = 0;
    for (int guard = 0; guard < 10000 && !up.bFinished && seen < dev.written.size(); ++guard) {
        const QByteArray f = dev.written[seen++];
        const uint16_t id = u16At(f, 9);
        if (isLoaderRecord(id)) {
            run.records << f;
            dev.notify(DEV_NOTIFY_FRAME, ref::reply(uint16_t(id + 1), QByteArray()));
            run.percents << up.nPercent;
        } else if (id == 0x0FA8) {
            run.verify = f;
            dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0FA9, QByteArray()));
        }
    }
    for (int tick = 0; tick < 2 && direct && !up.bFinished; ++tick)
        up.handleTimeout();
    run.written = dev.written;
    return run;
}

// A direct run of `size` bytes whose loader is ready and whose start record
// the two ticks after that have sent; the timer is left to the caller.
void startDirectRun(DevUpgrade &up, QuietDevIo &dev, int size)
{
    up.nDeviceId = 1;
    up.nDirect = 1;
    up.upgradeData(flashImage(size).constData(), size, true);
    dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0102, QByteArray(), 0xFE));
    up.handleTimeout();
    up.handleTimeout();
}

int sendsOf(const QuietDevIo &dev, uint16_t id)
{
    int n = 0;
    for (const QByteArray &f : dev.written)
        n += u16At(f, 9) == id ? 1 : 0;
    return n;
}

} // namespace

class TestFlashRecords : public QObject {
    Q_OBJECT

    QuietDevIo dev;
    DevUpgrade *up = nullptr;

private slots:
    void init()
    {
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
        up = new DevUpgrade;
        dev.addListener(up);
        dev.written.clear();
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    }

    void cleanup()
    {
        dev.removeListener(up);
        delete up;
        up = nullptr;
    }

    void records_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("size");
        for (bool direct : {true, false}) {
            const int device = direct ? 1 : 7;
            const QString mode = direct ? "direct" : "can";
            for (int size : {0, 1, 256, 257, 3 * 256})
                QTest::newRow(qPrintable(QString("%1 %2 bytes").arg(mode).arg(size)))
                    << direct << device << size;
            QTest::newRow(qPrintable(mode + " gimbal imu 200 bytes")) << direct << 17 << 200;
        }
    }

    void records()
    {
        QFETCH(bool, direct);
        QFETCH(int, device);
        QFETCH(int, size);
        const QByteArray img = flashImage(size);
        const Run run = drive(*up, dev, direct, device, img);
        QVERIFY(up->bFinished);
        QVERIFY(up->bResult);
        QCOMPARE(up->nPercent, 100);

        // The run opens with the enter-loader request and the status query,
        // both addressed to the target.
        const QByteArray addr = QByteArray(1, char(device)) + QByteArray(1, '\0');
        QCOMPARE(run.written[0].left(34), ref::frame(0x0FA0, addr + QByteArray(4, '\0')).left(34));
        QCOMPARE(run.written[0].size(), 40);
        QCOMPARE(run.written[1].left(32), ref::frame(0x0101, addr).left(32));
        QCOMPARE(run.written[1].size(), 36);

        const int k = device == 17 ? 128 : 256;
        const int n = (size + k - 1) / k;
        QCOMPARE(run.records.size(), n + 2);
        const int dataFrame = (direct ? 35 : 37) + k;
        for (int i = 0; i < run.records.size(); ++i) {
            const QByteArray &f = run.records[i];
            const bool start = i == 0, end = i == n + 1;
            const int frame = start || end ? (direct ? 38 : 40) : dataFrame;
            const uint16_t id = start ? (direct ? 0x0233 : 0x0FA2)
                                      : end ? (direct ? 0x0240 : 0x0FA6) : (direct ? 0x0235 : 0x0FA4);
            QCOMPARE(f.size(), frame);
            QCOMPARE(u16At(f, 4), uint16_t(frame - 4));
            QCOMPARE(u16At(f, 9), id);
            QCOMPARE(u16At(f, 7), uint16_t(i + 1)); // sequence number
            QCOMPARE(uint8_t(f[6]), uint8_t(1));
            QCOMPARE(u16At(f, 11), uint16_t(0x8000));
            QByteArray body = f.mid(30, frame - 34);
            if (!direct) {
                // The relayed records name the target after the image flag
                // (data) or in front (start, end).
                const int at = start || end ? 0 : 1;
                QCOMPARE(body.mid(at, 2), addr);
                body.remove(at, 2);
            }
            if (start) {
                QCOMPARE(u32At(body, 0), uint32_t(size));
            } else if (end) {
                QCOMPARE(u32At(body, 0), uint32_t(n * k));
            } else {
                QCOMPARE(uint8_t(body[0]), uint8_t(1)); // image flag
                QByteArray chunk = img.mid((i - 1) * k, k);
                chunk.append(QByteArray(k - chunk.size(), '\0'));
                QCOMPARE(body.mid(1).toHex(), chunk.toHex());
            }
        }

        if (direct) {
            QVERIFY(run.verify.isEmpty());
            return;
        }
        QCOMPARE(run.verify.size(), 292);
        QCOMPARE(u16At(run.verify, 4), uint16_t(288));
        QCOMPARE(u16At(run.verify, 7), uint16_t(0));
        QCOMPARE(run.verify.mid(30, 2), addr);
        QByteArray block = n ? img.mid((n - 1) * k) : QByteArray();
        block.append(QByteArray(256 - block.size(), '\0'));
        QCOMPARE(run.verify.mid(32, 256).toHex(), block.toHex());
    }

    void fromFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flag"); // -1: no run
        QTest::newRow("plain image") << "fw.bin" << 0;
        QTest::newRow("encrypted image") << "fw.enc" << 1;
        QTest::newRow("upper-case C") << "FW.ENC" << 1;
        QTest::newRow("missing file") << "" << -1;
    }

    void fromFile()
    {
        QFETCH(QString, name);
        QFETCH(int, flag);
        QTemporaryDir dir;
        QString path = dir.filePath(name.isEmpty() ? "absent.bin" : name);
        const QByteArray img = flashImage(300);
        if (!name.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(img);
        }
        LogCapture log;
        up->nDeviceId = 1;
        up->nDirect = 1;
        up->upgradeFile(path);
        if (flag < 0) {
            QVERIFY(log.messages().contains("Open File Error !"));
            QVERIFY(dev.written.isEmpty());
            QVERIFY(!up->bActive);
            QVERIFY(up->bFinished);
            QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
            return;
        }
        QVERIFY(log.messages().contains("Total :4,data Len: 512"));
        QCOMPARE(qAppModel::_instance->getAppStatus(), 1);
        // The enter-loader request goes out just before the status query.
        QCOMPARE(dev.written.size(), 2);
        QCOMPARE(u16At(dev.written[0], 9), uint16_t(0x0FA0));
        QCOMPARE(u16At(dev.written[1], 9), uint16_t(0x0101));
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0102, QByteArray(), 0xFE));
        up->handleTimeout();
        up->handleTimeout();
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0234, QByteArray()));
        const QByteArray data = dev.written.last();
        QCOMPARE(u16At(data, 9), uint16_t(0x0235));
        QCOMPARE(int(uint8_t(data[30])), flag);
        QCOMPARE(data.mid(31, 256), img.left(256));
    }

    // Tick by tick: an unanswered record goes out again on every second
    // tick with the same sequence number; the resend that would come after
    // the sixth ends the run.
    void resendsOnEverySecondTick_data()
    {
        QTest::addColumn<bool>("startRecord");
        QTest::newRow("data record: sent, then 6 resends") << false;
        QTest::newRow("start record: its first sending counts as a resend") << true;
    }

    void resendsOnEverySecondTick()
    {
        QFETCH(bool, startRecord);
        LogCapture log;
        up->nDeviceId = 1;
        up->nDirect = 1;
        up->upgradeData(flashImage(600).constData(), 600, true);
        up->tickTimer()->stop();
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0102, QByteArray(), 0xFE));
        up->handleTimeout(); // the tick that finds the count at 0 sends nothing
        if (!startRecord) {
            up->handleTimeout();
            dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0234, QByteArray()));
        }
        const uint16_t id = startRecord ? 0x0233 : 0x0235;
        const uint16_t seq = startRecord ? 1 : 2;
        auto sends = [&] {
            int n = 0;
            for (const QByteArray &f : dev.written)
                n += u16At(f, 9) == id ? 1 : 0;
            return n;
        };
        QList<int> perTick;
        for (int tick = 1; tick <= 20 && !up->bFinished; ++tick) {
            const int before = sends();
            up->handleTimeout();
            perTick << sends() - before;
        }
        QVERIFY(up->bFinished);
        QVERIFY(!up->bResult);
        // Sends per tick. The start record waits for a tick that finds the
        // count at 1; the data record went out on the acknowledgement.
        const QList<int> expected = startRecord
            ? QList<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, /* fails */ 0}
            : QList<int>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, /* fails */ 0};
        QCOMPARE(perTick, expected);
        QCOMPARE(sends(), startRecord ? 6 : 7);
        for (const QByteArray &f : dev.written)
            if (u16At(f, 9) == id)
                QCOMPARE(u16At(f, 7), seq);
        QVERIFY(log.text.contains("try 6 times failed ,Stop upgrade!"));
    }

    void answersToAResentRecord_data()
    {
        QTest::addColumn<bool>("echoed");
        QTest::addColumn<QString>("then");
        QTest::newRow("answers 0: the next record waits for both answers") << false << "second answer";
        QTest::newRow("answers 0: the wait sends nothing and gives nothing up") << false << "ticks";
        QTest::newRow("answers 0: result 1 during the wait fails the run") << false << "result 1";
        QTest::newRow("answers 0: an end acknowledgement does not end the wait") << false << "other kind";
        QTest::newRow("echoed: the next record goes out on the first answer") << true << "";
    }

    // Tick by tick, with a tick too long for the answer window to pass: data
    // record 2 goes out, is resent, and one of its two sendings is answered.
    void answersToAResentRecord()
    {
        QFETCH(bool, echoed);
        QFETCH(QString, then);
        QSignalSpy errors(up, &DevUpgrade::upgradeError);
        up->setTickInterval(60 * 60 * 1000);
        startDirectRun(*up, dev, 600);
        const auto answer = [&](uint16_t id, uint16_t seq, uint8_t result = 0) {
            dev.notify(DEV_NOTIFY_FRAME, ref::withSeq(ref::reply(id, QByteArray(), result), echoed ? seq : 0));
        };
        answer(0x0234, 1);
        up->handleTimeout();
        up->handleTimeout(); // resends record 2
        QCOMPARE(sendsOf(dev, 0x0235), 2);
        answer(0x0236, 2);
        if (echoed) {
            answer(0x0236, 2); // the earlier sending's answer names its record
            QCOMPARE(sendsOf(dev, 0x0235), 3);
            QVERIFY(!up->bFinished);
            return;
        }
        QCOMPARE(sendsOf(dev, 0x0235), 2); // record 3 waits
        QVERIFY(!up->bFinished);
        const int written = int(dev.written.size());
        if (then == "second answer") {
            answer(0x0236, 2);
            QCOMPARE(sendsOf(dev, 0x0235), 3);
            QCOMPARE(u16At(dev.written.last(), 7), uint16_t(3));
        } else if (then == "ticks") {
            for (int t = 0; t < 2 * DevUpgrade::kGiveUpTicks; ++t)
                up->handleTimeout();
            QCOMPARE(int(dev.written.size()), written);
            QVERIFY(!up->bFinished);
        } else if (then == "result 1") {
            answer(0x0236, 2, 1);
            QCOMPARE(errors.size(), 1);
            QVERIFY(up->bFinished);
            QVERIFY(!up->bResult);
            QCOMPARE(int(dev.written.size()), written);
        } else if (then == "other kind") {
            answer(0x0241, 4);
            answer(0x0FA7, 4);
            QCOMPARE(int(dev.written.size()), written);
            QVERIFY(!up->bFinished);
        }
    }

    void endOfADirectRun_data()
    {
        QTest::addColumn<bool>("echoed");
        QTest::addColumn<int>("lateAck"); // 0: none
        QTest::addColumn<int>("lateResult");
        QTest::addColumn<int>("ticks");   // until the run ends
        QTest::addColumn<bool>("success");
        QTest::newRow("echoed: at once") << true << 0 << 0 << 0 << true;
        QTest::newRow("answers 0: on the second tick") << false << 0 << 0 << 2 << true;
        QTest::newRow("answers 0: refused within the tick") << false << 0x0241 << 1 << 0 << false;
        QTest::newRow("answers 0: a second end acknowledgement") << false << 0x0241 << 0 << 0 << false;
        QTest::newRow("answers 0: the other mode's second end acknowledgement") << false << 0x0FA7 << 0 << 0 << false;
        QTest::newRow("answers 0: a data acknowledgement changes nothing") << false << 0x0236 << 0 << 2 << true;
    }

    // Tick by tick: a direct run of one data record whose end record has
    // been acknowledged once; then perhaps one more acknowledgement.
    void endOfADirectRun()
    {
        QFETCH(bool, echoed);
        QFETCH(int, lateAck);
        QFETCH(int, lateResult);
        QFETCH(int, ticks);
        QFETCH(bool, success);
        LogCapture log;
        up->setTickInterval(60 * 60 * 1000);
        startDirectRun(*up, dev, 200);
        const uint16_t acks[] = {0x0234, 0x0236, 0x0241};
        for (int i = 0; i < 3; ++i)
            dev.notify(DEV_NOTIFY_FRAME, ref::withSeq(ref::reply(acks[i], QByteArray()), echoed ? i + 1 : 0));
        QCOMPARE(sendsOf(dev, 0x0240), 1);
        QCOMPARE(up->nPercent, 100);
        if (lateAck)
            dev.notify(DEV_NOTIFY_FRAME, ref::reply(uint16_t(lateAck), QByteArray(), uint8_t(lateResult)));
        for (int t = 0; t < ticks; ++t) {
            QVERIFY(!up->bFinished);
            up->handleTimeout();
        }
        QVERIFY(up->bFinished);
        QCOMPARE(up->bResult, success);
        QCOMPARE(log.text.contains("success, re-power device !"), success);
        QCOMPARE(sendsOf(dev, 0x0240), 1);
    }

    void progressOfTenRecords()
    {
        // Start, eight data records and the end record.
        const Run run = drive(*up, dev, true, 1, flashImage(8 * 256));
        QCOMPARE(run.records.size(), 10);
        QCOMPARE(run.percents.first(), 10);
        QCOMPARE(run.percents.last(), 100);
        for (int i = 1; i < run.percents.size(); ++i)
            QVERIFY(run.percents[i] > run.percents[i - 1]);
    }

    void entryCommand()
    {
        LogCapture log;
        up->nDeviceId = 0x11;
        up->nSubId = 2;
        up->writeCanEntryCmd();
        QCOMPARE(dev.written.size(), 1);
        const QByteArray f = dev.written[0];
        QCOMPARE(f.size(), 40);
        QCOMPARE(f.left(36), ref::frame(0x0FA0, QByteArray::fromHex("1102") + QByteArray(4, '\0')).left(36));
        QCOMPARE(log.messages(), QStringList{"Write Entry Upgrade, Device ID: 0x11"});
        QVERIFY(log.lines().value(0).startsWith("[Upgrade  @"));
        QVERIFY(!up->bActive); // no state changes
    }

    void shutdownKeepsOtherAppStatus_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("idle") << 0 << 0;
        QTest::newRow("upgrading: lifted") << 1 << 0;
        QTest::newRow("loading parameters: kept") << 2 << 2;
        QTest::newRow("restoring defaults: kept") << 3 << 3;
    }

    void shutdownKeepsOtherAppStatus()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        qAppModel::_instance->setAppStatus(before);
        up->nPercent = 40;
        up->bResult = true;
        up->shutdownUpgrade();
        QCOMPARE(qAppModel::_instance->getAppStatus(), after);
        QVERIFY(up->bFinished);
        QVERIFY(!up->bResult);
        QCOMPARE(up->nPercent, 0);
        QVERIFY(dev.written.isEmpty());
    }

    // An error is never ignored: result 1 on any record acknowledgement ends
    // the run, also with the other mode's ID.
    void errorOnAnyRecordAcknowledgement()
    {
        QSignalSpy errors(up, &DevUpgrade::upgradeError);
        up->nDeviceId = 1;
        up->nDirect = 1;
        up->upgradeData(flashImage(600).constData(), 600, true);
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0102, QByteArray(), 0xFE));
        up->handleTimeout();
        up->handleTimeout();
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0234, QByteArray()));
        const int sent = int(dev.written.size());
        dev.notify(DEV_NOTIFY_FRAME, ref::reply(0x0FA5, QByteArray(), 1));
        QCOMPARE(errors.size(), 1);
        QVERIFY(up->bFinished);
        QVERIFY(!up->bResult);
        QCOMPARE(int(dev.written.size()), sent);
        QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFlashRecords)
#include "tst_flashrecords.moc"

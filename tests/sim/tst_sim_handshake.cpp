// The simulator seen through a plain termios client: golden handshake frames,
// loader conditions, header values, unsolicited frames and live values.
#include "SimController.h"
#include "SimWire.h"
#include "WaitBound.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

using namespace simwire;
using kelumsim::HandshakeOrder;
using kelumsim::Mode;
using kelumsim::SimController;

// Plays the host against a simulated controller over a real pty and checks the bytes, the link and
// the frame log that result. The controller is started on the link before the client opens it, and
// each test gets a fresh pair, so log entries and port generations start over. Tests set up
// conditions by calling the simulator directly, send requests through the client and read the
// answers back from the port. Silence is shown with a fence: a status query (0x0101) follows the
// request in question, and its answer 0x0102 must be the first frame to arrive.
Q_DECLARE_METATYPE(kelumsim::Mode)
Q_DECLARE_METATYPE(kelumsim::HandshakeOrder)

class TstSimHandshake : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SimController *m_sim = nullptr;
    Client m_client;

    QString link() const { return m_dir.filePath("port"); }

private slots:
    // The order matters: start() makes the link that the client then opens. A test that replaces
    // the port has to open the link again itself.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_sim = new SimController;
        QString err;
        QVERIFY2(m_sim->start(link(), &err), qPrintable(err));
        QVERIFY(m_client.open(link()));
    }

    // The host's end is closed while the simulator still exists. The pointer is cleared so that
    // nothing is left pointing at the deleted controller before the next init().
    void cleanup()
    {
        m_client.close();
        delete m_sim;
        m_sim = nullptr;
    }

    void referenceCrcMatchesGoldenVectors()
    {
        // Pins the test's own CRC before anything relies on it.
        QCOMPARE(refCrc(QByteArray(1, 1), 0), quint16(0x1189));
        QCOMPARE(refCrc("123456789", 0), quint16(0x2189));
        // The CRC goes on the wire low byte first, so 54 0f stands for 0x0F54.
        QCOMPARE(request(0x0101).right(2), QByteArray::fromHex("540f"));
        QCOMPARE(request(0x060C, QByteArray(1, 4)).right(2), QByteArray::fromHex("70fa"));
    }

    void linkIsSymlinkToPty()
    {
        // The link has to lead to the simulator's current pty. The same comparison is repeated
        // after a port change, when the target may be a different one.
        const QFileInfo fi(link());
        QVERIFY(fi.isSymLink());
        QCOMPARE(fi.symLinkTarget(), m_sim->portPath());
        QVERIFY(m_sim->portPath().startsWith("/dev/pts/"));
    }

    void goldenHandshake()
    {
        // Worked out by hand from the frame layout (see the reference CRC above).
        const QByteArray info = QByteArray::fromHex(
            "55 aa 55 aa 20 00 01 00 00 b1 0f 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
            " 08 00 00 00 ea cc");
        const QByteArray ping = QByteArray::fromHex(
            "55 aa 55 aa 1e 00 01 00 00 01 01 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
            " 00 00 54 0f");
        // Ties request() to bytes written out by hand, so the tests that build their input with it
        // rest on a checked layout. The length field leaves out the four sync bytes: the first
        // frame has 36 bytes and carries 0x20 (32), the second has 34 and carries 0x1e (30).
        QCOMPARE(info, request(0x0FB1, QByteArray::fromHex("0800")));
        QCOMPARE(ping, request(0x0101));
        // Both requests go out in one write, so the simulator has to split them itself and answer
        // in the order they came.
        QVERIFY(m_client.write(info + ping));

        // Default header: status 0, firmware 00 01 00 05, hardware ID "SIMMC00001";
        // the record of device 8 (the RC unit, "SIMRC00001").
        const QByteArray expectInfo = QByteArray::fromHex(
            "55 aa 55 aa 3f 00 01 00 00 b2 0f 00 00 00 00 01 00 05 53 49 4d 4d 43 30 30 30 30 31 00 00"
            " 00 08 00 53 49 4d 52 43 30 30 30 30 31 00 00 00 01 01 00 00 01 00 00 00 00 00 00 00 00"
            " 00 00 00 00 00 00 06 7b");
        const QByteArray expectStatus = QByteArray::fromHex(
            "55 aa 55 aa 1f 00 01 00 00 02 01 00 00 00 00 01 00 05 53 49 4d 4d 43 30 30 30 30 31 00 00"
            " 00 00 00 eb 37");
        Frame a, b;
        QVERIFY(m_client.readFrame(a));
        QVERIFY(m_client.readFrame(b));
        QCOMPARE(a.bytes.toHex(), expectInfo.toHex());
        QCOMPARE(b.bytes.toHex(), expectStatus.toHex());
        QCOMPARE(b.result(), quint8(0));
        // Nothing but the two frames may have come over the port, not even a stray byte between
        // them.
        QVERIFY(m_client.skipped.isEmpty());
    }

    // An answer to either of the first two requests would arrive ahead of 0x0102 and fail the
    // first check. The log shows that both were nevertheless received, with good CRCs.
    void keepAliveAndUnknownGetNoReply()
    {
        m_client.write(request(0x060C, QByteArray(1, 4)));
        m_client.write(request(0x1234));
        m_client.write(request(0x0101));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));
        const auto log = m_sim->receivedFrames();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0].cmdId, quint16(0x060C));
        QCOMPARE(log[1].cmdId, quint16(0x1234));
        QVERIFY(log[0].crcOk && log[1].crcOk);
    }

    void badInputIsLoggedAndSurvived()
    {
        QByteArray broken = request(0x0209);
        // XOR with a nonzero value changes the byte whatever it was, so the CRC is certain to be
        // wrong while the frame keeps its length.
        broken[broken.size() - 1] = char(broken[broken.size() - 1] ^ 0x5A);
        // The garbage ends in 55 aa 55 13, three of the four sync bytes and then a wrong one. The
        // parser has to give up that false start and still find the real frame right behind it.
        QByteArray garbage = QByteArray::fromHex("00ff55aa5513");
        QByteArray ping = request(0x0101);
        // Garbage, a frame with a bad CRC, then a status query in two pieces.
        m_client.write(garbage + broken + ping.left(7));
        QTest::qWait(20);
        // The first piece stopped after seven bytes, just past the length field, so the parser
        // must keep an incomplete frame until the rest arrives.
        m_client.write(ping.mid(7));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));
        const auto log = m_sim->receivedFrames();
        // Garbage leaves no log entry, but the frame with the bad CRC does. It gets no 0x020A in
        // return, since the first frame read above was already the status answer.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].cmdId, quint16(0x0209));
        QVERIFY(!log[0].crcOk);
        QVERIFY(log[1].crcOk);
    }

    void loaderConditions_data()
    {
        // Mode and HandshakeOrder can be column types only because they are declared as metatypes
        // at the top.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("device");
        QTest::addColumn<HandshakeOrder>("order");
        QTest::addColumn<QList<int>>("ids");      // answers in arrival order
        QTest::addColumn<int>("result");          // result byte of 0x0102

        const QList<int> infoFirst{0x0FB2, 0x0102}, statusFirst{0x0102, 0x0FB2}, statusOnly{0x0102};
        QTest::newRow("normal") << Mode::Normal << 0 << HandshakeOrder::InfoThenStatus << infoFirst << 0;
        QTest::newRow("mc loader") << Mode::McLoader << 0 << HandshakeOrder::InfoThenStatus << statusOnly << 0xFE;
        // In the CAN loader rows the result byte is the device number with its two hex digits
        // swapped: device 8 gives 0x80, device 4 gives 0x40. The controller's own loader gives
        // 0xFE and leaves the information query unanswered.
        QTest::newRow("rc unit") << Mode::CanLoader << 8 << HandshakeOrder::InfoThenStatus << infoFirst << 0x80;
        QTest::newRow("led") << Mode::CanLoader << 4 << HandshakeOrder::InfoThenStatus << infoFirst << 0x40;
        QTest::newRow("mc over can") << Mode::CanLoader << 1 << HandshakeOrder::InfoThenStatus << infoFirst << 0x10;
        QTest::newRow("imu") << Mode::CanLoader << 2 << HandshakeOrder::InfoThenStatus << infoFirst << 0x20;
        QTest::newRow("rc unit, status first")
            << Mode::CanLoader << 8 << HandshakeOrder::StatusThenInfo << statusFirst << 0x80;
        QTest::newRow("normal, no info") << Mode::Normal << 0 << HandshakeOrder::NoInfo << statusOnly << 0;
    }

    void loaderConditions()
    {
        QFETCH(Mode, mode);
        QFETCH(int, device);
        QFETCH(HandshakeOrder, order);
        QFETCH(QList<int>, ids);
        QFETCH(int, result);
        m_sim->setMode(mode, quint8(device));
        m_sim->setHandshakeOrder(order);
        m_client.write(request(0x0FB1, QByteArray::fromHex("0800")) + request(0x0101));
        // A second status query fences the exchange.
        QTest::qWait(50);
        // Sent only after a pause, so that both answers of the handshake are due before this one.
        // With the status first, the IDs arrive as 0x0102, 0x0FB2, 0x0102, and the last is taken
        // off before the comparison.
        m_client.write(request(0x0101));
        QList<int> got;
        int status = -1;
        Frame f;
        while (m_client.readFrame(f, 1000)) {
            got << f.cmdId;
            // Only the first status answer counts; the fence brings a second one with the same ID.
            if (f.cmdId == 0x0102 && status < 0)
                status = f.result();
            if (f.cmdId == 0x0102 && got.count(0x0102) == 2)
                break;
        }
        // Without this check a lost fence would go unnoticed, and removeLast() would take away a
        // genuine answer or be called on an empty list.
        QVERIFY(got.count(0x0102) == 2); // the fence came
        got.removeLast(); // the fence
        QCOMPARE(got, ids);
        QCOMPARE(status, result);
    }

    // The values are checked on an ordinary answer, 0x020A, because they travel in the header and
    // not in the payload. header() begins after the four sync bytes, so its offset 10 is byte 14
    // of the frame.
    void headerCarriesSettableValues()
    {
        m_sim->setStatusWord(0x8C00);
        m_sim->setFirmwareVersion(0, 2, 1, 7);
        m_sim->setHardwareId("ABCDEFGHIJ");
        m_sim->setError(0xFF, 0xFF);
        m_client.write(request(0x0209));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x020A));
        QCOMPARE(f.status, quint16(0x8C00));
        QCOMPARE(f.header().mid(10, 4), QByteArray::fromHex("00020107"));
        QCOMPARE(f.header().mid(14, 10), QByteArray("ABCDEFGHIJ"));
        QCOMPARE(f.header().mid(24, 2), QByteArray::fromHex("ffff"));
        QVERIFY(f.crcHost);
    }

    // Nothing is requested here: the three frames must arrive unprompted and in the order they
    // were sent.
    void unsolicitedFrames()
    {
        m_sim->sendLogLine(7, "gyro ok");
        m_sim->sendUnsolicited(0x029D, QByteArray(1, 0) + QByteArray::fromHex("0102030405060708"));
        m_sim->sendUnsolicited(0x0721, QByteArray(1, 0));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0222));
        // In a log line the byte that otherwise holds the result carries the first argument of
        // sendLogLine(), here 7.
        QCOMPARE(f.result(), quint8(7));
        QCOMPARE(f.bytes.mid(32, 7), QByteArray("gyro ok"));
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x029D));
        // 30 bytes up to the payload, the leading 0, 8 data bytes and 4 closing bytes make 43;
        // less the sync bytes that is 39.
        QCOMPARE(f.length, quint16(39));
        QCOMPARE(f.record(), QByteArray::fromHex("0102030405060708"));
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0721));
        QVERIFY(f.crcHost);
    }

    void liveValues()
    {
        m_sim->setRcChannel(1, 500);
        m_sim->setRcChannel(2, -750);
        m_sim->setLiveVoltage(11650);
        m_sim->setIocSwitch(-1000);
        m_sim->setImuSensors(1.5f, 0, 0, 0, 0, 1.0f);
        Frame f;
        m_client.write(request(0x021C));
        QVERIFY(m_client.readUntil(0x021D, f));
        QCOMPARE(f.length, quint16(130));
        const QByteArray rc = f.record();
        // Channels lie 9 bytes apart in the record, with the value 6 bytes into each entry:
        // channel 1 is read at 9 + 9 + 6 = 24, channel 2 at 9 + 18 + 6 = 33. Values are signed,
        // hence the cast before comparing.
        QCOMPARE(qint16(u16(rc, 9 + 9 + 6)), qint16(500));
        QCOMPARE(u16(rc, 9 + 9 + 4), quint16(2));   // channel 2 is the elevator
        QCOMPARE(qint16(u16(rc, 9 + 18 + 6)), qint16(-750));
        m_client.write(request(0x0244));
        QVERIFY(m_client.readUntil(0x0245, f));
        // The voltage fills only the low 16 bits of the word, so the upper half is masked off.
        QCOMPARE(u32(f.record(), 0) & 0xFFFF, 11650u);
        m_client.write(request(0x0280));
        QVERIFY(m_client.readUntil(0x0281, f));
        QCOMPARE(qint32(u32(f.record(), 3)), -1000);
        m_client.write(request(0x0508));
        // The answer's ID is one below the request's here, not one above as with the other queries
        // in this test.
        QVERIFY(m_client.readUntil(0x0507, f));
        QCOMPARE(u32(f.record(), 0), 0x3FC00000u); // 1.5f
        m_client.write(request(0x0620, QByteArray(1, 0x05)));
        QVERIFY(m_client.readUntil(0x0621, f));
        // Reading the answer first makes sure the request has been handled before the simulator's
        // list is looked at.
        QCOMPARE(m_sim->motorTests(), QList<quint8>{0x05});
    }

    // Polls the sensor answer and keeps each new value of the low half of byte 25, dropping
    // repeats: readings of 2, 2, 2, 1 become {2, 1}. The very first poll must already show 2, as
    // any other value in front would keep the list from ever matching.
    void basicCalibrationCourse()
    {
        m_sim->setCalibrationStepMs(5);
        m_client.write(request(0x0506, le32(0x1F)));
        QList<int> basic;
        int maxProgress = 0;
        Frame f;
        for (int i = 0; i < 200; ++i) {
            m_client.write(request(0x0508));
            QVERIFY(m_client.readUntil(0x0507, f));
            const int nib = quint8(f.record()[25]) & 0x0F;
            maxProgress = qMax(maxProgress, int(quint8(f.record()[24])));
            if (basic.isEmpty() || basic.last() != nib)
                basic << nib;
            if (basic == QList<int>{2, 1})
                break;
            // Polling more often than the 5 ms calibration step keeps a short stage from slipping
            // by between two queries.
            QTest::qWait(2);
        }
        QCOMPARE(basic, (QList<int>{2, 1}));
        QVERIFY(maxProgress > 0);
    }

    // The advanced course is read from the high half of the same byte that holds the basic one. It
    // ends at 3, and a skipped stage fails the test because the list must be exactly 1, 2, 3.
    void advancedCalibrationCourse()
    {
        m_sim->setCalibrationStepMs(5);
        m_client.write(request(0x0506, le32(0x1F0000)));
        QList<int> adv;
        Frame f;
        for (int i = 0; i < 300 && (adv.isEmpty() || adv.last() != 3); ++i) {
            m_client.write(request(0x0508));
            QVERIFY(m_client.readUntil(0x0507, f));
            const int nib = quint8(f.record()[25]) >> 4;
            if (adv.isEmpty() || adv.last() != nib)
                adv << nib;
            QTest::qWait(2);
        }
        QCOMPARE(adv, (QList<int>{1, 2, 3}));
    }

    void canDevicesAnswerInformationQueries()
    {
        Frame f;
        m_client.write(request(0x0FB1, QByteArray::fromHex("0300")));
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0FB2));
        // The same length as in the golden handshake, whose information answer carries 0x3f.
        QCOMPARE(f.length, quint16(63));
        QCOMPARE(quint8(f.record()[0]), quint8(3));
        QCOMPARE(f.record().mid(2, 10), QByteArray("SIMGPS0001"));
        // An absent device stays silent: the fence answers first.
        m_client.write(request(0x0FB1, QByteArray::fromHex("0c00")) + request(0x0101));
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));
        kelumsim::CanDevice gcu;
        gcu.type = 14;
        gcu.hwId = "KRGCU00001";
        gcu.firmware = 0x02030405;
        // Adding a device takes effect while the controller is running; type 14 is then queried as
        // 0e 00.
        m_sim->setCanDevice(gcu);
        m_client.write(request(0x0FB1, QByteArray::fromHex("0e00")));
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0FB2));
        QCOMPARE(u32(f.record(), 12), 0x02030405u);
    }

    void portGoesAndComesBack_data()
    {
        QTest::addColumn<bool>("hangUp");
        QTest::newRow("unplug, then replug") << false;
        QTest::newRow("hang-up: the path stays") << true;
    }

    void portGoesAndComesBack()
    {
        QFETCH(bool, hangUp);
        if (hangUp) {
            m_sim->hangUp();
            // pump() returning false is how the client reports that its open port has gone.
            QVERIFY(!m_client.pump(200)); // the host's open port hangs up
        } else {
            m_sim->unplug();
            QVERIFY(!QFileInfo::exists(link()));
            // exists() follows the link, so it is also false for a link left dangling. This second
            // check shows that the link itself was removed.
            QVERIFY(!QFileInfo(link()).isSymLink());
            QVERIFY(!m_client.pump(200)); // the host sees the port go away
            m_sim->replug();
        }
        QVERIFY(QFileInfo(link()).isSymLink());
        QCOMPARE(QFileInfo(link()).symLinkTarget(), m_sim->portPath());
        // The first port counts as generation 1, so a single loss and return gives 2, whichever
        // way the port went.
        QCOMPARE(m_sim->portGeneration(), 2);
        QVERIFY(m_client.open(link()));
        m_client.write(request(0x0101));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));
        QCOMPARE(m_sim->receivedFrames().last().portGeneration, 2);
    }

    // When the last host handle on a pty closes, the controller's side can see it as a hang-up.
    // The port has to outlive that and serve the next host without a replug.
    void hostClosingThePortDoesNotKillIt()
    {
        m_client.close();
        QVERIFY(m_client.open(link()));
        m_client.write(request(0x0101));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));
    }

    void waitForFrameSeesLaterArrival()
    {
        QElapsedTimer t;
        t.start();
        // The request is written while this thread is blocked in the wait:
        // the wait must wake for a frame that arrives during it.
        std::thread writer([this] {
            QThread::msleep(300);
            m_client.write(request(0x0246));
        });
        kelumsim::LoggedFrame lf;
        // The 50 ms run out well before the writer's 300 ms, so this wait must report -1. It also
        // shows that the frame had not arrived before the second wait began.
        QCOMPARE(m_sim->waitForFrame(0x0246, 50, &lf), -1);
        QVERIFY(m_sim->waitForFrame(0x0246, testwait::kEventMs, &lf) >= 0);
        // The clock was started before the writer thread, so a frame seen earlier than this could
        // not be the one it wrote; 10 ms are allowed as slack.
        QVERIFY(t.elapsed() >= 290);
        // The client is used by the writer thread until here; only after the join does this thread
        // read from it.
        writer.join();
        QCOMPARE(lf.bytes, request(0x0246));
        Frame f;
        QVERIFY(m_client.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0247));
    }
};

QTEST_GUILESS_MAIN(TstSimHandshake)
#include "tst_sim_handshake.moc"

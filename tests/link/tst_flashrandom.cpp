// Flashing runs under random faults on the line, from fixed seeds: a loader
// that echoes the sequence numbers and one that answers 0, direct and
// relayed. Every sending of a loader record is lost with 1 %, every answer
// lost with 1 % and held with 1 %. The tick is shortened, the answer window
// with it, and the records are paced like the real line at that scale. A run
// may fail; it must never end in "Success" with another image. The outcomes
// are counted and printed at the end.

#include "FlashRig.h"
#include "LogCapture.h"

#include <QMap>
#include <QtTest>

using namespace uvo;

namespace {

constexpr int kTickMs = 100;
constexpr int kRuns = 50;        // per loader kind
constexpr int kImageSize = 16 * 1024;
// Held answers stay inside the answer window with room to spare: the
// simulator holds from the moment it reads a record, the engine counts from
// the moment it writes its last sending, and on a loaded machine the two can
// be some way apart.
constexpr int kHoldMaxMs = DevUpgrade::kAnswerWindowTicks * kTickMs * 7 / 10;

struct Tally {
    int exact = 0, failed = 0, wrong = 0;
    kelumsim::RandomFaultReport faults;
};

QMap<QString, Tally> &tallies()
{
    static QMap<QString, Tally> t;
    return t;
}

QString loaderKind(bool zeroSeq, bool direct)
{
    return QStringLiteral("%1, %2").arg(zeroSeq ? "answers 0" : "echoed", direct ? "direct" : "relayed");
}

} // namespace

class TestFlashRandom : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DevCodec::crc_init = 0x1012;
        DevCodec::enable_crc = 1;
    }

    void randomFaults_data()
    {
        QTest::addColumn<bool>("zeroSeq");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("seed");
        for (bool zero : {true, false})
            for (int i = 0; i < kRuns; ++i) {
                const int device = i % 2 ? 7 : 1;
                const int seed = (zero ? 1000 : 2000) + i;
                QTest::newRow(qPrintable(QStringLiteral("%1, seed %2").arg(loaderKind(zero, device == 1)).arg(seed)))
                    << zero << device << seed;
            }
    }

    void randomFaults()
    {
        QFETCH(bool, zeroSeq);
        QFETCH(int, device);
        QFETCH(int, seed);
        const bool direct = device == 1;
        FlashRig rig(kTickMs);
        kelumsim::SimController &sim = rig.port.sim;
        sim.setReenumerationDelay(100);
        sim.setMode(direct ? kelumsim::Mode::McLoader : kelumsim::Mode::CanLoader, quint8(device));
        sim.setAckSeqZero(zeroSeq);
        sim.setRecordPace(28000 * kTickMs / DevUpgrade::kTickMs);
        kelumsim::RandomFaults rf;
        rf.seed = quint32(seed);
        rf.losePercent = 1;
        rf.dropPercent = 1;
        rf.holdPercent = 1;
        rf.holdMaxMs = kHoldMaxMs;
        sim.setRandomFaults(rf);
        LogCapture log;
        const QByteArray img = flashImage(kImageSize);
        QVERIFY2(rig.flashToEnd(device, direct, img, 120000), qPrintable(log.text));

        const kelumsim::FlashResult r = sim.flashResult(quint8(device));
        const bool exact = r.ended && r.image == img;
        Tally &t = tallies()[loaderKind(zeroSeq, direct)];
        const kelumsim::RandomFaultReport f = sim.randomFaultReport();
        t.faults.records += f.records;
        t.faults.lost += f.lost;
        t.faults.dropped += f.dropped;
        t.faults.held += f.held;
        if (!rig.up.bResult)
            ++t.failed;
        else if (exact)
            ++t.exact;
        else
            ++t.wrong;
        QVERIFY2(!rig.up.bResult || exact, qPrintable(log.text));
        QCOMPARE(log.text.contains("success, re-power device !"), rig.up.bResult);
    }

    // After the runs (alone it has nothing to count).
    void everyKindMetEveryFault()
    {
        QCOMPARE(tallies().size(), 4);
        for (auto it = tallies().cbegin(); it != tallies().cend(); ++it) {
            const Tally &t = it.value();
            const QByteArray kind = it.key().toUtf8();
            qInfo("%s: %d runs: %d \"Success\" with the exact image, %d \"Failure\", %d \"Success\" with another "
                  "image; faults drawn over %d record sendings: %d records lost, %d answers lost, %d answers held",
                  kind.constData(), t.exact + t.failed + t.wrong, t.exact, t.failed, t.wrong, t.faults.records,
                  t.faults.lost, t.faults.dropped, t.faults.held);
            QCOMPARE(t.exact + t.failed + t.wrong, kRuns / 2);
            QVERIFY2(t.faults.lost > 0, kind.constData());
            QVERIFY2(t.faults.dropped > 0, kind.constData());
            QVERIFY2(t.faults.held > 0, kind.constData());
            QVERIFY2(t.exact > 0, kind.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestFlashRandom)
#include "tst_flashrandom.moc"

// The standalone simulator: one command starts it, it prints its port and
// takes control commands on standard input while it runs.
#include "SimWire.h"
#include "WaitBound.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace simwire;

// Runs the simulator as a child process and checks it from both sides: text commands and replies
// over its standard streams, binary frames over the pty that its link points to. Each test starts
// its own process and reads the port line before anything else, since replies are matched to
// commands purely by order. Every command's reply must therefore be consumed before the next one
// is judged. The link path lies in one temporary directory shared by the tests, so each run also
// checks that the link is gone at exit.
class TstSimProgram : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString line(QProcess &p)
    {
        // Waits up to about five seconds (100 rounds of 50 ms). On a timeout the caller gets an
        // empty or partial line, so its comparison fails instead of hanging.
        for (int i = 0; i < 100 && !p.canReadLine(); ++i)
            p.waitForReadyRead(50);
        return QString::fromLocal8Bit(p.readLine()).trimmed();
    }

    QString link() const { return m_dir.filePath("sim-port"); }

    // True means only that the process was launched; the link can be relied on once the port line
    // has been read.
    bool startSim(QProcess &p)
    {
        p.start(QStringLiteral(KELUM_SIM_PROGRAM), {"--link", link(), "--reenum-ms", "50"});
        return p.waitForStarted(testwait::kEventMs);
    }

private slots:
    void commandsWhileRunning()
    {
        QProcess p;
        QVERIFY(startSim(p));
        const QString first = line(p);
        QVERIFY2(first.startsWith("port /dev/pts/"), qPrintable(first));
        QVERIFY(first.endsWith("link " + link()));
        // The second space-separated field is the pty path, as in "port /dev/pts/5 link ...".
        QCOMPARE(QFileInfo(link()).symLinkTarget(), first.section(' ', 1, 1));

        Client c;
        QVERIFY(c.open(link()));
        p.write("status 0x8C00\nrc 1 500\nvoltage 11800\n");
        // All three replies are read before the first request, so the settings are in force when
        // it is answered.
        QCOMPARE(line(p), QString("ok"));
        QCOMPARE(line(p), QString("ok"));
        QCOMPARE(line(p), QString("ok"));
        Frame f;
        c.write(request(0x021C));
        QVERIFY(c.readFrame(f));
        QCOMPARE(f.status, quint16(0x8C00));
        QCOMPARE(qint16(u16(f.record(), 9 + 9 + 6)), qint16(500));
        c.write(request(0x0244));
        QVERIFY(c.readFrame(f));
        QCOMPARE(u32(f.record(), 0), 11800u);

        p.write("send 0x0222 03 00 68 69 00\n");
        QCOMPARE(line(p), QString("ok"));
        QVERIFY(c.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0222));
        QCOMPARE(f.result(), quint8(3));

        p.write("drop 0x020A 1\n");
        QCOMPARE(line(p), QString("ok"));
        // The answer to 0x0209 is dropped, so the first frame back belongs to 0x0101; no timeout
        // is needed to prove the loss.
        c.write(request(0x0209) + request(0x0101));
        QVERIFY(c.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0102));

        p.write("frames\n");
        QVERIFY(line(p).startsWith("ok 4 021c 0244 0209 0101"));

        p.write("bogus\n");
        QVERIFY(line(p).startsWith("error:"));

        // A loader answering 0 holds the start record's first answer until
        // the first data record arrives, which is lost.
        p.write("ackseq zero\nlateack 1\nlose 2\nmode mcloader\n");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(line(p), QString("ok"));
        const QByteArray start = request(0x0233, le32(256), 0x8000, 1);
        // The first copy's answer is held back, so the frame read next answers the second copy.
        c.write(start + start);
        QVERIFY(c.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0234));
        QCOMPARE(f.seq, quint16(0));
        c.write(request(0x0235, QByteArray(257, 1), 0x8000, 2));
        QVERIFY(c.readFrame(f));
        QCOMPARE(f.cmdId, quint16(0x0234));
        p.write("lateack\nframes\nmode normal\n");
        // Frames count from 0: the four earlier requests are 0 to 3, the two starts 4 and 5, the
        // data record 6.
        QCOMPARE(line(p), QString("ok held 1 at 4 released at 6 seq 0 lost 2 at 6"));
        QVERIFY(line(p).endsWith("0233 0233 0235~"));
        QCOMPARE(line(p), QString("ok"));

        p.write("unplug\n");
        QCOMPARE(line(p), QString("ok"));
        QVERIFY(!QFileInfo(link()).isSymLink());
        p.write("replug\n");
        QVERIFY(line(p).startsWith("ok /dev/pts/"));
        QVERIFY(QFileInfo(link()).isSymLink());
        p.write("hangup\n");
        const QString fresh = line(p);
        QVERIFY(fresh.startsWith("ok /dev/pts/"));
        // Dropping the three characters of "ok " leaves the new pty path.
        QCOMPARE(QFileInfo(link()).symLinkTarget(), fresh.mid(3));

        p.write("quit\n");
        QCOMPARE(line(p), QString("ok"));
        QVERIFY(p.waitForFinished(testwait::kEventMs));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFileInfo(link()).isSymLink()); // the port goes away with it
    }

    void endOfInputAndSigtermEndIt_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::newRow("end of input") << false;
        QTest::newRow("SIGTERM") << true;
    }

    void endOfInputAndSigtermEndIt()
    {
        QFETCH(bool, signal);
        QProcess p;
        QVERIFY(startSim(p));
        // Waiting for this line ensures the program is up before it is told to end.
        QVERIFY(line(p).startsWith("port "));
        if (signal)
            ::kill(pid_t(p.processId()), SIGTERM);
        else
            p.closeWriteChannel();
        QVERIFY(p.waitForFinished(testwait::kEventMs));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFileInfo(link()).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TstSimProgram)
#include "tst_sim_program.moc"

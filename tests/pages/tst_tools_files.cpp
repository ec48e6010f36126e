// Export and import of the controller's parameter memory through the Tools
// page and its progress dialogs, against the simulated controller: the
// round trip, refused files, refused blocks, wrong numbering, a dropped
// link, and the remembered folder. Every run is bounded in time.

#include "ToolsRig.h"

#include "LogCapture.h"
#include "ParamFile.h"
#include "ParameterLoad.h"
#include "TransferDialogs.h"
#include "qAppModel.h"
#include "WaitBound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using rig::child;

namespace {

// A modal run still open after this long is ended with Escape (and fails).
const int kLimitMs = testwait::kEventMs;

// Returns an empty array both for a file that cannot be opened and for an empty one, so a test
// that compares the content with real bytes fails in either case.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Truncates what was there, and succeeds only if each byte was accepted. A path whose parent is
// not a folder gives false.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A settings file is these six bytes followed by eight blocks of 130 bytes, so its full size is 6
// + 8 * 130 = 1046.
const QByteArray kHeader = QByteArray::fromHex("01332ad10100");

// A memory image of this build, each block numbered as the controller
// numbers them (byte 128 = block index).
QByteArray goodImage()
{
    // The filler differs from block to block and from byte to byte, so a swapped or shifted block
    // shows up. For example, block 2 has (2 * 17 + 10 * 3) & 0xFF = 64 at byte 10. Byte 128 is set
    // after the filler because it must hold the block number. Byte 129 keeps the filler.
    QByteArray image;
    for (int k = 0; k < 8; ++k) {
        QByteArray b(130, '\0');
        for (int i = 0; i < 130; ++i)
            b[i] = char((k * 17 + i * 3) & 0xFF);
        b[128] = char(k);
        image += b;
    }
    return image;
}

// An existing entry is removed first, since mkfifo fails when the name is taken.
bool makeFifo(const QString &path)
{
    QFile::remove(path);
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
// Asks for the type through stat, which does not open the pipe and therefore cannot block on it.
bool isFifo(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Watches a named pipe from another thread for anyone opening it to read:
// such an opener blocks until a writer comes, so the watch plays the
// writer at once (and so ends the block) and remembers that it happened.
class PipeReaderWatch {
public:
    // The thread is started in the body, when name and both flags are already initialised, because
    // it uses them from its first pass.
    explicit PipeReaderWatch(const QString &path) : name(QFile::encodeName(path))
    {
        watcher = std::thread([this] {
            while (!stop) {
                // A non-blocking open for writing fails as long as nobody has the pipe open for
                // reading, so a valid descriptor proves there is a reader. Closing it again gives
                // that reader an end of file instead of a hang.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened = true;
                    ::close(fd);
                }
                usleep(2000);
            }
        });
    }
    // The flag has to be set before the join, or the loop would not end. The join itself is
    // required, because destroying a std::thread that is still joinable terminates the program.
    ~PipeReaderWatch()
    {
        stop = true;
        watcher.join();
    }
    bool wasOpened() const { return opened; }

private:
    QByteArray name;
    // Both flags are atomic because the watcher thread and the test thread use them at the same
    // time.
    std::atomic<bool> stop{false};
    std::atomic<bool> opened{false};
    std::thread watcher;
};

} // namespace

// One rig and one simulated controller serve all the tests, which Qt Test runs in the order they
// are declared. The simulator's memory therefore carries over from test to test, while init()
// resets faults, recorded boxes and file requests. A test that drops the link has to bring it back
// before it ends, or the following ones start disconnected.
class TestToolsFiles : public QObject {
    Q_OBJECT
private:
    rig::ToolsRig t;
    // Holds all files the tests create, and is deleted together with the test object.
    QTemporaryDir files;

    // Joins the eight blocks in order without the file header, so the result can be compared with
    // bytes 6 onwards of an exported file.
    QByteArray simImage() const
    {
        QByteArray all;
        for (int k = 0; k < 8; ++k)
            all += t.r.sim.eepromBlock(k);
        return all;
    }
    // Fills block k with the single value 0xA0 + k, which also overwrites its number in byte 128.
    // An import has to write the blocks again to bring the old image back.
    void scrambleSim()
    {
        for (int k = 0; k < 8; ++k)
            t.r.sim.setEepromBlock(k, QByteArray(130, char(0xA0 + k)));
    }
    // Gives one "title / text" entry per box in the order they appeared, so a single comparison
    // checks the number of boxes, their order and their wording.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const auto &b : t.boxes.boxes)
            out << b.title + " / " + b.text;
        return out;
    }
    // The answer of the file chooser is set before the click, because the chooser is asked while
    // the click is still being handled. The result is how long the modal run took in milliseconds,
    // and 'escaped' tells whether the time limit had to end it.
    qint64 exportTo(const QString &chosen, bool *escaped)
    {
        t.fileAnswer = chosen;
        return t.runModal([this] { QTest::mouseClick(child<QPushButton>(t.page, "pushButtonExport"), Qt::LeftButton); },
                   kLimitMs, escaped);
    }
    // Works like exportTo() but drops the duration, as the import tests only need to know whether
    // the run ended by itself.
    void importFrom(const QString &chosen, bool *escaped)
    {
        t.fileAnswer = chosen;
        t.runModal([this] { QTest::mouseClick(child<QPushButton>(t.page, "pushButtonImport"), Qt::LeftButton); },
                   kLimitMs, escaped);
    }
    // A good file of this build.
    QString goodFile()
    {
        // The content is the same on each call. A call that cannot rewrite the file, as after
        // readOnlyFileIsAccepted() took away its write permission, therefore still returns a path
        // with the right bytes.
        const QString path = files.filePath("good.kmlite");
        writeAll(path, kHeader + goodImage());
        return path;
    }
    // An export to 'path' (removed first) or an import of a good file ends
    // by itself with its failure box.
    void transferEndsInFailure(bool exporting, const QString &path)
    {
        // With the file gone beforehand, a caller can check afterwards that the failed export left
        // nothing under this name.
        QFile::remove(path);
        bool escaped = false;
        if (exporting)
            exportTo(path, &escaped);
        else
            importFrom(goodFile(), &escaped);
        // A failing check here returns from this helper only. Callers that go on afterwards have
        // to ask QTest::currentTestFailed() themselves.
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{exporting ? "Export EEPROM / Export Failure" : "Import EEPROM / Import Failure"});
    }
    // Plugs the simulator in only if it is unplugged, then opens the port and waits for status 0,
    // the same state initTestCase() waits for before the first test.
    void reconnect()
    {
        if (!t.r.sim.isPlugged())
            t.r.sim.replug();
        QVERIFY(t.r.reopen());
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
    }

private slots:
    // If one of these checks fails, Qt Test skips all the test functions, so none of them runs
    // without a folder or a connection.
    void initTestCase()
    {
        QVERIFY(files.isValid());
        QVERIFY(t.start());
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
    }
    void cleanupTestCase() { t.stop(); }
    // Runs before each test function and also before each data row, so rows do not see the boxes
    // or requests of the row before.
    void init()
    {
        t.r.sim.clearFaults();
        t.boxes.boxes.clear();
        // The answer is the index of the button to press. In a box with the buttons Yes and No, 0
        // is Yes.
        t.boxes.answer = 0;
        t.fileRequests.clear();
    }

    // Exports the memory, compares requests and file byte by byte, overwrites the simulator's
    // memory and imports the same file again. The image at the end must equal the one taken at the
    // start.
    void roundTrip()
    {
        const QByteArray original = simImage();
        const QString path = files.filePath("settings");
        // Marks the current end of the frame record, so the later count leaves out frames from
        // earlier tests and from connecting.
        int from = t.r.mark();
        bool escaped = false;
        exportTo(path, &escaped);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Export EEPROM / Export Complete"});
        const auto requests = t.r.frames(uvo::cmd_eeprom_read, from);
        QCOMPARE(requests.size(), 8);
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(requests[k].bytes.size(), 42);
            // Blocks are requested in steps of 128 bytes, so block 3 starts at 384. Only the first
            // request asks for 130 bytes, though the file holds 130 for each block.
            QCOMPARE(rig::i32At(requests[k].params(), 0), 128 * k);
            QCOMPARE(rig::i32At(requests[k].params(), 4), k == 0 ? 130 : 128);
        }
        const QByteArray file = readAll(path + ".kmlite");
        // 6 header bytes plus 8 * 130 block bytes. Block k starts at 6 + 130 * k, so block 3
        // starts at 396.
        QCOMPARE(file.size(), 1046);
        QCOMPARE(file.left(6).toHex(' '), QByteArray("01 33 2a d1 01 00"));
        for (int k = 0; k < 8; ++k)
            QCOMPARE(file.mid(6 + 130 * k, 130), t.r.sim.eepromBlock(k));

        scrambleSim();
        // Boxes pile up within a test, so the one from the export has to go before the import's
        // box is compared.
        t.boxes.boxes.clear();
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        from = t.r.mark();
        importFrom(path + ".kmlite", &escaped);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Import Complete / Please re-power the controller."});
        QCOMPARE(simImage(), original);
        const auto writes = t.r.frames(uvo::cmd_eeprom_write, from);
        QCOMPARE(writes.size(), 8);
        // A write frame is 130 bytes longer than the 42 bytes of a read request, which is the size
        // of one block.
        QCOMPARE(writes.first().bytes.size(), 172);
        // The main window reads all sixteen parameter blocks again, after
        // the last block was written.
        int lastWrite = -1;
        // The search starts from index 0 and keeps the last match. Waiting from lastWrite + 1 then
        // leaves out parameter reads that were sent before or during the import.
        const auto all = t.r.sim.receivedFrames();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].cmdId == uvo::cmd_eeprom_write)
                lastWrite = i;
        for (const uvo::CmdInfo *read : uvo::parameterLoadReads())
            QVERIFY2(t.r.waitFrames(read->id, lastWrite + 1, 1, testwait::kEventMs), qPrintable(QString::number(read->id, 16)));
        // Lets the reload finish, so its frames do not run into the next test.
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
    }

    // A valid file has 1046 bytes, so the first two rows miss the size by one on either side. The
    // three header rows have the right size and change one byte each: the fourth, the fifth and
    // the sixth.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        const QByteArray header = QByteArray::fromHex("01332ad10100");
        QTest::newRow("1045 bytes") << header + QByteArray(1039, 'x') << true;
        QTest::newRow("1047 bytes") << header + QByteArray(1041, 'x') << true;
        QTest::newRow("header only") << header << true;
        QTest::newRow("other version") << QByteArray::fromHex("01332ad20100") + QByteArray(1040, 'x') << true;
        QTest::newRow("other minor") << QByteArray::fromHex("01332ad10000") + QByteArray(1040, 'x') << true;
        QTest::newRow("other hide") << QByteArray::fromHex("01332ad10101") + QByteArray(1040, 'x') << true;
        // The content is not used here. With 'exists' false the path is left without a file.
        QTest::newRow("missing") << QByteArray() << false;
        // Right size and header, but block 0 sends the memory's chain to
        // block 5: written, it would leave the controller unexportable.
        QByteArray renumbered = goodImage();
        // The image carries no header, so index 128 is byte 128 of block 0. In the finished file
        // the same byte is at offset 134.
        renumbered[128] = char(5);
        QTest::newRow("block 0 numbered 5") << header + renumbered << true;
    }
    // Each row gets the same message box, whatever the reason for the refusal, and must leave the
    // simulator's memory as it was.
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QDir(files.path()).mkpath("refused");
        const QString path = files.filePath("refused/bad.kmlite");
        // All rows share this path, so the file of the row before has to go, above all for the row
        // that needs it missing.
        QFile::remove(path);
        if (exists)
            QVERIFY(writeAll(path, content));
        const QByteArray before = simImage();
        const int from = t.r.mark();
        bool escaped = false;
        importFrom(path, &escaped);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Info / Configuration file version does not match."});
        // Lets outstanding traffic come through before counting, so a write sent late would still
        // be noticed.
        t.r.settle();
        QCOMPARE(t.r.frames(uvo::cmd_eeprom_write, from).size(), 0);
        QCOMPARE(simImage(), before);
        // The folder is remembered all the same.
        QCOMPARE(openUserSettings()->value("path/config").toString(), files.filePath("refused"));
    }

    // Opening a named pipe waits for a writer that never comes: it is
    // refused before it is opened.
    void pipeIsRefusedAtOnce()
    {
        QDir(files.path()).mkpath("pipes");
        const QString path = files.filePath("pipes/import.kmlite");
        QVERIFY(makeFifo(path));
        const int from = t.r.mark();
        bool escaped = false;
        {
            // The watch covers only the import. Its result is read before the closing brace, where
            // the destructor stops and joins the thread, and this also happens if the check fails
            // and returns early.
            PipeReaderWatch watch(path);
            importFrom(path, &escaped);
            QVERIFY(!watch.wasOpened());
        }
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Info / Configuration file version does not match."});
        t.r.settle();
        QCOMPARE(t.r.frames(uvo::cmd_eeprom_write, from).size(), 0);
    }

    void readOnlyFileIsAccepted()
    {
        const QString path = goodFile();
        // Only the owner's read permission is left, so an import that opened the file for writing
        // as well would be refused, unless the test runs as root.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        bool escaped = false;
        importFrom(path, &escaped);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Import Complete / Please re-power the controller."});
        // A completed import makes the program read its parameters again, as roundTrip() checks,
        // so the test waits until that is over.
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
    }

    // Blocks are counted from 0, so the third is 2 and the last is 7.
    void refusedBlock_data()
    {
        QTest::addColumn<int>("block");
        QTest::newRow("third") << 2;
        QTest::newRow("last") << 7;
    }
    // The import must stop at the block the controller refuses. With block 2 refused, blocks 0, 1
    // and 2 are sent, which makes block + 1 = 3 write frames. With block 7 it is all eight.
    void refusedBlock()
    {
        QFETCH(int, block);
        t.r.sim.failEepromWrite(block);
        const int from = t.r.mark();
        bool escaped = false;
        importFrom(goodFile(), &escaped);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Import EEPROM / Import Failure"});
        t.r.settle();
        QCOMPARE(t.r.frames(uvo::cmd_eeprom_write, from).size(), block + 1);
        // No reload after a failure.
        QCOMPARE(t.r.frames(uvo::cmd_mc_version_read, from).size(), 0);
        t.r.sim.failEepromWrite(-1);
    }

    // A short block: logged, then the dialog waits until Escape, no file.
    void shortBlockThenEscape()
    {
        const QString path = files.filePath("short.kmlite");
        QFile::remove(path);
        // The controller's own answer comes late; a short one comes first.
        t.r.sim.setProcessingDelay(1500);
        // The mark and the log capture are set up before the export starts, because the timer
        // below looks at both to decide when to act.
        const int from = t.r.mark();
        LogCapture log;
        QTimer inject;
        bool injected = false;
        QObject::connect(&inject, &QTimer::timeout, [&] {
            // The timer fires inside the dialog's own event loop. It waits until the request is
            // out and the dialog is open, and the flag makes sure that the short answer is sent
            // only once.
            if (!injected && t.r.frames(uvo::cmd_eeprom_read, from).size() > 0 && QApplication::activeModalWidget()) {
                injected = true;
                // The payload is one byte short of the 138 that strayBlockWithoutDialog() sends.
                // The frame adds 31 bytes, hence 137 + 31 = 168 in the log line below against the
                // wanted 138 + 31 = 169.
                t.r.reply(uvo::cmd_eeprom_read_ack, QByteArray(137, '\0'));
            }
            // Escape is pressed only once the length error is in the log, which proves that the
            // dialog was still open after the short block.
            if (log.text.contains("Ack Len:168,desire Len:169 ,ID = 0x0293"))
                if (QWidget *w = QApplication::activeModalWidget())
                    QTest::keyClick(w, Qt::Key_Escape);
        });
        inject.start(20);
        bool escaped = false;
        const qint64 ms = exportTo(path, &escaped);
        QVERIFY(injected);
        // The Escape came from the timer above, not from the time limit, so 'escaped' stays false
        // and the run is shorter than kLimitMs.
        QVERIFY(!escaped);
        QVERIFY(ms < kLimitMs);
        QVERIFY(!QFile::exists(path));
        QVERIFY(boxTexts().isEmpty());
        // The late answer arrives and finds no dialog.
        struct BlockCounter : uvo::DevListener {
            int blocks = 0;
            void fireNotify(const uvo::DevNotify &n) override
            {
                if (n.type == uvo::DEV_NOTIFY_FRAME && n.header && n.header->cmdId == uvo::cmd_eeprom_read_ack)
                    ++blocks;
            }
        } late;
        // Added only after the dialog has ended, so the count does not include the short answer,
        // just the delayed one.
        uvo::g_SimpleDevIo.addListener(&late);
        // The result is kept and checked further down. A failing check returns at once, and that
        // must not happen while the listener, a local object, is still registered or the delay is
        // still set.
        const bool arrived = QTest::qWaitFor([&] { return late.blocks > 0; }, testwait::kEventMs);
        uvo::g_SimpleDevIo.removeListener(&late);
        t.r.sim.setProcessingDelay(0);
        QVERIFY(arrived);
        QCoreApplication::processEvents();
        QVERIFY(boxTexts().isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // The answer has the full length, so here it is the absent dialog and not the size that must
    // keep it from having any effect the user sees.
    void strayBlockWithoutDialog()
    {
        t.r.reply(uvo::cmd_eeprom_read_ack, QByteArray(138, '\x01'));
        t.r.settle();
        QVERIFY(t.boxes.boxes.isEmpty());
    }

    // In the first row block 3 carries number 1, which lies behind it. In the second, block 2
    // carries 40, far beyond the last block, 7.
    void badNumbering_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("byte128");
        QTest::newRow("points back") << 3 << 1;
        QTest::newRow("points outside") << 2 << 40;
    }
    // The export side of the numbering check: the wrong number sits in the controller's memory,
    // and the export has to fail without leaving a file.
    void badNumbering()
    {
        QFETCH(int, block);
        QFETCH(int, byte128);
        QByteArray b = t.r.sim.eepromBlock(block);
        const QByteArray saved = b;
        b[128] = char(byte128);
        t.r.sim.setEepromBlock(block, b);
        const QString path = files.filePath("numbering.kmlite");
        QFile::remove(path);
        const int from = t.r.mark();
        bool escaped = false;
        exportTo(path, &escaped);
        // The block is put back before the first check, because a failing check returns at once
        // and the later tests use the same memory.
        t.r.sim.setEepromBlock(block, saved);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Export EEPROM / Export Failure"});
        QVERIFY(!QFile::exists(path));
        // Following the number in block 3 back to 1 would go round 1, 2, 3, 1 without end. The
        // limit of eight requests, one per block, shows that the export does not do so.
        QVERIFY(t.r.frames(uvo::cmd_eeprom_read, from).size() <= 8);
    }

    // An export that breaks off must leave an existing file of the same name with its old content.
    void unplugDuringExport()
    {
        const QString path = files.filePath("kept.kmlite");
        QVERIFY(writeAll(path, "an older file"));
        // Slows each answer down, so that the 5 ms timer below finds the transfer still running.
        t.r.sim.setProcessingDelay(30);
        QTimer pull;
        QObject::connect(&pull, &QTimer::timeout, [&] {
            // The plug check keeps the timer from unplugging twice, since it goes on firing until
            // the dialog is gone.
            if (t.r.sim.isPlugged() && t.r.frames(uvo::cmd_eeprom_read, 0).size() >= 3 && QApplication::activeModalWidget())
                t.r.unplug();
        });
        pull.start(5);
        bool escaped = false;
        exportTo(path, &escaped);
        pull.stop();
        t.r.sim.setProcessingDelay(0);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Export EEPROM / Export Failure"});
        QCOMPARE(readAll(path), QByteArray("an older file"));
        // The tests share one connection, so the one pulled here is restored for the next.
        reconnect();
    }

    void unplugDuringImport()
    {
        t.r.sim.setProcessingDelay(30);
        const int from = t.r.mark();
        QTimer pull;
        QObject::connect(&pull, &QTimer::timeout, [&] {
            // Unplugs once the third write frame has arrived, counted from the mark so that
            // earlier imports do not matter. Blocks are still outstanding at that point.
            if (t.r.sim.isPlugged() && t.r.frames(uvo::cmd_eeprom_write, from).size() >= 3 && QApplication::activeModalWidget())
                t.r.unplug();
        });
        pull.start(5);
        bool escaped = false;
        importFrom(goodFile(), &escaped);
        pull.stop();
        t.r.sim.setProcessingDelay(0);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Import EEPROM / Import Failure"});
        reconnect();
    }

    // The controller hangs up while a transfer waits for a block's answer:
    // its port closes and a new one takes the watched path at once, seen
    // by the port itself and by the watch of the path, in either order. The
    // failure box is answered at once, or only once the port is back and
    // connected. Either way: one loss and one arrival, connected
    // afterwards with the port open, and no further loss in the two
    // seconds after the arrival (where a late report of the old port would
    // come).
    void hangUpDuringTransfer_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<bool>("answerWhenBack");
        QTest::newRow("import, box answered once the port is back") << false << true;
        QTest::newRow("export, box answered once the port is back") << true << true;
        QTest::newRow("import, box answered at once") << false << false;
    }
    void hangUpDuringTransfer()
    {
        QFETCH(bool, exporting);
        QFETCH(bool, answerWhenBack);
        // Stays on until stopWatchingPort() near the end, so that the new port on the same path is
        // noticed.
        QVERIFY(t.r.watchPort());
        qConnector *link = SingletonEx<qConnector>::_instance;
        // Losses: the connection going from up to down; arrivals: openings.
        struct LinkEvents : uvo::DevListener {
            int openings = 0;
            int noticesAfterOpening = 0;
            QElapsedTimer sinceOpening;
            void fireNotify(const uvo::DevNotify &n) override
            {
                if (n.type == uvo::DEV_NOTIFY_OPENED) {
                    ++openings;
                    // Restarted at each opening, so the quiet period checked at the end is
                    // measured from the latest arrival.
                    sinceOpening.start();
                } else if (n.type == uvo::DEV_NOTIFY_DISCONNECTED && openings > 0) {
                    ++noticesAfterOpening;
                }
            }
        } events;
        uvo::g_SimpleDevIo.addListener(&events);
        int losses = 0;
        // Starting from the current state and counting only the change from up to down keeps a
        // repeated "down" signal from being counted as a second loss.
        bool up = link->bConnected;
        // The context object of the connection below. It is destroyed when the function returns,
        // which disconnects the lambda before the locals it refers to are gone.
        QObject scope;
        connect(link, &qConnector::connectionChanged, &scope, [&](bool now) {
            if (up && !now)
                ++losses;
            up = now;
        });
        const quint16 awaited = exporting ? uvo::cmd_eeprom_read_ack : uvo::cmd_eeprom_write_ack;
        const quint16 request = exporting ? uvo::cmd_eeprom_read : uvo::cmd_eeprom_write;
        // Without an answer the transfer stays at its first block, so the hang-up is certain to
        // meet it while it waits.
        t.r.sim.dropReplies(awaited, -1);
        const int from = t.r.mark();
        QTimer hangUp;
        bool hungUp = false;
        QObject::connect(&hangUp, &QTimer::timeout, [&] {
            if (!hungUp && t.r.frames(request, from).size() >= 1 && QApplication::activeModalWidget()) {
                hungUp = true;
                t.r.sim.hangUp();
            }
        });
        hangUp.start(5);
        bool backWhileOpen = false;
        // Called while the failure box is open. Waiting here runs the event loop, so the port can
        // come back and connect before the box is answered.
        t.boxes.whileOpen = [&] {
            if (answerWhenBack)
                backWhileOpen = QTest::qWaitFor([&] { return events.openings > 0 && link->bConnected; }, testwait::kEventMs);
        };
        const QString path = files.filePath("hung-up.kmlite");
        transferEndsInFailure(exporting, path);
        hangUp.stop();
        // The callback refers to local variables, so it is removed before the function can return.
        t.boxes.whileOpen = nullptr;
        t.r.sim.clearFaults();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(hungUp);
        // In the row answered at once the callback does not wait and the flag stays false, so one
        // comparison covers both cases.
        QCOMPARE(backWhileOpen, answerWhenBack);

        QVERIFY(QTest::qWaitFor([&] { return events.openings > 0 && link->bConnected; }, testwait::kEventMs));
        // Keeps the event loop running for two seconds after the opening, so that a late notice
        // would be delivered and counted.
        QVERIFY(QTest::qWaitFor([&] { return events.sinceOpening.elapsed() >= 2000; }, testwait::kEventMs));
        uvo::g_SimpleDevIo.removeListener(&events);
        t.r.stopWatchingPort();
        QCOMPARE(losses, 1);
        QCOMPARE(events.openings, 1);
        QCOMPARE(events.noticesAfterOpening, 0);
        QVERIFY(link->bConnected);
        QVERIFY(uvo::g_SimpleDevIo.isOpen());
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        QVERIFY(!QFile::exists(path));
    }

    // The port hung up and its notice has not come through yet (held back
    // here): the first frame is refused, and the dialog ends at once instead
    // of waiting.
    void refusedFirstFrame_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }
    void refusedFirstFrame()
    {
        QFETCH(bool, exporting);
        LogCapture log;
        // Holds back the port manager's signals, so the rest of the program still takes the port
        // for open when the transfer starts.
        QSignalBlocker late(uvo::g_SimpleDevIo.portManager());
        t.r.sim.unplug();
        // The log shows that the port itself has noticed the loss. Starting the transfer earlier
        // could let the first frame through.
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains("hung up"); }, testwait::kEventMs));
        const QString path = files.filePath("refused-first.kmlite");
        transferEndsInFailure(exporting, path);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!QFile::exists(path));
        late.unblock();
        // Signals that were blocked are dropped and not delivered later, so the removal has to be
        // reported by hand before the link can be set up again.
        uvo::g_SimpleDevIo._fireDeviceRemoveComplete(uvo::g_SimpleDevIo.currentPortName());
        reconnect();
    }

    // The "folder" is an ordinary file, so nothing can be created below it, whatever rights the
    // user has. The file itself must keep its content.
    void unwritableFolder()
    {
        QVERIFY(writeAll(files.filePath("plain"), "x"));
        bool escaped = false;
        exportTo(files.filePath("plain/settings.kmlite"), &escaped);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Export EEPROM / Export Failure"});
        QCOMPARE(readAll(files.filePath("plain")), QByteArray("x"));
    }

    // A pipe under the export's name is neither written into nor replaced,
    // and the memory is not even read. A reader holds the pipe open so that
    // a writer would not block.
    void exportToAPipeFails()
    {
        QDir(files.path()).mkpath("pipes");
        const QString path = files.filePath("pipes/export.kmlite");
        QVERIFY(makeFifo(path));
        // Opening for reading without blocking succeeds at once, even though there is no writer
        // yet.
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const int from = t.r.mark();
        bool escaped = false;
        exportTo(path, &escaped);
        char byte;
        // Gives 0 when there is no writer and -1 when a writer is there but sent nothing, so only
        // a positive result means that data was written. It is read and closed before the checks,
        // which may return early.
        const ssize_t got = ::read(reader, &byte, 1);
        ::close(reader);
        QVERIFY(!escaped);
        QCOMPARE(boxTexts(), QStringList{"Export EEPROM / Export Failure"});
        QVERIFY(got <= 0);
        QVERIFY(isFifo(path));
        t.r.settle();
        QCOMPARE(t.r.frames(uvo::cmd_eeprom_read, from).size(), 0);
    }

    // The save dialog asked about the name it returned, not about the one
    // the suffix makes of it: an older file under that name is replaced
    // only when the user says so.
    void replacingAfterTheSuffix_data()
    {
        // The suffix is appended and does not take the place of an existing one, so "y.txt"
        // becomes "y.txt.kmlite".
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("accept");
        QTest::newRow("x, declined") << "x" << "x.kmlite" << false;
        QTest::newRow("x, accepted") << "x" << "x.kmlite" << true;
        QTest::newRow("y.txt, declined") << "y.txt" << "y.txt.kmlite" << false;
        QTest::newRow("y.txt, accepted") << "y.txt" << "y.txt.kmlite" << true;
    }
    void replacingAfterTheSuffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, target);
        QFETCH(bool, accept);
        QDir(files.path()).mkpath("replace");
        QDir dir(files.filePath("replace"));
        const QByteArray older = kHeader + QByteArray(1040, 'o');
        // Both files are written anew for each row, since an accepted row replaces one of them.
        QVERIFY(writeAll(dir.filePath("x.kmlite"), older));
        QVERIFY(writeAll(dir.filePath("y.txt.kmlite"), older));
        // Index into the buttons Yes and No of the question checked below.
        t.boxes.answer = accept ? 0 : 1;
        const int from = t.r.mark();
        bool escaped = false;
        exportTo(dir.filePath(chosen), &escaped);
        QVERIFY(!escaped);
        // Guards first(), which must not be called on an empty list.
        QVERIFY(!t.boxes.boxes.isEmpty());
        const auto &question = t.boxes.boxes.first();
        QVERIFY2(question.text.contains(target), qPrintable(question.text));
        QCOMPARE(question.buttons, (QStringList{"Yes", "No"}));
        QCOMPARE(question.defaultButton, QStringLiteral("No"));
        if (accept) {
            // The question comes first and the completion message second. When declined, the
            // question is the only box and the memory is not read.
            QCOMPARE(t.boxes.boxes.size(), 2);
            QCOMPARE(t.boxes.boxes.last().text, QStringLiteral("Export Complete"));
            QCOMPARE(readAll(dir.filePath(target)), kHeader + simImage());
        } else {
            QCOMPARE(t.boxes.boxes.size(), 1);
            QCOMPARE(readAll(dir.filePath(target)), older);
            t.r.settle();
            QCOMPARE(t.r.frames(uvo::cmd_eeprom_read, from).size(), 0);
        }
        // The other file and the name as typed are left alone.
        const QString other = target == "x.kmlite" ? "y.txt.kmlite" : "x.kmlite";
        QCOMPARE(readAll(dir.filePath(other)), older);
        QVERIFY(!QFile::exists(dir.filePath(chosen)));
    }

    void suffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare") << "settings" << "settings.kmlite";
        QTest::newRow("own") << "settings.kmlite" << "settings.kmlite";
        // The suffix is compared with its case, so ".KMLITE" does not count and the name gets
        // another one.
        QTest::newRow("upper case") << "settings.KMLITE" << "settings.KMLITE.kmlite";
    }
    void suffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QDir(files.path()).mkpath("suffix");
        QDir dir(files.filePath("suffix"));
        // Emptying the folder lets the comparison below prove that the export leaves exactly one
        // listed file, with the expected name.
        for (const QString &f : dir.entryList(QDir::Files))
            dir.remove(f);
        bool escaped = false;
        exportTo(dir.filePath(chosen), &escaped);
        QVERIFY(!escaped);
        QCOMPARE(dir.entryList(QDir::Files), QStringList{written});
        QCOMPARE(openUserSettings()->value("path/config").toString(), dir.path());
        QCOMPARE(t.fileRequests.last().mode, KelumFileChooser::Mode::Save);
    }

    // The folder of the last file of either dialog opens the next one.
    void rememberedFolder()
    {
        QDir(files.path()).mkpath("a");
        bool escaped = false;
        exportTo(files.filePath("a/x.kmlite"), &escaped);
        // Without a file name the import goes no further than the chooser. No progress dialog
        // opens, so a plain click is enough and runModal() is not needed.
        t.fileAnswer.clear();
        QTest::mouseClick(child<QPushButton>(t.page, "pushButtonImport"), Qt::LeftButton);
        QCOMPARE(t.fileRequests.last().dir, files.filePath("a"));
        QCOMPARE(t.fileRequests.last().filter, QStringLiteral("Config(*.kmlite)"));
    }

    void notConnected()
    {
        t.r.unplug();
        // The loss reaches the connector through the event loop, so clicking before this wait
        // could still find it connected.
        QVERIFY(QTest::qWaitFor([] { return !SingletonEx<qConnector>::_instance->bConnected; }, testwait::kEventMs));
        QTest::mouseClick(child<QPushButton>(t.page, "pushButtonExport"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(t.page, "pushButtonImport"), Qt::LeftButton);
        QCOMPARE(boxTexts(), (QStringList{"Info / Please connect to the controller!",
                                          "Info / Please connect to the controller!"}));
        // The connection is checked before the file chooser, so the user is not asked for a file
        // in vain.
        QVERIFY(t.fileRequests.isEmpty());
        reconnect();
    }

    // The dialogs are built directly and no transfer runs. The fixed value 42 keeps the bars the
    // same in each picture.
    void dialogScreens()
    {
        QoxExportProgressDialog exportDialog(nullptr);
        QoxImportProgressDialog importDialog(nullptr);
        exportDialog.progressBar()->setValue(42);
        importDialog.progressBar()->setValue(42);
        QCOMPARE(exportDialog.windowTitle(), QStringLiteral("Export EEPROM"));
        QCOMPARE(importDialog.windowTitle(), QStringLiteral("Import EEPROM"));
        KELUM_CHECK_SCREEN(&exportDialog, "tools_export_dialog.png");
        KELUM_CHECK_SCREEN(&importDialog, "tools_import_dialog.png");
    }
};

// Generates main() with the application object the widgets need. The moc file is included below it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestToolsFiles)
#include "tst_tools_files.moc"

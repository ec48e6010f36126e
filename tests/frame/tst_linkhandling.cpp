// The main window's link handling against the simulated controller:
// parameter load through the command queue, restore of defaults,
// keep-alive, the reply-header table, version gate and forced upgrade; and
// the controller error display with its sliding message window.

#include "AppAssembly.h"
#include "WaitBound.h"
#include "CmdTable.h"
#include "Fonts.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "LinkAssembly.h"
#include "MessageBox.h"
#include "RecordStore.h"
#include "SimController.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "qCmdQueue.h"
#include "qConnector.h"
#include "qMainFrame.h"
#include "qMessageWin.h"
#include "qPageButton.h"
#include "qPageTemplate.h"
#include "qResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Keeps the order of arrival and any repeats, so a test can compare both the sequence of commands
// and the number of resends against a plain list.
QList<quint16> ids(const QList<kelumsim::LoggedFrame> &frames, std::function<bool(const kelumsim::LoggedFrame &)> keep)
{
    QList<quint16> out;
    for (const auto &f : frames)
        if (keep(f))
            out << f.cmdId;
    return out;
}

// Builds a reply in memory for deliver(), bypassing the port. The buffer is zero-filled, so
// whatever is not set here reads as zero. fw must hold at least four bytes, as four are copied
// without a length check; callers pass the length explicitly because their literals contain zero
// bytes.
QByteArray reply(uint16_t id, uint16_t status, const QByteArray &fw, uint8_t err = 0, uint8_t extra = 0)
{
    QByteArray frame(uvo::kReplyRecordOffset + 1 + 4, '\0');
    auto *h = reinterpret_cast<uvo::cmd_header *>(frame.data());
    h->length = uint16_t(frame.size());
    h->cmdId = id;
    h->status = status;
    memcpy(h->verInfo, fw.constData(), 4);
    h->errorCode = err;
    h->errorExtra = extra;
    return frame;
}

// As the device hands a notification over: the record store first, then
// the window.
void deliver(qMainFrame *frame, const QByteArray &bytes)
{
    uvo::DevNotify n;
    n.type = uvo::DEV_NOTIFY_FRAME;
    // The notification only points into the caller's bytes. A temporary made in the call to
    // deliver() lives until that call returns, which covers both listeners.
    n.header = reinterpret_cast<const uvo::cmd_header *>(bytes.constData());
    uvo::records().fireNotify(n);
    frame->fireNotify(n);
}

// Sends a notification that carries no frame, in the same order as deliver(): the record store has
// seen it by the time the window reacts.
void notifyType(qMainFrame *frame, uint32_t type)
{
    uvo::DevNotify n;
    n.type = type;
    uvo::records().fireNotify(n);
    frame->fireNotify(n);
}

void saveShot(QWidget *w, const char *name)
{
    // Let the layouts of a window shown just now settle first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KELUM_ARTIFACT_DIR));
    w->grab().save(QStringLiteral(KELUM_ARTIFACT_DIR "/") + QLatin1String(name));
}

// Counts the disconnection notifications of the device it listens to.
class DisconnectCounter : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &n) override
    {
        if (n.type == uvo::DEV_NOTIFY_DISCONNECTED)
            ++count;
    }
    int count = 0;
};

// QImage's comparison also looks at the format and the size, so the icon is converted to the same
// ARGB32 as the reference pictures it is compared with.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so a row gets a link, a window and a
// simulator of its own. Only the temporary folder, the language name and the port counter last for
// the whole run; the global singletons outlive a row too and are therefore reset in init().
class tst_LinkHandling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loadOnConnection();
    void restoreDefaults_data();
    void restoreDefaults();
    void restoreRefused();
    void keepAlive_data();
    void keepAlive();
    void headerTable_data();
    void headerTable();
    void versionCheck_data();
    void versionCheck();
    void versionCheckOncePerOpening();
    void forcedUpgrade_data();
    void forcedUpgrade();
    void queueEndKeepsUpgradeStatus();

    void errorSequences_data();
    void errorSequences();
    void blinkingErrorButton();
    void slideOnTheWindowsScreen();
    void closingTheWindow_data();
    void closingTheWindow();
    void messageWindowGoesQuietly_data();
    void messageWindowGoesQuietly();

private:
    void connectSim();
    void finishSlide();
    // Declared before app, which is built on a raw pointer to it: members go in reverse order, so
    // the window would go before its link even without cleanup().
    std::unique_ptr<LinkAssembly> link;
    std::unique_ptr<AppAssembly> app;
    // The window, the connector and the queue are borrowed from app and link and dangle once those
    // are reset. The simulator below is the one raw pointer this class owns and deletes.
    qMainFrame *frame = nullptr;
    qConnector *connector = nullptr;
    uvo::qCmdQueue *queue = nullptr;
    kelumsim::SimController *sim = nullptr;
    QTemporaryDir tmp;
    QString lang;
    // Not reset between rows, so each start of the simulator gets a port path that no earlier row
    // has used.
    int linkNo = 0;
};

void tst_LinkHandling::initTestCase()
{
    KelumFonts::setupApplication(*qobject_cast<QApplication *>(qApp));
    auto *res = new qResources(qApp);
    res->initial();
    // The process id keeps two runs from the same program folder apart: each writes and removes a
    // language tree of its own.
    lang = QStringLiteral("xy_T%1").arg(QCoreApplication::applicationPid());
    qAppModel::_instance->valueAt("language") = lang;
    uvo::g_SimpleDevIo.setArrivalDelay(0);
    // An error text in the window's own language beside the en_US tree.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/") + lang + QStringLiteral("/errorcode");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/5.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first line is what the message window shows as its title and the rest is its text, as
    // errorSequences() expects for code 5. The file is flushed and closed when f goes at the end
    // of this function, before a test reads it.
    f.write("Local five\nlocal text of five");
}

void tst_LinkHandling::cleanupTestCase()
{
    // Needs a non-empty lang, since an empty one would make this path the whole doc folder.
    // initTestCase() sets it ahead of its only check, so it is set even if that check fails.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/doc/") + lang).removeRecursively();
    uvo::g_SimpleDevIo.shutdown();
}

void tst_LinkHandling::init()
{
    // The button lock, the application status, the data cache and the firmware text are global and
    // keep what the last row left in them. They are put back before the new window is built, so
    // that it starts from a known state.
    qPageButton::bEnableAll = true;
    qAppModel::_instance->setAppStatus(0);
    *uvo::GlobalDataCache::_instance = uvo::GlobalDataCache();
    qAppModel::_instance->valueAt("fw_mc").clear();
    // The program's link with its command queue, and its window with six
    // stand-in tabs; the test reports the port to the device itself.
    LinkOptions parts;
    parts.frameLog = false;
    parts.engine = false;
    link = std::make_unique<LinkAssembly>(parts);
    connector = link->connector();
    queue = link->queue();
    AppOptions options;
    options.containers.clear();
    options.monitor = false;
    app = std::make_unique<AppAssembly>(link.get(), options);
    frame = app->window();
    // Created but not started, so a test can still set a mode or an error code that the first
    // replies are to carry.
    sim = new kelumsim::SimController;
}

void tst_LinkHandling::cleanup()
{
    // A responder captures local variables of the test function by reference, and those are gone
    // by now. It is taken away first so that a box opened during the teardown cannot call it.
    KelumMessageBox::setResponder(nullptr);
    // The port closes while the window and the link still exist to hear of it; then the window
    // goes before the link it was built on.
    uvo::g_SimpleDevIo.DevClose();
    app.reset();
    link.reset();
    queue = nullptr;
    connector = nullptr;
    frame = nullptr;
    delete sim;
    sim = nullptr;
}

// Brings up the simulator on a fresh port and reports that port as newly arrived. A failed check
// in here returns from this helper only, so the calling test goes on to its next statement.
void tst_LinkHandling::connectSim()
{
    // This local name hides the member link for the rest of the function; here it is the path of
    // the simulated port.
    const QString link = tmp.filePath(QStringLiteral("port%1").arg(++linkNo));
    QVERIFY(sim->start(link));
    uvo::g_SimpleDevIo._fireDeviceArrival(link);
    QTRY_VERIFY_WITH_TIMEOUT(connector->bConnected, testwait::kEventMs);
}

void tst_LinkHandling::loadOnConnection()
{
    QList<int> statusAtConnection;
    // Context object of the lambda below. Declared after the list the lambda writes to, it goes
    // first and breaks the connection, so a connection change during cleanup() cannot reach a dead
    // list.
    QObject scope;
    connect(connector, &qConnector::connectionChanged, &scope, [&](bool) {
        statusAtConnection << qAppModel::_instance->getAppStatus();
        // The window has started the load. Nothing is lost here; on a loaded
        // machine the running 300 ms timer would resend a read whose answer
        // is still on its way.
        queue->retryTimer()->stop();
    });
    // Set up before the connection, so that the end of the load cannot slip past the spy.
    QSignalSpy finished(queue, &uvo::qCmdQueue::queuefinished);
    connectSim();
    QCOMPARE(statusAtConnection, QList<int>{2}); // loading from the connection on
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);

    // The sixteen reads of a load in the order they are sent. With the retry timer stopped each
    // may appear just once, so a repeated or missing command fails the comparison.
    const QList<quint16> expected{0x0256, 0x021C, 0x020D, 0x0209, 0x029B, 0x0280, 0x0229, 0x0283,
                                  0x0262, 0x024C, 0x0246, 0x0244, 0x0298, 0x0505, 0xA002, 0x0508};
    // Status 0x8000 marks a read here, where a restore carries 0xC000. The keep-alive 0x060C has
    // the same length of 31 and may be sent once the load has ended, so it is excluded by its id.
    const auto queued = ids(sim->receivedFrames(), [](const kelumsim::LoggedFrame &f) {
        return f.length == 31 && f.cmdId != 0x060C && f.status == 0x8000;
    });
    QCOMPARE(queued, expected);
    // The header status of the replies reached the cache.
    const uint8_t *fw = uvo::GlobalDataCache::_instance->fwVersion;
    // The first byte is zero, so without the length of 4 the expected array would be empty. The
    // bytes 00 01 00 05 are what the next check expects to read as "1.05".
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(fw), 4), QByteArray("\x00\x01\x00\x05", 4));
    QCOMPARE(qAppModel::_instance->valueAt("fw_mc"), QStringLiteral("1.05"));
    // The window is not shown in this test, so visibility is asked relative to it; plain
    // isVisible() would be false.
    QVERIFY(frame->modeLabel()->isVisibleTo(frame));
    QCOMPARE(frame->outputValueLabel()->text(), QStringLiteral("OFF"));
    QCOMPARE(frame->modeValueLabel()->text(), QStringLiteral("Manual"));
    // The window after the load, with the real View tab, is grabbed by the
    // View page's screen test.
}

void tst_LinkHandling::restoreDefaults_data()
{
    // The tips are compared character by character, the blanks at their ends included.
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("tip");
    QTest::newRow("clean run") << false << QStringLiteral(" Reset OK.  ");
    QTest::newRow("a reply lost") << true << QStringLiteral("Reset failure,please check the connection!  ");
}

void tst_LinkHandling::restoreDefaults()
{
    QFETCH(bool, drop);
    QFETCH(QString, tip);
    QSignalSpy finished(queue, &uvo::qCmdQueue::queuefinished);
    connectSim();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000); // the load
    // Forgets the frames of the load, so that the list compared at the end holds the restore
    // alone.
    sim->clearLog();
    if (drop)
        sim->dropReplies(0x022A, -1);
    QString asked;
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        asked = box.windowTitle();
        box.buttons().first()->click(); // "Yes"
    });
    // Created after the load, so only tips from the reset are counted.
    QSignalSpy tips(frame, &qMainFrame::signal_showTipText);
    QVERIFY(frame->_ResetParameters());
    // The test drives the retries itself: on a loaded machine the running
    // 300 ms timer would add resends of its own.
    queue->retryTimer()->stop();
    QCOMPARE(asked, QStringLiteral("Warning"));
    // Status 3 means resetting. The command queue tells a restore's end from a load's by nothing
    // the test sees but this, so it is checked before the replies are let in.
    QCOMPARE(qAppModel::_instance->getAppStatus(), 3);
    if (drop) {
        // Drive the 300 ms retry timer: three resends, then the record is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(sim->waitForFrame(0x0229, 0) >= 0, testwait::kEventMs);
        // The first three calls send 0x0229 again and the fourth gives it up, after which 0x024C
        // follows. The wait above matters: a timeout while 0x0280 or 0x0283 was still unanswered
        // would act on that command instead.
        for (int i = 0; i < 4; ++i)
            queue->handleTimeout();
    }
    // The count runs on from the load: one end for the load, one for the reset. A reset with a
    // lost reply still ends, and the failure shows in the tip.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 8000);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), tip);
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    const auto restores = ids(sim->receivedFrames(), [](const kelumsim::LoggedFrame &f) {
        return f.status == 0xC000 && f.length == 31;
    });
    // Nine restores in the order they are sent. With the replies to 0x0229 dropped the list grows
    // to twelve, that command standing four times in a row, and the later ones are still sent.
    QList<quint16> expected{0x0280, 0x0283, 0x0229, 0x024C, 0x0209, 0x029B, 0x020D, 0x0262, 0xA002};
    if (drop) // the first send and its three resends
        expected = {0x0280, 0x0283, 0x0229, 0x0229, 0x0229, 0x0229, 0x024C, 0x0209, 0x029B, 0x020D, 0x0262, 0xA002};
    QCOMPARE(restores, expected);
}

// Three ways a reset comes to nothing: no connection, the answer "No", and a link lost while the
// question is open. In each the status must end at 0, or later operations would find the program
// busy.
void tst_LinkHandling::restoreRefused()
{
    QStringList boxes;
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        boxes << box.text();
        box.buttons().last()->click(); // the last button: "No" (or the only "OK")
    });
    QVERIFY(!frame->_ResetParameters()); // not connected
    QCOMPARE(boxes, QStringList{QStringLiteral("Please connect to the controller!")});
    QSignalSpy finished(queue, &uvo::qCmdQueue::queuefinished);
    connectSim();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    sim->clearLog();
    QVERIFY(!frame->_ResetParameters()); // "No"
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    // A wait meant to run out, since the absence of a frame has no event to wait for. It is kept
    // short because each run pays for it in full.
    QTest::qWait(100);
    QCOMPARE(ids(sim->receivedFrames(), [](const kelumsim::LoggedFrame &f) { return f.status == 0xC000; }),
             QList<quint16>{});

    // The link drops while the box is open and the user then says "Yes":
    // nothing is queued, and the status is free for the next connection.
    KelumMessageBox::setResponder([&](QMessageBox &box) {
        // The removal is reported from inside the box, while _ResetParameters() is still waiting
        // for the answer. A check of the link made before the question is therefore out of date
        // when "Yes" arrives.
        uvo::g_SimpleDevIo._fireDeviceRemoveComplete(uvo::g_SimpleDevIo.currentPortName());
        box.buttons().first()->click();
    });
    QVERIFY(!frame->_ResetParameters());
    QVERIFY(!connector->bConnected);
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    QVERIFY(!queue->isStarted());
    QCOMPARE(queue->count(), 0);
    // Nor does a load start without a link, though the device state is still
    // that of the last connection.
    frame->_loadAllParameters();
    // A load that had started would show status 2 and leave records in the queue.
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
    QVERIFY(!queue->isStarted());
    QCOMPARE(queue->count(), 0);
}

void tst_LinkHandling::keepAlive_data()
{
    // Status 0 is idle, 1 upgrading, 2 loading and 3 resetting. The keep-alive goes out in 0 and 3
    // and holds back in 1 and 2, and without a connection it is not sent even when idle.
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sent");
    QTest::newRow("connected, idle") << true << 0 << true;
    QTest::newRow("connected, resetting") << true << 3 << true;
    QTest::newRow("connected, upgrading") << true << 1 << false;
    QTest::newRow("connected, loading") << true << 2 << false;
    QTest::newRow("not connected") << false << 0 << false;
}

void tst_LinkHandling::keepAlive()
{
    QFETCH(bool, connected);
    QFETCH(int, status);
    QFETCH(bool, sent);
    QCOMPARE(frame->heartbeat()->interval(), 500);
    QVERIFY(frame->heartbeat()->isActive());
    // Stopped only after the two checks above, which need it running. From here on two direct
    // calls must give exactly two frames.
    frame->heartbeat()->stop(); // driven directly below
    QSignalSpy finished(queue, &uvo::qCmdQueue::queuefinished);
    connectSim();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    // The flag is cleared by hand while the port stays open, so the simulator would still receive
    // a frame sent in spite of it.
    if (!connected)
        connector->bConnected = 0;
    qAppModel::_instance->setAppStatus(status);
    sim->clearLog();
    frame->_porcessheardbeat();
    frame->_porcessheardbeat();
    if (sent) {
        QTRY_COMPARE_WITH_TIMEOUT(ids(sim->receivedFrames(), [](const kelumsim::LoggedFrame &f) { return f.cmdId == 0x060C; }).size(), 2,
                                  testwait::kEventMs);
        const kelumsim::LoggedFrame f = sim->receivedFrames().first();
        // The length field counts 31 of the 35 bytes, leaving four outside it; the single
        // parameter byte is 04.
        QCOMPARE(f.bytes.size(), 35);
        QCOMPARE(int(f.length), 31);
        QCOMPARE(f.params(), QByteArray(1, '\x04'));
        QVERIFY(f.crcOk);
    } else {
        QTest::qWait(100);
        QCOMPARE(sim->receivedCount(), 0);
    }
    // Puts the idle status back before cleanup() closes the port. If a check above fails first,
    // init() does it for the next row.
    qAppModel::_instance->setAppStatus(0);
}

// The rows agree with this reading of the status word: 0x8000 is failsafe, 0x0C00 holds the flight
// mode and 0x0100 says GPS is missing. So 0x8C00 gives failsafe with mode 3, and 0x0500 gives mode
// 1 with GPS missing. The text shows "Failsafe" in place of the mode's name.
void tst_LinkHandling::headerTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("failsafe");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("gps");
    QTest::addColumn<QString>("text");
    QTest::newRow("failsafe in Atti.") << 0x0281 << 0x8C00 << QByteArray("\0\0", 2) << true << 1 << 3 << 0 << QStringLiteral("Failsafe");
    QTest::newRow("GPS Cruise, GPS missing") << 0x0281 << 0x0500 << QByteArray("\0\0", 2) << true << 0 << 1 << 1 << QStringLiteral("GPS Cruise");
    QTest::newRow("GPS Atti.") << 0x0281 << 0x0800 << QByteArray("\0\0", 2) << true << 0 << 2 << 0 << QStringLiteral("GPS Atti.");
    QTest::newRow("Manual") << 0x0281 << 0x0000 << QByteArray("\0\0", 2) << true << 0 << 0 << 0 << QStringLiteral("Manual");
    // Carries the status word of the first row, so only the two FF error bytes can be what keeps
    // it from being applied. The next two rows do the same with the command id.
    QTest::newRow("no status (FF FF)") << 0x0281 << 0x8C00 << QByteArray("\xFF\xFF", 2) << false << 0 << 0 << 0 << QStringLiteral("--");
    QTest::newRow("device info reply") << 0x0FB2 << 0x8C00 << QByteArray("\0\0", 2) << false << 0 << 0 << 0 << QStringLiteral("--");
    QTest::newRow("controller log line") << 0x0222 << 0x8C00 << QByteArray("\0\0", 2) << false << 0 << 0 << 0 << QStringLiteral("--");
}

void tst_LinkHandling::headerTable()
{
    QFETCH(int, id);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(bool, applied);
    QFETCH(int, failsafe);
    QFETCH(int, mode);
    QFETCH(int, gps);
    QFETCH(QString, text);
    connector->nDeviceState = 0;
    QSignalSpy changed(frame, &qMainFrame::devValueChanged);
    deliver(frame, reply(uint16_t(id), uint16_t(status), QByteArray("\x00\x01\x00\x05", 4),
                         uint8_t(err[0]), uint8_t(err[1])));
    const uvo::GlobalDataCache *c = uvo::GlobalDataCache::_instance;
    // An ignored reply must not even announce a change; an applied one announces it once, however
    // many values it sets.
    QCOMPARE(changed.count(), applied ? 1 : 0);
    QCOMPARE(int(c->bFailsafe), failsafe);
    QCOMPARE(int(c->nFlightMode), mode);
    QCOMPARE(int(c->bGpsMissing), gps);
    QCOMPARE(frame->modeValueLabel()->text(), text);
    // init() cleared this text, so it stays empty unless the reply's header was applied.
    QCOMPARE(qAppModel::_instance->valueAt("fw_mc"), applied ? QStringLiteral("1.05") : QString());
}

void tst_LinkHandling::versionCheck_data()
{
    QTest::addColumn<QByteArray>("fw");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    // The second byte is the minor number and the third the hide number. Code 0 is a pass, 1 an
    // older minor and 2 the other mismatches. The row 00 00 07 05 has a hide number as well and
    // still gives 1, so the older minor decides first.
    QTest::newRow("minor 1 hide 0 passes") << QByteArray("\x00\x01\x00\x05", 4) << 0 << QString();
    QTest::newRow("older minor") << QByteArray("\x00\x00\x07\x05", 4) << 1
                                 << QStringLiteral("Main controller Firmware not match,please update you firmware!");
    QTest::newRow("newer minor") << QByteArray("\x00\x02\x00\x05", 4) << 2 << QStringLiteral("Main controller Firmware not match!");
    QTest::newRow("hide set") << QByteArray("\x00\x01\x01\x05", 4) << 2 << QStringLiteral("Main controller Firmware not match!");
}

void tst_LinkHandling::versionCheck()
{
    QFETCH(QByteArray, fw);
    QFETCH(int, code);
    QFETCH(QString, tip);
    // Starts the lock in the opposite state to the one expected, so the test proves that the check
    // changed it.
    qPageButton::bEnableAll = code == 0 ? false : true; // a pass unlocks
    connector->nDeviceState = 0;
    // The opening of the port arms the check; the first reply with a known device state then
    // carries it out.
    notifyType(frame, uvo::DEV_NOTIFY_OPENED);
    QVERIFY(frame->versionCheckArmed());
    QSignalSpy checks(frame, &qMainFrame::fwVersionCheck);
    QSignalSpy tips(frame, &qMainFrame::signal_showTipText);
    deliver(frame, reply(0x0281, 0x8000, fw));
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).toInt(), code);
    if (code == 0) {
        QVERIFY(qPageButton::bEnableAll);
        QCOMPARE(frame->currentPage(), 0);
        QCOMPARE(tips.count(), 0);
    } else {
        QVERIFY(!qPageButton::bEnableAll);
        // A mismatch locks the tabs and moves to page 4, the same page a device waiting in its
        // loader leads to.
        QCOMPARE(frame->currentPage(), 4);
        QCOMPARE(tips.at(0).at(0).toString(), tip);
    }
}

// The check is a single shot armed by an opening. A reply that cannot be judged yet leaves it
// armed, a judged one uses it up, and the replies after that are ignored until the port opens
// again.
void tst_LinkHandling::versionCheckOncePerOpening()
{
    QSignalSpy checks(frame, &qMainFrame::fwVersionCheck);
    connector->nDeviceState = -1; // nothing known yet: not evaluated, stays armed
    notifyType(frame, uvo::DEV_NOTIFY_OPENED);
    deliver(frame, reply(0x0281, 0x8000, QByteArray("\x00\x02\x00\x05", 4)));
    QCOMPARE(checks.count(), 0);
    connector->nDeviceState = 0;
    // The mismatch is the same in three replies running, yet it may be reported only once.
    for (int i = 0; i < 3; ++i)
        deliver(frame, reply(0x0281, 0x8000, QByteArray("\x00\x02\x00\x05", 4)));
    QCOMPARE(checks.count(), 1);
    notifyType(frame, uvo::DEV_NOTIFY_OPENED); // the next opening arms it again
    deliver(frame, reply(0x0281, 0x8000, QByteArray("\x00\x02\x00\x05", 4)));
    QCOMPARE(checks.count(), 2);
    // Not armed while upgrading, and an opening then (the controller
    // restarting between flashing steps) drops an arming left from before.
    notifyType(frame, uvo::DEV_NOTIFY_OPENED);
    QVERIFY(frame->versionCheckArmed());
    qAppModel::_instance->setAppStatus(1);
    notifyType(frame, uvo::DEV_NOTIFY_OPENED);
    QVERIFY(!frame->versionCheckArmed());
    deliver(frame, reply(0x0281, 0x8000, QByteArray("\x00\x02\x00\x05", 4)));
    QCOMPARE(checks.count(), 2);
    qAppModel::_instance->setAppStatus(0);
}

void tst_LinkHandling::forcedUpgrade_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("tip");
    // The state column is what the connector's nDeviceState must become: 1 for the controller, and
    // 4 or 8 for the LED and the RC unit, equal to their device numbers. The RC unit locks the
    // tabs too but gives no tip.
    QTest::newRow("controller in its loader") << int(kelumsim::Mode::McLoader) << 0 << 1
                                              << QStringLiteral("The main controller must be upgraded !");
    QTest::newRow("LED in its loader") << int(kelumsim::Mode::CanLoader) << 4 << 4
                                       << QStringLiteral("The LED must must be upgraded !");
    QTest::newRow("RC unit in its loader") << int(kelumsim::Mode::CanLoader) << 8 << 8 << QString();
}

void tst_LinkHandling::forcedUpgrade()
{
    QFETCH(int, mode);
    QFETCH(int, device);
    QFETCH(int, state);
    QFETCH(QString, tip);
    // Set before the start, so that the first answer already comes from the loader.
    sim->setMode(kelumsim::Mode(mode), quint8(device));
    QSignalSpy tips(frame, &qMainFrame::signal_showTipText);
    QSignalSpy abnormal(connector, &qConnector::deviceAbnormal);
    // Does by hand what connectSim() does, because the event to wait for here is the report of an
    // abnormal device and not the connection flag.
    const QString link = tmp.filePath(QStringLiteral("port%1").arg(++linkNo));
    QVERIFY(sim->start(link));
    uvo::g_SimpleDevIo._fireDeviceArrival(link);
    QTRY_VERIFY_WITH_TIMEOUT(abnormal.count() >= 1, testwait::kEventMs);
    QCOMPARE(connector->nDeviceState, state);
    QCOMPARE(frame->currentPage(), 4);
    QVERIFY(!qPageButton::bEnableAll);
    // Collects the tips before comparing, so that an unexpected extra tip fails the row, as does a
    // tip where none is due.
    QStringList got;
    for (const auto &t : tips)
        got << t.at(0).toString();
    QCOMPARE(got, tip.isEmpty() ? QStringList{} : QStringList{tip});
    // No parameter load while the controller or the LED waits in its loader
    // (the RC unit's loader does not stop the load).
    if (state != 8)
        QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
}

void tst_LinkHandling::queueEndKeepsUpgradeStatus()
{
    // A queue run that ends while firmware is flashed must not end the
    // upgrade's status: the keep-alive and the load would cut in.
    qAppModel::_instance->setAppStatus(1);
    frame->QMainFrameQueueFinished(true);
    frame->QMainFrameQueueFinished(false);
    QCOMPARE(qAppModel::_instance->getAppStatus(), 1);
    // The counterpart: a load's status is released when its run ends, even a failed one, so that
    // the program does not stay busy.
    qAppModel::_instance->setAppStatus(2);
    frame->QMainFrameQueueFinished(false);
    QCOMPARE(qAppModel::_instance->getAppStatus(), 0);
}

// --- error display --------------------------------------------------------------

void tst_LinkHandling::finishSlide()
{
    // Jumps the running animation to its end, which finishes it at once instead of waiting out the
    // slide. A slide that is not running is left alone, so the helper may be called repeatedly.
    QParallelAnimationGroup &g = frame->messageWindow()->slide();
    if (g.state() == QAbstractAnimation::Running)
        g.setCurrentTime(g.totalDuration());
}

void tst_LinkHandling::errorSequences_data()
{
    // Steps "code" (shown and slid to its end) or "code~" (left sliding);
    // then the expected end: visible, title, text.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("title");
    // An empty text means that the row does not check the text, not that the window must show
    // none.
    QTest::addColumn<QString>("text");
    QTest::newRow("code with its text (own language)") << QStringList{"5"} << true
                                                       << QStringLiteral("Local five") << QStringLiteral("local text of five");
    QTest::newRow("en_US fallback") << QStringList{"7"} << true << QStringLiteral("Controller error 7")
                                    << QStringLiteral("The main controller reports error code 7.");
    // Neither language tree has a file for 99, so the window makes up its title from the number.
    QTest::newRow("unknown code") << QStringList{"99"} << true << QStringLiteral("Error[99]") << QStringLiteral("None");
    // Code 0 means no error and closes the window, but the last code shown is remembered. A second
    // 5 therefore stays closed, while the 6 of the next row differs from it and opens the window.
    QTest::newRow("5, 0, 5: not reopened") << QStringList{"5", "0", "5"} << false
                                           << QStringLiteral("Local five") << QString();
    QTest::newRow("5, 0, 6: reopened") << QStringList{"5", "0", "6"} << true
                                       << QStringLiteral("Controller error 6") << QString();
    QTest::newRow("same code again after closing") << QStringList{"5", "close", "5"} << false
                                                   << QStringLiteral("Local five") << QString();
    // The 99 arrives while the window is still sliding out: title and text change, but the slide
    // goes on and the window ends up hidden.
    QTest::newRow("new code while sliding out: texts only")
        << QStringList{"5", "0~", "99"} << false << QStringLiteral("Error[99]") << QStringLiteral("None");
    // An opening of the port forgets the remembered code, so the same 5 counts as new again.
    QTest::newRow("reopened after the port opens again") << QStringList{"5", "close", "open", "5"} << true
                                                         << QStringLiteral("Local five") << QString();
}

void tst_LinkHandling::errorSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, visible);
    QFETCH(QString, title);
    QFETCH(QString, text);
    qMessageWin *win = frame->messageWindow();
    for (const QString &s : steps) {
        if (s == QLatin1String("close")) {
            win->ui.pushButton->click();
            finishSlide();
        } else if (s == QLatin1String("open")) {
            notifyType(frame, uvo::DEV_NOTIFY_OPENED);
        } else {
            const bool leaveSliding = s.endsWith(QLatin1Char('~'));
            // The window's own signal is emitted directly, so the steps need neither a controller
            // nor a heartbeat. The mark is stripped first, as toInt() would return 0 for "0~" and
            // for "5~" alike.
            emit frame->showErrorMessage(QString(s).remove(QLatin1Char('~')).toInt());
            if (!leaveSliding)
                finishSlide();
        }
    }
    // Ends a slide that the last step may have left running, so the visibility below is a final
    // one.
    finishSlide();
    QCOMPARE(win->isVisible(), visible);
    QCOMPARE(win->ui.label_title->text(), title);
    if (!text.isEmpty())
        QVERIFY2(win->ui.textBrowser_Info->toPlainText().startsWith(text),
                 qPrintable(win->ui.textBrowser_Info->toPlainText()));
    if (steps == QStringList{"99"})
        saveShot(win, "message_window.png");
}

void tst_LinkHandling::blinkingErrorButton()
{
    const QImage first = QImage(QStringLiteral(":/res/warning.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage second = QImage(QStringLiteral(":/res/warning_2.png")).convertToFormat(QImage::Format_ARGB32);
    QSignalSpy finished(queue, &uvo::qCmdQueue::queuefinished);
    // Set before the connection, so the replies to the load already carry the error and the window
    // opens by itself.
    sim->setError(7, 0);
    // Each beat switches the icon, so a beat from the timer between the direct calls below would
    // upset the expected order.
    frame->heartbeat()->stop();
    connectSim();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    QCOMPARE(int(uvo::GlobalDataCache::_instance->nErrorCode), 7);
    QTRY_VERIFY_WITH_TIMEOUT(frame->messageWindow()->isVisible(), testwait::kEventMs);
    QList<QImage> seen;
    for (int i = 0; i < 3; ++i) {
        frame->_porcessheardbeat();
        QVERIFY(frame->errorButton()->isVisibleTo(frame));
        seen << iconImage(frame->errorButton()->icon());
    }
    // The icon alternates from beat to beat and starts with the first picture.
    QCOMPARE(seen, (QList<QImage>{first, second, first}));
    frame->show();
    finishSlide();
    saveShot(frame, "mainwindow_error.png");
    saveShot(frame->messageWindow(), "message_window_error7.png");
    // The error clears: the button goes.
    uvo::GlobalDataCache::_instance->nErrorCode = 0;
    // The simulator still reports code 7, and another reply would bring it back. The test does not
    // run the event loop between clearing the code and this check.
    frame->_porcessheardbeat();
    QVERIFY(!frame->errorButton()->isVisibleTo(frame));
}

void tst_LinkHandling::slideOnTheWindowsScreen()
{
    qMessageWin *win = frame->messageWindow();
    const QRect s = frame->screen()->geometry();
    // QRect::right() and bottom() lie one pixel inside the edge, hence the added 1. On a 1920 by
    // 1080 screen at the origin the open window is at 1610, 825 and ends 10 pixels from the right
    // and 35 from the bottom. Collapsed it has no height and lies at 1045, the lower edge of the
    // open one, so it grows upwards.
    QCOMPARE(win->openRect(), QRect(s.right() + 1 - 310, s.bottom() + 1 - 255, 300, 220));
    QCOMPARE(win->collapsedRect(), QRect(s.right() + 1 - 310, s.bottom() + 1 - 35, 300, 0));
    win->show();
    QVERIFY(win->isSliding());
    finishSlide();
    QCOMPARE(win->geometry(), win->openRect());
    // The error button replays the slide-in while the window is open.
    frame->onErrorButtonClicked();
    QVERIFY(win->isSliding());
    finishSlide();
    win->hide();
    QVERIFY(win->isVisible()); // visible until the slide ends
    finishSlide();
    QVERIFY(!win->isVisible());
    // Hidden already: a frame reporting no error hides it again without a
    // slide, and so does a hide while the slide out still runs.
    win->hide();
    QVERIFY(!win->isSliding());
    QVERIFY(!win->isVisible());
    win->show();
    finishSlide();
    win->hide();
    QVERIFY(win->isSliding());
    // The second hide comes while the first is still sliding out. It must neither cut the slide
    // short nor start the window on its way back.
    win->hide();
    QVERIFY(win->isSliding());
    finishSlide();
    QVERIFY(!win->isVisible());
}

void tst_LinkHandling::closingTheWindow_data()
{
    QTest::addColumn<bool>("withController");
    QTest::newRow("no controller") << false;
    QTest::newRow("simulated controller") << true;
}

void tst_LinkHandling::closingTheWindow()
{
    QFETCH(bool, withController);
    if (withController)
        connectSim();
    DisconnectCounter counter;
    // The counter lives on the stack and is registered by address, so it is removed again before
    // the function ends.
    uvo::g_SimpleDevIo.addListener(&counter);
    frame->show();
    QVERIFY(frame->close()); // closing is never refused
    uvo::g_SimpleDevIo.removeListener(&counter);
    // Read straight after close(), without running events: the port must be shut within the call,
    // and its listeners told once. With no port open there is nothing to report.
    QCOMPARE(counter.count, withController ? 1 : 0);
    QVERIFY(!uvo::g_SimpleDevIo.isOpen());
    QCOMPARE(connector->bConnected, false);
}

// A message window goes without a toolkit warning, whether it ever slid or
// not, and takes its slide animation with it.
void tst_LinkHandling::messageWindowGoesQuietly_data()
{
    QTest::addColumn<int>("slides"); // 0 never shown, 1 slid in, 2 still sliding in
    QTest::newRow("never shown") << 0;
    QTest::newRow("slid in") << 1;
    QTest::newRow("still sliding") << 2;
}

void tst_LinkHandling::messageWindowGoesQuietly()
{
    QFETCH(int, slides);
    // Turns a matching toolkit warning into a failure. It has to be set before the window is made
    // and holds for the current test function only.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QAnimationGroup")));
    auto *win = new qMessageWin(nullptr);
    // The pointer clears itself when the animation is destroyed. Finding it through the window's
    // children also shows that the window owns it, and the check below guards against a null that
    // was there from the start.
    const QPointer<QPropertyAnimation> animation = win->findChild<QPropertyAnimation *>();
    QVERIFY(animation);
    if (slides > 0) {
        win->show();
        QVERIFY(win->isSliding());
        // Only the first kind of slide is run to its end; for the value 2 the window is deleted
        // with the animation running. finishSlide() is no use here, as it works on the main
        // window's own message window.
        if (slides == 1)
            win->slide().setCurrentTime(win->slide().totalDuration());
    }
    delete win;
    QVERIFY(animation.isNull());
}

// Creates the QApplication that initTestCase() relies on. The class is defined in this source
// file, so its generated meta-object code has to be included below.
QTEST_MAIN(tst_LinkHandling)
#include "tst_linkhandling.moc"

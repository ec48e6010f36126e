// Page framework: the page protocol on the real serial device, the page
// template with the product's skin, the help controller and page buttons.

#include "WaitBound.h"
#include "CmdTable.h"
#include "GlobalCfg.h"
#include "GlobalDataCache.h"
#include "LogCapture.h"
#include "MessageBox.h"
#include "QoxSpinBox.h"
#include "RecordStore.h"
#include "SimController.h"
#include "SimpleDevIo.h"
#include "qAppModel.h"
#include "qHtmlHelper.h"
#include "qImageButton.h"
#include "qPageButton.h"
#include "qPageTemplate.h"
#include "qResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>

#include <functional>
#include <memory>

namespace {

// A page that reads the mixer record, the way every real page does.
class MixerPage : public qPageTemplate {
public:
    // The label is a child of the page and shows the mixer code as text, so a test can read from
    // it which record the last refresh used.
    MixerPage(QWidget *parent, int id) : qPageTemplate(parent, 0, 0, id)
    {
        value = new QLabel(this);
        setPageProperities(QStringLiteral("Mixer"), nullptr, QString());
    }
    // Called for every frame offered to the page. The record goes straight into the shared cache,
    // and the flag remembers that the label has not yet caught up with it.
    bool doCopyParameters(uvo::cmd_header *header) override
    {
        ++copies;
        const bool accepted =
            uvo::copyReply(header, uvo::cmd_swash_ack, uvo::GlobalDataCache::_instance->swash);
        if (accepted)
            bNewSwash = true;
        // While a copied record still waits to be shown, the answer is true even for a frame the
        // page does not know. That is how a ping reply can bring a refresh that was held back:
        // accepted is false, bNewSwash is true, and so the page is refreshed.
        return accepted || bNewSwash;
    }
    // Depth goes up on entry and down on exit, and maxDepth keeps the highest value seen. A
    // refresh started inside another one would leave maxDepth at 2, so the tests expect 1.
    void doUpdateGUI() override
    {
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        ++refreshes;
        // The flag is cleared before the hook below can run an event loop. A record copied during
        // the hook sets it again, and nothing after the hook clears it, so the newer record stays
        // marked as not shown.
        if (bNewSwash) {
            bNewSwash = false;
            value->setText(QString::number(uvo::GlobalDataCache::_instance->swash.nMixerCode));
        }
        // The hook is copied out and the member emptied before the call, so it runs for one
        // refresh only, and the function object stays alive while it executes.
        if (duringRefresh) {
            auto hook = duringRefresh;
            duringRefresh = nullptr;
            hook();
        }
        --depth;
    }
    QLabel *value = nullptr;
    bool bNewSwash = false;
    int copies = 0;
    int refreshes = 0;
    int depth = 0;
    int maxDepth = 0;
    std::function<void()> duringRefresh;
};

// A page that names the mixer record with the template's binding: a label
// shows it, a button writes it.
class BoundPage : public qPageTemplate {
public:
    // This page overrides neither doCopyParameters() nor doUpdateGUI(); the copy, the refresh and
    // the button's state all come from the two bindings made here.
    BoundPage() : qPageTemplate(nullptr, 0, 0, 0)
    {
        value = new QLabel(this);
        write = new QPushButton(this);
        // Runs when the watched record is to be shown. Counting the runs lets a test tell one
        // showing per reply from repeated ones, which the label text alone would hide.
        watch(uvo::cmd_swash_ack, [this] {
            ++shows;
            value->setText(QString::number(uvo::GlobalDataCache::_instance->swash.nMixerCode));
        });
        enableWhenArrived(uvo::cmd_swash_ack, {write});
    }
    QLabel *value = nullptr;
    QPushButton *write = nullptr;
    int shows = 0;
};

class PlainPage : public qPageTemplate {
public:
    // Arguments are the parent, the width of the help pane, the side, the page ID, the title and
    // the help item. With the default empty item, the page names no help document of its own.
    PlainPage(QWidget *parent, int help, int side, int id, const QString &name,
              const QString &item = QString())
        : qPageTemplate(parent, help, side, id)
    {
        setPageProperities(name, nullptr, item);
        // Enter and leave are counted from the template's own signals, so the counters also show
        // that a call such as focusing the page already in view emits nothing.
        connect(this, &qPageTemplate::signal_EnterSubPage, this, [this] { ++enters; });
        connect(this, &qPageTemplate::signal_LeaveSubPage, this, [this] { ++leaves; });
    }
    int enters = 0;
    int leaves = 0;
};

// Builds a reply frame as the controller sends it: header, result byte 0,
// record, trailer; the CRC is not needed for listeners.
QByteArray replyFrame(uint16_t id, const QByteArray &record)
{
    // The buffer starts as zeros, which already gives the result byte 0 and an empty four-byte
    // trailer. A record of 28 bytes makes a frame of kReplyRecordOffset + 28 + 4 bytes, and that
    // size goes into the length field.
    QByteArray frame(uvo::kReplyRecordOffset + record.size() + 4, '\0');
    auto *h = reinterpret_cast<uvo::cmd_header *>(frame.data());
    h->length = uint16_t(frame.size());
    h->cmdId = id;
    h->status = 0x8000;
    memcpy(frame.data() + uvo::kReplyRecordOffset, record.constData(), size_t(record.size()));
    return frame;
}

// Hands a frame to the page without any device. The notification only points into the byte array,
// so the caller must keep the frame alive until fireNotify() returns.
void notify(qTabPage &page, uint32_t type, const QByteArray &frame)
{
    uvo::DevNotify n;
    n.type = type;
    n.header = reinterpret_cast<const uvo::cmd_header *>(frame.constData());
    page.fireNotify(n);
}

// The event is sent directly, not through the mouse pointer, so the result does not depend on
// where the pointer is, and the handlers have run by the time this returns.
void sendEnter(QWidget *w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

void sendLeave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

void press(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

// The folders are made as needed. The file is closed by its destructor when this returns, so the
// text is on disk before the test looks it up.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class tst_PageFrame : public QObject {
    Q_OBJECT
public:
    // Receives what the help pane hands to the desktop's URL opener.
    QList<QUrl> opened;
public slots:
    // The URL handler is registered by the name of this method, so it has to stay an invokable
    // slot taking one QUrl.
    void openUrl(const QUrl &url) { opened.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void refreshPerAcceptedFrame_data();
    void refreshPerAcceptedFrame();
    void serialDeviceRefreshes();
    void noNestedRefreshDuringModalBox();
    void recordBinding_data();
    void recordBinding();
    void editColours_data();
    void editColours();

    void stripGeometry_data();
    void stripGeometry();
    void addShowFocusRemove();
    void zeroWidthButtonsKeepOnePerView();
    void scrollGuards();
    void tickStartsOnce();
    void helpAndTipFallback();
    void pageWithoutHelpIsLogged_data();
    void pageWithoutHelpIsLogged();
    void clickedHelpLinkGoesToDesktop();
    void spinBoxHooks();

    void helperStack_data();
    void helperStack();
    void helperGainTabItem();

    void navigationLock_data();
    void navigationLock();
    void highlightKeepsFocusLook();

private:
    qResources *res = nullptr;
    QString lang;
    QString docRoot;
    QString itemPrefix;
    QTemporaryDir simDir;
};

void tst_PageFrame::initTestCase()
{
    // Parented to the application, so the images, styles and texts outlive each page the tests
    // build. The pointer is kept because tests compare with its tables and one of them changes an
    // entry for a while.
    res = new qResources(qApp);
    res->initial();
    // A language of its own and item names of its own keep the test's help
    // files apart from the product's documents beside the program.
    lang = QStringLiteral("xx_T%1").arg(QCoreApplication::applicationPid());
    qAppModel::_instance->valueAt("language") = lang;
    docRoot = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/");
    itemPrefix = QStringLiteral("tstframe%1_").arg(QCoreApplication::applicationPid());
    // Takes over https links for this process, so a clicked link ends up in the opened list and no
    // browser is started. The handler points at this object and is therefore unset in
    // cleanupTestCase().
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    uvo::DevIo::devIoPtr = &uvo::g_SimpleDevIo;
    uvo::DevCodec::crc_init = GlobalCfg::_instance->nCrcSeed;
    uvo::DevCodec::enable_crc = GlobalCfg::_instance->bCrcEnable;
    uvo::g_SimpleDevIo.setArrivalDelay(0);
}

void tst_PageFrame::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    uvo::g_SimpleDevIo.shutdown();
    // The language folder carries the process ID and belongs to the test, so it goes as a whole.
    // The en_US tree may also hold the product's documents, so there only entries starting with
    // the test's prefix are removed: files for help pages, folders for tips.
    QDir(docRoot + lang).removeRecursively();
    for (const QString &sub : {QStringLiteral("en_US"), QStringLiteral("en_US/tips")}) {
        QDir d(docRoot + sub);
        for (const QString &e : d.entryList({itemPrefix + QLatin1Char('*')}, QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString p = d.filePath(e);
            if (QFileInfo(p).isDir())
                QDir(p).removeRecursively();
            else
                QFile::remove(p);
        }
    }
}

void tst_PageFrame::init()
{
    // The gate and the shown help item are static and shared by all pages and buttons. Without
    // this reset, a row of navigationLock() that closes the gate would leave it closed for the
    // next test.
    qPageButton::bEnableAll = true;
    qPageTemplate::resetShownHelpItem();
    KelumMessageBox::setResponder(nullptr);
}

// --- page protocol ------------------------------------------------------------

void tst_PageFrame::refreshPerAcceptedFrame_data()
{
    // Each step: notification type and reply ID (0 = a frame the page does
    // not know). Expected: copies offered and refreshes run.
    QTest::addColumn<QList<int>>("types");
    // The two lists run in parallel: the notification at index i has type types[i] and carries
    // reply ids[i], so both need the same length.
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("one accepted") << QList<int>{1} << QList<int>{uvo::cmd_swash_ack} << 1 << 1;
    QTest::newRow("two accepted, two refreshes")
        << QList<int>{1, 1} << QList<int>{uvo::cmd_swash_ack, uvo::cmd_swash_ack} << 2 << 2;
    QTest::newRow("unknown frame") << QList<int>{1} << QList<int>{uvo::cmd_ping_ack} << 1 << 0;
    // The frames carry the page's own reply ID, so only the notification type can keep them from
    // being offered.
    QTest::newRow("opened and closed are not offered")
        << QList<int>{2, 3} << QList<int>{uvo::cmd_swash_ack, uvo::cmd_swash_ack} << 0 << 0;
    QTest::newRow("transfer is not offered") << QList<int>{4} << QList<int>{uvo::cmd_swash_ack} << 0 << 0;
}

void tst_PageFrame::refreshPerAcceptedFrame()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, ids);
    QFETCH(int, copies);
    QFETCH(int, refreshes);
    MixerPage page(nullptr, 0);
    QSignalSpy changed(&page, &qTabPage::devValueChanged);
    // Each byte of the record has the same value; the test counts calls and does not look at the
    // fields. The length has to be that of the real record for the copy to be accepted.
    const QByteArray record(int(sizeof(qox::tagSwash)), '\x03');
    for (int i = 0; i < types.size(); ++i) {
        const QByteArray frame = ids[i] == uvo::cmd_swash_ack
            ? replyFrame(uint16_t(ids[i]), record)
            : replyFrame(uint16_t(ids[i]), QByteArray(1, '\0'));
        notify(page, uint32_t(types[i]), frame);
    }
    QCOMPARE(page.copies, copies);
    QCOMPARE(page.refreshes, refreshes);
    // The signal must come once for each refresh, so two accepted frames give two signals and an
    // unknown one gives none.
    QCOMPARE(changed.count(), refreshes);
    QVERIFY(!page.updatePending());
}

void tst_PageFrame::serialDeviceRefreshes()
{
    kelumsim::SimController sim;
    // Each serial test links its simulated port under a name of its own in the temporary folder,
    // so a link left from one test is not opened by the next.
    const QString link = simDir.filePath(QStringLiteral("port-a"));
    QVERIFY(sim.start(link));
    MixerPage page(nullptr, 0);
    uvo::g_SimpleDevIo.addListener(&page);
    uvo::g_SimpleDevIo._fireDeviceArrival(link);
    QTRY_VERIFY_WITH_TIMEOUT(uvo::g_SimpleDevIo.isOpen(), testwait::kEventMs);
    QCOMPARE(page.copies, 0); // the open notification is not a frame

    // Starting from the factory record keeps the other fields plausible. Byte 0 is the mixer code,
    // so setting it to 7 must put "7" in the label.
    QByteArray rec = kelumsim::SimController::factoryRecord(uvo::cmd_swash_ack);
    rec[0] = 7;
    QVERIFY(sim.setRecord(uvo::cmd_swash_ack, rec));
    QVERIFY(uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_swash_read)));
    QTRY_COMPARE_WITH_TIMEOUT(page.refreshes, 1, testwait::kEventMs);
    QCOMPARE(page.value->text(), QStringLiteral("7"));
    // A different value is used for the second reply; with the same one, the label would look
    // right even if the second refresh had shown nothing new.
    rec[0] = 9;
    QVERIFY(sim.setRecord(uvo::cmd_swash_ack, rec));
    QVERIFY(uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_swash_read)));
    QTRY_COMPARE_WITH_TIMEOUT(page.refreshes, 2, testwait::kEventMs);
    QCOMPARE(page.value->text(), QStringLiteral("9"));
    QCOMPARE(page.maxDepth, 1);

    uvo::g_SimpleDevIo.removeListener(&page);
    uvo::g_SimpleDevIo.DevClose();
}

void tst_PageFrame::noNestedRefreshDuringModalBox()
{
    kelumsim::SimController sim;
    const QString link = simDir.filePath(QStringLiteral("port-b"));
    QVERIFY(sim.start(link));
    MixerPage page(nullptr, 0);
    uvo::g_SimpleDevIo.addListener(&page);
    uvo::g_SimpleDevIo._fireDeviceArrival(link);
    QTRY_VERIFY_WITH_TIMEOUT(uvo::g_SimpleDevIo.isOpen(), testwait::kEventMs);

    QByteArray rec = kelumsim::SimController::factoryRecord(uvo::cmd_swash_ack);
    rec[0] = 1;
    QVERIFY(sim.setRecord(uvo::cmd_swash_ack, rec));

    // The first refresh opens a box; while it is open (its event loop runs)
    // a second reply arrives.
    int copiesInBox = 0;
    uint8_t cachedInBox = 0;
    // Runs at the end of the first refresh, after the label was set to "1". The box then holds
    // that refresh open while the second reply arrives.
    page.duringRefresh = [&] {
        KelumMessageBox::setResponder([&](QMessageBox &box) {
            // A changed copy goes to the controller, so its next reply carries code 2 while rec
            // keeps code 1.
            QByteArray r = rec;
            r[0] = 2;
            sim.setRecord(uvo::cmd_swash_ack, r);
            const int before = page.copies;
            uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_swash_read));
            // The wait runs the event loop inside the box, which is what lets the device deliver
            // the second reply while the first refresh is still on the stack.
            QTRY_VERIFY_WITH_TIMEOUT(page.copies > before, testwait::kEventMs);
            copiesInBox = page.copies - before;
            cachedInBox = uvo::GlobalDataCache::_instance->swash.nMixerCode;
            box.button(QMessageBox::Ok) ? box.button(QMessageBox::Ok)->click()
                                        : box.buttons().first()->click();
        });
        KelumMessageBox::information(&page, QStringLiteral("Info"), QStringLiteral("busy"),
                                     QStringLiteral("OK"));
    };
    QVERIFY(uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_swash_read)));
    QTRY_COMPARE_WITH_TIMEOUT(page.refreshes, 1, testwait::kEventMs);
    // During the box the second record was copied but not shown: the cache holds 2, the label
    // still says "1", and the flag is set for a later refresh.
    QCOMPARE(copiesInBox, 1);
    QCOMPARE(cachedInBox, uint8_t(2)); // copied into the cache while the box was open
    QCOMPARE(page.maxDepth, 1);
    QCOMPARE(page.value->text(), QStringLiteral("1"));
    QVERIFY(page.bNewSwash);

    // The next frame of any kind brings the refresh that was held back.
    QVERIFY(uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_ping)));
    // The page does not know the ping reply, but its pending flag makes doCopyParameters() return
    // true. The refresh that follows reads code 2 from the cache.
    QTRY_COMPARE_WITH_TIMEOUT(page.refreshes, 2, testwait::kEventMs);
    QCOMPARE(page.value->text(), QStringLiteral("2"));
    QCOMPARE(page.maxDepth, 1);

    uvo::g_SimpleDevIo.removeListener(&page);
    uvo::g_SimpleDevIo.DevClose();
}

// Fault model: the controller answers the page's record, other records
// and the same record again, and the link ends by the program's closing or
// by the controller's hanging up. The page's binding promises: the write
// control is enabled exactly while the record has arrived on this port
// opening; each reply of the record is shown once; a reply of another
// record asks for no refresh.
void tst_PageFrame::recordBinding_data()
{
    QTest::addColumn<bool>("hangUp");
    QTest::newRow("port closed by the program") << false;
    QTest::newRow("port hung up by the controller") << true;
}

void tst_PageFrame::recordBinding()
{
    QFETCH(bool, hangUp);
    kelumsim::SimController sim;
    // The flag becomes 0 or 1 in the name, so the two rows use port-bind-0 and port-bind-1.
    const QString link = simDir.filePath(QStringLiteral("port-bind-%1").arg(hangUp));
    QVERIFY(sim.start(link));
    // The store reads every reply before the pages, as in the program.
    uvo::g_SimpleDevIo.addListener(&uvo::records());
    BoundPage page;
    uvo::g_SimpleDevIo.addListener(&page);
    // Runs on every way out, also when a check returns early. Being declared after the page and
    // the simulator, it is destroyed before them, so the port is closed and the page is off the
    // listener list while both still exist.
    const auto detach = qScopeGuard([&] {
        uvo::g_SimpleDevIo.DevClose();
        uvo::g_SimpleDevIo.removeListener(&page);
        uvo::g_SimpleDevIo.removeListener(&uvo::records());
    });
    QSignalSpy refreshes(&page, &qTabPage::devValueChanged);
    // The button is disabled before any port is open, and opening the port alone must not enable
    // it either; only the record does.
    QVERIFY(!page.write->isEnabled());

    uvo::g_SimpleDevIo._fireDeviceArrival(link);
    QTRY_VERIFY_WITH_TIMEOUT(uvo::g_SimpleDevIo.isOpen(), testwait::kEventMs);
    QVERIFY(!page.write->isEnabled());

    QByteArray rec = kelumsim::SimController::factoryRecord(uvo::cmd_swash_ack);
    // The three replies carry the codes 5, 6 and 7. A new code each time means the wait on the
    // label cannot be satisfied by the text of the round before, and the count of shows must rise
    // by one with each reply.
    for (int reply = 1; reply <= 3; ++reply) {
        rec[0] = char(reply + 4);
        QVERIFY(sim.setRecord(uvo::cmd_swash_ack, rec));
        QVERIFY(uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_swash_read)));
        QTRY_COMPARE_WITH_TIMEOUT(page.value->text(), QString::number(reply + 4), testwait::kEventMs);
        QCOMPARE(page.shows, reply);
        QVERIFY(page.write->isEnabled());
    }
    QCOMPARE(refreshes.count(), 3);
    // First the binding is asked directly with another record's reply and must decline it; then
    // the same kind of reply is fetched over the port.
    const QByteArray other = replyFrame(uvo::cmd_mounting_ack, QByteArray(28, '\0'));
    QVERIFY(!page.doCopyParameters(reinterpret_cast<uvo::cmd_header *>(const_cast<char *>(other.constData()))));
    QVERIFY(uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_mounting_read)));
    // Waiting for the store to receive the record proves that the reply came in. Checking the
    // counts right after the request would pass simply because nothing had arrived yet.
    QTRY_VERIFY_WITH_TIMEOUT(uvo::records().received(uvo::cmd_mounting_ack), testwait::kEventMs);
    QCOMPARE(refreshes.count(), 3);
    QCOMPARE(page.shows, 3);

    if (hangUp)
        sim.hangUp();
    else
        uvo::g_SimpleDevIo.DevClose();
    // Both ways of ending the link must have the same result: the record no longer counts as
    // received and the button is disabled, although the label keeps its last text.
    QTRY_VERIFY_WITH_TIMEOUT(!page.write->isEnabled(), testwait::kEventMs);
    QVERIFY(!page.recordReceived(uvo::cmd_swash_ack));

    // A new opening: disabled until the record comes again.
    uvo::g_SimpleDevIo._fireDeviceArrival(link);
    QTRY_VERIFY_WITH_TIMEOUT(uvo::g_SimpleDevIo.isOpen(), testwait::kEventMs);
    QVERIFY(!page.write->isEnabled());
    QVERIFY(uvo::g_SimpleDevIo.Write(uvo::makePlainRequest(uvo::cmd_swash_read)));
    QTRY_VERIFY_WITH_TIMEOUT(page.write->isEnabled(), testwait::kEventMs);
    // Three shows before the link ended plus one for the new reply; closing and opening the port
    // must add none.
    QCOMPARE(page.shows, 4);
}

void tst_PageFrame::editColours_data()
{
    // The style is kept as a plain number so that a row can also pass 7, which matches none of the
    // three styles tried above it.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("colour");
    QTest::newRow("differs") << 0 << QStringLiteral("red");
    QTest::newRow("same") << 1 << QStringLiteral("black");
    QTest::newRow("default") << 2 << QStringLiteral("black");
    QTest::newRow("unknown value changes nothing") << 7 << QStringLiteral("unchanged");
}

void tst_PageFrame::editColours()
{
    QFETCH(int, style);
    QFETCH(QString, colour);
    QLabel w;
    // This text only marks the widget: if it is still there afterwards, the call left the style
    // sheet alone.
    w.setStyleSheet(QStringLiteral("unchanged"));
    qTabPage::setWidgetViewStyle(&w, qTabPage::WidgetEditStyle(style));
    if (colour == QLatin1String("unchanged"))
        QCOMPARE(w.styleSheet(), colour);
    else
        QVERIFY2(w.styleSheet().contains(QStringLiteral("color : ") + colour), qPrintable(w.styleSheet()));

    // SetWidgetFont() takes a bool, so it is tried with the first two styles only: true for style
    // 1, where the values are the same, and false for style 0, where they differ.
    if (style < 2) {
        PlainPage page(nullptr, 0, 0, 0, QStringLiteral("P"));
        QLabel edit;
        page.SetWidgetFont(style == 1, &edit);
        QVERIFY(edit.styleSheet().contains(QStringLiteral("color : ") + colour));
    }
    // An object that is no widget and a null pointer must both be ignored. Nothing is compared
    // afterwards; the test passes if the calls return.
    QObject notAWidget;
    qTabPage::setWidgetViewStyle(&notAWidget, qTabPage::EditDiffers);
    qTabPage::setWidgetViewStyle(nullptr, qTabPage::EditDiffers);
}

// --- page template ------------------------------------------------------------

void tst_PageFrame::stripGeometry_data()
{
    // The page area and the help pane share a width of 848: 608 + 240 with a help pane, and 848 +
    // 0 without one.
    QTest::addColumn<int>("helpWidth");
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("help");
    QTest::newRow("Basic container") << 240 << 19 << QSize(608, 448) << QSize(240, 396);
    QTest::newRow("Advanced container") << 240 << 21 << QSize(608, 448) << QSize(240, 396);
    QTest::newRow("View container") << 0 << 17 << QSize(848, 448) << QSize(0, 396);
}

void tst_PageFrame::stripGeometry()
{
    QFETCH(int, helpWidth);
    QFETCH(int, id);
    QFETCH(QSize, area);
    QFETCH(QSize, help);
    PlainPage container(nullptr, helpWidth, 0, id, QStringLiteral("C"));
    // Minimum and maximum sizes are both checked below, since only equal values keep a layout from
    // stretching or shrinking the two areas.
    QCOMPARE(container.subPageStrip()->size(), QSize(848, 37));
    QCOMPARE(container.buttonStrip()->width(), 808);
    QCOMPARE(container.pageArea()->minimumSize(), area);
    QCOMPARE(container.pageArea()->maximumSize(), area);
    QCOMPARE(container.helpView()->minimumSize(), help);
    QCOMPARE(container.helpView()->maximumSize(), help);
    QCOMPARE(container.helpView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(container.helpView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    for (int i = 0; i < 4; ++i)
        container.addTabPage(new PlainPage(nullptr, 0, 0, i, QStringLiteral("S%1").arg(i)));
    container.refreshTabs();
    // Eight buttons of 92 fit into the 808 wide strip (736), nine would need 828. Four sub-pages
    // therefore fit into view 0, and there is nothing to scroll to in either direction.
    QCOMPARE(container.tabsPerView(), 8);
    QCOMPARE(container.lastTabView(), 0);
    // Buttons stand edge to edge in page order: button 0 starts at x 0, button 1 at 92 and button
    // 3 at 276.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(container.pageButton(i)->geometry(), QRect(i * 92, 0, 92, 37));
    QVERIFY(!container.scrollUpButton()->isEnabled());
    QVERIFY(!container.scrollDownButton()->isEnabled());
    // A sub-page gets the sub-page skin at the skin's width.
    QCOMPARE(container.page(0)->width(), 608);
    QVERIFY(container.page(0)->styleSheet().contains(QStringLiteral("subpage_body_content_kelu.png")));
}

void tst_PageFrame::addShowFocusRemove()
{
    // The three sub-pages are made without a parent; adding them moves them into the container's
    // page area and gives them its device.
    PlainPage container(nullptr, 240, 0, 19, QStringLiteral("Basic"));
    auto *a = new PlainPage(nullptr, 0, 0, 0, QStringLiteral("Aircraft"));
    auto *b = new PlainPage(nullptr, 0, 0, 1, QStringLiteral("Mounting"));
    auto *full = new PlainPage(nullptr, 0, 1, 18, QStringLiteral("View"));
    container.addTabPage(a);
    QVERIFY(container.subPageStrip()->isHidden()); // one sub-page: no strip
    QCOMPARE(a->devIo(), container.devIo());
    QCOMPARE(a->parentWidget(), container.pageArea());
    QVERIFY(a->isHidden());
    container.addTabPage(b);
    QVERIFY(!container.subPageStrip()->isHidden());
    container.addTabPage(full, 0); // inserted in front
    QCOMPARE(container.page(0), full);
    // This page was made with side 1 and gets the full width and another background, while the
    // sub-pages made with side 0 get the 608 wide skin.
    QCOMPARE(full->size(), QSize(848, 446));
    QVERIFY(full->styleSheet().contains(QStringLiteral("parameter_background_kelu.png")));

    container.show();
    // After the insertion in front, index 0 is the full page, 1 is a and 2 is b; the indices below
    // follow that order.
    container.focusPage(1);
    QCOMPARE(container.currentPage(), 1);
    QVERIFY(a->isVisible());
    QVERIFY(container.pageButton(1)->isHighlighted());
    QVERIFY(!container.pageButton(0)->isHighlighted());
    QCOMPARE(a->enters, 1);
    QVERIFY(a->isTicking());

    // The page already shown: buttons re-highlighted, help asked again, no
    // leave and enter.
    qPageTemplate::resetShownHelpItem();
    container.focusPage(1);
    QCOMPARE(a->enters, 1);
    QCOMPARE(a->leaves, 0);

    container.focusPage(2);
    // Moving on leaves the old page before the checks run: its tick is stopped, it is hidden, and
    // the new page has been entered once.
    QCOMPARE(a->leaves, 1);
    QVERIFY(!a->isTicking());
    QVERIFY(a->isHidden());
    QCOMPARE(b->enters, 1);

    container.focusPage(3); // out of range
    container.focusPage(-1);
    QCOMPARE(container.currentPage(), 2);

    container.showPage(99); // beyond the last: the last page
    QCOMPARE(container.currentPage(), 2);
    // Page 2 was already in view for the call above, so that one would also pass if 99 were
    // ignored. Starting again from page 0 shows that showPage() goes to the last page, whereas
    // focusPage() ignores a bad index.
    container.showPage(0);
    QCOMPARE(container.currentPage(), 0);
    container.showPage(99);
    QCOMPARE(container.currentPage(), 2);

    // The pages behind the removed one move up: a goes from index 1 to 0, and its button gets the
    // new ID and the first place in the strip. A button with its old ID would open the wrong page.
    container.removePage(0);
    QCOMPARE(container.pageCount(), 2);
    QCOMPARE(container.page(0), a);
    QCOMPARE(container.pageButton(0)->id(), 0);
    QCOMPARE(container.pageButton(0)->geometry(), QRect(0, 0, 92, 37));
    QCOMPARE(full->parentWidget(), container.pageArea()); // the page itself stays
    // An index beyond the last page is ignored, so the count stays at 2.
    container.removePage(5);
    QCOMPARE(container.pageCount(), 2);
    container.removePage(1);
    container.removePage(0); // the last page is never removed
    QCOMPARE(container.pageCount(), 1);
}

void tst_PageFrame::zeroWidthButtonsKeepOnePerView()
{
    // A missing button image leaves the button 0 x 0; the strip arithmetic
    // must still give every button a view of its own.
    const QString saved = res->imgSubTabItem[0];
    // The resource table is shared by all tests. The entry is put back as soon as the buttons are
    // built and before the first check, so a failing check cannot leave the bad path behind.
    res->imgSubTabItem[0] = QStringLiteral(":/missing/button.png");
    PlainPage container(nullptr, 240, 0, 19, QStringLiteral("Basic"));
    for (int i = 0; i < 3; ++i)
        container.addTabPage(new PlainPage(nullptr, 0, 0, i, QStringLiteral("S%1").arg(i)));
    res->imgSubTabItem[0] = saved;
    // With a width of 0 the number of buttons per view cannot be found by dividing, so it must
    // fall back to 1. Three buttons then make the views 0, 1 and 2, and scrolling down is possible
    // from the first.
    QCOMPARE(container.tabsPerView(), 1);
    QCOMPARE(container.lastTabView(), 2);
    container.refreshTabs();
    QVERIFY(container.scrollDownButton()->isEnabled());
}

void tst_PageFrame::scrollGuards()
{
    PlainPage container(nullptr, 240, 0, 19, QStringLiteral("Basic"));
    container.addTabPage(new PlainPage(nullptr, 0, 0, 0, QStringLiteral("A")));
    container.refreshTabs();
    container.scrollPageUp(); // group 0: nothing before it
    QCOMPARE(container.tabView(), 0);
    container.scrollPageDown(); // the only group
    QCOMPARE(container.tabView(), 0);
    // A refused scroll must not queue an animation either; an unchanged view number alone would
    // not show that.
    QCOMPARE(container.scrollAnimations().animationCount(), 0);
}

void tst_PageFrame::tickStartsOnce()
{
    PlainPage page(nullptr, 0, 0, 0, QStringLiteral("P"));
    QSignalSpy ticks(&page, &qPageTemplate::signal_PageTick);
    page.doEnterPage();
    QVERIFY(page.isTicking());
    QTimer *timer = page.pageTickTimer();
    QCOMPARE(timer->interval(), 500);
    // A mark on the running timer that starting it again would wipe out.
    timer->setInterval(20);
    // The second enter is still signalled, but it must leave the running timer as it is. Had it
    // been started again with its usual 500 ms, the interval of 20 would be gone.
    page.doEnterPage();
    QCOMPARE(page.enters, 2);
    QVERIFY(page.isTicking());
    QCOMPARE(timer->interval(), 20);
    QVERIFY(ticks.wait());
    // One leave stops the tick even after two enters; the enters are not balanced against leaves.
    page.doLeavePage();
    QVERIFY(!page.isTicking());
    QCOMPARE(page.leaves, 1);
}

void tst_PageFrame::helpAndTipFallback()
{
    // The three items cover the lookup: a document in English only, one in both trees and one in
    // neither. The own language wins, English comes next, and with no file at all the path in the
    // own language is returned.
    const QString onlyEn = itemPrefix + QStringLiteral("en");
    const QString both = itemPrefix + QStringLiteral("both");
    const QString none = itemPrefix + QStringLiteral("none");
    writeFile(docRoot + QStringLiteral("en_US/") + onlyEn + QStringLiteral(".html"), "<p>english</p>");
    writeFile(docRoot + QStringLiteral("en_US/") + both + QStringLiteral(".html"), "<p>english</p>");
    writeFile(docRoot + lang + QLatin1Char('/') + both + QStringLiteral(".html"), "<p>local</p>");

    PlainPage container(nullptr, 240, 0, 19, QStringLiteral("Basic"));
    auto *sub = new PlainPage(nullptr, 0, 0, 0, QStringLiteral("Aircraft"), itemPrefix + QStringLiteral("sub"));
    container.addTabPage(sub);
    QCOMPARE(container.helpItemUrl(onlyEn), docRoot + QStringLiteral("en_US/") + onlyEn + QStringLiteral(".html"));
    QCOMPARE(container.helpItemUrl(both), docRoot + lang + QLatin1Char('/') + both + QStringLiteral(".html"));
    QCOMPARE(container.helpItemUrl(none), docRoot + lang + QLatin1Char('/') + none + QStringLiteral(".html"));

    // A successful call also records the item as shown. The later call for the item without a file
    // must change neither the record nor the text in the view.
    container.showHtmlHelp(onlyEn);
    QCOMPARE(qPageTemplate::shownHelpItem(), onlyEn);
    QVERIFY(container.helpView()->toPlainText().contains(QStringLiteral("english")));
    container.showHtmlHelp(none); // no file: the view keeps its document
    QCOMPARE(qPageTemplate::shownHelpItem(), onlyEn);
    QVERIFY(container.helpView()->toPlainText().contains(QStringLiteral("english")));
    container.showHtmlHelp(both);
    QVERIFY(container.helpView()->toPlainText().contains(QStringLiteral("local")));

    // Tips are looked up under the help item of the sub-page in view.
    QCOMPARE(container.getToolTipText(QStringLiteral("knob")), QString()); // nothing in view
    container.focusPage(0);
    const QString tipsDir = QStringLiteral("/tips/") + itemPrefix + QStringLiteral("sub/");
    // The English tip is written and read before the local one exists. The second read must then
    // return the local text, so the answer to the first may not be kept and reused.
    writeFile(docRoot + QStringLiteral("en_US") + tipsDir + QStringLiteral("knob.tips"), "english tip");
    QCOMPARE(container.getToolTipText(QStringLiteral("knob")), QStringLiteral("english tip"));
    writeFile(docRoot + lang + tipsDir + QStringLiteral("knob.tips"), "local tip");
    QCOMPARE(container.getToolTipText(QStringLiteral("knob")), QStringLiteral("local tip"));
    QCOMPARE(container.getToolTipText(QStringLiteral("other")), QString());
}

// A page focused beside a help pane whose item has no document in either
// tree would leave the pane on the page before: said in the log. A page
// without a pane, or a widget's item (a tip may be all it has), is no fault.
void tst_PageFrame::pageWithoutHelpIsLogged_data()
{
    // The pane's width decides whether a missing document matters: with 0 there is no pane that
    // could go on showing the wrong page.
    QTest::addColumn<int>("helpWidth");
    QTest::addColumn<QString>("doc");  // where the item's document is: "en_US", "local" or "none"
    QTest::addColumn<bool>("focused"); // focused as a page, else shown as a widget's item
    QTest::addColumn<bool>("logged");
    QTest::newRow("page, no document") << 240 << "none" << true << true;
    QTest::newRow("page, English only") << 240 << "en_US" << true << false;
    QTest::newRow("page, its language") << 240 << "local" << true << false;
    QTest::newRow("page without a pane, no document") << 0 << "none" << true << false;
    QTest::newRow("widget item, no document") << 240 << "none" << false << false;
}

void tst_PageFrame::pageWithoutHelpIsLogged()
{
    QFETCH(int, helpWidth);
    QFETCH(QString, doc);
    QFETCH(bool, focused);
    QFETCH(bool, logged);
    // Static, so the number goes on from row to row and each row has an item of its own. With one
    // shared name, a document written for an earlier row would be found by a later "none" row.
    static int row = 0;
    const QString item = itemPrefix + QStringLiteral("logged%1").arg(++row);
    if (doc != QLatin1String("none"))
        writeFile(docRoot + (doc == QLatin1String("local") ? lang : doc) + QLatin1Char('/') + item
                      + QStringLiteral(".html"),
                  "<p>help</p>");
    PlainPage container(nullptr, helpWidth, 0, 19, QStringLiteral("Basic"));
    container.addTabPage(new PlainPage(nullptr, 0, 0, 1, QStringLiteral("Mounting"), item));
    // The capture starts after the container is built, so only messages from the focusing or the
    // direct help call are compared.
    LogCapture log;
    if (focused)
        container.focusPage(0);
    else
        container.showHtmlHelp(item);
    // With no document in either tree, helpItemUrl() gives the path in the own language, and that
    // is the path the message must name.
    const QStringList expected = logged ? QStringList{QStringLiteral("no help document for the page \"%1\": %2")
                                                          .arg(item, container.helpItemUrl(item))}
                                        : QStringList{};
    QCOMPARE(log.tagged(QStringLiteral("Help")), expected);
}

void tst_PageFrame::clickedHelpLinkGoesToDesktop()
{
    PlainPage container(nullptr, 240, 0, 19, QStringLiteral("Basic"));
    // The view has to be shown and laid out before the position of the link text can be turned
    // into a point to click.
    container.show();
    QTextBrowser *view = container.helpView();
    view->setHtml(QStringLiteral("<p><a href=\"https://example.invalid/manual\">manual</a></p>"));
    QTextCursor cursor(view->document());
    // Position 2 lies inside the word "manual", two characters in, so the click lands on the link
    // and not at its edge. The rectangle is in viewport coordinates, which is why the click goes
    // to the viewport.
    cursor.setPosition(2);
    const QPoint at = view->cursorRect(cursor).center();
    opened.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/manual"))});
    QVERIFY(view->source().isEmpty()); // not followed inside the pane
}

void tst_PageFrame::spinBoxHooks()
{
    // The hooks are virtual methods of the template. This local page overrides them to collect the
    // values, so each list shows both the value and how often the hook was called.
    struct HookPage : qPageTemplate {
        HookPage() : qPageTemplate(nullptr, 0, 0, 0)
        {
            spin = new QoxSpinBox(this);
            dspin = new QoxDoubleSpinBox(new QWidget(this)); // nested as in real forms
            // Registered last, when both spin boxes exist. One is a direct child and the other
            // sits one widget deeper, so the search has to go through all levels.
            registerQoxSpinBoxCtrl();
        }
        void onQoxSpinBoxValueChanged(int v) override { ints.append(v); }
        void onQoxDoubleSpinBoxValueChanged(double v) override { doubles.append(v); }
        QoxSpinBox *spin;
        QoxDoubleSpinBox *dspin;
        QList<int> ints;
        QList<double> doubles;
    } page;
    page.spin->setValue(5);
    page.dspin->setValue(1.5);
    QCOMPARE(page.ints, QList<int>{5});
    QCOMPARE(page.doubles, QList<double>{1.5});
}

// --- help controller ------------------------------------------------------------

void tst_PageFrame::helperStack_data()
{
    // Events: "+x" enter, "-x" leave, on a page "P" (item "page"), a control
    // "C" (item "ctl"), a control "D" with the page's item, and "N" without
    // an item.
    QTest::addColumn<QStringList>("events");
    // For each row: the help items and tips signalled, in order, and the stack left at the end
    // with its front entry first.
    QTest::addColumn<QStringList>("help");
    QTest::addColumn<QStringList>("tips");
    QTest::addColumn<QStringList>("stack");
    QTest::newRow("entering the page is silent")
        << QStringList{"+P"} << QStringList{} << QStringList{} << QStringList{"page"};
    // "ctl" differs from the front entry "page", so entering the control signals both the help
    // item and the tip and puts it in front.
    QTest::newRow("control inside the page")
        << QStringList{"+P", "+C"} << QStringList{"ctl"} << QStringList{"ctl"}
        << QStringList{"ctl", "page"};
    QTest::newRow("leaving the control brings the page back")
        << QStringList{"+P", "+C", "-C"} << QStringList{"ctl", "page"} << QStringList{"ctl"}
        << QStringList{"page"};
    // Entering D pushes a second "page" without a signal. Leaving it takes one off, and the entry
    // now in front is signalled, so the help list holds a single "page".
    QTest::newRow("same item as the front: pushed silently, leave re-emits")
        << QStringList{"+P", "+D", "-D"} << QStringList{"page"} << QStringList{}
        << QStringList{"page"};
    QTest::newRow("leaving the last entry emits nothing")
        << QStringList{"+P", "-P"} << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("no item: never watched")
        << QStringList{"+P", "+N", "-N"} << QStringList{} << QStringList{} << QStringList{"page"};
    QTest::newRow("leave on an empty stack")
        << QStringList{"-C"} << QStringList{} << QStringList{} << QStringList{};
}

void tst_PageFrame::helperStack()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, help);
    QFETCH(QStringList, tips);
    QFETCH(QStringList, stack);
    QWidget page;
    page.setWhatsThis(QStringLiteral("page"));
    auto *c = new QWidget(&page);
    c->setWhatsThis(QStringLiteral("ctl"));
    auto *d = new QWidget(&page);
    d->setWhatsThis(QStringLiteral("page"));
    auto *n = new QWidget(&page);
    qHtmlHelper helper;
    // Registered after the children and their items are set up, since the helper watches only
    // widgets that have an item at that point; N has none.
    helper.registerPage(&page);
    QStringList gotHelp, gotTips;
    connect(&helper, &qHtmlHelper::helpChanged, this, [&](const QString &s) { gotHelp << s; });
    connect(&helper, &qHtmlHelper::signal_showToolTip, this, [&](const QString &s) { gotTips << s; });
    // Maps the letter of an event to its widget; the sign in front of it chooses between enter and
    // leave.
    const QHash<QChar, QWidget *> widgets{{'P', &page}, {'C', c}, {'D', d}, {'N', n}};
    for (const QString &e : events) {
        QWidget *w = widgets.value(e.at(1));
        if (e.at(0) == '+')
            sendEnter(w);
        else
            sendLeave(w);
    }
    QCOMPARE(gotHelp, help);
    QCOMPARE(gotTips, tips);
    QStringList got;
    for (const QString &s : helper.stack())
        got << s;
    QCOMPARE(got, stack);
    // Three widgets have an item, but the page and D share one, so the set holds two.
    QCOMPARE(helper.registeredItems(), (std::set<QString>{QStringLiteral("ctl"), QStringLiteral("page")}));
}

void tst_PageFrame::helperGainTabItem()
{
    QWidget page;
    page.setWhatsThis(QStringLiteral("Gain"));
    auto *tabs = new QTabWidget(&page);
    // This tab widget needs a finer item than its own "Gain": the current tab's text, without its
    // spaces, is added after an underscore. "Attitude  Gain" at index 1 gives "Gain_AttitudeGain",
    // and the double space checks that all spaces are dropped.
    tabs->setObjectName(QStringLiteral("Gain_tabWidget"));
    tabs->setWhatsThis(QStringLiteral("Gain"));
    tabs->addTab(new QWidget, QStringLiteral("Basic Gain"));
    tabs->addTab(new QWidget, QStringLiteral("Attitude  Gain"));
    tabs->setCurrentIndex(1);
    qHtmlHelper helper;
    helper.registerPage(&page);
    QSignalSpy help(&helper, &qHtmlHelper::helpChanged);
    sendEnter(&page);
    sendEnter(tabs);
    // The page and the tab widget have the same item text, which would normally be silent. The one
    // signal comes from the tab widget, because its extended item differs from the page's.
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("Gain_AttitudeGain"));
}

// --- page buttons -------------------------------------------------------------

void tst_PageFrame::navigationLock_data()
{
    // With the gate closed, only the buttons named "Info" and "Upgrade" still click; with it open,
    // the name does not matter.
    QTest::addColumn<bool>("enableAll");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clicks");
    QTest::newRow("locked Basic") << false << QStringLiteral("Basic") << false;
    QTest::newRow("locked sub-page") << false << QStringLiteral("Mounting") << false;
    QTest::newRow("locked Info still works") << false << QStringLiteral("Info") << true;
    QTest::newRow("locked Upgrade still works") << false << QStringLiteral("Upgrade") << true;
    QTest::newRow("open Basic") << true << QStringLiteral("Basic") << true;
    QTest::newRow("open sub-page") << true << QStringLiteral("Mounting") << true;
}

void tst_PageFrame::navigationLock()
{
    QFETCH(bool, enableAll);
    QFETCH(QString, text);
    QFETCH(bool, clicks);
    qPageButton button(nullptr, 3, false);
    QVERIFY(button.initial(text, res->styleSubTabLabel, res->imgSubTabItem, nullptr));
    QCOMPARE(button.size(), QSize(92, 37));
    QCOMPARE(button.whatsThis(), text);
    QSignalSpy click(&button, &qPageButton::click);
    // Set after the button is built, so the gate has to be looked at when the button is pressed
    // and not when it is created.
    qPageButton::bEnableAll = enableAll;
    press(&button);
    QCOMPARE(click.count(), clicks ? 1 : 0);
    if (clicks)
        QCOMPARE(click.at(0).at(0).toInt(), 3);
}

void tst_PageFrame::highlightKeepsFocusLook()
{
    QVERIFY(qPageButton::bEnableAll); // the gate starts open
    // The three label styles are used by index: 0 at rest, 1 under the pointer and 2 when
    // highlighted. The highlight wins over the pointer until it is taken away.
    qPageButton button(nullptr, 0, true);
    QVERIFY(button.initial(QStringLiteral("View"), res->styleTabLabel, res->imgTabItemLeft,
                           res->imgPageButtonView));
    QCOMPARE(button.size(), QSize(134, 60));
    auto *label = button.findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(label->styleSheet(), res->styleTabLabel[0]);
    button.setHighlight(true);
    QCOMPARE(label->styleSheet(), res->styleTabLabel[2]);
    sendEnter(&button); // hovering keeps the focus look
    QCOMPARE(label->styleSheet(), res->styleTabLabel[2]);
    button.setHighlight(true);
    QCOMPARE(label->styleSheet(), res->styleTabLabel[2]);
    // Ending the highlight returns to the resting look, even though an enter event came before;
    // only a new enter gives the hover look.
    button.setHighlight(false);
    QCOMPARE(label->styleSheet(), res->styleTabLabel[0]);
    sendEnter(&button);
    QCOMPARE(label->styleSheet(), res->styleTabLabel[1]);
    sendLeave(&button);
    QCOMPARE(label->styleSheet(), res->styleTabLabel[0]);

    // A missing image: false, nothing changed, and the log names the image.
    auto log = std::make_unique<LogCapture>();
    qPageButton broken(nullptr, 0, false);
    QString missing[3] = {QStringLiteral(":/missing.png"), QString(), QString()};
    QVERIFY(!broken.initial(QStringLiteral("X"), res->styleSubTabLabel, missing, nullptr));
    // The lines are copied out and the capture is ended before the checks, so that output from a
    // failing check is not caught by it.
    const QStringList lines = log->tagged("Resource");
    log.reset();
    // The size stays 0 x 0, the state zeroWidthButtonsKeepOnePerView() builds on, and the help
    // item is not set either, so a failed call leaves no half-made button.
    QCOMPARE(broken.sizeHint(), QSize(0, 0));
    QVERIFY(broken.whatsThis().isEmpty());
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(":/missing.png"), qPrintable(lines.first()));
}

QTEST_MAIN(tst_PageFrame)
#include "tst_pageframe.moc"

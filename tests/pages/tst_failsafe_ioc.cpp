// The failsafe and IOC pages against the simulated controller. They share
// one record: each writes its own byte and carries the rest as cached.

#include "PageRig.h"
#include "LogCapture.h"
#include "qFailSafe.h"
#include "qIOC.h"
#include "WaitBound.h"

#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include <memory>

using rig::Rig;

namespace {
// Drives two pages that edit different bytes of one controller record and checks what they show,
// what they send and when they must stay silent. Most cases call deliver first, which puts a known
// record into the simulator, the cache and both pages; then they act on a widget or change the
// simulator and compare frames, styles or pictures. The rig, the cache and the two pages live
// through the whole run, so each case sets up the state it relies on. Frames are counted from a
// mark taken just before the action.
const QString kHighlight = "background-color: rgb(0, 85, 255); color: rgb(255, 255, 255);";
const QString kPlain = "background-color: rgb(183, 183, 183); color: rgb(51, 51, 51);";
const QString kLanding = ":/mult/res/mult/fs/fs_landing.png";
const QString kGoHomeLanding = ":/mult/res/mult/fs/fs_go_home_landing.png";

// The cache both pages draw from, returned by reference, so each call sees the current contents.
// The singleton must already exist, as its pointer is dereferenced unchecked.
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}
// Method 1, IOC mode 2, altitude 60, every other byte distinctive.
qox::tagFailSafe seeded(quint8 method = 1, quint8 ioc = 2)
{
    qox::tagFailSafe r;
    auto *b = reinterpret_cast<quint8 *>(&r);
    // Byte i becomes 0xC0 + i, byte 5 for example 0xC5, so a byte that is lost, shifted or reset
    // on its way through a page shows in the comparison. The named fields must be set after this
    // loop or it would overwrite them.
    for (int i = 0; i < int(sizeof r); ++i)
        b[i] = quint8(0xC0 + i);
    r.nFailsafeMethod = method;
    r.nIocMode = ioc;
    r.nGoHomeAltitude = 60;
    return r;
}
// The label shows exactly this picture (empty: none, and no room taken).
bool showsPicture(QLabel *label, const QString &path)
{
    // The picture is looked for in the background brush of the label's palette, not in QLabel's
    // own pixmap.
    const QPixmap shown = label->palette().brush(QPalette::Active, label->backgroundRole()).texture();
    if (path.isEmpty())
        return shown.isNull() && label->size() == QSize(0, 0);
    const QPixmap wanted(path);
    // The null test matters: a mistyped path loads as an empty pixmap, which would otherwise equal
    // a label that shows nothing.
    return !wanted.isNull() && shown.toImage() == wanted.toImage() && label->size() == wanted.size();
}
// Sends the event straight to the widget, so hovering does not depend on where the real pointer
// is. The handler has run when this returns, and callers check the result without waiting.
void enter(QWidget *w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(w, &e);
}
// Counterpart of enter, equally immediate.
void leave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

class TestFailSafeIoc : public QObject {
    Q_OBJECT
private:
    Rig r;
    // Both pages are created in initTestCase and stay null until then.
    qFailSafe *fs = nullptr;
    qIOC *ioc = nullptr;

    // Finds a child of the failsafe page by object name, so renaming a widget in the form breaks
    // the cases that ask for it.
    template <class T>
    T *fsChild(const char *name) const { return rig::child<T>(fs, name); }
    template <class T>
    T *iocChild(const char *name) const { return rig::child<T>(ioc, name); }
    QGroupBox *iocGroup() const { return iocChild<QGroupBox>("gbFCType"); }
    QSlider *slider() const { return iocChild<QSlider>("CFSwitch_Type"); }

    // The controller holds the record (an answer to a read still on its way
    // brings the same) and has sent it; both pages have shown it.
    void deliver(const qox::tagFailSafe &record)
    {
        QVERIFY(r.sim.setRecord(uvo::cmd_failsafe_ack, rig::bytesOf(record)));
        QVERIFY(r.replyTaken(uvo::cmd_failsafe_ack, rig::bytesOf(record)));
        // A matching cache is not enough: the pages may still have an update pending, and a check
        // made then would read the widgets' old state. So both must have received the record and
        // finished showing it.
        QVERIFY(QTest::qWaitFor([&] {
            return rig::bytesOf(cache().failSafe) == rig::bytesOf(record) && fs->failSafeReceived()
                   && ioc->failSafeReceived() && !fs->updatePending() && !ioc->updatePending();
        }, testwait::kEventMs));
    }
    // A click on the group's check box, as the keyboard gives it.
    void clickGroup()
    {
        QTest::keyClick(iocGroup(), Qt::Key_Space);
    }
    // Names the position labels that are highlighted; plain or empty styles count as unlit. An
    // unexpected style is added as text, so the caller's comparison fails and prints the style it
    // found.
    QStringList lit() const
    {
        QStringList out;
        for (const char *n : {"lCF_HOF", "lCF_ON", "lCF_OFF"}) {
            const QString style = iocChild<QLabel>(n)->styleSheet();
            if (style == kHighlight)
                out << n;
            else if (style != kPlain && !style.isEmpty())
                out << QString("%1 has style %2").arg(n, style);
        }
        return out;
    }
    // The IOC page in view, polling.
    void showIoc()
    {
        // Tab 1 is the IOC page and tab 0 the failsafe page, from the order they are added in
        // initTestCase.
        r.container->focusPage(1);
        QVERIFY(ioc->isTicking());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(r.start());
        // The record is in the simulator before the port opens, so the first read is answered with
        // method 1 and mode 2.
        QVERIFY(r.sim.setRecord(uvo::cmd_failsafe_ack, rig::bytesOf(seeded())));
        fs = new qFailSafe(r.container.get(), 0, 0, 5);
        ioc = new qIOC(r.container.get(), 0, 0, 6);
        r.container->addTabPage(fs);
        r.container->addTabPage(ioc);
        r.container->show();
        QVERIFY(r.open());
    }
    void cleanupTestCase() { r.stop(); }
    // Runs before each row. It takes back dropped replies and the missing-GPS status, which a row
    // that failed halfway would otherwise pass on.
    void init()
    {
        r.sim.clearFaults();
        r.sim.setStatusWord(0);
    }

    // Entering the page must cause exactly one read. The mark is taken before the focus change,
    // and the answer has to select the button for the seeded method 1.
    void enteringTheFailSafePageReadsTheRecord()
    {
        const int from = r.mark();
        r.container->focusPage(0);
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_read, from));
        QVERIFY(QTest::qWaitFor([&] { return fsChild<QRadioButton>("RB_GOHOME_KELU")->isChecked(); }, testwait::kEventMs));
        // Its ticks poll nothing.
        QVERIFY(fs->isTicking());
        // Ticks are raised by hand, so the case need not wait for the page's timer.
        emit fs->signal_PageTick();
        emit fs->signal_PageTick();
        r.settle();
        // Heartbeats run on their own schedule and are left out. The whole remaining list is
        // compared, so a repeated read fails as well as a foreign command.
        QCOMPARE(r.ids(from, {uvo::cmd_heartbeat, uvo::cmd_heartbeat_short}),
                 QList<quint16>{uvo::cmd_failsafe_read});
        // A read carries no record: it is 23 bytes shorter than the 57-byte write checked in
        // sharedWrite, and 23 is the size of the record.
        QCOMPARE(r.frames(uvo::cmd_failsafe_read, from).first().bytes.size(), 34);
        QVERIFY(iocGroup()->isChecked()); // mode 2, shown by the IOC page too
    }

    // Checks both ends of the polling: it starts after the record has been read, and it stops when
    // another page comes into view.
    void iocPageReadsThenPollsWhileInView()
    {
        const int from = r.mark();
        showIoc();
        QVERIFY(r.waitFrames(uvo::cmd_fbl_read, from, 3, testwait::kEventMs));
        const QList<quint16> ids = r.ids(from, {uvo::cmd_heartbeat, uvo::cmd_heartbeat_short});
        // Only the first four frames are compared, as more polls may have gone out by now. The
        // record read has to come first and must not be repeated among the polls.
        QCOMPARE(ids.mid(0, 4), (QList<quint16>{uvo::cmd_failsafe_read, uvo::cmd_fbl_read, uvo::cmd_fbl_read,
                                                 uvo::cmd_fbl_read}));
        r.container->focusPage(0);
        QVERIFY(!ioc->isTicking());
        // Lets a poll already under way pass before the second mark, so the silence is measured
        // from a quiet line.
        r.settle(100);
        const int after = r.mark();
        r.settle();
        QVERIFY(r.frames(uvo::cmd_fbl_read, after).isEmpty());
    }

    // Every method click and IOC switch writes the whole record: the page's
    // own byte from its widget, everything else as cached.
    void sharedWrite_data()
    {
        // An action is a list of steps separated by spaces, each a button name or "ioc"; methods
        // and modes hold one expected byte for each step.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("methods"); // byte 1 of each write
        QTest::addColumn<QList<int>>("modes");   // byte 2 of each write
        QTest::newRow("landing") << "RB_HOVER_KELU" << QList<int>{0} << QList<int>{2};
        // Clicking the method that is already chosen still has to write.
        QTest::newRow("go-home, already chosen") << "RB_GOHOME_KELU" << QList<int>{1} << QList<int>{2};
        QTest::newRow("IOC off") << "ioc" << QList<int>{1} << QList<int>{0};
        // Switching on again writes mode 1, not the 2 the record had before: the modes run 2, 0,
        // 1.
        QTest::newRow("IOC off then on") << "ioc ioc" << QList<int>{1, 1} << QList<int>{0, 1};
    }
    // Performs the steps one after another, waiting for each write and its echo, then compares
    // every frame with the starting record.
    void sharedWrite()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, methods);
        QFETCH(QList<int>, modes);
        const qox::tagFailSafe before = seeded();
        deliver(before);
        QVERIFY(iocGroup()->isChecked());
        const int from = r.mark();
        int n = 0;
        for (const QString &step : action.split(' ')) {
            if (step == "ioc") {
                showIoc();
                clickGroup();
            } else {
                r.container->focusPage(0);
                fsChild<QRadioButton>(qPrintable(step))->click();
            }
            ++n;
            // The mark stays the same for all steps, so the n-th step waits for n writes in total.
            QVERIFY(r.waitFrames(uvo::cmd_failsafe_write, from, n));
            // The controller's answer (the echo) refreshes both pages.
            QVERIFY(QTest::qWaitFor([&] { return cache().failSafe.nIocMode == modes[n - 1]; }, testwait::kEventMs));
        }
        // Leaves time for a surplus write to turn up before the frames are counted.
        r.settle();
        const auto writes = r.frames(uvo::cmd_failsafe_write, from);
        QCOMPARE(writes.size(), methods.size());
        for (int i = 0; i < writes.size(); ++i) {
            // The frame has 57 bytes in all; its length field counts four fewer.
            QCOMPARE(writes[i].bytes.size(), 57);
            QCOMPARE(writes[i].length, quint16(53));
            // Rebuilt from the starting record for each write, so only the two named bytes may
            // differ. In the second write of "ioc ioc" method and mode are both 1 and every other
            // byte is as seeded.
            qox::tagFailSafe expected = before;
            expected.nFailsafeMethod = quint8(methods[i]);
            expected.nIocMode = quint8(modes[i]);
            QCOMPARE(writes[i].params(), rig::bytesOf(expected));
        }
        // Puts mode 2 back into the simulator, which has taken over the written record.
        r.sim.setRecord(uvo::cmd_failsafe_ack, rig::bytesOf(seeded()));
    }

    // A reply that checks or unchecks the group writes nothing.
    void repliesWriteNothing()
    {
        // Starts from an unchecked group, so that the next reply really toggles it; a record with
        // the same state would prove nothing.
        deliver(seeded(1, 0));
        QVERIFY(!iocGroup()->isChecked());
        // Marked after the first record, so the two toggles that follow, one on and one off, are
        // what is measured.
        const int from = r.mark();
        deliver(seeded(0, 1));
        QVERIFY(iocGroup()->isChecked());
        deliver(seeded(1, 0));
        QVERIFY(!iocGroup()->isChecked());
        r.settle();
        QVERIFY(r.frames(uvo::cmd_failsafe_write, from).isEmpty());
    }

    // Method 2 is no method: the button and picture shown before stay.
    void method_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("picture");
        QTest::newRow("0 landing") << 0 << "RB_HOVER_KELU" << kLanding;
        QTest::newRow("1 go home and land") << 1 << "RB_GOHOME_KELU" << kGoHomeLanding;
        QTest::newRow("2 unknown") << 2 << "RB_HOVER_KELU" << kLanding;
    }
    void method()
    {
        QFETCH(int, method);
        QFETCH(QString, checked);
        QFETCH(QString, picture);
        // Method 0 goes first to give the page a known earlier choice. For method 2 the landing
        // button and picture must then still be there.
        deliver(seeded(0));
        deliver(seeded(quint8(method)));
        // Collects every checked button, so both or neither being checked fails too.
        QStringList on;
        for (const char *n : {"RB_HOVER_KELU", "RB_GOHOME_KELU"})
            if (fsChild<QRadioButton>(n)->isChecked())
                on << n;
        QCOMPARE(on, QStringList{checked});
        QVERIFY(showsPicture(fsChild<QLabel>("label_fs"), picture));
    }

    // Resting on a method button previews its picture; the chosen method's
    // comes back when the pointer leaves, even past a reply of that method.
    void hoverPreview_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("preview");
        QTest::newRow("landing") << "RB_HOVER_KELU" << kLanding;
        QTest::newRow("go home and land") << "RB_GOHOME_KELU" << kGoHomeLanding;
    }
    void hoverPreview()
    {
        QFETCH(QString, button);
        QFETCH(QString, preview);
        QLabel *label = fsChild<QLabel>("label_fs");
        // The chosen method is the other one: a landing preview goes with method 1, so the two
        // pictures differ and a preview that never appears is noticed.
        const quint8 chosen = preview == kLanding ? 1 : 0;
        const QString chosenPicture = chosen == 1 ? kGoHomeLanding : kLanding;
        deliver(seeded(chosen));
        QVERIFY(showsPicture(label, chosenPicture));
        QRadioButton *b = fsChild<QRadioButton>(qPrintable(button));
        enter(b);
        QVERIFY(showsPicture(label, preview));
        // The same record arrives while the pointer rests on the button; refreshing the page must
        // not replace the preview.
        deliver(seeded(chosen));
        QVERIFY(showsPicture(label, preview));
        leave(b);
        QVERIFY(showsPicture(label, chosenPicture));
    }

    // Uses a page of its own that no reply has reached, so there is no chosen picture to return to
    // when the pointer leaves.
    void leavingBeforeAnyMethodShowsNothing()
    {
        qFailSafe fresh(nullptr, 0, 0, 5);
        // Held by pointer so that capturing can end before the checks; the lines are copied out
        // before the reset.
        auto log = std::make_unique<LogCapture>();
        QRadioButton *b = rig::child<QRadioButton>(&fresh, "RB_GOHOME_KELU");
        QLabel *label = rig::child<QLabel>(&fresh, "label_fs");
        enter(b);
        QVERIFY(showsPicture(label, kGoHomeLanding));
        leave(b);
        const QStringList lines = log->tagged("Resource");
        log.reset();
        QVERIFY(showsPicture(label, QString()));
        // Going back to no picture must not log anything under the Resource tag.
        QCOMPARE(lines, QStringList());
    }

    // The switch position follows the simulator's IOC channel while IOC is
    // on; bounds inclusive.
    void iocPosition_data()
    {
        // An empty label means nothing is lit. The lit ranges are -1000 to -600, -200 to 200 and
        // 600 to 1000, each tested at its bounds and one step outside; the gaps give position 0.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("position");
        QTest::newRow("-1001") << -1001 << "" << 0;
        QTest::newRow("-1000") << -1000 << "lCF_HOF" << 1;
        QTest::newRow("-600") << -600 << "lCF_HOF" << 1;
        QTest::newRow("-599") << -599 << "" << 0;
        QTest::newRow("-201") << -201 << "" << 0;
        QTest::newRow("-200") << -200 << "lCF_ON" << 2;
        QTest::newRow("200") << 200 << "lCF_ON" << 2;
        QTest::newRow("201") << 201 << "" << 0;
        QTest::newRow("599") << 599 << "" << 0;
        QTest::newRow("600") << 600 << "lCF_OFF" << 3;
        QTest::newRow("1000") << 1000 << "lCF_OFF" << 3;
        QTest::newRow("1001") << 1001 << "" << 0;
    }
    // Sets the simulated channel and waits until polling has carried the value to the slider, then
    // compares the lit label and the position.
    void iocPosition()
    {
        QFETCH(int, value);
        QFETCH(QString, label);
        QFETCH(int, position);
        deliver(seeded(1, 1));
        showIoc();
        // Away from the value first, so that the row sees its own reading.
        r.sim.setIocSwitch(value == 0 ? 1 : 0);
        QVERIFY(QTest::qWaitFor([&] { return slider()->value() == (value == 0 ? 1 : 0); }, testwait::kEventMs));
        r.sim.setIocSwitch(value);
        // The slider has to take -1001 and 1001 unclamped, or the wait in those rows would run
        // out.
        QVERIFY(QTest::qWaitFor([&] { return slider()->value() == value; }, testwait::kEventMs));
        QCOMPARE(lit(), label.isEmpty() ? QStringList() : QStringList{label});
        QCOMPARE(ioc->switchPosition(), position);
    }

    // Switching IOC off has to clear a position that was lit, so the case first brings the slider
    // to -700, inside the first range.
    void iocOffRestsTheSlider()
    {
        deliver(seeded(1, 1));
        showIoc();
        r.sim.setIocSwitch(-700);
        QVERIFY(QTest::qWaitFor([&] { return slider()->value() == -700; }, testwait::kEventMs));
        QCOMPARE(lit(), QStringList{"lCF_HOF"});
        deliver(seeded(1, 0));
        // The resting value 1001 lies one above the last range, so no label lights and the
        // position is 0.
        QVERIFY(QTest::qWaitFor([&] { return slider()->value() == 1001; }, testwait::kEventMs));
        QCOMPARE(lit(), QStringList());
        QCOMPARE(ioc->switchPosition(), 0);
        r.sim.setIocSwitch(0);
    }

    // With the GPS missing both choices are disabled and the tip says so;
    // the IOC page keeps polling. Without the record they stay disabled.
    void gps_data()
    {
        // The same sequence runs on either page; only the tab index and the name of the box that
        // gets disabled differ.
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QString>("group");
        QTest::newRow("failsafe") << 0 << "groupBox_3";
        QTest::newRow("ioc") << 1 << "gbFCType";
    }
    // Takes one page through GPS present, missing and back, then through a reopened port whose
    // record never arrives, and at last to a delivered record. The box may be enabled only while
    // GPS and record are both there.
    void gps()
    {
        QFETCH(int, pageIndex);
        QFETCH(QString, group);
        qPageTemplate *page = r.container->page(pageIndex);
        QWidget *box = rig::child<QWidget>(page, qPrintable(group));
        QLabel *tip = rig::child<QLabel>(page, "label_tip");
        deliver(seeded(1, 1));
        r.container->focusPage(pageIndex);
        QVERIFY(QTest::qWaitFor([&] { return box->isEnabled() && !tip->isVisible(); }, testwait::kEventMs));

        // Bit 8 of the status word reports the GPS as missing.
        r.sim.setStatusWord(0x0100);
        deliver(seeded(1, 1)); // any reply carries the status
        QVERIFY(QTest::qWaitFor([&] { return !box->isEnabled() && tip->isVisible(); }, testwait::kEventMs));
        QCOMPARE(tip->text(), QString("GPS needed."));
        QCOMPARE(tip->styleSheet(), SingletonEx<qResources>::_instance->styleTipLabel);
        if (pageIndex == 1) {
            // A fresh mark, so two polls must be sent after the box was disabled. Their replies
            // carry the status, which lets the page learn that the GPS is back.
            const int from = r.mark();
            QVERIFY(r.waitFrames(uvo::cmd_fbl_read, from, 2, testwait::kEventMs));
        }
        r.sim.setStatusWord(0);
        deliver(seeded(1, 1));
        QVERIFY(QTest::qWaitFor([&] { return box->isEnabled() && !tip->isVisible(); }, testwait::kEventMs));

        // A new port opening: GPS present, but no record yet.
        r.sim.dropReplies(uvo::cmd_failsafe_ack, -1);
        // The replies are dropped before the port reopens, so the reads that follow go unanswered
        // and the page stays without a record.
        QVERIFY(r.reopen());
        r.container->focusPage(pageIndex);
        QVERIFY(!box->isEnabled());
        // Shows that the box is disabled for want of the record, not because of the GPS.
        QCOMPARE(int(cache().bGpsMissing), 0);
        // A tick must not enable the box either while the record is missing.
        emit page->signal_PageTick();
        emit page->signal_PageTick();
        QVERIFY(!box->isEnabled());
        QVERIFY(!tip->isVisible());
        const int from = r.mark();
        if (pageIndex == 0)
            fsChild<QRadioButton>("RB_HOVER_KELU")->click();
        else
            clickGroup();
        // Calls the slot by name, so a write is attempted without any widget in between.
        QMetaObject::invokeMethod(page, "OnWriteCenterset");
        // Reads may still go out after the mark, but none of the attempts above may lead to a
        // write: there is no received record to carry the other bytes from.
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_read, from));
        r.settle();
        QVERIFY(r.frames(uvo::cmd_failsafe_write, from).isEmpty());
        // The faults have to be cleared first, or the reply deliver waits for would be dropped as
        // well.
        r.sim.clearFaults();
        deliver(seeded(1, 1));
        QVERIFY(QTest::qWaitFor([&] { return box->isEnabled(); }, testwait::kEventMs));
    }

    // The hidden go-home switch: "Standby" from -1000 to -100, "Start" from
    // 100 to 1000, bounds inclusive; switching it off clears both and writes.
    void goHomeSwitch_data()
    {
        // Both bounds of each range are paired with the value just outside it; from -99 to 99
        // neither label lights.
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("standby");
        QTest::addColumn<bool>("start");
        QTest::newRow("-1001") << -1001 << false << false;
        QTest::newRow("-1000") << -1000 << true << false;
        QTest::newRow("-100") << -100 << true << false;
        QTest::newRow("-99") << -99 << false << false;
        QTest::newRow("99") << 99 << false << false;
        QTest::newRow("100") << 100 << false << true;
        QTest::newRow("1000") << 1000 << false << true;
        QTest::newRow("1001") << 1001 << false << false;
    }
    // Moves the hidden slider directly, without the simulator, then switches the function off and
    // checks the write.
    void goHomeSwitch()
    {
        QFETCH(int, value);
        QFETCH(bool, standby);
        QFETCH(bool, start);
        QSlider *s = fsChild<QSlider>("lGohomeX3_type");
        // A slider signals only a change of value, so it is moved elsewhere first; otherwise a row
        // whose value is already set would test old styles.
        s->setValue(value == 0 ? 1 : 0);
        s->setValue(value);
        QCOMPARE(fsChild<QLabel>("lGohomeX3_OFF")->styleSheet(), standby ? kHighlight : kPlain);
        QCOMPARE(fsChild<QLabel>("lGohomeX3_ON")->styleSheet(), start ? kHighlight : kPlain);

        deliver(seeded());
        const int from = r.mark();
        QMetaObject::invokeMethod(fs, "OnSwitchGohomeStatus", Q_ARG(bool, false));
        QCOMPARE(fsChild<QLabel>("lGohomeX3_OFF")->styleSheet(), kPlain);
        QCOMPARE(fsChild<QLabel>("lGohomeX3_ON")->styleSheet(), kPlain);
        QVERIFY(!fsChild<QLabel>("label_X2Channel_5")->isEnabled());
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_write, from));
        // The record goes out exactly as delivered, so switching this off changes none of its
        // bytes.
        QCOMPARE(r.frames(uvo::cmd_failsafe_write, from).first().params(), rig::bytesOf(seeded()));
    }

    // The hidden control-type buttons relabel the positions, pick the mode
    // pictures (the one at the switch position lit) and write the record.
    void controlType_data()
    {
        // Pictures are listed from the first label to the third. Only the middle one ends in
        // focus, because the test holds the switch in the middle range.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("1") << "radioButton_1" << "Home Lock" << "Course Lock"
                           << QStringList{"home_lock_normal", "curse_lock_focus", "normal_fly_normal"};
        QTest::newRow("2") << "radioButton_2" << "POI" << "Course Lock"
                           << QStringList{"poi_normal", "curse_lock_focus", "normal_fly_normal"};
        QTest::newRow("3") << "radioButton_3" << "Home Lock" << "POI"
                           << QStringList{"home_lock_normal", "poi_focus", "normal_fly_normal"};
    }
    // Brings the switch to a known position, clicks one button and compares texts, pictures and
    // the written record.
    void controlType()
    {
        QFETCH(QString, button);
        QFETCH(QString, left);
        QFETCH(QString, middle);
        QFETCH(QStringList, pictures);
        deliver(seeded(1, 1));
        showIoc();
        // 150 lies between -200 and 200, the middle position.
        r.sim.setIocSwitch(150);
        QVERIFY(QTest::qWaitFor([&] { return slider()->value() == 150; }, testwait::kEventMs));
        const int from = r.mark();
        iocChild<QRadioButton>(qPrintable(button))->click();
        QCOMPARE(iocChild<QLabel>("lCF_HOF")->text(), left);
        QCOMPARE(iocChild<QLabel>("lCF_ON")->text(), middle);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(iocChild<QLabel>(qPrintable(QString("label_%1").arg(i + 1)))->styleSheet(),
                     QString("image: url(:/Utility/res/ioc/%1.png);").arg(pictures[i]));
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_write, from));
        // Equal to the delivered record, so the chosen control type leaves no trace in the bytes
        // sent.
        QCOMPARE(r.frames(uvo::cmd_failsafe_write, from).first().params(), rig::bytesOf(seeded(1, 1)));
    }

    // Each record is one byte too long. The logged length is the record size plus 31, so 24 gives
    // 55 where 54 is wanted, and 36 gives 67 where 66 is wanted.
    void wrongLength_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<QString>("line");
        QTest::newRow("failsafe 55") << int(uvo::cmd_failsafe_ack) << 24 << "Ack Len:55,desire Len:54 ,ID = 0x024d";
        QTest::newRow("gains 67") << int(uvo::cmd_fbl_ack) << 36 << "Ack Len:67,desire Len:66 ,ID = 0x0281";
    }
    // Sends a reply of the wrong size and checks that neither the cache nor the widgets take
    // anything from it.
    void wrongLength()
    {
        QFETCH(int, id);
        QFETCH(int, recordSize);
        QFETCH(QString, line);
        r.container->focusPage(0); // no polling in the way
        deliver(seeded(1, 1));
        // This record is not seeded here, so its present bytes are kept for the comparison at the
        // end.
        const QByteArray fbl = rig::bytesOf(cache().fbl);
        const int sliderValue = slider()->value();
        LogCapture log;
        // The filler 0x7F differs from the seeded failsafe bytes, so even a partial copy into that
        // record would show.
        r.reply(quint16(id), QByteArray(recordSize, char(0x7F)));
        // The log line proves that the reply was handled; without this wait the unchanged values
        // could simply mean it had not arrived yet.
        QVERIFY(QTest::qWaitFor([&] { return log.messages().contains(line); }, testwait::kEventMs));
        r.settle();
        // Both pages show the failsafe record; the reply is refused once.
        QCOMPARE(log.messages().count(line), 1);
        QCOMPARE(rig::bytesOf(cache().failSafe), rig::bytesOf(seeded(1, 1)));
        QCOMPARE(rig::bytesOf(cache().fbl), fbl);
        QCOMPARE(slider()->value(), sliderValue);
        QVERIFY(iocGroup()->isChecked());
        QVERIFY(fsChild<QRadioButton>("RB_GOHOME_KELU")->isChecked());
    }
};

QTEST_MAIN(TestFailSafeIoc)
#include "tst_failsafe_ioc.moc"

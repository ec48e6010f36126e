// The mounting page against the simulated controller.

#include "PageRig.h"
#include "LogCapture.h"
#include "qMounting.h"
#include "WaitBound.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using rig::Rig;

namespace {
// Tests the mounting page on one rig: records in metres arrive from a simulated controller, the
// boxes show them in whole centimetres, and what the page sends back is read from the captured
// frames. This builder makes the records; deliver passes one through the rig and returns once the
// page has redrawn. A test then checks values, red marks and the tip, or takes a mark, acts and
// inspects the frames after it. Tests that check a frame sent by the page often drop the reply to
// it, so that the result comes from the page's own action.
qox::tagMounting mounting(float imu, float gpsX, float gpsY, float gpsZ, uint32_t orientation)
{
    qox::tagMounting m;
    m.imuX = imu;
    // One argument gives three different offsets, so swapped fields show up: 0.123 becomes 0.123,
    // -0.123 and 0.246.
    m.imuY = -imu;
    m.imuZ = imu * 2;
    m.gpsX = gpsX;
    m.gpsY = gpsY;
    m.gpsZ = gpsZ;
    m.nImuOrientation = orientation;
    return m;
}
} // namespace

class TestMounting : public QObject {
    Q_OBJECT
private:
    Rig r;
    qMounting *page = nullptr;
    int replies = 0;

    // findChild returns null for an unknown name and the callers use the result directly, so the
    // object names in the form must match those used here.
    QoxDoubleSpinBox *box(const char *name) const { return page->findChild<QoxDoubleSpinBox *>(name); }
    QLabel *tip() const { return page->findChild<QLabel *>("label_tip"); }
    // Looks for the word in the widget's own style sheet, not at the colour drawn, so marking a
    // box by other means would need a change here.
    bool red(QWidget *w) const { return w->styleSheet().contains("red"); }
    void deliver(const qox::tagMounting &m)
    {
        // The record may repeat the one before: the rig then sends another
        // first, so that the wait ends on this reply.
        QVERIFY(r.deliver(uvo::cmd_mounting_ack, m, Singleton<uvo::GlobalDataCache>::_instance->mounting,
                          [this] { return page->mountingReceived() && !page->updatePending(); }));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(r.start());
        page = new qMounting(r.container.get(), 0, 0, 1);
        r.container->addTabPage(page);
        r.container->show();
        QVERIFY(r.open());
        // The mark comes before the focus change, which sends the read. That plain read is 34
        // bytes, unlike the 60-byte restore tested below.
        const int from = r.mark();
        r.container->focusPage(0);
        QVERIFY(r.waitFrames(uvo::cmd_mounting_read, from));
        QCOMPARE(r.frames(uvo::cmd_mounting_read, from).first().bytes.size(), 34);
    }
    void cleanupTestCase() { r.stop(); }
    void init() { r.sim.clearFaults(); }

    void replyFillsTheBoxes_data()
    {
        QTest::addColumn<float>("metres");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("marked");
        // Metres times 100, rounded to whole centimetres and limited to 999 either way. 0.123 m is
        // 12.3 cm and shows 12, which is 3 mm off and marked; 0.0105 m shows 1, which is half a
        // millimetre off and not marked.
        QTest::newRow("whole cm") << 0.12f << 12.0 << false;
        QTest::newRow("3 mm off") << 0.123f << 12.0 << true;
        QTest::newRow("rounds up") << 0.126f << 13.0 << true;
        QTest::newRow("half a mm") << 0.0105f << 1.0 << false;
        QTest::newRow("negative") << -0.5f << -50.0 << false;
        QTest::newRow("clamped high") << 12.0f << 999.0 << true;
        QTest::newRow("clamped low") << -20.0f << -999.0 << true;
    }
    void replyFillsTheBoxes()
    {
        QFETCH(float, metres);
        QFETCH(double, shown);
        QFETCH(bool, marked);
        // The y offset alone varies. The x offset is a whole 20 cm, so its box must stay unmarked
        // while the tip, shared by the boxes, follows y.
        deliver(mounting(0.05f, 0.2f, metres, 0.3f, 0));
        QCOMPARE(box("DSB_GPSy")->value(), shown);
        QCOMPARE(red(box("DSB_GPSy")), marked);
        QVERIFY(!red(box("DSB_GPSx")));
        // isVisibleTo asks whether the label would show along with the page, so the answer does
        // not depend on the window itself being visible.
        QCOMPARE(tip()->isVisibleTo(page), marked);
    }

    void typedValueColour_data()
    {
        QTest::addColumn<float>("cached");
        QTest::addColumn<double>("typed");
        QTest::addColumn<bool>("marked");
        // The limit lies between 0.9 and 1.1 mm: 15 cm is 0.1500 m, so a cached 0.1491 passes and
        // 0.1489 is marked.
        QTest::newRow("0.9 mm below") << 0.1491f << 15.0 << false;
        QTest::newRow("0.9 mm above") << 0.1509f << 15.0 << false;
        QTest::newRow("1.1 mm below") << 0.1489f << 15.0 << true;
        QTest::newRow("1.1 mm above") << 0.1511f << 15.0 << true;
        QTest::newRow("a centimetre") << 0.15f << 16.0 << true;
    }
    void typedValueColour()
    {
        QFETCH(float, cached);
        QFETCH(double, typed);
        QFETCH(bool, marked);
        deliver(mounting(0.05f, cached, 0.2f, 0.3f, 0));
        box("DSB_GPSx")->setValue(typed);
        QCOMPARE(red(box("DSB_GPSx")), marked);
        QCOMPARE(tip()->isVisibleTo(page), marked);
    }

    // The write sends the GPS offsets of the boxes; the IMU offsets and the
    // orientation, which have no visible editor, go back as the controller
    // reported them (not rounded to centimetres, not made up).
    void enterWritesGpsAndCarriesTheRest_data()
    {
        // The column is uint32_t, so the codes below need their u suffix. Code 7 has no button and
        // must still come back unchanged.
        QTest::addColumn<uint32_t>("orientation");
        QTest::addColumn<QString>("enterIn");
        QTest::newRow("backward") << 2u << "DSB_GPSz";
        QTest::newRow("undefined value") << 7u << "DSB_GPSx";
    }
    void enterWritesGpsAndCarriesTheRest()
    {
        QFETCH(uint32_t, orientation);
        QFETCH(QString, enterIn);
        const qox::tagMounting m = mounting(0.123f, 0.1f, 0.2f, 0.3f, orientation);
        deliver(m);
        // The three values differ from the cached 10, 20 and 30 cm, so the tip must appear before
        // the write can be seen to hide it.
        box("DSB_GPSx")->setValue(15);
        box("DSB_GPSy")->setValue(-25);
        box("DSB_GPSz")->setValue(40);
        QVERIFY(tip()->isVisibleTo(page));
        // With the reply to the write dropped, it is the write itself that hides the tip, not a
        // redraw from the answer.
        r.sim.dropReplies(uvo::cmd_mounting_ack, 1);
        const int from = r.mark();
        // Return in one box sends all three offsets; the rows press it in different boxes.
        QTest::keyClick(box(qPrintable(enterIn)), Qt::Key_Return);
        QVERIFY(r.waitFrames(uvo::cmd_mounting_write, from));
        QVERIFY(!tip()->isVisibleTo(page));
        const auto f = r.frames(uvo::cmd_mounting_write, from).first();
        // Seven 4-byte fields make 28, and 30 + 28 + 4 = 62; the length field leaves out the first
        // four bytes and says 58.
        QCOMPARE(f.bytes.size(), 62);
        QCOMPARE(f.length, quint16(58));
        const QByteArray p = f.params();
        // 0.123 is no whole number of centimetres, so an offset rounded on its way through the
        // page would come back as 0.12 and fail.
        QCOMPARE(rig::f32At(p, 0), 0.123f);
        QCOMPARE(rig::f32At(p, 4), -0.123f);
        QCOMPARE(rig::f32At(p, 8), 0.246f);
        QCOMPARE(rig::f32At(p, 12), 0.15f);
        // The boxes' centimetres go out as metres: -25 becomes -0.25.
        QCOMPARE(rig::f32At(p, 16), -0.25f);
        QCOMPARE(rig::f32At(p, 20), 0.4f);
        QCOMPARE(quint32(rig::i32At(p, 24)), orientation);
        r.sim.clearFaults();
    }

    // Orientation codes both ways: a reply checks the button of its code
    // (a code no button stands for leaves the check as it was), a click on a
    // button writes its code and carries the rest of the record.
    void orientation_data()
    {
        QTest::addColumn<uint32_t>("code");
        QTest::addColumn<QString>("button");
        QTest::newRow("forward") << 0u << "RB_FRONT";
        QTest::newRow("right") << 1u << "RB_RIGHT";
        QTest::newRow("backward") << 2u << "RB_BACK";
        QTest::newRow("left") << 3u << "RB_LEFT";
    }
    void orientation()
    {
        QFETCH(uint32_t, code);
        QFETCH(QString, button);
        // Goes through every radio button of the page, so comparing with one name also proves that
        // no other is checked.
        const auto checked = [this] {
            QStringList names;
            for (QRadioButton *b : page->findChildren<QRadioButton *>())
                if (b->isChecked())
                    names << b->objectName();
            return names;
        };
        // (code + 1) % 4 is a valid code other than the one tested, 3 giving 0, so the next reply
        // has to move the check.
        deliver(mounting(0.05f, 0.1f, 0.2f, 0.3f, (code + 1) % 4));
        QVERIFY2(checked() != QStringList{button}, "the reply before must check another button");
        deliver(mounting(0.05f, 0.1f, 0.2f, 0.3f, code));
        QCOMPARE(checked(), QStringList{button});
        deliver(mounting(0.05f, 0.1f, 0.2f, 0.3f, 7));
        QCOMPARE(checked(), QStringList{button});

        // Starts two codes away, 1 giving 3, so the click changes the selection. The GPS offsets
        // are whole centimetres, which the boxes can show without loss.
        const qox::tagMounting before = mounting(0.123f, 0.1f, -0.2f, 0.3f, (code + 2) % 4);
        deliver(before);
        r.sim.dropReplies(uvo::cmd_mounting_ack, 1);
        const int from = r.mark();
        page->findChild<QRadioButton *>(button)->click();
        QVERIFY(r.waitFrames(uvo::cmd_mounting_write, from));
        r.settle();
        const auto writes = r.frames(uvo::cmd_mounting_write, from);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().bytes.size(), 62);
        // Orientation is the last field: 30 bytes ahead of the record plus 24 bytes of offsets is
        // 54.
        QCOMPARE(quint32(rig::i32At(writes.first().bytes, 54)), code);
        qox::tagMounting expected = before;
        expected.nImuOrientation = code;
        QCOMPARE(writes.first().params(), rig::bytesOf(expected));
        r.sim.clearFaults();
    }

    void defaultSendsTheRestoreAndHidesTheTip()
    {
        // 0.123 m is 3 mm off its shown 12 cm, which brings up the tip that the button must hide.
        deliver(mounting(0.05f, 0.123f, 0.2f, 0.3f, 0));
        QVERIFY(tip()->isVisibleTo(page));
        r.sim.dropReplies(uvo::cmd_mounting_ack, 1);
        const int from = r.mark();
        page->findChild<QPushButton *>("pushButton")->click();
        QVERIFY(r.waitFrames(uvo::cmd_mounting_read, from));
        QVERIFY(!tip()->isVisibleTo(page));
        const auto f = r.frames(uvo::cmd_mounting_read, from).first();
        // The restore uses the same id as a plain read; the status 0x4000 and 26 zero bytes of
        // parameters tell it apart: 30 + 26 + 4 = 60.
        QCOMPARE(f.bytes.size(), 60);
        QCOMPARE(f.status, quint16(0x4000));
        QCOMPARE(f.bytes.mid(30, 26), QByteArray(26, '\0'));
        r.sim.clearFaults();
    }

    void wrongLengthIsLogged_data()
    {
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<QString>("line");
        // One byte either side of the 28-byte record: 27 + 31 = 58 and 29 + 31 = 60, where 28 + 31
        // = 59 is due.
        QTest::newRow("short") << 27 << "Ack Len:58,desire Len:59 ,ID = 0x020e";
        QTest::newRow("long") << 29 << "Ack Len:60,desire Len:59 ,ID = 0x020e";
    }
    void wrongLengthIsLogged()
    {
        QFETCH(int, recordSize);
        QFETCH(QString, line);
        const qox::tagMounting before = mounting(0.05f, 0.1f, 0.2f, 0.3f, 1);
        deliver(before);
        LogCapture log;
        QByteArray bad = rig::bytesOf(mounting(0.5f, 0.5f, 0.5f, 0.5f, 3));
        // Cuts the last byte or adds one. The offsets in front stay plausible, so the length is
        // what must get the reply refused.
        bad.resize(recordSize);
        r.reply(uvo::cmd_mounting_ack, bad);
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains(line); }, testwait::kEventMs));
        QCOMPARE(memcmp(&Singleton<uvo::GlobalDataCache>::_instance->mounting, &before, sizeof before), 0);
        // The record before put 0.1 m here; the refused one would have shown 50.
        QCOMPARE(box("DSB_GPSx")->value(), 10.0);
    }

    void noWriteBeforeTheRecordArrives()
    {
        r.sim.dropReplies(uvo::cmd_mounting_ack, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->mountingReceived());
        QVERIFY(!box("DSB_GPSx")->isEnabled());
        const int from = r.mark();
        // The boxes are disabled, so the slot is called by name. It must ask for the record
        // instead of writing offsets that never came from the controller.
        QMetaObject::invokeMethod(page, "OnConfigure");
        QVERIFY(r.waitFrames(uvo::cmd_mounting_read, from));
        r.settle();
        QVERIFY(r.frames(uvo::cmd_mounting_write, from).isEmpty());
        r.sim.clearFaults();
        deliver(mounting(0.05f, 0.1f, 0.2f, 0.3f, 0));
        QVERIFY(box("DSB_GPSx")->isEnabled());
    }
};

// QTEST_MAIN creates the QApplication that the page's widgets need.
QTEST_MAIN(TestMounting)
#include "tst_mounting.moc"

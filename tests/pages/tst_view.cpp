// The View page against the simulated controller on a real pty: its form,
// the reads it sends on entering and while polling, the intake of the
// eleven records it shows, the summary texts and channel monitor, and the
// gain and knob writes byte for byte.

#include "BasicRig.h"
#include "LogCapture.h"
#include "PageContainers.h"
#include "QoxSpinBox.h"
#include "SliderStyle.h"
#include "qMainPage.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWheelEvent>

using rig::Rig;

namespace {

struct Family {
    quint16 reply;
    quint16 read;
};
// Reply and read IDs of the eleven records, in the order the page reads them.
const Family kFamilies[] = {{0x0284, 0x0283}, {0x0281, 0x0280}, {0x021D, 0x021C}, {0x0245, 0x0244},
                            {0x0247, 0x0246}, {0x0297, 0x0298}, {0x020E, 0x020D}, {0x020A, 0x0209},
                            {0x029A, 0x029B}, {0x0264, 0x0262}, {0x024D, 0x024C}};

quint16 readFor(quint16 reply)
{
    for (const Family &f : kFamilies)
        if (f.reply == reply)
            return f.read;
    qFatal("no read for 0x%04x", reply);
}

// The cache field a reply fills.
QPair<void *, int> cacheField(quint16 reply)
{
    uvo::GlobalDataCache &c = *uvo::GlobalDataCache::_instance;
    switch (reply) {
    case 0x0284: return {&c.highFreqKnob, int(sizeof c.highFreqKnob)};
    case 0x0281: return {&c.fbl, int(sizeof c.fbl)};
    case 0x021D: return {&c.rcChannels, int(sizeof c.rcChannels)};
    case 0x0245: return {&c.nVoltageMv, int(sizeof c.nVoltageMv)};
    case 0x0247: return {&c.voltage, int(sizeof c.voltage)};
    case 0x0297: return {&c.receiver, int(sizeof c.receiver)};
    case 0x020E: return {&c.mounting, int(sizeof c.mounting)};
    case 0x020A: return {&c.swash, int(sizeof c.swash)};
    case 0x029A: return {&c.idleSpeed, int(sizeof c.idleSpeed)};
    case 0x0264: return {&c.gimbal, int(sizeof c.gimbal)};
    case 0x024D: return {&c.failSafe, int(sizeof c.failSafe)};
    default: qFatal("no cache field for 0x%04x", reply);
    }
}

QByteArray cached(quint16 reply)
{
    const auto f = cacheField(reply);
    return rig::bytesOf(f.first, f.second);
}

// A record of the reply's size: every byte distinct and nonzero, so that a
// byte lost or moved shows.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(0x11 + ((i * 13 + seed * 7) % 0xE0));
    return b;
}

QByteArray withU8(QByteArray b, int at, quint8 v)
{
    b[at] = char(v);
    return b;
}
QByteArray withU16(QByteArray b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
    return b;
}
QByteArray withI32(QByteArray b, int at, qint32 v)
{
    memcpy(b.data() + at, &v, 4);
    return b;
}
QByteArray withF32(QByteArray b, int at, float v)
{
    memcpy(b.data() + at, &v, 4);
    return b;
}

// Basic-gain and attitude-gain records with the given knob words and gains;
// the bytes the page does not interpret are patterned.
QByteArray fblRecord(quint16 knob, int roll, int yaw, int pitch)
{
    QByteArray b = pattern(35, 3);
    b = withU16(b, 0, knob);
    b = withI32(b, 7, roll);
    b = withI32(b, 11, yaw);
    return withI32(b, 15, pitch);
}
QByteArray hfRecord(quint16 knob, int pitch, int roll, int vertical)
{
    QByteArray b(14, '\0');
    b = withU16(b, 0, knob);
    b = withI32(b, 2, pitch);
    b = withI32(b, 6, roll);
    return withI32(b, 10, vertical);
}

const QList<quint16> kPolls{0x021C, 0x0280, 0x0283, 0x0244, 0x0101, 0x0FB1};

} // namespace

class TestView : public QObject {
    Q_OBJECT
private:
    Rig r;
    qMainPage *page = nullptr;

    template <class T>
    T *child(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    bool red(const char *name) const { return child<QWidget>(name)->styleSheet().contains("red"); }

    // The simulator takes the record and answers a read of it; the page is
    // done with it once the cache holds it and no update is pending. The
    // cache field is spoilt first so that a record equal to the last one
    // still has to arrive.
    bool deliver(quint16 reply, const QByteArray &record)
    {
        if (!r.sim.setRecord(reply, record))
            return false;
        const auto field = cacheField(reply);
        memset(field.first, 0xEE, size_t(field.second));
        uvo::DevIo::devIoPtr->Write(static_cast<unsigned short>(readFor(reply)));
        return QTest::qWaitFor([&] { return cached(reply) == record && !page->updatePending(); }, 2000);
    }
    // Channel entries: (function, value) for entries 0.., the rest function 0.
    bool deliverChannels(const QList<QPair<int, int>> &entries)
    {
        QByteArray rc = pattern(99, 5);
        for (int k = 0; k < 10; ++k) {
            const QPair<int, int> e = k < entries.size() ? entries[k] : QPair<int, int>(0, 0);
            rc = withU16(rc, 9 + 9 * k + 4, quint16(e.first));
            rc = withU16(rc, 9 + 9 * k + 6, quint16(qint16(e.second)));
        }
        return deliver(0x021D, rc);
    }
    bool deliverGains(quint16 fblKnob = 0x8000, quint16 hfKnob = 0x8000)
    {
        return deliver(0x0281, fblRecord(fblKnob, 120, 130, 140)) && deliver(0x0284, hfRecord(hfKnob, 150, 160, 170));
    }
    void typeInto(const char *box, const char *digits)
    {
        QoxSpinBox *b = child<QoxSpinBox>(box);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, digits);
    }
    void choose(const char *combo, int index)
    {
        QComboBox *c = child<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Ticks until the next tick starts a ten-tick cycle.
    void toCycleStart()
    {
        while (qMainPage::visiblePollCount() % 10 != 0)
            page->OnCaliRequest();
        r.settle();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(r.start(0, 17));
        page = new qMainPage(nullptr, 0, 1, 18);
        r.container->addTabPage(page);
        r.container->show();
        QVERIFY(r.open());
        r.container->focusPage(0);
        QVERIFY(QTest::qWaitFor([&] { return page->fblReceived() && page->hfKnobReceived(); }, 3000));
        // The tests drive the poll themselves.
        page->doLeavePage();
        r.settle(200);
    }
    void cleanupTestCase() { r.stop(); }
    void init()
    {
        r.sim.clearFaults();
        r.container->show();
    }

    // --- form -----------------------------------------------------------------

    void gainBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("combo");
        QTest::newRow("basic pitch") << "SB_ElevFB" << 20 << 500 << "basic_pitch" << "CBB_ElevFB";
        QTest::newRow("basic roll") << "SB_AileFB" << 20 << 500 << "basic_roll" << "CBB_AileFB";
        QTest::newRow("basic yaw") << "SB_ElevFF" << 30 << 300 << "basic_yaw" << "CBB_ElevFF";
        QTest::newRow("vertical") << "Vertical_Gain" << 50 << 250 << "basic_vertical" << "CB_HighFreqV";
        QTest::newRow("attitude pitch") << "Pitch_Gain" << 40 << 400 << "atti_pitch" << "CB_HighFreqFB";
        QTest::newRow("attitude roll") << "Roll_Gain" << 40 << 400 << "atti_roll" << "CB_HighFreqLR";
    }
    void gainBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, help);
        QFETCH(QString, combo);
        qMainPage fresh(nullptr, 0, 1, 18);
        auto *b = rig::child<QoxSpinBox>(&fresh, qPrintable(box));
        QCOMPARE(b->minimum(), minimum);
        QCOMPARE(b->maximum(), maximum);
        QCOMPARE(b->value(), 100);
        QCOMPARE(b->text(), QString("100%"));
        QCOMPARE(b->buttonSymbols(), QAbstractSpinBox::NoButtons);
        QCOMPARE(b->whatsThis(), help);
        QCOMPARE(b->focusPolicy(), Qt::WheelFocus);
        b->setValue(maximum + 1);
        QCOMPARE(b->value(), maximum);
        b->setValue(minimum - 1);
        QCOMPARE(b->value(), minimum);
        auto *c = rig::child<QComboBox>(&fresh, qPrintable(combo));
        QCOMPARE(c->count(), 3);
        QCOMPARE((QStringList{c->itemText(0), c->itemText(1), c->itemText(2)}), (QStringList{"INH", "X1", "X2"}));
        Ui_MainPage form;
        QWidget bare;
        form.setupUi(&bare);
        auto *bareCombo = rig::child<QComboBox>(&bare, qPrintable(combo));
        QCOMPARE(bareCombo->count(), 1);
        QCOMPARE(bareCombo->itemText(0), QString("INH"));
    }

    // Stick channels carry the red centre mark of the stick look; switch
    // channels the plain look.
    void channelSliders_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<bool>("stick");
        QTest::newRow("A") << "AileChannel_3" << true;
        QTest::newRow("E") << "ELEVChannel_3" << true;
        QTest::newRow("T") << "ThroChannel_3" << true;
        QTest::newRow("R") << "RUDDChannel_3" << true;
        QTest::newRow("U") << "AutoChannel_3" << false;
        QTest::newRow("X2") << "X2Channel_3" << false;
        QTest::newRow("X3") << "X3Channel_3" << false;
    }
    void channelSliders()
    {
        QFETCH(QString, slider);
        QFETCH(bool, stick);
        auto *s = child<QSlider>(qPrintable(slider));
        QCOMPARE(s->minimum(), -1000);
        QCOMPARE(s->maximum(), 1000);
        QVERIFY(!s->isEnabled());
        QCOMPARE(s->tickInterval(), 100);
        s->setValue(1000); // the handle away from the mark
        const QImage image = s->grab().toImage();
        int reds = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                reds += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
            }
        QCOMPARE(reds > 0, stick);
    }

    void constructorReshapesTheForm()
    {
        qMainPage fresh(nullptr, 0, 1, 18);
        for (const char *hidden : {"label_tip_2", "label_tip_7", "label_tip_14", "label", "label_2", "label_3",
                                   "label_14", "label_15", "label_16", "line", "line_2", "label_tip_41",
                                   "label_tip_40", "label_onlinehelp", "label_tip"})
            QVERIFY2(!rig::child<QWidget>(&fresh, hidden)->isVisibleTo(&fresh), hidden);
        QCOMPARE(rig::child<QWidget>(&fresh, "label_tip_15")->pos(), QPoint(20, 25));
        const char *titles[] = {"label_5", "label_6", "label_7"};
        const char *values[] = {"label_17", "label_18", "label_19"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rig::child<QWidget>(&fresh, titles[i])->pos(), QPoint(20, 45 + 19 * i));
            QCOMPARE(rig::child<QWidget>(&fresh, values[i])->pos(), QPoint(84, 45 + 19 * i));
            QCOMPARE(rig::child<QLabel>(&fresh, values[i])->text(), QString("0 cm"));
        }
        QCOMPARE(rig::child<QWidget>(&fresh, "groupBox_18")->geometry(), QRect(546, 104, 265, 48));
        QCOMPARE(rig::child<QWidget>(&fresh, "groupBox_19")->geometry(), QRect(546, 162, 265, 48));
        QCOMPARE(rig::child<QWidget>(&fresh, "groupBox_4")->geometry(), QRect(546, 221, 265, 48));
        QCOMPARE(rig::child<QLabel>(&fresh, "label_42")->pixmap().toImage(),
                 QPixmap(":/mult/res/mult/X1.png").toImage());
        QCOMPARE(rig::child<QLabel>(&fresh, "label_41")->pixmap().toImage(),
                 QPixmap(":/mult/res/mult/X2.png").toImage());
        QCOMPARE(rig::child<QLabel>(&fresh, "label_tip_8")->text(), QString("NONE"));
        QCOMPARE(rig::child<QLabel>(&fresh, "label_39")->text(), QString("0"));
        QCOMPARE(fresh.whatsThis(), QString("view"));
    }

    void focusChain()
    {
        const QStringList expected{"SB_ElevFB",  "CBB_ElevFB",    "SB_AileFB",  "CBB_AileFB",
                                   "SB_ElevFF",  "CBB_ElevFF",    "Vertical_Gain", "CB_HighFreqV",
                                   "Pitch_Gain", "CB_HighFreqFB", "Roll_Gain",  "CB_HighFreqLR"};
        QStringList chain;
        QWidget *start = child<QWidget>("SB_ElevFB");
        QWidget *w = start;
        do {
            if ((qobject_cast<QoxSpinBox *>(w) || qobject_cast<QComboBox *>(w)) && page->isAncestorOf(w))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != start);
        QCOMPARE(chain, expected);
    }

    // The shell looks a tip up under the help item of the page in view.
    void gainTipsWhereTheShellLooks()
    {
        qMainPageBase base(nullptr, 0, 0, 17);
        base.doEnterPage();
        base.pMainPage->doLeavePage();
        for (const char *key : {"basic_pitch", "basic_roll", "basic_yaw", "basic_vertical", "atti_pitch", "atti_roll"})
            QVERIFY2(!base.getToolTipText(key).trimmed().isEmpty(), key);
        r.settle(); // its entry reads are still on their way
    }

    // --- traffic ------------------------------------------------------------------

    void enteringReadsElevenRecords()
    {
        const int from = r.mark();
        emit page->signal_EnterSubPage();
        page->pollTimerForTest()->stop();
        QVERIFY(r.waitFrames(uvo::cmd_failsafe_read, from));
        r.settle();
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), (QList<quint16>{0x0283, 0x0280, 0x021C, 0x0244, 0x0246, 0x0298,
                                                                  0x020D, 0x0209, 0x029B, 0x0262, 0x024C}));
        for (const auto &f : r.sim.receivedFrames().mid(from))
            QCOMPARE(f.bytes.size(), 34);
        QCOMPARE(page->pollTimerForTest()->interval(), 100);
    }

    void pollCycle_data()
    {
        QTest::addColumn<int>("ticksBefore");
        QTest::addColumn<bool>("voltage");
        QTest::newRow("first of a cycle") << 0 << true;
        QTest::newRow("second") << 1 << false;
        QTest::newRow("tenth") << 9 << false;
        QTest::newRow("first of the next cycle") << 10 << true;
    }
    void pollCycle()
    {
        QFETCH(int, ticksBefore);
        QFETCH(bool, voltage);
        toCycleStart();
        for (int i = 0; i < ticksBefore; ++i)
            page->OnCaliRequest();
        r.settle();
        const int count = qMainPage::visiblePollCount();
        const int from = r.mark();
        page->OnCaliRequest();
        QVERIFY(r.waitFrames(0x0283, from));
        r.settle();
        QList<quint16> expected{0x021C, 0x0280, 0x0283};
        if (voltage)
            expected << 0x0244;
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), expected);
        QCOMPARE(qMainPage::visiblePollCount(), count + 1);
    }

    void hiddenTickSendsNothing()
    {
        r.container->hide();
        const int count = qMainPage::visiblePollCount();
        const int from = r.mark();
        page->OnCaliRequest();
        r.settle();
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), QList<quint16>{});
        QCOMPARE(qMainPage::visiblePollCount(), count);
    }

    void reenteringKeepsThePhase()
    {
        toCycleStart();
        page->OnCaliRequest(); // one tick into the cycle
        const int count = qMainPage::visiblePollCount();
        page->doLeavePage();
        QVERIFY(!page->pollTimerForTest()->isActive());
        page->doEnterPage();
        page->pollTimerForTest()->stop();
        QCOMPARE(qMainPage::visiblePollCount(), count);
        r.settle();
        const int from = r.mark();
        page->OnCaliRequest();
        QVERIFY(r.waitFrames(0x0283, from));
        r.settle();
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), (QList<quint16>{0x021C, 0x0280, 0x0283}));
        page->doLeavePage();
    }

    void wheelOverKnobCombosChangesNothing()
    {
        QVERIFY(deliverGains(0x8000 | (1 << 2) | (1 << 4) | (1 << 6), 0x8000 | 0x15));
        const int from = r.mark();
        for (const char *name : {"CBB_ElevFB", "CBB_AileFB", "CBB_ElevFF", "CB_HighFreqV", "CB_HighFreqFB",
                                 "CB_HighFreqLR"}) {
            QComboBox *c = child<QComboBox>(name);
            QVERIFY(c->isEnabled());
            for (int delta : {120, -120}) {
                QWheelEvent wheel(QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(c, &wheel);
                QCOMPARE(c->currentIndex(), 1);
            }
        }
        r.settle();
        QCOMPARE(r.ids(from, kPolls), QList<quint16>{});
    }

    // --- intake ---------------------------------------------------------------------

    void intake_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("shown");
        QTest::newRow("attitude gains") << 0x0284 << hfRecord(0x8000, 155, 165, 175) << "Roll_Gain" << "165%";
        QTest::newRow("basic gains") << 0x0281 << fblRecord(0x8000, 125, 135, 145) << "SB_ElevFF" << "135%";
        QByteArray rc = pattern(99, 2);
        for (int k = 0; k < 10; ++k)
            rc = withU16(withU16(rc, 9 + 9 * k + 4, 0), 9 + 9 * k + 6, 0);
        rc = withU16(withU16(rc, 9 + 4, 5), 9 + 6, quint16(-345));
        QTest::newRow("channels") << 0x021D << rc << "label_32" << "-345";
        QTest::newRow("live voltage") << 0x0245 << withU16(QByteArray(4, '\0'), 0, 12340) << "label_tip_30"
                                      << "12.34 V";
        QByteArray voltage = pattern(20, 4);
        voltage = withU16(voltage, 8, 4);
        QTest::newRow("voltage") << 0x0247 << voltage << "label_tip_32" << "4S LiPo";
        QTest::newRow("receiver") << 0x0297 << QByteArray("\x02\x01", 2) << "label_tip_10" << "D-Bus";
        QByteArray mounting = pattern(28, 6);
        mounting = withF32(mounting, 16, 0.25f);
        QTest::newRow("mounting") << 0x020E << mounting << "label_18" << "25cm";
        QTest::newRow("mixer") << 0x020A << withU8(pattern(33, 7), 0, 18) << "label_tip_8" << "Octo-rotor X";
        QTest::newRow("idle speed") << 0x029A << withU8(pattern(8, 8), 0, 9) << "label_tip_9" << "Higher";
        QTest::newRow("gimbal") << 0x0264 << withU16(pattern(40, 9), 0, 0) << "label_tip_35" << "OFF";
        QTest::newRow("failsafe") << 0x024D << withU8(pattern(23, 10), 1, 1) << "label_tip_27"
                                  << "Go-Home and Landing";
    }
    // Also while another tab is in view: the page is neither entered nor shown.
    void intake()
    {
        QFETCH(int, reply);
        QFETCH(QByteArray, record);
        QFETCH(QString, widget);
        QFETCH(QString, shown);
        r.container->hide();
        QVERIFY(deliver(quint16(reply), record));
        QCOMPARE(cached(quint16(reply)), r.sim.record(quint16(reply)));
        QWidget *w = child<QWidget>(qPrintable(widget));
        if (auto *box = qobject_cast<QoxSpinBox *>(w))
            QCOMPARE(box->text(), shown);
        else
            QCOMPARE(qobject_cast<QLabel *>(w)->text(), shown);
    }

    void wrongLengthIsLoggedAndDropped()
    {
        QVERIFY(deliver(0x0281, fblRecord(0x8000, 121, 131, 141)));
        const QByteArray before = cached(0x0281);
        LogCapture log;
        r.reply(0x0281, fblRecord(0x8000, 300, 300, 300).left(34)); // length field 65
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains("Ack Len"); }, 2000));
        r.settle();
        QVERIFY2(log.messages().contains("Ack Len:65,desire Len:66 ,ID = 0x0281"), qPrintable(log.text));
        QCOMPARE(cached(0x0281), before);
        QCOMPARE(child<QoxSpinBox>("SB_AileFB")->value(), 121);
        QVERIFY(!page->updatePending());
    }

    // --- summary ----------------------------------------------------------------------

    void summary_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        const QList<QPair<int, QString>> mixers{{1, "Quad-rotor I"},  {2, "Quad-rotor X"},  {4, "Hexa-rotor IY"},
                                                {8, "Hexa-rotor Y"},  {16, "Hexa-rotor I"}, {17, "8M_UD"},
                                                {18, "Octo-rotor X"}, {20, "Customize"},    {32, "Hexa-rotor V"},
                                                {64, "Octo-rotor I"}, {128, "Octo-rotor V"}, {0, "NONE"},
                                                {3, "NONE"},          {255, "NONE"}};
        for (const auto &m : mixers)
            QTest::addRow("mixer %d", m.first) << 0x020A << withU8(pattern(33, 1), 0, quint8(m.first))
                                               << "label_tip_8" << m.second;
        const QStringList receivers{"NONE", "Tradition", "D-Bus", "PPM", "NONE"};
        for (int t = 0; t <= 4; ++t)
            QTest::addRow("receiver %d", t) << 0x0297 << withU8(QByteArray(2, '\0'), 0, quint8(t)) << "label_tip_10"
                                            << receivers[t];
        const QStringList cutOffs{"Immediately", "Intelligent", "NONE"};
        for (int t = 0; t <= 2; ++t)
            QTest::addRow("cut-off %d", t) << 0x0297 << withU8(QByteArray(2, '\x01'), 1, quint8(t)) << "label_tip_11"
                                           << cutOffs[t];
        const QStringList methods{"Landing", "Go-Home and Landing", "NONE"};
        for (int m = 0; m <= 2; ++m)
            QTest::addRow("failsafe %d", m) << 0x024D << withU8(pattern(23, 2), 1, quint8(m)) << "label_tip_27"
                                            << methods[m];
        const QStringList iocs{"OFF", "ON", "ON", "ON", "OFF"};
        for (int m = 0; m <= 4; ++m)
            QTest::addRow("IOC %d", m) << 0x024D << withU8(pattern(23, 2), 2, quint8(m)) << "label_tip_29" << iocs[m];
        QTest::newRow("gimbal on") << 0x0264 << withU16(QByteArray(40, '\0'), 0, 0x0100) << "label_tip_35" << "ON";
        QTest::newRow("gimbal off") << 0x0264 << withU16(pattern(40, 3), 0, 0) << "label_tip_35" << "OFF";
        const QStringList levels{"Lowest", "Lower", "Recommended", "Higher", "Highest"};
        for (int l = 6; l <= 10; ++l)
            QTest::addRow("idle %d", l) << 0x029A << withU8(pattern(8, 3), 0, quint8(l)) << "label_tip_9"
                                        << levels[l - 6];
        const QStringList cells{"NONE", "NONE", "2S LiPo", "3S LiPo", "4S LiPo", "5S LiPo", "6S LiPo", "NONE"};
        for (int n = 1; n <= 7; ++n)
            QTest::addRow("cells %d", n) << 0x0247 << withU16(pattern(20, 4), 8, quint16(n)) << "label_tip_32"
                                         << cells[n];
        QByteArray protection = pattern(20, 5);
        QTest::newRow("protection action 2") << 0x0247 << withU8(protection, 18, 2) << "label_tip_13" << "ON";
        QTest::newRow("protection only enabled byte")
            << 0x0247 << withU8(withU8(protection, 18, 0), 19, 1) << "label_tip_13" << "OFF";
        QTest::newRow("live 3999 mV") << 0x0245 << withU16(QByteArray(4, '\0'), 0, 3999) << "label_tip_30"
                                      << "DISCONNECTED";
        QTest::newRow("live 4000 mV") << 0x0245 << withU16(QByteArray(4, '\0'), 0, 4000) << "label_tip_30"
                                      << "4.00 V";
        QTest::newRow("live 11100 mV, high word ignored")
            << 0x0245 << withU16(withU16(QByteArray(4, '\0'), 0, 11100), 2, 0x0101) << "label_tip_30" << "11.10 V";
        const QList<QPair<float, QString>> offsets{{0.1f, "10cm"}, {0.123456789f, "12.3457cm"}, {-0.3f, "-30cm"}};
        const char *gps[] = {"label_17", "label_18", "label_19"};
        for (int axis = 0; axis < 3; ++axis)
            QTest::addRow("GPS axis %d", axis) << 0x020E << withF32(pattern(28, 6), 12 + 4 * axis, offsets[axis].first)
                                               << gps[axis] << offsets[axis].second;
        const QStringList orientations{"Forward", "Right", "Backward", "Left", "NONE"};
        for (int o = 0; o <= 4; ++o)
            QTest::addRow("orientation %d", o) << 0x020E << withI32(QByteArray(28, '\0'), 24, o) << "label_tip_7"
                                               << orientations[o];
    }
    void summary()
    {
        QFETCH(int, reply);
        QFETCH(QByteArray, record);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QVERIFY(deliver(quint16(reply), record));
        QCOMPARE(text(qPrintable(label)), shown);
    }

    void idleLevelOutsideTheScaleKeepsTheText_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("5") << 5;
        QTest::newRow("11") << 11;
    }
    void idleLevelOutsideTheScaleKeepsTheText()
    {
        QFETCH(int, level);
        QVERIFY(deliver(0x029A, withU8(QByteArray(8, '\0'), 0, 7)));
        QCOMPARE(text("label_tip_9"), QString("Lower"));
        QVERIFY(deliver(0x029A, withU8(QByteArray(8, '\0'), 0, quint8(level))));
        QCOMPARE(text("label_tip_9"), QString("Lower"));
    }

    // The protection levels are redrawn with the live voltage, not with
    // their own record.
    void protectionLevelsFollowTheLiveVoltage()
    {
        QVERIFY(deliver(0x0247, withU16(withU16(pattern(20, 1), 6, 10500), 16, 9900)));
        QVERIFY(deliver(0x0245, withU16(QByteArray(4, '\0'), 0, 11000)));
        QCOMPARE(text("label_tip_37"), QString("10.50V"));
        QCOMPARE(text("label_tip_39"), QString("9.90V"));
        QVERIFY(deliver(0x0247, withU16(withU16(pattern(20, 1), 6, 10800), 16, 10200)));
        QCOMPARE(text("label_tip_37"), QString("10.50V"));
        QCOMPARE(text("label_tip_39"), QString("9.90V"));
        QVERIFY(deliver(0x0245, withU16(QByteArray(4, '\0'), 0, 11050)));
        QCOMPARE(text("label_tip_37"), QString("10.80V"));
        QCOMPARE(text("label_tip_39"), QString("10.20V"));
    }

    void channelMonitor()
    {
        // Functions 0, 6 and 9 have no row; the second aileron entry wins.
        QVERIFY(deliverChannels({{1, 100}, {2, -200}, {3, 300}, {4, -400}, {5, 500}, {7, 600}, {8, -700}}));
        QVERIFY(deliverChannels({{1, 111}, {0, 999}, {6, 999}, {9, 999}, {1, 1200}, {2, -1200}, {7, 0}}));
        QCOMPARE(child<QSlider>("AileChannel_3")->value(), 1000);
        QCOMPARE(text("label_39"), QString("1000"));
        QCOMPARE(child<QSlider>("ELEVChannel_3")->value(), -1000);
        QCOMPARE(text("label_34"), QString("-1000"));
        QCOMPARE(text("label_44"), QString("0"));
        // Rows no entry names keep what they showed.
        QCOMPARE(text("label_33"), QString("300"));
        QCOMPARE(child<QSlider>("RUDDChannel_3")->value(), 300);
        QCOMPARE(text("label_43"), QString("-400"));
        QCOMPARE(text("label_32"), QString("500"));
        QCOMPARE(text("label_45"), QString("-700"));
        QCOMPARE(child<QSlider>("X3Channel_3")->value(), -700);
    }

    // --- gains ------------------------------------------------------------------------

    void enterInRollGainWritesBothRecords()
    {
        QVERIFY(deliverGains(0x8000 | (2 << 2) | (1 << 6), 0x8000 | (1 << 4)));
        const QByteArray fbl = cached(0x0281);
        const QByteArray hf = cached(0x0284);
        r.sim.dropReplies(0, -1);
        typeInto("Roll_Gain", "234");
        const int from = r.mark();
        QTest::keyClick(child<QWidget>("Roll_Gain"), Qt::Key_Return);
        QVERIFY(r.waitFrames(0x0282, from));
        r.settle();
        QCOMPARE(r.ids(from, kPolls), (QList<quint16>{0x0285, 0x0282}));
        const auto hfFrame = r.frames(0x0285, from).first();
        const auto fblFrame = r.frames(0x0282, from).first();
        QCOMPARE(hfFrame.bytes.size(), 48);
        QCOMPARE(fblFrame.bytes.size(), 69);
        QCOMPARE(hfFrame.params(), withI32(withU16(hf, 0, 1 << 4), 6, 234));
        // Knob fields only (bit 15 is the controller's); every other byte of
        // the basic record as the controller sent it.
        QCOMPARE(fblFrame.params(), withU16(fbl, 0, (2 << 2) | (1 << 6)));
        QVERIFY(page->followFlag("Roll_Gain"));
    }

    void knobChoice_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fblKnob"); // written words; -1: nothing is sent
        QTest::addColumn<int>("hfKnob");
        // Cached: basic yaw on X1, attitude roll on X2.
        QTest::newRow("basic yaw: the cached knob") << "CBB_ElevFF" << 1 << -1 << -1;
        QTest::newRow("basic yaw to X2") << "CBB_ElevFF" << 2 << (2 << 4) << (2 << 2);
        QTest::newRow("basic roll to X1") << "CBB_AileFB" << 1 << ((1 << 2) | (1 << 4)) << (2 << 2);
        QTest::newRow("attitude roll: the cached knob") << "CB_HighFreqLR" << 2 << -1 << -1;
        QTest::newRow("attitude roll to INH") << "CB_HighFreqLR" << 0 << (1 << 4) << 0;
        QTest::newRow("vertical to X1") << "CB_HighFreqV" << 1 << (1 << 4) << ((2 << 2) | (1 << 4));
    }
    void knobChoice()
    {
        QFETCH(QString, combo);
        QFETCH(int, index);
        QFETCH(int, fblKnob);
        QFETCH(int, hfKnob);
        QVERIFY(deliverGains(0x8000 | (1 << 4), 0x8000 | (2 << 2)));
        const QByteArray fbl = cached(0x0281);
        const QByteArray hf = cached(0x0284);
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        choose(qPrintable(combo), index);
        r.settle();
        if (fblKnob < 0) {
            QCOMPARE(r.ids(from, kPolls), QList<quint16>{});
            return;
        }
        QCOMPARE(r.ids(from, kPolls), (QList<quint16>{0x0285, 0x0282}));
        QCOMPARE(r.frames(0x0285, from).first().params(), withU16(hf, 0, quint16(hfKnob)));
        QCOMPARE(r.frames(0x0282, from).first().params(), withU16(fbl, 0, quint16(fblKnob)));
    }

    // A knob field of 3 has no item: the combo shows none, and a write sends
    // the 3 back unchanged.
    void knobFieldThreeRoundTrip()
    {
        QVERIFY(deliverGains(0x8000 | (3 << 2), 0x8000 | (3 << 4)));
        QCOMPARE(child<QComboBox>("CBB_AileFB")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>("CB_HighFreqV")->currentIndex(), -1);
        QCOMPARE(page->fblToWrite().nKnob, quint16(3 << 2));
        r.sim.dropReplies(0, -1);
        const int from = r.mark();
        choose("CBB_ElevFB", 2);
        QVERIFY(r.waitFrames(0x0282, from));
        QCOMPARE(rig::u16At(r.frames(0x0282, from).first().params(), 0), quint16((3 << 2) | (2 << 6)));
        QCOMPARE(rig::u16At(r.frames(0x0285, from).first().params(), 0), quint16(3 << 4));
    }

    void typedValueSurvivesThePoll()
    {
        QVERIFY(deliverGains());
        typeInto("SB_AileFB", "321");
        QVERIFY(!page->followFlag("SB_AileFB"));
        QVERIFY(page->followFlag("SB_ElevFF"));
        QVERIFY(deliver(0x0281, fblRecord(0x8000, 122, 132, 142)));
        QCOMPARE(child<QoxSpinBox>("SB_AileFB")->value(), 321);
        QCOMPARE(child<QoxSpinBox>("SB_ElevFF")->value(), 132);
        QCOMPARE(child<QoxSpinBox>("SB_ElevFB")->value(), 142);
        QVERIFY(red("SB_AileFB"));
        QVERIFY(!red("SB_ElevFF"));
        QVERIFY(child<QLabel>("label_tip")->isVisibleTo(page));
        QCOMPARE(text("label_tip"), QString("Press Enter to Write. "));
        // The controller comes to the typed value: all six equal, tip hidden.
        QVERIFY(deliver(0x0281, fblRecord(0x8000, 321, 132, 142)));
        QVERIFY(!red("SB_AileFB"));
        QVERIFY(!child<QLabel>("label_tip")->isVisibleTo(page));
    }

    void remoteAdjustBit_data()
    {
        QTest::addColumn<int>("fblKnob");
        QTest::addColumn<int>("hfKnob");
        QTest::newRow("both allowed") << 0x8000 << 0x8000;
        QTest::newRow("basic not allowed") << 0x0000 << 0x8000;
        QTest::newRow("attitude not allowed") << 0x8000 << 0x0000;
    }
    void remoteAdjustBit()
    {
        QFETCH(int, fblKnob);
        QFETCH(int, hfKnob);
        QVERIFY(deliverGains(quint16(fblKnob), quint16(hfKnob)));
        for (const char *name : {"SB_AileFB", "SB_ElevFF", "SB_ElevFB", "CBB_AileFB", "CBB_ElevFF", "CBB_ElevFB"})
            QCOMPARE(child<QWidget>(name)->isEnabled(), fblKnob != 0);
        for (const char *name : {"Pitch_Gain", "Roll_Gain", "Vertical_Gain", "CB_HighFreqFB", "CB_HighFreqLR",
                                 "CB_HighFreqV"})
            QCOMPARE(child<QWidget>(name)->isEnabled(), hfKnob != 0);
    }

    // After the port reopens, nothing is written before the records have
    // come again (the cache may still hold another controller's), and what
    // was typed without Enter is gone.
    void newPortOpening()
    {
        QVERIFY(deliverGains());
        typeInto("SB_ElevFB", "333");
        QVERIFY(!page->followFlag("SB_ElevFB"));
        r.sim.dropReplies(0x0281, -1);
        r.sim.dropReplies(0x0284, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->fblReceived());
        QVERIFY(!page->hfKnobReceived());
        QVERIFY(page->followFlag("SB_ElevFB"));
        for (const char *name : {"SB_ElevFB", "CBB_ElevFB", "Roll_Gain", "CB_HighFreqLR"})
            QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
        int from = r.mark();
        page->WriteGain();
        choose("CBB_AileFB", 2);
        QVERIFY(r.waitFrames(0x0280, from, 2));
        r.settle();
        QCOMPARE(r.ids(from, {0x0101, 0x0FB1}), (QList<quint16>{0x0283, 0x0280, 0x0283, 0x0280}));
        r.sim.clearFaults();
        QVERIFY(deliver(0x0281, fblRecord(0x8000, 120, 130, 140)));
        QCOMPARE(child<QoxSpinBox>("SB_ElevFB")->value(), 140);
        QVERIFY(child<QWidget>("SB_ElevFB")->isEnabled());
        QVERIFY(!red("SB_ElevFB"));
    }

    // --- online help ---------------------------------------------------------------------

    void onlineHelp_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("href");
        QTest::newRow("address") << 0 << "https://help.example.org/view?lang=en&x=1" << true
                                 << "https://help.example.org/view?lang=en&x=1";
        QTest::newRow("empty") << 0 << "" << false << "";
        QTest::newRow("quote") << 0 << "http://a.example.org/\" onclick=\"x" << true
                               << "http://a.example.org/\" onclick=\"x";
        QTest::newRow("file scheme") << 0 << "file:///etc/passwd" << false << "";
        QTest::newRow("failed request") << 1 << "https://help.example.org/" << true
                                        << "https://help.example.org/view?lang=en&x=1";
    }
    void onlineHelp()
    {
        QFETCH(int, code);
        QFETCH(QString, address);
        QFETCH(bool, shown);
        QFETCH(QString, href);
        auto *label = child<QLabel>("label_onlinehelp");
        if (code == 1) { // leaves the link of the last loaded configuration
            qAppModel::_instance->valueAt("online_help_main_url") = href;
            page->onGetAddressResult(0);
        }
        qAppModel::_instance->valueAt("online_help_main_url") = address;
        page->onGetAddressResult(code);
        QCOMPARE(label->isVisibleTo(page), shown);
        if (!shown)
            return;
        QVERIFY(label->openExternalLinks());
        // The markup as the label reads it: one anchor, the address whole.
        QTextDocument doc;
        doc.setHtml(label->text());
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(cursor.charFormat().anchorHref(), href);
        QCOMPARE(doc.toPlainText(), QString("OnLine Help"));
        QCOMPARE(QTextDocumentFragment::fromHtml(label->toolTip()).toPlainText(), href);
    }
};

QTEST_MAIN(TestView)
#include "tst_view.moc"

#pragma once

// The View page hosted like the View tab's on the simulated controller, and
// the records the tests hand it: each is set in the simulator and read, and
// the page is done with it once the cache holds it.

#include "PageRig.h"
#include "GainRig.h"
#include "QoxSpinBox.h"
#include "qMainPage.h"
#include "WaitBound.h"

#include <QComboBox>
#include <QLabel>

#include <cstring>

namespace view_test {

using rig::Rig;

struct Family {
    quint16 reply;
    quint16 read;
};
// Reply and read IDs of the eleven records, in the order the page reads them.
const Family kFamilies[] = {{0x0284, 0x0283}, {0x0281, 0x0280}, {0x021D, 0x021C}, {0x0245, 0x0244},
                            {0x0247, 0x0246}, {0x0297, 0x0298}, {0x020E, 0x020D}, {0x020A, 0x0209},
                            {0x029A, 0x029B}, {0x0264, 0x0262}, {0x024D, 0x024C}};

inline quint16 readFor(quint16 reply)
{
    for (const Family &f : kFamilies)
        if (f.reply == reply)
            return f.read;
    qFatal("no read for 0x%04x", reply);
}

// The cache field a reply fills.
inline QPair<void *, int> cacheField(quint16 reply)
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

inline QByteArray cached(quint16 reply)
{
    const auto f = cacheField(reply);
    return rig::bytesOf(f.first, f.second);
}

// A record of the reply's size: every byte distinct and nonzero, so that a
// byte lost or moved shows.
inline QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(0x11 + ((i * 13 + seed * 7) % 0xE0));
    return b;
}

inline QByteArray withU8(QByteArray b, int at, quint8 v)
{
    b[at] = char(v);
    return b;
}
inline QByteArray withU16(QByteArray b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
    return b;
}
inline QByteArray withI32(QByteArray b, int at, qint32 v)
{
    memcpy(b.data() + at, &v, 4);
    return b;
}
inline QByteArray withF32(QByteArray b, int at, float v)
{
    memcpy(b.data() + at, &v, 4);
    return b;
}

// Basic-gain and attitude-gain records with the given knob words and gains;
// the bytes the page does not interpret are patterned.
inline QByteArray fblRecord(quint16 knob, int roll, int yaw, int pitch)
{
    QByteArray b = pattern(35, 3);
    b = withU16(b, 0, knob);
    b = withI32(b, 7, roll);
    b = withI32(b, 11, yaw);
    return withI32(b, 15, pitch);
}
inline QByteArray hfRecord(quint16 knob, int pitch, int roll, int vertical)
{
    QByteArray b(14, '\0');
    b = withU16(b, 0, knob);
    b = withI32(b, 2, pitch);
    b = withI32(b, 6, roll);
    return withI32(b, 10, vertical);
}

const QList<quint16> kPolls{0x021C, 0x0280, 0x0283, 0x0244, 0x0101, 0x0FB1};


class Fixture {
protected:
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
        return QTest::qWaitFor([&] { return cached(reply) == record && !page->updatePending(); }, testwait::kEventMs);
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
    void typeInto(const char *box, const char *digits) { gain_rig::typeInto(page, box, digits); }
    void choose(const char *combo, int index)
    {
        QComboBox *c = child<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Ticks until the next tick starts a ten-tick cycle; true once the
    // simulator has all their reads.
    bool toCycleStart()
    {
        return tick((10 - qMainPage::visiblePollCount() % 10) % 10);
    }
    // Poll ticks; true once the simulator has received all their reads (the
    // attitude read ends each tick's three).
    bool tick(int count)
    {
        const int from = r.mark();
        for (int i = 0; i < count; ++i)
            page->OnCaliRequest();
        return count == 0 || r.waitFrames(uvo::cmd_hfknob_read, from, count);
    }
    // The page as the View container builds it, entered once so that its
    // records have come; the tests then drive the poll themselves.
    void startPage()
    {
        QVERIFY(r.start(0, 17));
        page = new qMainPage(nullptr, 0, 1, 18);
        r.container->addTabPage(page);
        r.container->show();
        QVERIFY(r.open());
        r.container->focusPage(0);
        QVERIFY(QTest::qWaitFor([&] { return page->fblReceived() && page->hfKnobReceived(); }, testwait::kEventMs));
        page->doLeavePage();
        r.settle(200);
    }
    // Each test starts without faults, with the page on screen.
    void startTest()
    {
        r.sim.clearFaults();
        r.container->show();
    }
};

} // namespace view_test

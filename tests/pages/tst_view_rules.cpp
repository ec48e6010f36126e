// Rules of the View page and the gain records it shares with the gain
// pages, without a window.

#include "WebLink.h"
#include "BasicRules.h"
#include "ViewRules.h"

#include <QTest>

#include <cstring>

namespace {

// Fills the record so that neighbouring bytes differ, each 5 above the one before modulo 256:
// 0x21, 0x26, 0x2B and so on. A byte that is cleared, shifted or swapped on the way to the written
// record then shows up in a comparison. The knob word is set last, because the loop runs over it
// too.
qox::tagFBL patternedFbl(quint16 knob)
{
    qox::tagFBL f;
    auto *raw = reinterpret_cast<quint8 *>(&f);
    for (int i = 0; i < int(sizeof f); ++i)
        raw[i] = quint8(0x21 + i * 5);
    f.nKnob = knob;
    return f;
}

QByteArray bytes(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

} // namespace

class TestViewRules : public QObject {
    Q_OBJECT
private slots:
    // The written basic record is the cached one byte for byte except the
    // knob word (the three fields, nothing else) and the three gains.
    void basicRecordCarriesEveryOtherByte_data()
    {
        QTest::addColumn<int>("cachedKnob");
        QTest::addColumn<int>("roll");
        QTest::addColumn<int>("yaw");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("writtenKnob");
        // Each item index takes two bits: roll from bit 2, yaw from bit 4, pitch from bit 6. Here
        // 1, 2 and 0 give 4 + 32 = 0x24, although every bit of the cached word was set. In the
        // next row -1 is stored as 3, which gives 12 + 128 = 0x8C.
        QTest::newRow("bit 15 and stray bits dropped") << 0xFFFF << 1 << 2 << 0 << ((1 << 2) | (2 << 4));
        QTest::newRow("no current item goes back as 3") << 0x8000 << -1 << 0 << 2 << ((3 << 2) | (2 << 6));
        QTest::newRow("all INH") << 0x80FC << 0 << 0 << 0 << 0;
    }
    void basicRecordCarriesEveryOtherByte()
    {
        QFETCH(int, cachedKnob);
        QFETCH(int, roll);
        QFETCH(int, yaw);
        QFETCH(int, pitch);
        QFETCH(int, writtenKnob);
        const qox::tagFBL cached = patternedFbl(quint16(cachedKnob));
        const qox::tagFBL out = basic::fblToWrite(cached, roll, yaw, pitch, 210, 220, 230);
        QCOMPARE(out.nKnob, quint16(writtenKnob));
        QCOMPARE(out.nRollGain, 210);
        QCOMPARE(out.nYawGain, 220);
        QCOMPARE(out.nPitchGain, 230);
        // Bytes 2 to 6, and below those from 19 to 34, must equal the cached record. The gains are
        // compared by field because they are meant to change.
        QCOMPARE(bytes(&out, 35).mid(2, 5), bytes(&cached, 35).mid(2, 5));
        QCOMPARE(bytes(&out, 35).mid(19), bytes(&cached, 35).mid(19));
    }

    void attitudeRecord()
    {
        qox::tagHighFreqKnob cached{0xC0FF, 1, 2, 3};
        const qox::tagHighFreqKnob out = basic::hfKnobToWrite(cached, 2, -1, 1, 40, 50, 60);
        // The attitude knob word packs its three items from bit 0 upwards, not from bit 2 as the
        // basic one does: 2 + 12 + 16 = 0x1E. None of the bits set in the cached 0xC0FF survive.
        QCOMPARE(out.nKnob, quint16(2 | (3 << 2) | (1 << 4)));
        QCOMPARE(out.nPitchGain, 40);
        QCOMPARE(out.nRollGain, 50);
        QCOMPARE(out.nVerticalGain, 60);
    }

    void onlineHelpLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("link");
        // An address becomes a link only with an http or https scheme and a host; the other rows
        // yield an empty string. The scheme is matched without regard to case but kept as typed,
        // and characters special to HTML are escaped, so an address cannot end the attribute
        // early.
        QTest::newRow("https") << "https://h.example.org/a?b=1&c=2"
                               << "<a href=\"https://h.example.org/a?b=1&amp;c=2\">Help</a>";
        QTest::newRow("http, upper-case scheme") << "HTTP://h.example.org/"
                                                 << "<a href=\"HTTP://h.example.org/\">Help</a>";
        QTest::newRow("quote and bracket escaped") << "http://h.example.org/\"><b>x"
                                                   << "<a href=\"http://h.example.org/&quot;&gt;&lt;b&gt;x\">Help</a>";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("relative") << "help/view.html" << "";
    }
    void onlineHelpLink()
    {
        QFETCH(QString, address);
        QFETCH(QString, link);
        QCOMPARE(weblink::webAnchor(address, QStringLiteral("Help")), link);
    }

    void centimetres_data()
    {
        QTest::addColumn<float>("metres");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.1 m") << 0.1f << "10";
        // The text keeps six significant digits, not six decimals: 12.3456789 becomes 12.3457.
        // That also hides the float error in 0.1f.
        QTest::newRow("six digits") << 0.123456789f << "12.3457";
        QTest::newRow("negative") << -0.3f << "-30";
        QTest::newRow("zero") << 0.0f << "0";
    }
    void centimetres()
    {
        QFETCH(float, metres);
        QFETCH(QString, text);
        QCOMPARE(view::centimetresText(metres), text);
    }

    void channelRows()
    {
        qox::tagRcChannels rc;
        memset(&rc, 0, sizeof rc);
        // Function 1 stands at indexes 0 and 6, and the later one wins, so row A shows 70 and not
        // 10. Functions 0, 6, 9 and 65535 belong to no row, and a row whose function is not
        // assigned is marked absent; its value is not compared.
        const int functions[10] = {1, 0, 6, 9, 5, 8, 1, 7, 65535, 3};
        for (int k = 0; k < 10; ++k) {
            rc.channel[k].nFunction = quint16(functions[k]);
            rc.channel[k].nPosition = qint16(10 * (k + 1));
        }
        const view::ChannelRows rows = view::channelRows(rc);
        // Rows A, E, R, U, T, X2, X3.
        const bool present[7] = {true, false, true, false, true, true, true};
        const int values[7] = {70, 0, 100, 0, 50, 80, 60};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(rows.present[i], present[i]);
            if (present[i])
                QCOMPARE(int(rows.value[i]), values[i]);
        }
        // Positions are limited to the range -1000 to 1000, both ends included.
        QCOMPARE(view::channelText(1001), QString("1000"));
        QCOMPARE(view::channelText(-32768), QString("-1000"));
        QCOMPARE(view::channelText(-1000), QString("-1000"));
    }
};

QTEST_GUILESS_MAIN(TestViewRules)
#include "tst_view_rules.moc"

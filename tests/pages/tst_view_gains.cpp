// The gain group of the View page against the simulated controller: the
// two gain records written byte for byte on Enter and on a knob choice,
// typing protected from the poll, the remote-adjust bit, what a new port
// opening resets, and the online-help link.

#include "ViewFixture.h"
#include "DesktopStub.h"

#include "qAppModel.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

using namespace view_test;

class TestViewGains : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase() { startPage(); }
    void cleanupTestCase() { r.stop(); }
    void init() { startTest(); }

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
        if (fblKnob >= 0)
            QVERIFY(r.waitFrames(0x0282, from));
        r.settle(); // for frames that must not come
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

    void lockedBoxesLookLocked_data() { gain_rig::addLockedLookRows(); }
    void lockedBoxesLookLocked() { gain_rig::checkLockedLook(r, page); }

    void lockDropsTypedValue_data() { gain_rig::addLockRows(); }
    void lockDropsTypedValue() { gain_rig::checkLockDropsTypedValue(r, page); }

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
        // Nothing to compare with yet, and nothing that could be written.
        QVERIFY(!red("SB_ElevFB"));
        QVERIFY(!child<QLabel>("label_tip")->isVisibleTo(page));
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

    // Until a record has come on this port opening its boxes are not
    // compared with the cache, which may hold anything: no red box and no
    // call to press Enter in boxes that cannot be edited.
    void recordNotYetReceivedIsNotMarked()
    {
        QVERIFY(deliverGains());
        r.sim.dropReplies(0x0281, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->fblReceived());
        memset(&uvo::GlobalDataCache::_instance->fbl, 0xEE, sizeof(qox::tagFBL));
        QVERIFY(deliver(0x0284, hfRecord(0x8000, 150, 160, 170)));
        QVERIFY(!page->fblReceived());
        for (const char *name : {"SB_AileFB", "SB_ElevFF", "SB_ElevFB"})
            QVERIFY2(!red(name), name);
        QVERIFY(!child<QLabel>("label_tip")->isVisibleTo(page));
        // The attitude boxes, received, are still compared.
        typeInto("Roll_Gain", "222");
        QVERIFY(red("Roll_Gain"));
        QVERIFY(child<QLabel>("label_tip")->isVisibleTo(page));
    }

    // --- online help ---------------------------------------------------------------------

    void onlineHelp_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("handedOn"); // a click hands the link to the desktop
        QTest::newRow("address") << 0 << "https://help.example.org/view?lang=en&x=1" << true
                                 << "https://help.example.org/view?lang=en&x=1" << true;
        QTest::newRow("empty") << 0 << "" << false << "" << false;
        QTest::newRow("quote") << 0 << "http://a.example.org/\" onclick=\"x" << true
                               << "http://a.example.org/\" onclick=\"x" << false;
        QTest::newRow("file scheme") << 0 << "file:///etc/passwd" << false << "" << false;
        QTest::newRow("failed request") << 1 << "https://help.example.org/" << true
                                        << "https://help.example.org/view?lang=en&x=1" << true;
    }
    void onlineHelp()
    {
        QFETCH(int, code);
        QFETCH(QString, address);
        QFETCH(bool, shown);
        QFETCH(QString, href);
        QFETCH(bool, handedOn);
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
        const QString problem = clickOnDesktopWithoutBrowser(label, href, handedOn);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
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

QTEST_MAIN(TestViewGains)
#include "tst_view_gains.moc"

// The mixer page and the motor test dialog against the simulated controller.

#include "PageRig.h"
#include "LogCapture.h"
#include "qAircraft.h"
#include "qMotorTestDlg.h"
#include "WaitBound.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

using rig::Rig;

namespace {

qox::tagSwash swashRecord(uint8_t code)
{
    qox::tagSwash s;
    s.nMixerCode = code;
    // A recognisable table: motor m, axis a holds (m * 10 + a) with the sign
    // alternating, so carried-through bytes are easy to tell from zeros.
    for (int m = 0; m < 8; ++m)
        for (int a = 0; a < 4; ++a)
            s.motor[m][a] = int8_t(((m + a) % 2 ? -1 : 1) * (m * 10 + a + 1));
    return s;
}

} // namespace

class TestAircraft : public QObject {
    Q_OBJECT
private:
    Rig r;
    qAircraft *page = nullptr;

    template <class T>
    T *child(const char *name) const
    {
        return rig::child<T>(page, name);
    }
    // Delivers a mixer reply and waits until the page has taken it.
    void deliver(uint8_t code)
    {
        if (page->mixerType() == code) { // make the arrival observable
            r.reply(uvo::cmd_swash_ack, rig::bytesOf(swashRecord(99)));
            QVERIFY(QTest::qWaitFor([&] { return page->mixerType() == 99; }, testwait::kEventMs));
        }
        r.reply(uvo::cmd_swash_ack, rig::bytesOf(swashRecord(code)));
        QVERIFY(QTest::qWaitFor([&] { return page->mixerType() == code && page->swashReceived(); }, testwait::kEventMs));
    }
    QString checkedName() const
    {
        QAbstractButton *b = child<QRadioButton>("RB_4M")->group()->checkedButton();
        return b ? b->objectName() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(r.start());
        page = new qAircraft(r.container.get(), 0, 0, 0);
        r.container->addTabPage(page);
        r.container->show();
        QVERIFY(r.open());
    }
    void cleanupTestCase() { r.stop(); }

    void enteringSendsOneRead()
    {
        const int from = r.mark();
        r.container->focusPage(0);
        QVERIFY(r.waitFrames(uvo::cmd_swash_read, from));
        r.settle();
        const auto reads = r.frames(uvo::cmd_swash_read, from);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads[0].bytes.size(), 34);
        QCOMPARE(reads[0].status, quint16(0x8000));
    }

    void replyCodeShowsButtonTabAndTable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("tableEnabled");
        QTest::newRow("quad I") << 1 << "RB_4M" << 0 << false;
        QTest::newRow("quad X") << 2 << "RB_4M_X" << 0 << false;
        QTest::newRow("hexa IY") << 4 << "RB_Y6" << 0 << false;
        QTest::newRow("hexa Y") << 8 << "RB_Y6_X" << 0 << false;
        QTest::newRow("hexa I") << 16 << "RB_6M" << 0 << false;
        QTest::newRow("hexa V") << 32 << "RB_6M_X" << 0 << false;
        QTest::newRow("octo I") << 64 << "RB_8M" << 0 << false;
        QTest::newRow("octo V") << 128 << "RB_8M_X" << 0 << false;
        QTest::newRow("8M_UD") << 17 << "RB_8MUD" << 0 << false;
        QTest::newRow("octo X") << 18 << "RB_X8" << 0 << false;
        QTest::newRow("custom") << 20 << "RB_CUSTOMIZE" << 1 << true;
        // Unknown codes change nothing: the quad X shown before stays.
        QTest::newRow("none") << 255 << "RB_4M_X" << 0 << false;
        QTest::newRow("unknown") << 7 << "RB_4M_X" << 0 << false;
    }
    void replyCodeShowsButtonTabAndTable()
    {
        QFETCH(int, code);
        QFETCH(QString, checked);
        QFETCH(int, tab);
        QFETCH(bool, tableEnabled);
        deliver(2);
        deliver(uint8_t(code));
        QCOMPARE(checkedName(), checked);
        QCOMPARE(child<QTabWidget>("qAircraft_tabWidget")->currentIndex(), tab);
        QCOMPARE(child<QoxSpinBox>("Param_1")->isEnabled(), tableEnabled);
        QCOMPARE(page->mixerType(), code);
        if (code == 20) {
            const qox::tagSwash s = swashRecord(20);
            for (int k = 1; k <= 32; ++k)
                QCOMPARE(child<QoxSpinBox>(qPrintable(QString("Param_%1").arg(k)))->value(),
                         int(s.motor[(k - 1) / 4][(k - 1) % 4]));
        }
    }

    void buttonWritesItsCodeOverTheCachedRecord_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("RB_4M") << "RB_4M" << 1;
        QTest::newRow("RB_4M_X") << "RB_4M_X" << 2;
        QTest::newRow("RB_Y6") << "RB_Y6" << 4;
        QTest::newRow("RB_Y6_X") << "RB_Y6_X" << 8;
        QTest::newRow("RB_6M") << "RB_6M" << 16;
        QTest::newRow("RB_6M_X") << "RB_6M_X" << 32;
        QTest::newRow("RB_8M") << "RB_8M" << 64;
        QTest::newRow("RB_8M_X") << "RB_8M_X" << 128;
        QTest::newRow("RB_8MUD") << "RB_8MUD" << 17;
        QTest::newRow("RB_X8") << "RB_X8" << 18;
    }
    void buttonWritesItsCodeOverTheCachedRecord()
    {
        QFETCH(QString, button);
        QFETCH(int, code);
        rig::BoxLog boxes;
        boxes.install();
        deliver(code == 2 ? 1 : 2);
        const int from = r.mark();
        child<QRadioButton>(qPrintable(button))->click();
        QVERIFY(r.waitFrames(uvo::cmd_swash_write, from));
        const auto f = r.frames(uvo::cmd_swash_write, from).first();
        QCOMPARE(f.bytes.size(), 67);
        QCOMPARE(f.length, quint16(63));
        QCOMPARE(f.status, quint16(0x8000));
        QCOMPARE(int(quint8(f.params()[0])), code);
        // The motor table of the controller's record goes back untouched.
        const qox::tagSwash cached = swashRecord(code == 2 ? 1 : 2);
        QCOMPARE(f.params().mid(1), rig::bytesOf(cached.motor, 32));
        // The controller echoes the record it stored; the page takes it.
        QTRY_COMPARE_WITH_TIMEOUT(page->mixerType(), code, testwait::kEventMs);
    }

    void customWriteCarriesTheTable()
    {
        deliver(20);
        child<QoxSpinBox>("Param_5")->setValue(-77);
        // An edited cell is drawn red until the controller agrees.
        QVERIFY(child<QoxSpinBox>("Param_5")->styleSheet().contains("red"));
        QVERIFY(child<QoxSpinBox>("Param_6")->styleSheet().contains("black"));
        const int from = r.mark();
        QTest::keyClick(child<QoxSpinBox>("Param_5"), Qt::Key_Return);
        QVERIFY(r.waitFrames(uvo::cmd_swash_write, from));
        const QByteArray p = r.frames(uvo::cmd_swash_write, from).first().params();
        QCOMPARE(int(quint8(p[0])), 20);
        qox::tagSwash expected = swashRecord(20);
        expected.motor[1][0] = -77;
        QCOMPARE(p.mid(1), rig::bytesOf(expected.motor, 32));
    }

    void gimbalNotice_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("notices");
        QTest::newRow("quad to octo") << 2 << QStringList{"RB_8M"} << 1;
        QTest::newRow("octo then octo") << 2 << QStringList{"RB_8M", "RB_8M_X"} << 1;
        QTest::newRow("octo to quad") << 64 << QStringList{"RB_4M"} << 0;
        QTest::newRow("octo X to custom") << 18 << QStringList{"RB_CUSTOMIZE"} << 1;
        QTest::newRow("quad to custom") << 1 << QStringList{"RB_CUSTOMIZE"} << 0;
    }
    void gimbalNotice()
    {
        QFETCH(int, read);
        QFETCH(QStringList, clicks);
        QFETCH(int, notices);
        rig::BoxLog boxes;
        boxes.install();
        deliver(uint8_t(read));
        // The notice depends on the code in force, not on what the
        // controller echoes: keep the echoes away.
        r.sim.dropReplies(uvo::cmd_swash_ack, clicks.size());
        for (const QString &name : clicks)
            child<QRadioButton>(qPrintable(name))->click();
        r.settle();
        r.sim.clearFaults();
        QCOMPARE(boxes.boxes.size(), notices);
        for (const auto &b : boxes.boxes)
            QCOMPARE(b.text, QString("The gimbal function has been closed in order to prevent the motor from rotating!"));
    }

    void defaultSendsTheRestoreFrame()
    {
        deliver(2);
        const int from = r.mark();
        child<QPushButton>("pushButton")->click();
        QVERIFY(r.waitFrames(uvo::cmd_swash_read, from));
        const auto f = r.frames(uvo::cmd_swash_read, from).first();
        QCOMPARE(f.bytes.size(), 60);
        QCOMPARE(f.length, quint16(56));
        QCOMPARE(f.status, quint16(0x4000));
        QCOMPARE(f.bytes.mid(30, 26), QByteArray(26, '\0'));
    }

    void wrongLengthIsLoggedAndDropped()
    {
        deliver(2);
        LogCapture log;
        r.reply(uvo::cmd_swash_ack, rig::bytesOf(swashRecord(20)) + QByteArray(1, '\0'));
        QVERIFY(QTest::qWaitFor([&] { return log.text.contains("Ack Len:65,desire Len:64 ,ID = 0x020a"); }, testwait::kEventMs));
        QCOMPARE(page->mixerType(), 2);
        QCOMPARE(checkedName(), QString("RB_4M_X"));
    }

    // Before the controller's record has arrived on this port opening, the
    // mixer cannot be written: the buttons are disabled and a commit asks for
    // the record instead of sending a made-up one.
    void noWriteBeforeTheRecordArrives()
    {
        r.sim.dropReplies(uvo::cmd_swash_ack, -1);
        QVERIFY(r.reopen());
        QVERIFY(!page->swashReceived());
        QVERIFY(!child<QRadioButton>("RB_4M")->isEnabled());
        const int from = r.mark();
        QMetaObject::invokeMethod(page, "OnConfigure");
        QVERIFY(r.waitFrames(uvo::cmd_swash_read, from));
        r.settle();
        QVERIFY(r.frames(uvo::cmd_swash_write, from).isEmpty());
        r.sim.clearFaults();
        deliver(1);
        QVERIFY(child<QRadioButton>("RB_4M")->isEnabled());
    }

    void motorTestGate_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("dialogRuns");
        QTest::newRow("not connected") << false << 0 << "Info" << false;
        QTest::newRow("decline") << true << 1 << "Warnings" << false;
        QTest::newRow("escape") << true << -1 << "Warnings" << false;
        QTest::newRow("agree") << true << 0 << "Warnings" << true;
    }
    void motorTestGate()
    {
        QFETCH(bool, connected);
        QFETCH(int, answer);
        QFETCH(QString, title);
        QFETCH(bool, dialogRuns);
        deliver(16);
        qConnector *link = SingletonEx<qConnector>::_instance;
        const uint8_t saved = link->bConnected;
        link->bConnected = connected ? 1 : 0;
        rig::BoxLog boxes;
        boxes.answer = answer;
        boxes.install();
        bool ran = false;
        QTimer::singleShot(0, page, [&] {
            if (page->motorTestDialog()->isVisible()) {
                ran = true;
                page->motorTestDialog()->findChild<QPushButton *>("BTN_CLOSE")->click();
            }
        });
        child<QPushButton>("BTN_MOTOR_TEST_2")->click();
        link->bConnected = saved;
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, title);
        if (!connected)
            QCOMPARE(boxes.boxes[0].text, QString("Please connect to the controller!"));
        else
            QCOMPARE(boxes.boxes[0].buttons, (QStringList{"Agree", "Decline"}));
        QCOMPARE(ran, dialogRuns);
        if (dialogRuns) // the dialog was set up for the hexa-rotor in force
            QCOMPARE(page->motorTestDialog()->aircraftPicture(), QString(":/mult/Motor/res/mult/Motor/6m.png"));
    }

    // The help tells the user where Motor Test is. For every mixer code the
    // page is driven to, it notes which mixer button is checked, whether the
    // user can see that button, and whether Motor Test is shown. Wherever the
    // help mentions Motor Test it says "only", names every mixer the user
    // can choose that goes without it, and names no mixer button the page
    // never shows (the user could not follow such a lead). The help of a
    // mixer that shows the button mentions it; that of one without, never.
    void helpSaysWhichMixersOfferMotorTest()
    {
        const QString motorTest = child<QPushButton>("BTN_MOTOR_TEST_2")->text();
        QStringList withButton;        // help keys of the mixers that show Motor Test
        QStringList withoutButton;     // help keys of those without it
        QStringList choosableWithout;  // texts of the buttons the user sees, without Motor Test
        QStringList neverShown;        // texts of the mixer buttons the page hides
        for (int code : {1, 2, 4, 8, 16, 32, 64, 128, 17, 18, 20}) {
            deliver(uint8_t(code));
            const QAbstractButton *b = child<QRadioButton>("RB_4M")->group()->checkedButton();
            QVERIFY(b);
            bool shown = false;
            for (const QPushButton *p : page->findChildren<QPushButton *>())
                shown = shown || (p->text() == motorTest && p->isVisibleTo(page));
            (shown ? withButton : withoutButton) << b->whatsThis();
            if (!b->isVisibleTo(page))
                neverShown << b->text();
            else if (!shown)
                choosableWithout << b->text();
        }
        QVERIFY(!withButton.isEmpty());
        QVERIFY(!choosableWithout.isEmpty());

        // A mixer name as a whole: "Hexa-rotor I" is not found in "Hexa-rotor IY".
        auto names = [](const QString &text, const QString &name) {
            return QRegularExpression("(?<![\\w-])" + QRegularExpression::escape(name) + "(?![\\w-])")
                .match(text)
                .hasMatch();
        };
        const QDir docs(QCoreApplication::applicationDirPath() + "/doc/en_US");
        int mentions = 0;
        QStringList helpWithButton;
        for (const QString &name : docs.entryList({"Aircraft*.html"})) {
            QFile file(docs.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            const QString key = QFileInfo(name).completeBaseName();
            if (withoutButton.contains(key))
                QVERIFY2(!html.contains(motorTest), qPrintable(name));
            for (const QString &paragraph : html.split("<p>").mid(1)) {
                if (!paragraph.contains(motorTest))
                    continue;
                ++mentions;
                if (withButton.contains(key))
                    helpWithButton << key;
                QVERIFY2(paragraph.contains(" only "), qPrintable(name + ": " + paragraph));
                for (const QString &mixer : choosableWithout)
                    QVERIFY2(names(paragraph, mixer), qPrintable(name + " does not name " + mixer + ": " + paragraph));
                for (const QString &mixer : neverShown)
                    QVERIFY2(!names(paragraph, mixer), qPrintable(name + " names " + mixer + ": " + paragraph));
            }
        }
        QVERIFY(mentions > 0); // the page's own help explains it
        for (const QString &key : withButton)
            QVERIFY2(helpWithButton.contains(key), qPrintable(key));
    }
};

// The motor test dialog on its own, against the same simulator.
class TestMotorTest : public QObject {
    Q_OBJECT
private:
    Rig r;
    std::unique_ptr<qMotorTestDlg> dlg;

    QPushButton *button(int n) { return dlg->findChild<QPushButton *>(QString("BTN_%1").arg(n)); }
    int visibleMotors()
    {
        int n = 0;
        for (int i = 1; i <= 8; ++i)
            n += dlg->findChild<QWidget *>(QString("widget_%1").arg(i))->isVisibleTo(dlg.get()) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(r.start());
        QVERIFY(r.open());
        dlg.reset(new qMotorTestDlg(nullptr));
    }
    void cleanupTestCase()
    {
        dlg.reset();
        r.stop();
    }

    void aircraftType_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("motors");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("custom");
        QTest::newRow("none read") << 1 << -1 << 4 << "4m" << false;
        QTest::newRow("quad X") << 1 << 2 << 4 << "4mx" << false;
        QTest::newRow("hexa IY") << 1 << 4 << 6 << "y6" << false;
        QTest::newRow("hexa I") << 1 << 16 << 6 << "6m" << false;
        QTest::newRow("octo I") << 1 << 64 << 8 << "8m" << false;
        QTest::newRow("octo X") << 1 << 18 << 8 << "8mudx" << false;
        QTest::newRow("8M_UD") << 1 << 17 << 8 << "unknow" << true;
        QTest::newRow("custom") << 1 << 20 << 8 << "unknow" << true;
        QTest::newRow("255 keeps the picture") << 16 << 255 << 8 << "6m" << false;
    }
    void aircraftType()
    {
        QFETCH(int, before);
        QFETCH(int, code);
        QFETCH(int, motors);
        QFETCH(QString, picture);
        QFETCH(bool, custom);
        dlg->setAircraftType(before);
        dlg->setAircraftType(code);
        QCOMPARE(visibleMotors(), motors);
        QCOMPARE(dlg->aircraftPicture(), QString(":/mult/Motor/res/mult/Motor/%1.png").arg(picture));
        const QString text = dlg->findChild<QLabel *>("label_info")->text();
        QCOMPARE(text.contains("as customized"), custom);
        QVERIFY(text.contains("Abnormal Cases in Motor test"));
    }

    void pressAndReleaseSendOneStartAndOneStop()
    {
        dlg->setAircraftType(64);
        dlg->show();
        const int from = r.mark();
        const int tests = r.sim.motorTests().size();
        QTest::mousePress(button(3), Qt::LeftButton);
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from));
        QTest::mouseRelease(button(3), Qt::LeftButton);
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from, 2));
        r.settle();
        const auto frames = r.frames(uvo::cmd_motor_test, from);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].bytes.size(), 35);
        QCOMPARE(frames[0].length, quint16(31));
        QCOMPARE(frames[0].params(), QByteArray(1, '\x04'));
        QCOMPARE(frames[1].params(), QByteArray(1, '\0'));
        QCOMPARE(r.sim.motorTests().mid(tests), (QList<quint8>{0x04, 0x00}));
        dlg->hide();
    }

    // A motor must not keep running behind a dialog that went away while its
    // button was held.
    void closingWhileHeldStopsTheMotor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("close") << "close";
        QTest::newRow("hide") << "hide";
    }
    void closingWhileHeldStopsTheMotor()
    {
        QFETCH(QString, how);
        dlg->setAircraftType(2);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const int from = r.mark();
        QTest::mousePress(button(2), Qt::LeftButton);
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from));
        if (how == "escape")
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        else if (how == "close")
            dlg->close();
        else
            dlg->hide();
        QVERIFY(!dlg->isVisible());
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from, 2));
        r.settle();
        const auto frames = r.frames(uvo::cmd_motor_test, from);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].params(), QByteArray(1, '\x02'));
        QCOMPARE(frames[1].params(), QByteArray(1, '\0'));
        QVERIFY(!dlg->motorRunning());
    }

    // A held button that loses the keyboard focus (Tab, another window taking
    // over) is no longer down and gets no release of its own later: the
    // motor must stop at the focus change, once, not run on until the dialog
    // closes. The focus change is delivered as the application delivers it,
    // so the test does not depend on a window manager granting activation.
    void focusLeavingTheHeldButtonStopsTheMotor_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("tab to the next button") << int(Qt::TabFocusReason);
        QTest::newRow("another window activated") << int(Qt::ActiveWindowFocusReason);
    }
    void focusLeavingTheHeldButtonStopsTheMotor()
    {
        QFETCH(int, reason);
        dlg->setAircraftType(2);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const int from = r.mark();
        QTest::mousePress(button(1), Qt::LeftButton);
        QVERIFY(button(1)->isDown());
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from));
        QFocusEvent focusOut(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(button(1), &focusOut);
        QVERIFY(!button(1)->isDown());
        QTest::mouseRelease(button(1), Qt::LeftButton);
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from, 2));
        QVERIFY(!dlg->motorRunning());
        dlg->hide();
        r.settle();
        const auto frames = r.frames(uvo::cmd_motor_test, from);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].params(), QByteArray(1, '\x01'));
        QCOMPARE(frames[1].params(), QByteArray(1, '\0'));
    }

    // The dialog can go while it is still on screen (the program ends during
    // the test, its parent is deleted): no hide event reaches it then.
    void destroyingWhileHeldStopsTheMotor()
    {
        auto *doomed = new qMotorTestDlg(nullptr);
        doomed->setAircraftType(2);
        doomed->show();
        const int from = r.mark();
        QTest::mousePress(doomed->findChild<QPushButton *>("BTN_4"), Qt::LeftButton);
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from));
        delete doomed;
        QVERIFY(r.waitFrames(uvo::cmd_motor_test, from, 2));
        r.settle();
        const auto frames = r.frames(uvo::cmd_motor_test, from);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].params(), QByteArray(1, '\x08'));
        QCOMPARE(frames[1].params(), QByteArray(1, '\0'));
    }

    void closingWithoutAMotorSendsNothing()
    {
        dlg->show();
        const int from = r.mark();
        dlg->close();
        r.settle();
        QVERIFY(r.frames(uvo::cmd_motor_test, from).isEmpty());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestAircraft t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestMotorTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_aircraft.moc"

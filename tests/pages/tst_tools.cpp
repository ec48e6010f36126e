// The Tools page against the simulated controller: the form, the IMU
// read-outs, check and calibration, restore of the defaults, tips and the
// online-help link, and screenshots.

#include "ToolsRig.h"

#include "DesktopStub.h"
#include "LogCapture.h"
#include "ModalLoop.h"
#include "Plotter.h"
#include "PageContainers.h"
#include "SimReads.h"
#include "TransferDialogs.h"
#include "qAppModel.h"
#include "WaitBound.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>

#include <cstring>

using rig::child;

namespace {

// Builds the record of an IMU report as raw bytes: six floats, a progress byte and last the state
// byte, 26 bytes together. The state byte carries two numbers: the low four bits are the basic
// calibration and the high four bits the advanced one, so 0x31 means advanced 3 and basic 1. The
// defaults describe a controller that lies level and almost still, with 1 g on the Z axis, so a
// test that cares only for the state passes one argument.
QByteArray imuRecord(quint8 state, quint8 progress = 40, float gx = 0.1f, float gy = 0.2f, float gz = 0.3f,
                     float ax = 0.0f, float ay = 0.0f, float az = 1.0f)
{
    qox::tagImuStatus s;
    s.gyro[0] = gx;
    s.gyro[1] = gy;
    s.gyro[2] = gz;
    s.acc[0] = ax;
    s.acc[1] = ay;
    s.acc[2] = az;
    s.nProgress = progress;
    s.nState = state;
    return rig::bytesOf(s);
}

} // namespace

// One rig, with one window and one connection, serves all the tests. Qt Test runs the private
// slots in the order they are declared, so a test starts from whatever tab, calibration state and
// simulator record the one before it left behind. Tests that depend on the calibration display
// call neutral() first, and those that change the simulator or the application status set them
// back at their end.
class TestTools : public QObject {
    Q_OBJECT
private:
    rig::ToolsRig t;
    // Points at the page held by the rig. It is null until initTestCase() has started the rig, so
    // w() and text() must not be used before that.
    qToolsPage *page = nullptr;

    // Finds a child of the page by its type and its object name in the form. The names in the
    // tests are therefore part of what is checked: renaming a widget in the form breaks the
    // lookup.
    template <class T>
    T *w(const char *name) const { return child<T>(page, name); }
    QString text(const char *edit) const { return w<QLineEdit>(edit)->text(); }

    // Back to a known calibration display: basic idle, advanced ready, no
    // mark, nothing prompted; View in front.
    void neutral()
    {
        // One report is not enough, because a running calibration of one kind hides reports of the
        // other. The zeros end a basic calibration, 0x30 ends an advanced one and lets a later
        // request open its box again, and the last zero brings the basic state back to idle once
        // nothing hides it.
        for (quint8 s : {0x00, 0x00, 0x30, 0x00})
            QVERIFY(t.deliverImu(imuRecord(s)));
        // The tab and the box log are reset after the reports, since a report can itself bring
        // Tools to the front or open a box.
        t.frame->focusPage(0);
        t.boxes.boxes.clear();
    }
    void enterTools()
    {
        // Tools is tab 3 of the main window. Being in front matters to the tests: the page ticks,
        // polls the IMU and takes tips only while it is in view.
        t.frame->focusPage(3);
        QCOMPARE(t.frame->currentPage(), 3);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(t.start());
        page = t.page;
        // Application status 0 is the condition for starting. Later tests wait for the same value
        // after a reconnect, a parameter load or a restore, so that the traffic of that work does
        // not mix with the frames they count.
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        // The page's own polls answer with the simulator's record: keep it
        // still while reports are placed by hand.
        t.r.sim.setImuCalibration(0, 0x00);
    }
    void cleanupTestCase() { t.stop(); }
    // Qt Test calls this before each test function, and again before each data row. The box counts
    // in the tests rely on it, since they start from an empty log. Answer 0 presses the first
    // button of a box, which is Yes or OK here; 1 is the second and -1 stands for Escape. The
    // page's own state is not touched.
    void init()
    {
        t.r.sim.clearFaults();
        t.boxes.boxes.clear();
        t.boxes.answer = 0;
        t.fileRequests.clear();
        t.fileAnswer.clear();
    }

    // ------------------------------------------------------------- form

    void formTexts_data()
    {
        // The first column is the widget's object name and the second its English text. The row
        // label only serves the test output.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("export") << "pushButtonExport" << "Export Parameters";
        QTest::newRow("import") << "pushButtonImport" << "Import Parameters";
        QTest::newRow("restore") << "pushButton" << "Restore default settings";
        QTest::newRow("btu") << "BTN_RESET_BLUETOOTH_INFO" << "Reset BTU Info";
        QTest::newRow("check") << "PB_Check" << "Check IMU Status";
        QTest::newRow("basic") << "PB_Calibration" << "Basic Cali";
        QTest::newRow("advanced") << "PB_Calibration_2" << "Advanced Cali";
        QTest::newRow("plot") << "PB_Plot" << "plot";
        QTest::newRow("read log") << "pushButton_ReadLog" << "ReadLog";
        QTest::newRow("status caption") << "label_2" << "Status:";
        QTest::newRow("info value") << "label_63" << "12";
        QTest::newRow("novice") << "checkBox_Novice" << "Novice";
    }
    // The test reads the text through a button or a label, so a row may name only widgets of these
    // two kinds. For anything else the label cast gives null.
    void formTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        auto *widget = page->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        const QString shown = qobject_cast<QAbstractButton *>(widget)
            ? static_cast<QAbstractButton *>(widget)->text()
            : qobject_cast<QLabel *>(widget)->text();
        QCOMPARE(shown, text);
    }

    void formStructure()
    {
        QCOMPARE(page->objectName(), QStringLiteral("qToolsPage"));
        QCOMPARE(page->whatsThis(), QStringLiteral("tools"));
        QCOMPARE(w<QGroupBox>("groupBox_6")->title(), QStringLiteral("IMU Calibration"));
        QCOMPARE(w<QGroupBox>("groupBox_8")->title(), QStringLiteral("Gyroscope(degree/s)"));
        QCOMPARE(w<QGroupBox>("groupBox_7")->title(), QStringLiteral("Acceleration(g)"));
        // Help items are keys, never translated.
        QCOMPARE(w<QLabel>("label")->whatsThis(), QStringLiteral("IMU_Calibration"));
        QCOMPARE(w<QPushButton>("PB_Calibration")->whatsThis(), QStringLiteral("Basic_Calibration"));
        QCOMPARE(w<QPushButton>("PB_Calibration_2")->whatsThis(), QStringLiteral("Advance_Calibration"));
        QCOMPARE(w<QCheckBox>("checkBox_Normal")->whatsThis(), QStringLiteral("habits_normal"));
        // Only the basic calibration is offered.
        auto *tabs = w<QTabWidget>("tW_cali");
        // The Advanced tab is taken out of the tab widget while its button still exists, which is
        // why the advanced slot is called directly in advancedCalibration().
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Basic"));
        // isVisibleTo(page) asks whether the widget would show if the page did. Plain isVisible()
        // would be false for everything here while another tab is in front, and the check would
        // prove nothing.
        QVERIFY(!w<QPushButton>("PB_Calibration_2")->isVisibleTo(page));
        for (const char *hidden : {"groupBox_9", "groupBox_12", "groupBox_11", "groupBox_Habits", "label",
                                   "label_4", "label_tip", "label_onlinehelp", "pushButton_ReadLog",
                                   "BTN_RESET_BLUETOOTH_INFO"})
            QVERIFY2(!w<QWidget>(hidden)->isVisibleTo(page), hidden);
        // The bar's range ends at 100, so the progress byte of a report can be set as its value
        // without scaling: 63 in the record shows as 63.
        QCOMPARE(w<QProgressBar>("progressBar")->maximum(), 100);
        QVERIFY(!w<QProgressBar>("progressBar")->isTextVisible());
        // The plotter has no legend of its own in this check: its window title tells which curve
        // has which colour, so the text must match the drawing colours.
        QCOMPARE(t.page->plotter().windowTitle(),
                 QStringLiteral("orig0:red, cali0:darkRed, orig1:green, cali1:darkGreen, orig2:yellow, cali2:darkYellow"));
        QVERIFY(t.page->plotter().isWindow());
    }

    // Every layout of the form on a widget keeps the margins of 11 unless
    // the form gives others; rows nested in a layout add none.
    void formMargins_data()
    {
        // The object name of the layout comes first, then its four margins as text. Where a row
        // expects zeros, the layout has no margins of its own, either by the form's choice or
        // because it is nested in another layout.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("margins");
        const QString standard = "11, 11, 11, 11";
        const QString none = "0, 0, 0, 0";
        QTest::newRow("gridLayout_4 (Tools)") << "gridLayout_4" << standard;
        QTest::newRow("gridLayout_3 (IMU Calibration)") << "gridLayout_3" << standard;
        QTest::newRow("verticalLayout_4 (Basic tab)") << "verticalLayout_4" << standard;
        QTest::newRow("horizontalLayout_8 (Advanced tab)") << "horizontalLayout_8" << none;
        QTest::newRow("verticalLayout_3 (info)") << "verticalLayout_3" << standard;
        QTest::newRow("gridLayout_13 (Flight habits)") << "gridLayout_13" << standard;
        QTest::newRow("horizontalLayout_3 (gyroscope)") << "horizontalLayout_3" << "5, 8, 5, 3";
        QTest::newRow("gridLayout_2 (gyroscope Mod)") << "gridLayout_2" << "3, 8, 3, 3";
        QTest::newRow("horizontalLayout (acceleration)") << "horizontalLayout" << "5, 8, 5, 5";
        QTest::newRow("gridLayout (acceleration Mod)") << "gridLayout" << "3, 8, 3, 3";
        QTest::newRow("horizontalLayout_5 (compass)") << "horizontalLayout_5" << "3, 8, 3, 3";
        QTest::newRow("horizontalLayout_15 (compass Mod)") << "horizontalLayout_15" << "3, 8, 3, 3";
        QTest::newRow("horizontalLayout_7 (status row)") << "horizontalLayout_7" << none;
        QTest::newRow("horizontalLayout_4 (progress row)") << "horizontalLayout_4" << none;
    }
    void formMargins()
    {
        QFETCH(QString, layout);
        QFETCH(QString, margins);
        // The local string named layout does not hide the namespace here. Before a double colon,
        // C++ looks up only namespaces and types, so layout::marginsOf still finds the helper.
        QCOMPARE(layout::marginsOf(page, layout), margins);
    }

    void readOutsAreReadOnly()
    {
        for (const char *name : {"lineEdit_GX", "lineEdit_GY", "lineEdit_GZ", "lineEdit_G_MOD", "lineEdit_AX",
                                 "lineEdit_AY", "lineEdit_AZ", "lineEdit_A_MOD", "lineEdit_CX", "lineEdit_CY",
                                 "lineEdit_CZ", "lineEdit_C_MOD"}) {
            auto *e = w<QLineEdit>(name);
            // Both properties are needed: a read-only field that is enabled can still take the
            // focus and a selection, and a disabled one that is not read-only could be typed in as
            // soon as something enabled it.
            QVERIFY2(e->isReadOnly() && !e->isEnabled(), name);
            QCOMPARE(e->minimumWidth(), 55);
        }
    }

    // setChecked() does not emit clicked(), so the slots behind the two boxes do not run and
    // nothing is sent to the controller. Only the button group is at work: checking the second box
    // unchecks the first.
    void habitBoxesAreExclusive()
    {
        auto *novice = w<QCheckBox>("checkBox_Novice");
        auto *normal = w<QCheckBox>("checkBox_Normal");
        auto *group = page->findChild<QButtonGroup *>("buttonGroup");
        QVERIFY(group && group->exclusive());
        novice->setChecked(true);
        normal->setChecked(true);
        QVERIFY(!novice->isChecked());
        QVERIFY(normal->isChecked());
    }

    // Each button reaches one slot: one file dialog or one question per click.
    void buttonsReachOneSlot()
    {
        // A slot connected twice, once by its name and once in code, would run twice per click.
        // Two clicks must therefore give exactly two file requests, the first to save and the
        // second to open.
        QTest::mouseClick(w<QPushButton>("pushButtonExport"), Qt::LeftButton);
        QTest::mouseClick(w<QPushButton>("pushButtonImport"), Qt::LeftButton);
        QCOMPARE(t.fileRequests.size(), 2);
        QCOMPARE(t.fileRequests[0].mode, KelumFileChooser::Mode::Save);
        QCOMPARE(t.fileRequests[1].mode, KelumFileChooser::Mode::Open);
        QCOMPARE(t.fileRequests[0].filter, QStringLiteral("Config(*.kmlite)"));
        QVERIFY(t.fileRequests[0].caption.isEmpty());
        t.boxes.answer = 1; // "No"
        // The status is set to idle beforehand, so that finding it idle after the question shows
        // that answering No did not start a run. With Yes the page disables the button and sets
        // the status to busy, as restoreDefaults() shows.
        qAppModel::_instance->setOperationStatus(qAppModel::OPERATION_STATUS_IDLE);
        QTest::mouseClick(w<QPushButton>("pushButton"), Qt::LeftButton);
        QCOMPARE(t.boxes.boxes.size(), 1);
        QCOMPARE(t.boxes.boxes[0].title, QStringLiteral("Warning"));
        QVERIFY(w<QPushButton>("pushButton")->isEnabled());
        QCOMPARE(qAppModel::_instance->getOperationStatus(), int(qAppModel::OPERATION_STATUS_IDLE));
        // The slots connected by name, on the hidden widgets.
        w<QPushButton>("BTN_RESET_BLUETOOTH_INFO")->click();
        // The log already held the restore question, so one more box makes two. The hidden button
        // is pressed with click(), since a simulated mouse press needs a widget that is shown.
        QCOMPARE(t.boxes.boxes.size(), 2);
        QCOMPARE(t.boxes.boxes[1].text, QStringLiteral("Are you sure want to reset the BTU information ?"));
        QCOMPARE(t.boxes.boxes[1].buttons, (QStringList{"Yes", "No"}));
        for (const char *habit : {"checkBox_Normal", "checkBox_Novice"}) {
            // The mark is taken anew for each box, so that the frames of the first click are not
            // counted for the second.
            const int from = t.r.mark();
            w<QCheckBox>(habit)->click();
            t.r.settle();
            // A click either writes the flag, when the record has been received on this
            // connection, or asks for the record first. Which of the two happens depends on
            // earlier traffic, so the test adds both kinds and expects one frame in all.
            QCOMPARE(t.r.frames(uvo::cmd_can_flag_write, from).size()
                         + t.r.frames(uvo::cmd_can_flag_read, from).size(),
                     1);
        }
        // Counting from 0 takes in all the traffic recorded so far, so this holds only while no
        // earlier test has sent the reset. btuReset() does send it and must stay declared after
        // this test.
        QCOMPARE(t.r.frames(uvo::cmd_btu_reset, 0).size(), 0);
    }

    // ------------------------------------------------------------- IMU

    void pollsOnlyInView()
    {
        enterTools();
        QVERIFY(page->isTicking());
        // The mark comes after the page is entered, and the two ticks are made by hand, so the
        // test need not wait for the page's own timer.
        int from = t.r.mark();
        page->PageTick();
        page->PageTick();
        QVERIFY(t.r.waitFrames(uvo::cmd_imu_read, from, 2));
        // 34 bytes is the length of a frame without parameters. The other frame sizes in this file
        // follow from it: 34 + 21 = 55 for the BTU reset and 34 + 4 = 38 for a calibration start.
        QCOMPARE(t.r.frames(uvo::cmd_imu_read, from).first().bytes.size(), 34);
        t.frame->focusPage(0);
        QVERIFY(!page->isTicking());
        t.r.settle(); // a poll already on its way
        // The mark is taken only after the settling time. Taken before it, a poll sent just before
        // the tab changed would be counted as one sent out of view.
        from = t.r.mark();
        t.r.settle(700);
        QCOMPARE(t.r.frames(uvo::cmd_imu_read, from).size(), 0);
    }

    // The logged length is the record plus 31 bytes: 26 gives 57, which is accepted, 25 gives 56,
    // one short, and 9 gives 40 where 39 is wanted, one too long. So a record of the wrong length
    // is refused on either side, not just when it is cut off.
    void intake_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("logged");
        QTest::newRow("imu 57") << 0x0507 << 26 << true << QString();
        QTest::newRow("imu 56") << 0x0507 << 25 << false << "Ack Len:56,desire Len:57 ,ID = 0x0507";
        QTest::newRow("switch 40") << 0x029D << 9 << false << "Ack Len:40,desire Len:39 ,ID = 0x029d";
    }
    void intake()
    {
        QFETCH(int, id);
        QFETCH(int, recordSize);
        QFETCH(bool, shown);
        QFETCH(QString, logged);
        // A copy of the cached record from before the reply, to prove later that a refused frame
        // has not written even a part of itself into the cache.
        const QByteArray before = rig::bytesOf(Singleton<uvo::GlobalDataCache>::_instance->imuStatus);
        // Cutting to 25 bytes drops the state byte, the last of the record. The padding on the
        // next line adds zeros only if a row asks for more than the 26 bytes there are; for the
        // present rows it adds none.
        QByteArray record = imuRecord(0x01, 0, 3.5f, 0, 0).left(recordSize);
        record.append(QByteArray(recordSize - record.size(), '\0'));
        LogCapture log;
        // The spy must exist before the reply is sent, or an update that arrives quickly would be
        // missed.
        QSignalSpy updates(page, &qTabPage::devValueChanged);
        t.r.reply(quint16(id), record);
        if (shown) {
            QVERIFY(QTest::qWaitFor([&] { return updates.count() > 0; }, testwait::kEventMs));
            QCOMPARE(text("lineEdit_GX"), QStringLiteral("3.5"));
        } else {
            // The log line is the sign that the frame has been handled. Without waiting for it,
            // finding no update and an unchanged cache could just mean that the frame had not
            // arrived yet.
            QVERIFY(QTest::qWaitFor([&] { return log.text.contains(logged); }, testwait::kEventMs));
            QCOMPARE(updates.count(), 0);
            QCOMPARE(rig::bytesOf(Singleton<uvo::GlobalDataCache>::_instance->imuStatus), before);
        }
    }

    // The hidden BTU reset: 21 zero bytes, and the controller's answer.
    void btuReset()
    {
        // Answer 0 presses Yes in the question, which is box 0 of the log. The report of the
        // controller's answer is then box 1.
        t.boxes.answer = 0;
        const int from = t.r.mark();
        page->on_BTN_RESET_BLUETOOTH_INFO_clicked();
        QVERIFY(t.r.waitFrames(uvo::cmd_btu_reset, from));
        const auto frame = t.r.frames(uvo::cmd_btu_reset, from).first();
        QCOMPARE(frame.bytes.size(), 55);
        // params() is the part of the frame without the 34 bytes around it, here the 21 zeros.
        QCOMPARE(frame.params(), QByteArray(21, '\0'));
        QVERIFY(QTest::qWaitFor([&] { return t.boxes.boxes.size() == 2; }, testwait::kEventMs));
        QCOMPARE(t.boxes.boxes[1].text, QStringLiteral("Reset OK, Please re-power you main controller!"));
    }

    // A BTU acknowledgement of any length is reported.
    void btuAcknowledgement()
    {
        // This acknowledgement comes without a request and with 3 bytes. The page must not demand
        // a fixed length here, unlike with the IMU record in intake().
        t.r.reply(uvo::cmd_btu_reset_ack, QByteArray(3, '\x07'));
        QVERIFY(QTest::qWaitFor([&] { return t.boxes.boxes.size() == 1; }, testwait::kEventMs));
        QCOMPARE(t.boxes.boxes[0].text, QStringLiteral("Reset OK, Please re-power you main controller!"));
    }

    // Values are gyro X, Y, Z and acceleration X, Y, Z. Texts have the same order with the size of
    // the vector after each three. Gyro values show one decimal and accelerations two.
    void readOuts_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<QStringList>("texts");
        // The gyro size is the root of 0.0144 + 0.0064 + 0.0025, about 0.153, shown as 0.2. It is
        // worked out from the exact values: the rounded texts 0.1, -0.1 and 0.1 would give 0.17.
        QTest::newRow("level") << QList<float>{0.12f, -0.08f, 0.05f, 0.01f, -0.02f, 1.0f}
                               << QStringList{"0.1", "-0.1", "0.1", "0.2", "0.01", "-0.02", "1.00", "1.00"};
        // The limit itself still counts as a reading: exactly 6 g is shown as a number.
        QTest::newRow("6.0 shown") << QList<float>{0, 0, 0, 6.0f, 0, 0}
                                   << QStringList{"0.0", "0.0", "0.0", "0.0", "6.00", "0.00", "0.00", "6.00"};
        // Beyond 6 g in either direction the axis shows ERROR. The size is still worked out from
        // the received values: the root of 36.12 + 42.25 is 8.85.
        QTest::newRow("6.01 error") << QList<float>{0, 0, 0, 6.01f, 0, -6.5f}
                                    << QStringList{"0.0", "0.0", "0.0", "0.0", "ERROR", "0.00", "ERROR", "8.85"};
        // 3, 4 and 12 give the root of 169, so 13.0 can be checked by eye.
        QTest::newRow("gyro mod") << QList<float>{3, 4, 12, 0, 0, 1}
                                  << QStringList{"3.0", "4.0", "12.0", "13.0", "0.00", "0.00", "1.00", "1.00"};
    }
    void readOuts()
    {
        QFETCH(QList<float>, values);
        QFETCH(QStringList, texts);
        // Basic state 1 with progress 0 is a resting report, so nothing but the eight fields is of
        // interest.
        QVERIFY(t.deliverImu(imuRecord(0x01, 0, values[0], values[1], values[2], values[3], values[4], values[5])));
        const QStringList shown{text("lineEdit_GX"), text("lineEdit_GY"), text("lineEdit_GZ"), text("lineEdit_G_MOD"),
                                text("lineEdit_AX"), text("lineEdit_AY"), text("lineEdit_AZ"), text("lineEdit_A_MOD")};
        QCOMPARE(shown, texts);
    }

    void check_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<QString>("answer");
        const QString noNeed = "No need calibration.calibration procedure can be skipped.";
        const QString abnormal = "IMU works abnormally, please contact us or our agents.";
        const QString needed = "Calibration needed, pls click the button below to calibrate IMU.";
        // The acceleration size here is about 0.98 and no gyro axis is above 1, so the controller
        // counts as still and level enough.
        QTest::newRow("level") << QList<float>{0.1f, 0.2f, -0.3f, 0.01f, 0.02f, 0.98f} << noNeed;
        // A size of 2.2 g is too far from 1 g for a controller at rest. It gives the stronger
        // answer, while 0.8 g further down still asks for a calibration.
        QTest::newRow("2.2 g") << QList<float>{0, 0, 0, 0, 0, 2.2f} << abnormal;
        QTest::newRow("gyro 1.06") << QList<float>{1.06f, 0, 0, 0, 0, 1} << needed;
        // The check judges the text shown and not the exact value. 1.05 as a float lies just below
        // 1.05 and is shown as 1.0, which passes, while 1.06 in the row above is shown as 1.1 and
        // does not.
        QTest::newRow("gyro 1.05 shown 1.0") << QList<float>{0, 1.05f, 0, 0, 0, 1} << noNeed;
        QTest::newRow("0.8 g") << QList<float>{0, 0, 0, 0, 0, 0.8f} << needed;
        // 7 g is beyond the display limit, so the axis reads ERROR and counts as 0. The total is
        // then 0 g, which asks for a calibration; taken as 7 g it would be called abnormal.
        QTest::newRow("ERROR axis counts 0") << QList<float>{0, 0, 0, 7.0f, 0, 0} << needed;
    }
    void check()
    {
        QFETCH(QList<float>, values);
        QFETCH(QString, answer);
        // Basic state 1 also enables the check button, which is disabled while the basic state is
        // idle or calibrating.
        QVERIFY(t.deliverImu(imuRecord(0x01, 0, values[0], values[1], values[2], values[3], values[4], values[5])));
        const int from = t.r.mark();
        QTest::mouseClick(w<QPushButton>("PB_Check"), Qt::LeftButton);
        QCOMPARE(t.boxes.boxes.size(), 1);
        QCOMPARE(t.boxes.boxes[0].title, QStringLiteral("Info"));
        QCOMPARE(t.boxes.boxes[0].text, answer);
        QCOMPARE(t.boxes.boxes[0].buttons, QStringList{"OK"});
        // The check only judges what is shown. The short wait gives a wrongly sent calibration
        // start the time to turn up in the recording.
        t.r.settle(100);
        QCOMPARE(t.r.frames(uvo::cmd_imu_cali_start, from).size(), 0);
    }

    // The status byte as the controller reports it, after a neutral start.
    void statusByte_data()
    {
        // The reports of a row are delivered in order after neutral(), and the other columns
        // describe the display after the last one. mark is the finished sign, buttons the state of
        // check and basic calibration, front whether Tools has come to the front, and requestBoxes
        // how often the user was asked for the advanced calibration.
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("advanced");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<bool>("front");
        QTest::addColumn<int>("requestBoxes");
        // The starting point of all rows: neutral() leaves basic idle and advanced ready, and a
        // further zero changes nothing.
        QTest::newRow("basic idle") << QList<int>{0x00} << "idle" << "ready" << false << false << false << 0;
        QTest::newRow("basic ready") << QList<int>{0x01} << "ready" << "ready" << false << true << false << 0;
        QTest::newRow("basic calibrating") << QList<int>{0x01, 0x02} << "calibrating" << "ready" << false << false << false << 0;
        // The mark needs the step from 2 back to 1. State 1 alone, as two rows above, means ready
        // without a calibration having finished.
        QTest::newRow("basic done: mark") << QList<int>{0x01, 0x02, 0x01} << "ready" << "ready" << true << true << false << 0;
        // Low values above 2 are ignored, so the display stays as the first report left it.
        QTest::newRow("basic 3..15 no change") << QList<int>{0x01, 0x03, 0x07, 0x0F} << "ready" << "ready" << false << true << false << 0;
        QTest::newRow("mark gone when calibrating again") << QList<int>{0x01, 0x02, 0x01, 0x02} << "calibrating" << "ready" << false << false << false << 0;
        QTest::newRow("advanced 1: front") << QList<int>{0x10} << "idle" << "calibrating" << false << false << true << 0;
        // Both 1 and 2 show as calibrating, but only the step to 1 brings Tools to the front. A
        // run first seen at 2 leaves the user on the current tab.
        QTest::newRow("advanced 2 from ready") << QList<int>{0x20} << "idle" << "calibrating" << false << false << false << 0;
        QTest::newRow("advanced 1 then 2: front") << QList<int>{0x10, 0x20} << "idle" << "calibrating" << false << false << true << 0;
        // While the advanced calibration runs, the low four bits are not looked at. The 1 in 0x11
        // would otherwise turn the basic state to ready and enable the buttons.
        QTest::newRow("basic ignored in advanced") << QList<int>{0x10, 0x11} << "idle" << "calibrating" << false << false << true << 0;
        // 0x31 ends the advanced calibration, but its low 1 is still passed over in that same
        // report, so basic stays idle and the buttons stay disabled.
        QTest::newRow("advanced 3 after 2: mark") << QList<int>{0x10, 0x20, 0x31} << "idle" << "ready" << true << false << true << 0;
        // The same end without having passed 2 gives no mark, as the calibration has not gone
        // through its course.
        QTest::newRow("advanced 3 after 1: no mark") << QList<int>{0x10, 0x31} << "idle" << "ready" << false << false << true << 0;
        QTest::newRow("advanced 4..13 no change") << QList<int>{0x01, 0x41, 0xD1} << "ready" << "ready" << false << true << false << 0;
        // With no advanced calibration running, the low 2 wins over the high 1 in the same report:
        // basic starts to calibrate and Tools is not brought to the front.
        QTest::newRow("advanced ignored in basic") << QList<int>{0x01, 0x12} << "calibrating" << "ready" << false << false << false << 0;
        // A controller repeats its request with every report. The first one opens the box, and the
        // second finds the request already made. The low 1 is still taken, so basic is ready.
        QTest::newRow("request boxes once") << QList<int>{0xF1, 0xF1} << "ready" << "ready" << false << true << true << 1;
        // The 3 between the two requests ends the first one, so the next F counts as new and asks
        // again.
        QTest::newRow("request again after 3") << QList<int>{0xF1, 0x31, 0xF1} << "ready" << "ready" << false << true << true << 2;
    }
    void statusByte()
    {
        QFETCH(QList<int>, reports);
        QFETCH(QString, basic);
        QFETCH(QString, advanced);
        QFETCH(bool, mark);
        QFETCH(bool, buttons);
        QFETCH(bool, front);
        QFETCH(int, requestBoxes);
        // Needed for each row, since the result depends on the states that came before the row's
        // first report.
        neutral();
        for (int s : reports)
            QVERIFY(t.deliverImu(imuRecord(quint8(s))));
        QCOMPARE(w<QLabel>("label_3")->text(), basic);
        QCOMPARE(w<QLabel>("label_7")->text(), advanced);
        QCOMPARE(w<QLabel>("label_4")->isVisibleTo(page), mark);
        QCOMPARE(w<QPushButton>("PB_Check")->isEnabled(), buttons);
        QCOMPARE(w<QPushButton>("PB_Calibration")->isEnabled(), buttons);
        // neutral() has put tab 0 in front, so finding tab 3 here can only come from the reports.
        QCOMPARE(t.frame->currentPage() == 3, front);
        QCOMPARE(t.boxes.boxes.size(), requestBoxes);
        for (const auto &b : t.boxes.boxes)
            QCOMPARE(b.text, QStringLiteral("Please click the advanced calibration to calibrate the IMU."));
    }

    // The controller asks for the advanced calibration in an IMU report that
    // comes in one read with a log line; while the box that asks the user
    // is open, the window loads the parameters: every read is answered in
    // the box and the load succeeds. (The window loads when the connection
    // is declared, which in the field can come inside the box, in the same
    // session; the test starts that load itself, in the session the box
    // opened in, and does not reconnect.)
    void parameterLoadWhileTheImuBoxIsOpen()
    {
        neutral();
        enterTools();
        // Created before the request is sent, because the load starts and ends inside the box,
        // before control comes back to this function.
        QSignalSpy finished(uvo::qCmdQueue::_instance, &uvo::qCmdQueue::queuefinished);
        bool closedByLoad = false;
        t.boxes.whileOpen = [&] {
            t.frame->_loadAllParameters();
            // Keeps the box open and events running until the load has finished. The result tells
            // whether the load ended while the box was open.
            closedByLoad = runModalBox([&] { return !finished.isEmpty(); });
        };
        // The callback refers to variables of this function. It must be taken out on every way
        // out, also after a failed check, or a later box would call it with those variables gone.
        auto restore = qScopeGuard([this] { t.boxes.whileOpen = nullptr; });
        const QByteArray request = imuRecord(0xF0);
        // The page is in view and goes on polling. With the same record as the simulator's answer,
        // a poll repeats the request and does not cancel it, and a repeated request must not open
        // a second box.
        t.r.sim.setRecord(uvo::cmd_imu_ack, request);
        sendWithLogLine(t.r.sim, uvo::cmd_imu_ack, {QByteArray(1, '\0') + request}, 1);
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, testwait::kEventMs));
        QCOMPARE(t.boxes.boxes.size(), 1);
        QCOMPARE(t.boxes.boxes.first().text,
                 QStringLiteral("Please click the advanced calibration to calibrate the IMU."));
        QVERIFY(closedByLoad);
        // The first argument of queuefinished tells whether the queue ended well: finishing alone
        // would not show that the reads were answered.
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        // Puts the simulator's own calibration back to rest, so that polls in later tests do not
        // bring the request again.
        t.r.sim.setImuCalibration(0, 0x00);
    }

    // Without a controller the sensors and the calibration state are
    // unknown: the read-outs are emptied, and the check and the calibration
    // ask for a controller instead of judging or sending.
    void unpluggedImuIsEmptied()
    {
        neutral();
        enterTools();
        QVERIFY(t.deliverImu(imuRecord(0x01, 0, 0.3f, -0.1f, 0.2f, 0.01f, -0.02f, 0.99f)));
        // Goes from ready to calibrating with progress 40, so there is something to clear: filled
        // fields, a bar above zero and two disabled buttons.
        QVERIFY(t.deliverImu(imuRecord(0x02, 40, 0.3f, -0.1f, 0.2f, 0.01f, -0.02f, 0.99f)));
        QCOMPARE(w<QLabel>("label_3")->text(), QStringLiteral("calibrating"));
        // If a check fails while the cable is out, the function returns early and this puts it
        // back in, or the tests after it would run without a controller.
        auto plugBack = qScopeGuard([this] { QVERIFY(t.r.replug()); });
        t.r.unplug();
        for (const char *e : {"lineEdit_GX", "lineEdit_GY", "lineEdit_GZ", "lineEdit_G_MOD", "lineEdit_AX",
                              "lineEdit_AY", "lineEdit_AZ", "lineEdit_A_MOD"})
            QVERIFY2(text(e).isEmpty(), e);
        QCOMPARE(w<QLabel>("label_3")->text(), QStringLiteral("--"));
        QCOMPARE(w<QProgressBar>("progressBar")->value(), 0);
        t.boxes.answer = 0;
        for (const char *button : {"PB_Check", "PB_Calibration"}) {
            t.boxes.boxes.clear();
            // Both buttons were disabled by the calibration a moment ago. Without a controller
            // they are enabled again, so that a click can tell the user what is missing.
            QVERIFY2(w<QPushButton>(button)->isEnabled(), button);
            QTest::mouseClick(w<QPushButton>(button), Qt::LeftButton);
            QCOMPARE(t.boxes.boxes.size(), 1);
            QCOMPARE(t.boxes.boxes[0].title, QStringLiteral("Info"));
            QCOMPARE(t.boxes.boxes[0].text, QStringLiteral("Please connect to the controller!"));
            QCOMPARE(t.boxes.boxes[0].buttons, QStringList{"OK"});
        }
        // From here the test plugs in itself and checks the result, so the guard must not do it a
        // second time.
        plugBack.dismiss();
        // Taken before plugging in, so that a calibration start kept from the clicks above and
        // sent on the new connection would be found below.
        const int from = t.r.mark();
        QVERIFY(t.r.replug());
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        QVERIFY(t.deliverImu(imuRecord(0x01, 0, 0.3f, -0.1f, 0.2f, 0.01f, -0.02f, 0.99f)));
        QCOMPARE(text("lineEdit_GX"), QStringLiteral("0.3"));
        QCOMPARE(w<QLabel>("label_3")->text(), QStringLiteral("ready"));
        QCOMPARE(t.r.frames(uvo::cmd_imu_cali_start, from).size(), 0);
        t.frame->focusPage(0);
    }

    void progressFollowsTheReport()
    {
        neutral();
        QVERIFY(t.deliverImu(imuRecord(0x01, 0)));
        QVERIFY(t.deliverImu(imuRecord(0x02, 63)));
        QCOMPARE(w<QProgressBar>("progressBar")->value(), 63);
        // A report of ready with progress 90 still shows 0: the bar follows the progress byte only
        // while a calibration runs.
        QVERIFY(t.deliverImu(imuRecord(0x01, 90)));
        QCOMPARE(w<QProgressBar>("progressBar")->value(), 0);
    }

    // Too hot: the main window's warning, once per opening of the port.
    void hotControllerWarnsOncePerOpening()
    {
        neutral();
        // The warning is given once for each opening of the port. An earlier test may have used up
        // the one of the present opening, so the test begins with a new one.
        QVERIFY(t.r.reopen());
        for (int i = 0; i < 3; ++i)
            QVERIFY(t.deliverImu(imuRecord(0xE1)));
        QCOMPARE(t.boxes.boxes.size(), 1);
        QCOMPARE(t.boxes.boxes[0].title, QStringLiteral("Warning"));
        QVERIFY(t.boxes.boxes[0].text.startsWith("Temperature of MC is too high"));
        // neutral() had put tab 0 in front, so the warning also brings the user to Tools.
        QCOMPARE(t.frame->currentPage(), 3);
        QVERIFY(t.r.reopen());
        // One report is enough after the second opening: the port was opened anew, and the warning
        // is due again.
        QVERIFY(t.deliverImu(imuRecord(0xE1)));
        QCOMPARE(t.boxes.boxes.size(), 2);
    }

    void basicCalibration_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("sent");
        // 1 presses No and -1 closes the box without a button, as Escape does. Both must count as
        // a refusal.
        QTest::newRow("no") << 1 << false;
        QTest::newRow("escape") << -1 << false;
        QTest::newRow("yes") << 0 << true;
    }
    void basicCalibration()
    {
        QFETCH(int, answer);
        QFETCH(bool, sent);
        neutral();
        // neutral() leaves basic idle with the button disabled, and a click on it would do
        // nothing. State 1 enables it.
        QVERIFY(t.deliverImu(imuRecord(0x01)));
        t.boxes.answer = answer;
        const int from = t.r.mark();
        QTest::mouseClick(w<QPushButton>("PB_Calibration"), Qt::LeftButton);
        QCOMPARE(t.boxes.boxes.size(), 1);
        QCOMPARE(t.boxes.boxes[0].buttons, (QStringList{"Yes", "No"}));
        QCOMPARE(t.boxes.boxes[0].text, QStringLiteral("Please keep the main controller  stationary and horizontal "
                                                       "during calibration, or re-calibration is required."));
        if (!sent) {
            t.r.settle();
            QCOMPARE(t.r.frames(uvo::cmd_imu_cali_start, from).size(), 0);
            return;
        }
        QVERIFY(t.r.waitFrames(uvo::cmd_imu_cali_start, from));
        const QByteArray frame = t.r.frames(uvo::cmd_imu_cali_start, from).first().bytes;
        QCOMPARE(frame.size(), 38);
        // The four parameter bytes start at offset 30. The basic calibration has its value in the
        // first of them, the advanced one in the third, as advancedCalibration() checks.
        QCOMPARE(frame.mid(30, 4).toHex(' '), QByteArray("1f 00 00 00"));
        // The simulator runs its course; the page's polls follow it to the
        // finished mark.
        enterTools();
        // Short steps keep the wait small, but each state then lasts only a moment.
        t.r.sim.setCalibrationStepMs(20);
        bool sawCalibrating = false;
        // Each turn polls by hand and remembers whether calibrating was seen. Both are needed: the
        // page sets the mark only if it has itself seen the step from calibrating to ready, and by
        // the time the mark shows the label reads ready again.
        QVERIFY(QTest::qWaitFor([&] {
            page->PageTick();
            sawCalibrating = sawCalibrating || w<QLabel>("label_3")->text() == "calibrating";
            return sawCalibrating && w<QLabel>("label_4")->isVisibleTo(page);
        }, testwait::kEventMs));
        QCOMPARE(w<QLabel>("label_3")->text(), QStringLiteral("ready"));
        QVERIFY(w<QPushButton>("PB_Calibration")->isEnabled());
        t.r.sim.setImuCalibration(0, 0x00);
        t.frame->focusPage(0);
    }

    void advancedCalibration_data()
    {
        // One answer for each box in turn. The command goes out only after two times Yes, so the
        // boxes column also shows that a No to the first question ends the matter.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no") << QList<int>{1} << 1 << false;
        QTest::newRow("yes, no") << QList<int>{0, 1} << 2 << false;
        QTest::newRow("yes, yes") << QList<int>{0, 0} << 2 << true;
    }
    void advancedCalibration()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, boxes);
        QFETCH(bool, sent);
        // Takes the place of the rig's responder, which gives every box the same answer. The box
        // is logged first, so the size less one is the index of its answer. A box beyond the list
        // gets 1, No, and shows up as a wrong count instead of starting something.
        KelumMessageBox::setResponder([&](QMessageBox &box) {
            t.boxes.boxes << rig::BoxLog::Box{box.windowTitle(), box.text(), {}};
            box.buttons()[answers.value(t.boxes.boxes.size() - 1, 1)]->click();
        });
        const int from = t.r.mark();
        page->OnClickedCaliAdvanced();
        // Puts the rig's responder back as soon as the boxes are done, since the one above refers
        // to variables of this function.
        t.boxes.install();
        QCOMPARE(t.boxes.boxes.size(), boxes);
        t.r.settle();
        const auto frames = t.r.frames(uvo::cmd_imu_cali_start, from);
        QCOMPARE(frames.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(frames.first().bytes.mid(30, 4).toHex(' '), QByteArray("00 00 1f 00"));
        t.r.sim.setImuCalibration(0, 0x00);
    }

    // ------------------------------------------------------------- defaults

    void restoreDefaults()
    {
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        enterTools();
        auto *button = w<QPushButton>("pushButton");
        qAppModel::_instance->setOperationStatus(qAppModel::OPERATION_STATUS_IDLE);
        // init() has set the answer to 0, so the question is answered Yes within the click, and
        // the next lines already see the run started.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        QCOMPARE(qAppModel::_instance->getOperationStatus(), int(qAppModel::OPERATION_STATUS_BUSY));
        // The run ends with the main window's tip.
        auto *tip = w<QLabel>("label_tip");
        QVERIFY(QTest::qWaitFor([&] { return tip->isVisibleTo(page); }, testwait::kEventMs));
        QCOMPARE(tip->text(), QStringLiteral(" Reset OK.  "));
        QVERIFY(button->isEnabled());
        QCOMPARE(qAppModel::_instance->getOperationStatus(), int(qAppModel::OPERATION_STATUS_IDLE));
        // The tip lasts eight ticks: it is still there after seven and goes with the next one. No
        // events are processed between these calls, so the page's own timer cannot add a tick and
        // spoil the count.
        for (int i = 0; i < 7; ++i)
            page->PageTick();
        QVERIFY(tip->isVisibleTo(page));
        page->PageTick();
        QVERIFY(!tip->isVisibleTo(page));
        // The run's traffic may outlast the tip, and the next test must not start into it.
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
    }

    void leavingDuringTheRun()
    {
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        enterTools();
        auto *button = w<QPushButton>("pushButton");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        // The end of the run is told by a tip, and tips do not reach the page out of view. The
        // button therefore stays disabled after the run is over, until the page is entered again,
        // which also sets the status to idle.
        t.frame->focusPage(0);
        QVERIFY(QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == 0; }, testwait::kEventMs));
        QVERIFY(!button->isEnabled());
        enterTools();
        QVERIFY(button->isEnabled());
        QCOMPARE(qAppModel::_instance->getOperationStatus(), int(qAppModel::OPERATION_STATUS_IDLE));
    }

    // A tip that is not the end of a run of this page leaves the status.
    void foreignTip()
    {
        enterTools();
        // Busy is set here from outside, as if another part of the program were at work. The page
        // shows the tip but did not start that run, so it must not end it by setting the status to
        // idle.
        qAppModel::_instance->setOperationStatus(qAppModel::OPERATION_STATUS_BUSY);
        t.frame->showTipsMsg(QStringLiteral("something else"));
        QCOMPARE(w<QLabel>("label_tip")->text(), QStringLiteral("something else"));
        QVERIFY(w<QPushButton>("pushButton")->isEnabled());
        QCOMPARE(qAppModel::_instance->getOperationStatus(), int(qAppModel::OPERATION_STATUS_BUSY));
        // The status belongs to the whole program and not to this page, so it is put back for the
        // tests that follow.
        qAppModel::_instance->setOperationStatus(qAppModel::OPERATION_STATUS_IDLE);
        // Out of view no tip arrives.
        t.frame->focusPage(0);
        t.frame->showTipsMsg(QStringLiteral("not for the tools"));
        QCOMPARE(w<QLabel>("label_tip")->text(), QStringLiteral("something else"));
    }

    // ------------------------------------------------------------- online help

    void onlineHelp_data()
    {
        // url is what the address query has stored, and code its result, where 0 means success.
        // link is the expected label text, empty where nothing is shown.
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("handedOn"); // a click hands the link to the desktop
        // The ampersand of the address must stand as &amp; inside the link's markup, while the
        // click has to hand on the address as it was given.
        QTest::newRow("http") << "http://help.example/tools?a=1&b=2" << 0 << true
                              << "<a href=\"http://help.example/tools?a=1&amp;b=2\">OnLine Help</a>" << true;
        QTest::newRow("https") << "https://help.example/t" << 0 << true
                               << "<a href=\"https://help.example/t\">OnLine Help</a>" << true;
        // The quote and the angle brackets are escaped, so the address cannot end the link early
        // and stays within it. It is shown, but a click does not hand it on.
        QTest::newRow("quote escaped") << "http://h.example/\"><script>" << 0 << true
                                       << "<a href=\"http://h.example/&quot;&gt;&lt;script&gt;\">OnLine Help</a>"
                                       << false;
        QTest::newRow("empty") << "" << 0 << false << QString() << false;
        // Only http and https addresses become a link. With any other scheme the label stays
        // hidden, even though the query succeeded.
        QTest::newRow("file scheme") << "file:///etc/passwd" << 0 << false << QString() << false;
        QTest::newRow("script scheme") << "javascript:alert(1)" << 0 << false << QString() << false;
        QTest::newRow("code 1") << "http://help.example/t" << 1 << false << QString() << false;
    }
    void onlineHelp()
    {
        QFETCH(QString, url);
        QFETCH(int, code);
        QFETCH(bool, shown);
        QFETCH(QString, link);
        QFETCH(bool, handedOn);
        auto *label = w<QLabel>("label_onlinehelp");
        // The label is hidden and emptied first, so that a link from the row before cannot pass
        // for the result of this one.
        label->hide();
        label->clear();
        qAppModel::_instance->valueAt("online_help_tools_url") = url;
        // Called directly in the place of a finished query, so the test needs no network.
        page->onGetAddressResult(code);
        QCOMPARE(label->isVisibleTo(page), shown);
        if (!shown)
            return;
        QCOMPARE(label->text(), link);
        // The helper clicks the link without starting a browser and returns a description of what
        // went wrong, empty if the click did as expected.
        const QString problem = clickOnDesktopWithoutBrowser(label, url, handedOn);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // ------------------------------------------------------------- hidden extras

    void habitWritesOnlyAfterTheRecord()
    {
        // No flag record on this opening: the box asks for it, writes nothing.
        t.r.sim.dropReplies(uvo::cmd_can_flag_ack, -1);
        // A new opening makes the page forget the flag record, and the dropped answers keep it
        // from getting one. So the click can only ask for it.
        QVERIFY(t.r.reopen());
        int from = t.r.mark();
        page->on_checkBox_Novice_clicked();
        QVERIFY(t.r.waitFrames(uvo::cmd_can_flag_read, from));
        t.r.settle();
        QCOMPARE(t.r.frames(uvo::cmd_can_flag_write, from).size(), 0);
        t.r.sim.clearFaults();
        // This click still only asks, but now the answer gets through. The write comes with the
        // next click, when the record is known.
        page->on_checkBox_Novice_clicked();
        QVERIFY(QTest::qWaitFor([this] { return page->flagRecordReceived(); }, testwait::kEventMs));
        from = t.r.mark();
        page->on_checkBox_Novice_clicked();
        QVERIFY(t.r.waitFrames(uvo::cmd_can_flag_write, from));
        const QByteArray params = t.r.frames(uvo::cmd_can_flag_write, from).first().params();
        QCOMPARE(params.size(), 8);
        QByteArray expected = t.r.sim.record(uvo::cmd_can_flag_ack);
        // The write sends back the whole record with just the lowest bit of byte 4 set: 0x06 would
        // become 0x07. The other seven bytes must go back as they came, or the click would change
        // settings it does not concern.
        expected[4] = char(quint8(expected[4]) | 1);
        QCOMPARE(params, expected);
    }

    // ------------------------------------------------------------- plotter

    void plotButtonShowsThePlotter()
    {
        page->OnClickedPlot();
        QVERIFY(QTest::qWaitForWindowExposed(&t.page->plotter()));
        // The plotter is a window of its own and would otherwise stay open over the window for the
        // screenshots below.
        t.page->plotter().hide();
    }

    // ------------------------------------------------------------- screens

    void screens()
    {
        neutral();
        enterTools();
        QVERIFY(t.deliverImu(imuRecord(0x02, 60, 0.3f, -0.1f, 0.2f, 0.01f, -0.02f, 0.99f)));
        t.frame->showTipsMsg(QStringLiteral(" Reset OK.  "));
        // Lets the layout and the paint events run, so that the picture shows the tip and the
        // values just set.
        QCoreApplication::processEvents();
        const layout::Allow allow{{}, {}, {}, {QStringLiteral("tW_cali")}};
        KELUM_CHECK_SCREEN(page, "tools_calibrating.png", allow);
        // Ready straight after calibrating is the step that sets the finished mark, which the
        // second picture shows.
        QVERIFY(t.deliverImu(imuRecord(0x01, 0, 0.3f, -0.1f, 0.2f, 0.01f, -0.02f, 0.99f)));
        KELUM_CHECK_SCREEN(page, "tools_done.png", allow);
        QVERIFY(layout::saveShot(t.frame, "tools_mainwindow.png"));
        t.frame->focusPage(0);
    }

    // The page and the transfer dialogs built with the Chinese pack, as the
    // program builds them after choosing the language.
    void screensChinese()
    {
        QTranslator zh;
        QVERIFY(zh.load(QCoreApplication::applicationDirPath() + "/language/kelum_zh_CN.qm"));
        // Must come before the page is built, as the texts are looked up while the widgets are
        // made.
        QCoreApplication::installTranslator(&zh);
        {
            // The tab's container as the program builds it, over the
            // English one in the main window.
            enterTools();
            qToolsPageBase base(t.container->parentWidget(), 0, 0, 23);
            qToolsPage &chinese = *base.pToolsPage;
            // Shows that the pack is in use before any picture is taken, as a screenshot alone
            // would not fail on an English page.
            QCOMPARE(child<QPushButton>(&chinese, "pushButtonExport")->text(), QStringLiteral("导出参数"));
            // The pages poll the IMU, and the controller's answer to a poll
            // may come before or after this record: it answers with the
            // same record from now on, and the wait is for the page
            // showing it (only this record's Y acceleration reads ERROR).
            const QByteArray calibrating = imuRecord(0x02, 60, 0.3f, -0.1f, 0.2f, 0.01f, 7.0f, 0.99f);
            // The record is set before it is sent, so that a poll answered in between brings the
            // same values and not the simulator's resting ones.
            t.r.sim.setRecord(uvo::cmd_imu_ack, calibrating);
            t.r.reply(uvo::cmd_imu_ack, calibrating);
            auto *accY = child<QLineEdit>(&chinese, "lineEdit_AY");
            QVERIFY(QTest::qWaitFor([&] { return accY->text() == QStringLiteral("错误"); }, testwait::kEventMs));
            // From here no report reaches this page, so the values in the picture cannot change
            // while events are processed.
            uvo::g_SimpleDevIo.removeListener(&chinese);
            chinese.onShowTipText(QStringLiteral("重置成功"));
            // The page is laid over the English container with the same place and size, so the
            // picture of the main window shows it where the user would see it.
            base.setGeometry(t.container->geometry());
            base.raise();
            base.show();
            base.focusPage(0);
            QCoreApplication::processEvents();
            QCOMPARE(accY->text(), QStringLiteral("错误"));
            // The extra parentheses around the Allow value are needed because the preprocessor
            // does not treat braces as a group: the commas inside would be taken as more macro
            // arguments.
            KELUM_CHECK_SCREEN(&chinese, "tools_calibrating_zh_CN.png",
                               (layout::Allow{{}, {}, {}, {QStringLiteral("tW_cali")}}));
            QVERIFY(layout::saveShot(t.frame, "tools_mainwindow_zh_CN.png"));
            // The page is left while it still exists. The end of this block destroys it, before
            // the translator is removed below.
            base.doLeavePage();
            t.frame->focusPage(0);
        }
        {
            QoxExportProgressDialog exportDialog(nullptr);
            QoxImportProgressDialog importDialog(nullptr);
            QCOMPARE(exportDialog.windowTitle(), QStringLiteral("导出参数存储"));
            // A value part of the way shows both the filled and the empty part of the bar in the
            // pictures.
            exportDialog.progressBar()->setValue(42);
            importDialog.progressBar()->setValue(42);
            KELUM_CHECK_SCREEN(&exportDialog, "tools_export_dialog_zh_CN.png");
            KELUM_CHECK_SCREEN(&importDialog, "tools_import_dialog_zh_CN.png");
        }
        QCoreApplication::removeTranslator(&zh);
    }
};

// Makes a main function with an application object and runs the class. Since the class with
// Q_OBJECT stands in this source file, its generated moc code has to be included after it.
QTEST_MAIN(TestTools)
#include "tst_tools.moc"

// The Tools page: construction, polling, reply intake and the IMU group.
// The file, defaults and other actions are in qToolsPageActions.cpp.

#include "qToolsPage.h"

#include "CmdTable.h"
#include "DataUploader.h"
#include "GlobalDataCache.h"
#include "ImuRules.h"
#include "MessageBox.h"
#include "UrlOpener.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "AppFrame.h"
#include "qResources.h"

namespace {

// The singleton is dereferenced without a test, so the data cache must exist before the first IMU
// report is shown.
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

// The position handed to focusPage() when an advanced calibration report brings this page to the
// front.
enum { kToolsTab = 3 };

} // namespace

qToolsPage::qToolsPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId), plotWindow(nullptr)
{
    // Must come first: every ui member used below is created here.
    ui.setupUi(this);
    setupAsLeafPage();

    connect(this, &qPageTemplate::signal_PageTick, this, &qToolsPage::PageTick);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qToolsPage::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qToolsPage::PageLeave);

    // The resources may be absent. The page then takes a translated default name, keeps
    // groupBox_11 hidden and goes without the shared styles.
    const qResources *res = SingletonEx<qResources>::_instance;
    setPageProperities(res ? res->pageName[3] : tr("Tools"), nullptr, QStringLiteral("tools"));

    if (qConnector *link = SingletonEx<qConnector>::_instance)
        connect(link, &qConnector::connectionChanged, this, &qToolsPage::_changeConnection);
    // PageTick() asks for the IMU report and this callback draws it. clearImuDisplay() takes back
    // a pending change of the same command, so both must name the same one.
    watch(uvo::cmd_imu_ack, [this] { showImu(); });
    watch(uvo::cmd_product_switch_ack, [this] { handleProductSwitch(); });

    ui.label_onlinehelp->hide();
    ui.label_onlinehelp->setStyleSheet(QStringLiteral("background-image:url();"));
    UrlOpener::routeLinks(ui.label_onlinehelp);
    ui.groupBox_11->hide();
    ui.pushButton_ReadLog->hide();
    connect(this, &qToolsPage::resetBTU_ACK, this, &qToolsPage::onResetBTU_OK);
    ui.BTN_RESET_BLUETOOTH_INFO->setText(tr("Reset BTU Info"));
    // Overrides the hide() above only in inner mode.
    ui.groupBox_11->setVisible(res && res->bInnerMode);
    ui.BTN_RESET_BLUETOOTH_INFO->hide();
    ui.label_4->hide();

    connect(ui.PB_Calibration, &QPushButton::clicked, this, &qToolsPage::OnClickedCali);
    connect(ui.PB_Calibration_2, &QPushButton::clicked, this, &qToolsPage::OnClickedCaliAdvanced);

    // Display only: OnClickedCheck() judges the text of the gyro and acceleration fields, so
    // anything typed there would be taken for a sensor value.
    for (QLineEdit *e : {ui.lineEdit_GX, ui.lineEdit_GY, ui.lineEdit_GZ, ui.lineEdit_G_MOD, ui.lineEdit_AX,
                         ui.lineEdit_AY, ui.lineEdit_AZ, ui.lineEdit_A_MOD, ui.lineEdit_CX, ui.lineEdit_CY,
                         ui.lineEdit_CZ, ui.lineEdit_C_MOD})
        e->setEnabled(false);
    ui.label_tip->hide();
    if (res) {
        ui.label_tip->setStyleSheet(res->styleTipLabel);
        // The shared look of line edits keeps the disabled read-outs legible.
        ui.groupBox_6->setStyleSheet(res->styleLineEdit);
    }

    ui.groupBox_9->hide();
    ui.groupBox_12->hide();
    // The advanced calibration is not offered: its tab goes, its handling
    // of the controller's reports stays.
    ui.tW_cali->removeTab(1);
    ui.label->hide();
    connect(ui.PB_Check, &QPushButton::clicked, this, &qToolsPage::OnClickedCheck);
    // The window title serves as the colour legend of the curves.
    plotWindow.setWindowTitle(
        tr("orig0:red, cali0:darkRed, orig1:green, cali1:darkGreen, orig2:yellow, cali2:darkYellow"));
    connect(ui.PB_Plot, &QPushButton::clicked, this, &qToolsPage::OnClickedPlot);
    ui.groupBox_Habits->hide();
}

qToolsPage::~qToolsPage() = default;

// Ages the tip and polls the IMU. onShowTipText() sets the counter to 0, so a tip stays through
// ticks 1 to 7 and the eighth hides it. The starting value of 16 is already past that limit, which
// keeps the label hidden until a first tip arrives.
void qToolsPage::PageTick()
{
    ++nTipTicks;
    ui.label_tip->setVisible(nTipTicks <= 7);
    // Keeps the counter from growing without end. It restarts at 8 and not at 0, because a value
    // of 7 or less would bring the old tip back.
    if (nTipTicks >= 0x100000)
        nTipTicks = 8;
    sendRead(uvo::cmd_imu_read);
}

void qToolsPage::PageEnter()
{
    // The unique connection keeps a repeated enter without a leave from delivering each tip twice.
    if (frame())
        connect(frame(), &AppFrame::signal_showTipText, this, &qToolsPage::onShowTipText,
                Qt::UniqueConnection);
    ui.tW_cali->setCurrentIndex(0);
    // A run this page started may have ended while the page was out of view
    // and its tip went elsewhere.
    if (qAppModel::_instance->getAppStatus() != qAppModel::APP_STATUS_RESETTING) {
        ui.pushButton->setEnabled(true);
        // The saved status is valid only for a run started here; restoring it without this flag
        // would overwrite the current operation status with an old one.
        if (bResetRunning) {
            bResetRunning = false;
            qAppModel::_instance->setOperationStatus(nSavedOperationStatus);
        }
    }
}

// Tips are taken only while the page is in view, which is why PageEnter() has to finish a reset
// whose closing tip was missed.
void qToolsPage::PageLeave()
{
    if (frame())
        disconnect(frame(), &AppFrame::signal_showTipText, this, &qToolsPage::onShowTipText);
}

// A new connection rearms the advanced calibration prompt, so it can appear once more for this
// link. A lost one clears the display.
void qToolsPage::_changeConnection(bool connected)
{
    if (connected) {
        bAdvCaliPrompted = false;
        return;
    }
    clearImuDisplay();
}

void qToolsPage::clearImuDisplay()
{
    // Without a controller the sensors and the calibration state are
    // unknown: the last values would read as live and the check would judge
    // them. The display goes back to how it stood before the first report;
    // a report still waiting to be shown is dropped.
    takeChange(uvo::cmd_imu_ack);
    for (QLineEdit *e : {ui.lineEdit_GX, ui.lineEdit_GY, ui.lineEdit_GZ, ui.lineEdit_G_MOD, ui.lineEdit_AX,
                         ui.lineEdit_AY, ui.lineEdit_AZ, ui.lineEdit_A_MOD})
        e->clear();
    // -1 means that no report has been seen. It differs from 0 in showAdvancedState(), where a
    // calibration found already running at stage 2 still brings the page to the front.
    nBasicCaliState = nAdvCaliState = -1;
    ui.label_3->setText(QStringLiteral("--"));
    ui.label_7->setText(QStringLiteral("--"));
    ui.progressBar->setValue(0);
    ui.label_4->hide();
    // The buttons stay usable while disconnected: OnClickedCheck() and OnClickedCali() then tell
    // the user through requireConnection() what is wrong.
    ui.PB_Check->setEnabled(true);
    ui.PB_Calibration->setEnabled(true);
    ui.PB_Calibration_2->setEnabled(true);
}

// The signal is raised in addition to the base class handling, which runs for every command and
// supplies the return value.
bool qToolsPage::doCopyParameters(uvo::cmd_header *header)
{
    switch (header->cmdId) {
    case uvo::cmd_btu_reset_ack:
        emit resetBTU_ACK();
        break;
    default:
        break;
    }
    return qPageTemplate::doCopyParameters(header);
}

// One state byte carries both calibrations: the low nibble is the basic one, the high nibble the
// advanced one. For example, 0x21 gives 1 (ready) and 2 (calibrating). The basic part runs first
// and so checks the advanced state of the previous report, while the advanced part already sees
// the basic state of this one.
void qToolsPage::showImu()
{
    const qox::tagImuStatus &r = cache().imuStatus;
    showBasicState(r.nState & 0x0F, r.nProgress);
    showAdvancedState(r.nState >> 4, r.nProgress);
    showReadouts();
}

void qToolsPage::showBasicState(int nibble, int progress)
{
    // While the advanced calibration runs, its progress owns the bar and both basic buttons stay
    // locked. The basic state and its text are left as they were.
    if (nAdvCaliState == 1 || nAdvCaliState == 2) {
        ui.label_4->hide();
        ui.PB_Check->setEnabled(false);
        ui.PB_Calibration->setEnabled(false);
        return;
    }
    switch (nibble) {
    case 0:
        ui.label_3->setText(tr("idle"));
        nBasicCaliState = 0;
        ui.label_4->hide();
        ui.PB_Check->setEnabled(false);
        ui.PB_Calibration->setEnabled(false);
        break;
    case 1:
        ui.label_3->setText(tr("ready"));
        ui.progressBar->setValue(0);
        ui.PB_Check->setEnabled(true);
        ui.PB_Calibration->setEnabled(true);
        // label_4 marks a finished run, so it appears only on the step from 2 to 1. With the
        // reports 1, 2, 2, 1 it shows at the last one. The old state must be tested before it is
        // overwritten.
        if (nBasicCaliState == 2)
            ui.label_4->show();
        nBasicCaliState = 1;
        break;
    case 2:
        ui.label_3->setText(tr("calibrating"));
        ui.PB_Check->setEnabled(false);
        ui.PB_Calibration->setEnabled(false);
        ui.progressBar->setValue(progress);
        if (nBasicCaliState == 1)
            ui.label_4->hide();
        nBasicCaliState = 2;
        break;
    // An unknown nibble leaves text, buttons and remembered state alone.
    default:
        break;
    }
}

void qToolsPage::showAdvancedState(int nibble, int progress)
{
    // The mirror of the lock in showBasicState(): a running basic calibration blocks the advanced
    // button and ignores the advanced nibble.
    if (nBasicCaliState == 2) {
        ui.PB_Calibration_2->setEnabled(false);
        return;
    }
    auto toFront = [this](bool selectTab) {
        if (frame())
            frame()->focusPage(kToolsTab);
        if (selectTab)
            ui.tW_cali->setCurrentIndex(1);
    };
    switch (nibble) {
    case 0:
        ui.label_7->setText(tr("ready"));
        nAdvCaliState = 0;
        ui.PB_Calibration_2->setEnabled(true);
        break;
    case 1:
    case 2: {
        ui.label_7->setText(tr("calibrating"));
        ui.PB_Calibration_2->setEnabled(false);
        ui.progressBar->setValue(progress);
        // The page comes to the front only when a stage begins, not at each report, or the user
        // could not leave it during the run. For the reports 0, 1, 1, 2, 2 this happens at the
        // first 1 and at the first 2.
        const int before = nibble == 1 ? 0 : 1;
        if (nAdvCaliState == -1 || nAdvCaliState == before) {
            ui.label_4->hide();
            toFront(true);
        }
        nAdvCaliState = nibble;
        break;
    }
    // The end of a run. The state goes to 0 rather than 3, so a repeated report no longer counts
    // as a finish, and label_4 stays visible until something hides it. The prompt is rearmed too.
    case 3:
        bAdvCaliPrompted = false;
        ui.label_7->setText(tr("ready"));
        ui.progressBar->setValue(0);
        ui.PB_Calibration_2->setEnabled(true);
        if (nAdvCaliState == 2)
            ui.label_4->show();
        nAdvCaliState = 0;
        break;
    case 14:
        ui.progressBar->setValue(progress);
        // Button, text and focus change only at the first report of this kind, while the message
        // below is passed to the frame at each one. The flag is shared with case 15, so after this
        // warning that prompt stays silent until a 3 or a new connection.
        if (!bAdvCaliPrompted) {
            bAdvCaliPrompted = true;
            ui.label_7->setText(tr("ready"));
            ui.PB_Calibration_2->setEnabled(true);
            nAdvCaliState = 0;
            toFront(false);
        }
        if (frame())
            frame()->onShowAdCalibrationMsg(
                tr("Temperature of MC is too high, to achieve best effects of calibration, please power off "
                   "of MC, cooling for 5 minutes, and then re-do the Advanced Calibration."));
        break;
    case 15:
        if (bAdvCaliPrompted)
            break;
        // Set before the message box opens: reports can arrive while it waits for an answer, and
        // each would otherwise open another box.
        bAdvCaliPrompted = true;
        ui.label_7->setText(tr("ready"));
        ui.progressBar->setValue(0);
        ui.PB_Calibration_2->setEnabled(true);
        nAdvCaliState = 0;
        toFront(true);
        KelumMessageBox::information(frame(), tr("Info"),
                                     tr("Please click the advanced calibration to calibrate the IMU."), tr("OK"));
        break;
    default:
        break;
    }
}

// The axis texts are also the input of OnClickedCheck(), so a change of their format must suit
// imu::check() as well.
void qToolsPage::showReadouts()
{
    const qox::tagImuStatus &r = cache().imuStatus;
    ui.lineEdit_GX->setText(imu::gyroText(r.gyro[0]));
    ui.lineEdit_GY->setText(imu::gyroText(r.gyro[1]));
    ui.lineEdit_GZ->setText(imu::gyroText(r.gyro[2]));
    ui.lineEdit_G_MOD->setText(QString::number(imu::magnitude(r.gyro[0], r.gyro[1], r.gyro[2]), 'f', 1));
    const QString error = tr("ERROR");
    ui.lineEdit_AX->setText(imu::accText(r.acc[0], error));
    ui.lineEdit_AY->setText(imu::accText(r.acc[1], error));
    ui.lineEdit_AZ->setText(imu::accText(r.acc[2], error));
    ui.lineEdit_A_MOD->setText(QString::number(imu::magnitude(r.acc[0], r.acc[1], r.acc[2]), 'f', 2));
}

void qToolsPage::OnClickedCheck()
{
    if (!requireConnection())
        return;
    // The verdict is drawn from the texts on screen, so it matches what the user sees. They go in
    // without labels: gyro X, Y, Z, then acceleration X, Y, Z.
    const QStringList shown{ui.lineEdit_GX->text(), ui.lineEdit_GY->text(), ui.lineEdit_GZ->text(),
                            ui.lineEdit_AX->text(), ui.lineEdit_AY->text(), ui.lineEdit_AZ->text()};
    QString text;
    // There is no default branch: a verdict added to the enum needs its own case here, or the box
    // opens with an empty text.
    switch (imu::check(shown)) {
    case imu::Verdict::NoNeed:
        text = tr("No need calibration.calibration procedure can be skipped.");
        break;
    case imu::Verdict::Abnormal:
        text = tr("IMU works abnormally, please contact us or our agents.");
        break;
    case imu::Verdict::Needed:
        text = tr("Calibration needed, pls click the button below to calibrate IMU.");
        break;
    }
    KelumMessageBox::information(frame(), tr("Info"), text, tr("OK"));
}

void qToolsPage::OnClickedCali()
{
    if (!requireConnection())
        return;
    // The first button returns 0; any other answer cancels.
    const int answer = KelumMessageBox::information(
        frame(), tr("Info"),
        tr("Please keep the main controller  stationary and horizontal during calibration, or "
           "re-calibration is required."),
        tr("Yes"), tr("No"));
    // The link may have gone while the question was open.
    if (answer != 0 || !requireConnection())
        return;
    ui.label_4->hide();
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_imu_cali_start, uint32_t(0x1F)));
}

// Both questions must be answered with the first button; a refusal of either returns before
// label_4 is touched or a frame is sent.
void qToolsPage::OnClickedCaliAdvanced()
{
    if (KelumMessageBox::information(
            frame(), tr("Info"),
            tr("Please keep the main controller  stationary and horizontal during calibration, or "
               "re-calibration is required.The calibration will takes 5-10 minutes, please wait with patience."),
            tr("Yes"), tr("No"))
        != 0)
        return;
    if (KelumMessageBox::information(frame(), tr("Info"),
                                     tr("Again, please keep the main controller  stationary and horizontal, "
                                        "or it would not fly well and re-do advanced calibration."),
                                     tr("Yes"), tr("No"))
        != 0)
        return;
    ui.label_4->hide();
    // The same command as the basic start; only the argument tells them apart, here 0x1F shifted
    // up by 16 bits.
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_imu_cali_start, uint32_t(0x1F0000)));
}

// The page stores the pointer but does not delete it. Each call with a client adds a connection
// and removes none, so hand a client over once.
void qToolsPage::setServiceClient(DataUploader *serviceClient)
{
    client = serviceClient;
    if (client)
        connect(client, &DataUploader::serverAddressStatus, this, &qToolsPage::onGetAddressResult);
}

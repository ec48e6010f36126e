/*
 * Shows the live RC channels, receiver type and mode switch, and sends calibration, reverse,
 * receiver, protection and ID commands. While the page is entered and visible, a 100 ms timer
 * requests the channels; replies land in the shared cache, and the refresh or the watch callbacks
 * copy them into the widgets. Handlers that change a cached record first check that it has been
 * received, then write a modified copy and leave the cache alone. Calibration swaps the slider
 * style and marks the application busy until it is finished.
 */
#include "qTxCali.h"

#include "BasicRules.h"
#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "Log.h"
#include "MessageBox.h"
#include "SliderStyle.h"
#include "qAppModel.h"
#include "AppFrame.h"
#include "qResources.h"

#include <QEvent>
#include <QTimer>

namespace {

const char kGroupStyle[] = "QGroupBox{border:1px solid lightgray;background-color: transparent;"
                           "border-radius: 5px;margin-top: 10px;}"
                           "QGroupBox::title{top: -7px;left: 8px;}";

uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

} // namespace

qTxCali::qTxCali(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId),
      strLabelNormal(QStringLiteral("background-color:rgb(183,183,183); color:rgb(51,51,51);")),
      strLabelActive(QStringLiteral("background-color:rgb(0, 85, 255); color:rgb(255,255,255);")),
      strComboNormal(QStringLiteral("QComboBox {border: 1px solid rgb(95, 95, 95);border-radius: 3px;color: "
                                    "rgb(51, 51, 51);   background-color: rgb(183,183,183);height:20px;padding-left:6px;}")),
      strComboActive(QStringLiteral("QComboBox {border: 1px solid rgb(95, 95, 95);border-radius: 3px;color: "
                                    "rgb(255, 255, 255);background-color: rgb(0, 85, 255);    height:20px;padding-left:6px;}"))
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("RC"), nullptr, QStringLiteral("Remote_Control"));
    nModeIndex = 0;

    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qTxCali::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qTxCali::PageLeave);
    connect(this, &qPageTemplate::signal_PageTick, this, &qTxCali::OnPageTick);
    connect(ui.pB_ADJUST, &QPushButton::clicked, this, &qTxCali::OnSlotCalibration);
    connect(ui.pB_X1_ADJUST, &QPushButton::clicked, this, &qTxCali::OnSlotX1Calibration);
    for (QRadioButton *b : {ui.RB_Tradition, ui.RB_SBUS, ui.rbPPM})
        connect(b, &QRadioButton::clicked, this, &qTxCali::OnClickedSBus);
    for (QoxPushButton *b : {ui.DPB_LeftrightReverse, ui.DPB_FrontbackReverse, ui.DPB_RudderReverse, ui.DPB_UpdownReverse})
        connect(b, &QPushButton::clicked, this, &qTxCali::OnChannelReverse);
    // The activated signal comes from a user's choice only, so the setCurrentIndex calls in
    // showModeSwitch and ManualAttiSwitch do not start another write.
    connect(ui.comboBoxMA, qOverload<int>(&QComboBox::activated), this, &qTxCali::ManualAttiSwitch);
    // The channels are taken by the refresh only while the page is in sight
    // (and by showEvent); the other two are shown by the refresh.
    watch(uvo::cmd_rc_ack);
    watch(uvo::cmd_receiver_ack, [this] { showReceiverType(); });
    watch(uvo::cmd_can_flag_ack, [this] { showModeSwitch(); });
    whenLinkLost([this] { clearModeSwitch(); });
    // Created stopped; PageEnter starts it and PageLeave stops it, so no channel polling runs for
    // a page that is not entered.
    pCaliTimer = new QTimer(this);
    connect(pCaliTimer, &QTimer::timeout, this, &qTxCali::OnCaliRequest);
    connect(ui.lineEdit_RX_ID, &QLineEdit::textChanged, this, &qTxCali::onEditTextChanged);
    connect(ui.lineEdit_TX_ID, &QLineEdit::textChanged, this, &qTxCali::onEditTextChanged);

    pMonitorStyle = new SliderStyle(SliderStyle::Plain);
    pStickStyle = new SliderStyle(SliderStyle::Centred);
    pCaliStyle = new SliderStyle(SliderStyle::Calibration);
    // QWidget::setStyle does not take ownership, and several sliders share one style object.
    // Making the page the parent lets the styles be deleted with it.
    pMonitorStyle->setParent(this);
    pStickStyle->setParent(this);
    pCaliStyle->setParent(this);
    for (QSlider *s : {ui.AileChannel_2, ui.ELEVChannel_2, ui.PitchChannel_2, ui.RUDDChannel_2})
        s->setStyle(pStickStyle);
    for (QSlider *s : {ui.X2Channel, ui.X3Channel, ui.AutoChannel})
        s->setStyle(pMonitorStyle);
    for (QGroupBox *g : {ui.groupBox, ui.GB_CALI, ui.GB_Monitor, ui.GB_MODE})
        g->setStyleSheet(QLatin1String(kGroupStyle));

    bCaliResult = false;
    ui.comboBoxMA->setStyleSheet(strComboNormal);
    ui.label_GPSATTI->setText(tr("GPS"));
    ui.label_9->setPixmap(QPixmap(QStringLiteral(":/mult/res/mult/X1.png")));
    ui.label_10->setPixmap(QPixmap(QStringLiteral(":/mult/res/mult/X2.png")));
    ui.comboBoxMA->show();
    ui.label_Manual->hide();
    ui.comboBoxMA->clear();
    ui.comboBoxMA->addItem(tr("Manual"));
    // Routes the combo's events through eventFilter, which discards wheel events.
    ui.comboBoxMA->installEventFilter(this);
    ui.groupBox_4->hide();
    ui.groupBox_3->hide();
    ui.comboBoxMA->setEnabled(false);
    // H demands a hex digit, and the 0 after the semicolon is the blank character: an untouched
    // field reads as 00  00  00  00 in displayText, so on_pushButtonSetID_clicked gets four full
    // pairs.
    ui.lineEdit_RX_ID->setInputMask(QStringLiteral("HH  HH  HH  HH;0"));
    ui.lineEdit_TX_ID->setInputMask(QStringLiteral("HH  HH  HH  HH;0"));
    ui.pushButtonChangeTab->hide();
    const qResources *res = SingletonEx<qResources>::_instance;
    // The raw channel numbers are for inner mode; missing resources count as not being in it.
    // showChannels keeps setting the hidden labels, which does no harm to the display.
    if (!res || !res->bInnerMode) {
        for (QLabel *l : {ui.label_ailechannel_value, ui.label_elevchannel_value, ui.label_ruddchannel_value,
                          ui.label_pitchchannel_value, ui.label_x2channel_value, ui.label_x3channnel_value})
            l->hide();
    }
    for (QWidget *w : modeElements())
        w->setStyleSheet(w == ui.comboBoxMA ? strComboNormal : strLabelNormal);
    // Controls that write a record stay disabled until the record has been
    // received on this port opening.
    enableWhenArrived(uvo::cmd_rc_ack, {ui.DPB_LeftrightReverse, ui.DPB_FrontbackReverse, ui.DPB_RudderReverse,
                                        ui.DPB_UpdownReverse});
    enableWhenArrived(uvo::cmd_receiver_ack, {ui.RB_Tradition, ui.RB_SBUS, ui.rbPPM});
    enableWhenArrived(uvo::cmd_can_flag_ack, {ui.RB_ON, ui.RB_OFF});
}

// The sliders and the styles are both children of the page and are deleted by the base class
// destructor, after this body. Resetting the style here means the order of those deletions does
// not matter.
qTxCali::~qTxCali()
{
    // Sliders keep a plain pointer to their style: detach them first.
    for (QSlider *s : findChildren<QSlider *>())
        s->setStyle(nullptr);
}

// The widgets that make up the mode display. AutoUpdate and clearModeSwitch repaint exactly this
// list, so a new zone widget has to be added here or it keeps its old colour.
QList<QWidget *> qTxCali::modeElements() const
{
    return {ui.lFSLeft, ui.label_GPSATTI, ui.label_FS_LEFT, ui.label_ATTI,
            ui.label_FS_RIGHT, ui.label_Manual, ui.comboBoxMA, ui.lFSRight};
}

// Returning true ends the handling of a wheel event, so scrolling over the mode combo cannot
// change the selection. Other events pass through untouched.
bool qTxCali::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    return QObject::eventFilter(watched, event);
}

void qTxCali::doResetParameters()
{
}

// Only notes that a calibration result came in; the message box is left to doUpdateGUI. A pending
// result also makes the return value true, whatever the base class reports.
bool qTxCali::doCopyParameters(uvo::cmd_header *header)
{
    switch (header->cmdId) {
    case uvo::cmd_rc_cali_result:
        bCaliResult = true;
        break;
    case uvo::cmd_x1_cali_result:
        bCaliResult = false;
        break;
    default:
        break;
    }
    return qPageTemplate::doCopyParameters(header) || bCaliResult;
}

// Types 1 to 3 map to buttons[type - 1], so type 2 checks RB_SBUS. Another value, such as 0,
// leaves all three unchecked. setChecked emits no clicked signal, so showing the type never writes
// it.
void qTxCali::showReceiverType()
{
    QRadioButton *const buttons[3] = {ui.RB_Tradition, ui.RB_SBUS, ui.rbPPM};
    const int type = cache().receiver.nReceiverType;
    if (type >= 1 && type <= 3) {
        buttons[type - 1]->setChecked(true);
    } else {
        // An exclusive group cannot be emptied button by button.
        for (QRadioButton *b : buttons) {
            // While autoExclusive is on, Qt refuses to uncheck the checked button of a group. It
            // is lifted for this one call and restored at once so that clicks stay exclusive.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
}

// Takes the mode and the protection state from the cached flags. nModeIndex keeps the last index
// the controller confirmed, and ManualAttiSwitch puts the combo back to it after a user's choice.
void qTxCali::showModeSwitch()
{
    const uvo::GlobalDataCache &c = cache();
    nModeIndex = basic::modeIndexForSwitchByte(c.canFlag.nModeSwitch);
    ui.comboBoxMA->setCurrentIndex(nModeIndex);
    if (basic::protectionOn(c.canFlag))
        ui.RB_ON->setChecked(true);
    else
        ui.RB_OFF->setChecked(true);
}

// The order inside the condition matters: outOfSight is tested first, so a hidden page does not
// call takeChange and the change stays pending for showEvent.
void qTxCali::doUpdateGUI()
{
    // Behind another tab the channels wait for the page to be shown: every
    // reply the View tab polls would otherwise move, re-text and re-style
    // widgets nobody sees.
    if (!outOfSight() && takeChange(uvo::cmd_rc_ack))
        showChannels();
    qPageTemplate::doUpdateGUI();
    if (bCaliResult) {
        // Cleared before the box opens: should a refresh run while the box is on screen, it finds
        // no pending result and opens no second one.
        bCaliResult = false;
        const qResources *res = SingletonEx<qResources>::_instance;
        KelumMessageBox::information(frame(), QString(), res ? res->tipTxCalibration : QString(), tr("OK"),
                                     QString(), QString(), -1, -1);
    }
}

// Catches up on a channel reply that doUpdateGUI left pending while the page was out of sight, so
// the sliders are not stale until the next poll.
void qTxCali::showEvent(QShowEvent *event)
{
    qPageTemplate::showEvent(event);
    if (takeChange(uvo::cmd_rc_ack))
        showChannels();
}

// Routes each cached channel by its function code, not by its place in the array. Code 1, for
// example, moves AileChannel_2, updates DPB_LeftrightReverse and sets the aileron label. Codes
// without a case are skipped.
void qTxCali::showChannels()
{
    uvo::GlobalDataCache &c = cache();
    for (const qox::tagRcChannel &ch : c.rcChannels.channel) {
        QSlider *slider = nullptr;
        QoxPushButton *reverse = nullptr;
        QLabel *value = nullptr;
        switch (ch.nFunction) {
        case 1: slider = ui.AileChannel_2; reverse = ui.DPB_LeftrightReverse; value = ui.label_ailechannel_value; break;
        case 2: slider = ui.ELEVChannel_2; reverse = ui.DPB_FrontbackReverse; value = ui.label_elevchannel_value; break;
        case 3: slider = ui.RUDDChannel_2; reverse = ui.DPB_RudderReverse; value = ui.label_ruddchannel_value; break;
        case 5: slider = ui.PitchChannel_2; reverse = ui.DPB_UpdownReverse; value = ui.label_pitchchannel_value; break;
        // Has neither a reverse button nor a number label, so it sets its slider, passes the
        // position on to the mode display and skips the shared code below the switch.
        case 4:
            ui.AutoChannel->setValue(ch.nPosition);
            AutoUpdate(ch.nPosition);
            continue;
        case 7: slider = ui.X2Channel; value = ui.label_x2channel_value; break;
        case 8: slider = ui.X3Channel; value = ui.label_x3channnel_value; break;
        default: continue;
        }
        // Codes 7 and 8 leave reverse null because those channels have no reverse button. A
        // non-zero direction shows as checked with the text NORM, the same meaning
        // OnChannelReverse uses when it writes 1.
        if (reverse) {
            reverse->setChecked(ch.nDirection != 0);
            reverse->setText(ch.nDirection != 0 ? tr("NORM") : tr("REV"));
        }
        slider->setValue(ch.nPosition);
        value->setText(QString::asprintf("%d", int(ch.nPosition)));
    }
}

// Translates the switch position into one zone and highlights its widget, returning the others to
// the normal look. At most one zone is lit at a time.
void qTxCali::AutoUpdate(short value)
{
    QWidget *active = nullptr;
    switch (basic::modeZoneFor(value)) {
    case basic::ModeZone::Atti: active = ui.label_ATTI; break;
    case basic::ModeZone::Manual: active = ui.label_Manual; break;
    case basic::ModeZone::Gps: active = ui.label_GPSATTI; break;
    case basic::ModeZone::FailsafeLeftEdge: active = ui.lFSLeft; break;
    case basic::ModeZone::FailsafeLeft: active = ui.label_FS_LEFT; break;
    case basic::ModeZone::FailsafeRight: active = ui.label_FS_RIGHT; break;
    case basic::ModeZone::FailsafeRightEdge: active = ui.lFSRight; break;
    }
    for (QWidget *w : modeElements()) {
        // The manual zone is drawn by two widgets: when label_Manual is the active one, comboBoxMA
        // lights up with it. The combo needs its own pair of sheets because its look is written
        // for the QComboBox selector.
        const bool on = w == active || (active == ui.label_Manual && w == ui.comboBoxMA);
        const QString &sheet = w == ui.comboBoxMA ? (on ? strComboActive : strComboNormal)
                                                  : (on ? strLabelActive : strLabelNormal);
        // Every channel reply comes here (also those the View tab polls ten
        // times a second): re-polishing an unchanged widget is not free.
        if (w->styleSheet() != sheet)
            w->setStyleSheet(sheet);
    }
}

// Refreshes the GPS label from the cache and ages the tip. onShowTipText sets the counter to 0, so
// the tip stays for ticks 1 to 9 and disappears on the tenth.
void qTxCali::OnPageTick()
{
    ui.label_GPSATTI->setText(cache().bGpsMissing ? tr("Atti.") : tr("GPS"));
    nTipTicks += 1;
    // Keeps the counter from growing without end. It restarts at 10 and not at 0, because a value
    // of 9 or less would bring an old tip back.
    if (nTipTicks >= 0x100000)
        nTipTicks = 10;
    ui.label_tip->setVisible(nTipTicks <= 9);
}

void qTxCali::onShowTipText(QString text)
{
    ui.label_tip->setText(text);
    if (const qResources *res = SingletonEx<qResources>::_instance)
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    ui.label_tip->setVisible(true);
    nTipTicks = 0;
}

void qTxCali::onNavigatorDisabled()
{
    // The main window shows the tip through signal_showTipText, which comes
    // back to onShowTipText while the page is entered.
    if (frame())
        frame()->showTipsMsg(tr("please finish the calibration!"));
}

// Requests the receiver record once and starts the channel polling. UniqueConnection keeps a
// second enter without a leave between from doubling the connections, which would handle each
// signal twice.
void qTxCali::PageEnter()
{
    sendRead(uvo::cmd_receiver_read);
    pCaliTimer->start(100);
    if (frame()) {
        connect(frame(), &AppFrame::s_navigator_disabled, this, &qTxCali::onNavigatorDisabled,
                Qt::UniqueConnection);
        connect(frame(), &AppFrame::signal_showTipText, this, &qTxCali::onShowTipText,
                Qt::UniqueConnection);
    }
}

// Undoes PageEnter: with the frame signals disconnected, tips raised while another page is entered
// no longer reach this page's label.
void qTxCali::PageLeave()
{
    pCaliTimer->stop();
    if (frame()) {
        disconnect(frame(), &AppFrame::s_navigator_disabled, this, &qTxCali::onNavigatorDisabled);
        disconnect(frame(), &AppFrame::signal_showTipText, this, &qTxCali::onShowTipText);
    }
}

// The timer runs for as long as the page is entered, but a request goes out only while the page is
// visible, which spares the link.
void qTxCali::OnCaliRequest()
{
    if (isVisible())
        sendRead(uvo::cmd_rc_read);
}

// Runs on both clicks of a checkable button: checked starts the calibration, unchecked finishes
// it. The start and finish commands carry no data and are sent through sendRead.
void qTxCali::OnSlotCalibration(bool checked)
{
    qAppModel *model = Singleton<qAppModel>::_instance;
    // When the slot is called directly and not through a signal, sender() is null and the page's
    // own button is used.
    QPushButton *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        button = ui.pB_ADJUST;
    const QList<QSlider *> sticks{ui.AileChannel_2, ui.ELEVChannel_2, ui.PitchChannel_2, ui.RUDDChannel_2};
    if (checked) {
        sendRead(uvo::cmd_rc_cali_start);
        button->setText(tr("FINISH"));
        // Must be read before BUSY is set; otherwise the finish branch would restore BUSY and the
        // application would stay in that state.
        nSavedOperationStatus = model->getOperationStatus();
        model->setOperationStatus(qAppModel::OPERATION_STATUS_BUSY);
        for (QSlider *s : sticks)
            s->setStyle(pCaliStyle);
    } else {
        sendRead(uvo::cmd_rc_cali_finish);
        button->setText(tr("START"));
        model->setOperationStatus(nSavedOperationStatus);
        for (QSlider *s : sticks)
            s->setStyle(pStickStyle);
    }
}

// The same start and finish sequence as OnSlotCalibration, with its own command pair and with
// X2Channel as the slider that changes its style. The previous status is again saved before BUSY
// is set.
void qTxCali::OnSlotX1Calibration(bool checked)
{
    qAppModel *model = Singleton<qAppModel>::_instance;
    QPushButton *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        button = ui.pB_X1_ADJUST;
    if (checked) {
        sendRead(uvo::cmd_x1_cali_start);
        button->setText(tr("FINISH"));
        nSavedOperationStatus = model->getOperationStatus();
        model->setOperationStatus(qAppModel::OPERATION_STATUS_BUSY);
        ui.X2Channel->setStyle(pCaliStyle);
    } else {
        sendRead(uvo::cmd_x1_cali_finish);
        button->setText(tr("START"));
        model->setOperationStatus(nSavedOperationStatus);
        ui.X2Channel->setStyle(pStickStyle);
    }
}

// Sends a direction for one channel only, not the whole channel record. The click has already
// toggled the button, so checked is the wanted state: true writes 1, false writes 0.
void qTxCali::OnChannelReverse(bool checked)
{
    QObject *button = sender();
    if (!button)
        return;
    if (!recordReceived(uvo::cmd_rc_ack)) {
        // The button shows the controller's direction only once the channel
        // record is in: undo the click and ask for it.
        if (auto *b = qobject_cast<QoxPushButton *>(button))
            b->setChecked(!checked);
        sendRead(uvo::cmd_rc_read);
        return;
    }
    qox::tagRcReverse reverse;
    // The form gives each reverse button a "channel" property that names its function. A button
    // without it would yield 0, so a new button needs the property as well as the connection.
    reverse.nFunction = uint8_t(button->property("channel").toUInt());
    reverse.nDirection = checked ? 1 : 0;
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_rc_reverse_write, reverse));
}

// Copies the cached record and replaces only the type, so its other fields go back as received.
// The numbers must match showReceiverType: 1 for RB_Tradition, 2 for RB_SBUS, 3 for rbPPM.
void qTxCali::OnClickedSBus()
{
    if (!recordReceived(uvo::cmd_receiver_ack)) {
        sendRead(uvo::cmd_receiver_read);
        return;
    }
    qox::tagReceiver receiver = cache().receiver;
    if (ui.RB_Tradition->isChecked())
        receiver.nReceiverType = 1;
    else if (ui.RB_SBUS->isChecked())
        receiver.nReceiverType = 2;
    else if (ui.rbPPM->isChecked())
        receiver.nReceiverType = 3;
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_receiver_write, receiver));
}

void qTxCali::writeCanFlags(const qox::tagCanFlag &flags)
{
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_can_flag_write, flags));
}

// Writes the chosen mode without showing it as done: the combo returns to nModeIndex, and the new
// entry appears when a flag reply runs showModeSwitch. A write that gets lost therefore leaves the
// confirmed mode on screen.
void qTxCali::ManualAttiSwitch(int index)
{
    if (!sender() || sender()->objectName() != ui.comboBoxMA->objectName())
        return;
    if (!recordReceived(uvo::cmd_can_flag_ack)) {
        ui.comboBoxMA->setCurrentIndex(nModeIndex);
        sendRead(uvo::cmd_can_flag_read);
        return;
    }
    // Works on a copy of the flags because the protection setting shares this record; only the
    // switch byte changes.
    qox::tagCanFlag flags = cache().canFlag;
    flags.nModeSwitch = basic::switchByteForModeIndex(index);
    ui.comboBoxMA->setCurrentIndex(nModeIndex);
    writeCanFlags(flags);
}

// Shared by both protection buttons. Before the flags have been received it only requests them,
// since a write built on an empty cache would also overwrite the mode switch held in the same
// record.
void qTxCali::writeProtection(bool on)
{
    if (!recordReceived(uvo::cmd_can_flag_ack)) {
        sendRead(uvo::cmd_can_flag_read);
        return;
    }
    writeCanFlags(basic::withProtection(cache().canFlag, on));
}

void qTxCali::on_RB_ON_clicked()
{
    writeProtection(true);
}

void qTxCali::on_RB_OFF_clicked()
{
    writeProtection(false);
}

// The button text names the tab the next click leads to, not the current one: on tab 0 it reads
// Extend, on tab 1 Basic. The help topic changes together with the tab.
void qTxCali::on_pushButtonChangeTab_clicked()
{
    if (ui.tabWidget_RC->currentIndex() == 0) {
        ui.tabWidget_RC->setCurrentIndex(1);
        emit helpRequested(QStringLiteral("Remote_Control_Extend"));
        ui.pushButtonChangeTab->setText(tr("Basic"));
    } else {
        ui.tabWidget_RC->setCurrentIndex(0);
        emit helpRequested(QStringLiteral("Remote_Control"));
        ui.pushButtonChangeTab->setText(tr("Extend"));
    }
}

// Marks the edited ID field as differing by its font. There is no comparison with a stored ID, so
// typing the old text again does not remove the mark.
void qTxCali::onEditTextChanged()
{
    if (auto *edit = qobject_cast<QWidget *>(sender()))
        SetWidgetFont(false, edit);
}

void qTxCali::on_pushButtonSetID_clicked()
{
    char rx[16];
    char tx[16];
    int count = 0;
    ConvertStringToHex(rx, 16, ui.lineEdit_RX_ID->displayText().toStdString(), count);
    count = 0;
    ConvertStringToHex(tx, 16, ui.lineEdit_TX_ID->displayText().toStdString(), count);

    // Zeroed first, so the bytes not set below go out as 0. The RX ID fills bytes 22 to 25 and the
    // TX ID bytes 27 to 30, which leaves byte 26 between them at 0.
    uint8_t payload[32] = {};
    payload[0] = 9;
    payload[1] = 0;
    payload[20] = 2;
    memcpy(payload + 22, rx, 4);
    memcpy(payload + 27, tx, 4);
    qox::tagDeviceInfo info;
    // Stops the build if the record's size ever drifts from the 32-byte buffer, since the copy
    // below would then read past the payload or leave part of it out.
    static_assert(sizeof(info) == sizeof(payload), "identity record is 32 bytes");
    memcpy(&info, payload, sizeof(info));
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_device_info_write, info));
}

// Runs when the link is lost: no zone stays highlighted as if it were current. The next channel
// reply that is shown lights one again through AutoUpdate.
void qTxCali::clearModeSwitch()
{
    for (QWidget *w : modeElements())
        w->setStyleSheet(w == ui.comboBoxMA ? strComboNormal : strLabelNormal);
}

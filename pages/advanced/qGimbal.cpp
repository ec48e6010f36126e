/*
 * Edits the gimbal record as one unit and keeps the output off on frames that cannot use it.
 * PageEnter requests the mixer and gimbal records; a gimbal acknowledgement runs OnUpdate, which
 * fills the form from the cache. A user's change runs OnConfigure, which reads the whole form into
 * a record, checks the mixer and asks for confirmation if the output is being switched on, and
 * then calls writeReceived. CompareWithMemory marks what differs from the cached record after a
 * load or a value change.
 */
#include "qGimbal.h"

#include "AdvancedRules.h"
#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "MessageBox.h"
#include "PageLook.h"
#include "RecordWrite.h"
#include "AppFrame.h"

#include <QEvent>

namespace {

uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

} // namespace

qGimbal::qGimbal(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("Gimbal"), nullptr, QStringLiteral("Gimbal"));
    // -1 stands for no known mixer type, and losing the link sets it again. OnConfigure does not
    // use this field: it asks mixerReceived and reads the code from the cache.
    nMixerType = -1;
    ui.PB_DEFAULT->setText(tr("default"));

    ui.groupBox_4->setStyleSheet(pagelook::group());
    // setStyleSheet replaces the previous sheet, so the frame and the input-box styles must be
    // joined in one call.
    ui.groupBox->setStyleSheet(pagelook::group() + pagelook::inputs());
    ui.groupBox_3->setStyleSheet(pagelook::group() + pagelook::inputs());
    ui.gbManualControlSpeed->setStyleSheet(pagelook::group());

    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qGimbal::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qGimbal::PageLeave);
    connect(this, &qPageTemplate::signal_PageTick, this, &qGimbal::OnPageTick);

    if (const qResources *res = SingletonEx<qResources>::_instance) {
        ui.label_tip->setText(res->tipPressEnter);
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    }
    ui.label_tip->hide();

    registerQoxSpinBoxCtrl();
    for (QoxSpinBox *box : {ui.PitchMax, ui.PitchCenter, ui.PitchMin, ui.RollMax, ui.RollCenter, ui.RollMin})
        connect(box, &QoxSpinBox::edited, this, &qGimbal::OnConfigure);
    connect(ui.PitchFeedback, &QoxDoubleSpinBox::edited, this, &qGimbal::OnConfigure);
    connect(ui.RollFeedback, &QoxDoubleSpinBox::edited, this, &qGimbal::OnConfigure);
    connect(ui.PitchCmdSpeed, &QoxSpinBox::edited, this, &qGimbal::OnConfigure);
    connect(ui.DPB_PITCH_SIGN, &QPushButton::clicked, this, &qGimbal::OnConfigure);
    connect(ui.DPB_ROLL_SIGN, &QPushButton::clicked, this, &qGimbal::OnConfigure);
    // Qt runs slots in the order they were connected, so the groups are already enabled or
    // disabled when OnConfigure opens its question.
    for (QRadioButton *b : {ui.RB_ON, ui.RB_OFF}) {
        connect(b, &QRadioButton::clicked, this, &qGimbal::OnUIUpdate);
        connect(b, &QRadioButton::clicked, this, &qGimbal::OnConfigure);
    }
    connect(ui.PB_DEFAULT, &QPushButton::clicked, this, &qGimbal::ResetParameters);

    ui.comboBoxFrq->clear();
    ui.label_20->show();
    ui.comboBoxFrq->show();
    // The item text is more than a label: GetGimbalFormGUI turns the current text back into a
    // frequency, so what frequencyText writes must be readable by frequencyFromText.
    for (int i = 0; i < 4; ++i)
        ui.comboBoxFrq->addItem(QIcon(), gimbal::frequencyText(i), i);
    ui.comboBoxFrq->setCurrentIndex(0);
    // activated comes only from the user's choice, so the setCurrentIndex in OnUpdate does not
    // start a write.
    connect(ui.comboBoxFrq, &QComboBox::activated, this, &qGimbal::OnConfigure);

    ui.label_17->setPixmap(QPixmap(QStringLiteral(":/mult/res/mult/X1.png")));
    ui.comboBoxFrq->installEventFilter(this);

    watch(uvo::cmd_swash_ack, [this] { nMixerType = cache().swash.nMixerCode; });
    watch(uvo::cmd_gimbal_ack, [this] { OnUpdate(cache().gimbal); });
    // A new port opening may bring another controller: nothing is written
    // until its records have come.
    whenLinkLost([this] { nMixerType = -1; });
}

qGimbal::~qGimbal() = default;

// The test looks at the event type and not at the watched object, so another widget given this
// filter would lose its wheel as well.
bool qGimbal::eventFilter(QObject *watched, QEvent *event)
{
    // The frequency is written as soon as it is chosen: a wheel turn over
    // the box must not choose one.
    if (event->type() == QEvent::Wheel)
        return true;
    return qPageTemplate::eventFilter(watched, event);
}

void qGimbal::PageEnter()
{
    sendRead(uvo::cmd_swash_read);
    sendRead(uvo::cmd_gimbal_read);
}

void qGimbal::PageLeave() {}
void qGimbal::OnPageTick() {}

void qGimbal::OnUpdate(const gimbal_body &record)
{
    // The switch is set first because OnUIUpdate reads the buttons to decide what is enabled.
    // CompareWithMemory comes last, once the form is complete, so the final marks do not reflect a
    // half-loaded record.
    const bool on = record.bOutput != 0;
    (on ? ui.RB_ON : ui.RB_OFF)->setChecked(true);
    OnUIUpdate();
    ui.PitchCmdSpeed->setValue(record.nPitchSpeed);
    ui.PitchMin->setValue(record.nPitchMin);
    ui.PitchCenter->setValue(record.nPitchCentre);
    ui.PitchMax->setValue(record.nPitchMax);
    ui.RollMin->setValue(record.nRollMin);
    ui.RollCenter->setValue(record.nRollCentre);
    ui.RollMax->setValue(record.nRollMax);
    // One gain in the record feeds two controls: its size goes to the box and its direction to the
    // button. recordGain joins them again when the form is read.
    ui.PitchFeedback->setValue(gimbal::shownGain(record.fPitchGain));
    ui.RollFeedback->setValue(gimbal::shownGain(record.fRollGain));
    const bool pitchNormal = gimbal::normalDirection(record.fPitchGain);
    ui.DPB_PITCH_SIGN->setChecked(pitchNormal);
    ui.DPB_PITCH_SIGN->setText(pitchNormal ? tr("NORM") : tr("REV"));
    const bool rollNormal = gimbal::normalDirection(record.fRollGain);
    ui.DPB_ROLL_SIGN->setChecked(rollNormal);
    ui.DPB_ROLL_SIGN->setText(rollNormal ? tr("NORM") : tr("REV"));
    // A frequency without an item gives a negative index, and the list then keeps its current
    // choice.
    const int item = gimbal::frequencyIndex(record.nFrequency);
    if (item >= 0)
        ui.comboBoxFrq->setCurrentIndex(item);
    CompareWithMemory();
}

void qGimbal::GetGimbalFormGUI(qox::tagGimbal &record) const
{
    record.bOutput = gimbal::onStateFor(ui.RB_ON->isChecked(), ui.RB_OFF->isChecked());
    // The cast relies on the box staying within 0 to 65535; a value of -1 would become 65535.
    record.nPitchSpeed = uint16_t(ui.PitchCmdSpeed->value());
    record.nPitchMin = ui.PitchMin->value();
    record.nPitchCentre = ui.PitchCenter->value();
    record.nPitchMax = ui.PitchMax->value();
    record.nRollMin = ui.RollMin->value();
    record.nRollCentre = ui.RollCenter->value();
    record.nRollMax = ui.RollMax->value();
    record.fPitchGain = gimbal::recordGain(ui.PitchFeedback->value(), ui.DPB_PITCH_SIGN->isChecked());
    record.fRollGain = gimbal::recordGain(ui.RollFeedback->value(), ui.DPB_ROLL_SIGN->isChecked());
    const uint32_t hz = gimbal::frequencyFromText(ui.comboBoxFrq->currentText());
    // Every item names a frequency; should none be current, the
    // controller's own stays.
    record.nFrequency = hz ? hz : cache().gimbal.nFrequency;
}

void qGimbal::switchOffShown()
{
    // setChecked does not emit clicked, so this neither re-enters OnConfigure nor writes anything.
    // For the same reason OnUIUpdate has to be called by hand.
    ui.RB_OFF->setChecked(true);
    OnUIUpdate();
}

void qGimbal::OnConfigure()
{
    // The record is taken from the form as the user committed it: a reply
    // shown while the question below is open must not change what "Yes"
    // writes.
    qox::tagGimbal record{};
    GetGimbalFormGUI(record);
    // sender() is set only while a signal is being delivered, so a direct call would skip the
    // checks below. Comparing it with RB_ON limits them to the switch itself: editing a travel
    // limit while the gimbal is on does not ask again.
    const bool switchingOn = sender() == ui.RB_ON && ui.RB_ON->isChecked();
    if (switchingOn) {
        // The octo-rotor check needs this controller's mixer type: without
        // it the gimbal is not switched on.
        if (!mixerReceived()) {
            // The switch goes back to off and the missing records are requested. The click is not
            // remembered, so the user has to switch on again once they have come.
            switchOffShown();
            sendRead(uvo::cmd_swash_read);
            if (!gimbalReceived())
                sendRead(uvo::cmd_gimbal_read);
            return;
        }
        if (gimbal::isOctoRotor(cache().swash.nMixerCode)) {
            KelumMessageBox::information(frame(), tr("Info"),
                                         tr("Gimbal function open failed, Octo-rotor not support Gimbal!"),
                                         tr("OK"));
            switchOffShown();
            return;
        }
        // Without the gimbal record nothing is written: no need to ask.
        if (gimbalReceived()) {
            const QString text = tr("There is output from F1 and F2 ports while opening the gimbal control. Now "
                                    "you should not connect these ports to ESCs which are wired with propellers "
                                    "equipped motors. Confirm to open?\n");
            const int answer = KelumMessageBox::information(frame(), windowTitle(), text, tr("Yes"), tr("No"),
                                                            QString(), 0, 1);
            // Yes is the first button and answers 0; another answer puts the switch back to off
            // and leaves without writing.
            if (answer != 0) {
                switchOffShown();
                return;
            }
        }
    }
    uvo::writeReceived(devIo(), uvo::cmd_gimbal_write, record);
}

// With neither button checked the function returns early and leaves the widgets as they are. The
// on and off buttons are not in the list below, so the gimbal can be switched on again from the
// off state.
void qGimbal::OnUIUpdate()
{
    bool enable = false;
    if (ui.RB_OFF->isChecked())
        enable = false;
    else if (ui.RB_ON->isChecked())
        enable = true;
    else
        return;
    for (QWidget *w : {static_cast<QWidget *>(ui.groupBox), static_cast<QWidget *>(ui.groupBox_3),
                       static_cast<QWidget *>(ui.gbManualControlSpeed), static_cast<QWidget *>(ui.comboBoxFrq)})
        w->setEnabled(enable);
}

void qGimbal::CompareWithMemory()
{
    const qox::tagGimbal &g = cache().gimbal;
    // -1 means neither button is checked and matches neither 0 nor 1. With RB_ON checked and a
    // cached output of 0, formOn is 1, the states differ, and markSwitch marks RB_ON while RB_OFF
    // stays plain.
    const int formOn = ui.RB_ON->isChecked() ? 1 : (ui.RB_OFF->isChecked() ? 0 : -1);
    pagelook::markSwitch(this, formOn == int(g.bOutput), ui.RB_ON, ui.RB_OFF);
    const struct {
        QoxSpinBox *box;
        int cached;
    } ints[] = {
        {ui.PitchCmdSpeed, g.nPitchSpeed}, {ui.PitchMin, g.nPitchMin},   {ui.PitchCenter, g.nPitchCentre},
        {ui.PitchMax, g.nPitchMax},        {ui.RollMin, g.nRollMin},     {ui.RollCenter, g.nRollCentre},
        {ui.RollMax, g.nRollMax},
    };
    bool allEqual = true;
    // The loop does not stop at the first difference, because each box needs its own mark set or
    // cleared.
    for (const auto &e : ints) {
        const bool equal = e.box->value() == e.cached;
        SetWidgetFont(equal, e.box);
        allEqual = allEqual && equal;
    }
    const bool pitch = gimbal::gainEqual(ui.PitchFeedback->value(), ui.DPB_PITCH_SIGN->isChecked(), g.fPitchGain);
    const bool roll = gimbal::gainEqual(ui.RollFeedback->value(), ui.DPB_ROLL_SIGN->isChecked(), g.fRollGain);
    SetWidgetFont(pitch, ui.PitchFeedback);
    SetWidgetFont(roll, ui.RollFeedback);
    // The switch and the frequency do not count towards the tip: they are written as soon as they
    // are clicked or chosen, while the tip is about values still to be confirmed.
    ui.label_tip->setVisible(!(allEqual && pitch && roll));
}

void qGimbal::onQoxSpinBoxValueChanged(int)
{
    CompareWithMemory();
}

void qGimbal::onQoxDoubleSpinBoxValueChanged(double)
{
    CompareWithMemory();
}

void qGimbal::ResetParameters()
{
    // The restore request carries the read id of the gimbal record. The form is not changed here;
    // OnUpdate refills it when a gimbal acknowledgement arrives.
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makePageRestore(uvo::cmd_gimbal_read));
}

void qGimbal::doResetParameters()
{
    ResetParameters();
}

#include "qVoltage.h"

#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "MessageBox.h"
#include "PageLook.h"
#include "RecordWrite.h"
#include "ViewRules.h"
#include "AppFrame.h"
#include "voltageCalibrationDialog.h"

#include <QEvent>
#include <QLabel>

namespace {

uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

} // namespace

qVoltage::qVoltage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    lbLedWarning = new QLabel;
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("Voltage"), nullptr, QStringLiteral("Voltage"));

    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qVoltage::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qVoltage::PageLeave);
    connect(this, &qPageTemplate::signal_PageTick, this, &qVoltage::OnPageTick);
    connect(ui.pbCalibration, &QPushButton::clicked, this, &qVoltage::OnCalibration);
    connect(ui.rbProtectionOn, &QRadioButton::clicked, this, &qVoltage::OnClickON);
    connect(ui.rbProtectionOff, &QRadioButton::clicked, this, &qVoltage::OnClickOFF);

    // One loss for both levels: the two Loss boxes always show one value.
    // The other box is set only when it differs: setting a box rewrites its
    // text, and the echo would rewrite the text being typed in this one.
    const auto mirror = [](QDoubleSpinBox *to) {
        return [to](double value) {
            if (to->value() != value)
                to->setValue(value);
        };
    };
    connect(ui.sbFirstOffset, &QDoubleSpinBox::valueChanged, this, mirror(ui.sbSecondOffset));
    connect(ui.sbSecondOffset, &QDoubleSpinBox::valueChanged, this, mirror(ui.sbFirstOffset));

    if (const qResources *res = SingletonEx<qResources>::_instance) {
        ui.label_tip->setText(res->tipPressEnter);
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    }
    ui.label_tip->hide();

    registerQoxSpinBoxCtrl();
    for (QoxDoubleSpinBox *box : {ui.sbFirstWarnning, ui.sbFirstOffset, ui.sbSecondWarnning, ui.sbSecondOffset}) {
        connect(box, &QoxDoubleSpinBox::edited, this, &qVoltage::OnConfigure);
        connect(box, &QDoubleSpinBox::valueChanged, this, &qVoltage::OnConfigChanged);
    }
    connect(ui.rbFirstNothing, &QRadioButton::clicked, this, &qVoltage::OnConfigure);
    connect(ui.rbFirstGhLanding, &QRadioButton::clicked, this, &qVoltage::OnConfigure);

    bCalibrationOk = false;
    dNoLoad1 = dNoLoad2 = 0;

    // The battery types by the names the View page shows them by; the item
    // datum, not the text, goes into the record.
    for (int cells = voltage::kMinCells; cells <= voltage::kMaxCells; ++cells)
        ui.cbBattery->addItem(QIcon(), QCoreApplication::translate("qMainPage", view::batteryText(uint16_t(cells))),
                              cells);
    nShownBattery = ui.cbBattery->currentIndex();

    ui.gbProtectionSwitch->setStyleSheet(pagelook::group());
    ui.groupBox->setStyleSheet(pagelook::group());
    ui.gbFirstProtection->setStyleSheet(pagelook::group() + pagelook::inputs());
    ui.gbSecondProtection->setStyleSheet(pagelook::group() + pagelook::inputs());

    ui.label_X1->setPixmap(QPixmap(QStringLiteral(":/mult/res/mult/X3.png")));

    // The first level's action is always the LED warning on this product:
    // a label stands where the two action buttons were. The hidden buttons
    // still carry the action the controller reported into every write.
    ui.rbFirstNothing->hide();
    ui.rbFirstGhLanding->hide();
    QFont ledFont;
    ledFont.setFamily(QStringLiteral("Lucida Grande"));
    lbLedWarning->setFont(ledFont);
    lbLedWarning->setObjectName(QStringLiteral("lbLedWarning"));
    lbLedWarning->setText(tr("LED Warning"));
    ui.horizontalLayout_5->removeWidget(ui.rbFirstNothing);
    ui.horizontalLayout_5->removeWidget(ui.rbFirstGhLanding);
    ui.horizontalLayout_5->insertWidget(1, lbLedWarning);

    pCaliDialog = new voltageCalibrationDialog(frame());
    ui.cbBattery->installEventFilter(this);

    watch(uvo::cmd_live_voltage_ack, [this] { showLiveVoltage(); });
    watch(uvo::cmd_voltage_ack, [this] { showVoltageRecord(); });
    // Result 2 confirms a calibration, whoever asked for it.
    noteReplies(uvo::cmd_voltage_ack, [this](uint8_t result) {
        if (result == 2)
            bCalibrationOk = true;
    });
}

qVoltage::~qVoltage()
{
    // Owned by the main window when there is one; otherwise by the page.
    if (pCaliDialog && !pCaliDialog->parent())
        delete pCaliDialog;
}

bool qVoltage::eventFilter(QObject *watched, QEvent *event)
{
    // A battery type is written as soon as it is chosen: the wheel must not
    // choose one.
    if (watched == ui.cbBattery && event->type() == QEvent::Wheel)
        return true;
    return qPageTemplate::eventFilter(watched, event);
}

void qVoltage::ResetParameters() {}
void qVoltage::doResetParameters() {}

void qVoltage::PageEnter()
{
    ui.CNT_VOLTAGE->setText(tr("DISCONNECTED"));
    sendRead(uvo::cmd_voltage_read);
    sendRead(uvo::cmd_live_voltage_read);
    // Only a user's choice starts a battery change, never the page's own
    // showing of a reply.
    connect(ui.cbBattery, &QComboBox::activated, this, &qVoltage::OnBatteryChanged, Qt::UniqueConnection);
}

void qVoltage::PageLeave()
{
    disconnect(ui.cbBattery, &QComboBox::activated, this, &qVoltage::OnBatteryChanged);
}

void qVoltage::OnPageTick()
{
    sendRead(uvo::cmd_live_voltage_read);
}

void qVoltage::doUpdateGUI()
{
    qPageTemplate::doUpdateGUI();
    CompareWithMemory();
}

void qVoltage::showLiveVoltage()
{
    const uint16_t mv = uint16_t(cache().nVoltageMv & 0xFFFF);
    QString text;
    if (mv < voltage::kMinLiveMillivolts) {
        text = tr("DISCONNECTED");
        setEnabled(false);
    } else {
        setEnabled(true);
        text = QString::number(voltage::toVolts(mv), 'g', 3) + QStringLiteral(" V");
    }
    ui.CNT_VOLTAGE->setText(text);
    pCaliDialog->ui.CNTVOLTAGE->setText(text);
}

void qVoltage::widenRanges()
{
    // Bounds left by an earlier record (other cells, another controller)
    // must not clamp this record's values while they are filled in.
    for (QoxDoubleSpinBox *box : {ui.sbFirstWarnning, ui.sbFirstOffset, ui.sbServoWarnning, ui.sbSecondWarnning,
                                  ui.sbSecondOffset, ui.sbMasterWarnning})
        box->setRange(0.0, 99.99);
}

void qVoltage::showVoltageRecord()
{
    const qox::tagVoltage v = cache().voltage;
    widenRanges();
    const double loss = voltage::toVolts(v.nLineLoss);
    dNoLoad1 = voltage::toVolts(v.nFirstLevel) + loss;
    dNoLoad2 = voltage::toVolts(v.nSecondLevel) + loss;
    ui.sbFirstWarnning->setValue(dNoLoad1);
    ui.sbSecondWarnning->setValue(dNoLoad2);

    // Setting the index does not emit activated(): no battery change.
    nShownBattery = voltage::validCells(v.nCells) ? v.nCells - voltage::kMinCells : -1;
    ui.cbBattery->setCurrentIndex(nShownBattery);

    const bool on = v.nFirstAction != 0;
    (on ? ui.rbProtectionOn : ui.rbProtectionOff)->setChecked(true);
    setProtectionWidgetsEnabled(on);
    ui.rbFirstNothing->setChecked(v.nFirstAction == 1);
    ui.rbFirstGhLanding->setChecked(v.nFirstAction == 2);

    ui.sbServoWarnning->setValue(voltage::toVolts(v.nFirstLevel));
    ui.sbMasterWarnning->setValue(voltage::toVolts(v.nSecondLevel));
    ui.sbFirstOffset->setValue(loss);
    ui.sbSecondOffset->setValue(loss);
    // The no-load voltages as the rounded boxes add up.
    dNoLoad1 = ui.sbFirstOffset->value() + ui.sbServoWarnning->value();
    ui.sbFirstWarnning->setValue(dNoLoad1);
    dNoLoad2 = ui.sbSecondOffset->value() + ui.sbMasterWarnning->value();
    ui.sbSecondWarnning->setValue(dNoLoad2);

    // Without a battery type there are no per-cell bounds to apply.
    if (voltage::validCells(v.nCells))
        LockRange(v.nCells);

    if (bCalibrationOk) {
        bCalibrationOk = false;
        KelumMessageBox::information(frame(), tr("Calibration"), tr("Set the calibration voltage successful"),
                                     tr("OK"));
    }
}

void qVoltage::LockRange(int cells)
{
    ui.sbServoWarnning->setMaximum(voltage::loadedMaximum(cells));
    ui.sbServoWarnning->setMinimum(voltage::loadedMinimum(cells));
    ui.sbFirstWarnning->setMaximum(voltage::loadedMaximum(cells));
    ui.sbFirstWarnning->setMinimum(ui.sbFirstOffset->value() + ui.sbServoWarnning->minimum());
    ui.sbMasterWarnning->setMaximum(voltage::loadedMaximum(cells));
    ui.sbMasterWarnning->setMinimum(voltage::loadedMinimum(cells));
    ui.sbSecondWarnning->setMaximum(ui.sbFirstWarnning->value());
    ui.sbSecondWarnning->setMinimum(ui.sbSecondOffset->value() + ui.sbMasterWarnning->minimum());
    const double lossMax = ui.sbSecondWarnning->value() - ui.sbMasterWarnning->minimum();
    ui.sbFirstOffset->setMaximum(lossMax);
    ui.sbFirstOffset->setMinimum(0.0);
    ui.sbSecondOffset->setMaximum(lossMax);
    ui.sbSecondOffset->setMinimum(0.0);
}

void qVoltage::UnlockRange()
{
    for (QoxDoubleSpinBox *box : {ui.sbFirstWarnning, ui.sbSecondWarnning, ui.sbServoWarnning, ui.sbMasterWarnning}) {
        box->setMaximum(99.0);
        box->setMinimum(0.0);
    }
}

voltage::Form qVoltage::formNow() const
{
    voltage::Form f;
    f.loss = ui.sbFirstOffset->value();
    f.firstLoaded = ui.sbServoWarnning->value();
    f.secondLoaded = ui.sbMasterWarnning->value();
    f.protectionOn = ui.rbProtectionOn->isChecked();
    f.protectionOff = ui.rbProtectionOff->isChecked();
    f.firstAction = ui.rbFirstNothing->isChecked() ? 1 : (ui.rbFirstGhLanding->isChecked() ? 2 : 1);
    const int index = ui.cbBattery->currentIndex();
    f.cells = index < 0 ? -1 : ui.cbBattery->itemData(index).toInt();
    return f;
}

bool qVoltage::GetVoltageFormGUI(qox::tagVoltage &record) const
{
    return voltage::recordToWrite(cache().voltage, formNow(), record);
}

bool qVoltage::askWhileUnreceived()
{
    // Until the controller's record has come on this port opening the form
    // holds nothing to write: ask for the record again instead.
    if (voltageReceived())
        return false;
    sendRead(uvo::cmd_voltage_read);
    return true;
}

void qVoltage::writeRecord()
{
    qox::tagVoltage record{};
    // Without a battery type there is nothing to send.
    if (voltageReceived() && !GetVoltageFormGUI(record))
        return;
    uvo::writeReceived(devIo(), uvo::cmd_voltage_write, record);
}

QList<QWidget *> qVoltage::protectionWidgets() const
{
    return {ui.label_X1, ui.pbCalibration, ui.gbFirstProtection, ui.gbSecondProtection, ui.cbBattery};
}

void qVoltage::setProtectionWidgetsEnabled(bool enabled)
{
    for (QWidget *w : protectionWidgets())
        w->setEnabled(enabled);
}

void qVoltage::OnConfigure()
{
    writeRecord();
}

void qVoltage::OnClickON()
{
    setProtectionWidgetsEnabled(true);
    writeRecord();
}

void qVoltage::OnClickOFF()
{
    setProtectionWidgetsEnabled(false);
    writeRecord();
}

void qVoltage::OnConfigChanged()
{
    ui.sbServoWarnning->setValue(ui.sbFirstWarnning->value() - ui.sbFirstOffset->value());
    ui.sbMasterWarnning->setValue(ui.sbSecondWarnning->value() - ui.sbSecondOffset->value());
}

void qVoltage::OnBatteryChanged(int index)
{
    if (index < 0 || index == nShownBattery)
        return;
    if (askWhileUnreceived()) {
        ui.cbBattery->setCurrentIndex(nShownBattery);
        return;
    }
    nShownBattery = index;
    const int cells = ui.cbBattery->itemData(index).toInt();
    UnlockRange();
    ui.sbFirstWarnning->setValue(voltage::defaultFirstNoLoad(cells));
    ui.sbSecondWarnning->setValue(voltage::defaultSecondNoLoad(cells));
    LockRange(cells);
    writeRecord();
}

void qVoltage::OnCalibration()
{
    if (askWhileUnreceived())
        return;
    pCaliDialog->ui.sbCalibration->setValue(voltage::toVolts(uint16_t(cache().nVoltageMv & 0xFFFF)));
    if (pCaliDialog->exec() != QDialog::Accepted)
        return;
    // The port may have closed and opened again while the dialog was up:
    // the write starts only from a record of this opening.
    if (askWhileUnreceived())
        return;
    const qox::tagVoltage record =
        voltage::calibrationRecord(cache().voltage, formNow(), pCaliDialog->ui.sbCalibration->value());
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_voltage_write, record));
}

void qVoltage::CompareWithMemory()
{
    const qox::tagVoltage &v = cache().voltage;
    pagelook::markSwitch(this, voltage::switchState(formNow()) == v.nFirstAction, ui.rbProtectionOn,
                         ui.rbProtectionOff);
    const struct {
        QoxDoubleSpinBox *box;
        double reference;
    } boxes[] = {
        {ui.sbServoWarnning, voltage::toVolts(v.nFirstLevel)}, {ui.sbMasterWarnning, voltage::toVolts(v.nSecondLevel)},
        {ui.sbFirstOffset, voltage::toVolts(v.nLineLoss)},     {ui.sbSecondOffset, voltage::toVolts(v.nLineLoss)},
        {ui.sbFirstWarnning, dNoLoad1},                        {ui.sbSecondWarnning, dNoLoad2},
    };
    bool allEqual = true;
    for (const auto &b : boxes) {
        const bool equal = voltage::voltsEqual(b.box->value(), b.reference);
        SetWidgetFont(equal, b.box);
        allEqual = allEqual && equal;
    }
    ui.label_tip->setVisible(!allEqual);
}

void qVoltage::onQoxDoubleSpinBoxValueChanged(double)
{
    CompareWithMemory();
}

void qVoltage::setFrame(AppFrame *window)
{
    qPageTemplate::setFrame(window);
    if (pCaliDialog && window)
        pCaliDialog->setParent(window, pCaliDialog->windowFlags());
}

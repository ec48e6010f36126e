/*
 * Shows and writes flight limits held in three controller records: height, radius, and one that
 * combines both. A watch registered for each acknowledgement fills that record's widgets from the
 * cache, and a click or an edit builds a new record from the form and sends it. The separate
 * limits go straight to the device, while the combined pair goes through writeReceived.
 * CompareWithMemory marks combined values that differ from the cache and controls the tip.
 */
#include "qFlyLimit.h"

#include "AdvancedRules.h"
#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "PageLook.h"
#include "RecordWrite.h"

namespace {

uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

} // namespace

qFlyLimit::qFlyLimit(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("Limits"), nullptr, QStringLiteral("Limits"));

    connect(this, &qPageTemplate::signal_PageTick, this, &qFlyLimit::OnPageTick);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qFlyLimit::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qFlyLimit::PageLeave);

    if (const qResources *res = SingletonEx<qResources>::_instance) {
        ui.label_tip->setText(res->tipPressEnter);
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    }
    ui.label_tip->hide();

    registerQoxSpinBoxCtrl();
    // The buttons are connected by clicked, which setChecked does not emit, so the show methods
    // can load a received record without writing it back.
    connect(ui.rB_FlyLimit_ON, &QRadioButton::clicked, this, &qFlyLimit::OnConfigHeightLimit);
    connect(ui.rB_FlyLimit_OFF, &QRadioButton::clicked, this, &qFlyLimit::OnConfigHeightLimit);
    connect(ui.heightValue, &QoxSpinBox::edited, this, &qFlyLimit::OnConfigHeightLimit);
    connect(ui.rB_FlyLimitD_ON, &QRadioButton::clicked, this, &qFlyLimit::OnConfigRadiusLimit);
    connect(ui.rB_FlyLimitD_OFF, &QRadioButton::clicked, this, &qFlyLimit::OnConfigRadiusLimit);
    connect(ui.checkBox_AutoLanding, &QCheckBox::clicked, this, &qFlyLimit::OnConfigRadiusLimit);
    connect(ui.radiusValue, &QoxSpinBox::edited, this, &qFlyLimit::OnConfigRadiusLimit);

    // Automatic landing belongs to the radius limit, so it stays disabled until showRadiusLimit
    // finds that limit switched on.
    ui.checkBox_AutoLanding->setEnabled(false);
    ui.groupBox->setStyleSheet(pagelook::inputs());
    ui.groupBox_2->setStyleSheet(pagelook::inputs());

    connect(ui.radiusValue2, &QoxDoubleSpinBox::edited, this, &qFlyLimit::onConfigKELUMLimit);
    connect(ui.heightValue2, &QoxDoubleSpinBox::edited, this, &qFlyLimit::onConfigKELUMLimit);
    ui.widget_JYX->hide();

    watch(uvo::cmd_height_limit_ack, [this] { showHeightLimit(); });
    watch(uvo::cmd_radius_limit_ack, [this] { showRadiusLimit(); });
    watch(uvo::cmd_fly_limit_ack, [this] { showFlyLimit(); });
}

qFlyLimit::~qFlyLimit() = default;

void qFlyLimit::doResetParameters() {}

void qFlyLimit::PageEnter()
{
    // Only the combined record is requested on entry; the two separate limits are shown whenever
    // their own acknowledgements come.
    sendRead(uvo::cmd_fly_limit_read);
}

void qFlyLimit::PageLeave() {}
void qFlyLimit::OnPageTick() {}

void qFlyLimit::doUpdateGUI()
{
    qPageTemplate::doUpdateGUI();
    CompareWithMemory();
}

void qFlyLimit::showHeightLimit()
{
    const qox::tagHeightLimit &h = cache().heightLimit;
    // A non-zero bOn counts as on. The code then checks the button that applies instead of
    // unchecking the other, since an auto-exclusive button that is checked ignores
    // setChecked(false).
    const bool on = h.bOn != 0;
    (on ? ui.rB_FlyLimit_ON : ui.rB_FlyLimit_OFF)->setChecked(true);
    ui.heightValue->setEnabled(on);
    ui.heightValue->setValue(flylimit::wholeMetres(h.fHeight, ui.heightValue->minimum(), ui.heightValue->maximum()));
}

void qFlyLimit::showRadiusLimit()
{
    const qox::tagRadiusLimit &r = cache().radiusLimit;
    const bool on = r.bOn != 0;
    (on ? ui.rB_FlyLimitD_ON : ui.rB_FlyLimitD_OFF)->setChecked(true);
    ui.radiusValue->setEnabled(on);
    ui.checkBox_AutoLanding->setEnabled(on);
    ui.checkBox_AutoLanding->setChecked(r.bAutoLanding != 0);
    ui.radiusValue->setValue(flylimit::wholeMetres(r.fRadius, ui.radiusValue->minimum(), ui.radiusValue->maximum()));
}

void qFlyLimit::showFlyLimit()
{
    const qox::tagFlyLimit &f = cache().flyLimit;
    ui.heightValue2->setValue(double(f.fHeight));
    ui.radiusValue2->setValue(double(f.fRadius));
}

void qFlyLimit::OnConfigHeightLimit()
{
    const bool on = ui.rB_FlyLimit_ON->isChecked();
    // Switching off disables the box at once. Switching on does not enable it here:
    // showHeightLimit does so when a record with the limit on arrives.
    if (!on)
        ui.heightValue->setEnabled(false);
    const qox::tagHeightLimit record = flylimit::heightRecord(on, ui.heightValue->value(), cache().heightLimit);
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_height_limit_write, record));
    ui.heightValue->clearFocus();
}

void qFlyLimit::OnConfigRadiusLimit()
{
    const bool on = ui.rB_FlyLimitD_ON->isChecked();
    // Disabling a check box does not change its check mark, so the automatic landing choice read
    // below is still the one the user sees.
    if (!on) {
        ui.checkBox_AutoLanding->setEnabled(false);
        ui.radiusValue->setEnabled(false);
    }
    const qox::tagRadiusLimit record = flylimit::radiusRecord(on, ui.radiusValue->value(),
                                                              ui.checkBox_AutoLanding->isChecked(), cache().radiusLimit);
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_radius_limit_write, record));
    ui.radiusValue->clearFocus();
}

void qFlyLimit::onConfigKELUMLimit()
{
    // The write carries both values: until the controller's record has come
    // on this port opening the other box holds no value of the controller.
    qox::tagFlyLimit record{};
    // The boxes work in double and the record in float, so a value can change slightly on the way:
    // 0.1 stored as float and widened again is about 0.1000000015. A plain equality test against
    // the box would then fail, so CompareWithMemory uses radiusEqual and heightEqual.
    record.fHeight = float(ui.heightValue2->value());
    record.fRadius = float(ui.radiusValue2->value());
    uvo::writeReceived(devIo(), uvo::cmd_fly_limit_write, record);
}

// The constructor has no connect for this slot because its name follows Qt's automatic pattern,
// which setupUi wires to a child called BTN_RESET. An explicit connect in addition would send the
// restore twice.
void qFlyLimit::on_BTN_RESET_clicked()
{
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makePageRestore(uvo::cmd_fly_limit_read));
}

void qFlyLimit::CompareWithMemory()
{
    const qox::tagFlyLimit &f = cache().flyLimit;
    // Both results are computed before the tip is set, so each box gets its own mark. If the
    // radius differs and the height matches, only the radius box is marked, yet the tip is shown.
    const bool radius = flylimit::radiusEqual(ui.radiusValue2->value(), f.fRadius);
    const bool height = flylimit::heightEqual(ui.heightValue2->value(), f.fHeight);
    SetWidgetFont(radius, ui.radiusValue2);
    SetWidgetFont(height, ui.heightValue2);
    ui.label_tip->setVisible(!(radius && height));
}

void qFlyLimit::onQoxDoubleSpinBoxValueChanged(double)
{
    CompareWithMemory();
}

/*
 * Shows whether orientation control is on and where the transmitter switch stands, and writes the
 * on/off choice back. Replies land in the global cache, and the watch callbacks copy them into the
 * group box and the slider. The slider's valueChanged then sets nSwitchPosition, from which the
 * highlighted captions and pictures are drawn. A user's click takes the other direction: the
 * handlers update the display and end in OnWriteCenterset(), which sends the failsafe record. The
 * group box must be current before the slider is computed, since the slider value depends on both.
 */
#include "qIOC.h"

#include "CmdTable.h"
#include "FailSafeRules.h"
#include "GlobalDataCache.h"
#include "GpsDecisionView.h"
#include "RecordWrite.h"
#include "SliderStyle.h"
#include "qResources.h"

namespace {
// The instance pointer is dereferenced unchecked, so the cache has to exist before a page callback
// runs.
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}
} // namespace

qIOC::qIOC(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("IOC"), nullptr, QStringLiteral("IOC"));

    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qIOC::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qIOC::PageLeave);
    connect(this, &qPageTemplate::signal_PageTick, this, &qIOC::OnPageTick);
    connect(ui.gbFCType, &QGroupBox::clicked, this, &qIOC::OnSwitchFCType);
    connect(ui.CFSwitch_Type, &QSlider::valueChanged, this, &qIOC::OnCFValueChanged);
    for (QRadioButton *b : {ui.radioButton_1, ui.radioButton_2, ui.radioButton_3})
        connect(b, &QRadioButton::clicked, this, &qIOC::OnChangeControltype);
    // The switch shows the basic-gain record's IOC position as the on/off
    // state of the failsafe record allows: the failsafe record first.
    watch(uvo::cmd_failsafe_ack, [this] { showIocOn(); });
    watch(uvo::cmd_fbl_ack, [this] { showIocSwitch(); });
    // The GPS decision takes failSafeReceived() as an input, so it is tied to this record as well
    // as to the tick.
    followArrival(uvo::cmd_failsafe_ack, [this] { showGpsDecision(); });

    // 0 means that no position is shown; 1, 2 and 3 are the left, middle and right positions.
    nSwitchPosition = 0;
    // Hidden, but still read: checkedControlType() finds the mode layout from whichever of the
    // three is checked.
    ui.radioButton_1->hide();
    ui.radioButton_2->hide();
    ui.radioButton_3->hide();
    szHighlightStyle = QStringLiteral("background-color: rgb(0, 85, 255); color: rgb(255, 255, 255);");
    szNormalStyle = QStringLiteral("background-color: rgb(183, 183, 183); color: rgb(51, 51, 51);");

    // A language pack may point the mode pictures elsewhere.
    szHomeLockNormal = tr("image: url(:/Utility/res/ioc/home_lock_normal.png);");
    szHomeLockFocus = tr("image: url(:/Utility/res/ioc/home_lock_focus.png);");
    szCourseLockNormal = tr("image: url(:/Utility/res/ioc/curse_lock_normal.png);");
    szCourseLockFocus = tr("image: url(:/Utility/res/ioc/curse_lock_focus.png);");
    szPoiNormal = tr("image: url(:/Utility/res/ioc/poi_normal.png);");
    szPoiFocus = tr("image: url(:/Utility/res/ioc/poi_focus.png);");
    szNormalFlyNormal = tr("image: url(:/Utility/res/ioc/normal_fly_normal.png);");
    szNormalFlyFocus = tr("image: url(:/Utility/res/ioc/normal_fly_focus.png);");

    sliderStyle = std::make_unique<SliderStyle>(SliderStyle::Plain);
    // setStyle() does not take ownership, so the page itself keeps the style alive in sliderStyle.
    ui.CFSwitch_Type->setStyle(sliderStyle.get());
    // These unfocused pictures stay until updateImages() finds a valid control type.
    ui.label_1->setStyleSheet(szHomeLockNormal);
    ui.label_2->setStyleSheet(szCourseLockNormal);
    ui.label_3->setStyleSheet(szNormalFlyNormal);
    ui.label->hide();
    showGpsDecision();
    // Shown, still empty, until a tick gives it the GPS state.
    ui.label_tip->show();
}

// Members are destroyed after this body but before the QWidget base deletes the child widgets, so
// sliderStyle would otherwise be gone while the slider still pointed to it.
qIOC::~qIOC()
{
    // The slider must not outlive the style it draws with.
    ui.CFSwitch_Type->setStyle(nullptr);
}

void qIOC::showGpsDecision()
{
    // The namespace is required: without it the name would resolve to this member, which takes no
    // arguments.
    advanced::showGpsDecision(ui.gbFCType, ui.label_tip, failSafeReceived(), tr("GPS needed."));
}

void qIOC::showIocOn()
{
    // Checking from here sends nothing: only a click on the box does.
    ui.gbFCType->setChecked(advanced::iocOn(cache().failSafe));
}

void qIOC::showIocSwitch()
{
    // setValue() emits valueChanged only when the value differs, so a poll that brings the same
    // position causes no redraw.
    ui.CFSwitch_Type->setValue(advanced::iocSliderValue(ui.gbFCType->isChecked(), cache().fbl.nIocSwitch));
}

void qIOC::OnPageTick()
{
    sendRead(uvo::cmd_fbl_read);
    showGpsDecision();
}

void qIOC::OnCFValueChanged(int value)
{
    // Position 2, for example, highlights lCF_ON, returns the other two captions to normal and
    // gives label_2 the focus picture in updateImages().
    nSwitchPosition = advanced::iocSwitchPosition(value);
    ui.lCF_HOF->setStyleSheet(nSwitchPosition == 1 ? szHighlightStyle : szNormalStyle);
    ui.lCF_ON->setStyleSheet(nSwitchPosition == 2 ? szHighlightStyle : szNormalStyle);
    ui.lCF_OFF->setStyleSheet(nSwitchPosition == 3 ? szHighlightStyle : szNormalStyle);
    updateImages();
}

void qIOC::OnSwitchFCType(bool bSwitch)
{
    // Switching off clears the highlight here, without waiting for the slider to move. Position 0
    // matches none of 1 to 3, so updateImages() draws the pictures unfocused; it must be set
    // before that call.
    if (!bSwitch) {
        ui.lCF_ON->setStyleSheet(szNormalStyle);
        ui.lCF_HOF->setStyleSheet(szNormalStyle);
        ui.lCF_OFF->setStyleSheet(szNormalStyle);
        nSwitchPosition = 0;
        updateImages();
    }
    // Runs for both on and off. The box has already changed state when clicked is emitted, so the
    // write reads the new state.
    OnWriteCenterset();
}

int qIOC::checkedControlType() const
{
    if (ui.radioButton_1->isChecked())
        return 1;
    if (ui.radioButton_2->isChecked())
        return 2;
    if (ui.radioButton_3->isChecked())
        return 3;
    // With no button checked, callers pass 0 on to controlType() and use the layout only if that
    // call returns true.
    return 0;
}

void qIOC::OnChangeControltype()
{
    advanced::ControlType type;
    if (advanced::controlType(checkedControlType(), &type)) {
        const auto name = [this](advanced::IocMode mode) {
            return mode == advanced::IocMode::Poi ? tr("POI")
                   : mode == advanced::IocMode::CourseLock ? tr("Course Lock")
                                                           : tr("Home Lock");
        };
        // Only the left and middle captions depend on the control type; lCF_OFF keeps its text.
        ui.lCF_HOF->setText(name(type.left));
        ui.lCF_ON->setText(name(type.middle));
    }
    updateImages();
    OnWriteCenterset();
}

void qIOC::updateImages()
{
    advanced::ControlType type;
    // type is filled in only on success, so without a valid control type the pictures stay as they
    // are.
    if (!advanced::controlType(checkedControlType(), &type))
        return;
    const auto style = [this](advanced::IocMode mode, bool focus) {
        switch (mode) {
        case advanced::IocMode::HomeLock:
            return focus ? szHomeLockFocus : szHomeLockNormal;
        case advanced::IocMode::CourseLock:
            return focus ? szCourseLockFocus : szCourseLockNormal;
        case advanced::IocMode::Poi:
            return focus ? szPoiFocus : szPoiNormal;
        case advanced::IocMode::NormalFly:
            break;
        }
        // NormalFly leaves the switch and ends here, so the lambda returns a style for whatever
        // mode it is given.
        return focus ? szNormalFlyFocus : szNormalFlyNormal;
    };
    ui.label_1->setStyleSheet(style(type.left, nSwitchPosition == 1));
    ui.label_2->setStyleSheet(style(type.middle, nSwitchPosition == 2));
    ui.label_3->setStyleSheet(style(type.right, nSwitchPosition == 3));
}

void qIOC::OnWriteCenterset()
{
    uvo::writeReceived(devIo(), uvo::cmd_failsafe_write,
                       advanced::withIocOn(cache().failSafe, ui.gbFCType->isChecked()));
}

void qIOC::ResetParameters() {}

void qIOC::doResetParameters() {}

void qIOC::PageEnter()
{
    // The failsafe record is asked for first, matching the watch order, because the slider is
    // computed from the box that this record sets.
    sendRead(uvo::cmd_failsafe_read);
    sendRead(uvo::cmd_fbl_read);
}

void qIOC::PageLeave() {}

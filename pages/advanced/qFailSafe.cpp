/*
 * Shows the failsafe method held in the shared record cache and sends a newly clicked one to the
 * controller. Entering the page sends a read; the acknowledgement makes showMethod check the
 * matching button and draw its picture. A click runs OnWriteCenterset, which hands the cached
 * record with the new method to writeReceived. The GPS decision is repeated on each tick, because
 * the GPS state can change without a new failsafe record.
 */
#include "qFailSafe.h"

#include "CmdTable.h"
#include "FailSafeRules.h"
#include "GlobalDataCache.h"
#include "GpsDecisionView.h"
#include "RecordWrite.h"
#include "SliderStyle.h"
#include "qResources.h"

#include <QEvent>

namespace {
// There is no null test, so the cache object must exist before the page is built: the constructor
// already reads it through showGpsDecision.
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}
QString picture(int index)
{
    // The index is not range-checked, so callers pass one of the Pic constants below; without a
    // qResources object the path is empty.
    const qResources *res = SingletonEx<qResources>::_instance;
    return res ? res->imgFailSafe[index] : QString();
}
// qResources::imgFailSafe holds hover, go-home, alt go-home, landing,
// go-home-and-landing in this order.
enum { PicHover, PicGoHome, PicAltGoHome, PicLanding, PicGoHomeLanding };
} // namespace

qFailSafe::qFailSafe(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("F/S"), nullptr, QStringLiteral("FailSafe"));

    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qFailSafe::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qFailSafe::PageLeave);
    connect(this, &qPageTemplate::signal_PageTick, this, &qFailSafe::OnPageTick);
    // Qt emits clicked for the user's action but not for setChecked, so showMethod can check a
    // button for a received record without causing a write.
    for (QRadioButton *b : {ui.RB_HOVER_KELU, ui.RB_GOHOME_KELU, ui.RB_HOVER, ui.RB_GOHOME, ui.RB_GOHOME_Intel,
                            ui.RB_GOHOME_Alt})
        connect(b, &QRadioButton::clicked, this, &qFailSafe::OnWriteCenterset);
    connect(ui.gohomesipnbox, &QoxSpinBox::edited, this, &qFailSafe::OnWriteCenterset);
    connect(ui.gohomesipnbox, &QoxSpinBox::manualModify, this, &qFailSafe::GohomevalFManualInput);
    connect(ui.gbGohomeStatus, &QGroupBox::clicked, this, &qFailSafe::OnSwitchGohomeStatus);
    connect(ui.lGohomeX3_type, &QSlider::valueChanged, this, &qFailSafe::OnGHValueChanged);
    watch(uvo::cmd_failsafe_ack, [this] { showMethod(); });
    followArrival(uvo::cmd_failsafe_ack, [this] { showGpsDecision(); });

    if (const qResources *res = SingletonEx<qResources>::_instance) {
        ui.label_tip->setText(res->tipPressEnter);
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    }
    ui.label_tip->hide();
    registerQoxSpinBoxCtrl();

    ui.RB_GOHOME_Intel->hide();
    szHighlightStyle = QStringLiteral("background-color: rgb(0, 85, 255); color: rgb(255, 255, 255);");
    szNormalStyle = QStringLiteral("background-color: rgb(183, 183, 183); color: rgb(51, 51, 51);");
    ui.gbGohomeStatus->hide();
    ui.groupBox_2->hide();
    ui.groupBox_3->setGeometry(20, 10, 561, 51);

    ui.RB_HOVER_KELU->installEventFilter(this);
    ui.RB_GOHOME_KELU->installEventFilter(this);
    bPictureChanged = true;
    sliderStyle = std::make_unique<SliderStyle>(SliderStyle::Plain);
    ui.lGohomeX3_type->setStyle(sliderStyle.get());
    showGpsDecision();
}

// Members are destroyed before the QWidget base deletes its children, and setStyle takes no
// ownership. Without this call the slider would briefly hold a pointer to the style that
// sliderStyle has already freed.
qFailSafe::~qFailSafe()
{
    // The slider must not outlive the style it draws with.
    ui.lGohomeX3_type->setStyle(nullptr);
}

void qFailSafe::showGpsDecision()
{
    advanced::showGpsDecision(ui.groupBox_3, ui.label_tip, failSafeReceived(), tr("GPS needed."));
}

void qFailSafe::showMethod()
{
    // Redrawing only when the method differs from nShownMethod keeps a repeated record from wiping
    // out a hover preview. nShownMethod starts at -1, so the first landing or go-home-and-landing
    // record does draw.
    const int method = cache().failSafe.nFailsafeMethod;
    bPictureChanged = method != nShownMethod;
    nShownMethod = method;
    if (method == advanced::MethodLanding) {
        ui.RB_HOVER_KELU->setChecked(true);
        szMethodPicture = picture(PicLanding);
    } else if (method == advanced::MethodGoHomeLanding) {
        ui.RB_GOHOME_KELU->setChecked(true);
        szMethodPicture = picture(PicGoHomeLanding);
    } else {
        // A checked auto-exclusive button stays checked.
        ui.RB_HOVER_KELU->setChecked(false);
        ui.RB_GOHOME_KELU->setChecked(false);
    }
    if (bPictureChanged)
        drawPicture(szMethodPicture);
}

void qFailSafe::drawPicture(const QString &path)
{
    setWidgetBackground(ui.label_fs, path, true);
}

bool qFailSafe::eventFilter(QObject *watched, QEvent *event)
{
    // preview stays -1 for an object that is not a method button. Enter draws the hovered button's
    // picture without touching szMethodPicture, which is why Leave can restore the current
    // method's picture.
    int preview = -1;
    if (watched == ui.RB_HOVER)
        preview = PicHover;
    else if (watched == ui.RB_GOHOME)
        preview = PicGoHome;
    else if (watched == ui.RB_GOHOME_Alt)
        preview = PicAltGoHome;
    else if (watched == ui.RB_HOVER_KELU)
        preview = PicLanding;
    else if (watched == ui.RB_GOHOME_KELU)
        preview = PicGoHomeLanding;
    if (preview >= 0) {
        if (event->type() == QEvent::Enter)
            drawPicture(picture(preview));
        else if (event->type() == QEvent::Leave)
            drawPicture(szMethodPicture);
    }
    return qPageTemplate::eventFilter(watched, event);
}

void qFailSafe::OnWriteCenterset()
{
    // Several controls end up in this slot, but the method is taken from the two KELU buttons
    // alone, whichever control fired. With neither checked it is -1.
    const int method = ui.RB_HOVER_KELU->isChecked()    ? advanced::MethodLanding
                       : ui.RB_GOHOME_KELU->isChecked() ? advanced::MethodGoHomeLanding
                                                        : -1;
    uvo::writeReceived(devIo(), uvo::cmd_failsafe_write,
                       advanced::withFailsafeMethod(cache().failSafe, method));
}

void qFailSafe::OnSwitchGohomeStatus(bool bSwitch)
{
    // Switching off puts both position labels in the normal style. Switching on highlights
    // neither; that waits for the next slider change in OnGHValueChanged.
    ui.label_X2Channel_5->setEnabled(bSwitch);
    if (!bSwitch) {
        ui.lGohomeX3_ON->setStyleSheet(szNormalStyle);
        ui.lGohomeX3_OFF->setStyleSheet(szNormalStyle);
    }
    OnWriteCenterset();
}

void qFailSafe::OnGHValueChanged(int value)
{
    // Position 1 highlights OFF and position 2 highlights ON; with another result both labels are
    // normal.
    const int position = advanced::goHomeSwitchPosition(value);
    ui.lGohomeX3_OFF->setStyleSheet(position == 1 ? szHighlightStyle : szNormalStyle);
    ui.lGohomeX3_ON->setStyleSheet(position == 2 ? szHighlightStyle : szNormalStyle);
}

void qFailSafe::GohomevalFManualInput()
{
    bTakeDeviceAltitude = false;
}

void qFailSafe::CompareWithMemory()
{
    const bool equal = ui.gohomesipnbox->value() == int(cache().failSafe.nGoHomeAltitude);
    SetWidgetFont(equal, ui.gohomesipnbox);
    ui.label_tip->setVisible(!equal);
}

void qFailSafe::onQoxDoubleSpinBoxValueChanged(double)
{
    CompareWithMemory();
}

void qFailSafe::OnPageTick()
{
    showGpsDecision();
}

void qFailSafe::ResetParameters() {}

void qFailSafe::doResetParameters() {}

void qFailSafe::PageEnter()
{
    bTakeDeviceAltitude = true;
    sendRead(uvo::cmd_failsafe_read);
}

void qFailSafe::PageLeave() {}

#include "qMainPage.h"

#include "Log.h"
#include "CmdTable.h"
#include "DataUploader.h"
#include "GlobalDataCache.h"
#include "SliderStyle.h"
#include "UrlOpener.h"
#include "ViewRules.h"
#include "qConnector.h"
#include "qResources.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QTimer>

namespace {

uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

// Ticks that found the page visible, for the whole run: the live voltage is
// read on every tenth of them, wherever the tab was left.
int volcnt = 0;

constexpr int kPollMs = 100;

} // namespace

qMainPage::qMainPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    // The combos list "INH", "X1", "X2" in knob order; an index without an
    // item (a knob field of 3 selects nothing) goes back as 3.
    gainBoxes.attach(
        ui, [](int index) { return index & 3; }, [](int value) { return value; });
    setupAsLeafPage();

    pollTimer = new QTimer(this);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qMainPage::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qMainPage::PageLeave);
    connect(pollTimer, &QTimer::timeout, this, &qMainPage::OnCaliRequest);

    const qResources *res = SingletonEx<qResources>::_instance;
    setPageProperities(res ? res->pageName[0] : QString(), nullptr, QStringLiteral("view"));

    connect(ui.Vertical_Gain, &QoxSpinBox::manualModify, this, &qMainPage::VerticalGainManualInput);
    connect(ui.Pitch_Gain, &QoxSpinBox::manualModify, this, &qMainPage::PitchGainManualInput);
    connect(ui.Roll_Gain, &QoxSpinBox::manualModify, this, &qMainPage::RollGainManualInput);
    connect(ui.SB_AileFB, &QoxSpinBox::manualModify, this, &qMainPage::AileFBManualInput);
    connect(ui.SB_ElevFB, &QoxSpinBox::manualModify, this, &qMainPage::ElevFBManualInput);
    connect(ui.SB_ElevFF, &QoxSpinBox::manualModify, this, &qMainPage::ElevFFManualInput);
    for (QComboBox *c : {ui.CBB_AileFB, ui.CBB_ElevFB, ui.CBB_ElevFF})
        connect(c, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&qMainPage::WriteFBLParameters));
    for (QoxSpinBox *b : {ui.SB_AileFB, ui.SB_ElevFB, ui.SB_ElevFF})
        connect(b, &QoxSpinBox::edited, this, &qMainPage::WriteGain);
    for (QComboBox *c : {ui.CB_HighFreqFB, ui.CB_HighFreqLR, ui.CB_HighFreqV})
        connect(c, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&qMainPage::WriteJIT));
    for (QoxSpinBox *b : {ui.Vertical_Gain, ui.Pitch_Gain, ui.Roll_Gain})
        connect(b, &QoxSpinBox::edited, this, &qMainPage::WriteGain);

    if (res) {
        ui.label_tip->setText(res->tipPressEnter);
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    }
    ui.label_tip->hide();

    registerQoxSpinBoxCtrl();
    InitKnobList();

    if (qConnector *link = SingletonEx<qConnector>::_instance)
        connect(link, &qConnector::connectionChanged, this, &qMainPage::onLinkChanged);
    watchSummary();
    whenLinkLost([this] { onLinkLost(); });

    ui.label_onlinehelp->setStyleSheet(QStringLiteral("background-image:url();"));
    UrlOpener::routeLinks(ui.label_onlinehelp);
    if (res)
        ui.groupBox_20->setStyleSheet(res->styleDoubleSpinBox + res->styleSpinBox + res->styleLineEdit);
    ui.label_onlinehelp->hide();

    // Only the GPS position of the mounting record is shown; its rows move
    // up into the room of the controller's own offsets and orientation.
    for (QWidget *x : {static_cast<QWidget *>(ui.label_tip_2), static_cast<QWidget *>(ui.label_tip_7),
                       static_cast<QWidget *>(ui.label_tip_14), static_cast<QWidget *>(ui.label),
                       static_cast<QWidget *>(ui.label_2), static_cast<QWidget *>(ui.label_3),
                       static_cast<QWidget *>(ui.label_14), static_cast<QWidget *>(ui.label_15),
                       static_cast<QWidget *>(ui.label_16), static_cast<QWidget *>(ui.line),
                       static_cast<QWidget *>(ui.line_2)})
        x->hide();
    ui.label_tip_15->move(20, 25);
    const int rowY[3] = {45, 64, 83};
    QLabel *const titles[3] = {ui.label_5, ui.label_6, ui.label_7};
    QLabel *const values[3] = {ui.label_17, ui.label_18, ui.label_19};
    for (int i = 0; i < 3; ++i) {
        titles[i]->move(20, rowY[i]);
        values[i]->move(84, rowY[i]);
    }

    // The controller's channels X2 and X3 carry the knob names X1 and X2.
    ui.label_42->setPixmap(QPixmap(QStringLiteral(":/mult/res/mult/X1.png")));
    ui.label_41->setPixmap(QPixmap(QStringLiteral(":/mult/res/mult/X2.png")));

    ui.label_tip_41->hide();
    ui.label_tip_40->hide();
    ui.groupBox_18->setGeometry(ui.groupBox_18->x(), 104, ui.groupBox_18->width(), 48);
    ui.groupBox_19->setGeometry(ui.groupBox_19->x(), 162, ui.groupBox_19->width(), 48);
    ui.groupBox_4->setGeometry(ui.groupBox_4->x(), 221, ui.groupBox_4->width(), 48);

    fitVoltageValue();

    for (QComboBox *c : knobCombos())
        c->installEventFilter(this);

    sliderStyleSwitch = new SliderStyle(SliderStyle::Plain);
    sliderStyleStick = new SliderStyle(SliderStyle::Centred);
    sliderStyleSwitch->setParent(this);
    sliderStyleStick->setParent(this);
    for (QSlider *s : {ui.AileChannel_3, ui.ELEVChannel_3, ui.ThroChannel_3, ui.RUDDChannel_3})
        s->setStyle(sliderStyleStick);
    for (QSlider *s : {ui.AutoChannel_3, ui.X2Channel_3, ui.X3Channel_3})
        s->setStyle(sliderStyleSwitch);

    updateWriteControls();
}

qMainPage::~qMainPage() = default;

void qMainPage::fitVoltageValue()
{
    // Under 4 V (common on USB power) the live voltage reads "DISCONNECTED",
    // wider in some languages than the form's value column: the label takes
    // the width of its longest text, and the group grows to hold it.
    QLabel *value = ui.label_tip_30;
    const QFontMetrics metrics(value->font());
    int widest = value->minimumWidth();
    for (const QString &text : {tr("DISCONNECTED"), tr("NONE"), QStringLiteral("65.54 V")})
        widest = qMax(widest, metrics.horizontalAdvance(text));
    value->setMinimumWidth(widest);
    QGroupBox *group = ui.groupBox_8;
    group->resize(qMax(group->width(), group->minimumSizeHint().width()), group->height());
}

int qMainPage::visiblePollCount()
{
    return volcnt;
}

QList<QComboBox *> qMainPage::knobCombos() const
{
    return {ui.CBB_ElevFB, ui.CBB_AileFB, ui.CBB_ElevFF, ui.CB_HighFreqV, ui.CB_HighFreqFB, ui.CB_HighFreqLR};
}

void qMainPage::InitKnobList()
{
    const QString names[2] = {tr("X1"), tr("X2")};
    for (int n = 0; n < 2; ++n) {
        const int index = n + 1;
        for (QComboBox *c : {ui.CB_HighFreqFB, ui.CB_HighFreqLR, ui.CB_HighFreqV, ui.CBB_AileFB, ui.CBB_ElevFB,
                             ui.CBB_ElevFF}) {
            if (c->findText(names[n], Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                c->insertItem(index, names[n]);
            else
                c->setItemText(index, names[n]);
        }
    }
}

bool qMainPage::eventFilter(QObject *watched, QEvent *event)
{
    // A knob choice is written at once: the wheel must not make one.
    if (event->type() == QEvent::Wheel && knobCombos().contains(qobject_cast<QComboBox *>(watched)))
        return true;
    return qPageTemplate::eventFilter(watched, event);
}

void qMainPage::doLoadParameters() {}

// --- entering, leaving, polling --------------------------------------------------

void qMainPage::PageTick()
{
    logPrint("tick..........\n");
}

void qMainPage::PageEnter()
{
    pollTimer->start(kPollMs);
    gainBoxes.rules.followAll();
    for (uint16_t id : {uvo::cmd_hfknob_read, uvo::cmd_fbl_read, uvo::cmd_rc_read, uvo::cmd_live_voltage_read,
                        uvo::cmd_voltage_read, uvo::cmd_receiver_read, uvo::cmd_mounting_read, uvo::cmd_swash_read,
                        uvo::cmd_idle_speed_read, uvo::cmd_gimbal_read, uvo::cmd_failsafe_read})
        sendRead(id);
}

void qMainPage::PageLeave()
{
    pollTimer->stop();
}

void qMainPage::OnCaliRequest()
{
    if (!isVisible())
        return;
    sendRead(uvo::cmd_rc_read);
    sendRead(uvo::cmd_fbl_read);
    sendRead(uvo::cmd_hfknob_read);
    if (volcnt++ % 10 == 0)
        sendRead(uvo::cmd_live_voltage_read);
}

// --- summary and monitor -------------------------------------------------------

void qMainPage::watchSummary()
{
    watch(uvo::cmd_hfknob_ack, [this] { OnUpdate(cache().highFreqKnob); });
    watch(uvo::cmd_fbl_ack, [this] { OnUpdate(cache().fbl); });
    watch(uvo::cmd_live_voltage_ack, [this] { showLiveVoltage(); });
    watch(uvo::cmd_failsafe_ack, [this] {
        ui.label_tip_27->setText(tr(view::failsafeText(cache().failSafe.nFailsafeMethod)));
        ui.label_tip_29->setText(tr(view::iocText(cache().failSafe.nIocMode)));
    });
    watch(uvo::cmd_gimbal_ack, [this] { ui.label_tip_35->setText(tr(view::onOffText(cache().gimbal.bOutput != 0))); });
    watch(uvo::cmd_rc_ack, [this] { showChannels(); });
    watch(uvo::cmd_idle_speed_ack, [this] {
        if (const char *text = view::idleSpeedText(cache().idleSpeed.nIdleLevel))
            ui.label_tip_9->setText(tr(text));
    });
    watch(uvo::cmd_voltage_ack, [this] {
        ui.label_tip_13->setText(tr(view::onOffText(cache().voltage.nFirstAction != 0)));
        ui.label_tip_32->setText(tr(view::batteryText(cache().voltage.nCells)));
    });
    watch(uvo::cmd_receiver_ack, [this] {
        ui.label_tip_10->setText(tr(view::receiverText(cache().receiver.nReceiverType)));
        ui.label_tip_11->setText(tr(view::cutOffText(cache().receiver.nCutOffType)));
    });
    watch(uvo::cmd_mounting_ack, [this] { showMounting(); });
    watch(uvo::cmd_swash_ack, [this] { ui.label_tip_8->setText(tr(view::mixerText(cache().swash.nMixerCode))); });
}

void qMainPage::showLiveVoltage()
{
    const uvo::GlobalDataCache &c = cache();
    if (view::batteryConnected(c.nVoltageMv))
        ui.label_tip_30->setText(view::voltsText(c.nVoltageMv));
    else
        ui.label_tip_30->setText(tr("DISCONNECTED"));
    // The protection levels follow the live voltage, not their own record.
    ui.label_tip_37->setText(view::voltsText(c.voltage.nFirstLevel));
    ui.label_tip_39->setText(view::voltsText(c.voltage.nSecondLevel));
}

QList<QSlider *> qMainPage::channelSliders() const
{
    return {ui.AileChannel_3, ui.ELEVChannel_3, ui.RUDDChannel_3, ui.AutoChannel_3,
            ui.ThroChannel_3, ui.X2Channel_3,   ui.X3Channel_3};
}

QList<QLabel *> qMainPage::channelNumbers() const
{
    return {ui.label_39, ui.label_34, ui.label_33, ui.label_43, ui.label_32, ui.label_44, ui.label_45};
}

void qMainPage::clearLiveValues()
{
    // Without a controller the channels and the live voltage are unknown:
    // their last values would read as live. Replies of the next controller
    // fill them again; one still waiting to be shown is dropped.
    takeChange(uvo::cmd_rc_ack);
    takeChange(uvo::cmd_live_voltage_ack);
    for (QSlider *s : channelSliders())
        s->setValue(0);
    for (QLabel *number : channelNumbers())
        number->clear();
    ui.label_tip_30->clear();
}

void qMainPage::showChannels()
{
    const QList<QSlider *> sliders = channelSliders();
    const QList<QLabel *> numbers = channelNumbers();
    // A number box whose text changes asks its row, the monitor and the page
    // to lay themselves out again, ten times a second. The boxes are laid out
    // wide enough for any value ("-1000"): once they are on screen they keep
    // the size they got, and a new number only repaints its box.
    if (!bChannelBoxesFixed && isVisible()) {
        for (QLabel *number : numbers)
            number->setFixedSize(number->size());
        bChannelBoxesFixed = true;
    }
    const view::ChannelRows rows = view::channelRows(cache().rcChannels);
    for (int i = 0; i < view::kChannelRows; ++i) {
        if (!rows.present[i])
            continue;
        sliders[i]->setValue(rows.value[i]);
        numbers[i]->setText(view::channelText(rows.value[i]));
    }
}

void qMainPage::showMounting()
{
    const qox::tagMounting &m = cache().mounting;
    ui.label_tip_7->setText(tr(view::orientationText(m.nImuOrientation)));
    const float metres[6] = {m.imuX, m.imuY, m.imuZ, m.gpsX, m.gpsY, m.gpsZ};
    QLabel *const labels[6] = {ui.label_14, ui.label_15, ui.label_16, ui.label_17, ui.label_18, ui.label_19};
    for (int i = 0; i < 6; ++i)
        labels[i]->setText(view::centimetresText(metres[i]) + tr("cm"));
}

void qMainPage::setServiceClient(DataUploader *serviceClient)
{
    client = serviceClient;
    if (client)
        connect(client, &DataUploader::serverAddressStatus, this, &qMainPage::onGetAddressResult);
}

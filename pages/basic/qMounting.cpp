/*
 * Takes the mounting record from the shared cache, shows its offsets in the boxes in centimetres,
 * and writes an edited copy back in metres. Entering the page sends a read; the reply makes
 * showMounting fill the widgets, and CompareWithMemory then marks the boxes that differ from the
 * cache. An edited box or a clicked orientation button goes through OnConfigure, which sends the
 * result of recordToWrite only after a record has been received. The cached record is the sole
 * reference for both comparing and writing, and no function here changes it.
 */
#include "qMounting.h"

#include "BasicRules.h"
#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "qResources.h"

#include <QGridLayout>
#include <QSpacerItem>

namespace {
const char kGroupStyle[] = "QGroupBox{border:1px solid lightgray;\t\t\t background-color: transparent;\t\t\t "
                           "border-radius: 5px;\t\t\t margin-top: 10px;}\t\t\t QGroupBox::title{top: -7px;\t\t\t left: 8px;}";

// Hands out a reference into the shared cache, not a copy, so code that wants to alter the record
// must copy it first, as recordToWrite does.
qox::tagMounting &cachedMounting()
{
    return Singleton<uvo::GlobalDataCache>::_instance->mounting;
}
} // namespace

qMounting::qMounting(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("Mounting"), nullptr, QStringLiteral("Mounting"));
    ui.pushButton->setText(tr("default"));
    ui.groupBox->setStyleSheet(QLatin1String(kGroupStyle));
    ui.groupBox_2->setStyleSheet(QLatin1String(kGroupStyle));

    const qResources *res = SingletonEx<qResources>::_instance;
    if (res) {
        ui.label_tip->setText(res->tipPressEnter);
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    }
    ui.label_tip->hide();

    // Uses clicked, which Qt emits for the user's action but not for setChecked: filling the
    // buttons from a reply in showMounting therefore sends no write back.
    for (QRadioButton *b : {ui.RB_FRONT, ui.RB_BACK, ui.RB_LEFT, ui.RB_RIGHT})
        connect(b, &QRadioButton::clicked, this, &qMounting::OnConfigure);
    connect(ui.pushButton, &QPushButton::clicked, this, &qMounting::ResetParameters);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qMounting::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qMounting::PageLeave);
    registerQoxSpinBoxCtrl();
    for (QoxDoubleSpinBox *box : boxes())
        connect(box, &QoxDoubleSpinBox::edited, this, &qMounting::OnConfigure);
    watch(uvo::cmd_mounting_ack, [this] { showMounting(); });

    if (res) {
        ui.label_4->setPixmap(QPixmap(res->imgMountingNoImu));
        ui.RB_FRONT->setStyleSheet(res->styleMountingFront);
        ui.RB_BACK->setStyleSheet(res->styleMountingBack);
        ui.RB_LEFT->setStyleSheet(res->styleMountingLeft);
        ui.RB_RIGHT->setStyleSheet(res->styleMountingRight);
        const QString inputs = res->styleDoubleSpinBox + res->styleSpinBox + res->styleLineEdit;
        ui.groupBox_5->setStyleSheet(inputs);
        ui.groupBox_6->setStyleSheet(inputs);
    }
    ui.groupBox_5->hide();

    ui.groupBox->setTitle(tr("Controller Orientation"));
    if (res)
        ui.label_8->setStyleSheet(res->styleTipLabel);
    for (QRadioButton *b : {ui.RB_FRONT, ui.RB_BACK, ui.RB_LEFT, ui.RB_RIGHT})
        b->hide();

    ui.gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    // The picture carries words: a language pack names its own drawing.
    ui.label_controller->setPixmap(QPixmap(tr(":/mult/Mounting/res/mult/Mounting/mounting_kelu_rivu_front.png")));
    // Until the controller's record has arrived on this port opening there
    // is nothing to write from: the offsets cannot be committed.
    QList<QWidget *> writeControls;
    for (QoxDoubleSpinBox *box : boxes())
        writeControls << box;
    for (QRadioButton *b : {ui.RB_FRONT, ui.RB_BACK, ui.RB_LEFT, ui.RB_RIGHT})
        writeControls << b;
    enableWhenArrived(uvo::cmd_mounting_ack, writeControls);
}

qMounting::~qMounting() = default;

// The order is a contract: showMounting and CompareWithMemory pair box i with entry i of their
// values arrays, IMU x, y, z first and then GPS x, y, z.
QList<QoxDoubleSpinBox *> qMounting::boxes() const
{
    return {ui.DSB_IMUx, ui.DSB_IMUy, ui.DSB_IMUz, ui.DSB_GPSx, ui.DSB_GPSy, ui.DSB_GPSz};
}

// Fills the page from the cached record: an offset of 0.25 m appears as 25 in its box. An
// orientation code above 3 matches no button and leaves the current choice as it is.
void qMounting::showMounting()
{
    const qox::tagMounting &m = cachedMounting();
    switch (m.nImuOrientation) {
    case 0: ui.RB_FRONT->setChecked(true); break;
    case 1: ui.RB_RIGHT->setChecked(true); break;
    case 2: ui.RB_BACK->setChecked(true); break;
    case 3: ui.RB_LEFT->setChecked(true); break;
    default: break;
    }
    const float values[6] = {m.imuX, m.imuY, m.imuZ, m.gpsX, m.gpsY, m.gpsZ};
    const auto list = boxes();
    for (int i = 0; i < 6; ++i)
        list[i]->setValue(double(basic::metresToCentimetres(values[i])));
    // Needed even though changed boxes may trigger a comparison themselves: setValue emits nothing
    // when the value stays the same, and while the loop runs some boxes still hold old values.
    CompareWithMemory();
}

// Compares metres from the cache with centimetres on screen through mountingEqual, sets the font
// of each box by the result, and shows the tip while at least one box differs.
void qMounting::CompareWithMemory()
{
    const qox::tagMounting &m = cachedMounting();
    const float values[6] = {m.imuX, m.imuY, m.imuZ, m.gpsX, m.gpsY, m.gpsZ};
    const auto list = boxes();
    bool allEqual = true;
    for (int i = 0; i < 6; ++i) {
        const bool equal = basic::mountingEqual(values[i], list[i]->value());
        SetWidgetFont(equal, list[i]);
        allEqual = allEqual && equal;
    }
    ui.label_tip->setVisible(!allEqual);
}

void qMounting::onQoxDoubleSpinBoxValueChanged(double)
{
    CompareWithMemory();
}

// Starts from a copy of the cached record so that fields without an editor survive the write. A
// clickedOrientation of 0 to 3 replaces the orientation; a negative one keeps the reported value.
qox::tagMounting qMounting::recordToWrite(int clickedOrientation) const
{
    // The IMU offsets and the orientation have no visible editor: they go
    // back exactly as the controller reported them.
    qox::tagMounting record = cachedMounting();
    record.gpsX = basic::centimetresToMetres(ui.DSB_GPSx->value());
    record.gpsY = basic::centimetresToMetres(ui.DSB_GPSy->value());
    record.gpsZ = basic::centimetresToMetres(ui.DSB_GPSz->value());
    if (clickedOrientation >= 0)
        record.nImuOrientation = uint32_t(clickedOrientation);
    return record;
}

void qMounting::OnConfigure()
{
    uvo::DevIo *dev = devIo();
    if (!dev)
        return;
    // Without a received record the copy in recordToWrite would carry offsets the controller never
    // reported, so this asks for the record and drops the edit.
    if (!mountingReceived()) {
        dev->Write(static_cast<unsigned short>(uvo::cmd_mounting_read));
        ui.label_tip->hide();
        return;
    }
    // Stays -1 when the sender is an offset box, which leaves the orientation alone. The codes
    // must mirror the switch in showMounting, where 1 is right and 3 is left.
    int orientation = -1;
    if (sender() == ui.RB_FRONT)
        orientation = 0;
    else if (sender() == ui.RB_RIGHT)
        orientation = 1;
    else if (sender() == ui.RB_BACK)
        orientation = 2;
    else if (sender() == ui.RB_LEFT)
        orientation = 3;
    dev->Write(uvo::makeWrite(uvo::cmd_mounting_write, recordToWrite(orientation)));
    ui.label_tip->hide();
}

// Sends only the restore request; the boxes keep their values until a mounting reply runs
// showMounting.
void qMounting::ResetParameters()
{
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makePageRestore(uvo::cmd_mounting_read));
    ui.label_tip->hide();
}

void qMounting::doResetParameters()
{
    ResetParameters();
}

void qMounting::PageEnter()
{
    sendRead(uvo::cmd_mounting_read);
}

void qMounting::PageLeave()
{
}

// The internal page: intake, the flag-record editor and switches, GPS
// version, hardware id, ping, port opening and the receive dump. The upgrade
// buttons and the gimbal firmware queue are in qInternalPageUpgrade.cpp.

#include "qInternalPage.h"

#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "Log.h"
#include "MessageBox.h"
#include "SimpleDevIo.h"
#include "qConnector.h"
#include "AppFrame.h"
#include "qResources.h"

#include <QSerialPortInfo>

namespace {
// The cache is dereferenced without a null test, so it must exist before a reply or a flag write
// reaches this page.
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}
} // namespace

qInternalPage::qInternalPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();

    ui.lineEdit->setStyleSheet(QStringLiteral("background-image:url();"));

    connect(this, &qPageTemplate::signal_PageTick, this, &qInternalPage::PageTick);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qInternalPage::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qInternalPage::PageLeave);
    for (QPushButton *b : {ui.PB_CAN, ui.PB_CAN_2, ui.PB_CAN_3, ui.PB_CAN_4, ui.PB_CAN_5, ui.PB_CAN_6, ui.PB_CAN_7,
                           ui.PB_CAN_8})
        connect(b, &QPushButton::clicked, this, &qInternalPage::ClickPBCAN);

    ui.progressBar->hide();
    ui.pushButtonUpdateGimbal->hide();
    ui.groupBox_bit->hide();
    ui.gB_GPS->hide();
    ui.gB_GPS->show();

    // The escaped 0 and x are shown as literals, each H takes one hexadecimal digit, and the part
    // after the semicolon makes 0 the blank character, so an empty field shows zeros.
    ui.GpsVersion->setInputMask(QStringLiteral("\\0\\x HH HH HH HH;0"));
    ui.GpsVersion->setText(QStringLiteral("0x00000000"));
    connect(ui.pushButtonSetGpsVersion, &QPushButton::clicked, this, &qInternalPage::onSetGPSVersion);
    if (qConnector *link = SingletonEx<qConnector>::_instance)
        connect(link, &qConnector::connectionChanged, this, &qInternalPage::changeConnection);
    // The handlers get no data of their own: they read the record from the cache, which therefore
    // has to be filled before they run.
    watch(uvo::cmd_can_flag_ack, [this] { showFlags(); });
    watch(uvo::cmd_gps_version_ack, [this] { showGpsVersion(); });
    watch(uvo::cmd_device_info_ack, [this] { showDeviceInfo(); });

    nSuccessTicks = 0;
    bGpsWritePending = 0;
    ui.label_12->hide();
    ui.groupBox_bit->show();
    ui.lineEdit_2->setText(QStringLiteral("1"));

    int count = 0;
    const internal::UpgradeButton *buttons = internal::upgradeButtons(&count);
    for (int i = 0; i < count; ++i) {
        // Buttons are matched by object name, and a table entry without a button in the form is
        // skipped. Renaming a button in the form would quietly disconnect it.
        if (auto *b = findChild<QPushButton *>(QLatin1String(buttons[i].objectName)))
            connect(b, &QPushButton::clicked, this, &qInternalPage::onUpgradeButtonClicked);
    }

    ui.groupBox_EXP->setEnabled(false);
    ui.groupBox_EXP->setEnabled(true);

    if (const qResources *res = SingletonEx<qResources>::_instance)
        ui.label_tip->setStyleSheet(res->styleTipLabel);
    ui.label_tip->hide();

    fillPortNames();
}

qInternalPage::~qInternalPage()
{
    clearCmds();
}

void qInternalPage::fillPortNames()
{
    // The serial ports present now, by their device paths; the box stays
    // editable, so any other path (a pseudo-terminal, say) can be typed.
    ui.comboBox_Device->clear();
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        ui.comboBox_Device->addItem(port.systemLocation());
}

// Finds the eight boxes of one record byte by object name, bit 0 first. Byte 0 has no suffix and
// the others count from 2, so bit 3 of byte 0 is SpinBit3 and bit 3 of byte 2 is SpinBit3_3.
// Callers use the pointers unchecked, so the form must keep all these names.
QList<QoxSpinBox *> qInternalPage::bitBoxes(int byte) const
{
    const QString suffix = byte == 0 ? QString() : QStringLiteral("_%1").arg(byte + 1);
    QList<QoxSpinBox *> boxes;
    for (int bit = 0; bit < 8; ++bit)
        boxes << findChild<QoxSpinBox *>(QStringLiteral("SpinBit%1%2").arg(bit).arg(suffix));
    return boxes;
}

// The order is that of the record bytes: showFlags indexes this list with the byte number.
QList<QLabel *> qInternalPage::valueLabels() const
{
    return {ui.label_2, ui.label_15, ui.label_32, ui.label_41, ui.label_50, ui.label_59, ui.label_68, ui.label_77};
}

void qInternalPage::showFlags()
{
    const uvo::GlobalDataCache &c = cache();
    // The record is viewed as eight raw bytes, which holds because ClickPBCAN asserts its size at
    // compile time.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&c.canFlag);
    const auto labels = valueLabels();
    for (int k = 0; k < 8; ++k)
        labels[k]->setText(internal::binaryText(bytes[k]));
    // Bit 0 alone decides the pair: 1 checks CAN, 0 checks GPS.
    const bool can = c.canFlag.nCanGps & 0x01;
    // setChecked does not emit clicked, so refreshing the boxes from a reply does not send a write
    // back to the controller.
    ui.checkBox_CAN->setChecked(can);
    ui.checkBox_GPS->setChecked(!can);
    const internal::FlagEdit product = internal::productOf(c.canFlag.nProductCode);
    ui.checkBox_KELUM->setChecked(product == internal::FlagEdit::Kelum);
    ui.checkBox_SORVANE->setChecked(product == internal::FlagEdit::Sorvane);
    ui.checkBox_KELULITE->setChecked(product == internal::FlagEdit::Kelulite);
    for (int k = 0; k < 8; ++k) {
        const auto boxes = bitBoxes(k);
        // Each box takes one bit, so a byte of 0x05 puts 1 in boxes 0 and 2 and 0 in the other
        // six.
        for (int bit = 0; bit < 8; ++bit)
            boxes[bit]->setValue((bytes[k] >> bit) & 1);
    }
}

void qInternalPage::showGpsVersion()
{
    const uint32_t version = cache().gpsVersion.nVersion[0];
    ui.GpsVersion_2->setText(internal::gpsVersionText(version));
    // The masked field's text() loses the digits equal to its blank:
    // compare what it shows, as a number.
    if (bGpsWritePending && internal::gpsVersionFromDisplay(ui.GpsVersion->displayText()) == version) {
        ui.label_12->setText(tr("Successful"));
        ui.label_12->show();
        // The tick count runs on while the label is hidden; restarting it here gives the message
        // its full time instead of letting the next tick hide it.
        nSuccessTicks = 0;
        bGpsWritePending = 0;
    }
}

void qInternalPage::showDeviceInfo()
{
    const uvo::GlobalDataCache &c = cache();
    ui.label_Device_HWID->setText(internal::hardwareIdText(c.deviceInfo));
    // The field is read back as hexadecimal when writing: show it so.
    ui.lineEdit->setText(internal::deviceIdText(c.deviceInfo.nDeviceId));
}

// Packs the boxes back into bytes, the reverse of showFlags: boxes 0 and 2 at 1 give 1 + 4 = 0x05.
// The result is ORed in, so bits already set in the caller's array survive. A box value above 1
// would spill into the neighbouring bits.
void qInternalPage::GetFlagBit(unsigned char (&bytes)[8])
{
    for (int k = 0; k < 8; ++k) {
        const auto boxes = bitBoxes(k);
        int sum = 0;
        for (int bit = 0; bit < 8; ++bit)
            sum += boxes[bit]->value() << bit;
        bytes[k] = static_cast<unsigned char>(bytes[k] | sum);
    }
}

void qInternalPage::sendFlagRecord(const qox::tagCanFlag &record)
{
    ui.label_tip->hide();
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_can_flag_write, record));
}

bool qInternalPage::askForUnreadFlags()
{
    // A record the controller has not sent on this port opening would be
    // written as zeros apart from the edit, and boxes not filled from this
    // controller would be written as they stand: ask for the record instead.
    // Its reply refills the boxes; the user is told to write again then.
    if (canFlagReceived())
        return false;
    // The edit that led here is dropped, not queued: the reply only refreshes what is shown, and
    // the user has to repeat the click.
    sendRead(uvo::cmd_can_flag_read);
    ui.label_tip->setText(tr("reading the flags, write again"));
    ui.label_tip->show();
    return true;
}

void qInternalPage::writeFlag(internal::FlagEdit edit)
{
    if (askForUnreadFlags())
        return;
    // The edit is applied to the record the controller last reported, not to the bit boxes, so
    // unsent changes in the boxes are not written by it.
    sendFlagRecord(internal::applyFlagEdit(cache().canFlag, edit));
}

// Any of the eight buttons writes the whole record, all 64 bits, from the boxes; the cached record
// is not mixed in.
void qInternalPage::ClickPBCAN()
{
    if (askForUnreadFlags())
        return;
    // GetFlagBit ORs into the array, so it has to start from zero.
    unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    GetFlagBit(bytes);
    qox::tagCanFlag record;
    static_assert(sizeof record == sizeof bytes, "the flag record is the eight bytes of the bit editor");
    memcpy(&record, bytes, sizeof record);
    sendFlagRecord(record);
}

void qInternalPage::on_checkBox_CAN_clicked()
{
    writeFlag(internal::FlagEdit::Can);
    // The other box is cleared by hand so that the pair acts as a choice of one. If the write was
    // held back for an unread record, showFlags sets both again from the reply.
    ui.checkBox_GPS->setChecked(false);
}

void qInternalPage::on_checkBox_GPS_clicked()
{
    writeFlag(internal::FlagEdit::Gps);
    ui.checkBox_CAN->setChecked(false);
}

void qInternalPage::on_checkBox_KELUM_clicked()
{
    writeFlag(internal::FlagEdit::Kelum);
    ui.checkBox_SORVANE->setChecked(false);
    ui.checkBox_KELULITE->setChecked(false);
}

void qInternalPage::on_checkBox_SORVANE_clicked()
{
    writeFlag(internal::FlagEdit::Sorvane);
    ui.checkBox_KELUM->setChecked(false);
    ui.checkBox_KELULITE->setChecked(false);
}

void qInternalPage::on_checkBox_KELULITE_clicked()
{
    writeFlag(internal::FlagEdit::Kelulite);
    ui.checkBox_KELUM->setChecked(false);
    ui.checkBox_SORVANE->setChecked(false);
}

void qInternalPage::on_BTN_TEST_clicked()
{
    writeFlag(internal::FlagEdit::Test);
}

void qInternalPage::onSetGPSVersion()
{
    // Marks the next matching version report as the answer to this write. showGpsVersion compares
    // the report with the field, so a report of another version leaves the mark set; a new
    // connection or entering the page clears it.
    bGpsWritePending = 1;
    const uint32_t version = internal::gpsVersionFromDisplay(ui.GpsVersion->displayText());
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeFrame(uvo::cmd_gps_version_write, &version, int(sizeof version)));
}

void qInternalPage::onWriteLedHWInfo()
{
    const uint8_t deviceId = internal::hexDeviceId(ui.lineEdit->displayText());
    logPrint("Device ID : 0x%.2X \n", deviceId);
    const QString hardwareId = ui.lineEdit_LED_HWID->text();
    // An invalid hardware id stops here, before anything is written to the device.
    if (!internal::hardwareIdValid(hardwareId)) {
        KelumMessageBox::warning(frame(), tr("Error"), tr("Hardware ID invalid!"), tr("OK"));
        return;
    }
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_device_info_write, internal::hardwareIdRecord(deviceId, hardwareId)));
}

void qInternalPage::on_BTN_PING_clicked()
{
    // The text is read as hexadecimal: 10 addresses device 0x10, which is 16 in decimal.
    const qox::tagDeviceId target{internal::hexDeviceId(ui.lineEdit_2->displayText()), 0};
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeWrite(uvo::cmd_ping, target));
    logPrint("Ping device : 0x%.2X \n", target.nDeviceId);
}

void qInternalPage::on_BTN_OPEN_clicked()
{
    // The port in use is closed before the new name is announced, so the open does not meet a
    // device that is still connected.
    if (uvo::DevIo *dev = devIo())
        dev->DevClose();
    const QString name = ui.comboBox_Device->currentText();
    addLog(2, "Device", "Open device:%s", name.toLocal8Bit().constData());
    uvo::g_SimpleDevIo._fireDeviceArrival(name);
}

void qInternalPage::onDumpButtonClicked()
{
    if (uvo::DevIo *dev = devIo())
        dev->dumpWrite();
}

void qInternalPage::changeConnection(bool connected)
{
    if (connected) {
        // A write left pending from an earlier connection must not turn the new controller's
        // version report into a success message.
        bGpsWritePending = 0;
    } else {
        ui.label_Device_HWID->setText(QStringLiteral("--------"));
    }
}

void qInternalPage::PageEnter()
{
    bGpsWritePending = 0;
    ui.label_12->hide();
    // The reply comes back through showFlags, so entering the page refreshes the boxes and allows
    // flag writes.
    sendRead(uvo::cmd_can_flag_read);
}

void qInternalPage::PageLeave()
{
}

void qInternalPage::PageTick()
{
    // The test sees the count before it is raised: after a reset to 0, eleven ticks see 0 to 10
    // and the twelfth sees 11, hides the label and starts over.
    if (nSuccessTicks++ >= 11) {
        ui.label_12->hide();
        nSuccessTicks = 0;
    }
}

// The listing half of the Upgrade tab: construction, reply intake, the rows
// and their texts, the poll rotation and the ageing of silent devices, and
// what a link change does to the rows. The acting half (firmware checks,
// buttons, tips) is in qUpgradePageActions.cpp.

#include "qUpgradePage.h"

#include "CmdTable.h"
#include "DataUploader.h"
#include "DeviceCatalogue.h"
#include "Log.h"
#include "GlobalDataCache.h"
#include "OnlineDialogs.h"
#include "UpgradePageRules.h"
#include "qAppModel.h"
#include "qConnector.h"
#include "AppFrame.h"
#include "qResources.h"
#include "qUpdater.h"

namespace {

qAppModel *model()
{
    return qAppModel::_instance;
}

bool innerMode()
{
    const qResources *r = qResources::_instance;
    // Without resources the page behaves as outside the factory mode.
    return r && r->bInnerMode;
}

bool upgrading()
{
    return model()->getAppStatus() == qAppModel::APP_STATUS_UPGRADING;
}

// The rows the factory mode hides at the start; outside it every CAN row
// starts hidden.
int factoryHiddenRows()
{
    int rows = 0;
    // Each type listed here must have a row, since the result of rowOf() is used unchecked.
    for (int type : {uvo::kDevImu, uvo::kDevLed, uvo::kDevReceiver, uvo::kDevNv08c, uvo::kDevGlonass})
        rows |= upgrade::rowOf(type)->rowBit;
    return rows;
}

} // namespace

qUpgradePage::qUpgradePage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    // The tab's own name, so that the page stays reachable while a forced
    // upgrade locks the other tabs.
    if (const qResources *r = qResources::_instance)
        setPageProperities(r->pageName[5], nullptr, QStringLiteral("upgrade"));

    connect(this, &qPageTemplate::signal_PageTick, this, &qUpgradePage::PageTick);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qUpgradePage::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qUpgradePage::PageLeave);

    pTipTimer = new QTimer(this);
    pTipTimer->setInterval(5000);
    // Single shot: a tip disappears 5 s after the last start of this timer.
    pTipTimer->setSingleShot(true);
    connect(pTipTimer, &QTimer::timeout, this, &qUpgradePage::hideTipText);
    // Created stopped; it runs only between PageEnter() and PageLeave(), so a page that is not
    // open sends no queries.
    pPollTimer = new QTimer(this);
    pPollTimer->setInterval(100);
    connect(pPollTimer, &QTimer::timeout, this, &qUpgradePage::onTimeout2);
    if (qConnector *c = qConnector::_instance)
        connect(c, &qConnector::connectionChanged, this, &qUpgradePage::onConnectionChanged);
    watch(uvo::cmd_mc_version_ack, [this] { showMcVersion(); });
    watch(uvo::cmd_device_info_ack, [this] { showDeviceInfo(); });
    watch(uvo::cmd_gps_version_ack, [this] { showGpsVersion(); });

    ui.label_tip->hide();

    for (const upgrade::DeviceRow &row : upgrade::deviceRows()) {
        if (row.type != uvo::kDevGps)
            rowWidgets(row.type).button->setToolTip(qUpdater::getUpdateModuleName(row.type));
    }
    // The main controller is handled apart from the deviceRows() loop, here as in
    // upgradeButtons().
    ui.BTN_MC->setToolTip(qUpdater::getUpdateModuleName(uvo::kDevMainController));

    // Connects the signal that checkOnce() emits; qOverload picks the slot that takes the check
    // bits.
    connect(this, &qUpgradePage::checkFirmwareUpdates, this,
            qOverload<int>(&qUpgradePage::onCheckFirmUpdates));

    for (QPushButton *b : upgradeButtons()) {
        if (b == ui.BTN_GPS)
            continue;
        // Nothing is known until a check has answered.
        b->setText(tr("Not checked"));
        b->installEventFilter(this);
    }
    ui.BTN_GPS->hide();

    // Outside the factory mode a row appears only when its device answers, through
    // updateDeviceRow().
    showDeviceInfo(innerMode() ? factoryHiddenRows() : upgrade::kAllRows, false);
    if (!innerMode())
        ui.pushButtonChangeTab->hide();
    nUpdateCheckerStatus = 0;
}

qUpgradePage::~qUpgradePage() = default;

// Gives the widgets of one device's row in the order name, loader, hardware ID, firmware, button.
// The four labels have the same role in each case, so two swapped entries would still compile and
// show values in the wrong column.
qUpgradePage::RowWidgets qUpgradePage::rowWidgets(int type) const
{
    switch (type) {
    case uvo::kDevMainController:
        return {ui.label_mc, ui.mc_loader_version, ui.mc_HW_ID, ui.mc_fw_version, ui.BTN_MC};
    case uvo::kDevImu: return {ui.label_imu, ui.imu_loader_version, ui.imu_HW_ID, ui.imu_fw_version, ui.BTN_IMU};
    case uvo::kDevGps: return {ui.label_gps, ui.gps_loader_version, ui.gps_HW_ID, ui.gps_fw_version, ui.BTN_GPS};
    case uvo::kDevLed: return {ui.label_led, ui.led_loader_version, ui.led_HW_ID, ui.led_fw_version, ui.BTN_LED};
    case uvo::kDevPmu: return {ui.label_pmu, ui.pmu_loader_version, ui.pmu_HW_ID, ui.pmu_fw_version, ui.BTN_PMU};
    case uvo::kDevReceiver:
        return {ui.label_receiver, ui.receiver_loader_version, ui.receiver_HW_ID, ui.receiver_fw_version,
                ui.BTN_RECEIVER};
    case uvo::kDevNv08c:
        return {ui.label_nv08c, ui.nv08c_loader_version, ui.nv08c_HW_ID, ui.nv08c_fw_version, ui.BTN_NV08C};
    case uvo::kDevGlonass:
        return {ui.label_glonass, ui.glonass_loader_version, ui.glonass_HW_ID, ui.glonass_fw_version,
                ui.BTN_GLONASS};
    case uvo::kDevBtu:
        return {ui.label_bluetooth, ui.bluetooth_loader_version, ui.bluetooth_HW_ID, ui.bluetooth_fw_version,
                ui.BTN_BLUETOOTH};
    case uvo::kDevGcu:
        return {ui.label_gcu, ui.gcu_loader_version, ui.gcu_HW_ID, ui.gcu_fw_version, ui.BTN_GCU};
    case uvo::kDevGimbalCmu:
        return {ui.label_gimbal_cmu, ui.cmu_loader_version, ui.cmu_HW_ID, ui.cmu_fw_version, ui.BTN_GIMBAL_CMU};
    case uvo::kDevGimbalImu:
        return {ui.label_gimbal_imu, ui.gimbal_imu_loader_version, ui.gimbal_imu_HW_ID, ui.gimbal_imu_fw_version,
                ui.BTN_GIMBAL_IMU};
    // Callers use the pointers unchecked, so each type in deviceRows() needs a case above.
    default: return {nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

QPushButton *qUpgradePage::deviceButton(int type) const
{
    return rowWidgets(type).button;
}

QList<QPushButton *> qUpgradePage::upgradeButtons() const
{
    QList<QPushButton *> out{ui.BTN_MC};
    for (const upgrade::DeviceRow &row : upgrade::deviceRows())
        out << rowWidgets(row.type).button;
    return out;
}

// --- intake -----------------------------------------------------------------

bool qUpgradePage::doCopyParameters(uvo::cmd_header *header)
{
    const uint16_t id = header->cmdId;
    // Any frame but a log or a device info answer marks the controller's data as new. The mark
    // stays until doUpdateGUI() takes it, and until then this method returns true for every frame.
    if (id != uvo::cmd_mc_log && id != uvo::cmd_device_info_ack)
        bMcFrame = true;
    return bMcFrame || qPageTemplate::doCopyParameters(header);
}

void qUpgradePage::doUpdateGUI()
{
    if (bMcFrame) {
        // However many frames arrived since the last pass, the controller's row is refreshed once.
        bMcFrame = false;
        updateRealTimeInfo();
    }
    qPageTemplate::doUpdateGUI();
}

void qUpgradePage::showMcVersion()
{
    const qox::tagMcVersion &v = uvo::GlobalDataCache::_instance->mcVersion;
    // The two numbers go to different rows: nVersion2 is the controller's loader and nVersion1 the
    // IMU's firmware. The controller's own firmware comes from updateRealTimeInfo().
    ui.mc_loader_version->setText(upgrade::dottedQuad(v.nVersion2));
    ui.imu_fw_version->setText(upgrade::dottedQuad(v.nVersion1));
}

void qUpgradePage::showDeviceInfo()
{
    // Each CAN device answers with its own: the row is the latest reply's.
    devInfo = uvo::GlobalDataCache::_instance->deviceInfo;
    // An answer from a number without a row is dropped here; updateDeviceRow() relies on that and
    // does not test again.
    if (upgrade::rowOf(devInfo.nDeviceId))
        updateDeviceRow(devInfo.nDeviceId);
}

void qUpgradePage::showGpsVersion()
{
    if (!bGpsVersionEnabled)
        return;
    // Ages are stored under the device type less one, here and wherever nAge is indexed.
    nAge[uvo::kDevGps - 1] = 0;
    const qox::tagGpsVersion &g = uvo::GlobalDataCache::_instance->gpsVersion;
    ui.gps_fw_version->setText(upgrade::gpsHexQuad(g.nVersion[1]));
    ui.gps_HW_ID->setText(upgrade::gpsHexQuad(g.nVersion[2]));
}

void qUpgradePage::updateRealTimeInfo()
{
    const uvo::GlobalDataCache *cache = uvo::GlobalDataCache::_instance;
    QString text = upgrade::controllerFirmware(cache->fwVersion);
    const qConnector *c = qConnector::_instance;
    // Without a connector the state counts as normal and the header's version is shown.
    const int state = c ? c->nDeviceState : qConnector::DEVICE_STATE_NORMAL;
    if (state == qConnector::DEVICE_STATE_MC_LOADER || state == qConnector::DEVICE_STATE_LED_LOADER) {
        // The controller's header says nothing about the firmware that is
        // not running; the main window keeps "fw_mc" at "0" meanwhile.
        text = QStringLiteral("0");
        model()->valueAt("hwid_mc") = QStringLiteral("0");
    } else {
        model()->valueAt("fw_mc") = text;
        model()->valueAt("hwid_mc") = QString::fromLatin1(cache->szHwIdMc);
    }
    // Reached on each refresh, but only the first after a reset of nQueriedBits sends a check. It
    // comes after the model values are stored, so a slot called directly finds the new ones.
    checkOnce(upgrade::checkBitOf(uvo::kDevMainController));
    ui.mc_HW_ID->setText(model()->valueAt("hwid_mc"));
    ui.mc_fw_version->setText(text);
}

// Fills one row from devInfo, which must hold the answer of this very type. The texts go to the
// model as well as to the labels, the age returns to 0, and the row is shown and its firmware
// checked once.
void qUpgradePage::updateDeviceRow(int type)
{
    const upgrade::DeviceRow *row = upgrade::rowOf(type);
    const RowWidgets w = rowWidgets(type);
    const bool gimbal = type == uvo::kDevGimbalCmu || type == uvo::kDevGimbalImu;
    auto version = [gimbal](uint32_t v) { return gimbal ? upgrade::gimbalPair(v) : upgrade::dottedQuad(v); };

    // A reference into the model: the assignment below is what stores the version there.
    QString &fw = model()->valueAt(upgrade::firmwareKey(type));
    fw = version(devInfo.nFwVersion);
    w.firmware->setText(fw);
    QString &hwid = model()->valueAt(upgrade::hardwareKey(type));
    hwid = upgrade::hardwareIdText(devInfo.szHwId);
    w.hwid->setText(hwid);
    w.loader->setText(version(devInfo.nLoaderVersion));
    nAge[type - 1] = 0;

    if (type == uvo::kDevReceiver) {
        QString &band = model()->valueAt("receiver_freq");
        const QString code = upgrade::receiverBand(devInfo.extra[0]);
        // A null code leaves the band known from an earlier answer in place, so one answer without
        // it does not hide the receiver.
        if (!code.isNull())
            band = code;
        ui.label_receiver->setText(tr("Receiver") + QLatin1Char('-') + band);
        // A receiver that does not say its band cannot be checked: the
        // service knows its firmware only per band.
        const bool known = !band.isEmpty();
        // With no band the row is hidden and its check bit stays unset, so a later answer that
        // names the band still triggers the check.
        showDeviceInfo(row->rowBit, known);
        if (known)
            checkOnce(row->checkBit);
        logPrint("--Receiver Info: canDeviceId: 0x%.2x ,Freq:0x%.2x \n", devInfo.nDeviceId, devInfo.extra[0]);
        return;
    }
    showDeviceInfo(row->rowBit, true);
    logPrint("--%s Info: canDeviceId: 0x%.2x ,canSubDeviceId:0x%.2x \n", row->name, devInfo.nDeviceId, devInfo.nSubId);
    checkOnce(row->checkBit);
}

// Lets each check go out once until onConnectionChanged() clears the bits. With 0x04 the first
// call sets the bit and emits, and the next finds it and returns. One bit already set holds back
// the whole mask.
void qUpgradePage::checkOnce(int bits)
{
    if (nQueriedBits & bits)
        return;
    // Marked before the signal, so a slot that comes back here does not start the same check
    // again.
    nQueriedBits |= bits;
    emit checkFirmwareUpdates(bits);
}

void qUpgradePage::showDeviceInfo(int rowMask, bool visible)
{
    for (const upgrade::DeviceRow &row : upgrade::deviceRows()) {
        // Rows outside the mask keep their visibility.
        if (!(rowMask & row.rowBit))
            continue;
        const RowWidgets w = rowWidgets(row.type);
        for (QWidget *widget : {static_cast<QWidget *>(w.name), static_cast<QWidget *>(w.loader),
                                static_cast<QWidget *>(w.hwid), static_cast<QWidget *>(w.firmware)})
            widget->setVisible(visible);
        // The GPS row shows its labels only; its button stays hidden.
        if (row.type != uvo::kDevGps)
            w.button->setVisible(visible);
    }
}

// Blanks and hides the rows of the mask. The model's values and the ages are left alone, so a
// device that stays silent is simply cleaned again after each round until it answers.
void qUpgradePage::cleanDeviceInfo(int rowMask)
{
    for (const upgrade::DeviceRow &row : upgrade::deviceRows()) {
        if (!(rowMask & row.rowBit))
            continue;
        const RowWidgets w = rowWidgets(row.type);
        for (QLabel *l : {w.loader, w.hwid, w.firmware})
            l->setText(upgrade::noVersion());
    }
    showDeviceInfo(rowMask, false);
}

// --- polling ----------------------------------------------------------------

void qUpgradePage::PageTick()
{
    // Arms a round on the 1st, 6th, 11th tick and so on after the page was entered.
    if (nTickCount++ % 5 == 0)
        bPollArmed = true;
}

void qUpgradePage::onTimeout2()
{
    qConnector *c = qConnector::_instance;
    // A round pauses while the link is down or firmware is being flashed, and nCount keeps its
    // place in it.
    if (!c || !c->bConnected || !bPollArmed || upgrading())
        return;
    const int step = nCount++;
    const QList<int> &order = upgrade::pollOrder();
    // One device is asked per timeout. With three entries in the order, steps 0 and 1 return here,
    // and step 2 asks the last device and closes the round below.
    if (step < order.size() - 1) {
        c->queryDeviceInfo(uint8_t(order[step]), 0);
        return;
    }
    bPollArmed = false;
    c->queryDeviceInfo(uint8_t(order.last()), 0);
    for (uint8_t &a : nAge) {
        // Stops at 255: one more would wrap the byte to 0 and make a long silent device look
        // fresh.
        if (a < 255)
            ++a;
    }
    // Ages count completed rounds, so silent devices are looked for once per round, after all ages
    // have gone up.
    updateDeviceInfoStatus();
    nCount = 0;
}

void qUpgradePage::updateDeviceInfoStatus()
{
    // The factory mode keeps rows on show even when their devices fall silent.
    if (innerMode())
        return;
    for (const upgrade::DeviceRow &row : upgrade::deviceRows()) {
        if (nAge[row.type - 1] >= upgrade::kMaxAge)
            cleanDeviceInfo(row.rowBit);
    }
}

void qUpgradePage::PageEnter()
{
    pPollTimer->start();
    // Silence from an earlier visit does not count: each device again has kMaxAge rounds to
    // answer.
    for (uint8_t &a : nAge)
        a = 0;
    nTickCount = 0;
    if (frame()) {
        // Connections left from an earlier entry are cut first; otherwise entering twice without
        // leaving would run each slot twice per signal.
        for (const auto &c : std::as_const(frameConnections))
            disconnect(c);
        frameConnections = {
            connect(frame(), &AppFrame::s_navigator_disabled, this, &qUpgradePage::onNavigatorDisabled),
            connect(frame(), &AppFrame::signal_showTipText, this, &qUpgradePage::onShowTipText),
        };
    }
}

void qUpgradePage::PageLeave()
{
    // Stopping in the middle of a round keeps nCount, so the next visit goes on with the device
    // that was due.
    pPollTimer->stop();
    ui.label_tip->hide();
    for (const auto &c : std::as_const(frameConnections))
        disconnect(c);
    frameConnections.clear();
}

// --- link -------------------------------------------------------------------

void qUpgradePage::onConnectionChanged(bool connected)
{
    if (connected) {
        if (upgrading())
            return;
        QMutexLocker lock(&mutex);
        nUpdateCheckerStatus = 0;
        // With the bits cleared, each device is checked again when it next answers on the new
        // link.
        nQueriedBits = 0;
        return;
    }
    // The controller's labels are blanked on any loss of the link, even during a firmware run.
    for (QLabel *l : {ui.mc_HW_ID, ui.mc_loader_version, ui.mc_fw_version})
        l->setText(upgrade::noVersion());
    // During a firmware run the device restarts into its loader: the rows
    // and the checks stay as they are.
    if (upgrading())
        return;
    cleanDeviceInfo(upgrade::kAllRows);
    for (QPushButton *b : upgradeButtons())
        b->setText(tr("Not checked"));
    // The band is forgotten too. Otherwise a different receiver that does not name its band would
    // be shown and checked under the old one.
    model()->valueAt("receiver_freq").clear();
    showDeviceInfo(upgrade::rowOf(uvo::kDevReceiver)->rowBit, false);
}

void qUpgradePage::setServiceClient(DataUploader *serviceClient)
{
    client = serviceClient;
    // Null only clears the pointer. Each call with a client adds both connections, so it is meant
    // to be called once.
    if (client) {
        connect(client, &DataUploader::firmwareCheckResult, this, &qUpgradePage::onFirmwareCheckResult);
        connect(client, &DataUploader::serverAddressStatus, this, &qUpgradePage::onGetAddressResult);
    }
}

void qUpgradePage::setFrame(AppFrame *window)
{
    qPageTemplate::setFrame(window);
    // The login dialog must already exist at this point; without it onLoginOK() stays unconnected.
    if (window && window->loginDialog())
        connect(window->loginDialog(), &qLogin::signal_LoginOK, this, &qUpgradePage::onLoginOK);
}

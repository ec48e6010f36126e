/*
 * Follows the port through fireNotify() and works out whether the controller answers and whether
 * it runs its application. An opening resets the state, sends the information and status queries
 * and starts the retry timer. A status answer stops the timer, passes through statusCheck() and
 * then sets bConnected. How statusCheck() reads the answer depends on bAwaitingDeviceInfo, which
 * the information answer clears.
 */
#include "qConnector.h"

#include "CmdTable.h"
#include "GlobalCfg.h"
#include "Log.h"
#include "Records.h"
#include "qAppModel.h"

using namespace uvo;

namespace {

// Without a configuration object the handshake falls back to the ping command, and
// statusAnswerId() to its acknowledgement; the two must stay a pair, or the answer would not be
// recognised.
uint16_t statusQueryId()
{
    const GlobalCfg *cfg = Singleton<GlobalCfg>::_instance;
    return cfg ? cfg->nStatusCmdId : uint16_t(cmd_ping);
}

uint16_t statusAnswerId()
{
    const GlobalCfg *cfg = Singleton<GlobalCfg>::_instance;
    return cfg ? cfg->nStatusAckId : uint16_t(cmd_ping_ack);
}

} // namespace

qConnector::qConnector(QObject *parent) : QObject(parent)
{
    bConnected = 0;
    bStateChecked = 0;
    // Single shot: each further wait has to be started explicitly, so the retries end when the
    // timeout handler does not restart it.
    handshakeTimer.setSingleShot(true);
    handshakeTimer.setInterval(1000);
    connect(&handshakeTimer, &QTimer::timeout, this, &qConnector::onHandshakeTimeout);
    SingletonEx<qConnector>::_instance = this;
}

qConnector::~qConnector() = default;

void qConnector::fireValueChanged(const std::wstring &, const DevVariant &) {}

void qConnector::runScript(const std::wstring &) {}

void qConnector::queryDeviceInfo(unsigned char device, unsigned char sub)
{
    const qox::tagDeviceId id = {device, sub};
    if (DevIo *d = devIo())
        d->Write(makeWrite(cmd_device_info_read, id));
}

void qConnector::sendStatusQuery()
{
    if (DevIo *d = devIo())
        d->Write(static_cast<unsigned short>(statusQueryId()));
}

void qConnector::onHandshakeTimeout()
{
    // A flashing run owns the link: it pings its target on its own tick,
    // and an unaddressed status query's answer would reach it as if its
    // target had answered. The count waits for the run's end; a run ends
    // with the port closed, and the next opening starts a fresh handshake.
    qAppModel *model = Singleton<qAppModel>::_instance;
    if (model && model->getAppStatus() == qAppModel::APP_STATUS_UPGRADING) {
        handshakeTimer.start();
        return;
    }
    // At the default 1000 ms interval the resends go out about 1, 2 and 3 seconds after the
    // opening, and the failure is told at about 4.
    if (nStatusResends < kStatusResends) {
        ++nStatusResends;
        sendStatusQuery();
        handshakeTimer.start();
        return;
    }
    addLog(3, "CONNECT", "connect fail, try re-plug");
    emit handshakeFailed();
}

void qConnector::fireNotify(const DevNotify &notify)
{
    const uint16_t statusAck = statusAnswerId();

    switch (notify.type) {
    case DEV_NOTIFY_FRAME: {
        const cmd_header *h = notify.header;
        if (!h)
            return;
        if (h->cmdId == cmd_device_info_ack)
            bAwaitingDeviceInfo = 0;
        if (h->cmdId == statusAck)
            handshakeTimer.stop();
        // Runs before the connection is announced, so receivers of connectionChanged(true) find
        // nDeviceState already updated. A controller in its loader still counts as connected.
        statusCheck(h);
        if (!bConnected && h->cmdId == statusAck) {
            bConnected = 1;
            emit connectionChanged(true);
        }
        emit dataTransfer(false);
        break;
    }
    case DEV_NOTIFY_OPENED:
        nDeviceState = DEVICE_STATE_PENDING;
        bAwaitingDeviceInfo = 1;
        bStateChecked = 0;
        // The information query goes out first; if its answer also arrives first, statusCheck()
        // reads the status byte as a device state instead of looking for 0xFE.
        queryDeviceInfo(8, 0);
        sendStatusQuery();
        nStatusResends = 0;
        handshakeTimer.start();
        break;
    case DEV_NOTIFY_DISCONNECTED:
        handshakeTimer.stop();
        bConnected = 0;
        emit connectionChanged(false);
        break;
    case DEV_NOTIFY_TRANSFER:
        emit dataTransfer(true);
        break;
    case DEV_NOTIFY_CONNECT_FAIL:
        bConnected = 0;
        emit connectFail();
        break;
    default:
        break;
    }
}

void qConnector::statusCheck(const cmd_header *h)
{
    if (bStateChecked || !h || h->cmdId != statusAnswerId())
        return;
    // Without a parameter byte there is no result byte to read (header
    // offset 26 would be the trailer), so no loader mark either: the
    // controller runs its application, and the next answer is examined again.
    if (h->length < kMinFrameLength + 1) {
        if (nDeviceState == DEVICE_STATE_PENDING)
            addLog(3, "CONNECT", "Status answer without a result byte: normal mode.\n");
        nDeviceState = DEVICE_STATE_NORMAL;
        return;
    }
    const uint8_t b = replyResult(h);
    if (bAwaitingDeviceInfo == 1) {
        // A main controller in its loader does not answer the information
        // query, and marks its status answer with 0xFE.
        if (b == 0xFE) {
            addLog(3, "CONNECT", "Main Controller is in loader mode. Connect type :USB\n");
            bStateChecked = 1;
            nDeviceState = DEVICE_STATE_MC_LOADER;
            emit deviceAbnormal(DEVICE_STATE_MC_LOADER);
        } else {
            // bStateChecked stays 0 here, so the next status answer, perhaps after the information
            // answer, is examined again.
            nDeviceState = DEVICE_STATE_NORMAL;
        }
        return;
    }
    // Swaps the two halves of the byte to get a DeviceState value; the cast drops the bits shifted
    // beyond the eighth. 0x40 becomes 0x04 (LED loader), 0x80 becomes 0x08 (RC loader).
    const int s = uint8_t((b << 4) | (b >> 4));
    nDeviceState = s;
    if (s == 0)
        return;
    bStateChecked = 1;
    switch (s) {
    case DEVICE_STATE_RC_LOADER:
        addLog(3, "CONNECT", "RC is in loader mode.\n");
        emit deviceAbnormal(DEVICE_STATE_RC_LOADER);
        break;
    case DEVICE_STATE_LED_LOADER:
        addLog(3, "CONNECT", "LED is in loader mode.\n");
        emit deviceAbnormal(DEVICE_STATE_LED_LOADER);
        break;
    case DEVICE_STATE_MC_LOADER:
        addLog(3, "CONNECT", "Main Controller is in loader mode. Connect type :CAN\n");
        emit deviceAbnormal(DEVICE_STATE_MC_LOADER);
        break;
    // A byte such as 0x12, swapped to 0x21, matches no listed state: it is logged and kept in
    // nDeviceState, but deviceAbnormal is not emitted.
    default:
        addLog(3, "CONNECT", "In loader mode. deviceID = 0x%.2x\n", unsigned(s));
        break;
    }
}

bool qConnector::setValue(const QString &key, const DevVariant &value)
{
    const std::wstring path = key.toStdWString();
    const size_t first = path.find(DevModel::_mPathDelimiter);
    const size_t last = path.rfind(DevModel::_mPathDelimiter);
    // Exactly one delimiter is accepted: "group/name" passes, "name" and "a/b/c" do not.
    if (first == std::wstring::npos || first != last)
        return false;
    std::wstring group, name;
    DevModel::_split(path, group, name);
    DevModel *model = Singleton<DevModel>::_instance;
    DevVariant *stored = model ? model->findVar(group, name) : nullptr;
    const VarType storedType = stored ? stored->type : VarType(VT_UNKNOWN);
    // The types must match exactly; nothing is converted and a missing variable is refused. Past
    // this test stored is non-null, which also proves model is.
    if (!stored || storedType == VT_UNKNOWN || storedType != value.type) {
        logPrint("set value error %ls\n", value.ToStringW().c_str());
        return false;
    }
    model->setVar(group, name, value);
    return true;
}

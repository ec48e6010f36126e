#pragma once

// The connection supervisor: runs the two-frame handshake each time the port
// opens, declares the link connected on the first status answer, and finds a
// controller or CAN device that waits in its loader instead of running its
// application firmware. Other parts read its fields directly. The
// keep-alive, the parameter load, the restore of the defaults and the
// firmware version gate that follow are ControllerUpkeep's.
//
// A status answer lost on the wire would leave the link unconnected until a
// replug: while none has come since the opening, the status query is sent
// again every second, three times at most; then the supervisor logs the
// failure, tells handshakeFailed() and leaves the open port idle. No resend
// goes out while a flashing run holds the app status.

#include "DevIo.h"
#include "DevModel.h"
#include "Singleton.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <string>

class qConnector : public QObject,
                   public uvo::DevModelListener,
                   public uvo::DevListener,
                   public SingletonEx<qConnector> {
    Q_OBJECT
public:
    enum DeviceState {
        DEVICE_STATE_PENDING = -1,
        DEVICE_STATE_NORMAL = 0,
        DEVICE_STATE_MC_LOADER = 1,
        DEVICE_STATE_LED_LOADER = 4,
        DEVICE_STATE_RC_LOADER = 8,
    };

    explicit qConnector(QObject *parent = nullptr);
    ~qConnector() override;

    void fireValueChanged(const std::wstring &path, const uvo::DevVariant &value) override;
    void fireNotify(const uvo::DevNotify &notify) override;

    void statusCheck(const uvo::cmd_header *header);
    // Sends the device-information query (0x0FB1) for one device.
    void queryDeviceInfo(unsigned char device, unsigned char sub);
    // Writes one "group/name" variable of the parameter model when it exists
    // with the value's type.
    bool setValue(const QString &key, const uvo::DevVariant &value);
    void runScript(const std::wstring &script);

    // Pause between the opening (or a resend) and the next status query
    // while no status answer has come; tests shorten it.
    void setHandshakeRetryInterval(int milliseconds) { handshakeTimer.setInterval(milliseconds); }
    bool handshakePending() const { return handshakeTimer.isActive(); }
    static constexpr int kStatusResends = 3;

    uint8_t bConnected = 0;
    int32_t nDeviceState = DEVICE_STATE_PENDING;
    uint8_t bStateChecked = 0;
    int32_t bAwaitingDeviceInfo = 1;

signals:
    void connectionChanged(bool bConnect);
    void dataTransfer(bool bSend);
    void connectFail();
    void deviceAbnormal(int state);
    // No status answer to the handshake and its resends; the port stays open.
    void handshakeFailed();

private:
    void sendStatusQuery();
    void onHandshakeTimeout();

    QTimer handshakeTimer;
    int nStatusResends = 0;
};

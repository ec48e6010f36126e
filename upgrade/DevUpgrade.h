#pragma once

// The flashing engine as start-up builds it: a device listener that starts
// idle with an empty loader-record queue.

#include "DevIo.h"
#include "Singleton.h"
#include "qCmdQueue.h"

#include <QObject>

#include <deque>

class QTimer;

namespace uvo {

class DevUpgrade : public QObject, public DevListener, public SingletonEx<DevUpgrade> {
    Q_OBJECT
public:
    DevUpgrade();
    ~DevUpgrade() override;

    void fireNotify(const DevNotify &notify) override;
    void shutdownUpgrade();
    bool isIdle() const { return bIdle; }

    // Asks a device on the controller's CAN bus to enter its loader: the
    // 40-byte 0x0FA0 with (nDeviceId, nSubId) and four zero bytes. The send
    // result is not checked; the device answers by re-enumerating.
    void writeCanEntryCmd();

    // The target of an upgrade: device id (1 the main controller), sub id,
    // and 1 when the target is the controller itself on the USB link, 0 when
    // it is a device behind it on the CAN bus.
    uint8_t nDeviceId = 0;
    uint8_t nSubId = 0;
    int nDirect = 0;

signals:
    void upgradeCheckResult(int result);

public slots:
    void handleTimeout();
    void onUpgradeFinished(int result);

private:
    DevIo *device = nullptr;
    QTimer *timer = nullptr;
    std::deque<cmd_base_t *> records;
    bool bIdle = true;
};

} // namespace uvo

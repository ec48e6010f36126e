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

#pragma once

// What the program does on its own over the controller link, apart from the
// pages: the keep-alive every half second, the parameter load after
// connecting, the restore of the defaults, and the firmware version gate
// armed on every opening. It holds that state and decides; the main window
// only shows what it signals (tips, the error button, the locked tabs).
// Used on the GUI thread only.

#include <QObject>

#include <functional>

class QTimer;

namespace uvo {

class DevIo;

class ControllerUpkeep : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeepAliveMs = 500;

    // 'device' names the device the keep-alive is written to (it may change
    // or be absent between calls). The keep-alive timer runs from the start.
    explicit ControllerUpkeep(std::function<DevIo *()> device, QObject *parent = nullptr);

    QTimer *keepAliveTimer() const { return keepAlive; }

    // One keep-alive round (the timer's work): nothing without a link.
    void keepAliveRound();

    // Starts the parameter load when the link is up, the controller runs its
    // application and nothing else holds the program.
    void loadParameters();

    // Starts the restore of the defaults, once the user has agreed; false
    // when the link, the program's status or the device state refuse it.
    bool startReset();

    // The end of a command queue run: ends the load or the reset this
    // object started.
    void queueFinished(bool ok);

    // A port opened: the gate runs on the next controller version, unless
    // the opening happens during a firmware upgrade.
    void linkOpened();
    // The controller's version has arrived: compares it with the version
    // this program was made for, once per opening.
    void checkVersion();
    bool versionCheckArmed() const { return armed; }

    // The connection as the connector sees it: whether a link is up, the
    // device state (pending without a connector), and whether that state is
    // a loader that takes no parameter traffic.
    static bool linkUp();
    static int deviceState();
    static bool inLoader(int state);

signals:
    // Within a keep-alive round, between its two frames.
    void keepAliveBeat();
    // At the end of a keep-alive round: whether the controller reports an
    // error the user should see.
    void controllerErrorShown(bool show);
    // The restore of the defaults ended; 'ok' when every block answered.
    void resetFinished(bool ok);
    // The version gate's decision: 0 the versions match, 1 the controller's
    // firmware is older, 2 newer.
    void versionChecked(int code);

private:
    void printDeviceInfo();

    std::function<DevIo *()> device;
    QTimer *keepAlive = nullptr;
    bool armed = false;
};

} // namespace uvo

#pragma once

// The Upgrade tab hosted as the program hosts it: the main window with its
// six tabs (the Upgrade tab real, the others stand-ins), the command queue
// and its parameter load, the flashing engine, the service client against
// the local web stand-in, and the simulated controller on a real pty
// (rig::WindowRig from the page tests).

#include "pages/LayoutCheck.h"
#include "pages/WindowRig.h"
#include "WaitBound.h"

#include "DataUploader.h"
#include "DevUpgrade.h"
#include "OnlineDialogs.h"
#include "WebSim.h"
#include "qPageButton.h"
#include "qUpdater.h"
#include "UpdaterRules.h"
#include "UpgradePageRules.h"
#include "qUpgradePage.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace upgraderig {

inline kelumsim::CanDevice device(quint8 type, const QByteArray &hwid, quint32 fw, quint32 loader, quint8 band = 0)
{
    kelumsim::CanDevice d;
    d.type = type;
    d.hwId = hwid;
    d.firmware = fw;
    d.loader = loader;
    d.extra = QByteArray(12, '\0');
    d.extra[0] = char(band);
    return d;
}

// The tip row of the form starts on the last pixel row of the table's
// transparent area.
inline const layout::Allow kScreen{{}, {{QStringLiteral("label_tip"), QStringLiteral("widget")}}, {}, {}};

// The token of the rig's login (Rig::login()), which the service's requests
// then carry.
inline constexpr char kLoginToken[] = "rig-token";

// Firmware of the PMU and the gimbal CMU: bytes 4, 2, 1, 0.
constexpr quint32 kFw4210 = 0x04020100;

// The CAN bus of the listing: PMU, 5.8G receiver, GPS, BTU, GCU, gimbal CMU
// and gimbal IMU; the RC unit stays, it answers the handshake's query.
inline void presentListingDevices(kelumsim::SimController &sim)
{
    sim.removeCanDevice(2);
    sim.removeCanDevice(4);
    sim.setCanDevice(device(7, QByteArray("KPMU"), kFw4210, 0x01000001));
    sim.setCanDevice(device(9, "KRRX000009", 0x01000400, 0x01000002, 2));
    sim.setCanDevice(device(3, "KRGPS00003", 0x01020000, 0x01000003));
    sim.setCanDevice(device(12, "KBTU000012", 0x01000500, 0x01000004));
    sim.setCanDevice(device(14, "KGCU000014", 0x01000600, 0x01000005));
    sim.setCanDevice(device(16, "KCMU000016", kFw4210, 0x02000007));
    sim.setCanDevice(device(17, "KGIM000017", 0x03000009, 0x01000003));
}

// The LED unit's device-information record (firmware 1.0.1.0): the page
// never polls the LED, so tests send it as an unsolicited answer.
inline QByteArray ledInfo()
{
    qox::tagDeviceInfo led = {};
    led.nDeviceId = 4;
    memcpy(led.szHwId, "KRLED00001", 10);
    led.nFwVersion = 0x01000100;
    led.nLoaderVersion = 0x01000001;
    return rig::bytesOf(led);
}

// The controller's version record (0x0257): IMU firmware at byte 0, the
// controller's loader at byte 44.
inline QByteArray mcVersionRecord(quint32 imuFw, quint32 loader)
{
    qox::tagMcVersion v = {};
    v.nVersion1 = imuFw;
    v.nVersion2 = loader;
    return rig::bytesOf(v);
}

class Rig {
public:
    bool start()
    {
        qAppModel *m = qAppModel::_instance;
        m->setAppStatus(qAppModel::APP_STATUS_IDLE);
        for (const char *key : {"ssid", "login_server_url", "receiver_freq", "fw_mc", "hwid_mc"})
            m->valueAt(key).clear();
        for (const upgrade::DeviceRow &row : upgrade::deviceRows()) {
            m->valueAt(upgrade::firmwareKey(row.type)).clear();
            m->valueAt(upgrade::hardwareKey(row.type)).clear();
        }
        m->valueAt("language") = QStringLiteral("en_US");
        m->valueAt("series") = QStringLiteral("kelum_rivu");
        m->valueAt("software") = QStringLiteral("1.00");
        *uvo::GlobalDataCache::_instance = uvo::GlobalDataCache();
        qPageButton::bEnableAll = true;
        if (!web.listen(0))
            return false;
        m->valueAt("request_xml_url") = web.configUrl();

        client = new DataUploader(nullptr);
        if (!window.start(rig::windowOptions({PageContainer::Upgrade}, client), rig::windowLink(false, true)))
            return false;
        queue = window.queue();
        engine = base.link->engine();
        frame = window.frame;
        hooks = window.app->online();
        container = window.containers().upgrade;
        page = container->pUpgradePage;
        return page != nullptr;
    }

    // start() with the listing's CAN bus, controller hardware ID
    // "KMC0000001" and version record (IMU 1.2.3.4, loader 5.6.7.8). The
    // stand-in, which offers firmware to the simulator's hardware only, is
    // told these IDs are the simulator's.
    bool startWithListingDevices()
    {
        if (!start())
            return false;
        presentListingDevices(base.sim);
        base.sim.setHardwareId(QByteArray("KMC0000001"));
        web.addSimulatedHardware("KMC0000001");
        for (const kelumsim::CanDevice &d : base.sim.canDevices())
            web.addSimulatedHardware(d.hwId);
        return base.sim.setRecord(0x0257, mcVersionRecord(0x01020304, 0x05060708));
    }

    // Connected, Upgrade tab in view with its poll timer stopped, one poll
    // cycle driven by hand and answered.
    bool listDevices()
    {
        if (!connectController())
            return false;
        showUpgradeTab();
        page->pollTimer()->stop();
        pollCycle();
        return true;
    }

    void stop()
    {
        KelumMessageBox::setResponder(nullptr);
        window.stop();
        frame = nullptr;
        page = nullptr;
        container = nullptr;
        hooks = nullptr;
        engine = nullptr;
        queue = nullptr;
        delete client;
        client = nullptr;
        qPageButton::bEnableAll = true;
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    }

    // Opens the port and waits until the parameter load of the connection
    // has ended.
    bool connectController()
    {
        return base.open()
               && QTest::qWaitFor([] { return qAppModel::_instance->getAppStatus() == qAppModel::APP_STATUS_IDLE; },
                                  testwait::kEventMs);
    }

    // The server configuration, as the first activation fetches it, but
    // without the automatic login that follows it (it would open the login
    // dialog): the tests log in with login().
    bool loadConfiguration()
    {
        QObject::disconnect(client, &DataUploader::serverAddressStatus, hooks, &OnlineHooks::doAutoLogin);
        client->requestServerAddress();
        return QTest::qWaitFor([this] { return client->bConfigLoaded; }, testwait::kEventMs);
    }

    // An accepted login, as the login dialog announces it.
    void login()
    {
        qAppModel::_instance->valueAt("ssid") = QString::fromLatin1(kLoginToken);
        frame->loginDialog()->setLoginStatus(true);
        emit frame->loginDialog()->signal_LoginOK(1);
    }

    void showUpgradeTab() { frame->focusPage(4); }

    // Page ticks until one arms a poll cycle.
    void armPoll()
    {
        while (!page->pollArmed())
            page->PageTick();
    }

    // One armed poll cycle driven by hand, each query followed by its answer
    // when the simulated bus has the device: the page has taken the answer
    // before the next query goes out (the last query ends the cycle, so its
    // answer comes after the cycle's ageing, as it does in the program).
    // The page's own timers run until a test stops them, and a cycle of its
    // own may have begun by then (the upgrade dialog that a controller check
    // opens enters the page afresh while the connection's parameter load may
    // still run for a second on a busy machine): that cycle is finished
    // first, so the one driven here is whole.
    void pollCycle()
    {
        if (page->pollStep() != 0)
            finishCycle();
        armPoll();
        finishCycle();
    }

    // The steps of the armed cycle from the page's current one to its end,
    // each device the one the page queries at that step.
    void finishCycle()
    {
        for (int steps = 0; steps < int(upgrade::pollOrder().size()); ++steps) {
            const int type = upgrade::pollOrder().at(page->pollStep());
            const int answers = base.replies.of(uvo::cmd_device_info_ack);
            const int from = base.mark();
            page->onTimeout2();
            // (A query the page sent itself before may still be on its way.)
            QVERIFY2(QTest::qWaitFor([&] { return polled(from).contains(type); }, testwait::kEventMs),
                     qPrintable(QString("no query for CAN device %1").arg(type)));
            const auto devices = base.sim.canDevices();
            const bool present = std::any_of(devices.begin(), devices.end(),
                                             [type](const kelumsim::CanDevice &d) { return d.type == type && d.sub == 0; });
            if (present)
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 return base.replies.of(uvo::cmd_device_info_ack) > answers && page->age(type) == 0
                                        && !page->updatePending();
                             },
                             testwait::kEventMs),
                         qPrintable(QString("no answer from CAN device %1").arg(type)));
            if (page->pollStep() == 0)
                return;
        }
    }

    // The series fields of the firmware checks since 'from'.
    QList<QByteArray> checkedSeries(int from = 0) const
    {
        QList<QByteArray> out;
        const auto all = web.requestsTo(websim::Firmware);
        for (int i = from; i < all.size(); ++i)
            out << all[i].field("series");
        return out;
    }
    int checks() const { return int(web.requestsTo(websim::Firmware).size()); }
    // The firmware checks of one device type, in the order sent: the
    // Upgrade page also checks every CAN device its poll finds, whenever
    // that poll gets to it.
    QList<websim::LoggedRequest> checksOf(int deviceType) const
    {
        const QByteArray series = updater::updateFlagString(deviceType).toLatin1();
        QList<websim::LoggedRequest> out;
        for (const auto &request : web.requestsTo(websim::Firmware)) {
            if (request.field("series") == series)
                out << request;
        }
        return out;
    }

    // The device types of the 0x0FB1 queries since 'from'.
    QList<int> polled(int from) const
    {
        QList<int> out;
        for (const auto &f : base.frames(0x0FB1, from))
            out << quint8(f.params().at(0));
        return out;
    }

    qUpdater *updater() const { return frame->updater(); }
    const Ui_qUpgradePage &ui() const { return page->form(); }

    rig::WindowRig window;
    rig::Rig &base = window.r;
    websim::WebSim web;
    uvo::qCmdQueue *queue = nullptr;
    uvo::DevUpgrade *engine = nullptr;
    qMainFrame *frame = nullptr;
    OnlineHooks *hooks = nullptr;
    DataUploader *client = nullptr;
    qUpgradePageBase *container = nullptr;
    qUpgradePage *page = nullptr;
};

} // namespace upgraderig

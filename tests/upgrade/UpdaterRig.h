#pragma once

// The upgrade dialog as the program hosts it: the simulated controller on a
// real pty whose path is watched (so the port comes back after a reboot into
// the loader), the program's link side with its flashing engine (no command
// queue), the service client against the local web stand-in on loopback,
// and the dialog, listening after the link as in the program, opened the way
// the Upgrade tab opens it. Message boxes are answered by a BoxLog; every
// status text the dialog shows is recorded.

#include "../online/ClientRig.h"
#include "../pages/PageRig.h"
#include "DevUpgrade.h"
#include "LoaderRecords.h"
#include "qPageButton.h"
#include "qUpdater.h"
#include "UpgradePageRules.h"
#include "WaitBound.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

class UpdaterRig {
public:
    // Starts everything and opens the port; false when the fixture broke.
    bool start()
    {
        LinkOptions parts = rig::pageLink();
        parts.engine = true;
        if (!link.start(240, 19, parts))
            return false;
        link.sim.setReenumerationDelay(100);
        engine = link.link->engine();
        engine->setTickInterval(60);
        dialog = std::make_unique<qUpdater>(nullptr);
        dialog->setServiceClient(&web.client);
        link.link->addListener(dialog.get());
        // Every text the status line shows, in order (the line changes
        // faster than a test can poll it).
        QObject::connect(dialog.get(), &qUpdater::statusInfoChanged,
                         [this](const QString &text) { statuses << text; });
        boxes.install();
        qPageButton::bEnableAll = false; // a forced upgrade locked the tabs
        if (!link.watchPort())
            return false;
        keepHardwareIds();
        return true;
    }

    // The hardware IDs the simulator reports, kept in the model as the
    // Upgrade tab keeps them for the firmware check (the stand-in offers
    // firmware to the simulator's hardware only): the controller's from the
    // reply headers, each bus device's in its ten-byte field.
    void keepHardwareIds()
    {
        qAppModel *m = qAppModel::_instance;
        m->valueAt("hwid_mc") = QString::fromLatin1(uvo::GlobalDataCache::_instance->szHwIdMc);
        for (const kelumsim::CanDevice &d : link.sim.canDevices()) {
            const std::string key = upgrade::hardwareKey(d.type);
            if (!key.empty())
                m->valueAt(key) = QString::fromLatin1(d.hwId.leftJustified(10, '\0', true));
        }
    }

    ~UpdaterRig()
    {
        KelumMessageBox::setResponder(nullptr);
        if (dialog)
            uvo::g_SimpleDevIo.removeListener(dialog.get());
        // The dialog goes before the engine it drives.
        dialog.reset();
        link.stop();
        engine = nullptr;
        qPageButton::bEnableAll = true;
        qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_IDLE);
    }

    // What the Upgrade tab does to open the dialog for a device type.
    void open(int type)
    {
        dialog->nDeviceType = type;
        dialog->doEnterPage();
        dialog->show();
    }

    QString status() const { return dialog->ui.label_Status->text(); }
    QString note() const { return dialog->ui.webView->html(); }
    bool waitStatus(const QString &text, int ms = testwait::kEventMs) const
    {
        return QTest::qWaitFor([&] { return statuses.join('\n').contains(text); }, ms);
    }

    // Loader frames the controller received: enter-loader commands and the
    // start, data and end records.
    int loaderFrames() const
    {
        int n = 0;
        for (const kelumsim::LoggedFrame &f : link.sim.receivedFrames())
            n += (f.cmdId == 0x0242 || f.cmdId == 0x0FA0 || uvo::loaderAckFor(f.cmdId) != 0) ? 1 : 0;
        return n;
    }

    // Runs until the end-of-run box was answered and the dialog closed.
    bool waitRunEnd(int ms = 30000) const
    {
        return QTest::qWaitFor([&] { return !boxes.boxes.isEmpty() && !dialog->isVisible(); }, ms);
    }

    rig::Rig link;
    ClientRig web;
    uvo::DevUpgrade *engine = nullptr;
    std::unique_ptr<qUpdater> dialog;
    rig::BoxLog boxes;
    QStringList statuses;

};

#pragma once

// The Tools page hosted as the program hosts it: its container is tab 3 of
// a real main window, on the simulated controller over a real pty, with
// message boxes and file dialogs answered by the test.

#include "FileChooser.h"
#include "LayoutCheck.h"
#include "PageContainers.h"
#include "ToolsPages.h"
#include "WindowRig.h"
#include "WaitBound.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

namespace rig {

struct ToolsRig : WindowRig {
    BoxLog boxes;
    qToolsPageBase *container = nullptr; // the window's Tools tab
    qToolsPage *page = nullptr;
    QList<KelumFileChooser::Request> fileRequests;
    QString fileAnswer;

    bool start()
    {
        layout::useProgramFonts();
        // The program's own container for the tab.
        if (!WindowRig::start(windowOptions({PageContainer::Tools})))
            return false;
        container = containers().tools;
        page = container->pToolsPage;
        boxes.install();
        KelumFileChooser::setResponder([this](const KelumFileChooser::Request &q) {
            fileRequests << q;
            return fileAnswer;
        });
        frame->show();
        frame->focusPage(0);
        return r.open();
    }
    void stop()
    {
        KelumFileChooser::setResponder(nullptr);
        WindowRig::stop();
    }

    // Sends the IMU record as a reply and waits until the page has shown
    // it. The simulator answers the page's own polls with the same record.
    bool deliverImu(const QByteArray &record)
    {
        r.sim.setRecord(uvo::cmd_imu_ack, record);
        QSignalSpy shown(page, &qTabPage::devValueChanged);
        r.reply(uvo::cmd_imu_ack, record);
        return QTest::qWaitFor([&] { return shown.count() > 0 && !page->updatePending(); }, testwait::kEventMs);
    }

    // Runs a click that opens a modal transfer dialog; presses Escape on
    // whatever modal window is left after 'limitMs' so that a hang ends.
    // Returns the time it took; 'escaped' tells whether the limit was hit.
    qint64 runModal(const std::function<void()> &click, int limitMs, bool *escaped)
    {
        *escaped = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [escaped] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                *escaped = true;
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        watchdog.start(limitMs);
        QElapsedTimer clock;
        clock.start();
        click();
        return clock.elapsed();
    }
};

} // namespace rig

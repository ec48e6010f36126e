// Sleep and wake through the login manager, played by this test on a
// private bus: the device is closed before sleeping (and the delay
// inhibitor released) and reopened after wake, with one console line each.

#include "DevIo.h"
#include "PowerWatch.h"
#include "StdoutCapture.h"
#include "WaitBound.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

namespace {

// Stands in for the device and keeps the order of the close and open calls in one list, so a test
// can compare the whole sequence and a repeated or swapped call shows up.
class FakeDevice : public uvo::NullDevIo {
public:
    void DevClose() override { calls << QStringLiteral("close"); }
    bool DevOpen() override
    {
        calls << QStringLiteral("open");
        return true;
    }
    QStringList calls;
};

// The login manager's side: hands out inhibitor descriptors.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    int inhibits = 0;
    QStringList modes;
public slots:
    // Bus calls find this slot by its name and argument types, so the signature is part of the
    // faked interface. The two unnamed strings are accepted but not recorded.
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &, const QString &,
                                    const QString &mode)
    {
        ++inhibits;
        modes << what + QLatin1Char('/') + mode;
        QTemporaryFile f;
        f.open();
        // QDBusUnixFileDescriptor duplicates the handle, so the reply still carries an open
        // descriptor after the temporary file is closed and removed on return.
        return QDBusUnixFileDescriptor(f.handle());
    }
};

} // namespace

class tst_Power : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs these slots in declaration order, and this one must precede sleepAndWake, which
    // claims the login manager's name on the same daemon and keeps it until cleanup.
    void noLoginManager();
    void noBus();
    void sleepAndWake();

private:
    void emitPrepare(bool start);
    QProcess daemon;
    QString address;
    FakeLogind logind;
    // The login manager answers from a thread of its own: the watch's
    // Inhibit call blocks the test's thread.
    QThread logindThread;
};

void tst_Power::initTestCase()
{
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // A skip in initTestCase skips every test of the class, so a machine without the daemon
    // reports no failure.
    if (!daemon.waitForStarted(testwait::kEventMs))
        QSKIP("dbus-daemon is not available");
    QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine() || daemon.waitForReadyRead(100), testwait::kEventMs);
    address = QString::fromLatin1(daemon.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
    // The object has no parent, which moveToThread requires. Its slots then run in the event loop
    // of logindThread.
    logind.moveToThread(&logindThread);
    logindThread.start();
}

void tst_Power::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("watch"));
    QDBusConnection::disconnectFromBus(QStringLiteral("empty"));
    // The thread must have ended before the members are destroyed, as destroying a running QThread
    // aborts the program.
    logindThread.quit();
    logindThread.wait();
    daemon.terminate();
    daemon.waitForFinished(testwait::kEventMs);
}

// Looks up the connection already opened under the name "logind", so it works only after
// sleepAndWake has connected it. That connection also owns the service name, so a receiver
// matching on the sender accepts the signal.
void tst_Power::emitPrepare(bool start)
{
    QDBusConnection bus(QStringLiteral("logind"));
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << start;
    QVERIFY(bus.send(signal));
}

void tst_Power::noLoginManager()
{
    // A bus without the login manager: one line and the program goes on.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("empty"));
    QVERIFY(bus.isConnected());
    qPowerWatch watch;
    StdoutCapture capture;
    QVERIFY(!watch.registerForSystemPower(bus));
    QCOMPARE(capture.finish(), QByteArray("IORegisterForSystemPower failed\n"));
}

void tst_Power::noBus()
{
    // The connection needs a name of its own: connectToBus returns the existing connection when
    // the name is already in use.
    QDBusConnection bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/kelum-bus"),
                                                        QStringLiteral("nobus"));
    QVERIFY(!bus.isConnected());
    qPowerWatch watch;
    StdoutCapture capture;
    QVERIFY(!watch.registerForSystemPower(bus));
    QCOMPARE(capture.finish(), QByteArray("IORegisterForSystemPower failed\n"));
    QVERIFY(!watch.isRegistered());
}

void tst_Power::sleepAndWake()
{
    QDBusConnection logindBus = QDBusConnection::connectToBus(address, QStringLiteral("logind"));
    QVERIFY(logindBus.isConnected());
    // The object is exported before the name is claimed, so whoever sees the service can already
    // call it.
    QVERIFY(logindBus.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(logindBus.registerService(QStringLiteral("org.freedesktop.login1")));

    QDBusConnection watchBus = QDBusConnection::connectToBus(address, QStringLiteral("watch"));
    // Declared before the watch, so it is destroyed after the watch that was given its address.
    FakeDevice device;
    qPowerWatch watch;
    watch.setDevice(&device);
    QVERIFY(watch.registerForSystemPower(watchBus));
    // No waiting is needed here, since the blocking Inhibit call has returned by the time
    // registration does.
    QCOMPARE(logind.inhibits, 1);
    QCOMPARE(logind.modes, QStringList{QStringLiteral("sleep/delay")});
    QVERIFY(watch.holdsInhibitor());

    QByteArray printed;
    {
        StdoutCapture capture;
        emitPrepare(true);
        QTRY_COMPARE_WITH_TIMEOUT(device.calls, QStringList{QStringLiteral("close")}, testwait::kEventMs);
        QVERIFY(!watch.holdsInhibitor()); // released once the port is closed
        emitPrepare(false);
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QTRY_COMPARE_WITH_TIMEOUT(device.calls, (QStringList{QStringLiteral("close"), QStringLiteral("open")}),
                                  testwait::kEventMs);
        printed = capture.finish();
    }
    // The signal with true gives the first line and the one with false the second; the comparison
    // is exact, so any further output fails it.
    QCOMPARE(printed, QByteArray("messageType e0000280, arg 00000000\n"
                                 "messageType e0000300, arg 00000000\n"));
    QTRY_VERIFY_WITH_TIMEOUT(watch.holdsInhibitor(), testwait::kEventMs); // taken again for the next sleep
    // One call came from registering and one from waking; going to sleep adds none.
    QCOMPARE(logind.inhibits, 2);
}

QTEST_GUILESS_MAIN(tst_Power)
#include "tst_power.moc"

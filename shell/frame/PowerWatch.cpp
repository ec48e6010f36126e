/*
 * Ties the device's port to the login manager's sleep signal. registerForSystemPower() subscribes
 * and takes the first inhibitor; from then on onPrepareForSleep() alternates between close and
 * release on the way down, and open and take again on wake. The close has to come before the
 * release, because the release is what lets the system go on.
 */
#include "PowerWatch.h"

#include "Log.h"
#include "DevIo.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
const char kService[] = "org.freedesktop.login1";
const char kPath[] = "/org/freedesktop/login1";
const char kInterface[] = "org.freedesktop.login1.Manager";

void printMessage(unsigned long type, unsigned long arg)
{
    logPrint("messageType %08lx, arg %08lx\n", type, arg);
}
} // namespace

// QDBusConnection has no default constructor; a name that no connection was opened under gives an
// unconnected one.
qPowerWatch::qPowerWatch(QObject *parent)
    : QObject(parent), bus(QStringLiteral("kelum-power-unset"))
{
}

qPowerWatch::~qPowerWatch()
{
    if (bRegistered)
        bus.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                       QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

bool qPowerWatch::registerForSystemPower()
{
    return registerForSystemPower(QDBusConnection::systemBus());
}

bool qPowerWatch::registerForSystemPower(const QDBusConnection &connection)
{
    bus = connection;
    // interface() may be null without a connection, so the tests have to run in this order.
    const bool present = bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QLatin1String(kService)).value();
    if (!present
        || !bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                        QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)))) {
        logPrint("IORegisterForSystemPower failed\n");
        return false;
    }
    bRegistered = true;
    // A refused inhibitor does not undo the registration: the signal still arrives, but sleep does
    // not wait for the close.
    takeInhibitor();
    return true;
}

uvo::DevIo *qPowerWatch::device() const
{
    // Looked up at each event, so a changed devIoPtr is followed unless setDevice() has fixed one.
    return dev ? dev : uvo::DevIo::devIoPtr;
}

void qPowerWatch::takeInhibitor()
{
    QDBusInterface manager(QLatin1String(kService), QLatin1String(kPath),
                           QLatin1String(kInterface), bus);
    QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call(QStringLiteral("Inhibit"), QStringLiteral("sleep"),
                     QStringLiteral("KELUM-Rivu"),
                     QStringLiteral("Close the controller's port before sleeping"),
                     QStringLiteral("delay"));
    inhibitor = reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}

void qPowerWatch::onPrepareForSleep(bool start)
{
    if (start) {
        printMessage(kMessageSystemWillSleep, 0);
        if (uvo::DevIo *d = device())
            d->DevClose();
        // Dropping the descriptor lets the sleep go on.
        inhibitor = QDBusUnixFileDescriptor();
    } else {
        printMessage(kMessageSystemHasPoweredOn, 0);
        if (uvo::DevIo *d = device())
            d->DevOpen();
        // The previous descriptor was dropped on the way down; each sleep needs a new one.
        takeInhibitor();
    }
}

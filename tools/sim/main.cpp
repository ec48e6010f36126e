// kelum-sim: the simulated flight controller as a standalone program.
// Usage: kelum-sim --link PATH [--pace] [--delay-ms N] [--reenum-ms N]
// Prints "port <pty> link <PATH>" and reads control commands line by line on
// standard input until "quit", end of input or SIGTERM/SIGINT/SIGHUP.
#include "SimCommands.h"
#include "SimController.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// One loop serves standard input, the command runner and the signals. The arguments configure a
// SimController and start() opens its port; the loop then gathers input into whole lines, hands
// each to runCommand and prints the reply. The signal handler only raises the flag below, which
// the loop tests between polls. Quit, end of input, a failed poll or read and a signal all leave
// through the same end, so stop() runs in each case.
std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

void usage()
{
    std::fprintf(stderr,
                 "usage: kelum-sim --link PATH [--pace] [--delay-ms N] [--reenum-ms N]\n"
                 "Commands on standard input (one per line):\n%s\n",
                 kelumsim::commandHelp().toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QString link = QStringLiteral("/tmp/kelum-sim-port");
    bool pace = false;
    // -1 means not given: the controller then keeps its own delay, while an explicit 0 is passed
    // on.
    int delayMs = 0, reenumMs = -1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // An option without its value, such as a final --link, fails this test and falls through
        // to the usage text and exit status 2.
        if (a == "--link" && i + 1 < argc)
            link = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--pace")
            pace = true;
        else if (a == "--delay-ms" && i + 1 < argc)
            delayMs = std::atoi(argv[++i]);
        else if (a == "--reenum-ms" && i + 1 < argc)
            reenumMs = std::atoi(argv[++i]);
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    // Installed before the port exists, so a signal during start() is remembered and the loop
    // below does not begin.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A closed terminal: the port link is removed as on any other stop.
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    kelumsim::SimController sim;
    sim.setPacing(pace);
    sim.setProcessingDelay(delayMs);
    if (reenumMs >= 0)
        sim.setReenumerationDelay(reenumMs);
    QString err;
    if (!sim.start(link, &err)) {
        std::fprintf(stderr, "kelum-sim: %s\n", err.toLocal8Bit().constData());
        return 1;
    }
    std::printf("port %s link %s\n", sim.portPath().toLocal8Bit().constData(),
                link.toLocal8Bit().constData());
    std::fflush(stdout);

    QByteArray pending;
    bool done = false;
    while (!done && !g_stop) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // The timeout limits to 200 ms the wait for a signal that lands between the test of g_stop
        // and the poll.
        const int r = ::poll(&p, 1, 200);
        if (r < 0 && errno != EINTR)
            break;
        if (r <= 0)
            continue;
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break; // end of input
        }
        // A read may end in the middle of a line, so the rest stays here until its line feed
        // comes.
        pending.append(buf, int(n));
        int nl;
        while (!done && (nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const kelumsim::CommandResult res = kelumsim::runCommand(sim, line);
            std::printf("%s\n", res.text.toLocal8Bit().constData());
            std::fflush(stdout);
            done = res.quit;
        }
    }
    sim.stop();
    return 0;
}

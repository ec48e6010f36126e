// kelum-websim: the local stand-in for the maker's web service.
// Usage: kelum-websim [--port N]   (default 8808; 0 picks a free port)
// Prints the configuration address, then one line per request (method and
// path only: bodies carry login tokens and are never printed), and reads
// control commands line by line on standard input ("help" lists them).
#include "WebSim.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

void usage(FILE *to)
{
    std::fprintf(to, "usage: kelum-websim [--port N]\nCommands on standard input:\n%s\n",
                 websim::WebSim::commandHelp().toLocal8Bit().constData());
}

void onSignal(int)
{
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    quint16 port = 8808;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        bool ok = false;
        if (a == "--port" && i + 1 < argc) {
            const uint p = QByteArray(argv[++i]).toUInt(&ok);
            if (!ok || p > 65535) {
                usage(stderr);
                return 2;
            }
            port = quint16(p);
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    websim::WebSim sim;
    QString error;
    if (!sim.listen(port, &error)) {
        std::fprintf(stderr, "kelum-websim: cannot listen on 127.0.0.1:%u: %s\n", port,
                     error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("kelum-websim: configuration at %s\n", sim.configUrl().toLatin1().constData());
    // The password is in the README: no password is ever printed.
    std::printf("kelum-websim: demo account %s\n", websim::WebSim::kDemoEmail);
    std::fflush(stdout);
    QObject::connect(&sim, &websim::WebSim::requestReceived, [](const websim::LoggedRequest &r) {
        std::printf("%s %s\n", r.method.constData(), r.path().constData());
        std::fflush(stdout);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pendingInput;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false); // end of input: go on serving
            return;
        }
        pendingInput.append(buf, int(n));
        int nl;
        while ((nl = pendingInput.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pendingInput.left(nl)).trimmed();
            pendingInput.remove(0, nl + 1);
            if (line == QLatin1String("quit")) {
                QCoreApplication::quit();
                return;
            }
            if (line == QLatin1String("help")) {
                usage(stdout);
                continue;
            }
            const QString reply = sim.command(line);
            if (!reply.isEmpty())
                std::printf("%s\n", reply.toLocal8Bit().constData());
            std::fflush(stdout);
        }
    });
    return app.exec();
}

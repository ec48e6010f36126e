// The stand-in's answers that must be refused by their size or shape: an
// answer larger than any the client should take, and help packs that carry
// a link, declare a huge entry or nest folders deep; and a pack with an
// entry beside "doc/", which the client must leave unwritten.
#include "WebSim.h"

#include <QTcpSocket>

#include <memory>

namespace websim {

QList<ZipEntry> WebSim::packFaultEntries(PackFault f)
{
    QList<ZipEntry> entries;
    switch (f) {
    case PackFault::OutsideDoc:
        // Beside the help tree lies the file that keeps the pack's version:
        // skipped, the rest of the pack unpacked.
        entries << ZipEntry{"app.conf", "[AppConfig_kelum_rivu1.00]\nnews_version=999\ndoc_version=999\n"};
        break;
    case PackFault::LinkEntry:
        // A link entry, then a file that would land below it.
        entries << ZipEntry{"doc/websim/first_ok.txt", "written first\n"}
                << ZipEntry{"doc/websim/evil", "/etc", 0120777}
                << ZipEntry{"doc/websim/evil/x.txt", "through the link\n"};
        break;
    case PackFault::HugeEntry:
        // Declares 500 MB; the archive itself stays small.
        entries << ZipEntry{"doc/websim/huge.bin", QByteArray(64, '\0'), 0, 500 * 1000 * 1000};
        break;
    case PackFault::DeepNesting: {
        QByteArray name = "doc/websim/";
        for (int i = 0; i < 1000; ++i) {
            name += "d/";
            entries << ZipEntry{name, ""};
        }
        break;
    }
    default:
        break;
    }
    return entries;
}

WebSim::StreamProgress WebSim::oversizedProgress(Endpoint e) const
{
    StreamProgress furthest;
    for (const auto &stream : streams[e]) {
        furthest.sent = qMax(furthest.sent, stream->sent);
        furthest.complete = furthest.complete || stream->complete;
    }
    return furthest;
}

void WebSim::streamOversized(QTcpSocket *socket, const QByteArray &response, Endpoint e)
{
    auto progress = std::make_shared<StreamProgress>();
    streams[e] << progress;
    const qsizetype headerEnd = response.indexOf("\r\n\r\n") + 4;
    const qint64 bodyBytes = response.size() - headerEnd;
    socket->write(response);
    progress->sent = bodyBytes;
    auto left = std::make_shared<qint64>(qMax<qint64>(0, kOversizedBytes - bodyBytes));
    const QByteArray blanks(256 * 1024, ' ');
    // Keeps about a megabyte queued: the rest is made only as the peer
    // reads, and never once it has gone.
    auto pump = [socket, progress, left, blanks] {
        if (socket->state() != QAbstractSocket::ConnectedState || progress->complete)
            return;
        while (*left > 0 && socket->bytesToWrite() < (1 << 20)) {
            const qint64 n = qMin<qint64>(*left, blanks.size());
            socket->write(blanks.constData(), n);
            *left -= n;
            progress->sent += n;
        }
        if (*left == 0) {
            progress->complete = true;
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

} // namespace websim

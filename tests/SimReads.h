#pragma once

// How the simulated controller's frames reach the host in one read: frames
// and a log line written together, as a controller's port often delivers
// them (a host that hands on only the first frame of a read is caught by it).

#include "SimController.h"

#include <QByteArrayList>

// Sends a frame of 'id' for each of 'params' (result byte and record) and
// then log line 'line', all in one write to the port.
inline void sendWithLogLine(kelumsim::SimController &sim, quint16 id, const QByteArrayList &params, int line)
{
    kelumsim::Fault merge;
    merge.kind = kelumsim::Fault::Merge;
    merge.cmdId = id;
    merge.count = int(params.size());
    sim.addFault(merge);
    for (const QByteArray &p : params)
        sim.sendUnsolicited(id, p);
    sim.sendLogLine(quint8(line), "in the same read");
}

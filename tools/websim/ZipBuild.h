#pragma once

// Builds small zip archives on the spot (stored entries, no compression) for
// the stand-in's help pack, including deliberately damaged ones.

#include <QByteArray>
#include <QList>
#include <QPair>

namespace websim {

struct ZipEntry {
    QByteArray name; // stored as given, unsafe names included
    QByteArray data;
    quint32 unixMode = 0; // e.g. 0120777 for a link whose data is its target; 0: none
    qint64 declaredSize = -1; // >= 0: the uncompressed size the headers state instead of the data's
};

quint32 crc32(const QByteArray &data);

// A complete archive. With damageCrc set, every entry's CRC is off by one.
QByteArray buildZip(const QList<ZipEntry> &entries, bool damageCrc = false);

} // namespace websim

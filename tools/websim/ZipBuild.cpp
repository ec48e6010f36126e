/*
 * Puts a zip archive together in memory. buildZip() goes through the entries once, writing each
 * local header with name and data to one buffer and the matching index record to another, then
 * appends the index and the closing record. put16() and put32() write the low byte first, as zip
 * requires, and drop higher bits, so sizes and counts must fit their fields.
 */
#include "ZipBuild.h"

namespace websim {
namespace {

void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        // The mask is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray buildZip(const QList<ZipEntry> &entries, bool damageCrc)
{
    QByteArray out;
    QByteArray central;
    for (const ZipEntry &e : entries) {
        const quint32 crc = crc32(e.data) + (damageCrc ? 1u : 0u);
        // Taken before the local header is written, since the index record must point at its first
        // byte.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);         // version needed
        put16(out, 0);          // flags
        put16(out, 0);          // stored
        put16(out, 0);          // time
        put16(out, 0x21);       // date 1980-01-01
        // Only the uncompressed size can be misstated; the stored size stays true, so the next
        // header can still be found.
        const quint32 stated = quint32(e.declaredSize >= 0 ? e.declaredSize : e.data.size());
        put32(out, crc);
        put32(out, quint32(e.data.size()));
        put32(out, stated);
        put16(out, quint32(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += e.data;

        put32(central, 0x02014b50);
        put16(central, e.unixMode ? 0x0314 : 20); // made by: unix when a mode is given
        put16(central, 20);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, quint32(e.data.size()));
        put32(central, stated);
        put16(central, quint32(e.name.size()));
        put16(central, 0); // extra
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        // A mode of 0120777 becomes 0xA1FF0000. The upper half counts as a unix mode because the
        // made-by field above says unix.
        put32(central, e.unixMode << 16); // external attributes
        put32(central, offset);
        central += e.name;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

} // namespace websim

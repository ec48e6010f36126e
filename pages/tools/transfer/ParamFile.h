#pragma once

// The parameter file: a 6-byte big-endian header naming the build it came
// from (file version, firmware minor and hide bytes), then the controller's
// parameter memory as its 130-byte blocks, nothing else.

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

namespace parammem {

enum : int {
    kHeaderSize = 6,
    kBlockSize = 130,   // bytes a block frame carries
    kBlockStride = 128, // addresses between two blocks
    kIndexByte = 128,   // the block byte the controller numbers its blocks with
};

// What this build writes and accepts, from the product configuration.
struct Layout {
    int32_t fileVersion = 0;
    int8_t fwMinor = 0;
    int8_t fwHide = 0;
    uint32_t start = 0;
    int blocks = 0;
    QString suffix;

    static Layout fromConfig();
    uint32_t lastAddress() const { return start + uint32_t(blocks) * kBlockStride - kBlockStride; }
    int imageSize() const { return blocks * kBlockSize; }
    qint64 fileSize() const { return kHeaderSize + imageSize(); }
};

QByteArray encodeHeader(const Layout &layout);

// The name a save goes to: the suffix appended unless the name already ends
// in exactly ".suffix" (letter case counts).
QString withSuffix(const QString &fileName, const QString &suffix);
// "Config(*.<suffix>)".
QString fileFilter(const QString &suffix);

// True when nothing stands at 'path' or a regular file does: a pipe, a
// device or a folder is never opened nor replaced as a parameter file.
bool isFileOrAbsent(const QString &path);

// Accepts a regular file that is exactly one header and 'blocks' blocks
// long, whose header is this build's and whose every block but the last
// carries its own index at kIndexByte (the controller finds each next block
// through it). Anything else is refused; a file that is not a regular one
// is refused before it is opened, so a pipe cannot block the caller.
bool acceptFile(const QString &path, const Layout &layout);

// Writes header and image unbuffered through a temporary file that replaces
// the target only when every byte reached the disk; an older, longer file
// is replaced whole. On failure (also a full disk, or a target that is not
// a regular file) the target is untouched and 'error' says why.
bool writeFile(const QString &path, const Layout &layout, const QByteArray &image, QString *error);

} // namespace parammem

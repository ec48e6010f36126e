#pragma once

// The two block-by-block transfers of the parameter memory, one block in
// flight at a time, as pure state machines: the caller sends the frames they
// hand out and feeds them every received frame. Both are bounded: a reply
// for another block than the one asked for is ignored, and a controller that
// numbers its blocks wrongly, or refuses one, ends the transfer with a
// failure rather than with a wrong file or a hang.

#include "DevCodec.h"
#include "ParamFile.h"

#include <QByteArray>

class QIODevice;

namespace parammem {

enum class Step {
    Ignored, // not for this transfer: nothing changes
    Send,    // send the frame handed out
    Done,    // the last block has come (export) or was written (import)
    Failed,  // the transfer cannot go on
};

// Reads the memory: 0x0292 requests, 0x0293 blocks.
class ExportTransfer {
public:
    explicit ExportTransfer(const Layout &layout);

    // The first request (block 0, count 130).
    QByteArray start();
    // A received frame; on Send 'next' holds the next request. On Done the
    // image holds exactly 'blocks' blocks, the last one read at the last
    // address.
    Step onFrame(const uvo::cmd_header *header, QByteArray *next);

    const QByteArray &image() const { return data; }
    int blocksReceived() const { return data.size() / kBlockSize; }
    int progressMaximum() const { return layout.imageSize(); }
    int progressValue() const { return nProgress; }

private:
    QByteArray request(uint32_t address, uint32_t count);

    Layout layout;
    QByteArray data;
    uint32_t nAwaited = 0;
    int nProgress = 0;
    bool bRunning = false;
};

// Writes a file's image into the memory: 0x0294 blocks, 0x0295 answers.
// The source stands just behind the file header.
class ImportTransfer {
public:
    ImportTransfer(const Layout &layout, QIODevice *source);

    // The first block write; Failed when the source holds no whole block.
    Step start(QByteArray *frame);
    Step onFrame(const uvo::cmd_header *header, QByteArray *next);

    uint32_t awaitedAddress() const { return nAwaited; }
    int progressMaximum() const { return layout.imageSize(); }
    int progressValue() const { return nProgress; }

private:
    Step writeBlock(uint32_t address, uint32_t count, QByteArray *frame);

    Layout layout;
    QIODevice *source;
    uint32_t nAwaited = 0;
    int nProgress = 0;
    bool bRunning = false;
};

} // namespace parammem

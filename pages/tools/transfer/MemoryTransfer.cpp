/*
 * Copies the parameter memory out of or into the controller, one acknowledged block at a time.
 * start() hands out the first frame, and each matching reply passed to onFrame() yields the next
 * one or ends the run. The address last asked for is the only reply address accepted. Export
 * follows the index byte inside each block, whereas import counts addresses upwards and reads its
 * source in sequence.
 */
#include "MemoryTransfer.h"

#include "CmdTable.h"
#include "Records.h"

#include <QIODevice>

#include <cstring>

namespace parammem {

ExportTransfer::ExportTransfer(const Layout &l) : layout(l) {}

QByteArray ExportTransfer::request(uint32_t address, uint32_t count)
{
    nAwaited = address;
    const qox::tagEepromRange range{address, count};
    return uvo::makeWrite(uvo::cmd_eeprom_read, range);
}

QByteArray ExportTransfer::start()
{
    // Clearing the image lets the same object run again from the first block.
    data.clear();
    nProgress = 0;
    bRunning = true;
    return request(layout.start, kBlockSize);
}

Step ExportTransfer::onFrame(const uvo::cmd_header *header, QByteArray *next)
{
    if (!bRunning || header->cmdId != uvo::cmd_eeprom_read_ack)
        return Step::Ignored;
    qox::tagEepromBlock block;
    if (!uvo::copyReply(header, uvo::cmd_eeprom_read_ack, block) || block.nAddress != nAwaited)
        return Step::Ignored;
    // All 130 bytes are kept although later requests ask for a count of 128, so the image grows by
    // one file block per reply.
    data.append(reinterpret_cast<const char *>(block.data), kBlockSize);
    const int received = blocksReceived();
    if (block.nAddress == layout.lastAddress() || received >= layout.blocks) {
        // The file is written only from a whole memory ending at its last
        // block; a block numbered past the end, or the end reached early,
        // leaves no file.
        bRunning = false;
        return block.nAddress == layout.lastAddress() && received == layout.blocks ? Step::Done
                                                                                  : Step::Failed;
    }
    nProgress = int(block.nAddress - layout.start) + kBlockSize;
    // The block's own index leads to the next address. With start 0 and 4 blocks the last address
    // is 384: index 0 leads to 128 and index 2 to 384, while index 3 would give 512 and fails.
    const uint32_t following = uint32_t(block.data[kIndexByte]) * kBlockStride + kBlockStride;
    if (following < layout.start || following > layout.lastAddress()) {
        bRunning = false;
        return Step::Failed;
    }
    *next = request(following, kBlockStride);
    return Step::Send;
}

ImportTransfer::ImportTransfer(const Layout &l, QIODevice *src) : layout(l), source(src) {}

Step ImportTransfer::writeBlock(uint32_t address, uint32_t count, QByteArray *frame)
{
    qox::tagEepromBlock block;
    block.nAddress = address;
    block.nCount = count;
    // Reads on from the current position, so nothing else may move the source during a run. A
    // short read ends the transfer before a partial block is sent.
    const QByteArray bytes = source ? source->read(kBlockSize) : QByteArray();
    if (bytes.size() != kBlockSize) {
        bRunning = false;
        return Step::Failed;
    }
    memcpy(block.data, bytes.constData(), kBlockSize);
    nAwaited = address;
    *frame = uvo::makeWrite(uvo::cmd_eeprom_write, block);
    return Step::Send;
}

Step ImportTransfer::start(QByteArray *frame)
{
    nProgress = 0;
    bRunning = true;
    return writeBlock(layout.start, kBlockSize, frame);
}

Step ImportTransfer::onFrame(const uvo::cmd_header *header, QByteArray *next)
{
    if (!bRunning || header->cmdId != uvo::cmd_eeprom_write_ack)
        return Step::Ignored;
    qox::tagEepromRange range;
    if (!uvo::copyReply(header, uvo::cmd_eeprom_write_ack, range) || range.nAddress != nAwaited)
        return Step::Ignored;
    // Result 0: the block was not written; for the last block too, the
    // memory is then not the file's and must not be reported as restored.
    if (uvo::replyResult(header) == 0) {
        bRunning = false;
        return Step::Failed;
    }
    if (range.nAddress == layout.lastAddress()) {
        bRunning = false;
        return Step::Done;
    }
    // Address 128 with start 0 gives 258, just under the 260 bytes of two blocks.
    nProgress = int(range.nAddress - layout.start) + kBlockSize;
    return writeBlock(range.nAddress + kBlockStride, kBlockStride, next);
}

} // namespace parammem

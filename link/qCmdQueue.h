#pragma once

// Batches of command frames sent one at a time: a frame goes out, the queue
// waits for its acknowledgement (matched on ID and, where the reply has a
// fixed size, on length), then sends the next. A 300 ms timer resends the
// frame in flight and drops it after three resends.

#include "CmdTable.h"
#include "DevIo.h"
#include "Records.h"
#include "Singleton.h"

#include <QObject>

#include <cstdint>
#include <cstring>
#include <deque>

class QTimer;

namespace uvo {

// A queued command: owns one complete frame (sync word to CRC).
class cmd_base_t {
public:
    virtual ~cmd_base_t() {}
    virtual cmd_header *header() = 0;
    virtual int length() const = 0;
    virtual uint8_t *addr() = 0;
    virtual uint8_t *body() = 0;
};

// A frame with the parameter record P, held on the heap.
template <class P>
class cmd_t : public cmd_base_t {
public:
    enum : int { kFrameSize = kSyncSize + kHeaderSize + int(sizeof(P)) + kTrailerSize };

    // Sync word, stamped header, length and ID, the record (zeros when none
    // is given), zero trailer.
    explicit cmd_t(uint16_t id, const P *params = nullptr, uint16_t status = kStatusRequest)
        : buffer(new uint8_t[kFrameSize])
    {
        const QByteArray frame = makeFrame(id, params, int(sizeof(P)), status);
        memcpy(buffer, frame.constData(), size_t(kFrameSize));
    }
    ~cmd_t() override
    {
        delete[] buffer;
        buffer = nullptr;
    }
    cmd_t(const cmd_t &) = delete;
    cmd_t &operator=(const cmd_t &) = delete;

    cmd_header *header() override { return reinterpret_cast<cmd_header *>(buffer + kSyncSize); }
    int length() const override { return kFrameSize; }
    uint8_t *addr() override { return buffer; }
    uint8_t *body() override { return buffer + kRequestRecordOffset; }

private:
    uint8_t *buffer;
};

// The older record form with its frame inline.
class DevCmd {
public:
    virtual ~DevCmd() {}
    virtual uint8_t *addr() = 0;
    virtual int len() const = 0;
};

template <class T>
struct DevCmdWriteId;
template <>
struct DevCmdWriteId<qox::cmd_gimbal_data> {
    static constexpr uint16_t id = cmd_gimbal_fw_data;
};
template <>
struct DevCmdWriteId<qox::cmd_gimbal_length> {
    static constexpr uint16_t id = cmd_gimbal_fw_length;
};

template <class T>
class DevCmdWriteT : public DevCmd {
public:
    enum : int { kFrameSize = kSyncSize + kHeaderSize + int(sizeof(T)) + kTrailerSize };

    explicit DevCmdWriteT(const T *record = nullptr)
    {
        const QByteArray f = makeFrame(DevCmdWriteId<T>::id, record, int(sizeof(T)));
        memcpy(frame, f.constData(), size_t(kFrameSize));
    }
    uint8_t *addr() override { return frame; }
    int len() const override { return kFrameSize; }

private:
    uint8_t frame[kFrameSize];
};

class qCmdQueue : public QObject, public DevListener, public SingletonEx<qCmdQueue> {
    Q_OBJECT
public:
    explicit qCmdQueue(QObject *parent = nullptr);
    ~qCmdQueue() override;

    // Takes the record (and the reply ID that acknowledges it) when idle.
    bool AddCommand(cmd_base_t *command, unsigned short ackId);
    cmd_base_t *getLast();
    void start();
    void clearAll();
    void finish(bool success);
    void fireNotify(const DevNotify &notify) override;

    bool isStarted() const { return bStarted; }
    int count() const { return int(commands.size()); }
    // The retry timer; tests drive handleTimeout() directly instead.
    QTimer *retryTimer() const { return timer; }

signals:
    void posChanged(int pos);
    void queuefinished(bool finishstatus);

public slots:
    void handleTimeout();
    void slot_finished(bool bSuccess);

private:
    void sendFront();
    bool acknowledges(const cmd_header *reply) const;

    std::deque<cmd_base_t *> commands;
    std::deque<uint16_t> ackIds;
    int32_t nPos = 0;
    QTimer *timer = nullptr;
    int32_t nRetry = 0;
    uint8_t bStarted = 0;
    bool bDropped = false; // a record of this run got no acknowledgement
};

} // namespace uvo

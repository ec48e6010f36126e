// Inside of the simulated controller, shared by its source files (not part of
// the library's interface).
//
// The state is grouped by concern, and each concern's code lives in its own
// file:
//   SimController.cpp  worker thread, timers, control calls, received-frame log
//   SimPort.cpp        the pty and its symlink, plugging, bytes in and out
//   SimRecords.cpp     stored records, parameter memory, CAN devices, header values
//   SimRequests.cpp    how the application firmware answers requests
//   SimLoader.cpp      modes, the loaders and the flashing runs
//   SimFaults.cpp      faults armed on outgoing frames and on flashing records
//   SimFlood.cpp       a stream of replies faster than any line
// Every member below is guarded by Impl::mu.
#pragma once

#include "SimCodec.h"
#include "SimController.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace kelumsim {
namespace detail {

constexpr int kEepromBlocks = 8;
constexpr int kEepromBlockSize = 130;
constexpr double kUsPerByte = 1e6 * 10.0 / 115200.0; // 8N1: ten bits per byte
constexpr qint64 kStallUs = 200 * 1000;
constexpr qint64 kRebootAfterAckUs = 30 * 1000;
// Bytes written that the host has not read in this long: nobody reads.
constexpr qint64 kNobodyReadsUs = 2000 * 1000;
constexpr qint64 kTakenPollUs = 2 * 1000;
// The host's end of the pty takes 4095 bytes (read raw, as the port is
// opened); what the pty holds beyond that waits where no count reaches it.
// The port never holds more, so an end found empty means an empty port.
constexpr int kPtyWindow = 4095;
// Nothing wakes the simulator when the host reads: with the window full it
// looks again after 0.5 ms, and after twice as long each time the host has
// read nothing since, up to 16 ms.
constexpr qint64 kPtyLookAgainUs = 500;
constexpr qint64 kPtyLookAgainMaxUs = 16 * 1000;

inline void putU16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

inline void putU32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void putF32(QByteArray &b, int at, float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    putU32(b, at, u);
}

inline QByteArray u32Bytes(quint32 v)
{
    QByteArray b(4, '\0');
    putU32(b, 0, v);
    return b;
}

// A parameter block: its read request, its reply and its write command (0 when
// the family has none), and its record size.
struct Family {
    quint16 read;
    quint16 reply;
    quint16 write;
    int size;
};

const std::vector<Family> &families();
const Family *familyByReply(quint16 id);

// The 0x0FB2 record of a CAN device.
QByteArray deviceRecord(const CanDevice &d);
QList<CanDevice> defaultDevices();

// The pty, its symlink and the bytes in both directions.
struct PortState {
    QString linkPath;
    QString portPath;
    int master = -1;
    int slave = -1;
    int gen = 0;
    bool plugged = false;
    FrameReader reader;
    qint64 lastRxUs = 0;
    qint64 inputFreeUs = 0;

    struct Out {
        QByteArray bytes;
        int gen = 0;
        qint64 gapAfterUs = 0;
        std::function<void()> action;
        qint64 wireDoneUs = -1; // paced: when the last byte has crossed the line
        quint16 frameId = 0;    // the frame whose last byte ends these bytes (0: none)
    };
    std::deque<Out> outq;
    // When the last frame of each ID was written whole on this port.
    std::map<quint16, qint64> lastWrittenUs;
    // The acknowledgement a reboot into a loader follows (0: none), and
    // whether it has been written: from then on the controller writes
    // nothing more on this port.
    quint16 rebootAck = 0;
    bool silentForReboot = false;
    RebootReport rebootReport;
    // Bytes written since the host was last seen to have read everything:
    // the most the pty can hold unread.
    int unreadBound = 0;
    // With the window full: when to look again, and what the host's end
    // held at the last look.
    qint64 lookAgainUs = kPtyLookAgainUs;
    int unreadSeen = -1;
    qint64 outFreeUs = 0;
    qint64 outStuckSinceUs = -1;
    QByteArray pendingMerge;

    bool pacing = false;
    int procDelayMs = 0;
    int flashDelayMs = 0;
    int reenumMs = 300;

    QList<LoggedFrame> log;
};

// What the application firmware stores and reports.
struct RecordState {
    HeaderValues hv;
    quint16 seed = kSeedHost;
    std::map<quint16, QByteArray> recs;
    std::array<QByteArray, kEepromBlocks> eeprom;
    QList<CanDevice> devices = defaultDevices();
    bool animate = false;
    int animPhase = 0;
    QList<quint8> motorTests;
    HandshakeOrder order = HandshakeOrder::InfoThenStatus;
    bool infoHeld = false;
    QByteArray heldInfo;
    quint16 heldInfoSeq = 0;
    int caliStepMs = 100;
    int caliToken = 0;

    RecordState();
    void resetRecords();
    void resetEeprom();
    // Stores a written record; returns the result byte of the answer.
    quint8 storeWrite(const Family &fam, const QByteArray &params);
    void animateLive(quint16 replyId);
    const CanDevice *findDevice(quint8 type, quint8 sub) const;
};

// The mode the controller runs in and the flashing runs of its loaders.
struct LoaderState {
    Mode mode = Mode::Normal;
    quint8 loaderDev = 0;
    bool controllerCanEntry = false;
    AckNumbering numbering;
    quint16 nextNumber = 0;   // a counter's next answer
    bool otherModeIds = false;
    int recordPaceUs = 0;
    qint64 recordFreeUs = 0;  // when the line is free for the next loader record (paced)

    bool echoes() const { return numbering.kind == AckNumbering::Echo; }

    struct Run {
        bool active = false;
        quint8 dev = 0;
        bool direct = true;
        int lastSeq = -1;
        int index = 0;
        int chunk = 0;
    } run;
    std::map<quint8, FlashResult> flashes;
};

// What the faults armed for one outgoing frame do to it.
struct FrameFaults {
    bool drop = false;
    bool wrongLen = false;
    bool badCrc = false;
    bool seedAlt = false;
    bool merge = false;
    bool syncRec = false;
    bool noResult = false;
    int delayMs = 0;
    int split = 0;
    int garbage = 0;

    // Alters the bytes from header offset 26 on, before the frame is built.
    void applyToParams(QByteArray &params) const;
    // Alters the built frame.
    void applyToFrame(QByteArray &frame) const;
};

// Faults armed on outgoing frames and on the loaders' records.
struct FaultState {
    QList<Fault> faults;
    int flashFailNth = 0;
    int flashDropNth = 0;
    bool flashDropAlways = false;
    bool flashDropDone = false;
    bool neverReady = false;
    bool failVerify = false;
    int strayNth = 0;       // 0: none armed
    int strayCounted = 0;   // loader records received since it was armed
    quint16 strayId = 0;
    quint8 strayResult = 0;
    int eepromFailBlock = -1;
    int holdSeq = 0;        // holdFirstAnswer armed (0: off)
    int loseSeq = 0;        // loseRecord armed (0: off)
    struct HeldAnswer {
        bool pending = false;
        quint16 id = 0;
        quint8 result = 0;
        quint16 seq = 0;
    } held;
    LateAnswerReport late;
    // Per record (sequence number): the loader's first answer held (ms) or
    // sent twice (gap in ms).
    struct AnswerFault {
        int holdMs = 0;
        int twiceGapMs = -1; // -1: sent once
    };
    std::map<int, AnswerFault> answerFaults;
    RandomFaults random;
    bool randomOn = false;
    std::mt19937 rng;
    RandomFaultReport randomReport;

    // True with the given chance (percent), drawn from the seeded generator.
    bool draw(double percent);

    // The faults that apply to the next frame with this ID; each one taken
    // counts down.
    FrameFaults takeFor(quint16 id);
    void clear();
};

// A flood: stored records sent as replies, round the IDs, at a rate no
// serial line carries.
struct FloodState {
    QList<quint16> floodIds;
    int floodRate = 0;      // frames a second
    int floodTotal = 0;     // frames to send
    int floodSent = 0;      // frames handed to the port so far
    qint64 floodStartUs = 0;
    int floodToken = 0;     // the running flood's; a new one (or stop) changes it
};

} // namespace detail

struct SimController::Impl : detail::PortState, detail::RecordState, detail::LoaderState, detail::FaultState,
                             detail::FloodState {
    // --- threading ---
    mutable std::mutex mu;
    mutable std::condition_variable cv;
    std::thread thread;
    bool running = false;
    bool quit = false;
    int wake[2] = {-1, -1};
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();

    struct Posted {
        std::function<void()> fn;
        bool *done;
    };
    std::deque<Posted> posted;

    struct Timed {
        qint64 due;
        quint64 order;
        std::function<void()> fn;
    };
    std::vector<Timed> timers;
    quint64 timerOrder = 0;

    // SimController.cpp
    qint64 nowUs() const;
    void wakeUp();
    // Runs fn on the worker with the lock held and waits for it (or runs it
    // at once when the worker is not running). Caller holds the lock.
    void call(std::unique_lock<std::mutex> &lk, std::function<void()> fn);
    void at(qint64 due, std::function<void()> fn);
    void loop();

    // SimPort.cpp
    bool plug(QString *error);
    void unplugNow();
    // The device end closes (the host's open port hangs up) and a fresh pty
    // takes the same path at once.
    void hangUpNow();
    void closePty();
    // The port vanishes now and comes back after the re-enumeration delay in
    // the given mode.
    void reboot(Mode m, quint8 dev);
    // Reboot after everything queued so far has been written, and a little
    // later: closing the master at once would flush the acknowledgement
    // (frame ackId) out of the slave before the host has read it. Once the
    // acknowledgement is written the controller says nothing more (it is
    // rebooting): what it would answer meanwhile is dropped.
    void rebootAfterQueued(qint64 due, Mode m, quint8 dev, quint16 ackId);
    // Closing the pty drops what the host has not read yet: the reboot
    // waits until the host has read the acknowledgement (or, should nobody
    // read, until giveUpUs). Nothing is written after it, so nothing else
    // holds the reboot up.
    void rebootOnceTaken(Mode m, quint8 dev, qint64 giveUpUs, quint16 ackId);
    // True when the host has read every byte written to the port (and the
    // window opens whole again); `unread` gets what its end holds.
    bool hostReadAll(int *unread = nullptr);
    // How many of `want` bytes the port takes now without holding more
    // than kPtyWindow unread.
    int ptyRoom(int want);
    HeaderValues headerFor(quint16 seq) const;
    // Schedules one outgoing frame; the faults of its ID apply here.
    void emitFrame(quint16 id, QByteArray params, quint16 seq, qint64 due);
    void reply(const ParsedFrame &req, quint16 id, quint8 result, const QByteArray &record, qint64 due);
    // Writes what is due; returns true when it waits for POLLOUT.
    bool flushOut();
    void readInput();
    void parseInput();

    // SimRequests.cpp
    qint64 dueAfter(qint64 arrival, int ms) const { return arrival + qint64(ms) * 1000; }
    void handle(const ParsedFrame &f, qint64 arrival);
    void startCalibration(quint32 mask);
    void scheduleCaliStep(int token);

    // SimLoader.cpp
    void handleLoader(const ParsedFrame &f, qint64 arrival, qint64 due);
    void flashRecord(const ParsedFrame &f, bool direct, qint64 due);
    // When a loader record that arrived at `arrival` is handled: after the
    // record pace and the flash delay.
    qint64 recordDue(qint64 arrival);
    // The number the loader puts in its next acknowledgement of record `seq`
    // (a counter moves on).
    quint16 answerNumber(int seq);
    // The acknowledgement ID the loader answers a record with.
    quint16 answerId(quint16 recordId) const;
    // Sends the loader's acknowledgement of a record; `first` = the loader's
    // first answer to that record (the per-record answer faults apply).
    void answerRecord(const ParsedFrame &f, quint8 result, quint16 number, bool first, qint64 due);
    void verify(const ParsedFrame &f, qint64 due);

    // SimFlood.cpp
    void floodTick(int token);
};

} // namespace kelumsim

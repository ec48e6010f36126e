// Simulated flight controller: test equipment that speaks the controller's
// serial protocol on a real pseudo-terminal.
//
// Usage from a test:
//
//     kelumsim::SimController sim;
//     sim.start("/tmp/kelum-test-port");     // symlink to the pty slave
//     ... open "/tmp/kelum-test-port" with the serial link under test ...
//     kelumsim::LoggedFrame f;
//     QVERIFY(sim.waitForFrame(0x0101, 2000, &f));
//
// The simulator runs on its own thread (poll() on the pty master), so a test
// whose GUI thread is busy does not stall it. Every public call is
// thread-safe.
//
// Port life: start() opens a pty, keeps its own slave descriptor open (a host
// closing the port does not hang it up), and publishes the slave through a
// symlink at the caller's path (replaced atomically). unplug() removes the
// symlink and closes the pty; replug() opens a fresh pty and links it again.
// hangUp() closes the pty (the host's open port hangs up) and links a fresh
// one at the same path in the same step: the link is never removed. The pty
// never holds more than its host's end takes (4095 bytes); what the
// controller sends beyond that waits in the simulator until the host has
// read the port empty, so the simulator knows whether a host reading the
// port raw has read everything.
// An enter-loader command makes it "reboot": once the host has read the
// acknowledgement (or nobody has read for two seconds), the port vanishes and
// comes back on a new pty after reenumerationDelay() milliseconds.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace kelumsim {

// One frame received from the host, as it arrived (sync word to CRC).
struct LoggedFrame {
    QByteArray bytes;
    qint64 usec = 0;        // steady clock, microseconds since start()
    quint16 cmdId = 0;
    quint16 length = 0;     // header length field
    quint16 seq = 0;
    quint16 status = 0;
    bool crcOk = false;     // frames with a bad CRC are logged and ignored
    int portGeneration = 0; // which pty (1 = the first) it arrived on
    bool lost = false;      // a loader record dropped on the line (loseRecord): the loader never saw it
    QByteArray params() const { return bytes.mid(30, int(length) - 30); }
};

enum class Mode {
    Normal,     // application firmware
    McLoader,   // main controller in its loader (reached over USB)
    CanLoader,  // a CAN device (the one given to setMode) waits in its loader
};

// Order in which the controller answers the handshake pair 0x0FB1, 0x0101.
enum class HandshakeOrder {
    InfoThenStatus,   // as received: 0x0FB2 then 0x0102
    StatusThenInfo,   // the 0x0FB2 answer is held back until after the next 0x0102
    NoInfo,           // 0x0FB1 is never answered
};

// A device on the controller's CAN bus (answers 0x0FB1 with its 0x0FB2).
struct CanDevice {
    quint8 type = 0;
    quint8 sub = 0;
    QByteArray hwId;        // up to 10 characters
    quint32 firmware = 0;
    quint32 loader = 0;
    QByteArray extra;       // record bytes 20..31 (receiver: byte 20 = frequency code)
};

// A fault applied to outgoing frames of one command ID (0 = any ID).
struct Fault {
    enum Kind {
        Drop,           // the frame is not sent
        Delay,          // sent `param` ms later
        WrongLength,    // one extra record byte: the length field is off by one
        BadCrc,         // CRC bytes inverted
        SeedAlt,        // sealed with seed 0x7000
        Split,          // written in `param` pieces (separate writes)
        Merge,          // held back and written together with the next frame
        LeadingGarbage, // `param` garbage bytes written in front of it
        SyncInRecord,   // record bytes 0..3 replaced by 55 AA 55 AA
        NoResult,       // sent without its result byte (a bare status answer: length field 30)
    };
    Kind kind = Drop;
    quint16 cmdId = 0;
    int count = 1;      // frames it applies to; -1 = every frame
    int param = 0;
};

// The state of the last flashing run of one target.
struct FlashResult {
    quint8 device = 0;       // 1 = main controller (direct), else the CAN device type
    bool direct = true;
    quint32 declaredSize = 0;
    QByteArray image;        // reassembled image (cut to the declared size once ended)
    int dataRecords = 0;     // distinct data records appended
    int resentRecords = 0;   // records received again with the same sequence number
    int sequenceErrors = 0;  // records refused for a sequence gap
    int skippedRecords = 0;  // numbers skipped by a loader answering 0 (left erased, 0xFF)
    quint8 imageFlag = 0;
    bool ended = false;      // end record accepted
    bool verified = false;   // CAN verify answered with 0
};

// How the loader numbers its acknowledgements of start, data and end records.
struct AckNumbering {
    enum Kind {
        Echo,     // the record's own sequence number
        Constant, // `value` in every acknowledgement (0: a loader answering 0)
        Counter,  // its own count of answers, from `value` at the start of a run
    };
    Kind kind = Echo;
    quint16 value = 0;
};

// Faults drawn at random for every loader record and its answer, from a
// seeded generator (the same seed draws the same sequence). Percentages
// from 0 to 100.
struct RandomFaults {
    quint32 seed = 1;
    double losePercent = 0;  // a sending of a start, data or end record is lost on the line
    double dropPercent = 0;  // its answer is lost on the line
    double holdPercent = 0;  // its answer is held for 1..holdMaxMs ms
    int holdMaxMs = 0;
};

// What the random faults did since they were set.
struct RandomFaultReport {
    int records = 0; // loader records drawn for
    int lost = 0;
    int dropped = 0;
    int held = 0;
};

// What the held-answer and lost-record controls did; indexes into
// receivedFrames().
struct LateAnswerReport {
    int heldSeq = 0;         // record whose first answer was held back (0: none)
    int heldAt = -1;         // log index of that record's first sending
    int releasedAt = -1;     // log index of the frame whose arrival released the answer (-1: still held)
    quint16 releasedAckSeq = 0; // sequence number the released answer carried
    int lostSeq = 0;         // record whose first sending was dropped (0: none)
    int lostAt = -1;         // log index of the dropped sending
};

// How the reboots into a loader after an entry's acknowledgement went. The
// controller writes nothing after the acknowledgement and reboots once the
// host has read it (closing the port earlier would drop it unread), however
// much the host writes meanwhile and however much it left unread before it.
// Should nobody read the acknowledgement, it reboots after two seconds anyway.
struct RebootReport {
    int reboots = 0;        // since start
    int boundReached = 0;   // of them, after two seconds with the acknowledgement unread
    qint64 lastWaitUs = -1; // the last one: from the acknowledgement's last byte written to
                            // the port closing, on the simulator's clock (-1: not written)
    int lastUnread = 0;     // the last one: bytes the host had not read when the port closed
};

class SimController {
public:
    SimController();
    ~SimController();
    SimController(const SimController &) = delete;
    SimController &operator=(const SimController &) = delete;

    // --- life -------------------------------------------------------------
    bool start(const QString &linkPath, QString *error = nullptr);
    void stop();
    QString linkPath() const;
    QString portPath() const;      // current pty slave; empty while unplugged
    bool isPlugged() const;
    int portGeneration() const;    // increases with every new pty
    bool waitPlugged(bool plugged, int timeoutMs) const;
    void unplug();                 // the port vanishes at once
    void replug();                 // a new pty appears at once (mode unchanged)
    void hangUp();                 // the pty closes and a new one takes the link at once
    void powerCycle();             // unplug, back to Normal, replug after the re-enumeration delay
    void rebootIntoLoader();       // as after 0x0242: port re-enumerates in McLoader mode

    // --- timing -----------------------------------------------------------
    void setPacing(bool on);              // 115200 8N1 in both directions (86.8 us per byte)
    void setProcessingDelay(int ms);      // per command
    void setFlashRecordDelay(int ms);     // per flashing record
    // Loader records cross the line one after another, each taking `us`
    // microseconds from the later of its arrival and the end of the one
    // before (about 28000 for a 256-byte data record and its answer at
    // 115200 baud); 0 = off.
    void setRecordPace(int us);
    void setReenumerationDelay(int ms);   // port absence after a reboot (default 300)
    int reenumerationDelay() const;
    RebootReport rebootReport() const;

    // --- header values of every reply -------------------------------------
    void setStatusWord(quint16 status);   // bit 15 failsafe, 10-11 flight mode, 8 GPS missing
    void setFirmwareVersion(quint8 b0, quint8 b1, quint8 b2, quint8 b3);
    void setHardwareId(const QByteArray &text);
    void setError(quint8 code, quint8 extra);  // 0xFF, 0xFF = "no status"
    void setSeed(quint16 seed);           // seal seed of replies (0x1012 default)

    // --- parameter records, addressed by their reply ID --------------------
    QByteArray record(quint16 replyId) const;
    bool setRecord(quint16 replyId, const QByteArray &bytes); // size must match
    static QByteArray factoryRecord(quint16 replyId);
    void factoryReset();                  // every record back to factory values

    // --- live values --------------------------------------------------------
    void setRcChannel(int index, qint16 value);        // index 0..9
    void setRcFunction(int index, quint16 function);
    void setLiveVoltage(quint16 millivolts);
    void setImuSensors(float gx, float gy, float gz, float ax, float ay, float az);
    void setImuCalibration(quint8 progress, quint8 state); // state: low nibble basic, high advanced
    void setCalibrationStepMs(int ms);    // duration of one progress step of a calibration course
    void setIocSwitch(qint32 position);
    // Clears (locked) or sets bit 15 of the knob words of the basic and
    // attitude gain records: the gains are read-only on the gain pages while
    // it is clear. Factory records have it set; a restore sets it again.
    void setGainsLocked(bool locked);
    void setAnimateLive(bool on);         // channels and voltage move on every read
    QList<quint8> motorTests() const;     // masks of received 0x0620 frames

    // --- modes ------------------------------------------------------------
    void setMode(Mode mode, quint8 loaderDevice = 0);   // immediate, no re-enumeration
    Mode mode() const;
    void setHandshakeOrder(HandshakeOrder order);
    // 0x0FA0 addressed to the controller itself (device 1) is answered with
    // 0x0FA1 and a reboot into its loader; off (default): ignored, the
    // controller reaches its loader through 0x0242 only.
    void setControllerCanEntry(bool on);

    // --- parameter memory: 8 blocks of 130 bytes, 128 apart ---------------
    QByteArray eepromBlock(int index) const;
    void setEepromBlock(int index, const QByteArray &bytes);

    // --- CAN devices --------------------------------------------------------
    QList<CanDevice> canDevices() const;
    void setCanDevice(const CanDevice &device);   // adds or replaces (type, sub)
    void removeCanDevice(quint8 type, quint8 sub = 0);

    // --- unsolicited frames ------------------------------------------------
    // `payload` = header offset 26 on: result byte, then the record.
    void sendUnsolicited(quint16 cmdId, const QByteArray &payload);
    void sendLogLine(quint8 line, const QByteArray &text);  // 0x0222

    // --- flood ----------------------------------------------------------------
    // Sends `total` replies at `perSecond` frames a second, round the reply
    // IDs given (each with its stored record and result 0; no faults apply),
    // beside everything else the controller does. A flood that falls behind
    // (a busy machine, a host that does not read) catches up at most 100
    // frames per millisecond and never queues more than 256 KiB. A new flood
    // replaces a running one; `total` 0 stops it. False for an ID without a
    // stored record or a rate below 1.
    bool flood(const QList<quint16> &replyIds, int perSecond, int total);
    int floodSent() const;   // frames of the last flood handed to the port
    bool floodDone() const;  // the last flood has sent all its frames (or was stopped)

    // --- faults -----------------------------------------------------------
    void addFault(const Fault &fault);
    void dropReplies(quint16 cmdId, int count);     // -1 = all
    void clearFaults();                              // also the flashing faults below
    void failFlashRecord(int nth);                   // result 1 on the nth record of a run (start = 1)
    void dropFlashAck(int nth, bool always);         // the nth record's acknowledgement
    void setLoaderNeverReady(bool on);               // loaders answer the status query "not ready"
    void setFailVerify(bool on);                     // 0x0FA9 carries 1
    // Sends the frame `cmdId` (result byte `result`, no record) just before
    // handling the nth start, data or end record received from now on
    // (resends count); once.
    void strayAck(int nth, quint16 cmdId, quint8 result = 0);
    void failEepromWrite(int blockIndex);            // 0x0295 result 0 for that block (-1: none)
    // The answer to the first sending of loader record `seq` (sequence
    // number) is held back until the first sending of record seq + 1 has
    // arrived (and, with loseRecord(seq + 1), been dropped), then sent. Once.
    void holdFirstAnswer(int seq);
    // The first sending of loader record `seq` is lost on the line: logged
    // (LoggedFrame::lost), never handled. Once.
    void loseRecord(int seq);
    LateAnswerReport lateAnswerReport() const;
    // Loader acknowledgements carry sequence number 0 instead of the record's,
    // and the loader places each data record by its number alone: a skipped
    // number is left erased (0xFF), not refused.
    // Not a fault: clearFaults() leaves it. Same as setAckNumbering with
    // Constant 0 (on) or Echo (off).
    void setAckSeqZero(bool on);
    // How acknowledgements are numbered; every numbering but Echo places
    // data records by their number as above. A counter counts every answer
    // the loader gives, lost ones included. Not a fault.
    void setAckNumbering(const AckNumbering &numbering);
    // Start, data and end records are answered with the other mode's
    // acknowledgement ID of the same kind (0x0FA3, 0x0FA5, 0x0FA7 for direct
    // records; 0x0234, 0x0236, 0x0241 for relayed ones). Not a fault.
    void setAckIdsOfOtherMode(bool on);
    // The loader's first answer to record `seq` (sequence number) goes out
    // `ms` later than it would. Once per record; several records may be armed.
    void holdAnswer(int seq, int ms);
    // The loader's first answer to record `seq` goes out twice, the copy
    // `gapMs` after the first. Once per record.
    void answerTwice(int seq, int gapMs);
    // Random faults on every loader record from now on (all percentages 0:
    // off); the report counts from this call.
    void setRandomFaults(const RandomFaults &faults);
    RandomFaultReport randomFaultReport() const;

    // --- received-frame log --------------------------------------------------
    QList<LoggedFrame> receivedFrames() const;
    int receivedCount() const;
    void clearLog();
    // Waits for a frame with `cmdId` at log index >= fromIndex. Returns its
    // index, or -1 on time-out.
    int waitForFrame(quint16 cmdId, int timeoutMs, LoggedFrame *out = nullptr, int fromIndex = 0) const;

    // --- flashing -----------------------------------------------------------
    FlashResult flashResult(quint8 device) const;
    QByteArray flashedImage(quint8 device) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kelumsim

#pragma once

// The flashing engine: writes a firmware image into a loader, directly into
// the main controller on the USB link or into a device on its CAN bus
// relayed by the controller. It brings the loader up (enter-loader commands,
// status queries, the port re-enumerating), sends the loader records one at
// a time with sequence numbers, resends what is not acknowledged, verifies
// relayed runs, keeps a percentage and holds the app status at 1 while a run
// is active.
//
// Pacing: the 600 ms tick sends the status query while the loader is not
// ready, releases the start record and resends; every later record goes out
// from its predecessor's acknowledgement.
//
// An acknowledgement is taken only for a record of its own kind: start
// (0x0234 or 0x0FA3), data (0x0236 or 0x0FA5) or end (0x0241 or 0x0FA7),
// either mode's ID; a stray or late acceptance of another kind never removes
// a record. Only 0x0FA7 releases the verify request of a relayed run. Result
// 1 on any record acknowledgement that is not ignored for its number fails
// the run.
//
// Which record an acknowledgement answers. The kind alone cannot tell a late
// answer to record k from the answer to record k+1, and nothing obliges a
// loader to put the record's sequence number in its answer: some echo it,
// some answer 0, a constant or a count of their own. Numbers are compared
// modulo 65536.
// - The loader is taken as echoing once two consecutive acknowledgements each
//   carried the number of the record they answer. From then on any other
//   number that is not higher is logged and ignored, and the record waits
//   for its own answer or its resend.
// - An acknowledgement whose number is higher than the record in flight
//   proves the loader does not echo (an echoing loader names only records it
//   has received): from then on, as before the loader was taken as echoing,
//   numbers are not read and the counting below decides. Sendings and
//   answers are counted in both cases, so that this can happen mid-run.
//
// Fault model. The loader is of one of three kinds: it echoes in each answer
// the sequence number of the record it answers, it answers 0, or it answers
// one constant number. A loader that numbers its answers with a count of its
// own (from 0, from 1 or from anywhere) is none of these: it is outside the
// model (see below). The line may lose any record or answer and may delay an
// answer; every sending of a record is answered at most once, that answer
// comes within D of the sending or never, and no answer comes that no
// sending asked for (a stray acknowledgement is outside the model too). D is
// kAnswerWindowTicks ticks, 6 s at the 600 ms tick, relay included in a
// relayed run: two hundred times what a data record and its answer take on
// the line. It is not longer because the dialog that runs the engine gives a
// run up after 30 s without progress, and three lost records or answers
// within one percent of progress have to fit in that.
//
// Guarantee under that model, that is for a loader that echoes, answers 0 or
// answers a constant: no run ends in "Success" unless the loader received
// every record. The counting that gives it:
// - The first answer of a record's kind that comes while the record is in
//   flight acknowledges it. It is the record's own answer, because when the
//   record went out no earlier sending of its kind could still be answered:
// - After a record has been sent more than once, the next record of the same
//   kind (data after data) goes out only when every sending of it has been
//   answered or D has passed since its last sending. While the engine waits,
//   the tick sends nothing; the wait counts neither toward the resends nor
//   toward the tick limit, and a result 1 that arrives meanwhile still fails
//   the run. A record of another kind goes out at once.
// - When D has passed with answers missing, answers of that kind that come
//   in before the next record's first resend pay for them instead of
//   acknowledging it; this still catches an answer somewhat later than D.
// - A direct run whose end record is acknowledged before the loader has
//   been taken as echoing ends on the second tick after (one to two tick
//   intervals): an answer with result 1 meanwhile, or more end
//   acknowledgements than the end record had sendings, ends it in "Failure",
//   the image may be incomplete (a stray end acknowledgement may have been
//   taken for the end record's). A relayed run ends on its verify answer,
//   whose request goes out on the first accepted 0x0FA7; the verify covers
//   only the last chunk and cannot stand in for the counting.
// A run without resends keeps the pace of one record per answer. With a
// loader that does not echo, a lost record or answer costs a resend interval,
// D up to the next tick, and one more resend interval (about 8.5 s); with
// an echoing loader, one resend interval.
//
// What this cannot catch, all of it outside the model:
// - An answer sent twice, which the model excludes: with a loader that does
//   not echo, the copy acknowledges the next record and the engine runs one
//   record ahead of the loader, each record taken on its predecessor's
//   answer; a record lost later, however much later, is then never resent.
//   Without a check of the whole image this cannot be told from a clean run.
//   (Without a later loss the run ends with the exact image: the end record
//   is another kind, so the count is right again there. A duplicated end
//   acknowledgement of a direct run ends it in "Failure", image whole.)
// - An answer later than D that comes after the next record's first resend,
//   together with a later loss.
// - In a direct run, a stray end acknowledgement whose loader refuses the end
//   record (or accepts it) later than the second tick after it.
// - A stray end acknowledgement while the end record itself is lost: it is
//   taken for the end record's, and a direct run ends in "Success" on the
//   second tick after (at once when the loader is taken as echoing and the
//   stray carries the end record's number) although the end record never
//   reached the loader. In a relayed run it releases the verify request, and
//   a verify answer 0 ends the run in "Success" just the same.
// - In a relayed run, a stray 0x0FA7 while the end record is in flight
//   releases the verify request; when the loader's own answer to the end
//   record refuses it (result 1) after the verify answer has come, the run
//   has already ended in "Success" on an end record the loader refused.
// - A loader that numbers its answers with a count of its own. Its count
//   equals the record numbers from the start when it counts from 1, and
//   after one lost answer when it counts from 0 (its answer to the resend
//   then carries the record's number); two such answers in a row and the
//   engine takes it as echoing. If the answer to a record's first sending
//   then comes after the record's resend but before the resend's own answer,
//   both sendings are answered and the count runs one ahead: the resend's
//   answer names the next record and is taken for it, as above, and a record
//   lost later is never resent: a loader counting from 0 whose answer to
//   record 5 is lost, whose first answer to record 10 comes just after that
//   record's resend, and which then loses record 18 ends a run in "Success"
//   without record 18, direct and relayed alike.
// A loader that echoes the numbers leaves no doubt about answers sent twice
// or late: an answer that names another record is ignored.

#include "DevIo.h"
#include "LoaderRecords.h"
#include "Singleton.h"
#include "qCmdQueue.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>

class QTimer;

namespace uvo {

class DevUpgrade : public QObject, public DevListener, public SingletonEx<DevUpgrade> {
    Q_OBJECT
public:
    enum : int {
        kTickMs = 600,
        kMaxResends = 6,
        kGiveUpTicks = 51, // the 52nd tick without progress ends the run
        // D of the fault model (see the top of this file).
        kAnswerWindowTicks = 10,
    };

    DevUpgrade();
    ~DevUpgrade() override;

    void fireNotify(const DevNotify &notify) override;

    // Starts a run with the image in memory (copied into the records during
    // the call) on the target named by nDeviceId, nSubId and nDirect.
    void upgradeData(const void *image, int size, bool imageFlag);
    // Starts a run with the image read from a file; the image flag is 1 for a
    // path ending in "c" or "C".
    void upgradeFile(QString &path);
    // Ends the run from outside with the given outcome.
    void finishUpgrade(bool result);
    // Ends any run and returns to idle.
    void shutdownUpgrade();
    // Asks the target (nDeviceId, nSubId) to enter its loader.
    void writeCanEntryCmd();
    // The status query addressed to the target.
    void sendUpgradePing();
    // Rebuilds the queue from szFilePath without starting.
    void prepareCommands();

    // The tick; tests shorten it (before a run starts) or call handleTimeout().
    QTimer *tickTimer() const { return pTimer; }
    void setTickInterval(int milliseconds) { tickMs = milliseconds; }
    int queuedRecords() const { return int(cmdQueue.size()); }

    bool bActive = false;
    int nReady = 0;
    std::deque<cmd_base_t *> cmdQueue;
    int nTotal = 0;
    QString szFilePath;
    bool bResult = false;
    uint16_t nSeq = 0;
    int nPercent = 0;
    bool bFinished = false;
    bool bSending = false;
    bool bWaiting = false;
    int nRetry = 0;
    QTimer *pTimer = nullptr;
    int nTicks = 0;
    uint8_t nDeviceId = kDevMainController;
    uint8_t nSubId = 0;
    bool bLastBlock = false;
    int nDirect = 1;
    uint8_t lastBlock[kVerifyBlockSize] = {};
    bool bStop = false;
    // The CAN verify request is out and its answer not yet in.
    bool bVerifyPending = false;

signals:
    void upgradeError(int code);
    void upgradeCheckResult(int result);
    void upgradeStartCheck();

public slots:
    void handleTimeout();
    void onUpgradeFinished(int result);

private:
    // How the run reads acknowledgement numbers (see the top of this file).
    enum class AckNumbers { Unread, Echoed, NotEchoed };

    void handleFrame(const cmd_header *header);
    bool isReadyForTransmit(uint16_t id, uint8_t result);
    bool endRecordInFlight() const;
    // DevUpgradeAnswers.cpp: which record an acknowledgement answers.
    bool numberAcceptable(uint16_t id, uint16_t seq);
    void takeAnswer(uint16_t id);
    void acceptFront();
    void sendNext(int owedAnswers);
    bool waitTick();
    void resetAnswers();
    void failOnResult(uint16_t id);
    void endRun(bool success);
    void startRun(bool sendEntryFirst);
    bool buildCmdQueue();
    void clearQueue();
    void sendFront();
    LoaderTarget target() const;
    void setAckLogging(bool on);

    int tickMs = kTickMs;

    // Which record an acknowledgement answers. The counted record is the one
    // in flight, or the one just acknowledged while its answers are awaited
    // or the end of a direct run waits its tick; nSeq is its number.
    AckNumbers ackNumbers = AckNumbers::Unread;
    int nEchoStreak = 0;       // consecutive acknowledgements that carried their record's number
    LoaderKind countedKind = LoaderKind::None;
    int nCountedSendings = 0;  // sendings of the counted record
    int nCountedAnswers = 0;   // answers of its kind heard for them
    QElapsedTimer lastSending; // since the counted record's last sending
    bool bAwaitingAnswers = false; // the next record of the same kind waits for them or for D
    bool bEndPending = false;      // a direct run's end record is acknowledged; "Success" waits
    int nOwedAnswers = 0;      // answers still missing when D ran out
    LoaderKind owedKind = LoaderKind::None;
};

} // namespace uvo

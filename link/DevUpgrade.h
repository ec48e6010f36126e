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
// An acknowledgement is taken only for the record in flight (0x0234 for the
// start record 0x0233 ...): a stray or late acceptance must never remove a
// record the loader did not confirm. Result 1 on any record acknowledgement
// that carries an acceptable sequence number fails the run.
//
// Which record an acknowledgement answers. The kind alone cannot tell a late
// answer to record k from the answer to record k+1: when record k is answered
// after its resend has gone out, its second answer can arrive while k+1 is in
// flight, and if k+1 was lost on the line, taking that answer for it would
// leave a block out of the image. So the sequence number an acknowledgement
// carries decides, per run:
// - Echoing loader. Once an acknowledgement of the run has carried the
//   number of the record it answers, every later one must carry the number
//   of the record in flight; any other number, 0 included, is logged and
//   ignored, and the record waits for its own answer or its resend.
// - Loader that answers 0 (every acknowledgement of the run so far carried
//   0). Nothing in an answer names its sending, so the engine counts: when a
//   record that was sent s times is acknowledged after h answers of its kind
//   came in while it was in flight, s - h answers may still be on their way
//   (owed). While answers are owed, an answer of the same kind that arrives
//   for the next record before that record has been resent pays one owed
//   answer instead of acknowledging it; the record is acknowledged by the
//   answer after the owed ones, or, once a resend interval has passed and it
//   has been resent, by the next answer (the owed answers are then given up).
//   A run in which no record is resent owes nothing and runs exactly as fast
//   as without the rule; a lost answer costs the next record one resend
//   interval. What this cannot catch is an answer that comes later than a
//   whole resend interval after the next record's resend together with a
//   further loss; a loader that echoes the numbers leaves no such doubt.

#include "DevIo.h"
#include "LoaderRecords.h"
#include "Singleton.h"
#include "qCmdQueue.h"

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
    // Sequence numbers in acknowledgements (see the top of this file).
    bool bSeqEchoed = false; // an acknowledgement of this run carried its record's number
    int nFrontSendings = 0;  // sendings of the record in flight
    int nFrontHeard = 0;     // answers of its kind heard while it was in flight (loader answering 0)
    int nOwedAnswers = 0;    // answers earlier sendings may still bring (loader answering 0)
    uint16_t nOwedAckId = 0; // their acknowledgement ID

signals:
    void upgradeError(int code);
    void upgradeCheckResult(int result);
    void upgradeStartCheck();

public slots:
    void handleTimeout();
    void onUpgradeFinished(int result);

private:
    void handleFrame(const cmd_header *header);
    bool isReadyForTransmit(uint16_t id, uint8_t result);
    bool endRecordInFlight() const;
    bool seqAcceptable(uint16_t id, uint16_t seq);
    bool paysOwedAnswer(uint16_t id);
    void acceptFront();
    void failOnResult(uint16_t id);
    void endRun(bool success);
    void startRun(bool sendEntryFirst);
    bool buildCmdQueue();
    void clearQueue();
    void sendFront();
    LoaderTarget target() const;
    void setAckLogging(bool on);

    int tickMs = kTickMs;
};

} // namespace uvo

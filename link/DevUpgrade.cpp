/*
 * Runs a firmware upgrade as a small state machine: it brings the device into its loader, then
 * sends the queued records, the front one being in flight. Frames enter through fireNotify and
 * handleFrame, while the timer in handleTimeout repeats requests and gives up. nReady is 0 during
 * the entry and 1 once records may go; nDirect separates a direct target from a relayed one, whose
 * run ends with a verify request and its answer. Success and failure both go through endRun, which
 * resets the state and leaves closing the device to the next tick.
 */
#include "DevUpgrade.h"

#include "GlobalCfg.h"
#include "Log.h"
#include "qAppModel.h"

#include <QFile>
#include <QTimer>

#include <cstring>

namespace uvo {

namespace {
const char *const kTag = "Upgrade";
}

DevUpgrade::DevUpgrade()
{
    // The listener's device starts as DevIo::devIoPtr (DevListener).
    SingletonEx<DevUpgrade>::_instance = this;
    pTimer = new QTimer(this);
    connect(pTimer, &QTimer::timeout, this, &DevUpgrade::handleTimeout);
    // On one thread this slot runs inside the emit and ahead of slots connected later, so those
    // find bFinished and bResult already settled.
    connect(this, &DevUpgrade::upgradeCheckResult, this, &DevUpgrade::onUpgradeFinished);
}

DevUpgrade::~DevUpgrade()
{
    pTimer->stop();
    clearQueue();
}

LoaderTarget DevUpgrade::target() const
{
    LoaderTarget t;
    t.device = nDeviceId;
    t.sub = nSubId;
    t.direct = nDirect != 0;
    return t;
}

void DevUpgrade::setAckLogging(bool on)
{
    if (DevAckID *ack = SingletonEx<DevAckID>::_instance)
        ack->verbose = on;
}

void DevUpgrade::clearQueue()
{
    // The queue owns its records: no pointer taken from it may be used after this.
    for (cmd_base_t *c : cmdQueue)
        delete c;
    cmdQueue.clear();
}

void DevUpgrade::writeCanEntryCmd()
{
    if (DevIo *d = devIo())
        d->Write(makeLoaderEnterCan(nDeviceId, nSubId));
    addLog(2, kTag, "Write Entry Upgrade, Device ID: 0x%.2X", unsigned(nDeviceId));
}

void DevUpgrade::sendUpgradePing()
{
    if (DevIo *d = devIo())
        d->Write(makeDeviceStatusQuery(nDeviceId, nSubId));
}

void DevUpgrade::sendFront()
{
    if (cmdQueue.empty())
        return;
    cmd_base_t *c = cmdQueue.front();
    // The current number is written in at each sending, and the record stays at the front, so
    // handleTimeout can call this again for a resend. The count and the clock move even when there
    // is no device to write to.
    c->header()->seq = nSeq;
    ++nCountedSendings;
    lastSending.start();
    if (DevIo *d = devIo())
        d->Write(c->addr(), c->length());
}

// ---------------------------------------------------------------- starting

void DevUpgrade::upgradeData(const void *image, int size, bool imageFlag)
{
    shutdownUpgrade();
    bFinished = false;
    nReady = 0;
    nSeq = 0;
    writeCanEntryCmd();
    // A null image or a negative size becomes an empty image, and the run still starts, unlike in
    // upgradeFile.
    if (size < 0 || !image)
        size = 0;
    cmdQueue = buildLoaderRecords(target(), static_cast<const uint8_t *>(image), size,
                                  imageFlag ? 1 : 0, lastBlock);
    nTotal = int(cmdQueue.size());
    addLog(2, kTag, "Total :%d ,fw Len:%d", nTotal, size);
    startRun(false);
}

void DevUpgrade::upgradeFile(QString &path)
{
    shutdownUpgrade();
    // Without an image no run starts, and the engine stays finished: a
    // caller waiting for the end must not wait for a run that never began.
    if (path.isEmpty())
        return;
    // Assigned after shutdownUpgrade, which clears it; buildCmdQueue reads the path from this
    // member.
    szFilePath = path;
    if (!buildCmdQueue()) {
        szFilePath.clear();
        return;
    }
    bFinished = false;
    startRun(true);
}

void DevUpgrade::prepareCommands()
{
    buildCmdQueue();
}

bool DevUpgrade::buildCmdQueue()
{
    bResult = false;
    nReady = 0;
    nSeq = 1;
    clearQueue();
    QFile file(szFilePath);
    // Leaving on an empty path also protects the last-character lookup below, which would ask for
    // index -1.
    if (szFilePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        addLog(3, kTag, "Open File Error !");
        return false;
    }
    const QByteArray image = file.readAll();
    const QChar last = szFilePath.at(szFilePath.size() - 1);
    // The last letter of the path picks the image flag: "fw.enc" gives 1, "fw.bin" gives 0.
    const uint8_t flag = (last == QLatin1Char('c') || last == QLatin1Char('C')) ? 1 : 0;
    cmdQueue = buildLoaderRecords(target(), reinterpret_cast<const uint8_t *>(image.constData()),
                                  int(image.size()), flag, lastBlock);
    nTotal = int(cmdQueue.size());
    const int chunk = loaderChunkSize(nDeviceId);
    // Rounds the length up to whole chunks, for the log alone: 1000 bytes in chunks of 256 would
    // give (1000 + 255) / 256 = 4 chunks, so 1024 bytes.
    const int total = (int(image.size()) + chunk - 1) / chunk * chunk;
    addLog(2, kTag, "Total :%d,data Len: %d", nTotal, total);
    return true;
}

void DevUpgrade::startRun(bool sendEntryFirst)
{
    // Active before the first request goes out, as fireNotify drops everything while this is
    // false.
    bActive = true;
    pTimer->start(tickMs);
    // Cancels the closing that an earlier endRun may have left for the next tick, which would cut
    // into this run.
    bStop = false;
    nSeq = 1;
    nTicks = 0;
    bLastBlock = true;
    bVerifyPending = false;
    resetAnswers();
    qAppModel::_instance->setAppStatus(qAppModel::APP_STATUS_UPGRADING);
    // upgradeData has already sent the entry command and passes false.
    if (sendEntryFirst)
        writeCanEntryCmd();
    sendUpgradePing();
    bWaiting = true;
}

// ------------------------------------------------------------------ ending

void DevUpgrade::shutdownUpgrade()
{
    // The timer is not stopped here: with bActive false its ticks find nothing to do. nReady and
    // nSeq also keep their values until buildCmdQueue or upgradeData sets them anew.
    bResult = false;
    nTotal = 0;
    clearQueue();
    szFilePath.clear();
    bActive = false;
    setAckLogging(true);
    bFinished = true;
    nPercent = 0;
    bSending = false;
    nRetry = 0;
    bWaiting = false;
    bVerifyPending = false;
    bAwaitingAnswers = false;
    bEndPending = false;
    // Only the engine's own status is lifted: a parameter load (2) or a
    // restore (3) keeps its guard when a dialog shuts an idle engine down.
    qAppModel *model = qAppModel::_instance;
    if (model->getAppStatus() == qAppModel::APP_STATUS_UPGRADING)
        model->setAppStatus(qAppModel::APP_STATUS_IDLE);
}

void DevUpgrade::endRun(bool success)
{
    shutdownUpgrade();
    // Set after the reset, which clears these fields. The percentage reads 100 after a failure
    // too, so the outcome has to be taken from bResult. bStop makes the next tick close the
    // device, outside the frame notification that may have led here.
    nPercent = 100;
    bResult = success;
    bStop = true;
}

void DevUpgrade::finishUpgrade(bool result)
{
    onUpgradeFinished(result ? 0 : 1);
}

void DevUpgrade::onUpgradeFinished(int result)
{
    // A result of 0 is success here and in the verify answer, whereas a record's acknowledgement
    // fails on 1.
    addLog(2, kTag, result == 0 ? "success, re-power device !" : "failure !");
    endRun(result == 0);
}

// ---------------------------------------------------------- notifications

void DevUpgrade::fireNotify(const DevNotify &notify)
{
    if (!bActive)
        return;
    if (notify.type == DEV_NOTIFY_OPENED) {
        // isReadyForTransmit closes the port on an entry acknowledgement; when it opens again, a
        // new status query carries the entry on. Once records may go, a reopening sends nothing.
        if (nReady == 0)
            sendUpgradePing();
    } else if (notify.type == DEV_NOTIFY_FRAME && notify.header) {
        handleFrame(notify.header);
    }
}

bool DevUpgrade::endRecordInFlight() const
{
    // The size is tested before front() is touched, so an empty queue gives false.
    return nReady == 1 && cmdQueue.size() == 1
        && cmdQueue.front()->header()->cmdId == cmd_load_end_can;
}

void DevUpgrade::handleFrame(const cmd_header *header)
{
    const uint16_t id = header->cmdId;
    const uint8_t r = replyResult(header);

    if (nDirect == 0 && id == cmd_load_verify_can_ack) {
        // Only the answer to the verify request ends a relayed run.
        if (!bVerifyPending) {
            addLog(2, kTag, "Verify answer 0x%.2x ignored: no verify request out", unsigned(r));
            return;
        }
        // Cleared before the emit, so a repeated answer is ignored instead of ending the run
        // twice.
        bVerifyPending = false;
        addLog(2, kTag, "Verify result:0x%.2x", unsigned(r));
        emit upgradeCheckResult(int(r));
        return; // the engine's own slot has ended the run
    }

    if (!isReadyForTransmit(id, r))
        return;
    bSending = true;
    if (!isLoaderRecordAck(id) || !numberAcceptable(id, header->seq))
        return;
    if (nDirect == 0 && id == cmd_load_end_can_ack && endRecordInFlight()) {
        // The end record's own acknowledgement releases the verify request,
        // whatever its result.
        static const uint8_t zeros[kVerifyBlockSize] = {};
        // The block sent along is lastBlock, or the same number of zeros when bLastBlock is off;
        // startRun turns it on.
        if (DevIo *d = devIo())
            d->Write(makeLoaderVerify(nDeviceId, nSubId, bLastBlock ? lastBlock : zeros));
        bVerifyPending = true;
        addLog(2, kTag, "Verifying ...");
        emit upgradeStartCheck();
    }
    if (r == 1) {
        failOnResult(id);
        return;
    }
    takeAnswer(id);
}

void DevUpgrade::failOnResult(uint16_t id)
{
    logPrint("\tAck ID=0x%.4X,result=0x%.2X,Seq=%d\n", unsigned(id), 1u, int(nSeq));
    addLog(2, kTag, "data transmit error!");
    // Sent before endRun, so a directly connected slot still finds the run active.
    emit upgradeError(1);
    addLog(2, kTag, "failure !");
    endRun(false);
}

bool DevUpgrade::isReadyForTransmit(uint16_t id, uint8_t r)
{
    if (nReady == 1)
        return true;
    const GlobalCfg *cfg = GlobalCfg::_instance;
    // A non-zero nStatusAckId takes the place of cmd_ping_ack; without a configuration the latter
    // is used.
    const uint16_t statusAck = cfg && cfg->nStatusAckId ? cfg->nStatusAckId : uint16_t(cmd_ping_ack);
    if (id == statusAck) {
        // A direct target is ready on 0xFE alone and is otherwise told to enter the loader. A
        // relayed one is ready on any result but 0, yet false is returned even then, so
        // handleFrame goes no further with that frame.
        if (nDirect != 0) {
            if (r == 0xFE) {
                nReady = 1;
                setAckLogging(false);
                return true;
            }
            if (DevIo *d = devIo())
                d->Write(uint16_t(cmd_loader_enter));
            return false;
        }
        if (r != 0)
            nReady = 1;
        else
            writeCanEntryCmd();
        return false;
    }
    if (id == cmd_loader_enter_ack || id == cmd_loader_enter_can_ack) {
        addLog(2, kTag, "Entry Update Ack!");
        if (DevIo *d = devIo())
            d->DevClose();
    }
    return false;
}

// -------------------------------------------------------------------- tick

void DevUpgrade::handleTimeout()
{
    // First tick after endRun: it does the postponed closing once, then leaves below because the
    // engine is idle.
    if (bStop) {
        if (pTimer->isActive())
            pTimer->stop();
        bStop = false;
        if (DevIo *d = devIo())
            d->DevClose();
    }
    // An idle engine has nothing to wait for, resend or give up on.
    if (!bActive || waitTick())
        return;
    // Counts from the last reset; ticks held back by waitTick are not included.
    const int t = nTicks++;
    if (t >= kGiveUpTicks) {
        addLog(2, kTag, "failure !");
        endRun(false);
        addLog(2, kTag, "Device is not responding ,Stop upgrade!");
        nTicks = 0;
        return;
    }
    if (nReady == 1) {
        // With records queued, t = 0 passes, then t = 1 resends and resets nTicks, so a resend
        // takes two counted ticks. With an empty queue the count runs on to kGiveUpTicks, which
        // bounds the wait for a verify answer.
        if (t <= 0 || cmdQueue.empty())
            return;
        // Tested before the increment: with a limit of 6, six resends go out and the next one due
        // ends the run instead.
        if (nRetry >= kMaxResends) {
            addLog(2, kTag, "try 6 times failed ,Stop upgrade!");
            addLog(2, kTag, "failure !");
            endRun(false);
            return;
        }
        ++nRetry;
        if (nOwedAnswers > 0 && nCountedSendings > 0) {
            // A resend interval has passed without them: the resend's answer counts.
            addLog(2, kTag, "%d late answer(s) given up", nOwedAnswers);
            nOwedAnswers = 0;
        }
        logPrint("###  handleTimeout seq %d\n", int(nSeq));
        sendFront();
        nTicks = 0;
        return;
    }
    // Still in the entry phase: the status is asked for at each counted tick until the device is
    // ready or the limit above is reached.
    if (bWaiting) {
        addLog(2, kTag, "Waitting for Response...");
        sendUpgradePing();
    }
}

} // namespace uvo

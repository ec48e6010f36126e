// The port: a pty whose slave is published through a symlink, plugged,
// unplugged and rebooted; outgoing frames are queued (and paced) here, and
// incoming bytes are cut into frames, logged and handed on.
#include "SimImpl.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace kelumsim {

using namespace detail;

// Callers make sure no port is open first, since master and slave are overwritten here without
// being closed. The members change only after the symlink is in place, so a failed call leaves
// them as they were.
bool SimController::Impl::plug(QString *error)
{
    int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) {
        // The message is built before close(), which could overwrite errno.
        if (error)
            *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        if (m >= 0)
            ::close(m);
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m, name, sizeof name) != 0) {
        ::close(m);
        if (error)
            *error = QStringLiteral("ptsname failed");
        return false;
    }
    // The simulator keeps its own descriptor on the slave. hostReadAll() needs it to count what
    // the host has not read, and while it is open, reading the master gives EAGAIN rather than EIO
    // when the host closes its end.
    int s = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (s < 0) {
        ::close(m);
        if (error)
            *error = QStringLiteral("cannot open %1").arg(QString::fromLocal8Bit(name));
        return false;
    }
    // Without raw mode the line discipline would echo frames back, translate carriage returns and
    // hold input until a line ends, which ruins binary frames.
    termios tio;
    if (::tcgetattr(s, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(s, TCSANOW, &tio);
    }
    // The link is made under a temporary name and renamed over the published one. symlink()
    // refuses an existing name, while rename() replaces it in one step, so a host opening the path
    // during a swap finds the old target or the new one.
    const QByteArray link = QFile::encodeName(linkPath);
    const QByteArray tmp = link + ".tmp" + QByteArray::number(::getpid());
    ::unlink(tmp.constData());
    if (::symlink(name, tmp.constData()) != 0 || ::rename(tmp.constData(), link.constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot link %1: %2").arg(linkPath, QString::fromLocal8Bit(strerror(errno)));
        ::unlink(tmp.constData());
        ::close(s);
        ::close(m);
        return false;
    }
    master = m;
    slave = s;
    portPath = QString::fromLocal8Bit(name);
    // Replies scheduled or queued for an earlier port carry its number; emitFrame() and flushOut()
    // drop them when it differs from gen.
    ++gen;
    plugged = true;
    reader.clear();
    lastWrittenUs.clear();
    rebootAck = 0;
    silentForReboot = false;
    // A new pty holds nothing unread, so the bound starts at 0 and the backoff in ptyRoom() at its
    // shortest wait.
    unreadBound = 0;
    lookAgainUs = kPtyLookAgainUs;
    unreadSeen = -1;
    outStuckSinceUs = -1;
    cv.notify_all();
    return true;
}

void SimController::Impl::unplugNow()
{
    if (!plugged)
        return;
    ::unlink(QFile::encodeName(linkPath).constData());
    // The link is already gone at this point, so a host looking up the path is not led to a closed
    // pty.
    closePty();
}

// The link stays published while the pty behind it changes, because plug() renames the new one
// over it. If no new pty can be opened, the link would point at nothing and is removed.
void SimController::Impl::hangUpNow()
{
    if (!plugged)
        return;
    closePty();
    if (!plug(nullptr))
        ::unlink(QFile::encodeName(linkPath).constData());
}

// Leaves gen alone; plug() raises it. reboot() depends on that to tell whether a new port has
// appeared since.
void SimController::Impl::closePty()
{
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    master = slave = -1;
    portPath.clear();
    plugged = false;
    reader.clear();
    pendingMerge.clear();
    infoHeld = false;
    // Queued frames die with the port, but actions stay: a reboot waiting behind its
    // acknowledgement still takes place after an unplug.
    outq.erase(std::remove_if(outq.begin(), outq.end(), [](const Out &o) { return !o.action; }),
               outq.end());
    cv.notify_all();
}

// The mode changes at once, while the port comes back reenumMs later; 300 ms is scheduled as
// 300000 us.
void SimController::Impl::reboot(Mode m, quint8 dev)
{
    unplugNow();
    mode = m;
    loaderDev = dev;
    // If the port is plugged by other means during the wait, gen has moved on and this callback
    // does nothing, even when that port was unplugged again. Of two reboots in one gap, the first
    // callback plugs and the second finds the port plugged.
    const int g = gen;
    at(nowUs() + qint64(reenumMs) * 1000, [this, g] {
        if (!plugged && gen == g && running && !quit)
            plug(nullptr);
    });
}

// The due time is the one given to the acknowledgement. The action joins outq kRebootAfterAckUs
// later, so it stands behind that frame, and flushOut() runs it once the frames ahead are written
// or dropped. The time limit for the host to read starts when the action runs, not here.
void SimController::Impl::rebootAfterQueued(qint64 due, Mode m, quint8 dev, quint16 ackId)
{
    rebootAck = ackId;
    at(due + kRebootAfterAckUs, [this, m, dev, ackId] {
        Out o;
        o.action = [this, m, dev, ackId] { rebootOnceTaken(m, dev, nowUs() + kNobodyReadsUs, ackId); };
        outq.push_back(o);
    });
}

bool SimController::Impl::hostReadAll(int *unread)
{
    // A poll of the host's end that finds nothing there lets the pty hand
    // over what it still has on the way, and all of it fits, as the port
    // never holds more than that end takes: a poll that finds nothing and
    // a count of 0 after it mean the host has read every byte written. (A
    // count alone, or one after a poll that found bytes, misses bytes still
    // on their way: the host may read the end empty meanwhile.)
    int n = 0;
    bool found = true;
    if (slave >= 0) {
        pollfd p{slave, POLLIN, 0};
        found = ::poll(&p, 1, 0) != 0;
        if (::ioctl(slave, FIONREAD, &n) != 0)
            n = 0;
    }
    if (unread)
        *unread = n;
    // With no slave open, found is still true, so a closed port does not count as read empty.
    if (found || n != 0)
        return false;
    unreadBound = 0;
    return true;
}

// Tells how many of the wanted bytes may be written now, from 0 to want. unreadBound is an upper
// bound that grows with each write and falls back to 0 when hostReadAll() finds the end empty, so
// the costlier look is taken only when the bound would pass the window. With 10 bytes left of the
// window and 30 wanted, the answer is 10.
int SimController::Impl::ptyRoom(int want)
{
    if (unreadBound + want > kPtyWindow) {
        int unread = 0;
        // While the unread count stands still, the wait before the next look doubles up to its
        // maximum; any change means the host is reading and brings back the short wait.
        if (hostReadAll(&unread) || unread != unreadSeen)
            lookAgainUs = kPtyLookAgainUs;
        else
            lookAgainUs = std::min(2 * lookAgainUs, kPtyLookAgainMaxUs);
        unreadSeen = unread;
    }
    return std::max(0, std::min(want, kPtyWindow - unreadBound));
}

void SimController::Impl::rebootOnceTaken(Mode m, quint8 dev, qint64 giveUpUs, quint16 ackId)
{
    // Nothing is written after the acknowledgement, so the host has read it
    // once it has read every byte written.
    int unread = 0;
    const bool taken = hostReadAll(&unread);
    // Past the deadline the reboot goes ahead unread, and the report counts it in boundReached as
    // well.
    if (taken || nowUs() >= giveUpUs) {
        const auto ack = lastWrittenUs.find(ackId);
        ++rebootReport.reboots;
        if (!taken)
            ++rebootReport.boundReached;
        // The wait runs from the moment the acknowledgement was fully written; -1 means it was not
        // written on this port.
        rebootReport.lastWaitUs = ack == lastWrittenUs.end() ? -1 : nowUs() - ack->second;
        rebootReport.lastUnread = unread;
        reboot(m, dev);
        return;
    }
    // If the port is unplugged or replaced between two looks, the host can no longer read the
    // acknowledgement from it, so the reboot follows without further waiting and without an entry
    // in the report.
    const int g = gen;
    at(nowUs() + kTakenPollUs, [this, m, dev, giveUpUs, g, ackId] {
        if (gen == g && plugged)
            rebootOnceTaken(m, dev, giveUpUs, ackId);
        else
            reboot(m, dev);
    });
}

HeaderValues SimController::Impl::headerFor(quint16 seq) const
{
    HeaderValues h = hv;
    h.seq = seq;
    return h;
}

// Faults are taken once per frame, at this call and not at the due time. Those for the parameters
// go in before buildFrame(), so the frame is built around the changed bytes; those for the frame
// alter the finished bytes.
void SimController::Impl::emitFrame(quint16 id, QByteArray params, quint16 seq, qint64 due)
{
    const FrameFaults ff = takeFor(id);
    if (ff.drop)
        return;
    ff.applyToParams(params);
    QByteArray frame = buildFrame(headerFor(seq), id, params, ff.seedAlt ? kSeedAlt : seed);
    ff.applyToFrame(frame);
    const int g = gen;
    const bool merge = ff.merge;
    const int split = ff.split;
    at(due + qint64(ff.delayMs) * 1000, [this, frame, g, merge, split, id] {
        if (g != gen || !plugged)
            return;
        // A merged frame waits in pendingMerge until a frame without the merge fault comes due;
        // then both go out as one run of bytes.
        if (merge) {
            pendingMerge.append(frame);
            return;
        }
        QByteArray bytes = pendingMerge + frame;
        pendingMerge.clear();
        // With 50 bytes and split 3, a piece is 16 bytes and the last takes the rest: 16, 16, 18.
        // The size test keeps each piece at one byte or more. Only the last piece carries the id,
        // so lastWrittenUs marks the end of the whole frame.
        if (split >= 2 && bytes.size() >= split) {
            const int piece = int(bytes.size()) / split;
            for (int i = 0; i < split; ++i) {
                Out o;
                o.gen = g;
                o.bytes = bytes.mid(i * piece, i == split - 1 ? -1 : piece);
                o.gapAfterUs = i == split - 1 ? 0 : 5000;
                o.frameId = i == split - 1 ? id : 0;
                outq.push_back(o);
            }
        } else {
            Out o;
            o.gen = g;
            o.bytes = bytes;
            o.frameId = id;
            outq.push_back(o);
        }
    });
}

void SimController::Impl::reply(const ParsedFrame &req, quint16 id, quint8 result, const QByteArray &record, qint64 due)
{
    QByteArray p(1, char(result));
    p.append(record);
    emitFrame(id, p, req.seq, due);
}

// Returns true only when the pty itself refuses bytes it was expected to take; false means the
// queue is empty or nothing may go before outFreeUs.
bool SimController::Impl::flushOut()
{
    while (!outq.empty()) {
        const qint64 now = nowUs();
        if (now < outFreeUs)
            return false;
        Out &o = outq.front();
        if (o.action) {
            // The action is moved out and popped before it runs, as it may close the port, which
            // erases entries from outq and would leave o dangling.
            auto fn = std::move(o.action);
            outq.pop_front();
            fn();
            continue;
        }
        if (o.gen != gen || master < 0 || silentForReboot) {
            outq.pop_front();
            continue;
        }
        if (pacing && o.wireDoneUs < 0) {
            // The line is free from now on; the host gets the bytes only
            // once the last of them could have crossed it, so a reply is
            // never seen before its wire time.
            o.wireDoneUs = now + qint64(std::ceil(double(o.bytes.size()) * kUsPerByte));
            outFreeUs = o.wireDoneUs;
            continue;
        }
        const int room = ptyRoom(int(o.bytes.size()));
        const ssize_t n = room > 0 ? ::write(master, o.bytes.constData(), size_t(room)) : -1;
        if (n < 0) {
            // With no room write() was not called and errno is stale, so room is tested first.
            if (room == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
                if (outStuckSinceUs < 0)
                    outStuckSinceUs = now;
                if (now - outStuckSinceUs > kNobodyReadsUs) { // nobody reads: give the frame up
                    outq.pop_front();
                    outStuckSinceUs = -1;
                    continue;
                }
                if (room > 0)
                    return true;
                outFreeUs = now + lookAgainUs;
                return false;
            }
            outq.pop_front();
            continue;
        }
        outStuckSinceUs = -1;
        unreadBound += int(n);
        // The rest stays at the head of the queue. Its wireDoneUs is already set, so it is not
        // paced a second time.
        if (n < o.bytes.size()) {
            o.bytes.remove(0, n);
            continue;
        }
        if (o.frameId != 0)
            lastWrittenUs[o.frameId] = now;
        // From here on, queued frames are discarded until the next plug(). rebootOnceTaken() needs
        // this: an empty host end then proves the acknowledgement was read.
        if (rebootAck != 0 && o.frameId == rebootAck)
            silentForReboot = true;
        outFreeUs = now + o.gapAfterUs;
        outq.pop_front();
    }
    return false;
}

void SimController::Impl::readInput()
{
    if (master < 0)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            reader.feed(QByteArray(buf, int(n)));
            lastRxUs = nowUs();
            continue;
        }
        break; // EAGAIN, or EIO while no one has the slave open
    }
    parseInput();
}

// Frames with a bad checksum are logged and wake waiters, but get no answer.
void SimController::Impl::parseInput()
{
    ParsedFrame f;
    while (reader.next(f)) {
        const qint64 now = nowUs();
        LoggedFrame lf;
        lf.bytes = f.bytes;
        lf.usec = now;
        lf.cmdId = f.cmdId;
        lf.length = f.length;
        lf.seq = f.seq;
        lf.status = f.status;
        lf.crcOk = f.crcOk;
        lf.portGeneration = gen;
        log.append(lf);
        cv.notify_all();
        if (!f.crcOk)
            continue;
        qint64 arrival = now;
        if (pacing) {
            // Frames read in one go are spaced as if they had crossed the line one after another:
            // the second starts at the end of the first, kept in inputFreeUs.
            arrival = std::max(now, inputFreeUs) + qint64(double(f.bytes.size()) * kUsPerByte);
            inputFreeUs = arrival;
        }
        handle(f, arrival);
    }
}

// ======================================================================

QString SimController::linkPath() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->linkPath;
}

QString SimController::portPath() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->portPath;
}

bool SimController::isPlugged() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->plugged;
}

int SimController::portGeneration() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->gen;
}

// Returns at once if the state already matches, and false when the time runs out first. The mutex
// is released while waiting, so the state can change.
bool SimController::waitPlugged(bool plugged, int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(d->mu);
    return d->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return d->plugged == plugged; });
}

void SimController::unplug()
{
    std::unique_lock<std::mutex> lk(d->mu);
    d->call(lk, [this] { d->unplugNow(); });
}

// A failure to open the port is not reported here; isPlugged() or waitPlugged() shows the outcome.
void SimController::replug()
{
    std::unique_lock<std::mutex> lk(d->mu);
    d->call(lk, [this] {
        if (!d->plugged && d->running)
            d->plug(nullptr);
    });
}

void SimController::hangUp()
{
    std::unique_lock<std::mutex> lk(d->mu);
    d->call(lk, [this] {
        if (d->running)
            d->hangUpNow();
    });
}

// Run is replaced before reboot() sets the mode and loader device, so those settings are made on
// the fresh state.
void SimController::powerCycle()
{
    std::unique_lock<std::mutex> lk(d->mu);
    d->call(lk, [this] {
        d->run = Impl::Run();
        d->reboot(Mode::Normal, 0);
    });
}

void SimController::rebootIntoLoader()
{
    std::unique_lock<std::mutex> lk(d->mu);
    d->call(lk, [this] { d->reboot(Mode::McLoader, 0); });
}

void SimController::setPacing(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->pacing = on;
}

void SimController::setProcessingDelay(int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->procDelayMs = std::max(0, ms);
}

void SimController::setFlashRecordDelay(int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->flashDelayMs = std::max(0, ms);
}

// Read when a reboot begins; a port already waiting to come back keeps the delay it was scheduled
// with.
void SimController::setReenumerationDelay(int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->reenumMs = std::max(0, ms);
}

int SimController::reenumerationDelay() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->reenumMs;
}

RebootReport SimController::rebootReport() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->rebootReport;
}

// Takes the same way out as a reply, so faults, pacing and the generation check apply. There is no
// request to echo, hence sequence number 0.
void SimController::sendUnsolicited(quint16 cmdId, const QByteArray &payload)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->emitFrame(cmdId, payload, 0, d->nowUs());
}

// The payload is the line number, a zero byte, the text and a closing zero: "ab" makes 5 bytes. No
// lock is taken here, since sendUnsolicited() takes the mutex and a second lock on it would
// deadlock.
void SimController::sendLogLine(quint8 line, const QByteArray &text)
{
    QByteArray p(2, '\0');
    p[0] = char(line);
    p.append(text);
    p.append('\0');
    sendUnsolicited(0x0222, p);
}

} // namespace kelumsim

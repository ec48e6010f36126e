#include "SimController.h"

#include "SimCodec.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace kelumsim {

namespace {

constexpr int kEepromBlocks = 8;
constexpr int kEepromBlockSize = 130;
constexpr double kUsPerByte = 1e6 * 10.0 / 115200.0; // 8N1: ten bits per byte
constexpr qint64 kStallUs = 200 * 1000;
constexpr qint64 kRebootAfterAckUs = 30 * 1000;

// A parameter block: its read request, its reply and its write command (0 when
// the family has none), and its record size.
struct Family {
    quint16 read;
    quint16 reply;
    quint16 write;
    int size;
};

const Family kFamilies[] = {
    {0x0209, 0x020A, 0x020B, 33},  // mixer
    {0x020D, 0x020E, 0x020F, 28},  // mounting
    {0x021C, 0x021D, 0, 99},       // receiver channels (live)
    {0x0229, 0x022A, 0x022B, 100}, // autopilot gains
    {0x0244, 0x0245, 0, 4},        // live voltage
    {0x0246, 0x0247, 0x0248, 20},  // voltage protection
    {0x024C, 0x024D, 0x024E, 23},  // failsafe / IOC
    {0x0256, 0x0257, 0, 48},       // controller version
    {0x0262, 0x0264, 0x0263, 40},  // gimbal
    {0x0280, 0x0281, 0x0282, 35},  // basic gains
    {0x0283, 0x0284, 0x0285, 14},  // attitude gains
    {0x0298, 0x0297, 0x0296, 2},   // receiver type
    {0x029B, 0x029A, 0x0299, 8},   // idle speed
    {0x0505, 0x0504, 0x0503, 8},   // flag bytes
    {0x0508, 0x0507, 0, 26},       // IMU status (live)
    {0, 0x0602, 0x0601, 12},       // GPS version
    {0, 0x0604, 0x0603, 5},        // height limit
    {0, 0x0607, 0x0606, 6},        // radius limit
    {0xA002, 0xA001, 0xA000, 8},   // fly limits
};

const Family *familyByReply(quint16 id)
{
    for (const Family &f : kFamilies)
        if (f.reply == id)
            return &f;
    return nullptr;
}

void putU16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void putU32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void putF32(QByteArray &b, int at, float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    putU32(b, at, u);
}

QByteArray u32Bytes(quint32 v)
{
    QByteArray b(4, '\0');
    putU32(b, 0, v);
    return b;
}

quint8 swapNibbles(quint8 v) { return quint8((v << 4) | (v >> 4)); }

QByteArray deviceRecord(const CanDevice &d)
{
    QByteArray r(32, '\0');
    r[0] = char(d.type);
    r[1] = char(d.sub);
    std::memcpy(r.data() + 2, d.hwId.constData(), size_t(std::min<qsizetype>(10, d.hwId.size())));
    putU32(r, 12, d.firmware);
    putU32(r, 16, d.loader);
    std::memcpy(r.data() + 20, d.extra.constData(), size_t(std::min<qsizetype>(12, d.extra.size())));
    return r;
}

QList<CanDevice> defaultDevices()
{
    auto dev = [](quint8 type, const char *hw, quint32 fw, quint32 ld) {
        CanDevice d;
        d.type = type;
        d.hwId = QByteArray(hw);
        d.firmware = fw;
        d.loader = ld;
        d.extra = QByteArray(12, '\0');
        return d;
    };
    QList<CanDevice> l;
    l << dev(2, "KRIMU00001", 0x01000300, 0x01000001);
    l << dev(3, "KRGPS00001", 0x01020000, 0x01000001);
    l << dev(4, "KRLED00001", 0x01000100, 0x01000001);
    l << dev(7, "KRPMU00001", 0x01000200, 0x01000001);
    l << dev(8, "KRRC000001", 0x01000000, 0x01000001);
    CanDevice rx = dev(9, "KRRX000001", 0x01000400, 0x01000001);
    rx.extra[0] = 1; // 2.4 GHz
    l << rx;
    return l;
}

} // namespace

struct SimController::Impl {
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

    struct Out {
        QByteArray bytes;
        int gen = 0;
        qint64 gapAfterUs = 0;
        bool frameEnd = false;
        std::function<void()> action;
        qint64 wireDoneUs = -1; // paced: when the last byte has crossed the line
    };
    std::deque<Out> outq;
    qint64 outFreeUs = 0;
    qint64 outStuckSinceUs = -1;
    QByteArray pendingMerge;

    // --- port ---
    QString linkPath;
    QString portPath;
    int master = -1;
    int slave = -1;
    int gen = 0;
    bool plugged = false;
    FrameReader reader;
    qint64 lastRxUs = 0;
    qint64 inputFreeUs = 0;

    // --- configuration ---
    bool pacing = false;
    int procDelayMs = 0;
    int flashDelayMs = 0;
    int reenumMs = 300;
    HeaderValues hv;
    quint16 seed = kSeedHost;

    // --- device state ---
    std::map<quint16, QByteArray> recs;
    std::array<QByteArray, kEepromBlocks> eeprom;
    QList<CanDevice> devices = defaultDevices();
    bool animate = false;
    int animPhase = 0;
    QList<quint8> motorTests;
    Mode mode = Mode::Normal;
    quint8 loaderDev = 0;
    HandshakeOrder order = HandshakeOrder::InfoThenStatus;
    bool infoHeld = false;
    QByteArray heldInfo;
    quint16 heldInfoSeq = 0;
    int caliStepMs = 100;
    int caliToken = 0;

    // --- faults ---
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
    bool controllerCanEntry = false;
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
    bool ackSeqZero = false;

    // --- logs ---
    QList<LoggedFrame> log;
    int sent = 0;

    // --- flashing ---
    struct Run {
        bool active = false;
        quint8 dev = 0;
        bool direct = true;
        int lastSeq = -1;
        int index = 0;
        int chunk = 0;
    } run;
    std::map<quint8, FlashResult> flashes;

    Impl()
    {
        std::memcpy(hv.hwId, "KRMC000001", 10);
        hv.status = 0;
        resetRecords();
        resetEeprom();
    }

    qint64 nowUs() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - t0)
            .count();
    }

    void resetRecords()
    {
        for (const Family &f : kFamilies)
            recs[f.reply] = SimController::factoryRecord(f.reply);
    }

    void resetEeprom()
    {
        for (int k = 0; k < kEepromBlocks; ++k) {
            QByteArray b(kEepromBlockSize, '\0');
            for (int i = 0; i < kEepromBlockSize; ++i)
                b[i] = char((k * 31 + i * 7) & 0xFF);
            b[128] = char(k); // the export follows byte 128 to the next block
            eeprom[size_t(k)] = b;
        }
    }

    void wakeUp()
    {
        if (wake[1] >= 0) {
            const char c = 1;
            ssize_t r = ::write(wake[1], &c, 1);
            (void)r;
        }
    }

    // Runs fn on the worker with the lock held and waits for it (or runs it
    // at once when the worker is not running). Caller holds the lock.
    void call(std::unique_lock<std::mutex> &lk, std::function<void()> fn)
    {
        if (!running) {
            fn();
            return;
        }
        bool done = false;
        posted.push_back({std::move(fn), &done});
        wakeUp();
        cv.wait(lk, [&] { return done || !running; });
    }

    void at(qint64 due, std::function<void()> fn)
    {
        timers.push_back({due, timerOrder++, std::move(fn)});
        wakeUp();
    }

    // ---------------------------------------------------------------- port
    bool plug(QString *error)
    {
        int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) {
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
        int s = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (s < 0) {
            ::close(m);
            if (error)
                *error = QStringLiteral("cannot open %1").arg(QString::fromLocal8Bit(name));
            return false;
        }
        termios tio;
        if (::tcgetattr(s, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::cfsetispeed(&tio, B115200);
            ::cfsetospeed(&tio, B115200);
            ::tcsetattr(s, TCSANOW, &tio);
        }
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
        ++gen;
        plugged = true;
        reader.clear();
        outStuckSinceUs = -1;
        cv.notify_all();
        return true;
    }

    void unplugNow()
    {
        if (!plugged)
            return;
        ::unlink(QFile::encodeName(linkPath).constData());
        closePty();
    }

    // The device end closes (the host's open port hangs up) and a fresh pty
    // takes the same path at once.
    void hangUpNow()
    {
        if (!plugged)
            return;
        closePty();
        if (!plug(nullptr))
            ::unlink(QFile::encodeName(linkPath).constData());
    }

    void closePty()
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
        outq.erase(std::remove_if(outq.begin(), outq.end(), [](const Out &o) { return !o.action; }),
                   outq.end());
        cv.notify_all();
    }

    // The port vanishes now and comes back after the re-enumeration delay in
    // the given mode.
    void reboot(Mode m, quint8 dev)
    {
        unplugNow();
        mode = m;
        loaderDev = dev;
        const int g = gen;
        at(nowUs() + qint64(reenumMs) * 1000, [this, g] {
            if (!plugged && gen == g && running && !quit)
                plug(nullptr);
        });
    }

    // Reboot after everything queued so far has been written, and a little
    // later: closing the master at once would flush the acknowledgement out
    // of the slave before the host has read it.
    void rebootAfterQueued(qint64 due, Mode m, quint8 dev)
    {
        at(due + kRebootAfterAckUs, [this, m, dev] {
            Out o;
            o.action = [this, m, dev] { reboot(m, dev); };
            outq.push_back(o);
        });
    }

    // -------------------------------------------------------------- output
    HeaderValues headerFor(quint16 seq) const
    {
        HeaderValues h = hv;
        h.seq = seq;
        return h;
    }

    // Schedules one outgoing frame; the faults of its ID apply here.
    void emitFrame(quint16 id, QByteArray params, quint16 seq, qint64 due)
    {
        bool drop = false, wrongLen = false, badCrc = false, alt = false, merge = false, syncRec = false,
             noResult = false;
        int delayMs = 0, split = 0, garbage = 0;
        for (Fault &f : faults) {
            if ((f.cmdId != 0 && f.cmdId != id) || f.count == 0)
                continue;
            if (f.count > 0)
                --f.count;
            switch (f.kind) {
            case Fault::Drop: drop = true; break;
            case Fault::Delay: delayMs += f.param; break;
            case Fault::WrongLength: wrongLen = true; break;
            case Fault::BadCrc: badCrc = true; break;
            case Fault::SeedAlt: alt = true; break;
            case Fault::Split: split = std::max(2, f.param); break;
            case Fault::Merge: merge = true; break;
            case Fault::LeadingGarbage: garbage += std::max(1, f.param); break;
            case Fault::SyncInRecord: syncRec = true; break;
            case Fault::NoResult: noResult = true; break;
            }
        }
        if (drop)
            return;
        if (noResult && !params.isEmpty())
            params.remove(0, 1);
        if (wrongLen)
            params.append('\0');
        if (syncRec) {
            if (params.size() < 5)
                params.resize(5);
            const char sync[4] = {char(0x55), char(0xAA), char(0x55), char(0xAA)};
            std::memcpy(params.data() + 1, sync, 4);
        }
        QByteArray frame = buildFrame(headerFor(seq), id, params, alt ? kSeedAlt : seed);
        if (badCrc) {
            frame[frame.size() - 1] = char(~quint8(frame[frame.size() - 1]));
            frame[frame.size() - 2] = char(~quint8(frame[frame.size() - 2]));
        }
        if (garbage > 0) {
            QByteArray g(garbage, '\0');
            for (int i = 0; i < garbage; ++i)
                g[i] = char(i % 3 == 0 ? 0x13 : (i % 3 == 1 ? 0x55 : 0x00));
            frame.prepend(g);
        }
        const int g = gen;
        at(due + qint64(delayMs) * 1000, [this, frame, g, merge, split] {
            if (g != gen || !plugged)
                return;
            if (merge) {
                pendingMerge.append(frame);
                return;
            }
            QByteArray bytes = pendingMerge + frame;
            pendingMerge.clear();
            if (split >= 2 && bytes.size() >= split) {
                const int piece = int(bytes.size()) / split;
                for (int i = 0; i < split; ++i) {
                    Out o;
                    o.gen = g;
                    o.bytes = bytes.mid(i * piece, i == split - 1 ? -1 : piece);
                    o.gapAfterUs = i == split - 1 ? 0 : 5000;
                    o.frameEnd = i == split - 1;
                    outq.push_back(o);
                }
            } else {
                Out o;
                o.gen = g;
                o.bytes = bytes;
                o.frameEnd = true;
                outq.push_back(o);
            }
        });
    }

    void reply(const ParsedFrame &req, quint16 id, quint8 result, const QByteArray &record, qint64 due)
    {
        QByteArray p(1, char(result));
        p.append(record);
        emitFrame(id, p, req.seq, due);
    }

    // Writes what is due; returns true when it waits for POLLOUT.
    bool flushOut()
    {
        while (!outq.empty()) {
            const qint64 now = nowUs();
            if (now < outFreeUs)
                return false;
            Out &o = outq.front();
            if (o.action) {
                auto fn = std::move(o.action);
                outq.pop_front();
                fn();
                continue;
            }
            if (o.gen != gen || master < 0) {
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
            const ssize_t n = ::write(master, o.bytes.constData(), size_t(o.bytes.size()));
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    if (outStuckSinceUs < 0)
                        outStuckSinceUs = now;
                    if (now - outStuckSinceUs > 2000 * 1000) { // nobody reads: give the frame up
                        outq.pop_front();
                        outStuckSinceUs = -1;
                        continue;
                    }
                    return true;
                }
                outq.pop_front();
                continue;
            }
            outStuckSinceUs = -1;
            if (n < o.bytes.size()) {
                o.bytes.remove(0, n);
                continue;
            }
            outFreeUs = now + o.gapAfterUs;
            if (o.frameEnd)
                ++sent;
            outq.pop_front();
        }
        return false;
    }

    // --------------------------------------------------------------- input
    void readInput()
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

    void parseInput()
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
                arrival = std::max(now, inputFreeUs) + qint64(double(f.bytes.size()) * kUsPerByte);
                inputFreeUs = arrival;
            }
            handle(f, arrival);
        }
    }

    // ------------------------------------------------------------ requests
    qint64 dueAfter(qint64 arrival, int ms) const { return arrival + qint64(ms) * 1000; }

    void handle(const ParsedFrame &f, qint64 arrival)
    {
        const qint64 due = dueAfter(arrival, procDelayMs);
        if (mode == Mode::McLoader) {
            handleLoader(f, arrival, due);
            return;
        }
        const quint16 id = f.cmdId;
        switch (id) {
        case 0x0101: {
            quint8 r = 0;
            if (mode == Mode::CanLoader && !neverReady)
                r = swapNibbles(loaderDev);
            reply(f, 0x0102, r, QByteArray(), due);
            if (infoHeld) {
                infoHeld = false;
                emitFrame(0x0FB2, heldInfo, heldInfoSeq, due);
            }
            return;
        }
        case 0x0FB1: {
            if (order == HandshakeOrder::NoInfo)
                return;
            const CanDevice *d = findDevice(f.param(0), f.param(1));
            if (!d)
                return;
            QByteArray p(1, '\0');
            p.append(deviceRecord(*d));
            if (order == HandshakeOrder::StatusThenInfo) {
                infoHeld = true;
                heldInfo = p;
                heldInfoSeq = f.seq;
                return;
            }
            emitFrame(0x0FB2, p, f.seq, due);
            return;
        }
        case 0x0FB0: {
            QByteArray rec = f.params.left(32);
            rec.resize(32);
            for (CanDevice &d : devices) {
                if (d.type == quint8(rec[0]) && d.sub == quint8(rec[1])) {
                    d.hwId = rec.mid(2, 10);
                    d.extra = rec.mid(20, 12);
                    reply(f, 0x0FB2, 0, deviceRecord(d), due);
                    return;
                }
            }
            return;
        }
        case 0x0227: { // receiver channel direction
            QByteArray &rc = recs[0x021D];
            for (int k = 0; k < 10; ++k) {
                const int e = 9 + 9 * k;
                if (quint16(quint8(rc[e + 4]) | (quint8(rc[e + 5]) << 8)) == f.param(0))
                    rc[e + 8] = char(f.param(1));
            }
            return;
        }
        case 0x0506:
            startCalibration(f.paramU32(0));
            return;
        case 0x0620:
            motorTests.append(f.param(0));
            reply(f, 0x0621, 0, QByteArray(), due);
            return;
        case 0x0609:
            reply(f, 0x060A, 0, QByteArray(), due);
            return;
        case 0x0292: {
            const quint32 addr = f.paramU32(0), count = f.paramU32(4);
            QByteArray rec = u32Bytes(addr) + u32Bytes(count);
            const int k = int(addr / 128);
            const bool ok = addr % 128 == 0 && k < kEepromBlocks;
            rec.append(ok ? eeprom[size_t(k)] : QByteArray(kEepromBlockSize, '\0'));
            reply(f, 0x0293, ok ? 0 : 1, rec, due);
            return;
        }
        case 0x0294: {
            const quint32 addr = f.paramU32(0), count = f.paramU32(4);
            const int k = int(addr / 128);
            bool ok = addr % 128 == 0 && k < kEepromBlocks && f.params.size() >= 8 + kEepromBlockSize
                && k != eepromFailBlock;
            if (ok)
                eeprom[size_t(k)] = f.params.mid(8, kEepromBlockSize);
            reply(f, 0x0295, ok ? 1 : 0, u32Bytes(addr) + u32Bytes(count), due);
            return;
        }
        case 0x0242:
            reply(f, 0x0243, 0, QByteArray(), due);
            rebootAfterQueued(due, Mode::McLoader, 0);
            return;
        case 0x0FA0: {
            const quint8 dev = f.param(0);
            // Addressed to the controller itself: a reboot into its own
            // loader when that entry is switched on, else ignored (0x0242
            // is its other way in).
            if (dev == 1 && controllerCanEntry) {
                reply(f, 0x0FA1, 0, QByteArray(), due);
                rebootAfterQueued(due, Mode::McLoader, 0);
                return;
            }
            if (dev == 1 || !findDevice(dev, f.param(1)))
                return;
            reply(f, 0x0FA1, 0, QByteArray(), due);
            rebootAfterQueued(due, Mode::CanLoader, dev);
            return;
        }
        case 0x0FA2:
        case 0x0FA4:
        case 0x0FA6:
        case 0x0FA8:
            if (mode == Mode::CanLoader)
                flashRecord(f, false, dueAfter(arrival, flashDelayMs));
            return;
        default:
            break;
        }
        for (const Family &fam : kFamilies) {
            if (fam.read != 0 && fam.read == id) {
                if ((f.status & 0x4000) && fam.write != 0)
                    recs[fam.reply] = SimController::factoryRecord(fam.reply);
                if (fam.reply == 0x021D || fam.reply == 0x0245)
                    animateLive(fam.reply);
                reply(f, fam.reply, 0, recs[fam.reply], due);
                return;
            }
            if (fam.write != 0 && fam.write == id) {
                reply(f, fam.reply, storeWrite(fam, f.params), recs[fam.reply], due);
                return;
            }
        }
        // Keep-alive, calibration and other commands without an answer, and
        // unknown IDs: logged only.
    }

    // Stores a written record; returns the result byte of the answer.
    quint8 storeWrite(const Family &fam, const QByteArray &params)
    {
        QByteArray &rec = recs[fam.reply];
        const QByteArray old = rec;
        const int n = std::min<int>(fam.size, int(params.size()));
        std::memcpy(rec.data(), params.constData(), size_t(n));
        quint8 result = 0;
        switch (fam.reply) {
        case 0x0281: // remote-adjust bit and the IOC switch position are the controller's
            rec[1] = char((quint8(rec[1]) & 0x7F) | (quint8(old[1]) & 0x80));
            std::memcpy(rec.data() + 3, old.constData() + 3, 4);
            break;
        case 0x0284:
            rec[1] = char((quint8(rec[1]) & 0x7F) | (quint8(old[1]) & 0x80));
            break;
        case 0x0247:
            if (quint8(rec[0]) == 0x63 && rec[1] == 0) { // calibration: confirmed with result 2
                rec[0] = 0;
                result = 2;
            }
            break;
        default:
            break;
        }
        return result;
    }

    void animateLive(quint16 replyId)
    {
        if (!animate)
            return;
        ++animPhase;
        if (replyId == 0x021D) {
            QByteArray &rc = recs[0x021D];
            for (int k = 0; k < 10; ++k) {
                const double v = 1000.0 * std::sin(animPhase * 0.1 + k * 0.7);
                putU16(rc, 9 + 9 * k + 6, quint16(qint16(std::lround(v))));
            }
        } else {
            putU32(recs[0x0245], 0, quint32(11800 + (animPhase % 20) * 10 - 100));
        }
    }

    const CanDevice *findDevice(quint8 type, quint8 sub) const
    {
        for (const CanDevice &d : devices)
            if (d.type == type && d.sub == sub)
                return &d;
        return nullptr;
    }

    // IMU calibration courses: basic (mask 0x1F) runs its progress to 100 with
    // the low nibble at 2, then goes back to 1 (ready); advanced (0x1F0000)
    // runs two phases (high nibble 1, then 2) and ends at 3 (done).
    void startCalibration(quint32 mask)
    {
        const bool basic = mask & 0x1F, advanced = mask & 0x1F0000;
        if (!basic && !advanced)
            return;
        const int token = ++caliToken;
        QByteArray &imu = recs[0x0507];
        imu[24] = 0;
        if (basic)
            imu[25] = char((quint8(imu[25]) & 0xF0) | 0x02);
        else
            imu[25] = char((quint8(imu[25]) & 0x0F) | 0x10);
        scheduleCaliStep(token);
    }

    void scheduleCaliStep(int token)
    {
        at(nowUs() + qint64(caliStepMs) * 1000, [this, token] {
            if (token != caliToken)
                return;
            QByteArray &imu = recs[0x0507];
            int progress = quint8(imu[24]) + 10;
            quint8 st = quint8(imu[25]);
            if (progress >= 100) {
                progress = 0;
                if ((st & 0x0F) == 2)
                    st = quint8((st & 0xF0) | 0x01);
                else if ((st >> 4) == 1)
                    st = quint8((st & 0x0F) | 0x20);
                else if ((st >> 4) == 2)
                    st = quint8((st & 0x0F) | 0x30);
                imu[24] = 0;
                imu[25] = char(st);
                if ((st >> 4) == 2)
                    scheduleCaliStep(token);
                return;
            }
            imu[24] = char(progress);
            scheduleCaliStep(token);
        });
    }

    // ------------------------------------------------------------ flashing
    void handleLoader(const ParsedFrame &f, qint64 arrival, qint64 due)
    {
        switch (f.cmdId) {
        case 0x0101:
            reply(f, 0x0102, neverReady ? 0 : 0xFE, QByteArray(), due);
            return;
        case 0x0242:
            reply(f, 0x0243, 0, QByteArray(), due);
            rebootAfterQueued(due, Mode::McLoader, 0);
            return;
        case 0x0233:
        case 0x0235:
        case 0x0240:
            flashRecord(f, true, dueAfter(arrival, flashDelayMs));
            return;
        default:
            return; // the loader knows nothing else
        }
    }

    void flashRecord(const ParsedFrame &f, bool direct, qint64 due)
    {
        const quint16 id = f.cmdId;
        const quint16 ack = quint16(id + 1);
        if (id == 0x0FA8) {
            verify(f, due);
            return;
        }
        const int logIndex = int(log.size()) - 1;
        if (held.pending && f.seq == holdSeq + 1) {
            // The first sending of the next record has arrived (and, when it
            // is to be lost, is dropped below): the held answer goes out now.
            held.pending = false;
            holdSeq = 0;
            late.releasedAt = logIndex;
            late.releasedAckSeq = held.seq;
            emitFrame(held.id, QByteArray(1, char(held.result)), held.seq, due);
        }
        if (loseSeq != 0 && f.seq == loseSeq) {
            loseSeq = 0;
            late.lostSeq = f.seq;
            late.lostAt = logIndex;
            log[logIndex].lost = true;
            return;
        }
        if (strayNth > 0 && ++strayCounted == strayNth) {
            strayNth = 0;
            emitFrame(strayId, QByteArray(1, char(strayResult)), 0, due);
        }
        const bool isStart = id == 0x0233 || id == 0x0FA2;
        const bool isEnd = id == 0x0240 || id == 0x0FA6;
        quint8 dev = 1;
        int body = 0; // offset of the fields after the device address
        if (!direct) {
            dev = f.param(isStart || isEnd ? 0 : 1);
            body = isStart || isEnd ? 2 : 0;
            if (dev != loaderDev) {
                answerRecord(f, ack, 1, due);
                return;
            }
        }
        const int seq = f.seq;
        bool resent = false;
        quint8 result = 0;
        if (isStart) {
            if (run.active && run.dev == dev && run.index == 1 && seq == run.lastSeq) {
                resent = true;
            } else {
                run = Run();
                run.active = true;
                run.dev = dev;
                run.direct = direct;
                run.lastSeq = seq;
                run.index = 1;
                flashDropDone = false;
                FlashResult r;
                r.device = dev;
                r.direct = direct;
                r.declaredSize = f.paramU32(body);
                flashes[dev] = r;
                if (flashFailNth == 1)
                    result = 1;
            }
        } else if (!run.active || run.dev != dev || run.direct != direct) {
            result = 1;
        } else if (seq == run.lastSeq || (ackSeqZero && seq < run.lastSeq && seq > 1)) {
            resent = true;
        } else if (seq != run.lastSeq + 1 && !(ackSeqZero && seq > run.lastSeq)) {
            ++flashes[dev].sequenceErrors;
            result = 1;
        } else {
            // A loader answering 0 places records by their number: what a
            // gap skipped stays erased.
            FlashResult &g = flashes[dev];
            for (; run.lastSeq + 1 < seq; ++run.lastSeq, ++run.index) {
                const int chunk = run.chunk ? run.chunk : (dev == 17 ? 128 : 256);
                g.image.append(QByteArray(chunk, char(0xFF)));
                ++g.dataRecords;
                ++g.skippedRecords;
            }
            run.lastSeq = seq;
            ++run.index;
            FlashResult &r = flashes[dev];
            if (run.index == flashFailNth) {
                result = 1;
            } else if (isEnd) {
                const quint32 total = f.paramU32(body);
                const int chunk = run.chunk;
                const bool ok = total == quint32(r.image.size())
                    && quint32(r.image.size()) >= r.declaredSize
                    && (r.dataRecords == 0 || quint32(r.image.size() - chunk) < r.declaredSize);
                if (ok) {
                    r.image.truncate(int(r.declaredSize));
                    r.ended = true;
                } else {
                    result = 1;
                }
            } else {
                const int skip = direct ? 1 : 3;
                const QByteArray data = f.params.mid(skip);
                if (run.chunk == 0)
                    run.chunk = int(data.size());
                r.imageFlag = f.param(0);
                r.image.append(data);
                ++r.dataRecords;
            }
        }
        if (resent)
            ++flashes[dev].resentRecords;
        if (run.index == flashDropNth && (flashDropAlways || !flashDropDone)) {
            flashDropDone = true;
            return;
        }
        if (holdSeq != 0 && seq == holdSeq && !resent && late.heldAt < 0) {
            held.pending = true;
            held.id = ack;
            held.result = result;
            held.seq = ackSeqZero ? 0 : quint16(seq);
            late.heldSeq = seq;
            late.heldAt = logIndex;
            return;
        }
        answerRecord(f, ack, result, due);
    }

    // A loader acknowledgement: the record's sequence number, or 0.
    void answerRecord(const ParsedFrame &f, quint16 ack, quint8 result, qint64 due)
    {
        emitFrame(ack, QByteArray(1, char(result)), ackSeqZero ? 0 : f.seq, due);
    }

    void verify(const ParsedFrame &f, qint64 due)
    {
        const quint8 dev = f.param(0);
        quint8 result = 1;
        auto it = flashes.find(dev);
        if (it != flashes.end() && it->second.ended && !it->second.direct && !failVerify) {
            const FlashResult &r = it->second;
            QByteArray expected;
            if (r.dataRecords > 0 && run.chunk > 0)
                expected = r.image.mid((r.dataRecords - 1) * run.chunk);
            expected.append(QByteArray(256 - expected.size(), '\0'));
            if (f.params.mid(2, 256) == expected)
                result = 0;
        }
        if (it != flashes.end())
            it->second.verified = result == 0;
        reply(f, 0x0FA9, result, QByteArray(), due);
    }

    // ---------------------------------------------------------------- loop
    void loop()
    {
        std::unique_lock<std::mutex> lk(mu);
        while (!quit) {
            // Control calls.
            while (!posted.empty()) {
                Posted p = std::move(posted.front());
                posted.pop_front();
                p.fn();
                *p.done = true;
                cv.notify_all();
            }
            // Timers due.
            for (;;) {
                const qint64 now = nowUs();
                auto it = std::min_element(timers.begin(), timers.end(), [](const Timed &a, const Timed &b) {
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
                if (it == timers.end() || it->due > now)
                    break;
                auto fn = std::move(it->fn);
                timers.erase(it);
                fn();
            }
            // A frame that never completes must not stall the stream.
            if (reader.pending() && nowUs() - lastRxUs > kStallUs) {
                reader.dropStalled();
                parseInput();
                lastRxUs = nowUs();
            }
            const bool wantOut = flushOut();

            // Sleep until something happens.
            qint64 waitUs = 500 * 1000;
            const qint64 now = nowUs();
            for (const Timed &t : timers)
                waitUs = std::min(waitUs, t.due - now);
            if (!outq.empty() && !wantOut)
                waitUs = std::min(waitUs, outFreeUs - now);
            if (reader.pending())
                waitUs = std::min(waitUs, lastRxUs + kStallUs - now + 1000);
            if (!posted.empty())
                waitUs = 0;
            waitUs = std::max<qint64>(0, waitUs);
            pollfd fds[2];
            int nfds = 1;
            fds[0] = {wake[0], POLLIN, 0};
            if (master >= 0) {
                fds[1] = {master, short(POLLIN | (wantOut ? POLLOUT : 0)), 0};
                nfds = 2;
            }
            const int masterAtPoll = master;
            lk.unlock();
            // Microsecond timeouts: a millisecond poll would round every
            // paced wait up and add its own latency to what the link measures.
            const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
            ::ppoll(fds, nfds_t(nfds), &timeout, nullptr);
            lk.lock();
            char junk[64];
            while (::read(wake[0], junk, sizeof junk) > 0) {
            }
            if (nfds == 2 && master == masterAtPoll && master >= 0) {
                if (fds[1].revents & POLLIN)
                    readInput();
                else if (fds[1].revents & (POLLHUP | POLLERR))
                    ::usleep(1000); // nobody holds the slave: avoid spinning
            }
        }
    }
};

// ======================================================================

SimController::SimController() : d(new Impl) {}

SimController::~SimController() { stop(); }

bool SimController::start(const QString &linkPath, QString *error)
{
    std::unique_lock<std::mutex> lk(d->mu);
    if (d->running)
        return true;
    d->linkPath = linkPath;
    if (::pipe2(d->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error)
            *error = QStringLiteral("pipe failed");
        return false;
    }
    if (!d->plug(error)) {
        ::close(d->wake[0]);
        ::close(d->wake[1]);
        d->wake[0] = d->wake[1] = -1;
        return false;
    }
    d->quit = false;
    d->running = true;
    d->thread = std::thread([this] { d->loop(); });
    return true;
}

void SimController::stop()
{
    {
        std::unique_lock<std::mutex> lk(d->mu);
        if (!d->running)
            return;
        d->quit = true;
        d->wakeUp();
    }
    d->thread.join();
    std::unique_lock<std::mutex> lk(d->mu);
    d->running = false;
    d->unplugNow();
    d->timers.clear();
    d->outq.clear();
    for (auto &p : d->posted)
        *p.done = true;
    d->posted.clear();
    ::close(d->wake[0]);
    ::close(d->wake[1]);
    d->wake[0] = d->wake[1] = -1;
    d->cv.notify_all();
}

bool SimController::isRunning() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->running;
}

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

void SimController::setStatusWord(quint16 status)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->hv.status = status;
}

void SimController::setFirmwareVersion(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->hv.verInfo[0] = b0;
    d->hv.verInfo[1] = b1;
    d->hv.verInfo[2] = b2;
    d->hv.verInfo[3] = b3;
}

void SimController::setHardwareId(const QByteArray &text)
{
    std::lock_guard<std::mutex> lk(d->mu);
    std::memset(d->hv.hwId, 0, 10);
    std::memcpy(d->hv.hwId, text.constData(), size_t(std::min<qsizetype>(10, text.size())));
}

void SimController::setError(quint8 code, quint8 extra)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->hv.errorCode = code;
    d->hv.errorExtra = extra;
}

void SimController::setSeed(quint16 seed)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->seed = seed;
}

QList<quint16> SimController::recordIds()
{
    QList<quint16> l;
    for (const Family &f : kFamilies)
        l << f.reply;
    return l;
}

QByteArray SimController::record(quint16 replyId) const
{
    std::lock_guard<std::mutex> lk(d->mu);
    auto it = d->recs.find(replyId);
    return it == d->recs.end() ? QByteArray() : it->second;
}

bool SimController::setRecord(quint16 replyId, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lk(d->mu);
    const Family *f = familyByReply(replyId);
    if (!f || bytes.size() != f->size)
        return false;
    d->recs[replyId] = bytes;
    return true;
}

QByteArray SimController::factoryRecord(quint16 replyId)
{
    const Family *f = familyByReply(replyId);
    if (!f)
        return QByteArray();
    QByteArray r(f->size, '\0');
    switch (replyId) {
    case 0x020A: // quad-rotor X
        r[0] = 2;
        break;
    case 0x020E: // IMU at the centre, GPS 12 cm above it, forward
        putF32(r, 20, -0.12f);
        break;
    case 0x021D: {
        const quint16 functions[10] = {1, 2, 5, 3, 4, 7, 8, 0, 0, 0};
        const qint16 positions[10] = {0, 0, -1000, 0, -1000, 0, 0, 0, 0, 0};
        for (int k = 0; k < 10; ++k) {
            const int e = 9 + 9 * k;
            putU16(r, e + 4, functions[k]);
            putU16(r, e + 6, quint16(positions[k]));
            r[e + 8] = 1;
        }
        break;
    }
    case 0x022A:
        putF32(r, 16, 100.0f);          // disturbance gain
        putF32(r, 20, 100.0f);          // pitch and roll I
        putF32(r, 24, 100.0f);          // pitch and roll V damping
        putF32(r, 32, 100.0f / 325.0f); // attitude roll gain / 325
        putF32(r, 44, 100.0f);          // vertical I
        putF32(r, 48, 100.0f);          // vertical V damping
        putU32(r, 96, 1);               // the marker the gain pages expect
        break;
    case 0x0245:
        putU32(r, 0, 11800);
        break;
    case 0x0247: // 3 cells
        putU16(r, 2, 0);
        putU16(r, 4, 300);    // line loss
        putU16(r, 6, 11250);  // first level, loaded
        putU16(r, 8, 3);
        putU16(r, 16, 10800); // second level, loaded
        r[18] = 1;            // LED warning
        r[19] = 1;
        break;
    case 0x024D:
        r[1] = 1;          // go home and land
        r[2] = 0;          // IOC off
        putU16(r, 7, 20);  // go-home altitude, m
        break;
    case 0x0257:
        putU32(r, 0, 0x01000500);
        putU32(r, 44, 0x01000100);
        break;
    case 0x0264:
        putU16(r, 0, 0);
        putU16(r, 2, 50);
        putU32(r, 4, quint32(-1000));
        putU32(r, 8, 0);
        putU32(r, 12, 1000);
        putU32(r, 16, quint32(-1000));
        putU32(r, 20, 0);
        putU32(r, 24, 1000);
        putF32(r, 28, 500.0f);
        putF32(r, 32, 500.0f);
        putU32(r, 36, 50);
        break;
    case 0x0281:
        r[1] = char(0x80); // remote adjustment allowed: the gains are editable
        putU32(r, 7, 100);
        putU32(r, 11, 100);
        putU32(r, 15, 100);
        break;
    case 0x0284:
        r[1] = char(0x80); // remote adjustment allowed
        putU32(r, 2, 100);
        putU32(r, 6, 100);
        putU32(r, 10, 100);
        break;
    case 0x0297:
        r[0] = 1; // "Tradition"
        r[1] = 0;
        break;
    case 0x029A:
        r[0] = 8; // recommended idle level
        break;
    case 0x0504:
        r[1] = char(0x80);
        r[2] = char(0x81);
        break;
    case 0x0507:
        putF32(r, 0, 0.12f);
        putF32(r, 4, -0.08f);
        putF32(r, 8, 0.05f);
        putF32(r, 12, 0.01f);
        putF32(r, 16, -0.02f);
        putF32(r, 20, 1.0f);
        r[25] = 0x01; // basic ready, advanced ready
        break;
    case 0x0602:
        putU32(r, 0, 0x01000200);
        putU32(r, 4, 0x01020A00);
        putU32(r, 8, 0x00A1B2FF);
        break;
    case 0x0604:
        putF32(r, 1, 120.0f);
        break;
    case 0x0607:
        putF32(r, 1, 500.0f);
        break;
    case 0xA001:
        putF32(r, 0, 120.0f);
        putF32(r, 4, 500.0f);
        break;
    default:
        break;
    }
    return r;
}

void SimController::factoryReset()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->resetRecords();
}

void SimController::setRcChannel(int index, qint16 value)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (index >= 0 && index < 10)
        putU16(d->recs[0x021D], 9 + 9 * index + 6, quint16(value));
}

void SimController::setRcFunction(int index, quint16 function)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (index >= 0 && index < 10)
        putU16(d->recs[0x021D], 9 + 9 * index + 4, function);
}

void SimController::setLiveVoltage(quint16 millivolts)
{
    std::lock_guard<std::mutex> lk(d->mu);
    putU32(d->recs[0x0245], 0, millivolts);
}

void SimController::setImuSensors(float gx, float gy, float gz, float ax, float ay, float az)
{
    std::lock_guard<std::mutex> lk(d->mu);
    QByteArray &r = d->recs[0x0507];
    const float v[6] = {gx, gy, gz, ax, ay, az};
    for (int i = 0; i < 6; ++i)
        putF32(r, 4 * i, v[i]);
}

void SimController::setImuCalibration(quint8 progress, quint8 state)
{
    std::lock_guard<std::mutex> lk(d->mu);
    ++d->caliToken; // stops a running course
    d->recs[0x0507][24] = char(progress);
    d->recs[0x0507][25] = char(state);
}

void SimController::setCalibrationStepMs(int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->caliStepMs = std::max(1, ms);
}

void SimController::setIocSwitch(qint32 position)
{
    std::lock_guard<std::mutex> lk(d->mu);
    putU32(d->recs[0x0281], 3, quint32(position));
}

void SimController::setGainsLocked(bool locked)
{
    std::lock_guard<std::mutex> lk(d->mu);
    for (quint16 id : {quint16(0x0281), quint16(0x0284)}) {
        QByteArray &rec = d->recs[id];
        rec[1] = char(locked ? quint8(rec[1]) & 0x7F : quint8(rec[1]) | 0x80);
    }
}

void SimController::setAnimateLive(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->animate = on;
}

QList<quint8> SimController::motorTests() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->motorTests;
}

void SimController::setMode(Mode mode, quint8 loaderDevice)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->mode = mode;
    d->loaderDev = mode == Mode::CanLoader ? loaderDevice : 0;
}

Mode SimController::mode() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->mode;
}

quint8 SimController::loaderDevice() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->loaderDev;
}

void SimController::setHandshakeOrder(HandshakeOrder order)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->order = order;
    d->infoHeld = false;
}

QByteArray SimController::eepromBlock(int index) const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return index >= 0 && index < kEepromBlocks ? d->eeprom[size_t(index)] : QByteArray();
}

void SimController::setEepromBlock(int index, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (index >= 0 && index < kEepromBlocks) {
        QByteArray b = bytes.left(kEepromBlockSize);
        b.append(QByteArray(kEepromBlockSize - b.size(), '\0'));
        d->eeprom[size_t(index)] = b;
    }
}

QList<CanDevice> SimController::canDevices() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->devices;
}

void SimController::setCanDevice(const CanDevice &device)
{
    std::lock_guard<std::mutex> lk(d->mu);
    for (CanDevice &c : d->devices) {
        if (c.type == device.type && c.sub == device.sub) {
            c = device;
            return;
        }
    }
    d->devices.append(device);
}

void SimController::removeCanDevice(quint8 type, quint8 sub)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->devices.erase(std::remove_if(d->devices.begin(), d->devices.end(),
                                    [&](const CanDevice &c) { return c.type == type && c.sub == sub; }),
                     d->devices.end());
}

void SimController::sendUnsolicited(quint16 cmdId, const QByteArray &payload)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->emitFrame(cmdId, payload, 0, d->nowUs());
}

void SimController::sendLogLine(quint8 line, const QByteArray &text)
{
    QByteArray p(2, '\0');
    p[0] = char(line);
    p.append(text);
    p.append('\0');
    sendUnsolicited(0x0222, p);
}

void SimController::addFault(const Fault &fault)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->faults.append(fault);
}

void SimController::dropReplies(quint16 cmdId, int count)
{
    Fault f;
    f.kind = Fault::Drop;
    f.cmdId = cmdId;
    f.count = count;
    addFault(f);
}

void SimController::clearFaults()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->faults.clear();
    d->flashFailNth = 0;
    d->flashDropNth = 0;
    d->flashDropAlways = false;
    d->neverReady = false;
    d->failVerify = false;
    d->strayNth = 0;
    d->eepromFailBlock = -1;
    d->holdSeq = 0;
    d->loseSeq = 0;
    d->held = Impl::HeldAnswer();
}

void SimController::holdFirstAnswer(int seq)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->holdSeq = std::max(0, seq);
    d->held = Impl::HeldAnswer();
    d->late.heldSeq = 0;
    d->late.heldAt = d->late.releasedAt = -1;
    d->late.releasedAckSeq = 0;
}

void SimController::loseRecord(int seq)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->loseSeq = std::max(0, seq);
    d->late.lostSeq = 0;
    d->late.lostAt = -1;
}

LateAnswerReport SimController::lateAnswerReport() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->late;
}

void SimController::setAckSeqZero(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->ackSeqZero = on;
}

void SimController::failFlashRecord(int nth)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->flashFailNth = nth;
}

void SimController::dropFlashAck(int nth, bool always)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->flashDropNth = nth;
    d->flashDropAlways = always;
    d->flashDropDone = false;
}

void SimController::strayAck(int nth, quint16 cmdId, quint8 result)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->strayNth = std::max(0, nth);
    d->strayCounted = 0;
    d->strayId = cmdId;
    d->strayResult = result;
}

void SimController::setControllerCanEntry(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->controllerCanEntry = on;
}

void SimController::setLoaderNeverReady(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->neverReady = on;
}

void SimController::setFailVerify(bool on)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->failVerify = on;
}

void SimController::failEepromWrite(int blockIndex)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->eepromFailBlock = blockIndex;
}

QList<LoggedFrame> SimController::receivedFrames() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->log;
}

int SimController::receivedCount() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return int(d->log.size());
}

void SimController::clearLog()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->log.clear();
}

int SimController::waitForFrame(quint16 cmdId, int timeoutMs, LoggedFrame *out, int fromIndex) const
{
    std::unique_lock<std::mutex> lk(d->mu);
    int found = -1;
    auto scan = [&] {
        for (int i = std::max(0, fromIndex); i < d->log.size(); ++i) {
            if (d->log[i].cmdId == cmdId && d->log[i].crcOk) {
                found = i;
                return true;
            }
        }
        return false;
    };
    d->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), scan);
    if (found >= 0 && out)
        *out = d->log[found];
    return found;
}

int SimController::sentCount() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->sent;
}

FlashResult SimController::flashResult(quint8 device) const
{
    std::lock_guard<std::mutex> lk(d->mu);
    auto it = d->flashes.find(device);
    return it == d->flashes.end() ? FlashResult() : it->second;
}

QByteArray SimController::flashedImage(quint8 device) const
{
    return flashResult(device).image;
}

void SimController::clearFlashResults()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->flashes.clear();
    d->run = Impl::Run();
}

} // namespace kelumsim

/*
 * Turns one line of text into a call on SimController and a one-line answer. runCommand splits the
 * line into words, finds the command's entry in kCommands and calls its handler, which parses the
 * words before it touches the simulator. A handler returns either a finished answer or an empty
 * Reply, and runCommand turns the latter into the general error. Simple commands share the handler
 * templates, the others have a lambda in the table, and commandHelp builds its text from that same
 * table. Nothing is kept here between two lines; lasting state belongs to the SimController.
 */
#include "SimCommands.h"

#include "SimController.h"

#include <QFile>
#include <QStringList>

#include <cctype>
#include <optional>

namespace kelumsim {

namespace {

bool toInt(const QString &s, long long &v)
{
    bool ok = false;
    // Base 0 follows the C prefixes, so a leading zero selects octal: 010 gives 8. Text that is no
    // number sets v to 0 and returns false.
    v = s.toLongLong(&ok, 0); // 0x.. hexadecimal, else decimal
    return ok;
}

bool toFloat(const QString &s, float &v)
{
    bool ok = false;
    v = s.toFloat(&ok);
    return ok;
}

bool toPercent(const QString &s, double &v)
{
    bool ok = false;
    v = s.toDouble(&ok);
    // Both ends of the range are accepted. A NaN fails the two comparisons and is refused as well.
    return ok && v >= 0 && v <= 100;
}

// Joins the words from index `from` on and decodes them as one hexadecimal string, so "01:02 0A"
// gives the three bytes 01 02 0A. No words at all count as valid and give an empty array; callers
// that need bytes must check for that themselves.
QByteArray hexArgs(const QStringList &a, int from, bool *ok)
{
    QByteArray joined;
    for (int i = from; i < a.size(); ++i)
        joined += a[i].toLatin1();
    joined.replace(":", "");
    *ok = joined.size() % 2 == 0;
    // QByteArray::fromHex skips characters it does not know instead of failing, so they have to be
    // found here. The caller must look at *ok before it uses the result.
    for (char c : joined)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            *ok = false;
    return QByteArray::fromHex(joined);
}

// The first flag tells success. The second asks for the end of the session and is set only by the
// quit and exit entries.
CommandResult error(const QString &why) { return {false, false, QStringLiteral("error: ") + why}; }
CommandResult ok(const QString &value = QString())
{
    // An empty value yields a bare "ok" without a trailing space, so a handler can pass on a list
    // that may be empty.
    return {true, false, value.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + value};
}

// Leaves v untouched when the word is none of the four accepted ones, so callers must test the
// result before they read v.
bool onOff(const QString &s, bool &v)
{
    if (s == QLatin1String("on") || s == QLatin1String("1")) {
        v = true;
        return true;
    }
    if (s == QLatin1String("off") || s == QLatin1String("0")) {
        v = false;
        return true;
    }
    return false;
}


// The words of one command line; word 0 is the command.
struct Args : QStringList {
    // The bounds check in num() lets handlers ask for a word that may be absent: a missing word
    // and a malformed one both come back as false.
    explicit Args(const QStringList &words) : QStringList(words) {}
    // Word i as a number (0x.. hexadecimal, else decimal).
    bool num(int i, long long &v) const { return i < size() && toInt(at(i), v); }
};

// A handler's answer; none when the line does not fit the command (it is then
// answered as unknown or malformed).
using Reply = std::optional<CommandResult>;
using Handler = Reply (*)(SimController &, const Args &);

// Commands whose only argument is one number handed to a setter.
template <typename T, void (SimController::*Set)(T)>
Reply setNumber(SimController &sim, const Args &a)
{
    long long v = 0;
    // Only word 1 is looked at; further words are ignored.
    if (!a.num(1, v))
        return {};
    (sim.*Set)(T(v));
    // The conversion to T above does no range check: for a quint16 setter, 65537 arrives as 1.
    return ok();
}

// Commands that take "on" or "off".
template <void (SimController::*Set)(bool)>
Reply setSwitch(SimController &sim, const Args &a)
{
    // A wrong number of words gets the general error, while a wrong word in the right place gets
    // the more specific one below.
    if (a.size() != 2)
        return {};
    bool on;
    if (!onOff(a[1], on))
        return error(QStringLiteral("on or off"));
    (sim.*Set)(on);
    return ok();
}

// Commands without arguments.
template <void (SimController::*Do)()>
Reply act(SimController &sim, const Args &)
{
    (sim.*Do)();
    return ok();
}

// Faults on replies: ID, optional parameter, optional count (-1 = always).
template <Fault::Kind Kind, bool HasParam>
Reply addFault(SimController &sim, const Args &a)
{
    // Kind and HasParam are fixed for each table entry at compile time. With a parameter the count
    // moves one word on: "delay 0x10 200 3" gives param 200 and count 3, while "badcrc 0x10 3"
    // reads its count from word 2.
    long long v1 = 0, v2 = 0, v3 = 0;
    Fault f;
    f.kind = Kind;
    if (!a.num(1, v1))
        return error(QStringLiteral("command ID expected"));
    f.cmdId = quint16(v1);
    int next = 2;
    if (HasParam) {
        if (!a.num(2, v2))
            return error(QStringLiteral("parameter expected"));
        f.param = int(v2);
        next = 3;
    }
    // One reply is the default for the kinds other than Drop, so "badcrc 0x10" spoils a single
    // reply, while "drop 0x10" gets -1 below and has no limit.
    f.count = 1;
    if (Kind == Fault::Drop) {
        // "drop ID N": the first N replies; "drop ID" or "drop ID all": all of them.
        if (a.size() > next && a[next] != QLatin1String("all")) {
            if (!a.num(next, v3))
                return error(QStringLiteral("count expected"));
            f.count = int(v3);
        } else {
            f.count = -1;
        }
    } else if (a.size() > next) {
        if (a[next] == QLatin1String("all"))
            f.count = -1;
        else if (a.num(next, v3))
            f.count = int(v3);
        else
            return error(QStringLiteral("count expected"));
    }
    // Reached only when the whole line has parsed, so a rejected line adds no fault.
    sim.addFault(f);
    return ok();
}

// How a command shows in the help text.
enum class Help {
    Inline,  // followed by the next command on the same line
    LineEnd, // last on its line
    Hidden,  // not listed
};

struct Command {
    // Must be lower case, because runCommand lowers the typed command word before it compares.
    const char *name;
    // Shown by commandHelp only; the handler does its own parsing, so a change to the arguments
    // has to be made in both places.
    const char *syntax;
    Help help;
    // A plain function pointer, which is why the lambdas in the table cannot capture and receive
    // the simulator as an argument.
    Handler run;
};

using S = SimController;

// In the order of the help text.
const Command kCommands[] = {
    {"status", "status WORD", Help::Inline, setNumber<quint16, &S::setStatusWord>},
    {"fw", "fw B0 B1 B2 B3", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0, v3 = 0, v4 = 0;
         // The four numbers must parse before the setter runs, so a bad line leaves the old
         // version in place. Each is then cut to a byte: 256 becomes 0.
         if (!(a.num(1, v1) && a.num(2, v2) && a.num(3, v3) && a.num(4, v4)))
             return {};
         sim.setFirmwareVersion(quint8(v1), quint8(v2), quint8(v3), quint8(v4));
         return ok();
     }},
    {"hwid", "hwid TEXT", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         // Only one word is used, so an ID typed with a space is cut at the space.
         if (a.size() < 2)
             return {};
         sim.setHardwareId(a[1].toLatin1());
         return ok();
     }},
    {"error", "error CODE EXTRA", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0;
         if (!(a.num(1, v1) && a.num(2, v2)))
             return {};
         sim.setError(quint8(v1), quint8(v2));
         return ok();
     }},
    {"seed", "seed WORD", Help::LineEnd, setNumber<quint16, &S::setSeed>},

    {"rc", "rc INDEX VALUE", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0;
         if (!(a.num(1, v1) && a.num(2, v2)))
             return {};
         if (v1 < 0 || v1 > 9)
             return error(QStringLiteral("channel index 0..9"));
         // The value is narrowed to a signed 16-bit number, so 65535 and -1 set the same channel
         // value.
         sim.setRcChannel(int(v1), qint16(v2));
         return ok();
     }},
    {"rcfunc", "rcfunc INDEX CODE", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0;
         if (!(a.num(1, v1) && a.num(2, v2)))
             return {};
         sim.setRcFunction(int(v1), quint16(v2));
         return ok();
     }},
    {"voltage", "voltage MV", Help::Inline, setNumber<quint16, &S::setLiveVoltage>},
    {"imu", "imu GX GY GZ AX AY AZ", Help::LineEnd,
     [](S &sim, const Args &a) -> Reply {
         // Seven words are the command and its six values.
         if (a.size() != 7)
             return {};
         float f[6];
         // Parses into a local array first, so that one bad number does not leave the sensors half
         // updated.
         for (int i = 0; i < 6; ++i)
             if (!toFloat(a[i + 1], f[i]))
                 return error(QStringLiteral("six numbers expected"));
         sim.setImuSensors(f[0], f[1], f[2], f[3], f[4], f[5]);
         return ok();
     }},

    {"cali", "cali PROGRESS STATE", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0;
         if (!(a.num(1, v1) && a.num(2, v2)))
             return {};
         sim.setImuCalibration(quint8(v1), quint8(v2));
         return ok();
     }},
    {"ioc", "ioc VALUE", Help::Inline, setNumber<qint32, &S::setIocSwitch>},
    {"gainlock", "gainlock on|off", Help::Inline, setSwitch<&S::setGainsLocked>},
    {"animate", "animate on|off", Help::Inline, setSwitch<&S::setAnimateLive>},
    {"motors", "motors", Help::LineEnd,
     [](S &sim, const Args &) -> Reply {
         QStringList l;
         for (quint8 m : sim.motorTests())
             l << QString::number(m);
         // With no motor tests to show the list is empty and the answer is just "ok".
         return ok(l.join(QLatin1Char(' ')));
     }},

    {"record", "record ID [HEX...]", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         if (!a.num(1, v1))
             return {};
         // The number of words selects the direction: "record ID" reads the stored bytes, and
         // further words are a new content to store.
         if (a.size() == 2) {
             const QByteArray r = sim.record(quint16(v1));
             if (r.isEmpty())
                 return error(QStringLiteral("no such record"));
             return ok(QString::fromLatin1(r.toHex(' ')));
         }
         bool hexOk = false;
         const QByteArray bytes = hexArgs(a, 2, &hexOk);
         // Bad hexadecimal text is caught before setRecord is called; a refusal by setRecord gives
         // the same answer.
         if (!hexOk || !sim.setRecord(quint16(v1), bytes))
             return error(QStringLiteral("unknown record or wrong size"));
         return ok();
     }},
    {"factory", "factory", Help::LineEnd, act<&S::factoryReset>},

    {"mode", "mode normal|mcloader|canloader DEV", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v2 = 0;
         if (a.size() < 2)
             return {};
         // Only the command word is lowered by runCommand, so the mode names must be typed in
         // lower case.
         if (a[1] == QLatin1String("normal"))
             sim.setMode(Mode::Normal);
         else if (a[1] == QLatin1String("mcloader"))
             sim.setMode(Mode::McLoader);
         else if (a[1] == QLatin1String("canloader") && a.num(2, v2))
             sim.setMode(Mode::CanLoader, quint8(v2));
         else
             return error(QStringLiteral("mode normal|mcloader|canloader DEV"));
         // A "canloader" without a valid device number does not get here: its condition fails and
         // the line ends in the usage error above.
         return ok();
     }},
    {"order", "order info|status|noinfo", Help::LineEnd,
     [](S &sim, const Args &a) -> Reply {
         if (a.size() != 2)
             return {};
         if (a[1] == QLatin1String("info"))
             sim.setHandshakeOrder(HandshakeOrder::InfoThenStatus);
         else if (a[1] == QLatin1String("status"))
             sim.setHandshakeOrder(HandshakeOrder::StatusThenInfo);
         else if (a[1] == QLatin1String("noinfo"))
             sim.setHandshakeOrder(HandshakeOrder::NoInfo);
         else
             return error(QStringLiteral("order info|status|noinfo"));
         return ok();
     }},

    {"loader", "loader", Help::Inline, act<&S::rebootIntoLoader>},
    {"canentry", "canentry on|off", Help::Inline, setSwitch<&S::setControllerCanEntry>},
    {"unplug", "unplug", Help::Inline, act<&S::unplug>},
    {"replug", "replug", Help::Inline,
     [](S &sim, const Args &) -> Reply {
         sim.replug();
         // The path is read after the replug, so the answer gives the port as it stands now and a
         // script can open it from there.
         return ok(sim.portPath());
     }},
    {"hangup", "hangup", Help::Inline,
     [](S &sim, const Args &) -> Reply {
         sim.hangUp();
         return ok(sim.portPath());
     }},
    {"powercycle", "powercycle", Help::Inline, act<&S::powerCycle>},
    {"reenum", "reenum MS", Help::Inline, setNumber<int, &S::setReenumerationDelay>},
    {"pace", "pace on|off", Help::Inline, setSwitch<&S::setPacing>},
    {"delay-ms", "delay-ms MS", Help::Inline, setNumber<int, &S::setProcessingDelay>},
    {"flash-delay-ms", "flash-delay-ms MS", Help::Inline, setNumber<int, &S::setFlashRecordDelay>},
    {"recordpace", "recordpace US", Help::LineEnd, setNumber<int, &S::setRecordPace>},

    {"send", "send ID HEX...", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         if (!a.num(1, v1))
             return {};
         bool hexOk = false;
         const QByteArray bytes = hexArgs(a, 2, &hexOk);
         if (!hexOk)
             return error(QStringLiteral("hexadecimal payload expected"));
         // A line without payload still sends one zero byte, because hexArgs accepts an empty list
         // as valid.
         sim.sendUnsolicited(quint16(v1), bytes.isEmpty() ? QByteArray(1, '\0') : bytes);
         return ok();
     }},
    {"flood", "flood [ID,ID... RATE COUNT | off]", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         // The bare command only reports progress, so it can be repeated while a flood is running.
         if (a.size() == 1)
             return ok(QStringLiteral("sent %1%2").arg(sim.floodSent()).arg(sim.floodDone() ? "" : " (running)"));
         if (a.size() == 2 && a[1] == QLatin1String("off")) {
             // An empty ID list with zero rate and count is the stop request; the check further
             // down keeps a normal line from passing zero for either number.
             sim.flood({}, 0, 0);
             return ok();
         }
         long long rate = 0, count = 0;
         if (!(a.size() == 4 && a.num(2, rate) && a.num(3, count)))
             return {};
         QList<quint16> ids;
         // Empty parts are skipped, so "0x10,,0x11" gives two IDs. One bad ID rejects the line
         // before the flood is started.
         for (const QString &w : a[1].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
             long long id = 0;
             if (!toInt(w, id))
                 return error(QStringLiteral("reply ID expected: ") + w);
             ids << quint16(id);
         }
         // The limits are tested before the call, as the conditions are evaluated from left to
         // right. A false from flood() leads to the same message.
         if (rate < 1 || count < 1 || !sim.flood(ids, int(rate), int(count)))
             return error(QStringLiteral("reply IDs with stored records, a rate and a count above 0"));
         return ok();
     }},
    {"log", "log LINE TEXT...", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         if (!(a.num(1, v1) && a.size() >= 3))
             return {};
         // The text was split at spaces and is joined with single ones, so runs of spaces in the
         // typed line shrink to one.
         sim.sendLogLine(quint8(v1), a.mid(2).join(QLatin1Char(' ')).toLatin1());
         return ok();
     }},
    {"eeprom", "eeprom INDEX [HEX...]", Help::LineEnd,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         if (!a.num(1, v1))
             return {};
         // Two words read the block and more words write it, as with "record".
         if (a.size() == 2)
             return ok(QString::fromLatin1(sim.eepromBlock(int(v1)).toHex(' ')));
         bool hexOk = false;
         const QByteArray bytes = hexArgs(a, 2, &hexOk);
         if (!hexOk)
             return error(QStringLiteral("hexadecimal bytes expected"));
         // Unlike "record", the setter's outcome is not examined here; the answer is "ok" once the
         // bytes have parsed.
         sim.setEepromBlock(int(v1), bytes);
         return ok();
     }},

    {"device", "device TYPE HWID FW LOADER", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v3 = 0, v4 = 0;
         // Word 2 is the hardware ID and is taken as text, which is why only words 1, 3 and 4 are
         // parsed as numbers.
         if (!(a.size() == 5 && a.num(1, v1) && a.num(3, v3) && a.num(4, v4)))
             return {};
         CanDevice dev;
         dev.type = quint8(v1);
         dev.hwId = a[2].toLatin1();
         dev.firmware = quint32(v3);
         dev.loader = quint32(v4);
         // The command has no argument for these bytes, so a device added this way has twelve
         // zeros here.
         dev.extra = QByteArray(12, '\0');
         sim.setCanDevice(dev);
         return ok();
     }},
    {"nodevice", "nodevice TYPE", Help::LineEnd,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         if (!a.num(1, v1))
             return {};
         sim.removeCanDevice(quint8(v1));
         return ok();
     }},

    {"drop", "drop ID N", Help::Inline, addFault<Fault::Drop, false>},
    {"delay", "delay ID MS [N]", Help::Inline, addFault<Fault::Delay, true>},
    {"badlen", "badlen ID [N]", Help::Inline, addFault<Fault::WrongLength, false>},
    {"badcrc", "badcrc ID [N]", Help::Inline, addFault<Fault::BadCrc, false>},
    {"seed7000", "seed7000 ID [N]", Help::LineEnd, addFault<Fault::SeedAlt, false>},

    {"split", "split ID PIECES [N]", Help::Inline, addFault<Fault::Split, true>},
    {"merge", "merge ID [N]", Help::Inline, addFault<Fault::Merge, false>},
    {"garbage", "garbage ID BYTES [N]", Help::Inline, addFault<Fault::LeadingGarbage, true>},
    {"syncrec", "syncrec ID [N]", Help::Inline, addFault<Fault::SyncInRecord, false>},
    {"noresult", "noresult ID [N]", Help::LineEnd, addFault<Fault::NoResult, false>},

    {"flashfail", "flashfail N", Help::Inline, setNumber<int, &S::failFlashRecord>},
    {"flashdrop", "flashdrop N [always]", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         if (!a.num(1, v1))
             return {};
         // Only the exact word "always" sets the flag; another third word is ignored.
         sim.dropFlashAck(int(v1), a.size() > 2 && a[2] == QLatin1String("always"));
         return ok();
     }},
    {"strayack", "strayack N ID [RESULT]", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0, v3 = 0;
         if (!((a.size() == 3 || a.size() == 4) && a.num(1, v1) && a.num(2, v2)))
             return {};
         if (a.size() == 4 && !a.num(3, v3))
             return error(QStringLiteral("result byte expected"));
         // Without a fourth word the result byte is 0. "strayack 3 0x10 2" passes 3, 0x10 and 2.
         sim.strayAck(int(v1), quint16(v2), a.size() == 4 ? quint8(v3) : quint8(0));
         return ok();
     }},
    {"neverready", "neverready on|off", Help::Inline, setSwitch<&S::setLoaderNeverReady>},
    {"verifyfail", "verifyfail on|off", Help::Inline, setSwitch<&S::setFailVerify>},
    {"eepromfail", "eepromfail INDEX", Help::LineEnd, setNumber<int, &S::failEepromWrite>},

    {"lateack", "lateack [SEQ]", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         // The bare command reads the report and changes nothing; with a number it passes that
         // number to holdFirstAnswer.
         if (a.size() == 1) {
             const LateAnswerReport r = sim.lateAnswerReport();
             return ok(QStringLiteral("held %1 at %2 released at %3 seq %4 lost %5 at %6")
                           .arg(r.heldSeq).arg(r.heldAt).arg(r.releasedAt).arg(r.releasedAckSeq)
                           .arg(r.lostSeq).arg(r.lostAt));
         }
         if (!a.num(1, v1))
             return {};
         sim.holdFirstAnswer(int(v1));
         return ok();
     }},
    {"lose", "lose SEQ", Help::Inline, setNumber<int, &S::loseRecord>},
    {"holdack", "holdack SEQ MS", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0;
         if (!(a.size() == 3 && a.num(1, v1) && a.num(2, v2)))
             return {};
         sim.holdAnswer(int(v1), int(v2));
         return ok();
     }},
    {"dupack", "dupack SEQ [GAPMS]", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0, v2 = 0;
         if (!((a.size() == 2 || a.size() == 3) && a.num(1, v1)))
             return {};
         if (a.size() == 3 && !a.num(2, v2))
             return error(QStringLiteral("gap in ms expected"));
         // v2 is still 0 when the gap was left out, so "dupack 5" asks for a second answer with a
         // gap of 0 ms.
         sim.answerTwice(int(v1), int(v2));
         return ok();
     }},
    {"randomfaults", "randomfaults [SEED LOSE% DROP% HOLD% HOLDMS | off]", Help::LineEnd,
     [](S &sim, const Args &a) -> Reply {
         if (a.size() == 1) {
             const RandomFaultReport r = sim.randomFaultReport();
             return ok(QStringLiteral("records %1 lost %2 dropped %3 held %4")
                           .arg(r.records).arg(r.lost).arg(r.dropped).arg(r.held));
         }
         if (a.size() == 2 && a[1] == QLatin1String("off")) {
             // Default-constructed settings stand for "off", so the defaults of RandomFaults must
             // keep meaning that no fault is made.
             sim.setRandomFaults(RandomFaults());
             return ok();
         }
         long long seed = 0, holdMs = 0;
         double lose = 0, drop = 0, hold = 0;
         // Six words are the command and its five values. The percentages may have fractions, such
         // as 2.5, and one outside 0 to 100 rejects the line as malformed.
         if (!(a.size() == 6 && a.num(1, seed) && toPercent(a[2], lose) && toPercent(a[3], drop)
               && toPercent(a[4], hold) && a.num(5, holdMs)))
             return {};
         RandomFaults f;
         f.seed = quint32(seed);
         f.losePercent = lose;
         f.dropPercent = drop;
         f.holdPercent = hold;
         f.holdMaxMs = int(holdMs);
         sim.setRandomFaults(f);
         return ok();
     }},
    {"ackseq", "ackseq echo|zero|const N|counter FROM", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         AckNumbering n;
         // Stays 0 for "echo" and "zero", which take no number. "zero" is therefore the same
         // setting as "const 0".
         long long v = 0;
         if (a.size() == 2 && a[1] == QLatin1String("echo"))
             n.kind = AckNumbering::Echo;
         else if (a.size() == 2 && a[1] == QLatin1String("zero"))
             n.kind = AckNumbering::Constant;
         else if (a.size() == 3 && a[1] == QLatin1String("const") && a.num(2, v))
             n.kind = AckNumbering::Constant;
         else if (a.size() == 3 && a[1] == QLatin1String("counter") && a.num(2, v))
             n.kind = AckNumbering::Counter;
         else
             return {};
         // Narrowed to 16 bits, so "counter 65536" starts from 0.
         n.value = quint16(v);
         sim.setAckNumbering(n);
         return ok();
     }},
    {"ackids", "ackids own|other", Help::LineEnd,
     [](S &sim, const Args &a) -> Reply {
         // Both words are checked here, so the comparison below can treat whatever is not "other"
         // as "own".
         if (!(a.size() == 2 && (a[1] == QLatin1String("own") || a[1] == QLatin1String("other"))))
             return {};
         sim.setAckIdsOfOtherMode(a[1] == QLatin1String("other"));
         return ok();
     }},

    {"clear", "clear", Help::Inline, act<&S::clearFaults>},
    {"frames", "frames", Help::Inline,
     [](S &sim, const Args &) -> Reply {
         QStringList l;
         // Each frame shows as its ID in four hexadecimal digits, followed by "!" for a bad CRC
         // and "~" for a lost frame. A frame 0x12 with a bad CRC reads "0012!".
         for (const LoggedFrame &f : sim.receivedFrames())
             l << QStringLiteral("%1%2%3").arg(f.cmdId, 4, 16, QLatin1Char('0')).arg(f.crcOk ? "" : "!").arg(f.lost ? "~" : "");
         // The number of frames comes first. With none the text would be "0 " and the trimming
         // removes the space.
         return ok(QStringLiteral("%1 %2").arg(l.size()).arg(l.join(QLatin1Char(' '))).trimmed());
     }},
    {"image", "image DEV PATH", Help::Inline,
     [](S &sim, const Args &a) -> Reply {
         long long v1 = 0;
         if (!(a.num(1, v1) && a.size() == 3))
             return {};
         const FlashResult r = sim.flashResult(quint8(v1));
         QFile out(a[2]);
         // Opening for writing empties an existing file. A short write counts as a failure, so
         // "ok" is not given for a partly accepted image.
         if (!out.open(QIODevice::WriteOnly) || out.write(r.image) != r.image.size())
             return error(QStringLiteral("cannot write ") + a[2]);
         // An image whose transfer has not ended is still written, and only the note in the answer
         // tells the two cases apart.
         return ok(QStringLiteral("%1 bytes%2").arg(r.image.size()).arg(r.ended ? "" : " (incomplete)"));
     }},
    {"port", "port", Help::Inline, [](S &sim, const Args &) -> Reply { return ok(sim.portPath()); }},
    {"help", "help", Help::Inline, [](S &, const Args &) -> Reply { return ok(commandHelp()); }},
    {"quit", "quit", Help::LineEnd, [](S &, const Args &) -> Reply { return CommandResult{true, true, QStringLiteral("ok")}; }},
    {"exit", "", Help::Hidden, [](S &, const Args &) -> Reply { return CommandResult{true, true, QStringLiteral("ok")}; }},
};

} // namespace

// Collects entries on one line, separated by " | ", until an entry marked LineEnd moves that line
// into the text. The last listed entry must therefore be a LineEnd, otherwise the entries gathered
// after the previous one would be missing from the help.
QString commandHelp()
{
    QString text, line;
    for (const Command &c : kCommands) {
        // Skipped before the separator is added, so a hidden entry leaves no empty slot in its
        // line.
        if (c.help == Help::Hidden)
            continue;
        if (!line.isEmpty())
            line += QLatin1String(" | ");
        line += QLatin1String(c.syntax);
        if (c.help == Help::LineEnd) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += line;
            line.clear();
        }
    }
    return text;
}

CommandResult runCommand(SimController &sim, const QString &line)
{
    // Several spaces count as one, and spaces at either end add no empty words.
    const Args a(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    // A blank line is answered with "ok" and does not reach the simulator.
    if (a.isEmpty())
        return ok();
    // Only the command is lowered: "DROP 0x10 all" works, but "drop 0x10 ALL" ends in "count
    // expected".
    const QString cmd = a[0].toLower();
    for (const Command &c : kCommands) {
        if (cmd != QLatin1String(c.name))
            continue;
        // An engaged Reply is the final answer even when it holds an error. An empty one means the
        // words did not fit the command.
        if (const Reply r = c.run(sim, a))
            return *r;
        // The name has matched, so searching on is pointless; the general error below answers both
        // this case and an unknown name. A second entry with the same name would never be tried.
        break;
    }
    return error(QStringLiteral("unknown or malformed command: ") + line.trimmed());
}

} // namespace kelumsim

#include "SimCommands.h"

#include "SimController.h"

#include <QFile>
#include <QStringList>

#include <cctype>

namespace kelumsim {

namespace {

bool toInt(const QString &s, long long &v)
{
    bool ok = false;
    v = s.toLongLong(&ok, 0); // 0x.. hexadecimal, else decimal
    return ok;
}

bool toFloat(const QString &s, float &v)
{
    bool ok = false;
    v = s.toFloat(&ok);
    return ok;
}

QByteArray hexArgs(const QStringList &a, int from, bool *ok)
{
    QByteArray joined;
    for (int i = from; i < a.size(); ++i)
        joined += a[i].toLatin1();
    joined.replace(":", "");
    *ok = joined.size() % 2 == 0;
    for (char c : joined)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            *ok = false;
    return QByteArray::fromHex(joined);
}

CommandResult error(const QString &why) { return {false, false, QStringLiteral("error: ") + why}; }
CommandResult ok(const QString &value = QString())
{
    return {true, false, value.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + value};
}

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

} // namespace

QString commandHelp()
{
    return QStringLiteral(
        "status WORD | fw B0 B1 B2 B3 | hwid TEXT | error CODE EXTRA | seed WORD\n"
        "rc INDEX VALUE | rcfunc INDEX CODE | voltage MV | imu GX GY GZ AX AY AZ\n"
        "cali PROGRESS STATE | ioc VALUE | gainlock on|off | animate on|off | motors\n"
        "record ID [HEX...] | factory\n"
        "mode normal|mcloader|canloader DEV | order info|status|noinfo\n"
        "loader | canentry on|off | unplug | replug | hangup | powercycle | reenum MS | pace on|off | delay-ms MS | flash-delay-ms MS\n"
        "send ID HEX... | log LINE TEXT... | eeprom INDEX [HEX...]\n"
        "device TYPE HWID FW LOADER | nodevice TYPE\n"
        "drop ID N | delay ID MS [N] | badlen ID [N] | badcrc ID [N] | seed7000 ID [N]\n"
        "split ID PIECES [N] | merge ID [N] | garbage ID BYTES [N] | syncrec ID [N] | noresult ID [N]\n"
        "flashfail N | flashdrop N [always] | strayack N ID [RESULT] | neverready on|off | verifyfail on|off | eepromfail INDEX\n"
        "lateack [SEQ] | lose SEQ | ackseq echo|zero\n"
        "clear | frames | image DEV PATH | port | help | quit");
}

CommandResult runCommand(SimController &sim, const QString &line)
{
    const QStringList a = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (a.isEmpty())
        return ok();
    const QString cmd = a[0].toLower();
    auto n = [&](int i, long long &v) { return i < a.size() && toInt(a[i], v); };
    long long v1 = 0, v2 = 0, v3 = 0, v4 = 0;

    if (cmd == QLatin1String("quit") || cmd == QLatin1String("exit"))
        return {true, true, QStringLiteral("ok")};
    if (cmd == QLatin1String("help"))
        return ok(commandHelp());
    if (cmd == QLatin1String("port"))
        return ok(sim.portPath());
    if (cmd == QLatin1String("status") && n(1, v1)) {
        sim.setStatusWord(quint16(v1));
        return ok();
    }
    if (cmd == QLatin1String("fw") && n(1, v1) && n(2, v2) && n(3, v3) && n(4, v4)) {
        sim.setFirmwareVersion(quint8(v1), quint8(v2), quint8(v3), quint8(v4));
        return ok();
    }
    if (cmd == QLatin1String("hwid") && a.size() >= 2) {
        sim.setHardwareId(a[1].toLatin1());
        return ok();
    }
    if (cmd == QLatin1String("error") && n(1, v1) && n(2, v2)) {
        sim.setError(quint8(v1), quint8(v2));
        return ok();
    }
    if (cmd == QLatin1String("seed") && n(1, v1)) {
        sim.setSeed(quint16(v1));
        return ok();
    }
    if (cmd == QLatin1String("rc") && n(1, v1) && n(2, v2)) {
        if (v1 < 0 || v1 > 9)
            return error(QStringLiteral("channel index 0..9"));
        sim.setRcChannel(int(v1), qint16(v2));
        return ok();
    }
    if (cmd == QLatin1String("rcfunc") && n(1, v1) && n(2, v2)) {
        sim.setRcFunction(int(v1), quint16(v2));
        return ok();
    }
    if (cmd == QLatin1String("voltage") && n(1, v1)) {
        sim.setLiveVoltage(quint16(v1));
        return ok();
    }
    if (cmd == QLatin1String("imu") && a.size() == 7) {
        float f[6];
        for (int i = 0; i < 6; ++i)
            if (!toFloat(a[i + 1], f[i]))
                return error(QStringLiteral("six numbers expected"));
        sim.setImuSensors(f[0], f[1], f[2], f[3], f[4], f[5]);
        return ok();
    }
    if (cmd == QLatin1String("cali") && n(1, v1) && n(2, v2)) {
        sim.setImuCalibration(quint8(v1), quint8(v2));
        return ok();
    }
    if (cmd == QLatin1String("ioc") && n(1, v1)) {
        sim.setIocSwitch(qint32(v1));
        return ok();
    }
    if (cmd == QLatin1String("gainlock") && a.size() == 2) {
        bool on;
        if (!onOff(a[1], on))
            return error(QStringLiteral("on or off"));
        sim.setGainsLocked(on);
        return ok();
    }
    if (cmd == QLatin1String("animate") && a.size() == 2) {
        bool on;
        if (!onOff(a[1], on))
            return error(QStringLiteral("on or off"));
        sim.setAnimateLive(on);
        return ok();
    }
    if (cmd == QLatin1String("motors")) {
        QStringList l;
        for (quint8 m : sim.motorTests())
            l << QString::number(m);
        return ok(l.join(QLatin1Char(' ')));
    }
    if (cmd == QLatin1String("record") && n(1, v1)) {
        if (a.size() == 2) {
            const QByteArray r = sim.record(quint16(v1));
            if (r.isEmpty())
                return error(QStringLiteral("no such record"));
            return ok(QString::fromLatin1(r.toHex(' ')));
        }
        bool hexOk = false;
        const QByteArray bytes = hexArgs(a, 2, &hexOk);
        if (!hexOk || !sim.setRecord(quint16(v1), bytes))
            return error(QStringLiteral("unknown record or wrong size"));
        return ok();
    }
    if (cmd == QLatin1String("factory")) {
        sim.factoryReset();
        return ok();
    }
    if (cmd == QLatin1String("mode") && a.size() >= 2) {
        if (a[1] == QLatin1String("normal"))
            sim.setMode(Mode::Normal);
        else if (a[1] == QLatin1String("mcloader"))
            sim.setMode(Mode::McLoader);
        else if (a[1] == QLatin1String("canloader") && n(2, v2))
            sim.setMode(Mode::CanLoader, quint8(v2));
        else
            return error(QStringLiteral("mode normal|mcloader|canloader DEV"));
        return ok();
    }
    if (cmd == QLatin1String("order") && a.size() == 2) {
        if (a[1] == QLatin1String("info"))
            sim.setHandshakeOrder(HandshakeOrder::InfoThenStatus);
        else if (a[1] == QLatin1String("status"))
            sim.setHandshakeOrder(HandshakeOrder::StatusThenInfo);
        else if (a[1] == QLatin1String("noinfo"))
            sim.setHandshakeOrder(HandshakeOrder::NoInfo);
        else
            return error(QStringLiteral("order info|status|noinfo"));
        return ok();
    }
    if (cmd == QLatin1String("loader")) {
        sim.rebootIntoLoader();
        return ok();
    }
    if (cmd == QLatin1String("unplug")) {
        sim.unplug();
        return ok();
    }
    if (cmd == QLatin1String("replug")) {
        sim.replug();
        return ok(sim.portPath());
    }
    if (cmd == QLatin1String("hangup")) {
        sim.hangUp();
        return ok(sim.portPath());
    }
    if (cmd == QLatin1String("powercycle")) {
        sim.powerCycle();
        return ok();
    }
    if (cmd == QLatin1String("reenum") && n(1, v1)) {
        sim.setReenumerationDelay(int(v1));
        return ok();
    }
    if (cmd == QLatin1String("pace") && a.size() == 2) {
        bool on;
        if (!onOff(a[1], on))
            return error(QStringLiteral("on or off"));
        sim.setPacing(on);
        return ok();
    }
    if (cmd == QLatin1String("delay-ms") && n(1, v1)) {
        sim.setProcessingDelay(int(v1));
        return ok();
    }
    if (cmd == QLatin1String("flash-delay-ms") && n(1, v1)) {
        sim.setFlashRecordDelay(int(v1));
        return ok();
    }
    if (cmd == QLatin1String("send") && n(1, v1)) {
        bool hexOk = false;
        const QByteArray bytes = hexArgs(a, 2, &hexOk);
        if (!hexOk)
            return error(QStringLiteral("hexadecimal payload expected"));
        sim.sendUnsolicited(quint16(v1), bytes.isEmpty() ? QByteArray(1, '\0') : bytes);
        return ok();
    }
    if (cmd == QLatin1String("log") && n(1, v1) && a.size() >= 3) {
        sim.sendLogLine(quint8(v1), a.mid(2).join(QLatin1Char(' ')).toLatin1());
        return ok();
    }
    if (cmd == QLatin1String("eeprom") && n(1, v1)) {
        if (a.size() == 2)
            return ok(QString::fromLatin1(sim.eepromBlock(int(v1)).toHex(' ')));
        bool hexOk = false;
        const QByteArray bytes = hexArgs(a, 2, &hexOk);
        if (!hexOk)
            return error(QStringLiteral("hexadecimal bytes expected"));
        sim.setEepromBlock(int(v1), bytes);
        return ok();
    }
    if (cmd == QLatin1String("device") && a.size() == 5 && n(1, v1) && n(3, v3) && n(4, v4)) {
        CanDevice dev;
        dev.type = quint8(v1);
        dev.hwId = a[2].toLatin1();
        dev.firmware = quint32(v3);
        dev.loader = quint32(v4);
        dev.extra = QByteArray(12, '\0');
        sim.setCanDevice(dev);
        return ok();
    }
    if (cmd == QLatin1String("nodevice") && n(1, v1)) {
        sim.removeCanDevice(quint8(v1));
        return ok();
    }

    // Faults on replies: ID, optional parameter, optional count (-1 = always).
    struct Kind {
        const char *name;
        Fault::Kind kind;
        bool hasParam;
    };
    static const Kind kinds[] = {
        {"drop", Fault::Drop, false},          {"delay", Fault::Delay, true},
        {"badlen", Fault::WrongLength, false}, {"badcrc", Fault::BadCrc, false},
        {"seed7000", Fault::SeedAlt, false},   {"split", Fault::Split, true},
        {"merge", Fault::Merge, false},        {"garbage", Fault::LeadingGarbage, true},
        {"syncrec", Fault::SyncInRecord, false}, {"noresult", Fault::NoResult, false},
    };
    for (const Kind &k : kinds) {
        if (cmd != QLatin1String(k.name))
            continue;
        Fault f;
        f.kind = k.kind;
        if (!n(1, v1))
            return error(QStringLiteral("command ID expected"));
        f.cmdId = quint16(v1);
        int next = 2;
        if (k.hasParam) {
            if (!n(2, v2))
                return error(QStringLiteral("parameter expected"));
            f.param = int(v2);
            next = 3;
        }
        f.count = 1;
        if (k.kind == Fault::Drop) {
            // "drop ID N": the first N replies; "drop ID" or "drop ID all": all of them.
            if (a.size() > next && a[next] != QLatin1String("all")) {
                if (!n(next, v3))
                    return error(QStringLiteral("count expected"));
                f.count = int(v3);
            } else {
                f.count = -1;
            }
        } else if (a.size() > next) {
            if (a[next] == QLatin1String("all"))
                f.count = -1;
            else if (n(next, v3))
                f.count = int(v3);
            else
                return error(QStringLiteral("count expected"));
        }
        sim.addFault(f);
        return ok();
    }
    if (cmd == QLatin1String("flashfail") && n(1, v1)) {
        sim.failFlashRecord(int(v1));
        return ok();
    }
    if (cmd == QLatin1String("flashdrop") && n(1, v1)) {
        sim.dropFlashAck(int(v1), a.size() > 2 && a[2] == QLatin1String("always"));
        return ok();
    }
    if ((cmd == QLatin1String("neverready") || cmd == QLatin1String("verifyfail")) && a.size() == 2) {
        bool on;
        if (!onOff(a[1], on))
            return error(QStringLiteral("on or off"));
        if (cmd == QLatin1String("neverready"))
            sim.setLoaderNeverReady(on);
        else
            sim.setFailVerify(on);
        return ok();
    }
    if (cmd == QLatin1String("strayack") && (a.size() == 3 || a.size() == 4) && n(1, v1) && n(2, v2)) {
        if (a.size() == 4 && !n(3, v3))
            return error(QStringLiteral("result byte expected"));
        sim.strayAck(int(v1), quint16(v2), a.size() == 4 ? quint8(v3) : quint8(0));
        return ok();
    }
    if (cmd == QLatin1String("lateack") && a.size() == 1) {
        const LateAnswerReport r = sim.lateAnswerReport();
        return ok(QStringLiteral("held %1 at %2 released at %3 seq %4 lost %5 at %6")
                      .arg(r.heldSeq).arg(r.heldAt).arg(r.releasedAt).arg(r.releasedAckSeq)
                      .arg(r.lostSeq).arg(r.lostAt));
    }
    if (cmd == QLatin1String("lateack") && n(1, v1)) {
        sim.holdFirstAnswer(int(v1));
        return ok();
    }
    if (cmd == QLatin1String("lose") && n(1, v1)) {
        sim.loseRecord(int(v1));
        return ok();
    }
    if (cmd == QLatin1String("ackseq") && a.size() == 2
        && (a[1] == QLatin1String("echo") || a[1] == QLatin1String("zero"))) {
        sim.setAckSeqZero(a[1] == QLatin1String("zero"));
        return ok();
    }
    if (cmd == QLatin1String("canentry") && a.size() == 2) {
        bool on;
        if (!onOff(a[1], on))
            return error(QStringLiteral("on or off"));
        sim.setControllerCanEntry(on);
        return ok();
    }
    if (cmd == QLatin1String("eepromfail") && n(1, v1)) {
        sim.failEepromWrite(int(v1));
        return ok();
    }
    if (cmd == QLatin1String("clear")) {
        sim.clearFaults();
        return ok();
    }
    if (cmd == QLatin1String("frames")) {
        QStringList l;
        for (const LoggedFrame &f : sim.receivedFrames())
            l << QStringLiteral("%1%2%3").arg(f.cmdId, 4, 16, QLatin1Char('0')).arg(f.crcOk ? "" : "!").arg(f.lost ? "~" : "");
        return ok(QStringLiteral("%1 %2").arg(l.size()).arg(l.join(QLatin1Char(' '))).trimmed());
    }
    if (cmd == QLatin1String("image") && n(1, v1) && a.size() == 3) {
        const FlashResult r = sim.flashResult(quint8(v1));
        QFile out(a[2]);
        if (!out.open(QIODevice::WriteOnly) || out.write(r.image) != r.image.size())
            return error(QStringLiteral("cannot write ") + a[2]);
        return ok(QStringLiteral("%1 bytes%2").arg(r.image.size()).arg(r.ended ? "" : " (incomplete)"));
    }
    return error(QStringLiteral("unknown or malformed command: ") + line.trimmed());
}

} // namespace kelumsim

// The stand-in's control commands (standard input of the program).
#include "WebSim.h"

#include <QStringList>

namespace websim {
namespace {

// Looks a command word up in a table of names; true and the value when found.
template <typename T, size_t N>
bool pick(const QPair<const char *, T> (&table)[N], const QString &word, T &out)
{
    // The match is exact, case included. On a miss out keeps its value, so command() can pass a
    // live setting and an unknown word leaves it as it was.
    for (const auto &entry : table) {
        if (word == QLatin1String(entry.first)) {
            out = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

// The endpoint names come from the enum, so a new endpoint shows up by itself. The words for modes
// and faults are written out by hand and have to be kept in step with the tables in command().
QString WebSim::commandHelp()
{
    QStringList names;
    for (int i = 0; i < EndpointCount; ++i)
        names << QString::fromLatin1(endpointName(Endpoint(i)));
    return QStringLiteral(
               "  mode <endpoint> canned|percent|empty|malformed|reset|cut|silent|oversized|html\n"
               "  status <endpoint> <code>        answer with this HTTP status (200-599), same body\n"
               "  redirect <endpoint> <code> <address>\n"
               "                                  answer the next request with this redirect (300-399)\n"
               "  body <endpoint> <text>          answer this text as it stands\n"
               "  pretty <endpoint>|all on|off    lay the XML answer out pretty-printed\n"
               "  delay <endpoint> <ms>           wait before answering\n"
               "  trickle <endpoint> <bytes> <ms> answer a few bytes at a time (0 0: off)\n"
               "  clear <endpoint>|all            back to the canned answer\n"
               "  image ok|size|sizeless|md5|upper|emptymd5|md5short|none|huge\n"
               "                                  fault of the image description\n"
               "  pack ok|unsafe|crc|truncated|outside|link|huge|deep\n"
               "                                  fault of the help pack\n"
               "  offers sim|uniform              firmware offered: by the simulator's devices\n"
               "                                  (a newer main controller), or 1.0.0.1 for all\n"
               "  log                             requests so far (method and path)\n"
               "  quit\n"
               "endpoints: ")
        + names.join(QLatin1Char(' '));
}

// Runs one line and returns its reply: empty for a blank line, otherwise text starting with "ok"
// or "error:". A setting is changed only after its arguments have passed, so a refused line leaves
// things as they were. The caller handles "quit" and "help" itself before it gets here.
QString WebSim::command(const QString &line)
{
    // Runs of blanks collapse here, which suits single words; "body" goes back to the raw line for
    // its text.
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QString();
    const QString cmd = w[0];
    // EndpointCount stands for "no single endpoint"; "clear all" and "pretty all" rely on e
    // keeping it.
    Endpoint e = EndpointCount;
    // "pretty" is left out because it also takes "all" and looks its endpoint up itself. A bare
    // "clear" counts as needing an endpoint: value(1) is then an empty string, not "all".
    const bool needsEndpoint = cmd == QLatin1String("mode") || cmd == QLatin1String("body")
        || cmd == QLatin1String("status") || cmd == QLatin1String("redirect")
        || cmd == QLatin1String("delay") || cmd == QLatin1String("trickle")
        || (cmd == QLatin1String("clear") && w.value(1) != QLatin1String("all"));
    if (needsEndpoint && !endpointFromName(w.value(1), e))
        return QStringLiteral("error: unknown endpoint \"%1\"").arg(w.value(1));
    bool ok = true;
    if (cmd == QLatin1String("mode")) {
        static const QPair<const char *, BodyMode> modes[] = {
            {"canned", BodyMode::Canned},       {"percent", BodyMode::PercentEncoded},
            {"empty", BodyMode::Empty},         {"malformed", BodyMode::Malformed},
            {"reset", BodyMode::Reset},         {"cut", BodyMode::Cut},
            {"silent", BodyMode::Silent},       {"oversized", BodyMode::Oversized},
            {"html", BodyMode::Html}};
        // No name in the table is empty, so a match proves that w[2] exists for the reply below.
        if (!pick(modes, w.value(2), scenarios[e].mode))
            return QStringLiteral("error: unknown mode \"%1\"").arg(w.value(2));
        return QStringLiteral("ok %1 %2").arg(endpointName(e), w[2]);
    }
    if (cmd == QLatin1String("body")) {
        // The text is the rest of the line after "body <endpoint> ".
        QString rest = line.trimmed().mid(w[0].size()).trimmed().mid(w[1].size());
        // Only the one separating blank goes; further blanks belong to the text. With two blanks
        // after the endpoint, the body starts with one.
        if (rest.startsWith(QLatin1Char(' ')))
            rest.remove(0, 1);
        setBody(e, rest.toUtf8());
        return QStringLiteral("ok %1 body").arg(endpointName(e));
    }
    if (cmd == QLatin1String("status")) {
        // A missing code reads as an empty string, on which toInt() clears ok, so it is refused
        // along with codes out of range.
        const int code = w.value(2).toInt(&ok);
        if (!ok || code < 200 || code > 599)
            return QStringLiteral("error: status needs a code from 200 to 599");
        scenarios[e].status = code;
        return QStringLiteral("ok %1 status %2").arg(endpointName(e)).arg(code);
    }
    if (cmd == QLatin1String("redirect")) {
        const int code = w.value(2).toInt(&ok);
        // The address is a single word, since the line was split at blanks. Testing it here also
        // makes w[3] valid below.
        if (!ok || code < 300 || code > 399 || w.value(3).isEmpty())
            return QStringLiteral("error: redirect needs a code from 300 to 399 and an address");
        redirectOnce(e, code, w[3].toUtf8());
        return QStringLiteral("ok %1 redirect %2 %3").arg(endpointName(e)).arg(code).arg(w[3]);
    }
    if (cmd == QLatin1String("pretty")) {
        const bool all = w.value(1) == QLatin1String("all");
        if (!all && !endpointFromName(w.value(1), e))
            return QStringLiteral("error: unknown endpoint \"%1\"").arg(w.value(1));
        // Naming an endpoint that answers no XML is an error, while "all" passes over such
        // endpoints in the loop below.
        if (!all && !answersXml(e))
            return QStringLiteral("error: %1 answers no XML document").arg(w[1]);
        if (w.value(2) != QLatin1String("on") && w.value(2) != QLatin1String("off"))
            return QStringLiteral("error: pretty needs on or off");
        const bool on = w[2] == QLatin1String("on");
        // With "all", e is still EndpointCount, so i == e never holds and the XML test alone
        // decides; with a name, just that endpoint is touched.
        for (int i = 0; i < EndpointCount; ++i) {
            if ((all && answersXml(Endpoint(i))) || i == e)
                scenarios[i].pretty = on;
        }
        return QStringLiteral("ok %1 pretty %2").arg(w[1], w[2]);
    }
    if (cmd == QLatin1String("delay")) {
        const int ms = w.value(2).toInt(&ok);
        if (!ok || ms < 0)
            return QStringLiteral("error: delay needs milliseconds");
        scenarios[e].delayMs = ms;
        return QStringLiteral("ok %1 delay %2").arg(endpointName(e)).arg(ms);
    }
    if (cmd == QLatin1String("trickle")) {
        // Each number gets its own flag: a second toInt() on ok would overwrite a failure of the
        // first. Zeros pass, as "0 0" is the way to turn trickling off.
        bool ok2 = false;
        const int bytes = w.value(2).toInt(&ok);
        const int ms = w.value(3).toInt(&ok2);
        if (!ok || !ok2 || bytes < 0 || ms < 0)
            return QStringLiteral("error: trickle needs bytes and milliseconds");
        scenarios[e].trickleBytes = bytes;
        scenarios[e].trickleMs = ms;
        return QStringLiteral("ok %1 trickle %2 %3").arg(endpointName(e)).arg(bytes).arg(ms);
    }
    if (cmd == QLatin1String("clear")) {
        if (e == EndpointCount)
            clearAll();
        else
            clear(e);
        return QStringLiteral("ok clear");
    }
    if (cmd == QLatin1String("image")) {
        static const QPair<const char *, ImageFault> faults[] = {
            {"ok", ImageFault::None},          {"size", ImageFault::WrongSize},
            {"md5", ImageFault::WrongMd5},     {"upper", ImageFault::UpperCaseMd5},
            {"emptymd5", ImageFault::EmptyMd5}, {"sizeless", ImageFault::SizeLess},
            {"md5short", ImageFault::ShortMd5}, {"none", ImageFault::NoUpdate},
            {"huge", ImageFault::HugeSize}};
        // firmwareDocument() reads this fault when it builds a reply, so it bends the size and
        // checksum told there; the image bytes stay the same.
        if (!pick(faults, w.value(1), imageFault))
            return QStringLiteral("error: unknown image fault \"%1\"").arg(w.value(1));
        return QStringLiteral("ok image %1").arg(w[1]);
    }
    if (cmd == QLatin1String("pack")) {
        static const QPair<const char *, PackFault> faults[] = {
            {"ok", PackFault::None}, {"unsafe", PackFault::UnsafeNames},
            {"crc", PackFault::BadCrc}, {"truncated", PackFault::Truncated},
            {"outside", PackFault::OutsideDoc}, {"link", PackFault::LinkEntry},
            {"huge", PackFault::HugeEntry}, {"deep", PackFault::DeepNesting}};
        // pack() builds the archive anew on each call, so a new fault replaces the last one from
        // the next call on.
        if (!pick(faults, w.value(1), packFault))
            return QStringLiteral("error: unknown pack fault \"%1\"").arg(w.value(1));
        return QStringLiteral("ok pack %1").arg(w[1]);
    }
    if (cmd == QLatin1String("offers")) {
        static const QPair<const char *, Offers> kinds[] = {{"sim", Offers::Simulator}, {"uniform", Offers::Uniform}};
        // offeredVersion() reads this for each reply. Under "uniform" even a series it doesn't
        // know gets a version.
        if (!pick(kinds, w.value(1), offers))
            return QStringLiteral("error: unknown offers \"%1\"").arg(w.value(1));
        return QStringLiteral("ok offers %1").arg(w[1]);
    }
    if (cmd == QLatin1String("log")) {
        QStringList out;
        // One line per request below the count; with no requests the reply is the count alone,
        // without a line break.
        for (const LoggedRequest &r : log)
            out << QString::fromLatin1(r.method + ' ' + r.path());
        return QStringLiteral("ok %1 requests").arg(log.size())
            + (out.isEmpty() ? QString() : QLatin1Char('\n') + out.join(QLatin1Char('\n')));
    }
    return QStringLiteral("error: unknown command \"%1\"").arg(cmd);
}

} // namespace websim

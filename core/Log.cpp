/*
 * Writes the program's log and console text, and holds small string, hex and pixel helpers. The
 * log calls format their arguments first, then take one shared lock and pass the text to the
 * installed sink, or to stdout when none is set; the progress bar goes the same way without the
 * lock. For log lines and console prints the sink runs with that lock held, so it must not log or
 * print through these functions itself: the lock is not recursive.
 */
#include "Log.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Function-local statics: usable from any static initialiser, whatever the
// order of units.
QMutex &localhelperLock()
{
    static QMutex lock;
    return lock;
}

Helper::LogSink &logSink()
{
    static Helper::LogSink sink;
    return sink;
}

// The flag lets a sink tell numbered log lines from raw console text. The flush makes text without
// a line break, such as the progress bar, appear at once.
void emitText(const std::string &text, bool logLine = false)
{
    Helper::LogSink &sink = logSink();
    if (sink) {
        sink(text.data(), text.size(), logLine);
    } else {
        fwrite(text.data(), 1, text.size(), stdout);
        fflush(stdout);
    }
}

std::string vformat(const char *format, va_list args)
{
    if (!format)
        return std::string();
    va_list copy;
    // The first vsnprintf uses up the list it is given; the copy leaves args intact for the second
    // pass.
    va_copy(copy, args);
    char small[512];
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // n leaves out the terminating zero: 511 characters still fit the 512-byte buffer, 512 need
    // the heap.
    if (size_t(n) < sizeof small)
        return std::string(small, size_t(n));
    std::vector<char> big(size_t(n) + 1);
    vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), size_t(n));
}

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

// One char out for each wchar_t in, with '?' for non-ASCII, so padding by column still fits.
std::string narrow(const std::wstring &w)
{
    std::string out;
    out.reserve(w.size());
    for (wchar_t c : w)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

void printLocked(const std::string &text)
{
    QMutexLocker locker(&localhelperLock());
    emitText(text);
}

} // namespace

void Helper::setLogSink(LogSink sink)
{
    // Held so that the sink is not exchanged while a locked print is using it. An empty sink
    // brings stdout back.
    QMutexLocker locker(&localhelperLock());
    logSink() = std::move(sink);
}

void Helper::addLog(const char *tag, const char *format_, int /*level*/, va_list args)
{
    static int counter = 0;
    const char *t = (tag && *tag) ? tag : "default";
    std::string message = vformat(format_, args);
    // The number is taken under the lock, so numbers rise in the order the lines come out. The
    // message is formatted before it, which keeps the hold short.
    QMutexLocker locker(&localhelperLock());
    std::string line = format("[%-8s @ %4d] ", t, counter++);
    line += message;
    line += '\n';
    emitText(line, true);
}

void addLog(int level, const char *tag, const char *format_, ...)
{
    va_list args;
    va_start(args, format_);
    Helper::addLog(tag, format_, level, args);
    va_end(args);
}

void addLog(const char *tag, const char *format_, ...)
{
    va_list args;
    va_start(args, format_);
    Helper::addLog(tag, format_, 0, args);
    va_end(args);
}

void addLog(int level, const char *format_, ...)
{
    va_list args;
    va_start(args, format_);
    Helper::addLog(nullptr, format_, level, args);
    va_end(args);
}

void addLog(const char *format_, ...)
{
    va_list args;
    va_start(args, format_);
    Helper::addLog(nullptr, format_, 0, args);
    va_end(args);
}

void logPrint(const char *format_, ...)
{
    va_list args;
    va_start(args, format_);
    std::string text = vformat(format_, args);
    va_end(args);
    printLocked(text);
}

void Helper::Sleep(int milliseconds)
{
    QMutex mutex;
    QWaitCondition never;
    QMutexLocker locker(&mutex);
    // Nothing else can reach this condition, so the wait runs into its deadline; a negative time
    // counts as zero.
    never.wait(&mutex, QDeadlineTimer(milliseconds > 0 ? milliseconds : 0));
}

void doprogress(int percent)
{
    // The bar is 70 cells wide: 50 percent gives 35 '>' and 35 '='. The cells are clamped, the
    // printed number is not.
    int n = percent * 70 / 100;
    if (n < 0)
        n = 0;
    if (n > 70)
        n = 70;
    std::string bar = format("\r[%d%%]  ", percent);
    bar.append(size_t(n), '>');
    bar.append(size_t(70 - n), '=');
    // Deliberately without the log lock: the bar redraws one line in place.
    emitText(bar);
}

namespace Rez {
const char ccToUpperHexTable[17] = "0123456789ABCDEF";

// Appends to out without clearing it. With spacing, the bytes 1F A0 give "1F A0 ", the last blank
// included. The table needs 16 entries.
std::string &ToHex(const unsigned char *data, int count, std::string &out, bool spacing,
                   const char *table)
{
    for (int i = 0; i < count; ++i) {
        out.push_back(table[data[i] >> 4]);
        out.push_back(table[data[i] & 0x0F]);
        if (spacing)
            out.push_back(' ');
    }
    return out;
}
} // namespace Rez

unsigned char ConvertHexChar(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // A character that is no hex digit counts as 0, so callers get no sign of bad input.
    return 0;
}

// Drops every blank, inner ones too, which lets ConvertStringToHex read "1A 2B" as "1A2B"; tabs
// stay.
std::string &trim(std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ')
            out.push_back(c);
    s.swap(out);
    return s;
}

// byteCount is counted up from the caller's value, not reset. Digits beyond outSize bytes are
// dropped, and the result is true even then.
bool ConvertStringToHex(char *out, int outSize, const std::string &text, int &byteCount)
{
    std::string digits = text;
    trim(digits);
    const int len = int(digits.size());
    if (outSize > 0)
        memset(out, 0, size_t(outSize));
    int i = 0;
    for (; i < outSize && 2 * i + 1 < len; ++i) {
        out[i] = char(ConvertHexChar(uint8_t(digits[2 * i])) * 16
                      + ConvertHexChar(uint8_t(digits[2 * i + 1])));
        ++byteCount;
    }
    // An odd last digit becomes the high half of a byte: "1A2B3" gives 1A, 2B, 30.
    if ((len & 1) && i < outSize) {
        out[i] = char(ConvertHexChar(uint8_t(digits[len - 1])) << 4);
        ++byteCount;
    }
    return true;
}

char *StrCopyToAnsi(char *dest, const char *src)
{
    return strcpy(dest, src);
}

void showHelp(const char *name, const char *description)
{
    // Both forms put the colon in column 32 (with tabs of eight): 2 + 29 + 1 characters, or four
    // tabs on a new line.
    if (strlen(name) > 29)
        printLocked(format("  %s\n\t\t\t\t: %s\n", name, description));
    else
        printLocked(format("  %-29s : %s\n", name, description));
}

void showHelp(const std::wstring &name, const std::wstring &description)
{
    showHelp(narrow(name).c_str(), narrow(description).c_str());
}

void showGroup(const char *name)
{
    printLocked(format("%s ->\n", name));
}

void showGroup(const std::wstring &name)
{
    showGroup(narrow(name).c_str());
}

void showCmdLine(const std::wstring &text, bool ok)
{
    const std::string t = narrow(text);
    // 76 + 3 and 74 + 5 characters: both results end at column 79.
    printLocked(ok ? format("%-76sOK!\n", t.c_str()) : format("%-74sFail!\n", t.c_str()));
}

void Helper::compactString(std::wstring &s, wchar_t c)
{
    std::wstring out;
    for (wchar_t ch : s) {
        if (ch == c && !out.empty() && out.back() == c)
            continue;
        out.push_back(ch);
    }
    // Runs are already collapsed, so at most one c is left at each end: with a blank as c, "  a  b
    // " becomes "a b".
    if (!out.empty() && out.front() == c)
        out.erase(out.begin());
    if (!out.empty() && out.back() == c)
        out.pop_back();
    s.swap(out);
}

bool Helper::splitString(const std::wstring &source, std::wstring &left, std::wstring &right,
                         wchar_t separator)
{
    const size_t pos = source.find(separator);
    // Without a separator, right keeps its old content; the return value tells whether it was set.
    if (pos == std::wstring::npos) {
        left = source;
        return false;
    }
    left = source.substr(0, pos);
    right = source.substr(pos + 1);
    return true;
}

void Helper::splitCmdLine(const std::wstring &line, std::deque<std::wstring> &pieces,
                          wchar_t separator)
{
    pieces.clear();
    std::wstring rest = line;
    std::wstring left, right;
    while (splitString(rest, left, right, separator)) {
        pieces.push_back(left);
        rest = right;
    }
    // The rest after the last separator is kept even when empty: "a,,b" split at commas gives "a",
    // "", "b", and an empty line one empty piece.
    pieces.push_back(rest);
}

void Helper::stringReplace(std::wstring &s, wchar_t oldChar, wchar_t newChar)
{
    for (wchar_t &c : s)
        if (c == oldChar)
            c = newChar;
}

void Helper::_randFill(unsigned char *buffer, int width, int height)
{
    // The counters live on between calls, so a later call continues the ramps; each wraps from 255
    // to 0.
    static unsigned char r = 0, g = 0, b = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char *p = buffer + 3 * (y * width + x);
            // Three horizontal bands, one per colour byte: with height 6, rows 0-1 are band 0, 2-3
            // band 1, 4-5 band 2. The buffer needs 3 * width * height bytes.
            const int band = (y * 3) / (height > 0 ? height : 1);
            p[0] = band == 0 ? r++ : 0;
            p[1] = band == 1 ? g++ : 0;
            p[2] = band == 2 ? b++ : 0;
        }
    }
}

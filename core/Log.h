#pragma once

// Console log and small text utilities shared by the whole program.
//
// The program has one console: everything it prints (tagged log lines,
// plain lines, the flashing progress bar, the command-line help) goes through
// here, to standard output unless a sink has been installed (tests, benches).
//
// A log line is "[%-8s @ %4d] " (tag or "default", running counter), the
// message and a line feed, written whole under one global lock so that lines
// from several threads never interleave. The level is accepted and ignored.

#include <cstdarg>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

void addLog(int level, const char *tag, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void addLog(const char *tag, const char *format, ...) __attribute__((format(printf, 2, 3)));
void addLog(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
void addLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Plain console text, written exactly as formatted (no tag, no line feed
// added) under the same lock as the log lines.
void logPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Console progress bar used while flashing: "\r[%d%%]  " then 70 characters.
void doprogress(int percent);

namespace Rez {
extern const char ccToUpperHexTable[17];
std::string &ToHex(const unsigned char *data, int count, std::string &out, bool spacing,
                   const char *table);
}

unsigned char ConvertHexChar(unsigned char c);
std::string &trim(std::string &s);
bool ConvertStringToHex(char *out, int outSize, const std::string &text, int &byteCount);
char *StrCopyToAnsi(char *dest, const char *src);

void showHelp(const char *name, const char *description);
void showHelp(const std::wstring &name, const std::wstring &description);
void showGroup(const char *name);
void showGroup(const std::wstring &name);
void showCmdLine(const std::wstring &text, bool ok);

class Helper {
public:
    // Receives every piece of console text: each finished log line (line feed
    // included, 'logLine' true) and each plain text as printed. An empty sink
    // restores standard output. The sink is called under the log lock, except
    // for the progress bar.
    using LogSink = std::function<void(const char *text, size_t length, bool logLine)>;
    static void setLogSink(LogSink sink);

    static void addLog(const char *tag, const char *format, int level, va_list args);
    static void Sleep(int milliseconds);

    static void compactString(std::wstring &s, wchar_t c);
    static bool splitString(const std::wstring &source, std::wstring &left, std::wstring &right,
                            wchar_t separator);
    static void splitCmdLine(const std::wstring &line, std::deque<std::wstring> &pieces,
                             wchar_t separator);
    static void stringReplace(std::wstring &s, wchar_t oldChar, wchar_t newChar);
    static void _randFill(unsigned char *buffer, int width, int height);
};

#pragma once

#include <functional>

// Log lines of the shell, written to the console log (addLog) so that
// problems such as a missing image are always visible.
void kelumShellLog(const char *tag, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Tests observe the lines through a hook; it sees every line in addition to
// the normal output. An empty function removes it.
using KelumShellLogHook = std::function<void(const char *tag, const char *line)>;
void kelumSetShellLogHook(KelumShellLogHook hook);

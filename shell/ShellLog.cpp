/*
 * Formats a message once, cut to 1023 characters, for the hook if set and then the log.
 */
#include "ShellLog.h"

#include "Log.h"

#include <cstdarg>
#include <cstdio>

namespace {
KelumShellLogHook &hookRef()
{
    static KelumShellLogHook hook;
    return hook;
}
} // namespace

void kelumSetShellLogHook(KelumShellLogHook hook)
{
    hookRef() = std::move(hook);
}

void kelumShellLog(const char *tag, const char *format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (hookRef())
        hookRef()(tag, line);
    // Passed through "%s" so percent signs in the text stay literal.
    addLog(3, tag, "%s", line);
}

// The line-oriented control channel of the standalone simulator (see
// README.md for the command list). Kept in the library so that tests can run
// command lines in-process too.
#pragma once

#include <QString>

namespace kelumsim {

class SimController;

struct CommandResult {
    bool ok = true;
    bool quit = false;
    QString text;   // "ok", "ok <value>", or "error: <reason>"
};

CommandResult runCommand(SimController &sim, const QString &line);

QString commandHelp();

} // namespace kelumsim

// The console's core, apart from its window: the command registry with the console's commands,
// the captured log, and the running of command lines with their history. Works whether or not
// the window shows, so scripted lines (--console) run in every build.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_commands.h"
#include "console/console_log.h"
#include "console/gm_command.h"

namespace Tarn::GMConsole {

class DeveloperConsole final {
public:
    static constexpr std::size_t kHistoryLength = 100;

    DeveloperConsole();

    // Runs one command line as the tester typed it; "close" asks the window to close (the
    // return value), every other line writes what happened to the engine's log.
    bool runLine(std::string_view line);

    ConsoleCommands& commands() { return commands_; }
    ConsoleLog& log() { return log_; }
    const std::vector<std::string>& history() const { return history_; }
    // Completes the command name being typed: the one match, or the longest common start of
    // several (the matches are also logged, so the tester sees them).
    std::string complete(std::string_view typed) const;

private:
    ConsoleCommands commands_;
    ConsoleLog log_;
    GMCommand gmCommand_;
    std::vector<std::string> history_;
};

}  // namespace Tarn::GMConsole

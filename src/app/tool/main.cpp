// splashcanvas-tool: content and QA commands.
#include "app/tool/command_registry.h"

#include <algorithm>
#include <iostream>
#include <map>

namespace sctool {
// Builds the command line from a shared list of commands and runs the chosen one. The list is a
// function-local static, so it exists from the first call, even one made during static
// initialisation. main sorts it by name, lets each entry declare its options, parses, and runs the
// action whose subcommand was parsed.
std::vector<CommandInfo>& commandRegistry() {
    static std::vector<CommandInfo> registry;
    return registry;
}
}  // namespace sctool

int main(int argc, char** argv) {
    CLI::App app{"Splash Canvas content and QA commands"};
    app.require_subcommand(1);
    auto& registry = sctool::commandRegistry();
    std::sort(registry.begin(), registry.end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::map<CLI::App*, std::function<int()>> actions;
    for (auto& cmd : registry) {
        CLI::App* sub = app.add_subcommand(cmd.name, cmd.description);
        actions[sub] = cmd.setup(*sub);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A help request also arrives as a ParseError; exit prints the text and returns 0 for it.
        return app.exit(e);
    }
    for (auto& [sub, action] : actions) {
        if (sub->parsed()) return action();
    }
    return 2;
}

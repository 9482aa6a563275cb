// splashcanvas-tool: content and QA commands.
#include "app/tool/command_registry.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string>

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

namespace {

// The line refusing a first argument that names no command (or no command at all), with the
// commands there are; empty when the command is known or an option such as --help comes first.
std::string unknownCommand(int argc, char** argv, const std::vector<sctool::CommandInfo>& registry) {
    std::string names;
    bool known = false;
    const std::string first = argc > 1 ? argv[1] : "";
    for (const auto& cmd : registry) {
        names += (names.empty() ? "" : ", ") + cmd.name;
        known = known || cmd.name == first;
    }
    if (known || (!first.empty() && first.front() == '-')) return {};
    if (first.empty()) return "A command is required. Commands: " + names + " (--help for more)";
    return "Unknown command '" + first + "'. Commands: " + names + " (--help for more)";
}

}  // namespace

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
    if (const std::string unknown = unknownCommand(argc, argv, registry); !unknown.empty()) {
        std::cerr << unknown << "\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    for (auto& [sub, action] : actions) {
        if (!sub->parsed()) continue;
        // A command meets outside files and folders of every kind; whatever it throws is its
        // one-line reason, not an abort.
        try {
            return action();
        } catch (const std::exception& e) {
            std::cerr << "splashcanvas-tool " << sub->get_name() << ": " << e.what() << "\n";
            return 1;
        }
    }
    return 2;
}

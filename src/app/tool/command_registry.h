// The commands of splashcanvas-tool. Each command file registers itself with a static
// CommandRegistration, so adding a command means adding one file to this folder.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace sctool {

// Adds the command's options to `sub` and returns the action run when it is chosen; the action
// returns the process exit status.
using CommandSetup = std::function<std::function<int()>(CLI::App& sub)>;

struct CommandInfo {
    std::string name;
    std::string description;
    CommandSetup setup;
};

std::vector<CommandInfo>& commandRegistry();

struct CommandRegistration {
    CommandRegistration(std::string name, std::string description, CommandSetup setup) {
        commandRegistry().push_back({std::move(name), std::move(description), std::move(setup)});
    }
};

}  // namespace sctool

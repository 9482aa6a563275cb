// The publisher's service objects, placed once at launch into the scene the game starts with,
// whatever that scene is (the logo, a level, a demo screen), and kept across scene changes: the
// start-up with the build settings, the ad orchestrator, the user-property counters, the
// attribution tracker and the developer console.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

class GameInitialManager;

namespace app {

// The build-settings document among the resources, or none when it is missing or unreadable.
std::optional<std::string> readBuildSettings(const std::filesystem::path& resourceFolder);

// Adds the service objects to `engine`'s current scene (once: a second call finds them) and
// returns the start-up.
GameInitialManager& addPublisherServices(engine::Engine& engine);

// What every way of launching the game adds before its first frame: the services above, and the
// developer-console lines to run once they have started.
struct ConsoleLine {
    std::optional<double> atSeconds;  // of game time; none: as soon as the services have started
    std::string text;
};
void addLaunchServices(engine::Engine& engine, const std::vector<ConsoleLine>& consoleLines);

}  // namespace app

/*
 * Creates the service objects that live through the whole run and starts them in a fixed order.
 * addLaunchServices calls addPublisherServices, which returns an existing start-up or builds the
 * services, the console and then the start-up with its settings. Any console lines are then queued
 * behind a condition that waits for the start-up to finish.
 */
#include "app/scenes/publisher_services.h"

#include <fstream>
#include <sstream>

#include "ads/ad_helper.h"
#include "console/console_script.h"
#include "console/gm_command_mobile_console.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "services/apps_flyer_service.h"
#include "services/firebase_manager.h"
#include "services/game_initial_manager.h"
#include "services/user_properties_tracker.h"

namespace app {
namespace {

// A build-settings document is a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 1 << 20;

// A scene the game starts with may already hold one (the logo scene holds the orchestrator).
template <typename T>
void addSurvivor(const char* name) {
    // An object already being destroyed does not count, since it will soon be gone and the service
    // would go with it.
    for (engine::GameObject* existing : engine::Engine::current().world().allObjects()) {
        if (!existing->isBeingDestroyed() && existing->getComponent<T>()) return;
    }
    engine::GameObject& object = engine::GameObject::create(name);
    object.addComponent<T>();
    object.dontDestroyOnLoad();
}

}  // namespace

std::optional<std::string> readBuildSettings(const std::filesystem::path& resourceFolder) {
    const std::filesystem::path file = resourceFolder / GameInitialManager::kSettingPath;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size query reports a missing file through ec, and the second test turns away a path that
    // exists but is not a regular file, such as a folder.
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        engine::Log::warning("The build settings are missing: " + file.string());
        return std::nullopt;
    }
    // The limit is 1 << 20 = 1048576 bytes, and a file of exactly that size still passes. It is
    // checked before reading so that a huge file is never loaded.
    if (size > kMaxSettingsBytes) {
        engine::Log::error("The build settings are too large to be a settings document: " + file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the stream failed without reaching its end, which is the
    // case caught here.
    if (!in && !in.eof()) {
        engine::Log::error("The build settings could not be read: " + file.string());
        return std::nullopt;
    }
    return text.str();
}

GameInitialManager& addPublisherServices(engine::Engine& engine) {
    (void)engine;  // objects join the engine's current scene
    // Returning before anything is created keeps a second call from adding another set of objects.
    if (GameInitialManager* startup = GameInitialManager::Existing()) return *startup;
    // The service wrapper with every module switched on, as the scene editor sets it.
    engine::GameObject& firebaseObject = engine::GameObject::create("FirebaseManager");
    firebaseObject.dontDestroyOnLoad();
    auto& firebase = firebaseObject.addComponent<FirebaseManager>();
    firebase.enableFirebaseAnalytic = true;
    firebase.enableFirebaseRemoteConfig = true;
    firebase.enableFirebaseCloudMessage = true;
    addSurvivor<UserPropertiesTracker>("UserPropertiesTracker");
    addSurvivor<AppsFlyerService>("AppsFlyerService");
    addSurvivor<Vekora::Utils::AdHelper>("AdHelper");
    engine::GameObject& console = Tarn::GMConsole::addConsole(engine::Engine::current());
    engine::GameObject& holder = engine::GameObject::create("Startup");
    holder.dontDestroyOnLoad();
    // The scene editor's values are set before the start-up's handlers run.
    holder.setActive(false);
    auto& startup = holder.addComponent<GameInitialManager>();
    // Missing settings leave this empty, and the start-up is still created.
    startup.settingJson = readBuildSettings(engine.config().resourceFolder);
    startup.gmCommand = &console;
    // Must stay after both assignments, because switching the object on lets the component's
    // handlers run.
    holder.setActive(true);
    return startup;
}

void addLaunchServices(engine::Engine& engine, const std::vector<ConsoleLine>& consoleLines) {
    engine::Ref<GameInitialManager> startup = &addPublisherServices(engine);
    if (consoleLines.empty()) return;
    std::vector<Tarn::GMConsole::ConsoleScript::Line> lines;
    for (const auto& line : consoleLines) lines.push_back({line.atSeconds, line.text});
    // The condition outlives this function, so it holds a Ref by value. It is also true once the
    // start-up is gone, so the lines do not wait forever for an object that no longer exists.
    Tarn::GMConsole::addConsoleScript(std::move(lines),
                                      [startup] { return !startup || startup->ServiceStartFinished(); });
}

}  // namespace app

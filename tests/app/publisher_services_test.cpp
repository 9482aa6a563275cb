// The publisher's services start once at launch, whichever way the game is launched: a level
// (played to its result and retried), any named scene, and the objects a launch adds twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/pilot/scene_run.h"
#include "app/scenes/front_end_scenes.h"
#include "app/scenes/publisher_services.h"
#include "app_fixture.h"
#include "engine/core/world.h"
#include "services/game_initial_manager.h"
#include "utils/log_capture.h"

namespace {

constexpr const char* kServiceStart = "GameInitialManager->GameInitialManager:InitialService";

// Counts entries whose whole message equals `line`; a longer message that merely contains it does
// not count.
int countOf(const sctest::LogCapture& log, const std::string& line) {
    const auto entries = log.entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.message == line; }));
}

class LaunchTest : public sctest::AppTest {
public:
    // Runs once before the suite's first test. The base set-up comes first because the settings
    // file is written below assets().
    static void SetUpTestSuite() {
        AppTest::SetUpTestSuite();
        const auto folder = assets() / "Resources" / "BuildGame";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "BuildSetting.json") << R"({"enable_log_analytics": true})";
    }
};

TEST_F(LaunchTest, ALevelLaunchStartsTheServicesOnceThroughRetries) {
    // The capture is created before the run so that it covers the launch as well as the retry.
    sctest::LogCapture log;
    app::LevelRunOptions options = runOptions();
    options.prepare = [](engine::Engine& e) {
        sctest::quickAds(e);
        app::addLaunchServices(e, {{std::nullopt, "Quality 2"}});
    };
    // The counter also limits the hook to one reload: the result may show for many frames, and
    // again after the retry.
    int reloads = 0;
    options.afterFrame = [&](engine::Engine& e, GameViewController* level) {
        // Once the result shows, the level is played again (the scene is loaded anew).
        if (reloads == 0 && app::resultShown(level)) {
            ++reloads;
            e.loadScene(app::kGameScene);
        }
    };
    options.frames = 60 * 12;
    app::runLevel(options);
    // Without this check a run that never reached its result would pass the count of one service
    // start below.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(countOf(log, kServiceStart), 1);
    EXPECT_EQ(countOf(log, "Quality now set to: Simple (2)"), 1) << "a console line runs once, after the start";
}

TEST_F(LaunchTest, ASceneLaunchStartsTheServicesOnce) {
    sctest::LogCapture log;
    app::SceneRunOptions options;
    options.scene = app::kMenuScene;
    options.seconds = 3.0;
    options.assetsDir = assets();
    options.addScenes = [](engine::Engine& e) { app::addMenuScenes(e); };
    // The empty list means that this launch has no console lines to run.
    options.prepare = [](engine::Engine& e) { app::addLaunchServices(e, {}); };
    ASSERT_TRUE(app::runScene(options).ran);
    EXPECT_EQ(countOf(log, kServiceStart), 1);
}

TEST_F(LaunchTest, AddingTheServicesTwiceKeepsOneStartup) {
    startScene();
    // The returned references are compared by address. The loop below then searches the whole
    // world, since a stray second component would not show in that comparison.
    GameInitialManager& first = app::addPublisherServices(engine());
    GameInitialManager& second = app::addPublisherServices(engine());
    EXPECT_EQ(&first, &second);
    int startups = 0;
    for (engine::GameObject* o : engine().world().allObjects()) startups += o->getComponent<GameInitialManager>() ? 1 : 0;
    EXPECT_EQ(startups, 1);
}

}  // namespace

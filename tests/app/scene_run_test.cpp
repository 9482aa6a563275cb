// A named scene run headless for a stretch of game time, as `--headless --scene NAME` does.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/pilot/scene_run.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "support/temp_dir.h"

namespace {

// The counter is static because the scene creates the component itself and the test holds no
// pointer to it. It keeps its value between runs, so a test must set it to zero first.
struct FrameCounter final : engine::Behaviour {
    static inline int updates = 0;
    void update() override { ++updates; }
};

void addCountingScene(engine::Engine& engine) {
    engine.scenes().add("Counting", [](engine::Engine&) {
        engine::GameObject::create("Counter").addComponent<FrameCounter>();
    });
    // An empty second scene, so that the refusal below has more than one name to list.
    engine.scenes().add("Other", [](engine::Engine&) {});
}

TEST(SceneRun, RunsTheNamedSceneForItsGameTime) {
    sctest::TempDir data;
    FrameCounter::updates = 0;
    app::SceneRunOptions options;
    options.scene = "Counting";
    options.seconds = 2.0;
    options.writableFolder = data.path();
    options.addScenes = addCountingScene;
    const app::SceneRunReport report = app::runScene(options);
    ASSERT_TRUE(report.ran) << report.error;
    // The small tolerance allows for rounding when frame times are added up to 2.0.
    EXPECT_GE(report.simulatedSeconds, 2.0 - 1e-6);
    EXPECT_LT(report.simulatedSeconds, 2.1) << "the run stops once its time is up";
    EXPECT_EQ(FrameCounter::updates, report.frames) << "the scene's behaviours ran every frame";
}

TEST(SceneRun, AnUnknownSceneIsRefusedWithTheKnownNames) {
    app::SceneRunOptions options;
    options.scene = "Nowhere";
    options.addScenes = addCountingScene;
    const app::SceneRunReport report = app::runScene(options);
    // An unknown name is reported through `ran` and `error`, and the text must hold both the name
    // asked for and the known ones.
    EXPECT_FALSE(report.ran);
    EXPECT_NE(report.error.find("Nowhere"), std::string::npos) << report.error;
    EXPECT_NE(report.error.find("Counting, Other"), std::string::npos) << report.error;
}

}  // namespace

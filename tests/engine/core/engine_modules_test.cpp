#include "engine/core/engine.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>* hookLog = nullptr;

// A module made on first use by another module's hook, as the service stand-ins are.
struct Late final : engine::EngineModule {
    void beginFrame() override { hookLog->push_back("late begin"); }
    void endFrame() override { hookLog->push_back("late end"); }
};

// Adds many modules from inside its own hook, so that the engine's list of modules grows (and
// moves) while the engine walks it.
struct Spawner final : engine::EngineModule {
    explicit Spawner(engine::Engine& e) : engine(e) {}
    void beginFrame() override {
        hookLog->push_back("spawner begin");
        if (spawned) return;
        spawned = true;
        engine.findOrAddModule<Late>();
        for (int i = 0; i < 64; ++i) engine.addModule(std::make_unique<engine::EngineModule>());
    }
    engine::Engine& engine;
    bool spawned = false;
};

class EngineModulesTest : public sctest::EngineTest {};

TEST_F(EngineModulesTest, AModuleAddedDuringAHookJoinsAtOnce) {
    std::vector<std::string> log;
    hookLog = &log;
    engine().addModule(std::make_unique<Spawner>(engine()));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"spawner begin", "late begin", "late end"}))
        << "the late module takes part in the rest of the frame it was added in";
    EXPECT_EQ(&engine().findOrAddModule<Late>(), engine().findModule<Late>()) << "found, not made again";
    hookLog = nullptr;
}

TEST_F(EngineModulesTest, FreshStartHooksRunForEveryNewEngine) {
    static int resets = 0;
    static const bool registered = [] {
        engine::Engine::addFreshStartHook([] { ++resets; });
        return true;
    }();
    (void)registered;
    const int before = resets;
    restartEngine();
    restartEngine();
    EXPECT_EQ(resets, before + 2);
}

}  // namespace

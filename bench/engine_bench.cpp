// The engine's cost per frame with 0 and with 1000 behaviours, and per fixed step with 100 moving
// bodies, on the headless backend.
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Writes a different yaw on each update, so a measured frame includes a real transform change per
// object and not just the virtual call.
class Spinner final : public engine::Behaviour {
public:
    void update() override { transform().setLocalEulerAngles({0, angle += 1.0f, 0}); }
    float angle = 0;
};

std::unique_ptr<engine::Engine> makeEngine() {
    engine::EngineConfig config;
    config.writableFolder = std::filesystem::temp_directory_path() / "sc-engine-bench";
    config.logToFile = false;
    return engine::headless::makeEngine(config);
}

void BM_FrameWithBehaviours(benchmark::State& state) {
    auto engine = makeEngine();
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::create("o").addComponent<Spinner>();
    // Two untimed frames keep the first-frame work of the new objects out of the measured loop.
    engine->runFrames(2);
    for (auto _ : state) engine->runFrame();
    state.SetLabel(std::to_string(state.range(0)) + " behaviours");
}
// The run with 0 gives the bare frame; the difference between the two runs, divided by 1000, is
// the cost of one behaviour.
BENCHMARK(BM_FrameWithBehaviours)->Arg(0)->Arg(1000);

void BM_FixedStepWith100MovingBodies(benchmark::State& state) {
    auto engine = makeEngine();
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& wall = engine::GameObject::create("wall");
        // Centres at x = -9, -3, 3 and 9 with a width of 5 leave gaps one unit wide around x = -6,
        // 0 and 6.
        wall.transform().setPosition({static_cast<float>(i * 6 - 9), 0, 40});
        wall.addComponent<engine::BoxCollider>().size = {5, 20, 0.1f};
    }
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < 100; ++i) {
        engine::GameObject& ball = engine::GameObject::create("ball");
        // A 10 x 10 grid one unit apart: ball 37 starts at x = 2, y = -2.
        ball.transform().setPosition(
            {static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0});
        ball.addComponent<engine::SphereCollider>().radius = 0.15f;
        auto& rb = ball.addComponent<engine::Rigidbody>();
        rb.setVelocity({0.1f * static_cast<float>(i % 7), 0, 20});
        // The timed loop reuses these pointers, so no ball may be destroyed while it runs.
        bodies.push_back(&rb);
    }
    auto& physics = engine->module<engine::PhysicsModule>();
    int steps = 0;
    for (auto _ : state) {
        // Steps the module directly, which leaves the rest of the frame out of the timing.
        physics.fixedStep();
        // The reset is timed too, but its cost is spread over 150 steps.
        if (++steps % 150 == 0) {
            // Send the balls back so they keep flying and hitting the walls.
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                bodies[i]->transform().setPosition(
                    {static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0});
                bodies[i]->setVelocity({0.1f * static_cast<float>(i % 7), 0, 20});
            }
        }
    }
}
BENCHMARK(BM_FixedStepWith100MovingBodies);

}  // namespace

BENCHMARK_MAIN();

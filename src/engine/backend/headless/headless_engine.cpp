#include "engine/backend/headless/headless_engine.h"

namespace engine::headless {

void addStandardModules(Engine& /*engine*/) {}

std::unique_ptr<Engine> makeEngine(EngineConfig config) {
    config.headless = true;
    config.wallClock = false;
    auto engine = std::make_unique<Engine>(std::move(config));
    addStandardModules(*engine);
    return engine;
}

}  // namespace engine::headless

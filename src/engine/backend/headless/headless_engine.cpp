#include "engine/backend/headless/headless_engine.h"

#include "engine/render/render_module.h"

namespace engine::headless {

void addStandardModules(Engine& engine) {
    if (!engine.findModule<RenderModule>()) engine.addModule(std::make_unique<RenderModule>());
}

std::unique_ptr<Engine> makeEngine(EngineConfig config) {
    config.headless = true;
    config.wallClock = false;
    auto engine = std::make_unique<Engine>(std::move(config));
    addStandardModules(*engine);
    return engine;
}

}  // namespace engine::headless

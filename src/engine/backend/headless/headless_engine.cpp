#include "engine/backend/headless/headless_engine.h"

#include "engine/audio/audio_module.h"
#include "engine/io/stored_settings.h"
#include "engine/io/web_request.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/render/texture_resources.h"

namespace engine::headless {
namespace {
template <typename M>
void addOnce(Engine& engine) {
    if (!engine.findModule<M>()) engine.addModule(std::make_unique<M>());
}
}  // namespace

void addStandardModules(Engine& engine) {
    addOnce<StoredSettingsModule>(engine);
    addOnce<WebRequestModule>(engine);
    addOnce<TextureResources>(engine);
    addOnce<PhysicsModule>(engine);
    addOnce<AudioModule>(engine);
    addOnce<RenderModule>(engine);
}

std::unique_ptr<Engine> makeEngine(EngineConfig config) {
    config.headless = true;
    config.wallClock = false;
    auto engine = std::make_unique<Engine>(std::move(config));
    addStandardModules(*engine);
    return engine;
}

}  // namespace engine::headless

/*
 * Builds an engine that runs without a window or wall clock, and equips any engine with the
 * standard modules. makeEngine forces the two configuration flags, creates the engine and hands it
 * to addStandardModules, which another backend can also call on its own engine. That step first
 * registers the process-wide animation channels, then adds the modules in a fixed order, skipping
 * those already present.
 */
#include "engine/backend/headless/headless_engine.h"

#include "engine/animation/animation_channels.h"
#include "engine/audio/audio_module.h"
#include "engine/core/game_object.h"
#include "engine/input/input_module.h"
#include "engine/io/stored_settings.h"
#include "engine/io/web_request.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/render/texture_resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"

namespace engine::headless {
namespace {

// A module added earlier is kept, so a caller can install its own first, and a repeated call adds
// nothing.
template <typename M>
void addOnce(Engine& engine) {
    if (!engine.findModule<M>()) engine.addModule(std::make_unique<M>());
}

// Interface graphics take part in animations through two named channels.
void registerInterfaceChannels() {
    // The static initialiser runs once per process, however many engines are made.
    static const bool done = [] {
        // The result tells whether the object had a Graphic to write to.
        AnimationChannels::registerColor("Graphic.color", [](GameObject& o, const Color& c) {
            auto* g = o.getComponent<Graphic>();
            if (g) g->color = c;
            return g != nullptr;
        });
        AnimationChannels::registerFloat("Graphic.alpha", [](GameObject& o, float a) {
            auto* g = o.getComponent<Graphic>();
            if (g) g->color.a = a;
            return g != nullptr;
        });
        return true;
    }();
    (void)done;
}

}  // namespace

void addStandardModules(Engine& engine) {
    registerInterfaceChannels();
    addOnce<StoredSettingsModule>(engine);
    addOnce<WebRequestModule>(engine);
    addOnce<TextureResources>(engine);
    addOnce<InputModule>(engine);
    addOnce<PhysicsModule>(engine);
    addOnce<AudioModule>(engine);
    addOnce<RenderModule>(engine);
    // After drawing, so the interface layer draws over the scene from the first screenshot on.
    addOnce<UiModule>(engine);
}

// The caller's values for these two flags are overwritten.
std::unique_ptr<Engine> makeEngine(EngineConfig config) {
    config.headless = true;
    config.wallClock = false;
    auto engine = std::make_unique<Engine>(std::move(config));
    addStandardModules(*engine);
    return engine;
}

}  // namespace engine::headless

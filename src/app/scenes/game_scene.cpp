#include "app/scenes/game_scene.h"

#include <string>

#include "app/scenes/game_scene_parts.h"
#include "app/scenes/scene_building.h"
#include "app/scenes/shot_statistics.h"
#include "engine/physics/physics_module.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/texture_scaler.h"

namespace app {
namespace {

constexpr int kSplashShapes = 7;
// Cloud textures are a few hundred pixels wide; their splash shapes are used at their own size.
constexpr int kCloudSplashSize = 56;

void wireAiming(GameInputManager& aiming, const WorldParts& w, const InterfaceParts& ui) {
    aiming.camera = w.camera;
    aiming.joystick = ui.joystick;
    aiming.drawingSurface = w.drawingSurface;
    aiming.cannonBarrel = w.cannonBarrel;
    aiming.crossHair = ui.crosshair;
    aiming.canvas = ui.root;
    aiming.chibiman = w.chibiman;
}

void wireLevel(GameViewController& level, const WorldParts& w, const InterfaceParts& ui, Templates t,
               GameInputManager& aiming) {
    level.lightSource = ui.lightSource;
    level.maskTexture = w.maskTexture;
    level.spriteMask = w.spriteMask;
    level.mainImage = w.mainImage;
    level.percentCoveredText = ui.percentCovered;
    level.joystick = ui.joystickObject;
    level.crosshair = ui.crosshair;
    level.chibiman = w.chibiman;
    level.bulletTemplate = std::move(t.bullet);
    level.splashParticlesTemplate = std::move(t.splashParticles);
    level.locatorTemplate = std::move(t.locator);
    level.birdLRTemplate = std::move(t.birdLR);
    level.birdRLTemplate = std::move(t.birdRL);
    level.inputManager = &aiming;
    level.musicSource = w.music;
    level.paintBallTank = w.paintBallTank;
    level.confettiParticleSystem1 = w.confetti[0];
    level.confettiParticleSystem2 = w.confetti[1];
    level.confettiParticleSystem3 = w.confetti[2];
    level.confettiParticleSystem4 = w.confetti[3];
    level.instructionsPanel = ui.instructionsPanel;
    level.instructionsImage = ui.instructionsImage;
    level.instructionsHand = ui.instructionsHand;
    level.successSound = w.successSound;
    level.failureSound = w.failureSound;
    level.dropSound = w.dropSound;
    level.fireworksSound = w.fireworksSound;
    level.scoreOverlay = ui.scoreOverlay;
    level.homeButton = ui.homeButton;
    level.retryButton = ui.retryButton;
    level.resultButton = ui.resultButton;
    level.nextSongButton = ui.nextSongButton;
    level.nextSongLabel = ui.nextSongLabel;
}

void buildGameScene(engine::Engine& engine) {
    // Balls pass through each other; they meet only the canvas and the clouds.
    if (auto* physics = engine.findModule<engine::PhysicsModule>()) {
        physics->world().setLayersCollide(layout::kBallLayer, layout::kBallLayer, false);
    }
    const SceneArt art = loadSceneArt();
    const WorldParts world = buildWorld(art);
    const InterfaceParts ui = buildInterface();

    engine::GameObject& controllers = build::object("GameViewController", nullptr);
    auto& statistics = controllers.addComponent<ShotStatistics>();
    auto& aiming = controllers.addComponent<GameInputManager>();
    wireAiming(aiming, world, ui);
    auto& level = controllers.addComponent<GameViewController>();
    wireLevel(level, world, ui, makeTemplates(art, statistics), aiming);
}

}  // namespace

SceneArt loadSceneArt() {
    SceneArt art;
    for (int i = 0; i < kSplashShapes; ++i) {
        const auto seed = static_cast<unsigned>(i + 1);
        art.splashes.push_back(art::textureOr("Game/Splashes/splash_" + std::to_string(i),
                                              [seed] { return art::splash(256, seed); }));
    }
    for (const auto& shape : art.splashes) {
        art.cloudSplashes.push_back(TextureScaler::scaled(*shape, kCloudSplashSize, kCloudSplashSize));
    }
    art.initialMask = art::textureOr("Game/initial_mask", [] { return art::initialMask(512, 5); });
    art.cloud = art::textureOr("Game/cloud", [] { return art::cloud(300, 170, 7); });
    art.softDot = art::softDot(64);
    art.confetti = art::textureOr("Game/confetti", [] { return art::solid(engine::Color::white()); });
    art.locator = art::textureOr("Game/locator", [] { return art::ring(128, 14.0f); });
    art.bird = art::textureOr("Game/bird", [] { return art::bird(96); });
    return art;
}

void addGameScene(engine::Engine& engine) {
    engine.scenes().add(kGameScene, buildGameScene);
}

}  // namespace app

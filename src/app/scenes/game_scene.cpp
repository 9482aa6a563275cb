/*
 * Registers a builder that assembles one playable level when the engine runs it. The builder loads
 * the shared pictures, then makes the world and the interface, each returned as a struct of plain
 * pointers. Last it puts the statistics, aiming, level and pause components on one controllers
 * object and copies those pointers into them. The order matters: the level needs the aiming's
 * address and templates made with the statistics, and the pause needs the level.
 */
#include "app/scenes/game_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/scenes/game_scene_parts.h"
#include "app/scenes/scene_building.h"
#include "app/scenes/shot_statistics.h"
#include "engine/physics/physics_module.h"
#include "engine/render/texture_resources.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/level_pause.h"
#include "gameplay/texture_scaler.h"

namespace app {
namespace {

constexpr int kSplashShapes = 7;
// Cloud textures are a few hundred pixels wide; their splash shapes are used at their own size.
constexpr int kCloudSplashSize = 64;

void wireAiming(GameInputManager& aiming, const WorldParts& w, const InterfaceParts& ui) {
    aiming.camera = w.camera;
    aiming.joystick = ui.joystick;
    aiming.drawingSurface = w.drawingSurface;
    aiming.cannonBarrel = w.cannonBarrel;
    aiming.crossHair = ui.crosshair;
    // The interface's root, not the painted canvas: that one is the drawing surface above.
    aiming.canvas = ui.root;
    aiming.chibiman = w.chibiman;
}

// Takes the templates by value so they can be moved into the level. The rest are borrowed
// pointers, valid only as long as the world's and the interface's objects.
void wireLevel(GameViewController& level, const WorldParts& w, const InterfaceParts& ui, Templates t,
               GameInputManager& aiming) {
    level.lightSource = ui.lightSource;
    level.maskTexture = w.maskTexture;
    level.spriteMask = w.spriteMask;
    level.mainImage = w.mainImage;
    level.percentCoveredText = ui.percentCovered;
    // The level gets the object, while the aiming holds the FixedJoystick component that sits on
    // it.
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
        // Set on the physics world, not on an object of this scene, so each build sets it again to
        // the same value. Without a physics module the scene is still built.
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
    auto& pause = controllers.addComponent<LevelPause>();
    pause.level = &level;
    pause.panel = ui.pausePanel;
    pause.resumeButton = ui.resumeButton;
    pause.retryButton = ui.pauseRetryButton;
    pause.homeButton = ui.pauseHomeButton;
    pause.backKey = ui.exitBackKey;
}

// A small copy of a splash shape from its mipmap chain (clouds use their shapes at their own size).
art::TexturePtr smallCopy(const art::TexturePtr& shape) {
    // Level 0 is the full picture and each level halves the one before, so the first that fits is
    // the largest that fits: from 256 x 256 the levels 256 and 128 are passed over and 64 is
    // copied. A shape that already fits is copied whole.
    for (int level = 0; level < shape->mipmapCount(); ++level) {
        const engine::MipLevel mip = shape->mipLevel(level);
        if (std::max(mip.width, mip.height) > kCloudSplashSize) continue;
        auto small = std::make_shared<engine::Texture2D>(mip.width, mip.height);
        small->setPixels(shape->getPixels(level));
        small->apply();
        return small;
    }
    // Reached when no level is small enough, as for a 256-pixel texture with level 0 alone. The
    // target is 64 x 64 whatever the shape's proportions.
    return TextureScaler::scaled(*shape, kCloudSplashSize, kCloudSplashSize);
}

// The level's pictures, decoded side by side before the loads below ask for them one by one.
std::vector<std::string> sceneArtPictures() {
    // The names have to match those asked for in loadSceneArt. hand_pointer is the exception: the
    // interface loads it itself.
    std::vector<std::string> paths;
    for (int i = 0; i < kSplashShapes; ++i) paths.push_back("Game/Splashes/splash_" + std::to_string(i));
    // The count comes from the array's type, 4, giving confetti_0 to confetti_3, so it follows if
    // the array grows.
    for (std::size_t i = 0; i < SceneArt{}.confetti.size(); ++i) paths.push_back("Game/confetti_" + std::to_string(i));
    for (const char* name : {"initial_mask", "cloud", "droplet", "spark", "locator", "bird_left_to_right",
                             "bird_right_to_left", "character", "cannon_base", "paint_ball", "easel",
                             "canvas_frame", "hand_pointer"}) {
        paths.push_back(std::string("Game/") + name);
    }
    return paths;
}

}  // namespace

SceneArt loadSceneArt() {
    engine::TextureResources::preload(sceneArtPictures());
    SceneArt art;
    for (int i = 0; i < kSplashShapes; ++i) {
        const auto seed = static_cast<unsigned>(i + 1);
        art.splashes.push_back(art::textureOr("Game/Splashes/splash_" + std::to_string(i),
                                              [seed] { return art::splash(256, seed); }));
    }
    for (const auto& shape : art.splashes) art.cloudSplashes.push_back(smallCopy(shape));
    art.initialMask = art::textureOr("Game/initial_mask", [] { return art::initialMask(512, 5); });
    art.cloud = art::textureOr("Game/cloud", [] { return art::cloud(256, 160, 7); });
    // Has to come before the droplet and the spark: their fallbacks return art.softDot, which
    // would still be null if this line stood below them.
    art.softDot = art::standIn("softDot", [] { return art::softDot(64); });
    art.droplet = art::textureOr("Game/droplet", [&art] { return art.softDot; });
    art.spark = art::textureOr("Game/spark", [&art] { return art.softDot; });
    for (std::size_t i = 0; i < art.confetti.size(); ++i) {
        art.confetti[i] = art::textureOr("Game/confetti_" + std::to_string(i),
                                         [] { return art::solid(engine::Color::white()); });
        // A piece is a few pixels across: one mipmap level looks the same as a blend of two and
        // reads half the texels, for hundreds of pieces a frame.
        art.confetti[i]->setFilterMode(engine::FilterMode::Bilinear);
    }
    art.locator = art::textureOr("Game/locator", [] { return art::ring(128, 14.0f); });
    art.birdLeftToRight = art::textureOr("Game/bird_left_to_right", [] { return art::bird(96); });
    art.birdRightToLeft = art::textureOr("Game/bird_right_to_left", [] { return art::bird(96); });
    // These five have no drawn fallback and may be null, so whoever uses them must check first.
    art.character = art::optionalTexture("Game/character");
    art.cannonBase = art::optionalTexture("Game/cannon_base");
    art.paintBall = art::optionalTexture("Game/paint_ball");
    art.easel = art::optionalTexture("Game/easel");
    art.frame = art::optionalTexture("Game/canvas_frame");
    return art;
}

void addGameScene(engine::Engine& engine) {
    // Hands over the function itself; nothing is loaded or built here. The front end names this
    // scene through its own constant, kGameSceneName, so the two texts must stay equal.
    engine.scenes().add(kGameScene, buildGameScene);
}

}  // namespace app

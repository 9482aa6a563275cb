// The pieces of the game scene as its builders hand them to each other: the shared pictures, the
// scene objects the level and the aiming refer to, the interface, and the object templates.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/scenes/scene_art.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/text.h"
#include "gameplay/mask_texture.h"

namespace app {

class ShotStatistics;

// Pictures used by more than one part, loaded (or drawn) once per level.
// The optional ones are null when the content lacks them; the scene then builds a stand-in.
struct SceneArt {
    std::vector<art::TexturePtr> splashes;       // the mask's splash shapes, full size
    std::vector<art::TexturePtr> cloudSplashes;  // small copies for painting clouds
    art::TexturePtr initialMask;
    art::TexturePtr cloud;
    art::TexturePtr softDot;
    art::TexturePtr droplet;
    art::TexturePtr spark;
    std::array<art::TexturePtr, 4> confetti;
    art::TexturePtr locator;
    art::TexturePtr birdLeftToRight;
    art::TexturePtr birdRightToLeft;
    art::TexturePtr character;   // optional
    art::TexturePtr cannonBase;  // optional
    art::TexturePtr paintBall;   // optional
    art::TexturePtr easel;       // optional
    art::TexturePtr frame;       // optional: a frame whose opening is the canvas at 2 units per 100 px
};

SceneArt loadSceneArt();

struct WorldParts {
    engine::GameObject* camera = nullptr;
    engine::GameObject* drawingSurface = nullptr;
    engine::GameObject* mainImage = nullptr;
    engine::SpriteMask* spriteMask = nullptr;
    MaskTexture* maskTexture = nullptr;
    engine::GameObject* cannonBarrel = nullptr;
    engine::GameObject* chibiman = nullptr;
    engine::GameObject* paintBallTank = nullptr;
    engine::AudioSource* music = nullptr;
    std::array<engine::GameObject*, 4> confetti{};
    engine::GameObject* successSound = nullptr;
    engine::GameObject* failureSound = nullptr;
    engine::GameObject* dropSound = nullptr;
    engine::GameObject* fireworksSound = nullptr;
};

struct InterfaceParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* lightSource = nullptr;
    engine::GameObject* crosshair = nullptr;
    engine::GameObject* joystickObject = nullptr;
    engine::FixedJoystick* joystick = nullptr;
    engine::Text* percentCovered = nullptr;
    engine::GameObject* instructionsPanel = nullptr;
    engine::GameObject* instructionsImage = nullptr;
    engine::GameObject* instructionsHand = nullptr;
    engine::GameObject* scoreOverlay = nullptr;
    engine::GameObject* homeButton = nullptr;
    engine::GameObject* retryButton = nullptr;
    engine::GameObject* resultButton = nullptr;
    engine::GameObject* nextSongButton = nullptr;
    engine::GameObject* nextSongLabel = nullptr;
    // The pause panel (a desktop addition) and the exit button's back key it takes Escape from.
    engine::GameObject* pausePanel = nullptr;
    engine::Button* resumeButton = nullptr;
    engine::Button* pauseRetryButton = nullptr;
    engine::Button* pauseHomeButton = nullptr;
    engine::Behaviour* exitBackKey = nullptr;
};

struct Templates {
    engine::ObjectTemplate bullet;
    engine::ObjectTemplate splashParticles;
    engine::ObjectTemplate locator;
    engine::ObjectTemplate birdLR;
    engine::ObjectTemplate birdRL;
};

WorldParts buildWorld(const SceneArt& art);
InterfaceParts buildInterface();
Templates makeTemplates(const SceneArt& art, ShotStatistics& statistics);

}  // namespace app

// The loading scene: bouncing paint drops and a filling bar for two seconds, then a fade to the
// menu.
#include "frontend/loading_scene.h"
#include "app/scenes/front_end_scenes.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"
#include "engine/animation/animation_clip.h"

#include <cmath>
#include <memory>
#include <vector>

namespace app {
namespace {

using engine::GameObject;

constexpr float kBounceSeconds = 0.9f;

// One drop's hop: up and down once per cycle, each drop a third of a cycle after the last.
std::shared_ptr<engine::AnimationClip> bounce(int drop) {
    auto clip = std::make_shared<engine::AnimationClip>("Bounce", kBounceSeconds, engine::WrapMode::Loop);
    std::vector<engine::FloatKey> keys;
    constexpr int steps = 12;
    // The inclusive end gives 13 keys, so the last one falls on the clip's full 0.9 seconds.
    for (int i = 0; i <= steps; ++i) {
        const float t = kBounceSeconds * static_cast<float>(i) / steps;
        // The offset decides where a drop starts. Drop 0 starts at the bottom and peaks at key 6
        // (0.45 s); drop 1 starts at phase -1/3, about 34.6 units up, lands at key 4 and peaks at
        // key 10.
        const float phase = static_cast<float>(i) / steps - static_cast<float>(drop) / 3.0f;
        // The absolute value makes the negative half of the sine a hop as well. It repeats every
        // whole phase, so the first and last keys match and the loop has no jump.
        const float height = std::abs(std::sin(phase * 3.14159265f));
        keys.push_back({t, 40.0f * height});
    }
    clip->addFloatTrack({"", engine::AnimatedProperty::LocalPositionY}, std::move(keys));
    return clip;
}

void addDrops(GameObject& canvas) {
    const engine::Color colors[] = {art::kCoral, art::kYellow, art::kTeal};
    GameObject& row = ui::object("Drops", canvas, ui::at({0.5f, 0.5f}, {0, 40}, {300, 120}));
    for (int i = 0; i < 3; ++i) {
        // The clip drives the drop's own local Y, so the fixed place in the row, x at -90, 0 or
        // 90, belongs to a holder that is not animated.
        GameObject& holder =
            ui::object("DropHolder", row, ui::at({0.5f, 0.0f}, {-90.0f + 90.0f * i, 40}, {64, 64}));
        auto& drop = ui::image("Drop", holder, ui::stretched(), art::sprite(art::kPaintDrop), colors[i]);
        auto& animator = drop.gameObject().addComponent<engine::Animator>();
        animator.addState("Bounce", bounce(i));
    }
}

void addBar(GameObject& canvas) {
    auto& track = ui::image("Bar", canvas, ui::at({0.5f, 0.5f}, {0, -130}, {420, 28}),
                            art::sprite(art::kBarTrack), engine::Color(1, 1, 1, 0.45f));
    // The left-centre pivot keeps the left end still, so the growing X scale fills the bar
    // rightwards.
    ui::Place left{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {420, 28}};
    auto& fill =
        ui::image("Fill", track.gameObject(), left, art::sprite(art::kBarTrack), engine::Color::white());
    // The length covers the wait and the fade-out, so the bar is still filling while the scene
    // fades; clamping then holds it full.
    auto grow = std::make_shared<engine::AnimationClip>(
        "Fill", LoadingScene::kWaitSeconds + ui::kFadeOutSeconds, engine::WrapMode::ClampForever);
    // Starting at 0.04 shows a sliver of about 17 of the 420 units instead of an empty track.
    grow->addFloatTrack({"", engine::AnimatedProperty::LocalScaleX},
                        {{0.0f, 0.04f}, {LoadingScene::kWaitSeconds + ui::kFadeOutSeconds, 1.0f}},
                        engine::Interpolation::EaseInOut);
    fill.gameObject().addComponent<engine::Animator>().addState("Fill", grow);
}

}  // namespace

void addLoadingScene(engine::Engine& engine) {
    engine.scenes().add(kLoadingScene, [](engine::Engine&) {
        ui::camera(engine::Color(0.5f, 0.6f, 0.95f, 1));
        GameObject& canvas = ui::canvas("LoadingCanvas");
        ui::image("Background", canvas, ui::stretched(), art::sprite(art::kMenuBackground));
        ui::shadowedLabel("Title", canvas, ui::at({0.5f, 0.5f}, {0, 250}, {680, 100}), "Splash Canvas", 72,
                          engine::Color::white());
        addDrops(canvas);
        ui::label("Loading", canvas, ui::at({0.5f, 0.5f}, {0, -70}, {600, 50}), "Loading...", 34,
                  engine::Color::white(), engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
        addBar(canvas);

        engine::Animator& fade = ui::sceneFade(kMenuScene, engine::Color::white(), true);
        GameObject::create("LoadingScene").addComponent<LoadingScene>().fadeController = &fade;
    });
}

}  // namespace app

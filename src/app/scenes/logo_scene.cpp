// The logo scene: the game's mark on a cream page for a second, then a fade to the loading scene.
#include "ads/ad_helper.h"
#include "frontend/logo_scene.h"
#include "app/scenes/front_end_scenes.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"

namespace app {

void addLogoScene(engine::Engine& engine) {
    engine.scenes().add(kLogoScene, [](engine::Engine&) {
        using engine::GameObject;
        ui::camera(art::kCream);
        // The ad orchestrator, for the whole run: the start-up (added at launch, whatever the first
        // scene) initialises it.
        GameObject& ads = GameObject::create("AdHelper");
        ads.addComponent<Vekora::Utils::AdHelper>();
        ads.dontDestroyOnLoad();

        GameObject& canvas = ui::canvas("LogoCanvas");
        ui::image("Background", canvas, ui::stretched(), nullptr, art::kCream);
        ui::image("Logo", canvas, ui::at({0.5f, 0.5f}, {0, 150}, {360, 360}), art::sprite(art::kLogo))
            .preserveAspect = true;
        ui::label("Title", canvas, ui::at({0.5f, 0.5f}, {0, -110}, {680, 100}), "Splash Canvas", 76,
                  art::kInk, engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
        ui::label("Tagline", canvas, ui::at({0.5f, 0.5f}, {0, -180}, {680, 50}), "Paint the music", 32,
                  art::kSoftInk);

        engine::Animator& fade = ui::sceneFade(kLoadingScene, engine::Color::white(), true);
        GameObject::create("LogoScene").addComponent<LogoScene>().fadeTransition = &fade;
    });
}

}  // namespace app

/*
 * Mirrors the mediation network's banner on screen: a docked strip while the banner is visible,
 * and a full page while its click has a screen open. Each update reads the banner afresh and sets
 * both objects from it, so no banner state is kept here. Taps travel the other way, from the
 * strip's button through tapBanner to the network, and the page then follows from what the network
 * reports.
 */
#include "app/ads/banner_overlay.h"

#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"
#include "engine/ui/button.h"

#include <algorithm>

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

constexpr float kCanvasWidth = 720.0f;

sdk::MediationModule* network(engine::Engine& engine) {
    return engine.findModule<sdk::MediationModule>();
}

// Returns the strip's backing picture, which takes the taps.
engine::Image& buildStrip(GameObject& strip) {
    auto& back = ui::image("Back", strip, ui::stretched(), art::sprite(art::kBarTrack), Color(0.16f, 0.34f, 0.80f, 1));
    back.raycastTarget = true;
    ui::image("Drop", strip, ui::at({0, 0.5f}, {70, 0}, {90, 90}), art::sprite(art::kPaintDrop), art::kYellow)
        .preserveAspect = true;
    ui::label("Headline", strip, ui::stretched(130, 100, 44, 0), "Bright Ideas Paint Co.", 32, Color::white(),
              engine::TextAnchor::UpperLeft, engine::FontStyle::Bold);
    ui::label("Line", strip, ui::stretched(130, 40, 100, 40), "Colours that sing. Tap to learn more", 22,
              Color(1, 1, 1, 0.85f), engine::TextAnchor::MiddleLeft);
    auto& tag = ui::image("Tag", strip, ui::at({1, 1}, {-44, -26}, {64, 34}), art::sprite(art::kBarTrack), art::kYellow);
    ui::label("TagText", tag.gameObject(), ui::stretched(), "Ad", 20, art::kInk, engine::TextAnchor::MiddleCenter,
              engine::FontStyle::Bold);
    return back;
}

void buildPage(GameObject& page) {
    auto& back = ui::image("Back", page, ui::stretched(), nullptr, art::kCream);
    back.raycastTarget = true;  // the game takes no touches while the page is open
    ui::label("Title", page, ui::at({0.5f, 0.5f}, {0, 80}, {640, 80}), "Bright Ideas Paint Co.", 44, art::kInk,
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    ui::label("Line", page, ui::at({0.5f, 0.5f}, {0, 0}, {640, 50}), "The advertiser's page", 28, art::kSoftInk);
    ui::label("Note", page, ui::at({0.5f, 0.5f}, {0, -60}, {640, 40}), "Returning to the game shortly", 22,
              art::kSoftInk);
}

}  // namespace

BannerOverlay::Placement BannerOverlay::placementFor(const sdk::MediationModule::Banner& banner) {
    // Points become canvas units before the limits apply. A 320 by 50 banner gives 640 by 100; one
    // 400 points wide would give 800 and is cut to 720. The lower limits keep a very small or zero
    // size visible and tappable.
    const float width = std::clamp(static_cast<float>(banner.width) * kUnitsPerPoint, 200.0f, kCanvasWidth);
    const float height = std::clamp(static_cast<float>(banner.height) * kUnitsPerPoint, 60.0f, 320.0f);
    // A dock other than Top counts as the bottom.
    return {banner.dock == sdk::MediationBannerDock::Top ? 1.0f : 0.0f, {width, height}};
}

void BannerOverlay::update() {
    sdk::MediationModule* ads = network(gameObject().engine());
    const sdk::MediationModule::Banner* banner = ads ? ads->banner() : nullptr;
    // Without a module or a banner both flags are false, so the strip and the page are hidden. A
    // true stripShown also proves that banner is not null, which the placement below relies on.
    const bool stripShown = banner && banner->visible;
    const bool pageShown = banner && banner->screenPresented;
    if (GameObject* s = strip.get()) {
        if (s->activeSelf() != stripShown) s->setActive(stripShown);
        if (stripShown) {
            const Placement p = placementFor(*banner);
            auto& rect = *s->getComponent<engine::RectTransform>();
            // Anchors and pivot share the same height, so a zero offset puts the strip flush
            // against its edge: at 1 its top meets the top of the screen, at 0 its bottom meets
            // the bottom.
            rect.setAnchors({0.5f, p.anchorY}, {0.5f, p.anchorY});
            rect.setPivot({0.5f, p.anchorY});
            rect.setAnchoredPosition({0, 0});
            rect.setSizeDelta(p.size);
        }
    }
    // The page is switched apart from the strip, so it can stay open when the strip is hidden.
    if (GameObject* pg = page.get(); pg && pg->activeSelf() != pageShown) pg->setActive(pageShown);
}

void BannerOverlay::tapBanner() {
    if (sdk::MediationModule* ads = network(gameObject().engine())) ads->clickBanner();
}

GameObject& addBannerOverlay(engine::Engine& engine) {
    (void)engine;  // objects join the engine's current scene
    GameObject& root = ui::canvas("BannerOverlay", 900);
    root.dontDestroyOnLoad();
    auto& overlay = root.addComponent<BannerOverlay>();
    // This position and size are only a start; update replaces them while a banner is visible.
    GameObject& strip = ui::object("Banner", root, ui::at({0.5f, 0}, {0, 0}, {700, 200}));
    // The button goes on the backing picture because that is the strip's raycast target.
    auto& control = buildStrip(strip).gameObject().addComponent<engine::Button>();
    GameObject& page = ui::object("BannerPage", root, ui::stretched());
    buildPage(page);
    overlay.strip = &strip;
    overlay.page = &page;
    const engine::Ref<BannerOverlay> self(&overlay);
    // The Ref is checked at each tap, so the handler is harmless once the overlay is gone.
    control.onClick.subscribe([self] {
        if (BannerOverlay* o = self.get()) o->tapBanner();
    });
    strip.setActive(false);
    page.setActive(false);
    return root;
}

}  // namespace app

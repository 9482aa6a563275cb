/*
 * Registers a demo scene whose buttons call the methods of one AdsManagerDemo component, which
 * gets three labels to write to. The buttons come from a table, so layout and wiring share one
 * loop. Two long-lived helper objects are created first, each only if the world has none of its
 * type yet.
 */
#include "app/scenes/ads_manager_demo.h"

#include "ads/ad_helper.h"
#include "ads/ads_manager_demo.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"
#include "engine/ui/button.h"
#include "services/user_properties_tracker.h"

#include <utility>

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

// One row of the button column. The action is a member function pointer, so a row names what to
// call without needing the component, which exists only once the scene is built.
struct DemoButton {
    const char* name;
    const char* label;
    Color color;
    void (AdsManagerDemo::*action)();
};

// The order here is the order on screen, top to bottom. A new row needs no other wiring, but it
// lengthens the column towards the callback lines, which sit at fixed offsets.
const DemoButton kButtons[] = {
    {"Initialize", "Start ads", art::kSoftInk, &AdsManagerDemo::OnClickInitialize},
    {"Interstitial", "Show interstitial", art::kBlue, &AdsManagerDemo::OnClickInterstitial},
    {"RewardVideo", "Show rewarded video", art::kGreen, &AdsManagerDemo::OnClickRewardVideo},
    {"BannerTop", "Banner at the top", art::kPurple, &AdsManagerDemo::OnClickBannerTop},
    {"BannerBottom", "Banner at the bottom", art::kPurple, &AdsManagerDemo::OnClickBannerBottom},
    {"HideBanner", "Hide banner", art::kPink, &AdsManagerDemo::OnClickHideBanner},
    {"TestInterstitial", "Test interstitial", art::kOrange, &AdsManagerDemo::OnClickTestInterstitial},
};

void addButton(GameObject& parent, const DemoButton& entry, float y, AdsManagerDemo& demo) {
    auto& back = ui::image(entry.name, parent, ui::at({0.5f, 1}, {0, y}, {560, 70}), art::sprite(art::kBarTrack),
                           entry.color);
    // The background image is what catches the pointer for the button added to the same object
    // below.
    back.raycastTarget = true;
    ui::label(std::string(entry.name) + "Label", back.gameObject(), ui::stretched(), entry.label, 32, Color::white(),
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    auto& button = back.gameObject().addComponent<engine::Button>();
    // The handler keeps a checked reference rather than a raw pointer, so a click after the
    // component is gone does nothing.
    const engine::Ref<AdsManagerDemo> target(&demo);
    button.onClick.subscribe([target, action = entry.action] {
        if (AdsManagerDemo* d = target.get()) (d->*action)();
    });
}

// Whether a T lives already (a survivor of the scene the game started with).
template <typename T>
bool exists(engine::Engine& engine) {
    // Walks the whole world and stops at the first match, which is fine for a check made once per
    // type while the scene is built.
    for (GameObject* object : engine.world().allObjects()) {
        if (object->getComponent<T>()) return true;
    }
    return false;
}

// The scene the game starts with holds the real ones; these stand in only when it did not run.
template <typename T>
void addSurvivorUnlessThere(engine::Engine& engine, const char* name) {
    if (exists<T>(engine)) return;
    GameObject& object = GameObject::create(name);
    object.addComponent<T>();
    object.dontDestroyOnLoad();
}

}  // namespace

void addAdsManagerDemoScene(engine::Engine& engine) {
    engine.scenes().add(AdsManagerDemo::kSceneName, [](engine::Engine& running) {
        ui::camera(art::kCream);
        // Each type is checked on its own, so one helper can be reused while the other is created.
        addSurvivorUnlessThere<Vekora::Utils::AdHelper>(running, "AdHelper");
        addSurvivorUnlessThere<UserPropertiesTracker>(running, "UserPropertiesTracker");
        GameObject& canvas = ui::canvas("DemoCanvas");
        ui::image("Background", canvas, ui::stretched(), nullptr, art::kCream);
        auto& demo = canvas.addComponent<AdsManagerDemo>();
        // Below the top banner's strip, so a banner at the top leaves the title in view.
        ui::label("Title", canvas, ui::topStrip(205, 64), "Ads Manager Demo", 52, art::kInk,
                  engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
        // The status, callback and history labels start empty; the component receives pointers to
        // them, and the labels belong to the canvas.
        demo.statusLabel = &ui::label("Status", canvas, ui::topStrip(266, 56, 30), "", 21, art::kSoftInk);
        // Offsets run downwards from the canvas top: the rows sit at -368, -450, -532 and so on to
        // -860 for the seventh. Rows are 70 high and 82 apart, which leaves gaps of 12.
        float y = -368;
        for (const DemoButton& entry : kButtons) {
            addButton(canvas, entry, y, demo);
            y -= 82;
        }
        ui::label("LastTitle", canvas, ui::topStrip(912, 30, 40), "Last callback", 22, art::kSoftInk,
                  engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold);
        demo.callbackLabel = &ui::label("LastCallback", canvas, ui::topStrip(940, 40, 40), "", 28, art::kInk,
                                        engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold);
        demo.historyLabel = &ui::label("History", canvas, ui::topStrip(982, 100, 40), "", 20, art::kSoftInk,
                                       engine::TextAnchor::UpperLeft);
    });
}

}  // namespace app

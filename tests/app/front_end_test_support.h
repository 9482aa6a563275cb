// A headless engine with the video advertisement stand-in and the front end's scenes as the
// game assembles them (logo, loading, menu), a stand-in game scene, and helpers that find the
// menu's cards, tap the screen and run frames until a scene changes.
#pragma once

#include "app/scenes/front_end_scenes.h"
#include "engine/core/game_object.h"
#include "engine/input/input_module.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "frontend/catalog/debug_flags.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/song_button.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/catalog/user_data.h"
#include "gameplay/assets/asset_loader.h"
#include "gameplay/assets/audio_node_library.h"
#include "sdk/video_ads/video_ad_service.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace apptest {

class FrontEndTest : public sctest::EngineTest {
protected:
    FrontEndTest() {
        resetClassWideState();
        ads_ = &engine().addModule(std::make_unique<sdk::VideoAdsModule>());
        app::addMenuScenes(engine());
        engine().scenes().add("GameScene", [](engine::Engine&) { engine::GameObject::create("GameMarker"); });
    }
    ~FrontEndTest() override {
        engine_.reset();
        resetClassWideState();
    }
    static void resetClassWideState() {
        SongsList::resetForTests();
        ImageList::resetForTests();
        UserData::resetForTests();
        AssetLoader::resetForTests();
        AudioNodeLibrary::resetForTests();
        DebugFlags::enableImageSelection = false;
    }

    sdk::VideoAdsModule& ads() { return *ads_; }
    engine::InputModule& input() { return engine().module<engine::InputModule>(); }
    std::string sceneName() { return engine().world().activeScene().name(); }

    // Game seconds until the active scene is `name`, or -1 after maxSeconds.
    double secondsUntilScene(const std::string& name, double maxSeconds = 10.0) {
        const double start = engine().clock().time();
        const int maxFrames = static_cast<int>(maxSeconds * 60.0) + 1;
        if (!engine().runUntil([&] { return sceneName() == name; }, maxFrames)) return -1.0;
        return engine().clock().time() - start;
    }

    // The menu's song cards in list order.
    std::vector<SongButton*> cards() {
        std::vector<SongButton*> out;
        engine::GameObject* content = engine::GameObject::find("Content");
        if (!content) return out;
        for (engine::Transform* child : content->transform().children()) {
            if (auto* b = child->gameObject().getComponent<SongButton>()) out.push_back(b);
        }
        return out;
    }
    static engine::Vec2 centreOf(engine::GameObject& object) {
        const engine::Rect r = object.getComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // A finger down and up again at `point`, one frame each.
    void tap(engine::Vec2 point) {
        input().pressTouch(0, point);
        frames(1);
        input().releaseTouch(0, point);
        frames(1);
    }
    void pressKey(engine::KeyCode key) {
        input().pressKey(key);
        frames(1);
        input().releaseKey(key);
        frames(1);
    }

    void openMenu() {
        engine().loadScene(app::kMenuScene);
        frames(2);
    }

private:
    sdk::VideoAdsModule* ads_ = nullptr;
};

}  // namespace apptest

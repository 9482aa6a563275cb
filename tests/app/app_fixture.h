// A headless engine per test running the real game scene over a small song written once per
// test program (a 3-second clip, a painting of one colour), with quick advertisements.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/pilot/level_run.h"
#include "app/scenes/game_scene.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "frontend/catalog/user_data.h"
#include "gameplay/game_view_controller.h"
#include "level_content.h"
#include "sdk/video_ads/video_ad_service.h"
#include "support/temp_dir.h"

namespace sctest {

// The song every test plays: 3 seconds, a note every 0.1 s from 0.4 s to 2.4 s.
inline level::SongContent testSong() {
    level::SongContent song;
    song.noteTimes = level::evenNotes(0.4f, 2.4f, 0.1f);
    return song;
}

// Advertisements that load and play within a fraction of a second.
inline void quickAds(engine::Engine& engine) {
    auto& ads = engine.addModule(std::make_unique<sdk::VideoAdsModule>());
    ads.settings().initializeSeconds = 0.05f;
    for (auto& [name, placement] : ads.settings().placements) {
        placement.loadSeconds = 0.05f;
        placement.durationSeconds = 0.2f;
    }
}

class AppTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { writeAssets(testSong()); }
    static void TearDownTestSuite() { assets_.reset(); }

protected:
    AppTest() { engine::Log::setStderr(false); }
    ~AppTest() override {
        engine_.reset();
        // Levels space their interstitials by their own clock; the next test starts afresh.
        UserData::resetForTests();
        engine::Log::setStderr(true);
    }

    static const std::filesystem::path& assets() { return assets_->path(); }
    // The suite's content; a suite that needs another song calls it from its own SetUpTestSuite
    // (the song keeps the index of testSong()).
    static void writeAssets(const level::SongContent& song) {
        assets_ = std::make_unique<TempDir>("sc-app-assets");
        level::writeSong(assets_->path(), song);
    }

    app::LevelRunOptions runOptions() const {
        app::LevelRunOptions options;
        options.song = level::songId(testSong().songIndex);
        options.assetsDir = assets();
        options.prepare = quickAds;
        return options;
    }

    // A fresh engine with the game scene loaded (no pilot unless asked; a scripted desktop
    // player when `playWith` names its device).
    GameViewController& startScene(bool autoplay = false, std::optional<app::PlayerDevice> playWith = {}) {
        engine_ = engine::headless::makeEngine(app::headlessLevelConfig(assets(), writable_.path(), 1));
        quickAds(*engine_);
        app::LevelRunOptions options = runOptions();
        options.autoplay = autoplay;
        options.playWith = playWith;
        GameViewController* level = app::startLevel(*engine_, options);
        if (!level) throw std::runtime_error("the game scene has no level controller");
        level_ = level;
        return *level;
    }
    engine::Engine& engine() { return *engine_; }
    GameViewController& level() { return *level_.get(); }
    void frames(int n) { engine_->runFrames(n); }
    void seconds(float s) { engine_->runSeconds(s); }

private:
    static inline std::unique_ptr<TempDir> assets_;
    TempDir writable_{"sc-app-data"};
    std::unique_ptr<engine::Engine> engine_;
    engine::Ref<GameViewController> level_;
};

}  // namespace sctest

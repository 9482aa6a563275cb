// The real game scene played as a desktop player plays it: with the keyboard only, or with the
// mouse on the canvas only, by the game's own scripted players (`--play-with keys|mouse`); each
// must be able to start the level and finish the painting, also when frames are uneven as they
// are in a window.
#include <cstdint>
#include <string>

#include "app_fixture.h"
#include "app/pilot/scripted_player.h"
#include "engine/input/input_module.h"
#include "engine/ui/text.h"

namespace {

// 45 seconds with a note every 0.3 s: the splashes are about as large as in the catalog's
// songs, and a player has to travel the canvas to cover it.
sctest::level::SongContent desktopSong() {
    sctest::level::SongContent song;
    song.clipSeconds = 45.0f;
    song.noteTimes = sctest::level::evenNotes(0.5f, 44.0f, 0.3f);
    return song;
}

// Frame lengths a window may have: steady, steady but slow, or jittering between 4 ms and 70 ms
// (a fixed pseudo-random sequence, so every run sees the same frames).
enum class Frames : std::uint8_t { Steady, Slow, Uneven };

class FrameLengths {
public:
    explicit FrameLengths(Frames kind) : kind_(kind) {}
    float next() {
        if (kind_ == Frames::Steady) return 1.0f / 60.0f;
        if (kind_ == Frames::Slow) return 1.0f / 24.0f;
        state_ = state_ * 1664525u + 1013904223u;
        const float unit = static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
        return 0.004f + 0.066f * unit * unit;
    }

private:
    Frames kind_;
    std::uint32_t state_ = 12345u;
};

struct PlayCase {
    const char* name;
    app::PlayerDevice device;
    Frames frames;
};

class DesktopPlayTest : public sctest::AppTest, public ::testing::WithParamInterface<PlayCase> {
public:
    static void SetUpTestSuite() { writeAssets(desktopSong()); }

protected:
    std::string verdict() {
        engine::GameObject* result = level().resultButton.get();
        const auto* label = result ? result->getComponentInChildren<engine::Text>(true) : nullptr;
        return label && result->activeSelf() ? label->text : "";
    }
    // Runs frames of the given lengths until the result screen shows (at most 70 s of them).
    bool playUntilResult(Frames kind) {
        FrameLengths lengths(kind);
        double elapsed = 0.0;
        while (elapsed < 70.0) {
            const float dt = lengths.next();
            engine().runFrame(dt);
            elapsed += dt;
            if (app::resultShown(&level())) return true;
        }
        return false;
    }
};

TEST_P(DesktopPlayTest, TheScriptedPlayerStartsTheLevelAndFinishesThePainting) {
    startScene(false, GetParam().device);
    ASSERT_TRUE(playUntilResult(GetParam().frames));
    EXPECT_TRUE(level().imageFinished) << "covered " << level().percentCovered << " %";
    EXPECT_EQ(verdict(), "Good Job!");
    EXPECT_FALSE(level().recordsProgress) << "a scripted player's run is not the player's progress";
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndMouse, DesktopPlayTest,
    ::testing::Values(PlayCase{"KeysSteadyFrames", app::PlayerDevice::Keys, Frames::Steady},
                      PlayCase{"KeysSlowFrames", app::PlayerDevice::Keys, Frames::Slow},
                      PlayCase{"KeysUnevenFrames", app::PlayerDevice::Keys, Frames::Uneven},
                      PlayCase{"MouseSteadyFrames", app::PlayerDevice::Mouse, Frames::Steady},
                      PlayCase{"MouseUnevenFrames", app::PlayerDevice::Mouse, Frames::Uneven}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

TEST(PlayerDeviceTest, NamesTheTwoDevices) {
    EXPECT_EQ(app::playerDeviceFrom("keys"), app::PlayerDevice::Keys);
    EXPECT_EQ(app::playerDeviceFrom("mouse"), app::PlayerDevice::Mouse);
    EXPECT_EQ(app::playerDeviceFrom("pad"), std::nullopt);
    EXPECT_EQ(app::playerDeviceFrom(""), std::nullopt);
}

}  // namespace

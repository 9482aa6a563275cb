// The real game scene played as a desktop player plays it: with the keyboard only, or with the
// mouse on the canvas only; each must be able to start the level and finish the painting.
#include <string>

#include "app_fixture.h"
#include "engine/input/input_module.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/text.h"
#include "scripted_players.h"

namespace {

// 45 seconds with a note every 0.3 s: the splashes are about as large as in the catalog's
// songs, and a player has to travel the canvas to cover it.
sctest::level::SongContent desktopSong() {
    sctest::level::SongContent song;
    song.clipSeconds = 45.0f;
    song.noteTimes = sctest::level::evenNotes(0.5f, 44.0f, 0.3f);
    return song;
}

class DesktopPlayTest : public sctest::AppTest {
public:
    static void SetUpTestSuite() { writeAssets(desktopSong()); }

protected:
    engine::InputModule& input() { return engine().module<engine::InputModule>(); }
    std::string verdict() {
        engine::GameObject* result = level().resultButton.get();
        const auto* label = result ? result->getComponentInChildren<engine::Text>(true) : nullptr;
        return label && result->activeSelf() ? label->text : "";
    }
    // Runs frames with `step` before each until the result screen shows.
    template <typename Step>
    bool playUntilResult(Step step) {
        for (int frame = 0; frame < 60 * 55; ++frame) {
            step(level());
            frames(1);


            if (app::resultShown(&level())) return true;
        }
        return false;
    }
};

TEST_F(DesktopPlayTest, AKeyboardOnlyPlayerStartsWithSpaceAndFinishesThePainting) {
    startScene();
    frames(2);
    sctest::KeyboardPlayer player(input());
    ASSERT_TRUE(playUntilResult([&](GameViewController& l) { player.step(l); }));
    EXPECT_TRUE(level().imageFinished) << "covered " << level().percentCovered << " %";
    EXPECT_EQ(verdict(), "Good Job!");
}

TEST_F(DesktopPlayTest, AMousePlayerStartsByClickingTheCanvasAndFinishesThePainting) {
    startScene();
    frames(2);
    sctest::MousePlayer player(input());
    ASSERT_TRUE(playUntilResult([&](GameViewController& l) {
        if (l.joystick->activeInHierarchy()) player.step(l);
    }));
    player.release();
    EXPECT_TRUE(level().imageFinished) << "covered " << level().percentCovered << " %";
    EXPECT_EQ(verdict(), "Good Job!");
}

}  // namespace

// The instructions tell how to play with the device in use, and the pointing hand (which shows
// where to touch) shows only for touch and mouse.
#include <string>

#include "app_fixture.h"
#include "engine/input/input_module.h"
#include "engine/ui/text.h"

namespace {

using engine::KeyCode;

struct HintCase {
    const char* name;
    // Uses the device without starting the level.
    void (*use)(engine::InputModule&);
    const char* textStart;
    bool handShown;
};

const HintCase kHintCases[] = {
    {"Keys", [](engine::InputModule& in) { in.pressKey(KeyCode::LeftArrow); }, "Press Space to start", false},
    {"Pad", [](engine::InputModule& in) { in.pressKey(KeyCode::GamepadDpadLeft); }, "Press A to start", false},
    {"Touch",
     [](engine::InputModule& in) {
         in.pressKey(KeyCode::LeftArrow);  // away from the default first
         in.pressTouch(3, {2.0f, 2.0f});
     },
     "Touch the joystick", true},
    {"Mouse",
     [](engine::InputModule& in) {
         in.pressKey(KeyCode::LeftArrow);
         in.setFingerZeroIsMouse(true);
         in.pressTouch(0, {2.0f, 2.0f});
     },
     "Click the canvas", true},
};

class InputHintTest : public sctest::AppTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(InputHintTest, TheInstructionsNameTheDeviceAndPointOnlyForTouchAndMouse) {
    startScene();
    frames(2);
    ASSERT_TRUE(level().instructionsHand->activeSelf()) << "a new player on a phone sees the hand";
    engine::InputModule& input = engine().module<engine::InputModule>();
    GetParam().use(input);
    frames(2);
    ASSERT_TRUE(level().instructionsMode) << "using the device did not start the level";
    const auto* words = level().instructionsImage->getComponentInChildren<engine::Text>(true);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text.rfind(GetParam().textStart, 0), 0u) << words->text;
    EXPECT_EQ(level().instructionsHand->activeSelf(), GetParam().handShown);
}

INSTANTIATE_TEST_SUITE_P(Devices, InputHintTest, ::testing::ValuesIn(kHintCases),
                         [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

}  // namespace

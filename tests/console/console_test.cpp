// The developer console in a running engine: the commands' replies in the log, the quality
// level, the window drawn over the frame (also headless), input taken from the game while it
// shows, and lines run from the command line.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/console_script.h"
#include "console/developer_console.h"
#include "console/gm_command_mobile_console.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/render/render_target.h"
#include "engine/ui/immediate/immediate_ui_module.h"
#include "support/engine_fixture.h"

namespace {

using Tarn::GMConsole::DeveloperConsole;
using Tarn::GMConsole::GMCommandMobileConsole;

// Collects the engine's log lines while it exists.
class LogLines final {
public:
    // The callback holds this object's address, so the destructor has to remove it by the id kept
    // here. lines_ is declared before id_ and is therefore already constructed when the listener
    // is registered.
    LogLines() : id_(engine::Log::addListener([this](const engine::LogEntry& e) { lines_.push_back(e); })) {}
    ~LogLines() { engine::Log::removeListener(id_); }
    // Compares the whole message, not a part of it, so a caller must give the exact reply. Tests
    // that know only a part search lines_ themselves.
    bool has(engine::LogLevel level, const std::string& text) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const engine::LogEntry& e) { return e.level == level && e.message == text; });
    }
    std::vector<engine::LogEntry> lines_;

private:
    int id_;
};

class ConsoleTest : public sctest::EngineTest {
protected:
    // Runs the engine's first frame up front, so the frames a test asks for are later ones.
    ConsoleTest() { frames(1); }
};

TEST_F(ConsoleTest, QualityThreeSetsTheLevelAndRepliesWithItsNameAndIndex) {
    // The console is used on its own here, without its window or game object; runLine needs
    // neither.
    DeveloperConsole console;
    LogLines log;
    console.runLine("Quality 3");
    EXPECT_EQ(engine::QualitySettings::getQualityLevel(), 3);
    EXPECT_TRUE(log.has(engine::LogLevel::Warning, "Quality now set to: Good (3)"))
        << "the reply goes to the log as a warning";
    // The reply is compared whole, so it must be just the level's name and index, without the
    // "Quality now set to:" text.
    console.runLine("CheckQuality");
    EXPECT_TRUE(log.has(engine::LogLevel::Warning, "Good (3)"));
}

TEST_F(ConsoleTest, EmptyLinesCloseAndBadParametersAnswerInTheLog) {
    DeveloperConsole console;
    LogLines log;
    // The result says whether the window should close. A line of spaces counts as empty: it leaves
    // the window open and is answered at the plain Log level, not as a warning.
    EXPECT_FALSE(console.runLine("   "));
    EXPECT_TRUE(log.has(engine::LogLevel::Log, "Input command are empty"));
    EXPECT_TRUE(console.runLine("CLOSE")) << "close, in any letter case, closes the window";
    EXPECT_FALSE(console.runLine("Quality abc"));
    // Searches for a part of the message, since the reply may carry more text around the reason.
    const bool told = std::any_of(log.lines_.begin(), log.lines_.end(), [](const engine::LogEntry& e) {
        return e.level == engine::LogLevel::Warning && e.message.find("\"abc\" is not a whole number") != std::string::npos;
    });
    EXPECT_TRUE(told);
    // A line that failed is still kept in the history, as the newest entry, so it can be recalled
    // and corrected.
    EXPECT_EQ(console.history().back(), "Quality abc");
}

TEST_F(ConsoleTest, CompletionFinishesACommandName) {
    DeveloperConsole console;
    // A single match is completed in the command's own spelling, with a space added so that a
    // parameter can follow.
    EXPECT_EQ(console.complete("qua"), "Quality ");
    EXPECT_EQ(console.complete("Ads"), "Ads") << "AdsFull, AdsReward, AdsBanner share only this start";
    EXPECT_EQ(console.complete("Quality 3"), "Quality 3") << "parameters are left alone";
}

TEST_F(ConsoleTest, TheLogViewKeepsTheLastLinesFromEveryThread) {
    Tarn::GMConsole::ConsoleLog view(3);
    std::thread worker([] { engine::Log::info("from a worker"); });
    // Joining before the loop fixes the order: the worker's line is certainly the first of the
    // five.
    worker.join();
    for (int i = 0; i < 4; ++i) engine::Log::info("line " + std::to_string(i));
    const auto lines = view.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front().message, "line 1");
    EXPECT_EQ(lines.back().message, "line 3");
    // Counts lines ever received, including the two dropped, which also proves that the worker's
    // line arrived.
    EXPECT_EQ(view.received(), 5u);
}

TEST_F(ConsoleTest, AnOpenConsoleIsDrawnOverTheFrameAndTakesTheInput) {
    // The console starts closed; activating the returned object opens it and deactivating it
    // closes it.
    engine::GameObject& root = Tarn::GMConsole::addConsole(engine());
    frames(1);
    auto& drawing = engine().module<engine::RenderModule>();
    engine::RenderTarget closed(engine().screenWidth(), engine().screenHeight());
    // Drawn before the console opens, as the picture to compare the open one with.
    drawing.renderFrame(closed);

    root.setActive(true);
    auto& input = engine().module<engine::InputModule>();
    // The key is never released in this test, so it is still down when the console closes and the
    // game should see it again.
    input.pressKey(engine::KeyCode::Space);
    frames(2);
    EXPECT_TRUE(input.captured());
    EXPECT_FALSE(input.key(engine::KeyCode::Space)) << "the game does not see keys while the console shows";
    EXPECT_TRUE(input.rawKey(engine::KeyCode::Space));
    auto& ui = engine().module<engine::ImmediateUiModule>();
    EXPECT_GT(ui.lastTriangleCount(), 0);

    engine::RenderTarget open(engine().screenWidth(), engine().screenHeight());
    drawing.renderFrame(open);
    int differ = 0;
    // Samples every fourth pixel both ways, one in sixteen, so 1000 differing samples stand for
    // roughly 16000 pixels: far more than a stray line or cursor.
    for (int y = 0; y < open.height(); y += 4) {
        for (int x = 0; x < open.width(); x += 4) {
            if (!(open.pixel(x, y) == closed.pixel(x, y))) ++differ;
        }
    }
    EXPECT_GT(differ, 1000) << "the console's window shows in a headless frame";

    root.setActive(false);
    frames(1);
    EXPECT_FALSE(input.captured()) << "a closed console gives the input back";
    EXPECT_TRUE(input.key(engine::KeyCode::Space));
}

TEST_F(ConsoleTest, AClosedConsoleBuildsNoInterfaceFramesAndOpensAgainAsBefore) {
    engine::GameObject& root = Tarn::GMConsole::addConsole(engine());
    frames(2);
    auto& ui = engine().module<engine::ImmediateUiModule>();
    auto& input = engine().module<engine::InputModule>();
    const long whileClosed = ui.framesBuilt();
    frames(5);
    EXPECT_EQ(ui.framesBuilt(), whileClosed) << "nothing shown: no interface frame is built";
    EXPECT_FALSE(input.captured());

    // The second round shows that closing left nothing behind that would stop the console from
    // opening or resting again.
    for (int round = 0; round < 2; ++round) {
        const long beforeOpening = ui.framesBuilt();
        root.setActive(true);
        frames(2);
        // One interface frame for each engine frame, beginning with the first after activation.
        EXPECT_EQ(ui.framesBuilt(), beforeOpening + 2) << "round " << round;
        EXPECT_TRUE(input.captured());
        EXPECT_GT(ui.lastTriangleCount(), 0) << "round " << round;
        root.setActive(false);
        // One frame is enough to give the input back, although interface frames may still be built
        // for a little longer. That is why the counter is read only after the wait below.
        frames(1);
        EXPECT_FALSE(input.captured()) << "round " << round;
        // ImGui lets go of the closed window's text field within a few frames; then it rests.
        frames(4);
        const long settled = ui.framesBuilt();
        frames(5);
        EXPECT_EQ(ui.framesBuilt(), settled) << "round " << round;
        EXPECT_FALSE(input.captured()) << "round " << round;
    }
}

TEST_F(ConsoleTest, TypedTextRunsWhenEnterIsPressed) {
    engine::GameObject& root = Tarn::GMConsole::addConsole(engine());
    root.setActive(true);
    // Shows the window before any text arrives. Nothing is clicked, so the text field must have
    // taken the keyboard focus by itself.
    frames(2);
    LogLines log;
    auto& input = engine().module<engine::InputModule>();
    // Text, key press and key release each get a frame of their own, so the text is in the field
    // before Enter is seen.
    input.addTextInput("Quality 2");
    frames(1);
    input.pressKey(engine::KeyCode::Return);
    frames(1);
    input.releaseKey(engine::KeyCode::Return);
    frames(1);
    EXPECT_EQ(engine::QualitySettings::getQualityLevel(), 2);
    EXPECT_TRUE(log.has(engine::LogLevel::Warning, "Quality now set to: Simple (2)"));
}

TEST_F(ConsoleTest, ScriptedLinesRunInOrderAndAtTheirTimeWhenReady) {
    Tarn::GMConsole::addConsole(engine());
    bool servicesStarted = false;
    LogLines log;
    // The timed line is listed first yet must run last. Its level, 4, differs from both the
    // starting 5 and the untimed 1, so each check below can tell which lines have run.
    Tarn::GMConsole::addConsoleScript({{1.0, "Quality 4"}, {std::nullopt, "Quality 1"}, {std::nullopt, "CheckQuality"}},
                                      [&] { return servicesStarted; });
    frames(3);
    EXPECT_EQ(engine::QualitySettings::getQualityLevel(), 5) << "nothing runs before the services start";
    servicesStarted = true;
    // Both untimed lines run in this single frame. CheckQuality answers "Fast (1)" only if
    // "Quality 1" ran before it.
    frames(1);
    EXPECT_EQ(engine::QualitySettings::getQualityLevel(), 1);
    EXPECT_TRUE(log.has(engine::LogLevel::Warning, "Fast (1)")) << "untimed lines run in their order";
    engine().runSeconds(1.0f);
    EXPECT_EQ(engine::QualitySettings::getQualityLevel(), 4) << "the timed line ran at its time";
}

}  // namespace

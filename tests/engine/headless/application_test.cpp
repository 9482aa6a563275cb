/*
 * Exercises the application-level services of a headless engine: quality levels, the advertising
 * identifier, folders, screen size and the log file. The fixture tests use an engine that is
 * already running and move time on by frames or seconds, which is what delivers the asynchronous
 * answers. The last two tests leave the fixture out, one to see the state with no engine and one
 * to control when its engine ends.
 */
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class ApplicationTest : public sctest::EngineTest {};

TEST_F(ApplicationTest, QualityLevelsAreTheUsualSixAndClamp) {
    EXPECT_EQ(engine::QualitySettings::names(),
              (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    struct Case {
        int set;
        int read;
    };
    // Levels run from 0 to 5, the positions in the list of names: 9 is read back as 5 and -2 as 0.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{9, 5}, Case{-2, 0}}) {
        engine::QualitySettings::setQualityLevel(c.set);
        EXPECT_EQ(engine::QualitySettings::getQualityLevel(), c.read) << "set " << c.set;
    }
}

TEST_F(ApplicationTest, AdvertisingIdentifierIsAnsweredOnALaterFrame) {
    std::string id;
    bool answered = false;
    ASSERT_TRUE(engine::Application::requestAdvertisingIdentifierAsync(
        [&](const std::string& value, bool, const std::string& error) {
            id = value;
            // Becomes true only for an answer without an error, so the check after the frame
            // covers both arrival and success.
            answered = error.empty();
        }));
    EXPECT_FALSE(answered) << "never inside the request";
    frames(1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(id, engine::Application::facts().advertisingIdentifier);
    // A request without a callback is refused, as there is nobody to answer.
    EXPECT_FALSE(engine::Application::requestAdvertisingIdentifierAsync({}));
}

TEST_F(ApplicationTest, TheAdvertisingAnswerIsChosenPerEngine) {
    using Kind = engine::AdvertisingIdAnswer::Kind;
    struct Case {
        Kind kind;
        float delay;
        bool accepted;
        bool withId;
        bool withError;
    };
    // An empty identifier is still a successful answer, a missing one is an answer with an error,
    // and an unsupported one refuses the request itself and gives no answer.
    const Case cases[] = {{Kind::Identifier, 0, true, true, false},
                          {Kind::Empty, 0, true, false, false},
                          {Kind::Missing, 0, true, false, true},
                          {Kind::Identifier, 0.5f, true, true, false},
                          {Kind::Unsupported, 0, false, false, false}};
    for (const Case& c : cases) {
        engine().advertisingIdAnswer() = {c.kind, c.delay, ""};
        int answers = 0;
        // A start text that is not empty tells an answer with an empty identifier from no answer
        // at all.
        std::string id = "unset";
        std::string error;
        const double askedAt = engine().clock().unscaledTime();
        double answeredAt = -1;
        const bool accepted = engine::Application::requestAdvertisingIdentifierAsync(
            [&](const std::string& value, bool, const std::string& e) {
                ++answers;
                id = value;
                error = e;
                answeredAt = engine().clock().unscaledTime();
            });
        EXPECT_EQ(accepted, c.accepted);
        // The extra 0.1 s leaves some frames after the delay for the answer to arrive: with a
        // delay of 0.5 s the engine runs for 0.6 s.
        engine().runSeconds(c.delay + 0.1f);
        EXPECT_EQ(answers, c.accepted ? 1 : 0) << "one answer when accepted";
        // A refused request leaves id, error and answeredAt at their start values, so the checks
        // below would mean nothing.
        if (!c.accepted) continue;
        EXPECT_EQ(!id.empty(), c.withId);
        EXPECT_EQ(!error.empty(), c.withError);
        // The small tolerance absorbs rounding in the clock's sums.
        EXPECT_GE(answeredAt - askedAt, c.delay - 1e-6) << "not before its delay";
    }
}

TEST_F(ApplicationTest, FoldersAndScreenComeFromTheEngine) {
    EXPECT_TRUE(engine::Application::isPlaying());
    EXPECT_EQ(engine::Application::persistentDataPath(), writableFolder());
    EXPECT_EQ(engine::Screen::width(), 720);
    EXPECT_EQ(engine::Screen::height(), 1280);
    engine::Screen::setSize(1080, 1920);
    EXPECT_EQ(engine::Screen::width(), 1080);
}

// A plain TEST, not TEST_F, so no fixture creates an engine first.
TEST(ApplicationWithoutEngine, IsNotPlaying) {
    EXPECT_FALSE(engine::Application::isPlaying());
}

TEST(EngineLogFile, LinesReachTheLogFileInTheWritableFolder) {
    // Declared outside the block so the folder outlives the engine. The block ends the engine
    // before the file is read, so the log is complete on disk by then.
    sctest::TempDir dir;
    {
        auto config = sctest::headlessConfig(dir.path());
        config.logToFile = true;
        engine::Engine e(config);
        engine::Log::warning("written to the file");
    }
    std::ifstream in(dir.path() / "splashcanvas.log");
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[Warning] written to the file"), std::string::npos) << all;
}

}  // namespace

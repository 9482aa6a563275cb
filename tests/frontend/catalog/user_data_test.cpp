/*
 * Checks the rule that at least 30 seconds lie between two advertisements. UserData reads the time
 * from a replaceable clock, which the fixture points at its own member, so tests move time with
 * advance instead of waiting. shouldPlayAd both answers and, when it passes, records the time;
 * setAdPlayed moves that time to the end of the video.
 */
#include "frontend/catalog/user_data.h"

#include "catalog_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using catalogtest::CatalogTest;
using catalogtest::LogCapture;
using namespace std::chrono_literals;

// LogCapture::count compares whole messages, so this text must match the logged line character for
// character.
constexpr const char* kRefusal =
    "Not showing Advertisement, another ad has been shown in the last 30 seconds.";

// The ad spacing on a clock the test moves by hand.
class UserDataTest : public CatalogTest {
protected:
    UserDataTest() {
        // The lambda reads a member through this, so the clock may be asked only while the fixture
        // is alive.
        UserData::setClock([this] { return now; });
    }
    void advance(std::chrono::milliseconds d) { now += d; }

    // 24 * 365 * 50 is 438,000 hours past the epoch, so the case that steps back by one second
    // still stays far above zero.
    UserData::TimePoint now = UserData::TimePoint{} + std::chrono::hours(24 * 365 * 50);
};

TEST_F(UserDataTest, FirstCheckPassesAndASecondWithinThirtySecondsIsRefused) {
    LogCapture log;
    EXPECT_TRUE(UserData::shouldPlayAd()) << "the first check of a run passes";
    EXPECT_EQ(log.count(kRefusal), 0);
    advance(5ms);
    EXPECT_FALSE(UserData::shouldPlayAd()) << "5 ms later";
    EXPECT_EQ(log.count(kRefusal), 1) << "a refusal writes its line";
}

struct SpacingCase {
    std::chrono::milliseconds after;
    bool allowed;
};

class UserDataSpacingTest : public UserDataTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(UserDataSpacingTest, AllowsFromThirtySecondsOn) {
    // This passing check sets the time that the delay is measured from. 29,999 ms is still refused
    // and 30,000 ms is allowed; a clock set back gives -1,000 ms, which is below the limit and
    // refused.
    ASSERT_TRUE(UserData::shouldPlayAd());
    advance(GetParam().after);
    EXPECT_EQ(UserData::shouldPlayAd(), GetParam().allowed)
        << GetParam().after.count() << " ms after the last ad";
}

INSTANTIATE_TEST_SUITE_P(Spacing, UserDataSpacingTest,
                         ::testing::Values(SpacingCase{0ms, false}, SpacingCase{29'999ms, false},
                                           SpacingCase{30'000ms, true}, SpacingCase{30'001ms, true},
                                           SpacingCase{3'600'000ms, true},
                                           SpacingCase{-1'000ms, false}));  // the clock went back

TEST_F(UserDataTest, APassingCheckRestartsTheThirtySeconds) {
    ASSERT_TRUE(UserData::shouldPlayAd());
    advance(31s);
    ASSERT_TRUE(UserData::shouldPlayAd());
    advance(20s);
    EXPECT_FALSE(UserData::shouldPlayAd()) << "20 s after the second ad";
    advance(5s);
    EXPECT_FALSE(UserData::shouldPlayAd()) << "25 s after the second ad: refusals do not move the time";
    advance(5s);
    // The clock is now at 61 s and the last pass was at 31 s, so exactly 30 s have gone by. Had
    // the refusal at 56 s moved the time, only 5 s would count.
    EXPECT_TRUE(UserData::shouldPlayAd()) << "30 s after the second ad";
}

TEST_F(UserDataTest, TheFinishedAdCountsFromItsEnd) {
    ASSERT_TRUE(UserData::shouldPlayAd());  // decided to show
    advance(20s);
    UserData::setAdPlayed();  // the video has finished
    advance(15s);
    // At 35 s the first check is more than 30 s old, so a refusal here shows that setAdPlayed
    // moved the time to 20 s.
    EXPECT_FALSE(UserData::shouldPlayAd()) << "15 s after the video ended";
    advance(15s);
    EXPECT_TRUE(UserData::shouldPlayAd()) << "30 s after the video ended";
}

TEST_F(CatalogTest, TheSystemClockSpacesAdsToo) {
    EXPECT_TRUE(UserData::shouldPlayAd());
    EXPECT_FALSE(UserData::shouldPlayAd()) << "a moment later on the real clock";
}

}  // namespace

// Whether a ball's straight flight meets a cloud where that cloud will be by then: still clouds on
// and off the path, clouds that fly into or out of it during the flight, and balls fired later.
#include <gtest/gtest.h>

#include "app/pilot/cloud_forecast.h"

namespace {

using app::CloudForecast;
using engine::Vec3;

// A ball from the origin straight along +z at 70 units per second reaches depth 17 after
// about 0.243 s; the cloud is 4 x 2 x 0.8 units.
constexpr float kDepth = 17.0f;
const Vec3 kHalf{2.0f, 1.0f, 0.4f};

struct Case {
    const char* name;
    Vec3 cloudCentre;
    float cloudSpeedX;
    Vec3 velocity;
    double delay;
    bool blocked;
};

class CloudForecastTest : public ::testing::TestWithParam<Case> {};

TEST_P(CloudForecastTest, PredictsWhetherTheBallMeetsTheCloud) {
    const Case& c = GetParam();
    CloudForecast forecast;
    forecast.add({c.cloudCentre, kHalf, c.cloudSpeedX});
    EXPECT_EQ(forecast.blocks({{0.0f, 0.0f, 0.0f}, c.velocity, 0.25f, c.delay}), c.blocked);
}

const Vec3 kStraight{0.0f, 0.0f, 70.0f};

INSTANTIATE_TEST_SUITE_P(
    Flights, CloudForecastTest,
    ::testing::Values(
        Case{"StillCloudOnThePath", {0.0f, 0.0f, kDepth}, 0.0f, kStraight, 0.0, true},
        Case{"StillCloudWellAbove", {0.0f, 3.0f, kDepth}, 0.0f, kStraight, 0.0, false},
        Case{"StillCloudBesideThePath", {-4.0f, 0.0f, kDepth}, 0.0f, kStraight, 0.0, false},
        // Clears the cloud's edge by less than the ball's radius and the margin.
        Case{"GrazingTheEdge", {0.0f, 1.4f, kDepth}, 0.0f, kStraight, 0.0, true},
        // At 3.2 units per second a cloud moves about 0.8 units while the ball flies: one that
        // would be clear if it stood still flies into the path, and one that would block flies out.
        Case{"ClearWhileStill", {-3.2f, 0.0f, kDepth}, 0.0f, kStraight, 0.0, false},
        Case{"FliesIntoThePath", {-3.2f, 0.0f, kDepth}, 3.2f, kStraight, 0.0, true},
        Case{"BlocksWhileStill", {2.4f, 0.0f, kDepth}, 0.0f, kStraight, 0.0, true},
        Case{"FliesOutOfThePath", {2.4f, 0.0f, kDepth}, 3.2f, kStraight, 0.0, false},
        // Fired a second later, the cloud has moved 3.2 units on.
        Case{"GoneByALaterShot", {0.0f, 0.0f, kDepth}, 3.2f, kStraight, 1.0, false},
        Case{"NotThereYetForANearShot", {-4.0f, 0.0f, kDepth}, 3.2f, kStraight, 0.0, false},
        Case{"ThereForALaterShot", {-4.0f, 0.0f, kDepth}, 3.2f, kStraight, 1.0, true},
        // Aimed upwards, the ball passes depth 17 at height 8.5.
        Case{"AimedOverIt", {0.0f, 0.0f, kDepth}, 0.0f, {0.0f, 35.0f, 70.0f}, 0.0, false},
        Case{"AimedIntoAHighCloud", {0.0f, 8.5f, kDepth}, 0.0f, {0.0f, 35.0f, 70.0f}, 0.0, true},
        // The cloud is behind the ball's start: it cannot be met.
        Case{"BehindTheMuzzle", {0.0f, 0.0f, -5.0f}, 0.0f, kStraight, 0.0, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CloudForecastNoClouds, NothingBlocks) {
    CloudForecast forecast;
    EXPECT_FALSE(forecast.blocks({{0.0f, 0.0f, 0.0f}, kStraight, 0.25f, 0.0}));
}

}  // namespace

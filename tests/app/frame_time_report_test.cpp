// The frame-time report of a windowed run: nearest-rank percentiles (the 99th of 100 frames is
// the second worst, never an average), and the JSON a reviewer reads.
#include "app/pilot/frame_time_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <numeric>

namespace {

// Nearest rank takes the value at position p * n, rounded up, in sorted order. For five values the
// median is at 2.5, so the third, and the 99th percentile at 4.95, so the fifth: 3 and 5 in the
// shuffled case. An empty list has to give zeros.
TEST(FrameTimeReport, PercentilesAreNearestRank) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double median;
        double p99;
        double max;
    };
    std::vector<double> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0);  // 1 .. 100 ms
    std::vector<double> shuffled = {5, 1, 4, 2, 3};
    const Case cases[] = {
        {"none", {}, 0, 0, 0},
        {"one frame", {7.5}, 7.5, 7.5, 7.5},
        {"a hundred frames: the 99th is the second worst", hundred, 50, 99, 100},
        {"order does not matter", shuffled, 3, 5, 5},
    };
    for (const Case& c : cases) {
        const app::Spread s = app::spreadOf(c.values);
        EXPECT_DOUBLE_EQ(s.median, c.median) << c.name;
        EXPECT_DOUBLE_EQ(s.p99, c.p99) << c.name;
        EXPECT_DOUBLE_EQ(s.max, c.max) << c.name;
    }
}

TEST(FrameTimeReport, JsonHoldsEachPartAndEveryFrame) {
    std::vector<app::FrameSample> frames;
    for (int i = 1; i <= 4; ++i) {
        const double t = i;
        // Each column is a fixed fraction of t, so a mixed-up column shows in the numbers: the
        // totals run 1 to 4, the engine's part 0.5 to 2, presenting 0.25 to 1. Only the last frame
        // has a redrawn share of 1.
        frames.push_back({t, t * 0.5, 0.0, t * 0.25, i == 4 ? 1.0 : 0.1});
    }
    // parse throws on malformed text, so this line also checks that the report is valid JSON.
    const auto json = nlohmann::json::parse(app::frameTimeReport(frames, 720, 1280).toJson());
    EXPECT_EQ(json["frames"], 4);
    EXPECT_EQ(json["width"], 720);
    EXPECT_EQ(json["height"], 1280);
    // The second of four values by nearest rank; an averaged median would give 2.5.
    EXPECT_DOUBLE_EQ(json["milliseconds"]["median"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(json["milliseconds"]["max"].get<double>(), 4.0);
    EXPECT_DOUBLE_EQ(json["engine"]["p99"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(json["presenting"]["median"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(json["redrawnShare"]["max"].get<double>(), 1.0);
    EXPECT_EQ(json["eachFrame"].size(), 4u);
    // The frames keep the order in which they were recorded, so index 2 is the third one.
    EXPECT_DOUBLE_EQ(json["eachFrame"][2].get<double>(), 3.0);
}

}  // namespace

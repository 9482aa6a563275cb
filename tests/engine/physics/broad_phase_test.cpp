/*
 * The broad phase is checked against a brute-force search over the same boxes, then on a small
 * hand-made layout. Both results are compared as whole vectors, so the order of the pairs counts
 * as well as their content.
 */
#include "engine/physics/broad_phase.h"

#include <random>

#include <gtest/gtest.h>

namespace {

using engine::Aabb;
using engine::BroadPhase;
using engine::IndexPair;

// Half sizes start at 0.1, so no box is degenerate, and the fixed seed repeats the same boxes on
// each run. With a spread of 0 on an axis all centres coincide there, and each box overlaps the
// others on that axis.
std::vector<Aabb> randomBoxes(std::size_t count, unsigned seed, glm::vec3 spread) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Aabb> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec3 c(unit(rng) * spread.x, unit(rng) * spread.y, unit(rng) * spread.z);
        glm::vec3 h(0.1f + unit(rng), 0.1f + unit(rng), 0.1f + unit(rng));
        boxes.push_back({c - h, c + h});
    }
    return boxes;
}

TEST(BroadPhase, FindsExactlyThePairsThatTestingEveryPairFinds) {
    struct Case {
        const char* name;
        std::size_t count;
        glm::vec3 spread;
    };
    const Case cases[] = {
        {"sparse along x", 300, {200, 10, 10}},
        {"sparse along z", 300, {10, 10, 200}},
        {"crowded", 200, {8, 8, 8}},
        {"flat", 400, {40, 0, 40}},
    };
    // Reused across cases, so pairs or state left from an earlier case would show up as a
    // mismatch.
    BroadPhase broad;
    for (const auto& c : cases) {
        auto boxes = randomBoxes(c.count, 7, c.spread);
        std::vector<std::uint8_t> fixed(boxes.size(), 0);
        for (std::size_t i = 0; i < fixed.size(); i += 3) fixed[i] = 1;
        std::vector<IndexPair> got;
        std::vector<IndexPair> want;
        broad.findPairs(boxes, fixed, got);
        BroadPhase::findPairsBruteForce(boxes, fixed, want);
        EXPECT_EQ(got, want) << c.name;
        EXPECT_FALSE(want.empty()) << c.name << ": the case should have overlaps";
    }
}

TEST(BroadPhase, TouchingEdgesOverlapAndTwoFixedBoxesNeverPair) {
    const std::vector<Aabb> boxes = {
        {{0, 0, 0}, {1, 1, 1}},
        {{1, 0, 0}, {2, 1, 1}},  // shares a face with 0
        {{0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}},
        {{5, 5, 5}, {6, 6, 6}},
    };
    // Boxes 0 and 2 share 0.5 to 1 on each axis and only box 0 is fixed, so they pair.
    const std::vector<std::uint8_t> fixed = {1, 1, 0, 0};
    std::vector<IndexPair> pairs;
    BroadPhase broad;
    broad.findPairs(boxes, fixed, pairs);
    const std::vector<IndexPair> want = {{0, 2}, {1, 2}};
    EXPECT_EQ(pairs, want) << "0-1 are both fixed; 3 is far from everything";
}

}  // namespace

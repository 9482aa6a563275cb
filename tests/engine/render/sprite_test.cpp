/*
 * Checks how a sprite turns a pixel rectangle, a pivot and a pixels-per-unit scale into a size,
 * local corners and texture coordinates, and that unusable input yields no sprite. The valid cases
 * use numbers that can be worked out by hand. The refused cases run through one parameterized
 * test, which expects an empty result and exactly one logged error for each.
 */
#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render_test_support.h"

namespace {

using engine::Rect;
using engine::Sprite;

TEST(Sprite, SizeCornersAndUvsFollowRectPivotAndScale) {
    auto texture = sctest::solidTexture(400, 200, engine::Color::white());
    auto sprite = Sprite::create(texture, Rect{100, 50, 200, 100}, {0.25f, 0.5f}, 100.0f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->size(), glm::vec2(2.0f, 1.0f)) << "200 x 100 pixels at 100 per unit";
    // The pivot is a fraction of the sprite's rectangle, not of the texture: 0.25 * 200 = 50 and
    // 0.5 * 100 = 50.
    EXPECT_EQ(sprite->pivotPixels(), glm::vec2(50.0f, 50.0f));
    const auto corners = sprite->localCorners();
    EXPECT_EQ(corners[0], glm::vec2(-0.5f, -0.5f))
        << "bottom-left sits a quarter of the width left of the pivot";
    // From the pivot, 200 - 50 = 150 pixels remain to the right and 100 - 50 = 50 above, which at
    // 100 per unit gives (1.5, 0.5).
    EXPECT_EQ(corners[2], glm::vec2(1.5f, 0.5f)) << "top-right";
    // Each value is divided by the texture's size on its axis: 100 / 400, 50 / 200, 200 / 400 and
    // 100 / 200.
    EXPECT_EQ(sprite->uvRect(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
}

TEST(Sprite, WholeTextureWithCentredPivot) {
    auto texture = sctest::solidTexture(512, 512, engine::Color::white());
    auto sprite = Sprite::create(texture, Rect{0, 0, 512, 512}, {0.5f, 0.5f}, 100.0f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->localCorners()[0], glm::vec2(-2.56f, -2.56f));
    EXPECT_EQ(sprite->uvRect(), (Rect{0, 0, 1, 1}));
}

// Each case spoils one input and keeps the others usable, so a refusal points at a single check.
struct BadSprite {
    const char* name;
    bool withTexture;
    Rect rect;
    float ppu;
};

class SpriteRefused : public ::testing::TestWithParam<BadSprite> {};

TEST_P(SpriteRefused, IsAbsentWithAnError) {
    sctest::ErrorCapture errors;
    const BadSprite& c = GetParam();
    auto texture = c.withTexture ? sctest::solidTexture(64, 32, engine::Color::white()) : nullptr;
    EXPECT_FALSE(Sprite::create(texture, c.rect, {0.5f, 0.5f}, c.ppu)) << c.name;
    EXPECT_EQ(errors.errors().size(), 1u) << c.name;
}

// Rectangles are judged against the 64 x 32 texture, so pastTheRight fails as 10 + 60 = 70 exceeds
// 64. The NaN cases matter because a NaN makes ordinary range comparisons false and could slip
// past them. The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteRefused,
                         ::testing::Values(BadSprite{"noTexture", false, {0, 0, 1, 1}, 100},
                                           BadSprite{"pastTheRight", true, {10, 0, 60, 32}, 100},
                                           BadSprite{"belowTheBottom", true, {0, -1, 64, 32}, 100},
                                           BadSprite{"noArea", true, {0, 0, 0, 32}, 100},
                                           BadSprite{"nanRect", true, {std::nanf(""), 0, 4, 4}, 100},
                                           BadSprite{"zeroScale", true, {0, 0, 64, 32}, 0},
                                           BadSprite{"nanScale", true, {0, 0, 64, 32}, std::nanf("")}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

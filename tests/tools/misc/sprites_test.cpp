// The sprites: every interface sprite drawn at each size class's scale (the 2160 one three times
// the 720 one), pictures with content and clear corners, the properties the game relies on
// (opaque cloud body, grey ball for tinting, the frame's clear opening, mirrored birds), and
// rejection of broken sources.
#include "assetbuilder/sprites/sprite_drawers.h"
#include "assetbuilder/sprites/sprite_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using namespace assets;

// First used while the tests are being registered, because interfaceNames() supplies the
// parameters; a file that fails to load therefore shows up before any test body runs. The returned
// references stay valid until the program ends.
const sprites::SpriteContent& content() {
    static const sprites::SpriteContent c =
        sprites::loadSpriteContent(std::filesystem::path(SC_CONTENT_DIR) / "sprites" / "sprites.json");
    return c;
}

// The caller picks the list because a name can occur in both, as "locator" does. Within a list the
// first match wins, and a missing name throws.
const sprites::SpriteLook& look(const std::vector<sprites::SpriteLook>& list, const std::string& name) {
    for (const auto& s : list) {
        if (s.name == name) {
            return s;
        }
    }
    throw std::runtime_error("no sprite " + name);
}

// Draws anew on each call, which the repeatability tests depend on; use drawn() where a shared
// picture will do.
draw::Canvas render(const sprites::SpriteLook& s, double scale = 1) {
    return sprites::renderSprite(s, content().palette, scale);
}

// Each interface sprite drawn once per scale for all the tests that look at it.
const draw::Canvas& drawn(const sprites::SpriteLook& s, double scale) {
    // The key holds no list name, so only interface sprites may go through here: the game's
    // "locator" would otherwise get the interface one's picture. A map does not move its entries
    // when it grows, so a test can hold two returned references at once. Scales are compared
    // exactly, which suits values such as 1.5 and 3.
    static std::map<std::pair<std::string, double>, draw::Canvas> cache;
    auto it = cache.find({s.name, scale});
    if (it == cache.end()) {
        it = cache.emplace(std::pair{s.name, scale}, render(s, scale)).first;
    }
    return it->second;
}

TEST(SpriteContentTest, ListsTheSpritesTheScenesUse) {
    const char* game[] = {"cloud",        "paint_ball",         "cannon_barrel",      "cannon_base",
                          "character",    "bird_left_to_right", "bird_right_to_left", "locator",
                          "hand_pointer", "confetti_0",         "canvas_frame",       "easel"};
    for (const char* name : game) {
        EXPECT_NO_THROW(look(content().gameSprites, name)) << name;
    }
    const char* ui[] = {"button_play", "button_home",         "button_retry",    "button_next",
                        "button_back", "joystick_background", "joystick_handle", "crosshair",
                        "locator",     "ad_marker",           "overlay",         "logo",
                        "song_button", "thumbnail_frame"};
    for (const char* name : ui) {
        EXPECT_NO_THROW(look(content().interfaceSprites, name)) << name;
    }
    // Must be an ASSERT, since the loop below indexes four entries.
    ASSERT_EQ(content().sizeClasses.size(), 4u);
    const std::pair<const char*, double> classes[] = {{"720", 1}, {"1080", 1.5}, {"1440", 2}, {"2160", 3}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(content().sizeClasses[i].folder, classes[i].first);
        // Exact comparison is fine here: 1, 1.5, 2 and 3 are all represented exactly as doubles.
        EXPECT_EQ(content().sizeClasses[i].scale, classes[i].second);
    }
}

// The parameter is only the sprite's name; sprite() looks the description up again on each call.
class InterfaceSpriteTest : public ::testing::TestWithParam<std::string> {
protected:
    const sprites::SpriteLook& sprite() const { return look(content().interfaceSprites, GetParam()); }
};

TEST_P(InterfaceSpriteTest, EachClassIsDrawnAtItsScale) {
    const auto& s = sprite();
    const draw::Canvas& small = drawn(s, 1);
    EXPECT_EQ(small.width(), s.width);
    EXPECT_EQ(small.height(), s.height);
    // A sprite 64 wide must come out 64, 96, 128 and 192 pixels wide.
    for (const auto& c : content().sizeClasses) {
        const draw::Canvas& big = drawn(s, c.scale);
        EXPECT_EQ(big.width(), static_cast<int>(std::lround(s.width * c.scale)))
            << s.name << " in " << c.folder;
        EXPECT_EQ(big.height(), static_cast<int>(std::lround(s.height * c.scale)))
            << s.name << " in " << c.folder;
    }
    const draw::Canvas& largest = drawn(s, 3);
    EXPECT_EQ(largest.width(), 3 * small.width()) << "the 2160 sprite is three times the 720 one";
    EXPECT_EQ(largest.height(), 3 * small.height());
}

TEST_P(InterfaceSpriteTest, LargerClassesShowTheSamePicture) {
    // The 2160 picture shrunk to the 720 size matches the 720 picture: the same drawing, only sharper.
    const draw::Canvas &small = drawn(sprite(), 1), &big = drawn(sprite(), 3);
    double diff = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            double a = 0;
            // k walks the 3 by 3 block that covers one small pixel: k % 3 is the column and k / 3
            // the row. For small pixel (4, 2) the block starts at (12, 6), and k = 5 reads (14,
            // 7).
            for (int k = 0; k < 9; ++k) {
                a += big.pixel(3 * x + k % 3, 3 * y + k / 3).a;
            }
            diff += std::abs(a / 9 - small.pixel(x, y).a);
        }
    }
    // Alpha runs from 0 to 1, so this allows an average difference of 2 percent, room for edges
    // that are smoothed differently at the two scales.
    EXPECT_LT(diff / (small.width() * small.height()), 0.02) << sprite().name << ": mean alpha difference";
}

TEST_P(InterfaceSpriteTest, HasContentAndClearCorners) {
    const draw::Canvas& c = drawn(sprite(), 1);
    double opaque = 0;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            // The comparison adds 1 for each pixel that is more than half opaque and 0 for the
            // others.
            opaque += c.pixel(x, y).a > 0.5f;
        }
    }
    EXPECT_GT(opaque / (c.width() * c.height()), 0.05) << sprite().name << " shows something";
    for (auto [x, y] :
         {std::pair{0, 0}, {c.width() - 1, 0}, {0, c.height() - 1}, {c.width() - 1, c.height() - 1}}) {
        EXPECT_LT(c.pixel(x, y).a, 0.5f) << sprite().name << ": round corner at " << x << "," << y;
    }
}

TEST_P(InterfaceSpriteTest, SameContentSamePixels) {
    // render() bypasses the cache, so two separate drawings are compared whether or not drawn()
    // already held its copy. The comparison is made on the 8-bit pixels.
    EXPECT_EQ(render(sprite(), 1.5).toImage8().rgba, drawn(sprite(), 1.5).toImage8().rgba) << sprite().name;
}

std::vector<std::string> interfaceNames() {
    std::vector<std::string> names;
    for (const auto& s : content().interfaceSprites) {
        names.push_back(s.name);
    }
    return names;
}

// A sprite added to the content gets all these tests without a change here. No name function is
// given, so the tests are numbered by position and the failure messages carry the sprite's name.
INSTANTIATE_TEST_SUITE_P(All, InterfaceSpriteTest, ::testing::ValuesIn(interfaceNames()));

// Uses render() and not the cache, whose keys could clash with interface sprites. The local
// counter named drawn hides the function of that name in this loop.
TEST(GameSpriteTest, EveryGameSpriteHasContentAndClearCorners) {
    for (const auto& s : content().gameSprites) {
        const draw::Canvas c = render(s);
        EXPECT_EQ(c.width(), s.width) << s.name;
        EXPECT_EQ(c.height(), s.height) << s.name;
        double drawn = 0;
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                drawn += c.pixel(x, y).a > 0.5f;
            }
        }
        EXPECT_GT(drawn / (c.width() * c.height()), 0.04) << s.name << " shows something";
        EXPECT_LT(c.pixel(0, 0).a, 0.5f) << s.name;
        EXPECT_LT(c.pixel(c.width() - 1, c.height() - 1).a, 0.5f) << s.name;
        EXPECT_EQ(render(s).toImage8().rgba, c.toImage8().rgba)
            << s.name << " draws the same pixels every time";
    }
}

TEST(GameSpriteTest, CloudBodyIsOpaqueAndWhite) {
    // Paint lands only where the cloud's alpha is at least 0.2, and replaces its colour.
    const draw::Canvas c = render(look(content().gameSprites, "cloud"));
    // The middle half of the width and the rows from 45 to 80 percent of the height: for a 200 by
    // 100 picture, columns 50..149 and rows 45..79. ASSERT stops at the first bad pixel instead of
    // reporting thousands.
    for (int y = c.height() * 45 / 100; y < c.height() * 80 / 100; ++y) {
        for (int x = c.width() * 25 / 100; x < c.width() * 75 / 100; ++x) {
            const draw::Rgba p = c.pixel(x, y);
            ASSERT_GT(p.a, 0.99f) << "cloud body at " << x << "," << y;
            ASSERT_GT(std::min({p.r, p.g, p.b}), 0.8f) << "white-ish body at " << x << "," << y;
        }
    }
}

TEST(GameSpriteTest, PaintBallIsGreySoItTintsToTheBallColour) {
    const draw::Canvas c = render(look(content().gameSprites, "paint_ball"));
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const draw::Rgba p = c.pixel(x, y);
            // Almost clear pixels are skipped, since their colour barely shows.
            if (p.a < 0.05f) {
                continue;
            }
            // The gap between the strongest and weakest channel measures how far a colour is from
            // grey: (0.50, 0.55, 0.52) gives 0.05 and passes.
            ASSERT_LT(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 0.1f)
                << "grey at " << x << "," << y;
        }
    }
    EXPECT_GT(c.pixel(c.width() / 2, c.height() / 2).a, 0.99f);
}

TEST(GameSpriteTest, CanvasFrameOpeningIsClearAndTheFrameSolid) {
    const auto& s = look(content().gameSprites, "canvas_frame");
    // The option is in pixels at scale 1, the scale render() uses by default. stoi throws if the
    // text does not start with a number.
    const int opening = std::stoi(s.option("opening"));
    const draw::Canvas c = render(s);
    // The opening is taken to be centred: a 300 pixel frame with a 260 pixel opening has bars of
    // 20, and the opening covers 20..279. An odd difference would lose half a pixel to integer
    // division.
    const int bx = (c.width() - opening) / 2, by = (c.height() - opening) / 2;
    for (int y = by; y < by + opening; ++y) {
        for (int x = bx; x < bx + opening; ++x) {
            ASSERT_EQ(c.pixel(x, y).a, 0.0f) << "opening at " << x << "," << y;
        }
    }
    EXPECT_GT(c.pixel(bx - 1, c.height() / 2).a, 0.99f) << "the frame meets the opening without a gap";
    // Halfway into the top bar, above the middle of the opening.
    EXPECT_GT(c.pixel(c.width() / 2, by / 2).a, 0.99f);
}

TEST(GameSpriteTest, BirdsFlyInOppositeDirections) {
    const draw::Canvas lr = render(look(content().gameSprites, "bird_left_to_right"));
    const draw::Canvas rl = render(look(content().gameSprites, "bird_right_to_left"));
    ASSERT_EQ(lr.width(), rl.width());
    // Column x of one bird is matched with width - 1 - x of the other, so column 0 pairs with the
    // last. Only alpha is compared, not colour.
    for (int y = 0; y < lr.height(); ++y) {
        for (int x = 0; x < lr.width(); ++x) {
            ASSERT_NEAR(lr.pixel(x, y).a, rl.pixel(lr.width() - 1 - x, y).a, 1e-6)
                << "mirrored outline at " << x << "," << y;
        }
    }
    // The beak (orange) is on the right of the left-to-right bird.
    double rightHalf = 0, leftHalf = 0;
    for (int y = 0; y < lr.height(); ++y) {
        for (int x = 0; x < lr.width(); ++x) {
            const draw::Rgba p = lr.pixel(x, y);
            // The alpha limit leaves out smoothed edge pixels, whose blended colours could pass
            // for orange or hide it.
            const bool orange = p.a > 0.9f && p.r > 0.9f && p.g > 0.5f && p.g < 0.75f && p.b < 0.4f;
            (x < lr.width() / 2 ? leftHalf : rightHalf) += orange;
        }
    }
    EXPECT_GT(rightHalf, 20);
    EXPECT_EQ(leftHalf, 0);
}

TEST(SpriteContentTest, RejectsBrokenSources) {
    // Left open inside the interfaceSprites list; each use adds one entry and then "]}" to close
    // it. The 1.5 scale matters: it is what makes an odd size such as 63 fall between pixels.
    const std::string base =
        R"({"palette": {"white": "#FFFFFF"}, "sizeClasses": [{"folder": "720", "scale": 1},
        {"folder": "1080", "scale": 1.5}], "gameSprites": [], "interfaceSprites": [)";
    const char* entries[] = {
        R"({"name": "a", "kind": "no_such_kind", "size": [64, 64]})",
        R"({"name": "a", "kind": "overlay", "size": [63, 64]})",  // 94.5 pixels in the 1080 class
        R"({"name": "a/b", "kind": "overlay", "size": [64, 64]})",
        R"({"name": "a", "kind": "overlay", "size": [64]})",
        R"({"name": "a", "kind": "overlay", "size": [2, 2]})",
        R"({"name": "a", "kind": "overlay", "size": [64, 64], "alpha": 0.5})",
    };
    for (const char* e : entries) {
        EXPECT_THROW(sprites::parseSpriteContent(base + e + "]}"), std::runtime_error) << e;
    }
    // The counter-check: a good entry in the same wrapper parses, so the rejections above come
    // from the entries and not from the shared text.
    EXPECT_NO_THROW(
        sprites::parseSpriteContent(base + R"({"name": "a", "kind": "overlay", "size": [64, 64]})" + "]}"));
    EXPECT_THROW(
        sprites::parseSpriteContent(R"({"palette": {"white": "FFFFFF"}, "sizeClasses": [], "gameSprites": [],
        "interfaceSprites": []})"),
        std::runtime_error)
        << "a colour without #";
    // A drawing that needs a colour the palette lacks says so when drawn.
    const auto c =
        sprites::parseSpriteContent(base + R"({"name": "a", "kind": "button", "size": [64, 64]})" + "]}");
    // Parsing accepts the button because the missing colour is noticed only while drawing; this
    // palette holds nothing but white.
    EXPECT_THROW(sprites::renderSprite(c.interfaceSprites[0], c.palette), std::runtime_error);
}

}  // namespace

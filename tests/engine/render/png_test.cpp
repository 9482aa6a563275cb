// PNG load and save through Texture2D: orientation, every colour type, and bad bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/png_codec.h"
#include "engine/render/texture_2d.h"
#include "png_maker.h"
#include "render_test_support.h"
#include "support/temp_dir.h"

namespace {

using engine::Color;
using engine::Texture2D;
using sctest::colorNear;
using sctest::PngMaker;

// One step of an 8-bit channel, so 128 * k is the colour value of byte 128.
constexpr float k = 1.0f / 255.0f;

TEST(PngRoundTrip, PixelsAndOrientationSurviveEncodeAndDecode) {
    // Bottom row red and green, top row blue and half-transparent grey.
    Texture2D texture(2, 2);
    // The last pixel has colour 128 and alpha 64. It would come back darker if either direction
    // multiplied colour by alpha, so it pins straight alpha as well as position.
    texture.setPixels(
        std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {128 * k, 128 * k, 128 * k, 64 * k}});
    const std::vector<std::uint8_t> bytes = texture.encodeToPng();
    ASSERT_FALSE(bytes.empty());
    auto decoded = Texture2D::loadPngFromMemory(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), 2);
    EXPECT_EQ(decoded->height(), 2);
    EXPECT_EQ(decoded->format(), engine::TextureFormat::RGBA32);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(colorNear(decoded->getPixels()[i], texture.getPixels()[i], 1e-6f)) << "pixel " << i;
    }
}

TEST(PngRoundTrip, TheFileStoresTheTopRowFirst) {
    // A viewer shows PNG rows top first: our top row (blue) must be the file's first row.
    Texture2D texture(1, 2);
    texture.setPixels(std::vector<Color>{{1, 0, 0, 1}, {0, 0, 1, 1}});
    const auto bytes = texture.encodeToPng();
    // A reference file built row by row is needed because a round trip alone would pass even if
    // encoding and decoding both had the rows upside down.
    const auto topFirst = PngMaker::make(1, 2, PngMaker::kRgba, 8, {{0, 0, 255, 255}, {255, 0, 0, 255}});
    auto fromFile = Texture2D::loadPngFromMemory(topFirst);
    auto ours = Texture2D::loadPngFromMemory(bytes);
    ASSERT_TRUE(fromFile && ours);
    EXPECT_TRUE(colorNear(fromFile->getPixel(0, 1), {0, 0, 1, 1})) << "the file's first row is our top row";
    EXPECT_TRUE(colorNear(ours->getPixel(0, 0), fromFile->getPixel(0, 0)));
    EXPECT_TRUE(colorNear(ours->getPixel(0, 1), fromFile->getPixel(0, 1)));
}

// Noise does not compress: the one-pass encoder must find room for it at either setting, and
// both settings must give back the same pixels.
TEST(PngRoundTrip, BothCompressionsKeepIncompressiblePixels) {
    // The sides are odd and differ from each other, so a mix-up of width and height or of row
    // lengths would show. The picture holds 97 * 61 * 4 = 23668 bytes.
    engine::png::Image8 noise;
    noise.width = 97;
    noise.height = 61;
    noise.rgba.resize(static_cast<std::size_t>(noise.width) * noise.height * 4);
    // A fixed start value gives the same noise on each run. The top byte of the state is used
    // because the low bits of such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (auto& byte : noise.rgba) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    for (auto compression : {engine::png::Compression::Small, engine::png::Compression::Fast}) {
        std::string error;
        const auto bytes = engine::png::encode(noise, error, compression);
        ASSERT_FALSE(bytes.empty()) << error;
        const auto decoded = engine::png::decode(bytes, error);
        ASSERT_TRUE(decoded.has_value()) << error;
        EXPECT_EQ(decoded->rgba, noise.rgba) << "compression " << static_cast<int>(compression);
    }
}

TEST(PngRoundTrip, SaveAndLoadThroughAFile) {
    sctest::TempDir dir;
    // The factors make each colour a whole byte, so saving loses nothing: x = 4 gives 204 and y =
    // 2 gives 170, the values checked below.
    auto texture =
        sctest::makeTexture(5, 3, [](int x, int y) { return Color(x * 51 * k, y * 85 * k, 0, 1); });
    const auto path = dir.path() / "picture.png";
    ASSERT_TRUE(texture->savePng(path));
    auto loaded = Texture2D::loadPng(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(colorNear(loaded->getPixel(4, 2), {204 * k, 170 * k, 0, 1}, 1e-6f));
    // 5x3 halves to 2x1 and then to 1x1, which makes three levels.
    EXPECT_EQ(loaded->mipmapCount(), 3) << "loaded textures come with their mipmaps";
}

// The file's rows run from the top, the expected colours from the bottom, so two-row cases list
// them in opposite order, as rgb8 does. The name becomes part of the test's name and must be
// unique, with letters and digits only.
struct ColorTypeCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<Color> expectedBottomFirst;
};

// Pixels smaller than a byte are packed from the high bits down: 0b10100000 at one bit gives 1, 0,
// 1, and 0b01100000 at two bits gives palette entries 1 and 2. The unused low bits are padding.
// The 16-bit samples repeat their byte, so 0x8080 must come out as exactly 128.
std::vector<ColorTypeCase> colorTypeCases() {
    // Entries 0, 1 and 2 are red, green and blue. The palette8 case gives alpha for the first two
    // only, so entry 2 must read as opaque.
    const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    return {
        {"rgba8",
         PngMaker::make(2, 1, PngMaker::kRgba, 8, {{10, 20, 30, 40, 250, 240, 230, 220}}),
         {{10 * k, 20 * k, 30 * k, 40 * k}, {250 * k, 240 * k, 230 * k, 220 * k}}},
        {"rgb8",
         PngMaker::make(1, 2, PngMaker::kRgb, 8, {{1, 2, 3}, {200, 100, 50}}),
         {{200 * k, 100 * k, 50 * k, 1}, {1 * k, 2 * k, 3 * k, 1}}},
        {"grey8",
         PngMaker::make(2, 1, PngMaker::kGrey, 8, {{0, 77}}),
         {{0, 0, 0, 1}, {77 * k, 77 * k, 77 * k, 1}}},
        {"greyAlpha8",
         PngMaker::make(1, 1, PngMaker::kGreyAlpha, 8, {{90, 128}}),
         {{90 * k, 90 * k, 90 * k, 128 * k}}},
        {"grey1",
         PngMaker::make(3, 1, PngMaker::kGrey, 1, {{0b10100000}}),
         {{1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}}},
        {"palette8",
         PngMaker::make(3, 1, PngMaker::kPalette, 8, {{2, 0, 1}}, palette, {255, 128}),
         {{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 128 * k}}},
        {"palette2",
         PngMaker::make(2, 1, PngMaker::kPalette, 2, {{0b01100000}}, palette),
         {{0, 1, 0, 1}, {0, 0, 1, 1}}},
        {"rgba16",
         PngMaker::make(1, 1, PngMaker::kRgba, 16, {{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0x40, 0x40}}),
         {{1, 128 * k, 0, 64 * k}}},
        {"grey16", PngMaker::make(1, 1, PngMaker::kGrey, 16, {{0x33, 0x33}}), {{51 * k, 51 * k, 51 * k, 1}}},
    };
}

class PngColorTypes : public ::testing::TestWithParam<ColorTypeCase> {};

TEST_P(PngColorTypes, DecodeToStraightEightBitValues) {
    const ColorTypeCase& c = GetParam();
    auto texture = Texture2D::loadPngFromMemory(c.file);
    ASSERT_TRUE(texture.has_value()) << c.name << " must decode";
    // Stops here on a wrong size, because the loop below indexes the decoded pixels by the
    // expected count.
    ASSERT_EQ(texture->getPixels().size(), c.expectedBottomFirst.size());
    for (std::size_t i = 0; i < c.expectedBottomFirst.size(); ++i) {
        EXPECT_TRUE(colorNear(texture->getPixels()[i], c.expectedBottomFirst[i], 1e-6f))
            << c.name << " pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(All, PngColorTypes, ::testing::ValuesIn(colorTypeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows are 16 bytes long, four pixels of four channels. The damaged cases start from this file, so
// each fails for its own defect and not for another.
std::vector<std::uint8_t> validFile() {
    return PngMaker::make(4, 4, PngMaker::kRgba, 8,
                          std::vector<std::vector<std::uint8_t>>(4, std::vector<std::uint8_t>(16, 7)));
}

struct BadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadCase> badCases() {
    const auto good = validFile();
    std::vector<BadCase> cases;
    cases.push_back({"empty", {}});
    // A PNG signature is 8 bytes long, so this file ends before its first chunk.
    cases.push_back({"signatureOnly", {good.begin(), good.begin() + 8}});
    cases.push_back({"notAPng", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}});
    // The closing chunk takes 12 bytes, so cutting 30 removes it and reaches 18 bytes further
    // back.
    cases.push_back({"truncatedPixels", {good.begin(), good.end() - 30}});
    auto badCrc = good;
    // The offset is 8 bytes of signature, 4 of length, 4 of type and 13 of header data: 29.
    // Flipping all bits of the byte makes sure that it differs.
    badCrc[29] ^= 0xFF;  // first byte of the header chunk's CRC
    cases.push_back({"headerCrc", badCrc});
    auto zeroWidth = PngMaker::make(0, 4, PngMaker::kRgba, 8, {});
    cases.push_back({"zeroWidth", zeroWidth});
    // Claims 60000 x 60000 pixels: refused before any pixel memory is taken.
    cases.push_back({"hugeClaim", PngMaker::make(60000, 60000, PngMaker::kRgba, 8, {{0, 0, 0, 0}})});
    // PNG has no bit depth of 3 for any colour type.
    cases.push_back({"badBitDepth", PngMaker::make(1, 1, PngMaker::kRgb, 3, {{0}})});
    cases.push_back({"paletteWithoutPlte", PngMaker::make(1, 1, PngMaker::kPalette, 8, {{0}})});
    return cases;
}

class PngBadBytes : public ::testing::TestWithParam<BadCase> {};

TEST_P(PngBadBytes, GiveAbsentAndLogAnError) {
    // The capture has to exist before the load, or the error would be logged without being
    // counted.
    sctest::ErrorCapture errors;
    auto texture = Texture2D::loadPngFromMemory(GetParam().bytes);
    EXPECT_FALSE(texture.has_value()) << GetParam().name << " must not decode";
    EXPECT_FALSE(errors.errors().empty()) << GetParam().name << " must log an error";
}

INSTANTIATE_TEST_SUITE_P(All, PngBadBytes, ::testing::ValuesIn(badCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngFiles, MissingOrUnwritablePathsFailWithAnError) {
    sctest::ErrorCapture errors;
    sctest::TempDir dir;
    EXPECT_FALSE(Texture2D::loadPng(dir.path() / "absent.png").has_value());
    Texture2D texture(1, 1);
    // Saving does not create the missing folder. The count of two below means that the failed load
    // and the failed save log one error each.
    EXPECT_FALSE(texture.savePng(dir.path() / "no-such-folder" / "x.png"));
    EXPECT_EQ(errors.errors().size(), 2u);
}

}  // namespace

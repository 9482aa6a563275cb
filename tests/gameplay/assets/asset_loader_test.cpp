/*
 * Checks how the short side of the screen selects one of four asset classes (720, 1080, 1440 and
 * 2160) and how sprites are then loaded from that class's folder. The choice is made once and kept
 * in static fields, so the order matters: a test sets the screen size and writes its PNG files
 * first, then triggers the choice by initialize(), by asking for a file name or sprite, or by
 * creating the camera. Because the statics outlive a test, the fixture resets them on both sides.
 * A missing texture gives a null sprite and leaves an image as it was.
 */
#include "gameplay/assets/asset_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "gameplay/assets/main_camera.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Resetting before the test gives it the unchosen state, and resetting after it keeps the choice
// from reaching tests of other fixtures in the same program.
class AssetLoaderTest : public sctest::EngineTest {
protected:
    AssetLoaderTest() { AssetLoader::resetForTests(); }
    ~AssetLoaderTest() override { AssetLoader::resetForTests(); }

    // A PNG of the given size in the test's resource folder, at "Sprites/<folder>/<name>.png".
    void writeSprite(const std::string& folder, const std::string& name, int width, int height) {
        const std::filesystem::path dir = engine().config().resourceFolder / "Sprites" / folder;
        std::filesystem::create_directories(dir);
        engine::Texture2D texture(width, height);
        // A failed assertion in a helper ends only the helper, not the test that called it; the
        // failure is still recorded.
        ASSERT_TRUE(texture.savePng(dir / (name + ".png")));
    }
};

// One screen and the class it should get. The screen may be given in either orientation, while the
// chosen size is always the class's upright one, short side first.
struct SizeCase {
    int width;
    int height;
    const char* folder;
    float chosenWidth;
    float chosenHeight;
};

class AssetLoaderSizeTest : public AssetLoaderTest, public ::testing::WithParamInterface<SizeCase> {};

// Only the distance of the short side to each class counts, so 1280 x 720 and 720 x 1280 give the
// same result. The factor needn't be 1: a short side of 1242 in class 1080 gives 1242 / 1080 =
// 1.15.
TEST_P(AssetLoaderSizeTest, ChoosesTheNearestClassWithTiesToTheLarger) {
    const auto& c = GetParam();
    engine().setScreenSize(c.width, c.height);
    AssetLoader::initialize();
    const int shortSide = std::min(c.width, c.height);
    EXPECT_EQ(AssetLoader::newAssetSubfolderName, c.folder) << "screen " << c.width << " x " << c.height;
    EXPECT_EQ(AssetLoader::shortScreenDimension, shortSide);
    EXPECT_EQ(AssetLoader::longScreenDimension, std::max(c.width, c.height));
    EXPECT_FLOAT_EQ(AssetLoader::newAssetChosenWidth, c.chosenWidth);
    EXPECT_FLOAT_EQ(AssetLoader::newAssetChosenHeight, c.chosenHeight);
    EXPECT_FLOAT_EQ(AssetLoader::newAssetScaleFactor, static_cast<float>(shortSide) / c.chosenWidth)
        << "the short side over the class's design short side";
    EXPECT_TRUE(AssetLoader::initialized);
}

// The rows stand on both sides of each boundary and beyond both ends. An empty screen of 0 x 0 is
// nearest to 720 and gives a factor of 0 / 720 = 0, without a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Screens, AssetLoaderSizeTest,
    ::testing::Values(SizeCase{720, 1280, "720", 720, 1280}, SizeCase{1280, 720, "720", 720, 1280},
                      SizeCase{1080, 2340, "1080", 1080, 1920}, SizeCase{2340, 1080, "1080", 1080, 1920},
                      SizeCase{900, 1600, "1080", 1080, 1920},   // 180 against 180: the tie takes the larger
                      SizeCase{899, 1600, "720", 720, 1280},     // 179 against 181
                      SizeCase{1242, 2688, "1080", 1080, 1920},  // 162 against 198
                      SizeCase{1260, 2520, "1440", 1440, 2560},  // a tie between 1080 and 1440
                      SizeCase{1600, 2560, "1440", 1440, 2560}, SizeCase{2160, 3840, "2160", 2160, 3840},
                      SizeCase{3000, 4000, "2160", 2160, 3840},  // beyond the largest class
                      SizeCase{480, 800, "720", 720, 1280},      // below the smallest class
                      SizeCase{0, 0, "720", 720, 1280}));

TEST_F(AssetLoaderTest, NamedFactorsOfTheListedScreens) {
    struct Case {
        int shortSide;
        float factor;
    };
    // One pixel decides between enlarging and shrinking: 899 / 720 is about 1.2486, while 900
    // falls to the class 1080 and gives 900 / 1080, about 0.8333.
    for (const Case& c : {Case{720, 1.0f}, Case{1080, 1.0f}, Case{899, 1.2486111f}, Case{900, 0.8333333f}}) {
        // Needed in every round, since initialize() would otherwise keep the class of the first
        // one.
        AssetLoader::resetForTests();
        engine().setScreenSize(c.shortSide, 2400);
        AssetLoader::initialize();
        EXPECT_NEAR(AssetLoader::newAssetScaleFactor, c.factor, 1e-6f) << "short side " << c.shortSide;
    }
}

TEST_F(AssetLoaderTest, LogsTheChosenFolderAndFactor) {
    std::vector<std::string> lines;
    // The listener writes into a local vector, so it is removed before the test ends. The
    // comparison covers the whole list, so an additional log line or another order fails too.
    const int id = engine::Log::addListener([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    engine().setScreenSize(1080, 2340);
    AssetLoader::initialize();
    engine::Log::removeListener(id);
    const std::vector<std::string> expected = {"AssetLoader.newAssetSubfolderName = 1080",
                                               "AssetLoader.newAssetScaleFactor = 1"};
    EXPECT_EQ(lines, expected);
}

// The second size would clearly give 2160, so a class of 720 afterwards shows that the second call
// left the choice alone.
TEST_F(AssetLoaderTest, ChoosesOncePerRun) {
    engine().setScreenSize(720, 1280);
    AssetLoader::initialize();
    engine().setScreenSize(2160, 3840);
    AssetLoader::initialize();
    EXPECT_EQ(AssetLoader::newAssetSubfolderName, "720") << "a later screen size does not change the choice";
    EXPECT_EQ(AssetLoader::shortScreenDimension, 720);
}

// The size and factor have usable defaults even before a choice, but the folder name is empty,
// which is why file names must not be built before initialize() has run.
TEST_F(AssetLoaderTest, FieldsBeforeTheFirstInitialize) {
    EXPECT_EQ(AssetLoader::baseFolder, "Sprites/");
    EXPECT_FALSE(AssetLoader::initialized);
    EXPECT_EQ(AssetLoader::longScreenDimension, 0);
    EXPECT_EQ(AssetLoader::shortScreenDimension, 0);
    EXPECT_FLOAT_EQ(AssetLoader::newAssetChosenWidth, 720.0f);
    EXPECT_FLOAT_EQ(AssetLoader::newAssetChosenHeight, 1280.0f);
    EXPECT_EQ(AssetLoader::newAssetSubfolderName, "");
    EXPECT_FLOAT_EQ(AssetLoader::newAssetScaleFactor, 1.0f);
}

TEST_F(AssetLoaderTest, FilenameInitialisesFirst) {
    engine().setScreenSize(1440, 3040);
    // The returned name starts at the class folder and leaves out the base folder "Sprites/".
    EXPECT_EQ(AssetLoader::newAssetFilename("PlayButton"), "1440/PlayButton");
    EXPECT_TRUE(AssetLoader::initialized);
}

TEST_F(AssetLoaderTest, MainCameraChoosesTheClassWhenCreated) {
    engine().setScreenSize(1600, 2560);
    // Adding the component is enough and no frame has to run. The short side of 1600 is 160 away
    // from 1440 and 560 from 2160.
    engine::GameObject::create("Main Camera").addComponent<MainCamera>();
    EXPECT_TRUE(AssetLoader::initialized);
    EXPECT_EQ(AssetLoader::newAssetSubfolderName, "1440");
}

// The texture is wider than high, so exchanged sides would show in the rectangle. The sprite is
// requested without an earlier initialize(), which also shows that loading makes the choice
// itself.
TEST_F(AssetLoaderTest, SpriteSpansTheClassTextureWithACentredPivot) {
    writeSprite("1080", "Star", 8, 4);
    engine().setScreenSize(1080, 1920);
    auto sprite = AssetLoader::createSpriteFromAssetName("Star");
    ASSERT_NE(sprite, nullptr) << "Sprites/1080/Star exists";
    EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 8, 4}));
    EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->pivot().y, 0.5f);
    EXPECT_EQ(AssetLoader::createSpriteFromAssetName("Moon"), nullptr) << "no such texture";
}

TEST_F(AssetLoaderTest, SetSpriteLeavesTheImageAloneWhenTheTextureIsMissing) {
    writeSprite("720", "Star", 6, 6);
    engine().setScreenSize(720, 1280);
    auto& img = engine::GameObject::create("Image").addComponent<engine::Image>();
    AssetLoader::setSprite(img, "Star");
    ASSERT_NE(img.sprite, nullptr);
    // Holding the sprite lets the last check compare identity, so neither clearing the image nor
    // replacing its sprite would pass.
    const auto shown = img.sprite;
    EXPECT_FLOAT_EQ(shown->rect().width, 6.0f);
    AssetLoader::setSprite(img, "Moon");
    EXPECT_EQ(img.sprite, shown) << "a missing texture changes nothing";
}

// The screen belongs to class 720 and that folder has a logo of its own, 4 x 4. A rectangle of 16
// x 8 can therefore only come from the 2160 folder.
TEST_F(AssetLoaderTest, BiggestSpriteComesFromTheLargestClass) {
    writeSprite("720", "Logo", 4, 4);
    writeSprite("2160", "Logo", 16, 8);
    engine().setScreenSize(720, 1280);
    auto& img = engine::GameObject::create("Image").addComponent<engine::Image>();
    AssetLoader::setBiggestSprite(img, "Logo");
    ASSERT_NE(img.sprite, nullptr);
    EXPECT_EQ(img.sprite->rect(), (engine::Rect{0, 0, 16, 8})) << "the 2160 variant, whatever the screen";
    const auto shown = img.sprite;
    AssetLoader::setBiggestSprite(img, "Missing");
    EXPECT_EQ(img.sprite, shown);
}

}  // namespace

/*
 * Tests what the engine reads and writes outside itself: stored settings, web and file requests,
 * resource paths and textures loaded from the resource folder. Tests that need a file write it
 * into the folders named by the engine's configuration before they ask for it. Requests complete
 * only when a frame runs, so each of those tests sends, runs one frame and then reads the result.
 */
#include "engine/io/resources.h"
#include "engine/io/stored_settings.h"
#include "engine/io/web_request.h"
#include "engine/render/texture_resources.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::StoredSettings;

class IoModulesTest : public sctest::EngineTest {
protected:
    // Creates the folders first because an output stream does not. The temporary stream closes at
    // the end of its statement, so the bytes are written out before a request reads them, and
    // binary mode keeps them unchanged.
    void writeFile(const std::filesystem::path& p, const std::string& content) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
};

TEST_F(IoModulesTest, StoredSettingsSurviveARestart) {
    StoredSettings::setString("SONG", "OdeToJoy_Beethoven_30s");
    StoredSettings::setInt("OVERRIDE_IMAGE_INDEX", 30);
    StoredSettings::setFloat("VOLUME", 0.5f);
    // The values read below have to come from storage, as the engine that set them is gone.
    restartEngine();
    EXPECT_EQ(StoredSettings::getString("SONG"), "OdeToJoy_Beethoven_30s");
    // The fallback differs from the stored 30, so a lost value cannot pass for a kept one.
    EXPECT_EQ(StoredSettings::getInt("OVERRIDE_IMAGE_INDEX", -1), 30);
    EXPECT_EQ(StoredSettings::getFloat("VOLUME"), 0.5f);
    EXPECT_EQ(StoredSettings::getInt("MISSING", -1), -1);
}

TEST_F(IoModulesTest, WebRequestCompletesAtALaterFrame) {
    const auto file = engine().config().streamingAssetsFolder / "song.bin";
    writeFile(file, "MThd");
    auto request = engine::WebRequest::get(file.string());
    EXPECT_FALSE(request->isDone()) << "never done inside the call that sent it";
    frames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->error().empty());
    EXPECT_EQ(request->text(), "MThd");
    EXPECT_EQ(request->progress(), 1.0f);
}

TEST_F(IoModulesTest, WebRequestFailuresReportAnErrorAndNoBytes) {
    const auto file = engine().config().streamingAssetsFolder / "with space.bin";
    writeFile(file, "abc");
    struct Case {
        std::string url;
        bool ok;
    };
    // A file URL has its escapes decoded, so %20 finds the name with a space. A file URL that
    // names another host and a scheme that is not supported both fail.
    const Case cases[] = {
        {(engine().config().streamingAssetsFolder / "missing.bin").string(), false},
        {"file://" + (engine().config().streamingAssetsFolder / "with%20space.bin").string(), true},
        {"file://otherhost/etc/passwd", false},
        {"ftp://example.invalid/x", false},
    };
    for (const auto& c : cases) {
        auto r = engine::WebRequest::get(c.url);
        frames(1);
        // A failed request also completes in the next frame, so callers can wait on isDone alone
        // and then look at the error.
        ASSERT_TRUE(r->isDone()) << c.url;
        EXPECT_EQ(r->error().empty(), c.ok) << c.url << ": " << r->error();
        if (!c.ok) {
            EXPECT_TRUE(r->bytes().empty()) << c.url;
        }
    }
}

TEST_F(IoModulesTest, ResourcePathsStayInsideTheirFolder) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Songs/../../x goes one folder down and two up, so it ends above the root although it does
    // not start with dots. An absolute path and an empty one are refused too.
    const Case cases[] = {{"Paintings/Painting-1", true}, {"../secret", false}, {"/etc/passwd", false},
                          {"Songs/../../x", false},       {"", false},          {"Audio/back", true}};
    for (const auto& c : cases) EXPECT_EQ(engine::Resources::isSafeRelativePath(c.path), c.safe) << c.path;
}

TEST_F(IoModulesTest, TexturesLoadOnceAndMissingOnesAreAbsent) {
    engine::Texture2D t(2, 2);
    // The file carries .png, while the loads below leave the ending out.
    const auto png = engine().config().resourceFolder / "Paintings" / "Painting-1.png";
    std::filesystem::create_directories(png.parent_path());
    ASSERT_TRUE(t.savePng(png));
    auto a = engine::TextureResources::loadTexture("Paintings/Painting-1");
    auto b = engine::TextureResources::loadTexture("Paintings/Painting-1");
    // Comes before the comparison because two failed loads would both be null and count as equal.
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b) << "a path loads once";
    // A missing picture gives a null pointer and no exception.
    EXPECT_EQ(engine::TextureResources::loadTexture("Paintings/Painting-2"), nullptr);
    auto sprite = engine::TextureResources::loadSprite("Paintings/Painting-1");
    ASSERT_TRUE(sprite);
    // At 100 pixels per unit this 2-pixel picture is 0.02 units wide.
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
}

}  // namespace

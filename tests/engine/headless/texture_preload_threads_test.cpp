// Pictures decoded side by side ahead of a scene's loads: the loads then give the same textures
// as without it, and missing or damaged pictures are still reported by the load that asks, once,
// with their path.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture_resources.h"
#include "support/engine_fixture.h"

namespace {

using engine::TextureResources;

// Writes whole and damaged pictures into the resource folder and collects the errors logged while
// a piece of work runs. The test uses these to compare plain loads with preloaded ones.
class TexturePreloadTest : public sctest::EngineTest {
protected:
    // A picture whose every pixel differs from its neighbours (a wrong row order shows).
    void writePicture(const std::string& name, int width, int height) {
        engine::Texture2D t(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The channels repeat every 17, 13 and 5 pixels and are divided by their largest
                // remainder to stay within 0 to 1: red is 1 at x = 16 and 0 again at x = 17.
                t.setPixel(x, y, engine::Color((x % 17) / 16.0f, (y % 13) / 12.0f, ((x + y) % 5) / 4.0f, 1.0f));
            }
        }
        const auto file = engine().config().resourceFolder / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(t.savePng(file));
    }
    void writeHalfPicture(const std::string& name) {
        writePicture(name, 64, 64);
        const auto file = engine().config().resourceFolder / (name + ".png");
        // The file still exists and starts like a picture, but its data ends early, so the failure
        // comes from decoding and not from finding the file.
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    }
    // Runs the work and returns the error messages logged meanwhile, in their order; lower levels
    // are passed over.
    std::vector<std::string> errorsDuring(const std::function<void()>& work) {
        std::vector<std::string> errors;
        const int id = engine::Log::addListener([&](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Error) errors.push_back(e.message);
        });
        work();
        // The listener refers to the local list, so it has to go before this function returns.
        engine::Log::removeListener(id);
        return errors;
    }
};

// The same pictures under two folders: one loaded as usual, the other preloaded first.
std::vector<std::string> picturesUnder(const std::string& folder) {
    // Twelve paths come out: nine good pictures, one damaged, one missing and the first picture
    // again.
    std::vector<std::string> paths;
    for (int i = 0; i < 9; ++i) paths.push_back(folder + "/picture_" + std::to_string(i));
    paths.push_back(folder + "/damaged");
    paths.push_back(folder + "/missing");
    paths.push_back(folder + "/picture_0");  // asked twice
    return paths;
}

std::string otherFolder(std::string text) {
    // Turns Plain/damaged into Early/damaged, so messages about the two folders can be compared as
    // text. The replacement does not contain the searched text, so the loop moves on and ends.
    for (std::size_t at = text.find("Plain/"); at != std::string::npos; at = text.find("Plain/", at))
        text.replace(at, 6, "Early/");
    return text;
}

TEST_F(TexturePreloadTest, LoadsAfterAPreloadGiveTheSamePicturesAndReportTheSameFailures) {
    for (const std::string folder : {"Plain", "Early"}) {
        // Sizes grow from 40 by 30 to 96 by 54, so a picture handed out under the wrong path is
        // noticed by its size.
        for (int i = 0; i < 9; ++i) writePicture(folder + "/picture_" + std::to_string(i), 40 + i * 7, 30 + i * 3);
        writeHalfPicture(folder + "/damaged");
    }
    const auto plainPaths = picturesUnder("Plain");
    const auto earlyPaths = picturesUnder("Early");

    std::vector<std::shared_ptr<engine::Texture2D>> plain;
    auto plainErrors = errorsDuring([&] {
        for (const auto& p : plainPaths) plain.push_back(TextureResources::loadTexture(p));
    });
    // The messages name the path that failed; after this step they should equal those of the other
    // folder word for word.
    std::transform(plainErrors.begin(), plainErrors.end(), plainErrors.begin(), otherFolder);

    const auto preloadErrors = errorsDuring([&] { TextureResources::preload(earlyPaths); });
    EXPECT_TRUE(preloadErrors.empty()) << "failures are left to the loads that ask";
    std::vector<std::shared_ptr<engine::Texture2D>> early;
    const auto loadErrors = errorsDuring([&] {
        for (const auto& p : earlyPaths) early.push_back(TextureResources::loadTexture(p));
    });

    // Compares number, order and text, so a preload that reports a failure twice or in another
    // order fails.
    EXPECT_EQ(loadErrors, plainErrors);
    // The damaged and the missing picture must each have logged something, or two empty lists
    // would match.
    EXPECT_GE(plainErrors.size(), 2u);
    ASSERT_EQ(early.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Both loads must give a picture or both must give null; the null pairs are then skipped,
        // as they have nothing to compare.
        ASSERT_EQ(!plain[i], !early[i]) << earlyPaths[i];
        if (!plain[i]) continue;
        EXPECT_EQ(early[i]->width(), plain[i]->width());
        EXPECT_EQ(early[i]->height(), plain[i]->height());
        EXPECT_EQ(early[i]->format(), plain[i]->format());
        EXPECT_EQ(early[i]->getPixels(), plain[i]->getPixels()) << earlyPaths[i];
        EXPECT_EQ(early[i]->filterMode(), plain[i]->filterMode());
    }
    // Both ends of the list are picture_0, so they must be one and the same object, also after a
    // preload.
    EXPECT_EQ(early.front(), early.back()) << "a path loads once";
    // One damaged and one missing picture in each of the two folders; the preload adds no second
    // entry for its own.
    EXPECT_EQ(TextureResources::failures().size(), 4u);
}

}  // namespace

// The content parts as the builder runs them: every job writes the files it names, two builds
// give the same bytes, the whole stays small, the resource names the scenes use are all there,
// fingerprints follow the sources, and a broken source fails its build with the reason.
#include "assetbuilder/asset_job.h"
#include "engine/io/file_access.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// The sprites part is the slow one (the larger classes of the interface sprites); these stand in
// for it in the whole-build checks, the sprite tests cover every drawing.
const std::set<std::string> kSampleSprites = {"Game-cloud", "Sprite-button_play"};

// Asks the provider registered under the group's name for its jobs. A name without a provider
// gives an empty list and no failure, so build() checks the list before it loops.
std::vector<assets::AssetJob> jobsOf(const std::string& group, const assets::BuildContext& ctx) {
    for (auto& [name, provider] : assets::jobProviders()) {
        if (name == group) {
            return provider(ctx);
        }
    }
    return {};
}

// Runs the jobs of the content parts (a sample of the sprites) and returns output path -> bytes.
std::map<std::string, std::vector<std::uint8_t>> build(const fs::path& contentDir, const fs::path& out) {
    // The checks here are EXPECT and not ASSERT because GoogleTest's ASSERT macros need a function
    // that returns void. A failed job is therefore recorded and the loop goes on with the next
    // one.
    assets::BuildContext ctx{contentDir, out};
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const char* group : {"shapes", "sprites", "sounds", "fonts", "settings"}) {
        const auto jobs = jobsOf(group, ctx);
        EXPECT_FALSE(jobs.empty()) << group << " lists jobs";
        for (const auto& job : jobs) {
            // Only the sprites group is thinned out, and only after the whole list was found
            // non-empty. A sample name that matches no job shows up later as a missing resource in
            // the expected list.
            if (std::string(group) == "sprites" && !kSampleSprites.count(job.name)) {
                continue;
            }
            EXPECT_EQ(job.group, group);
            EXPECT_TRUE(job.build(ctx)) << job.name;
            for (const fs::path& p : job.outputs) {
                const auto bytes = engine::FileAccess::readBytes(out / p);
                EXPECT_TRUE(bytes) << job.name << " wrote " << p;
                if (bytes) {
                    // Outputs are relative to the build folder, and generic_string() writes them
                    // with forward slashes, so the keys of two builds in different folders match
                    // each other and the literal paths in the test.
                    files[p.generic_string()] = *bytes;
                }
            }
        }
    }
    return files;
}

TEST(ContentJobsTest, TwoBuildsGiveTheSameBytesAndTheNamedResources) {
    // Separate folders keep the second build from finding, and perhaps reusing, the files of the
    // first.
    sctest::TempDir a("sc-misc-a"), b("sc-misc-b");
    const auto first = build(SC_CONTENT_DIR, a.path()), second = build(SC_CONTENT_DIR, b.path());
    // Equal counts are needed besides the loop below: the loop only walks the first build, so a
    // file written by the second alone would go unnoticed without this.
    ASSERT_EQ(first.size(), second.size());
    std::size_t total = 0;
    for (const auto& [path, bytes] : first) {
        EXPECT_TRUE(second.count(path) && second.at(path) == bytes) << path << " differs between two builds";
        total += bytes.size();
    }
    // The limit is 3,145,728 bytes. It counts the two sample sprites with their five images, not
    // the full sprite set.
    EXPECT_LT(total, 3u * 1024u * 1024u) << "the content parts stay small";
    const char* expected[] = {
        "Resources/Game/Splashes/splash_0.png",
        "Resources/Game/Splashes/splash_6.png",
        "Resources/Game/initial_mask.png",
        "Resources/Game/cloud.png",
        "Resources/Sprites/720/button_play.png",
        "Resources/Sprites/1080/button_play.png",
        "Resources/Sprites/1440/button_play.png",
        "Resources/Sprites/2160/button_play.png",
        "Resources/Audio/back.ogg",
        "Resources/Audio/success.ogg",
        "Resources/Audio/failure.ogg",
        "Resources/Audio/drop.ogg",
        "Resources/Audio/fireworks.ogg",
        "Resources/Fonts/DejaVuSans.ttf",
        "Resources/Fonts/DejaVuSans-Bold.ttf",
        "Resources/BuildGame/BuildSetting.json",
    };
    for (const char* p : expected) {
        EXPECT_TRUE(first.count(p)) << p;
    }
    const auto settings =
        engine::FileAccess::readBytes(fs::path(SC_CONTENT_DIR) / "settings" / "BuildSetting.json");
    ASSERT_TRUE(settings);
    EXPECT_EQ(first.at("Resources/BuildGame/BuildSetting.json"), *settings) << "the document ships unchanged";
}

TEST(ContentJobsTest, SpriteJobsWriteEveryClass) {
    sctest::TempDir out("sc-misc-sprites");
    assets::BuildContext ctx{SC_CONTENT_DIR, out.path()};
    std::set<std::string> names;
    for (const auto& job : jobsOf("sprites", ctx)) {
        // insert() returns false in its second member when the name was already there, which is
        // how a duplicate is found.
        EXPECT_TRUE(names.insert(job.name).second) << "job names are unique: " << job.name;
        if (job.name.starts_with("Sprite-")) {
            // The count is asserted first because the next lines index the outputs. Order matters
            // too: the 720 size comes first and the 2160 size last.
            ASSERT_EQ(job.outputs.size(), 4u) << job.name;
            // "Sprite-" is seven characters long, so "Sprite-button_play" gives "button_play.png".
            const std::string stem = job.name.substr(7) + ".png";
            EXPECT_EQ(job.outputs[0], fs::path("Resources/Sprites/720") / stem);
            EXPECT_EQ(job.outputs[3], fs::path("Resources/Sprites/2160") / stem);
        } else {
            ASSERT_EQ(job.outputs.size(), 1u) << job.name;
            EXPECT_EQ(job.outputs[0].parent_path(), fs::path("Resources/Game"));
        }
    }
}

// A copy of the content parts' sources in a temporary folder, to change sources safely.
class ContentCopy {
public:
    ContentCopy() : dir_("sc-misc-content") {
        // The recursive copy makes each part's own folder but not its parents, so "content" has to
        // exist before the loop.
        fs::create_directories(path());
        for (const char* part : {"shapes", "sprites", "sounds", "fonts", "settings"}) {
            fs::copy(fs::path(SC_CONTENT_DIR) / part, dir_.path() / "content" / part,
                     fs::copy_options::recursive);
        }
    }
    fs::path path() const { return dir_.path() / "content"; }
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the text can be read back as soon as write() returns.
    void write(const fs::path& relative, const std::string& text) const {
        std::ofstream(path() / relative, std::ios::binary | std::ios::trunc) << text;
    }

private:
    sctest::TempDir dir_;
};

// Lists the jobs without building any, so the output folder need not exist. Keys join group and
// name, which keeps jobs of the same name in two groups apart.
std::map<std::string, std::string> fingerprints(const fs::path& contentDir) {
    assets::BuildContext ctx{contentDir, "/nonexistent"};
    std::map<std::string, std::string> out;
    for (const char* group : {"shapes", "sprites", "sounds", "fonts", "settings"}) {
        for (const auto& job : jobsOf(group, ctx)) {
            out[job.group + "/" + job.name] = job.fingerprint;
        }
    }
    return out;
}

TEST(ContentJobsTest, FingerprintsFollowTheirSources) {
    ContentCopy copy;
    const auto before = fingerprints(copy.path());
    EXPECT_EQ(before, fingerprints(copy.path())) << "stable between listings";
    const auto text = engine::FileAccess::readText(copy.path() / "sounds" / "sounds.json");
    ASSERT_TRUE(text);
    // An added newline changes the file's bytes but not the meaning of the JSON. The job list
    // stays the same, and the sound fingerprints must still change.
    copy.write("sounds/sounds.json", *text + "\n");
    const auto after = fingerprints(copy.path());
    for (const auto& [key, print] : before) {
        const bool sound = key.starts_with("sounds/");
        // Comparing "changed" with "is a sound" checks both directions at once: a sound job that
        // kept its fingerprint fails, and so does another job that changed.
        EXPECT_EQ(after.at(key) != print, sound)
            << key << (sound ? " follows sounds.json" : " does not depend on it");
    }
}

TEST(ContentJobsTest, BrokenSourcesFailTheirBuildWithTheReason) {
    ContentCopy copy;
    // The two sources are broken in different ways: the first is not valid JSON, the second is
    // valid but holds a single member.
    copy.write("shapes/shapes.json", "{");
    copy.write("settings/BuildSetting.json", R"({"enable_gm_tool": true})");
    sctest::TempDir out("sc-misc-out");
    assets::BuildContext ctx{copy.path(), out.path()};
    const auto shapes = jobsOf("shapes", ctx);
    // Listing must not throw on a broken source. It still yields a job, and the error comes out
    // when that job is built.
    ASSERT_EQ(shapes.size(), 1u) << "one job stands for the unreadable source";
    EXPECT_THROW(shapes[0].build(ctx), std::runtime_error);
    const auto settings = jobsOf("settings", ctx);
    ASSERT_EQ(settings.size(), 1u);
    try {
        settings[0].build(ctx);
        // Reached only when build() returned without throwing. An exception of another type passes
        // the handler below and fails the test as well.
        ADD_FAILURE() << "a document without most members must not ship";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("member 'android_product_name' is missing"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(out.path() / "Resources/BuildGame/BuildSetting.json"));
}

}  // namespace

// Damaged or missing content, as a player's installation may have it: each case is played through
// the real level (which must reach its result, or say why it could not play) and looked at by the
// asset check validate runs; both must name the file at fault.
#include <filesystem>
#include <functional>
#include <string>

#include "app/pilot/level_assets.h"
#include "app_fixture.h"

namespace {

namespace fs = std::filesystem;
using sctest::level::songId;

// Paths into one case's content folder, put together from the song id and the painting's name.
// Nothing here checks that a file exists, so a path may be built before or after its file is
// removed.
struct Layout {
    fs::path root;
    std::string song;
    std::string painting;
    fs::path resources() const { return root / "Resources"; }
    fs::path png(const char* folder) const { return resources() / folder / (painting + ".png"); }
    fs::path audio() const { return resources() / "Songs" / (song + ".wav"); }
    fs::path chart() const { return root / "StreamingAssets" / (song + ".bin"); }
};

// Keeps the front half, so the file still opens and begins as it should but ends early; an odd
// size rounds down, 101 bytes to 50. Both calls throw when the file is missing, so a wrong path
// fails the test.
void cutInHalf(const fs::path& file) {
    fs::resize_file(file, fs::file_size(file) / 2);
}

// Takes the length from the string, not from a terminating zero, so bytes of value zero inside it
// are written too.
void overwrite(const fs::path& file, const std::string& bytes) {
    sctest::level::writeFile(file,
                             std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// One way to damage a sound song and what must be reported for it. An empty levelSays or checkSays
// asks for nothing, because an empty string is found in every text.
struct DamageCase {
    const char* name;
    // Run once, on content freshly written for this case.
    std::function<void(const Layout&)> damage;
    // Found in what the level reports (its problem or a resource it could not load).
    std::string levelSays;
    // Found in what the asset check reports.
    std::string checkSays;
    // Whether the level itself cannot play as made (a headless run then exits non-zero).
    bool levelCannotPlay;
};

// Ends each entry with a line break, so a searched word cannot match across two entries; an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

class DamagedContentTest : public sctest::AppTest {};

TEST_F(DamagedContentTest, EveryDamagedAssetIsNamedByTheLevelAndTheCheck) {
    const DamageCase cases[] = {
        {"missing song audio", [](const Layout& l) { fs::remove(l.audio()); }, "Songs/", "Songs/", true},
        {"unreadable song audio", [](const Layout& l) { overwrite(l.audio(), "RIFF, but nothing after"); },
         "Songs/", "Songs/", true},
        {"song audio cut to a third of the notes' length",
         [](const Layout& l) { sctest::level::writeFile(l.audio(), sctest::level::silentWav(0.8f)); }, "",
         "cut short", false},
        {"missing chart", [](const Layout& l) { fs::remove(l.chart()); }, "notes", ".bin", true},
        {"chart cut in half", [](const Layout& l) { cutInHalf(l.chart()); }, "notes", ".bin", true},
        {"missing painting", [](const Layout& l) { fs::remove(l.png("Paintings")); }, "Paintings/",
         "Paintings/", true},
        {"painting cut in half", [](const Layout& l) { cutInHalf(l.png("Paintings")); }, "Paintings/",
         "Paintings/", true},
        {"missing small painting", [](const Layout& l) { fs::remove(l.png("Paintings_Small")); },
         "Paintings_Small/", "Paintings_Small/", false},
        {"missing menu thumbnail", [](const Layout& l) { fs::remove(l.png("Paintings_Menu")); }, "",
         "Paintings_Menu/", false},
    };
    const std::string song = songId(sctest::testSong().songIndex);
    // Each case gets a folder of its own, so that one case's damage is not there for the next.
    for (const DamageCase& c : cases) {
        sctest::TempDir assets("sc-damaged");
        sctest::level::writeSong(assets.path(), sctest::testSong());
        // The song's own thumbnail, which the level does not show but the menu does.
        const Layout layout{assets.path(), song, ImageList::getImageAt(sctest::testSong().songIndex)};
        // The check looks at the thumbnail too: without this file the undamaged song would already
        // be reported, and the last case would have nothing to remove.
        sctest::level::writeFlatPng(layout.png("Paintings_Menu"), 64, 64, engine::Color::white());
        // Shows that what the check reports later comes from the damage alone. fs::remove does not
        // complain about a file that is not there, so a wrongly placed file would otherwise go
        // unnoticed.
        ASSERT_TRUE(app::songAssetProblems(assets.path(), song).empty())
            << "the undamaged song is sound:\n"
            << joined(app::songAssetProblems(assets.path(), song));
        c.damage(layout);

        app::LevelRunOptions options = runOptions();
        options.assetsDir = assets.path();
        // A limit of 1200 frames, so that a level which never reaches its result ends the run and
        // fails below.
        options.maxFrames = 60 * 20;
        const app::LevelReport r = app::runLevel(options);
        // Expected of each case, also of those whose level cannot play.
        EXPECT_TRUE(r.resultShown) << c.name << ": the level reaches its result (" << r.frames << " frames)";
        // Holds in both directions: a case that cannot play must give a problem, and one that can
        // must give none.
        EXPECT_EQ(!r.problem.empty(), c.levelCannotPlay) << c.name << ": " << r.problem;
        // The missing small painting must leave the problem empty, so its folder can only be found
        // among the missing resources; the other cases may name theirs in either place.
        const std::string levelSays = r.problem + "\n" + joined(r.missingResources);
        EXPECT_NE(levelSays.find(c.levelSays), std::string::npos) << c.name << ": the level says\n"
                                                                  << levelSays;

        // Asked again on the same damaged folder, now that the level has run.
        const std::string checkSays = joined(app::songAssetProblems(assets.path(), song));
        EXPECT_NE(checkSays.find(c.checkSays), std::string::npos) << c.name << ": the check says\n"
                                                                  << checkSays;
    }
}

// The content every level shares: sprites in the four size classes, the sound effects, the font.
void writeSharedContent(const fs::path& assets) {
    const fs::path resources = assets / "Resources";
    // Two sprites in four size classes make eight images, so a case can damage one size while the
    // other three stay whole.
    for (const char* size : {"720", "1080", "1440", "2160"}) {
        for (const char* sprite : {"crosshair", "joystick_handle"}) {
            sctest::level::writeFlatPng(resources / "Sprites" / size / (std::string(sprite) + ".png"), 8, 8,
                                        engine::Color::white());
        }
    }
    for (const char* sound : {"back", "success", "failure", "drop", "fireworks"}) {
        sctest::level::writeFile(resources / "Audio" / (std::string(sound) + ".wav"),
                                 sctest::level::silentWav(0.1f));
    }
    // The explicit length of 4 is needed: built from the literal alone, the string would end at
    // its first zero byte and be empty. With the 60 zeros the file is 64 bytes long.
    overwrite(resources / "Fonts" / "DejaVuSans.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
}

TEST_F(DamagedContentTest, TheCheckNamesDamageInTheContentEveryLevelShares) {
    struct Case {
        const char* name;
        const char* file;  // under Resources/
        bool remove;       // else cut to its first 20 bytes
        const char* says;
    };
    const Case cases[] = {
        {"a sprite missing from one size class", "Sprites/1440/crosshair.png", true,
         "Sprites/1440/crosshair.png"},
        {"a sprite cut short", "Sprites/720/joystick_handle.png", false, "Sprites/720/joystick_handle.png"},
        {"a missing sound effect", "Audio/back.wav", true, "Audio/back"},
        {"a sound effect cut inside its header", "Audio/drop.wav", false, "Audio/drop"},
        {"a missing font", "Fonts/DejaVuSans.ttf", true, "Fonts/DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        sctest::TempDir assets("sc-damaged-shared");
        writeSharedContent(assets.path());
        // The shared content must pass whole before it is damaged, or a report below would prove
        // nothing.
        ASSERT_TRUE(app::sharedAssetProblems(assets.path()).empty())
            << joined(app::sharedAssetProblems(assets.path()));
        const fs::path file = assets.path() / "Resources" / c.file;
        if (c.remove) {
            fs::remove(file);
        } else {
            // Twenty bytes end inside a PNG's first chunk and inside a WAV's usual 44-byte header,
            // so neither file can be read. A file shorter than that would be lengthened with zeros
            // instead.
            fs::resize_file(file, 20);
        }
        const std::string says = joined(app::sharedAssetProblems(assets.path()));
        EXPECT_NE(says.find(c.says), std::string::npos) << c.name << ": the check says\n" << says;
    }
}

TEST_F(DamagedContentTest, AMissingResourceIsLoggedOnceWithItsPath) {
    std::vector<std::string> lines;
    // Added before the scene starts, so that a lookup made during loading is heard. Asking for
    // both words leaves out messages about other sprites.
    const int id = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.message.find("Sprites/") != std::string::npos &&
            e.message.find("crosshair") != std::string::npos)
            lines.push_back(e.message);
    });
    startScene();
    // Further frames give a repeated lookup the chance to log a second time.
    frames(3);
    // The listener holds a reference to the local list, so it goes before the assertion below,
    // which may leave the test early.
    engine::Log::removeListener(id);
    ASSERT_EQ(lines.size(), 1u) << "the test content has no sprites; the cross-hair's is looked up:\n"
                                << joined(lines);
    EXPECT_NE(lines[0].find("not found"), std::string::npos) << lines[0];
}

}  // namespace

// The drop folder imported on a worker while the real menu runs headless: the menu shows at once
// with the 25, and the dropped song's card joins the list when the worker is done.
#include "app/import/drop_folder_importer.h"
#include "front_end_test_support.h"
#include "frontend/catalog/player_songs.h"
#include "own_song_files.h"

#include <chrono>

namespace {

class DropFolderImportTest : public apptest::FrontEndTest {
protected:
    DropFolderImportTest() { PlayerSongs::resetForTests(); }
    ~DropFolderImportTest() override { PlayerSongs::resetForTests(); }

    // Frames until the worker has finished and its end was handled, for at most two minutes.
    bool waitForImport() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        auto* importer = engine().findModule<app::DropFolderImporter>();
        while (importer && importer->running()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frames(1);
        }
        return importer != nullptr;
    }
};

TEST_F(DropFolderImportTest, ADroppedSongJoinsTheOpenMenu) {
    sctest::level::writeFile(writableFolder() / "songs" / "late_arrival.mid", sctest::own::melody(45));
    openMenu();
    EXPECT_EQ(cards().size(), 25u) << "the menu does not wait for the import";
    ASSERT_TRUE(waitForImport()) << "the import ends";
    frames(1);
    const auto list = cards();
    ASSERT_EQ(list.size(), 26u) << "the imported song's card joined the list";
    EXPECT_EQ(list[25]->songNameLabel->text, "late arrival");
    EXPECT_EQ(engine::GameObject::find("ImportStatus")->getComponent<engine::Text>()->text, "")
        << "the header's import line clears";

    openMenu();
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(cards().size(), 26u) << "the next menu lists it once, and nothing is imported again";
}

}  // namespace

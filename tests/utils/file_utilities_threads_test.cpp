/*
 * Saves files from several threads at once and checks that whole contents come out. Four workers
 * write to one contested path and to a path of their own, while the main thread runs engine frames
 * and keeps loading the contested file. Atomic counters carry failures and completion back to the
 * main thread, and the last checks run once the workers are joined.
 */
#include "utils/file_utilities.h"

#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using utils::FileUtilities;

class FileUtilitiesThreads : public sctest::EngineTest {};

FileUtilities::Bytes filled(char c, std::size_t n) {
    return FileUtilities::Bytes(n, static_cast<std::uint8_t>(c));
}

// Workers save while the main thread runs frames and reads: SaveFileOtherThread touches nothing
// of the engine (ThreadSanitizer would see it), and a reader only ever sees whole files.
TEST_F(FileUtilitiesThreads, WorkersSaveOwnAndSharedFilesWhileTheMainThreadReads) {
    constexpr int WORKERS = 4;
    constexpr int ROUNDS = 40;
    constexpr std::size_t SIZE = 64 * 1024;
    const std::string folder = writableFolder().string() + "/downloads";
    const std::string shared = folder + "/shared.bin";
    std::set<FileUtilities::Bytes> versions;
    // One valid content per worker: 64 KiB of 'A', 'B', 'C' or 'D'. With a single letter per
    // buffer, a file mixed from two writers or cut short matches no entry.
    for (int w = 0; w < WORKERS; ++w) versions.insert(filled(static_cast<char>('A' + w), SIZE));

    // Counts the four workers plus the main thread, 5 in all, so saving and reading start
    // together.
    std::latch go(WORKERS + 1);
    std::atomic<int> done{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < WORKERS; ++w) {
        workers.emplace_back([&, w] {
            const FileUtilities::Bytes mine = filled(static_cast<char>('A' + w), SIZE);
            const std::string own = folder + "/worker" + std::to_string(w) + "/own.bin";
            go.arrive_and_wait();
            for (int r = 0; r < ROUNDS; ++r) {
                if (FileUtilities::SaveFileOtherThread(mine, shared) != shared) ++failures;
                if (FileUtilities::SaveFileOtherThread(mine, own) != own) ++failures;
            }
            // Raised after a worker's last round, so the reading loop spans all 40 rounds of all
            // workers.
            ++done;
        });
    }

    go.arrive_and_wait();
    int torn = 0;
    while (done.load() < WORKERS) {
        engine().runFrame();
        // A load that yields no value is passed over, not counted as torn.
        if (auto seen = FileUtilities::LoadFile(shared, true); seen && !versions.contains(*seen)) ++torn;
    }
    for (auto& t : workers) t.join();

    EXPECT_EQ(failures.load(), 0) << "every save returned its path";
    EXPECT_EQ(torn, 0) << "a reader never saw a partly written file";
    const auto final = FileUtilities::LoadFile(shared, true);
    ASSERT_TRUE(final.has_value());
    EXPECT_TRUE(versions.contains(*final)) << "the shared file is one worker's whole write";
    for (int w = 0; w < WORKERS; ++w) {
        EXPECT_EQ(FileUtilities::LoadFile("downloads/worker" + std::to_string(w) + "/own.bin"),
                  filled(static_cast<char>('A' + w), SIZE))
            << "worker " << w;
    }
    // Just shared.bin is expected here, since each own.bin lies one folder deeper.
    EXPECT_EQ(FileUtilities::GetFiles("downloads")->size(), 1u) << "no temporary files are left behind";
}

}  // namespace

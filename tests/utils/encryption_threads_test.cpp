/*
 * Runs encryption, checksum checks and game key access on several threads at once and counts, for
 * each worker, the rounds whose result equals a value computed beforehand on a single thread.
 */
#include "utils/encryption.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using utils::Encryption;

// Encryption keeps no shared state but the game key, so worker threads may use it freely.
TEST(EncryptionThreads, WorkersEncryptHashAndReadTheGameKeyConcurrently) {
    const std::string want = Encryption::EncryptWithChecksum("worker, data", "58KTne");
    Encryption::SetGameKey("58KTne");
    constexpr int WORKERS = 4;
    // Each worker counts in its own element, so no lock is needed; the totals are read only after
    // the join.
    std::vector<int> matches(WORKERS, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < WORKERS; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < 200; ++i) {
                // Writing the value already set keeps the expected result the same in every round.
                if (w == 0) Encryption::SetGameKey("58KTne");  // writes race with the reads below
                std::optional<std::string> result;
                const std::string got =
                    Encryption::EncryptWithChecksum("worker, data", Encryption::GameKey());
                if (got == want && Encryption::DecryptWithChecksum(got, "58KTne", result) &&
                    result == "worker, data") {
                    ++matches[static_cast<std::size_t>(w)];
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    Encryption::ResetGameKey();
    for (int w = 0; w < WORKERS; ++w) EXPECT_EQ(matches[static_cast<std::size_t>(w)], 200) << "worker " << w;
}

}  // namespace

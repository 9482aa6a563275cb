/*
 * Makes a uniquely named folder under the system's temporary path, trying again while the name is
 * taken, and deletes it with its contents on destruction.
 */
#include "support/temp_dir.h"

#include <unistd.h>
#include <atomic>
#include <random>

namespace sctest {

TempDir::TempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto name = prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(rd() % 100000);
        path_ = base / name;
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // Takes a removal error that would otherwise be thrown from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace sctest

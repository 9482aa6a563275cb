// An advisory lock on a writable folder, held by one process at a time, so that two games never
// share a player's progress unknowingly. The lock ends with the object or the process.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class FolderLock final {
public:
    static constexpr const char* fileName = ".splashcanvas.lock";

    // Takes the lock of `folder` (creating the folder if needed), or nothing with the reason in
    // `why`: another process holds it (its process id is named when known) or the lock file
    // cannot be made.
    static std::optional<FolderLock> acquire(const std::filesystem::path& folder, std::string& why);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine

/*
 * Claims a folder by holding an flock on a file inside it for as long as a FolderLock owns the
 * descriptor. Taking it opens the file, tries the lock without waiting and then records the
 * process id, which a refused process reads for its message. The file stays behind afterwards,
 * since the flock and not the file's existence marks the folder as taken.
 */
#include "engine/io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// The process id the holder wrote into the lock file, or empty.
std::string holderOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<std::size_t>(n));
    // Stops at the first non-digit, so "4821\n" gives "4821".
    const auto end = text.find_first_not_of("0123456789");
    return text.substr(0, end);
}

void writeOwnId(int fd) {
    const std::string id = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        // The id only improves the message another process gives; a failed write changes nothing.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, id.data(), id.size(), 0);
    }
}

}  // namespace

std::optional<FolderLock> FolderLock::acquire(const std::filesystem::path& folder, std::string& why) {
    std::error_code ec;
    // `ec` is not checked, because a folder that could not be made shows up as a failed open
    // below.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = folder / fileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot make " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since reading the holder and closing may change errno.
        const int err = errno;
        const std::string holder = holderOf(fd);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            why = "it is in use by another game" +
                  (holder.empty() ? std::string() : " (process " + holder + ")");
        } else {
            why = "cannot lock " + path.string() + ": " + std::strerror(err);
        }
        return std::nullopt;
    }
    writeOwnId(fd);
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // Releases the lock held so far before taking over the other one.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    // Closing the descriptor releases the flock; a moved-from object holds -1 and releases
    // nothing.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine

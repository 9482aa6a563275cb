/*
 * Reads whole files into memory, and replaces files by writing a temporary one and renaming it
 * into place. Both readers share one loop that fills a byte vector or a string and stops at the
 * limit. A replacement runs in a fixed order: create the temporary file, set its permissions,
 * write, flush, close, rename, flush the folder. Failures come back as false or an empty optional,
 * with a message when the caller passed a string for it.
 */
#include "engine/io/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace engine {
namespace {

// `err` is a copy of errno taken at the call, so the string building here cannot overwrite the
// reason.
void setError(std::string* error, std::string_view what, const std::filesystem::path& path, int err) {
    if (!error) return;
    *error = std::string(what);
    *error += ' ';
    *error += path.string();
    *error += ": ";
    *error += std::strerror(err);
}

// Closes a descriptor on every path out of a function.
class Descriptor final {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Not copyable, because two owners would close the same number twice, and by then it might
    // belong to another open file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the result, which for a written file can carry a late write error.
    int close() {
        int rc = ::close(fd_);
        // The number is forgotten even when close reports an error, so the destructor does not
        // close it again.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool tooLarge(std::string* error, const std::filesystem::path& path, std::uint64_t limit) {
    if (error) *error = "cannot read " + path.string() + ": larger than " + std::to_string(limit) + " bytes";
    return false;
}

// `Sink` needs reserve, size and insert from a char range, which std::string and the byte vector
// both offer. After a failure `out` may hold part of the file; the public readers then drop it.
template <typename Sink>
bool readAll(const std::filesystem::path& path, Sink& out, std::string* error, std::uint64_t limit) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        setError(error, "cannot open", path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            setError(error, "cannot read", path, EISDIR);
            return false;
        }
        // Tested before the reserve, so a file already known to be too long is refused without
        // allocating room for it.
        if (info.st_size > 0 && static_cast<std::uint64_t>(info.st_size) > limit)
            return tooLarge(error, path, limit);
        if (info.st_size > 0) out.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot read", path, errno);
            return false;
        }
        if (n == 0) return true;
        // The limit is inclusive and tested before adding: with a limit of 100000, a first read of
        // 65536 bytes fits and a second of 34464 still passes, but one byte more fails.
        if (out.size() + static_cast<std::size_t>(n) > limit) return tooLarge(error, path, limit);
        out.insert(out.end(), buffer, buffer + n);
    }
}

// A write may accept fewer bytes than asked, so the loop moves on by what was taken: 10 bytes with
// 4 accepted leave 6 to go. On failure errno still holds the reason for the caller.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string randomSuffix() {
    // The counter gives two calls within one clock tick different seeds.
    static std::atomic<unsigned> counter{0};
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::minstd_rand random(
        static_cast<unsigned>(::getpid()) * 7919u + counter++ +
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string s(6, 'x');
    // sizeof counts the closing zero byte, 37 in all, so the indexes run from 0 to 35.
    for (char& c : s) c = alphabet[random() % (sizeof alphabet - 1)];
    return s;
}

// Creates a new, empty temporary file beside `path` that nobody else can have open.
int createTemporary(const std::filesystem::path& folder, const std::filesystem::path& name, mode_t mode,
                    std::filesystem::path& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder / ("." + name.string() + ".tmp-" + randomSuffix());
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // O_EXCL makes open fail with EEXIST when the name is taken. Only that case is retried
        // with a new suffix; other errors go straight to the caller in errno.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const std::filesystem::path& folder) {
    // The rename is already visible; a folder that cannot be flushed (some file systems refuse)
    // only weakens durability after a power cut, so it is not reported as a failed replacement.
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Flushing the file itself does not cover the folder entry that the rename changed.
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FileAccess::readBytes(const std::filesystem::path& path,
                                                               std::string* error, std::uint64_t limit) {
    std::vector<std::uint8_t> bytes;
    if (!readAll(path, bytes, error, limit)) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileAccess::readText(const std::filesystem::path& path, std::string* error,
                                                std::uint64_t limit) {
    std::string text;
    if (!readAll(path, text, error, limit)) return std::nullopt;
    return text;
}

bool FileAccess::replaceAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   std::string* error) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "save.json" has no parent and means the current folder, while "saves/"
    // has no file name and is refused below.
    if (folder.empty()) folder = ".";
    const std::filesystem::path name = path.filename();
    if (name.empty()) {
        setError(error, "cannot replace", path, EISDIR);
        return false;
    }

    // Without an existing file the new one gets the usual 0666 minus the umask.
    mode_t mode = 0666;
    struct stat existing {};
    bool hadFile = ::stat(path.c_str(), &existing) == 0;
    if (hadFile) {
        if (S_ISDIR(existing.st_mode)) {
            setError(error, "cannot replace", path, EISDIR);
            return false;
        }
        // Drops the file type and keeps the mode bits: 0100644 becomes 0644.
        mode = existing.st_mode & 07777;
    }

    std::filesystem::path temp;
    // The temporary file shares the folder of `path` because a rename cannot cross file systems.
    Descriptor fd(createTemporary(folder, name, mode, temp));
    if (!fd.valid()) {
        setError(error, "cannot create a temporary file in", folder, errno);
        return false;
    }
    // Every later failure leaves through here, so the temporary file goes too.
    auto fail = [&](std::string_view what, const std::filesystem::path& where, int err) {
        setError(error, what, where, err);
        ::unlink(temp.c_str());
        return false;
    };
    // open applied the umask to `mode`: an old 0664 under umask 022 would come out as 0644 without
    // this.
    if (hadFile && ::fchmod(fd.get(), mode) != 0) return fail("cannot set the permissions of", temp, errno);
    if (!writeAll(fd.get(), bytes.data(), bytes.size())) return fail("cannot write", temp, errno);
    // Must come before the rename, or a power cut could leave the new name on data that never
    // reached the disk.
    if (::fsync(fd.get()) != 0) return fail("cannot flush", temp, errno);
    if (fd.close() != 0) return fail("cannot close", temp, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename over", path, errno);
    syncFolder(folder);
    return true;
}

bool FileAccess::replaceTextAtomically(const std::filesystem::path& path, std::string_view text,
                                       std::string* error) {
    return replaceAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                             error);
}

}  // namespace engine

// Whole-file reading and crash-safe replacement of a file, for every engine reader and writer of
// files on disk (stored documents, downloads, saved images).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileAccess final {
public:
    // Reads stop here unless a reader asks for less: a device such as /dev/zero never ends, and no
    // file of ours comes near it.
    static constexpr std::uint64_t defaultReadLimit = 256ull << 20;

    // The whole file, or nothing with the reason in `error` (when given). Reads until the end of the
    // file rather than trusting its size, so files that grow or report no size read whole; a file
    // longer than `limit` bytes, a folder or a file that cannot be opened gives nothing.
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path,
                                                              std::string* error = nullptr,
                                                              std::uint64_t limit = defaultReadLimit);
    static std::optional<std::string> readText(const std::filesystem::path& path,
                                               std::string* error = nullptr,
                                               std::uint64_t limit = defaultReadLimit);

    // Replaces `path` with `bytes` so that readers and a crash at any moment see either the old file
    // or the new one, never a mix: writes a temporary file in the same folder, flushes it to disk,
    // renames it over `path` and flushes the folder. An existing file keeps its permission bits.
    // On failure `path` is untouched and the temporary file removed. A crash may leave a temporary
    // file named ".<name>.tmp-XXXXXX" beside it.
    static bool replaceAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                  std::string* error = nullptr);
    static bool replaceTextAtomically(const std::filesystem::path& path, std::string_view text,
                                      std::string* error = nullptr);
};

}  // namespace engine

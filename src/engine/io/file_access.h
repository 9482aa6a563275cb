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
    // The whole file, or nothing with the reason in `error` (when given). Reads until the end of the
    // file rather than trusting its size, so files that grow or report no size read whole.
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path,
                                                              std::string* error = nullptr);
    static std::optional<std::string> readText(const std::filesystem::path& path,
                                               std::string* error = nullptr);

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

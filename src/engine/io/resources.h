// Packaged resources, loaded by path without extension ("Paintings/Painting-8792"), from the
// resource folder. A path never leaves that folder.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources final {
public:
    // The file for `path` with the first of `extensions` that exists, or absent.
    static std::optional<std::filesystem::path> resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions);
    static std::optional<std::filesystem::path> resolveIn(const std::filesystem::path& root,
                                                          std::string_view path,
                                                          std::initializer_list<std::string_view> extensions);
    // The log line for a resource that `resolve` did not find: the path and the files looked for.
    static std::string notFoundMessage(std::string_view path,
                                       std::initializer_list<std::string_view> extensions);
    // Whether a resource path stays inside its folder (no absolute paths, no "..").
    static bool isSafeRelativePath(std::string_view path);
};

}  // namespace engine

/*
 * Turns an extensionless resource path into an existing file under a root folder. Both the lookup
 * and its failure message start with the same path check, so a refused path is reported as refused
 * rather than missing.
 */
#include "engine/io/resources.h"

#include "engine/core/engine.h"

namespace engine {

bool Resources::isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    const std::filesystem::path p{std::string(path)};
    for (const auto& part : p) {
        // Compares whole components: "a..b" passes, while "a/../b" is refused even though it would
        // end up inside the folder.
        if (part == "..") return false;
    }
    return path.find('\0') == std::string_view::npos && path.find(':') == std::string_view::npos;
}

std::optional<std::filesystem::path> Resources::resolveIn(
    const std::filesystem::path& root, std::string_view path,
    std::initializer_list<std::string_view> extensions) {
    if (!isSafeRelativePath(path)) return std::nullopt;
    for (std::string_view ext : extensions) {
        // The extension is appended as given, dot included, so "icon.v2" with ".png" becomes
        // "icon.v2.png".
        std::filesystem::path candidate = root / (std::string(path) + std::string(ext));
        std::error_code ec;
        // With the error code, a failed file query moves on to the next extension instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::string Resources::notFoundMessage(std::string_view path,
                                       std::initializer_list<std::string_view> extensions) {
    if (!isSafeRelativePath(path))
        return "Resource path refused (it leaves the resource folder): " + std::string(path);
    std::string looked;
    for (std::string_view ext : extensions) {
        if (!looked.empty()) looked += " or ";
        looked += ext;
    }
    // Names the configured folder, which matches resolve but not a resolveIn call with another
    // root.
    const std::filesystem::path root = Engine::current().config().resourceFolder;
    return "Resource not found: " + std::string(path) + " (no " + looked + " file in " + root.string() + ")";
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions) {
    return resolveIn(Engine::current().config().resourceFolder, path, extensions);
}

}  // namespace engine

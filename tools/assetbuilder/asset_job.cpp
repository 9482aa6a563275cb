/*
 * Holds the list of job providers, the fingerprints of build inputs and the writing of outputs.
 * Text output passes through the byte version, so both are replaced in the same way.
 */
#include "assetbuilder/asset_job.h"

#include "engine/io/file_access.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace assets {

std::vector<std::pair<std::string, JobProvider>>& jobProviders() {
    // Built on first call, so registrations made by static objects in other source files find it
    // ready whatever their order.
    static std::vector<std::pair<std::string, JobProvider>> providers;
    return providers;
}

std::string fingerprintOf(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    // Sixteen hex digits, zero-padded, plus the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string fingerprintOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A readable but empty file still gives 16 digits, so it differs from an unreadable one.
    return fingerprintOf(bytes);
}

bool writeOutput(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // The error code keeps a filesystem error from throwing; the result returned is that of the
    // replacement below.
    std::filesystem::create_directories(path.parent_path(), ec);
    return engine::FileAccess::replaceAtomically(path, bytes);
}

bool writeOutputText(const std::filesystem::path& path, const std::string& text) {
    return writeOutput(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace assets

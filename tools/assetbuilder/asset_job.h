// One unit of work of the asset builder: a name for the progress line, a fingerprint of
// everything its output depends on, the files it writes, and the function that writes them.
// A job whose fingerprint and outputs are unchanged since the last build is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assets {

struct BuildContext {
    std::filesystem::path contentDir;  // sources: content/ of the repository
    std::filesystem::path outputDir;   // assets/ of the build: Resources/, StreamingAssets/, ...
    std::filesystem::path resourcesDir() const { return outputDir / "Resources"; }
    std::filesystem::path streamingDir() const { return outputDir / "StreamingAssets"; }
};

struct AssetJob {
    std::string name;         // "Painting-8792"
    std::string group;        // "paintings", "songs", ...
    std::string fingerprint;  // changes whenever the output would change (recipe version, inputs)
    std::vector<std::filesystem::path> outputs;  // relative to the output folder
    // Writes the outputs; throws (or returns false) on failure.
    std::function<bool(const BuildContext&)> build;
};

// Each part of the builder registers a function that lists its jobs.
using JobProvider = std::function<std::vector<AssetJob>(const BuildContext&)>;
std::vector<std::pair<std::string, JobProvider>>& jobProviders();

struct JobProviderRegistration {
    JobProviderRegistration(std::string name, JobProvider provider) {
        jobProviders().emplace_back(std::move(name), std::move(provider));
    }
};

// A stable 64-bit FNV-1a over text, as a hex string, for fingerprints.
std::string fingerprintOf(const std::string& text);
// Fingerprint of a file's bytes (empty text when it cannot be read).
std::string fingerprintOfFile(const std::filesystem::path& path);

// Writes bytes to a file of the output folder, creating its folders; replaces atomically.
bool writeOutput(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
bool writeOutputText(const std::filesystem::path& path, const std::string& text);

}  // namespace assets

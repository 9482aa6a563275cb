/*
 * Condenses source files into one string: the .cpp and .h files lying directly in the given
 * folders are collected, sorted by path, and their names and content fingerprints are appended to
 * the version text, which is then hashed.
 */
#include "assetbuilder/drawing/source_fingerprint.h"

#include "assetbuilder/asset_job.h"

#include <algorithm>
#include <vector>

namespace assets::draw {

std::string sourceFingerprint(std::initializer_list<std::filesystem::path> folders,
                              const std::string& version) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const auto ext = it->path().extension();
            if (ext == ".cpp" || ext == ".h") {
                files.push_back(it->path());
            }
        }
    }
    // Directory iteration comes in no specified order, so without the sort the same sources could
    // give different fingerprints.
    std::sort(files.begin(), files.end());
    std::string all = version;
    for (const fs::path& f : files) {
        all += f.filename().string() + assets::fingerprintOfFile(f);
    }
    return assets::fingerprintOf(all);
}

std::filesystem::path builderSourceFolder(const std::string& part) {
    // This file sits in assetbuilder/drawing/; its siblings are the other parts.
    return std::filesystem::path(__FILE__).parent_path().parent_path() / part;
}

}  // namespace assets::draw

// Fingerprints of the builder's own code, so that changing a recipe's code rebuilds its output
// even when no content file changed.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace assets::draw {

// The fingerprint of every .h and .cpp in the folders (sorted by path), with a version text.
std::string sourceFingerprint(std::initializer_list<std::filesystem::path> folders,
                              const std::string& version);

// The folder of the builder's sources holding the given part ("shapes", "drawing", ...).
std::filesystem::path builderSourceFolder(const std::string& part);

}  // namespace assets::draw

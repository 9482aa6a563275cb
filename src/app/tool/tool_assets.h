// Where the tool's commands find the built assets (Resources/ and StreamingAssets/).
#pragma once

#include <filesystem>
#include <string>

namespace sctool {

// --assets when given, else SPLASHCANVAS_ASSETS, else the assets folder of the build this program
// belongs to.
std::filesystem::path assetsFolder(const std::string& fromOption);

}  // namespace sctool

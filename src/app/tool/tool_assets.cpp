/*
 * Picks the assets folder: a non-empty option wins, then a non-empty environment variable, then
 * the path compiled in.
 */
#include "app/tool/tool_assets.h"

#include <cstdlib>

#ifndef SC_BUILT_ASSETS_DIR
#define SC_BUILT_ASSETS_DIR "assets"
#endif

namespace sctool {

std::filesystem::path assetsFolder(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    if (const char* env = std::getenv("SPLASHCANVAS_ASSETS"); env && *env) return env;
    return SC_BUILT_ASSETS_DIR;
}

}  // namespace sctool

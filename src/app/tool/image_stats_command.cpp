// splashcanvas-tool image-stats FILE: size, distinct colours and brightness spread of a PNG, so
// scripts can tell a real picture from a blank or flat one.
#include "app/tool/command_registry.h"
#include "engine/core/log.h"
#include "engine/io/file_access.h"
#include "engine/render/texture_2d.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>

namespace {

// No picture of ours comes near this; a device such as /dev/zero would never end.
constexpr std::uint64_t kPngFileLimit = 64ull << 20;

sctool::CommandRegistration registration{
    "image-stats", "Size, distinct colours and brightness spread of a PNG file", [](CLI::App& sub) {
        auto file = std::make_shared<std::string>();
        auto json = std::make_shared<bool>(false);
        sub.add_option("FILE", *file, "PNG file")->required();
        sub.add_flag("--json", *json, "Machine-readable output");
        return [file, json]() -> int {
            // Read here, not by the texture loader, so the one line printed is the reason itself.
            std::string why;
            const auto bytes = engine::FileAccess::readBytes(*file, &why, kPngFileLimit);
            if (!bytes) {
                std::cerr << "image-stats: " << why << "\n";
                return 1;
            }
            engine::Log::setStderr(false);
            auto texture = engine::Texture2D::loadPngFromMemory(*bytes);
            engine::Log::setStderr(std::getenv("SPLASHCANVAS_QUIET_LOG") == nullptr);
            if (!texture) {
                std::cerr << "image-stats: " << *file << ": not a readable PNG\n";
                return 1;
            }
            std::set<std::uint32_t> colours;
            double sum = 0;
            double sumSquares = 0;
            for (const engine::Color& c : texture->getPixels()) {
                const auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)); };
                colours.insert((q(c.r) << 16) | (q(c.g) << 8) | q(c.b));
                const double luma = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
                sum += luma;
                sumSquares += luma * luma;
            }
            const double n = static_cast<double>(texture->width()) * texture->height();
            const double mean = sum / n;
            const double spread = std::sqrt(std::max(0.0, sumSquares / n - mean * mean));
            if (*json) {
                std::cout << nlohmann::json{{"width", texture->width()},
                                            {"height", texture->height()},
                                            {"colours", colours.size()},
                                            {"meanBrightness", mean},
                                            {"brightnessSpread", spread}}
                                 .dump()
                          << "\n";
            } else {
                std::cout << texture->width() << "x" << texture->height() << ", " << colours.size()
                          << " colours, mean brightness " << mean << ", spread " << spread << "\n";
            }
            return 0;
        };
    }};

}  // namespace

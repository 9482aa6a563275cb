// Downloaded image bytes into the decoder front door that tells PNG from JPEG: decoding must
// never crash, and what decodes must survive our own PNG encode and decode unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setStderr(false);
        return true;
    }();
    (void)quiet;
    const auto texture = engine::Texture2D::loadImageFromMemory(std::span<const std::uint8_t>(data, size));
    if (!texture) return 0;
    if (texture->width() < 1 || texture->height() < 1) __builtin_trap();
    const auto again = engine::Texture2D::loadPngFromMemory(texture->encodeToPng());
    if (!again || again->getPixels() != texture->getPixels()) __builtin_trap();
    return 0;
}

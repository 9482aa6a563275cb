// PNG bytes from outside (packaged or downloaded pictures): decoding must never crash, and what
// decodes must survive our own encode and decode unchanged.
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
    const auto texture = engine::Texture2D::loadPngFromMemory(std::span<const std::uint8_t>(data, size));
    if (!texture) return 0;
    const auto bytes = texture->encodeToPng();
    const auto again = engine::Texture2D::loadPngFromMemory(bytes);
    if (!again || again->getPixels() != texture->getPixels()) __builtin_trap();
    return 0;
}

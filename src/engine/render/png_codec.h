// PNG bytes to and from 8-bit RGBA rows, on libpng's simplified interface (which keeps libpng's
// error jumps inside libpng). Rows here are top-first, as PNG stores them; Texture2D flips them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::png {

struct Image8 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, first row = top row (see RowOrder)
};

// Decoded rows as PNG stores them (top first), or bottom first as textures keep them, which
// spares the texture a second buffer and a copy.
enum class RowOrder { TopFirst, BottomFirst };

// Larger images are refused before any pixel memory is taken, so hostile headers cannot
// exhaust memory.
inline constexpr int kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{8192} * 8192;

// Every colour type and bit depth, converted to 8-bit straight RGBA. On failure returns absent and
// puts libpng's reason in `error`.
std::optional<Image8> decode(std::span<const std::uint8_t> bytes, std::string& error,
                             RowOrder order = RowOrder::TopFirst);

// How hard the encoder compresses: Small for files that are kept or shipped, Fast (no row
// filters, a low zlib level: a few times quicker, somewhat larger) for screenshots.
enum class Compression { Small, Fast };

// 8-bit RGBA PNG, compressed in one pass; empty on failure (with the reason in `error`).
std::vector<std::uint8_t> encode(const Image8& image, std::string& error,
                                 Compression compression = Compression::Small);

}  // namespace engine::png

// Small pieces the display list's tile reuse shares between its files: fingerprints and tile
// column masks. Internal to the render layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::raster::tiles {

// Fingerprints: 64-bit words folded in one at a time, well enough mixed that two different
// tiles agreeing by chance is out of the question in practice.
inline constexpr std::uint64_t kSeed = 0x243F6A8885A308D3ull;

inline std::uint64_t fold(std::uint64_t h, std::uint64_t word) {
    h ^= word * 0x9E3779B97F4A7C15ull;
    h = (h << 27) | (h >> 37);
    return h * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull;
}

// Bits [from, to) of a column mask (0 <= from <= to <= 64).
inline std::uint64_t columnBits(int from, int to) {
    const std::uint64_t upTo = to >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
    return upTo & ~((std::uint64_t{1} << from) - 1);
}

// Where one tile's rows lie in a target's buffers: colours, depths, stencils and the nearest
// depths of its depth tiles.
struct TileArea {
    std::uint32_t* colors;
    float* depths;
    std::uint8_t* stencils;
    float* nearest;
    std::size_t stride;         // buffer row length, in pixels
    std::size_t nearestStride;  // depth tiles per buffer row
    std::size_t width;
    std::size_t depthTiles;
    int rows;

    // Bytes a snapshot of the tile takes.
    std::size_t snapshotBytes() const {
        return static_cast<std::size_t>(rows) * (width * 9 + depthTiles * 4);
    }
};

}  // namespace engine::raster::tiles

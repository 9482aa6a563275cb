// 8-bit copies of a texture's mipmap levels, which the display drawing path samples: a quarter
// of the float levels' memory traffic. Each level carries one repeated column and row past its
// edge, so a bilinear read of two texels by two never needs an edge test, and counts of its
// 8 x 8 blocks holding visible or see-through texels, so a span can tell at once that all it
// reads is transparent (nothing to draw) or opaque (alpha blending is a copy).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/lane_math.h"
#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"

namespace engine::raster {

struct PackedLevel {
    const std::uint32_t* texels = nullptr;  // row y starts at texels + y * stride
    int width = 1;
    int height = 1;
    int stride = 2;
    float fw = 1.0f;
    float fh = 1.0f;
    // Bilinear clamps just below the last texel, as the float sampler does.
    float maxX = 0.0f;
    float maxY = 0.0f;
    // Summed-area tables over the 8 x 8 blocks, (blocksWide + 1) entries a row: blocks with a
    // texel whose alpha is above 0, and blocks with a texel whose alpha is below 255.
    static constexpr int kBlockShift = 3;
    int blocksWide = 1;
    int blocksHigh = 1;
    const std::int32_t* visibleSums = nullptr;
    const std::int32_t* seeThroughSums = nullptr;

    // Whether every texel of the level has alpha 255.
    bool opaque() const { return blocksIn(seeThroughSums, 0, 0, width - 1, height - 1) == 0; }
    // For the texels [x0, x1] x [y0, y1] (inclusive, clamped to the level): all alpha 0, or
    // all alpha 255.
    bool clearIn(int x0, int y0, int x1, int y1) const { return blocksIn(visibleSums, x0, y0, x1, y1) == 0; }
    bool solidIn(int x0, int y0, int x1, int y1) const {
        return blocksIn(seeThroughSums, x0, y0, x1, y1) == 0;
    }
    std::int32_t blocksIn(const std::int32_t* sums, int x0, int y0, int x1, int y1) const {
        const int bx0 = std::clamp(x0, 0, width - 1) >> kBlockShift;
        const int by0 = std::clamp(y0, 0, height - 1) >> kBlockShift;
        const int bx1 = (std::clamp(x1, 0, width - 1) >> kBlockShift) + 1;
        const int by1 = (std::clamp(y1, 0, height - 1) >> kBlockShift) + 1;
        const int row = blocksWide + 1;
        return sums[by1 * row + bx1] - sums[by0 * row + bx1] - sums[by1 * row + bx0] + sums[by0 * row + bx0];
    }

    const std::uint32_t* at(int x, int y) const {
        return texels + static_cast<std::ptrdiff_t>(y) * stride + x;
    }

    // Point and bilinear reads at texture coordinates (u, v), lanes 0-3 of the result.
    lanes::U16x8 point(float u, float v) const {
        const int x = static_cast<int>(sampler::clampCoord(u * fw, 0.0f, fw - 1.0f));
        const int y = static_cast<int>(sampler::clampCoord(v * fh, 0.0f, fh - 1.0f));
        return lanes::loadOne(at(x, y));
    }
    lanes::U16x8 bilinear(float u, float v) const {
        const float fx = sampler::clampCoord(u * fw - 0.5f, 0.0f, maxX);
        const float fy = sampler::clampCoord(v * fh - 0.5f, 0.0f, maxY);
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        return lanes::bilinear(at(x0, y0), stride, lanes::weight(fx - static_cast<float>(x0)),
                               lanes::weight(fy - static_cast<float>(y0)));
    }
};

class PackedTexture final {
public:
    explicit PackedTexture(const Texture2D& texture);
    PackedTexture(const PackedTexture& other);
    PackedTexture& operator=(const PackedTexture&) = delete;

    int levelCount() const { return static_cast<int>(levels_.size()); }
    const PackedLevel& level(int index) const { return levels_[static_cast<std::size_t>(index)]; }

    // Converts again what changed in `texture`: the rectangle `area` of level 0 and, when
    // `mipmaps`, the smaller levels.
    void update(const Texture2D& texture, const RectInt& area, bool mipmaps);

    // What Texture2D::sample does with `lod` and `mode`, on these levels.
    lanes::U16x8 sample(FilterMode mode, float u, float v, float lod) const;

    // The texture these levels copy (Texture2D::id) and which state of it they hold: every
    // update makes a new version, unique in the process. The last few updates are remembered,
    // so a display that drew an earlier version can tell which texels changed since.
    std::uint64_t source() const { return source_; }
    std::uint64_t version() const { return version_; }
    struct Changes {
        bool any = false;
        bool everywhere = false;  // also: not known (too long ago, another texture, smaller levels)
        RectInt area;             // in level 0, when neither
    };
    Changes changesSince(std::uint64_t version) const;

private:
    struct Update {
        std::uint64_t before = 0;  // the version this update started from
        RectInt area;
        bool everywhere = false;
    };
    static constexpr std::size_t kRememberedUpdates = 16;

    struct Store {
        std::vector<std::uint32_t> texels;
        std::vector<std::uint8_t> blocks;  // per block: 1 some texel visible, 2 some see-through
        std::vector<std::int32_t> visibleSums;
        std::vector<std::int32_t> seeThroughSums;
    };

    void pointLevels();
    RectInt wholeLevel(int index) const;
    void convert(const MipLevel& source, int index, const RectInt& area);
    void convertMipLevels(const Texture2D& texture);
    void countBlocks(int index, const RectInt& area);

    std::vector<Store> storage_;
    std::vector<PackedLevel> levels_;
    std::uint64_t source_ = 0;
    std::uint64_t version_ = 0;
    std::vector<Update> updates_;  // oldest first
};

}  // namespace engine::raster

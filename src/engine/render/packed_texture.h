// 8-bit copies of a texture's mipmap levels, which the display drawing path samples: a quarter
// of the float levels' memory traffic. Each level carries one repeated column and row past its
// edge, so a bilinear read of two texels by two never needs an edge test.
#pragma once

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
    // Texels whose alpha is below 255: none means whatever is drawn with the level is opaque,
    // so alpha blending becomes a copy.
    std::int64_t seeThrough = 0;

    bool opaque() const { return seeThrough == 0; }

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

private:
    void pointLevels();
    void convert(const Texture2D& texture, int index, const RectInt& area);

    std::vector<std::vector<std::uint32_t>> storage_;
    std::vector<PackedLevel> levels_;
};

}  // namespace engine::raster

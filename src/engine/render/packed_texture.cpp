#include "engine/render/packed_texture.h"

#include <algorithm>
#include <cmath>

namespace engine::raster {

PackedTexture::PackedTexture(const Texture2D& texture) {
    const int count = texture.mipmapCount();
    storage_.resize(static_cast<std::size_t>(count));
    levels_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const MipLevel source = texture.mipLevel(i);
        PackedLevel& level = levels_[static_cast<std::size_t>(i)];
        level.width = source.width;
        level.height = source.height;
        level.stride = source.width + 1;
        level.fw = static_cast<float>(source.width);
        level.fh = static_cast<float>(source.height);
        level.maxX = (level.fw - 1.0f) * (1.0f - 0x1p-21f);
        level.maxY = (level.fh - 1.0f) * (1.0f - 0x1p-21f);
        // Start opaque black, so the count of see-through texels starts at zero.
        storage_[static_cast<std::size_t>(i)].assign(
            static_cast<std::size_t>(level.stride) * static_cast<std::size_t>(source.height + 1),
            0xFF000000u);
    }
    pointLevels();
    for (int i = 0; i < count; ++i) {
        convert(
            texture, i,
            {0, 0, levels_[static_cast<std::size_t>(i)].width, levels_[static_cast<std::size_t>(i)].height});
    }
}

PackedTexture::PackedTexture(const PackedTexture& other) : storage_(other.storage_), levels_(other.levels_) {
    pointLevels();
}

void PackedTexture::pointLevels() {
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        levels_[i].texels = storage_[i].data();
    }
}

void PackedTexture::update(const Texture2D& texture, const RectInt& area, bool mipmaps) {
    convert(texture, 0, area);
    if (!mipmaps) {
        return;
    }
    for (int i = 1; i < levelCount(); ++i) {
        convert(
            texture, i,
            {0, 0, levels_[static_cast<std::size_t>(i)].width, levels_[static_cast<std::size_t>(i)].height});
    }
}

// Rounds the float texels of `area` to 8 bits and refreshes the repeated edge beside it.
void PackedTexture::convert(const Texture2D& texture, int index, const RectInt& area) {
    const MipLevel source = texture.mipLevel(index);
    const RectInt r = RectInt::intersect(area, {0, 0, source.width, source.height});
    if (r.empty()) {
        return;
    }
    PackedLevel& level = levels_[static_cast<std::size_t>(index)];
    std::uint32_t* texels = storage_[static_cast<std::size_t>(index)].data();
    const auto stride = static_cast<std::size_t>(level.stride);
    std::int64_t seeThrough = level.seeThrough;
    for (int y = r.y; y < r.yMax(); ++y) {
        const Color* from =
            source.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width);
        std::uint32_t* to = texels + static_cast<std::size_t>(y) * stride;
        for (int x = r.x; x < r.xMax(); ++x) {
            const std::uint32_t texel = lanes::packColor(sampler::load(from + x));
            seeThrough += static_cast<int>(lanes::alphaOf(texel) != 255) -
                          static_cast<int>(lanes::alphaOf(to[x]) != 255);
            to[x] = texel;
        }
        if (r.xMax() == source.width) {
            to[source.width] = to[source.width - 1];
        }
    }
    level.seeThrough = seeThrough;
    if (r.yMax() == source.height) {
        const std::uint32_t* last = texels + static_cast<std::size_t>(source.height - 1) * stride;
        std::copy(last, last + stride, texels + static_cast<std::size_t>(source.height) * stride);
    }
}

lanes::U16x8 PackedTexture::sample(FilterMode mode, float u, float v, float lod) const {
    const int last = levelCount() - 1;
    lod = sampler::clampCoord(lod, 0.0f, static_cast<float>(last));
    switch (mode) {
        case FilterMode::Point:
            return levels_[static_cast<std::size_t>(sampler::nearestLevel(lod))].point(u, v);
        case FilterMode::Bilinear:
            return levels_[static_cast<std::size_t>(sampler::nearestLevel(lod))].bilinear(u, v);
        case FilterMode::Trilinear:
        default: {
            const int index = static_cast<int>(lod);
            const float t = lod - static_cast<float>(index);
            const lanes::U16x8 a = levels_[static_cast<std::size_t>(index)].bilinear(u, v);
            if (t <= 0.0f) {
                return a;
            }
            const lanes::U16x8 b = levels_[static_cast<std::size_t>(index + 1)].bilinear(u, v);
            return lanes::lerp256(a, b, lanes::splat(lanes::weight(t)));
        }
    }
}

}  // namespace engine::raster

/*
 * Picks the blend mode once per span, then runs a loop compiled for that mode, so no pixel pays
 * for the choice. blendSpan selects blendAs, which walks the mask in pairs: a fully covered pair
 * goes to blendTwo, a lone pixel to blendOne. Both take shortcuts by alpha and must agree, since
 * the mask decides which of them a pixel meets.
 */
#include "engine/render/display_blend.h"

#include <cstring>

#include "engine/render/lane_math.h"

namespace engine::raster {

namespace {

using lanes::U16x8;
using sampler::Float4;

constexpr std::uint32_t kOpaqueAlpha = 0xFF000000u;

const U16x8 kAlphaLanes = {0, 0, 0, 255, 0, 0, 0, 255};
const U16x8 kColourLanes = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0};

inline U16x8 saturate255(U16x8 v) {
    // A lane comparison gives all ones or all zeros, so the result serves as a bit mask for
    // choosing without a branch.
    const U16x8 over = reinterpret_cast<U16x8>(v > 255);
    return (v & ~over) | (lanes::splat(255) & over);
}

// Straight-alpha "over" onto a see-through pixel, in floats as the float path does it.
std::uint32_t overTransparent(std::uint32_t dst, std::uint32_t src) {
    const Float4 s = lanes::toFloat(lanes::fromPixel(src));
    const Float4 d = lanes::toFloat(lanes::fromPixel(dst));
    const float sa = s[3];
    // The destination counts only where the source lets it through: with both alphas 0.5, dw is
    // 0.25 and outA 0.75, so the source has two thirds of the colour. Callers skip source alpha 0,
    // which keeps outA above zero.
    const float dw = d[3] * (1.0f - sa);
    const float outA = sa + dw;
    Float4 out = (s * sa + d * dw) * (1.0f / outA);
    out[3] = outA;
    return lanes::packColor(out);
}

// One pixel or two (`two`), source over an opaque destination: colour by alpha, alpha 1.
inline U16x8 overOpaque(U16x8 s, U16x8 d) {
    const U16x8 a = lanes::alphas(s);
    // The two weights add up to 255, so the sum is at most 255 * 255 = 65025 and fits a 16-bit
    // lane. The OR then forces alpha to 255.
    return lanes::div255(s * a + d * (255 - a)) | kAlphaLanes;
}

template <BlendMode Mode>
inline void blendOne(std::uint32_t* dst, std::uint32_t src) {
    if constexpr (Mode == BlendMode::Opaque) {
        *dst = src;
    } else if constexpr (Mode == BlendMode::Additive) {
        const U16x8 s = lanes::fromPixel(src);
        // Colour is scaled by the source alpha, but alpha itself is added unscaled. Each sum is at
        // most 510, so it cannot wrap before saturating.
        const U16x8 add = (lanes::div255(s * lanes::alphas(s)) & kColourLanes) | (s & ~kColourLanes);
        *dst = lanes::firstPixel(saturate255(lanes::fromPixel(*dst) + add));
    } else {
        const std::uint32_t a = lanes::alphaOf(src);
        if (a == 255) {
            *dst = src;
        } else if (a != 0) {
            *dst = lanes::alphaOf(*dst) == 255
                       ? lanes::firstPixel(overOpaque(lanes::fromPixel(src), lanes::fromPixel(*dst)))
                       : overTransparent(*dst, src);
        }
    }
}

template <BlendMode Mode>
inline void blendTwo(std::uint32_t* dst, const std::uint32_t* src) {
    if constexpr (Mode == BlendMode::Opaque) {
        std::memcpy(dst, src, 8);
    } else if constexpr (Mode == BlendMode::Additive) {
        const U16x8 s = lanes::loadTwo(src);
        const U16x8 add = (lanes::div255(s * lanes::alphas(s)) & kColourLanes) | (s & ~kColourLanes);
        lanes::storeTwo(dst, saturate255(lanes::loadTwo(dst) + add));
    } else {
        const std::uint32_t a0 = lanes::alphaOf(src[0]);
        const std::uint32_t a1 = lanes::alphaOf(src[1]);
        // Alphas are at most 255, so the AND is 255 only when both are opaque.
        if ((a0 & a1) == 255) {
            std::memcpy(dst, src, 8);
        } else if ((a0 | a1) != 0) {
            if ((dst[0] & dst[1] & kOpaqueAlpha) == kOpaqueAlpha) {
                lanes::storeTwo(dst, overOpaque(lanes::loadTwo(src), lanes::loadTwo(dst)));
            } else {
                // At least one destination pixel is see-through, so each picks its own formula.
                blendOne<Mode>(dst, src[0]);
                blendOne<Mode>(dst + 1, src[1]);
            }
        }
    }
}

template <BlendMode Mode>
void blendAs(std::uint32_t* dst, const std::uint32_t* src, std::uint64_t mask, bool all, int n) {
    // Only this path ignores the mask; the loop below shifts it by j, so there n must not exceed
    // 64.
    if (Mode == BlendMode::Opaque && all) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof *dst);
        return;
    }
    int j = 0;
    for (; j + 1 < n; j += 2) {
        const auto both = static_cast<unsigned>((mask >> j) & 3u);
        if (both == 3u) {
            blendTwo<Mode>(dst + j, src + j);
            continue;
        }
        if (both & 1u) {
            blendOne<Mode>(dst + j, src[j]);
        }
        if (both & 2u) {
            blendOne<Mode>(dst + j + 1, src[j + 1]);
        }
    }
    // An odd n leaves one pixel: with n = 5, the pairs end at 3 and this handles pixel 4.
    if (j < n && ((mask >> j) & 1u)) {
        blendOne<Mode>(dst + j, src[j]);
    }
}

}  // namespace

void blendSpan(BlendMode mode, std::uint32_t* dst, const std::uint32_t* src, std::uint64_t mask, bool all,
               int n) {
    switch (mode) {
        case BlendMode::Opaque:
            blendAs<BlendMode::Opaque>(dst, src, mask, all, n);
            return;
        case BlendMode::Additive:
            blendAs<BlendMode::Additive>(dst, src, mask, all, n);
            return;
        case BlendMode::Alpha:
        default:
            blendAs<BlendMode::Alpha>(dst, src, mask, all, n);
            return;
    }
}

}  // namespace engine::raster

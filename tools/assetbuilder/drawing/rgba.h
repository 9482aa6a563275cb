// Colours of the 2D drawing helper: straight (not premultiplied) RGBA, each 0 to 1.
#pragma once

#include <algorithm>
#include <cstdint>

namespace assets::draw {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;

    // 0xRRGGBB with an alpha.
    static constexpr Rgba hex(std::uint32_t rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
                alpha};
    }
    constexpr Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Blends the colour channels towards `to` by t (alpha follows too).
inline Rgba mix(const Rgba& from, const Rgba& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}
// Lighter (t > 0, towards white) or darker (t < 0, towards black), alpha kept.
inline Rgba shade(const Rgba& c, float t) {
    const Rgba target = t >= 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
    return mix(c, target, std::clamp(t < 0 ? -t : t, 0.0f, 1.0f));
}

}  // namespace assets::draw

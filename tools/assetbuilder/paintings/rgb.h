// A colour with float channels from 0 to 1 (sRGB values, mixed as they are, as a painter mixes
// pigments on the palette), with the few operations the painting code needs.
#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

namespace paintings {

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    friend Rgb operator+(Rgb a, Rgb c) { return {a.r + c.r, a.g + c.g, a.b + c.b}; }
    friend Rgb operator-(Rgb a, Rgb c) { return {a.r - c.r, a.g - c.g, a.b - c.b}; }
    friend Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
    friend Rgb operator*(float k, Rgb a) { return a * k; }
    friend Rgb operator*(Rgb a, Rgb c) { return {a.r * c.r, a.g * c.g, a.b * c.b}; }
};

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

inline Rgb clamp01(Rgb c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}

// a at t = 0, c at t = 1.
inline Rgb mix(Rgb a, Rgb c, float t) {
    return a + (c - a) * t;
}

inline float luminance(Rgb c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Largest per-channel difference: the measure the game groups colours by.
inline float channelDistance(Rgb a, Rgb c) {
    return std::max({std::fabs(a.r - c.r), std::fabs(a.g - c.g), std::fabs(a.b - c.b)});
}

// Pushes the colour away from (k > 0) or toward (k < 0) its own grey.
inline Rgb saturate(Rgb c, float k) {
    const float l = luminance(c);
    return clamp01(mix(Rgb{l, l, l}, c, 1.0f + k));
}

// "#rrggbb" to a colour; black for anything malformed (palettes are compiled in and tested).
constexpr Rgb hex(std::string_view text) {
    auto digit = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return 0;
    };
    if (text.size() != 7 || text[0] != '#') return {};
    auto channel = [&](int i) {
        return static_cast<float>(digit(text[i]) * 16 + digit(text[i + 1])) / 255.0f;
    };
    return {channel(1), channel(3), channel(5)};
}

}  // namespace paintings

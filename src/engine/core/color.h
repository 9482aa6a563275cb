// RGBA colour with float components from 0 to 1, as pixels, tints and material properties use it.
#pragma once

#include <algorithm>
#include <string>

namespace engine {

// Neither constructors nor operators limit components, so intermediate results may leave 0 to 1
// until clamped() is called.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Gives transparent black, whereas the constructor below defaults to opaque.
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // Compares floats exactly, so colours that differ by rounding are unequal.
    friend constexpr bool operator==(const Color&, const Color&) = default;
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha too: halving opaque white gives 0.5 in all four components.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }

    Color clamped() const {
        return {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f),
                std::clamp(a, 0.0f, 1.0f)};
    }
    // t is not limited: from 0.2 to 0.6, 0.25 gives 0.3 and 1.5 gives 0.8.
    static Color lerp(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
};

// "RGBA(1.000, 0.400, 0.400, 1.000)", the form the log uses for colours.
std::string toText(const Color& c);

}  // namespace engine

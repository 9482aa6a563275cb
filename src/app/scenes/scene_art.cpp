/*
 * Supplies the scene's textures and sprites, from packaged content first and otherwise from
 * pictures computed pixel by pixel. A lookup that misses goes to standIn, which runs the caller's
 * drawing function and keeps the result in a process-wide map under the requested key. The drawing
 * functions work through paint, which asks a colour function for the value at each pixel centre.
 * Many of them describe a shape as a signed distance, join parts with min, intersect or cut them
 * with max, and turn the result into alpha with coverage or smoothstep.
 */
#include "app/scenes/scene_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture_resources.h"
#include "gameplay/assets/asset_loader.h"

namespace app::art {
namespace {

using engine::Color;

constexpr float kPi = std::numbers::pi_v<float>;

// A small deterministic generator for the stand-ins; the level's own random source stays untouched.
class Hash final {
public:
    // Xorshift can never leave a state of zero; the added constant gives seed 0 a non-zero start.
    explicit Hash(unsigned seed) : state_(seed * 2654435761u + 1013904223u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly, so the largest result is 0xFFFFFF / 0x1000000,
        // still below 1.
        return static_cast<float>(state_ & 0xFFFFFFu) / static_cast<float>(0x1000000);
    }
    // Each call uses up one value of the sequence, so adding or reordering calls changes the
    // picture a seed gives.
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    unsigned state_;
};

// The edges may be given in falling order to turn the ramp round: with edges 1.5 and -1.5, x =
// -1.5 gives 1, 0 gives 0.5 and 1.5 gives 0. They must differ, or the division is by zero.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Coverage of a shape from its signed distance (negative inside), one pixel of anti-aliasing.
float coverage(float signedDistance) {
    // A distance of 0 gives 0.5, -0.5 or less gives 1, and 0.5 or more gives 0. The ramp is one
    // pixel wide only if the distance is in pixels, so shapes laid out in fractions of the size
    // are scaled up before they come here.
    return std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
}

// Fills a texture from a function of the pixel centre (x + 0.5, y + 0.5), row 0 at the bottom.
template <typename Fn>
TexturePtr paint(int width, int height, Fn colorAt) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    std::vector<Color> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] =
                colorAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }
    texture->setPixels(std::move(pixels));
    texture->setFilterMode(engine::FilterMode::Trilinear);
    texture->apply();
    return texture;
}

// Colour stays white even at alpha 0, so filtering across an edge mixes in no dark fringe.
Color white(float alpha) {
    return {1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f)};
}

// Projects the point onto the line and clamps to the ends, which rounds them off: subtracting a
// radius from the result gives a capsule. The two ends must differ, since the squared length is
// the divisor.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

TexturePtr optionalTexture(std::string_view path) {
    // A miss is logged by the lookup: the built content holds every one of these.
    return engine::TextureResources::loadTexture(path);
}

TexturePtr standIn(std::string_view key, const std::function<TexturePtr()>& draw) {
    // Stand-ins are drawn once per process: they never change, and every level (and every test
    // without content) asks for the same ones.
    static std::mutex lock;
    // The transparent comparison lets find take the string_view without building a string for each
    // lookup.
    static std::map<std::string, TexturePtr, std::less<>> drawn;
    {
        const std::lock_guard guard(lock);
        if (auto it = drawn.find(key); it != drawn.end()) return it->second;
    }
    TexturePtr texture = draw();
    const std::lock_guard guard(lock);
    return drawn.emplace(std::string(key), std::move(texture)).first->second;
}

TexturePtr textureOr(std::string_view path, const std::function<TexturePtr()>& draw) {
    if (TexturePtr found = optionalTexture(path)) return found;
    return standIn(path, draw);
}

SpritePtr interfaceSpriteOr(std::string_view name, const std::function<TexturePtr()>& draw) {
    if (SpritePtr sprite = AssetLoader::createSpriteFromAssetName(name)) return sprite;
    return wholeSprite(standIn(AssetLoader::baseFolder + std::string(name), draw));
}

SpritePtr wholeSprite(const TexturePtr& texture) {
    if (!texture) return nullptr;
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    // At 100 pixels per unit, a 200 x 100 texture makes a sprite of 2 x 1 units.
    return engine::Sprite::create(texture, whole, {0.5f, 0.5f}, 100.0f);
}

TexturePtr copyOf(const TexturePtr& texture) {
    if (!texture) return nullptr;
    return std::make_shared<engine::Texture2D>(*texture);
}

TexturePtr verticalGradient(int width, int height, const Color& bottom, const Color& top) {
    return paint(width, height, [&](float, float y) {
        // Pixel centres never reach 0 or 1, so the end rows are slightly mixed: with a height of 4
        // the bottom row has y / height = 0.125, which smoothstep turns into about 0.04 of the top
        // colour.
        return Color::lerp(bottom, top, smoothstep(0.0f, 1.0f, y / static_cast<float>(height)));
    });
}

TexturePtr solid(const Color& color) {
    return paint(4, 4, [&](float, float) { return color; });
}

TexturePtr softDot(int size) {
    const float r = static_cast<float>(size) * 0.5f;
    return paint(size, size, [&](float x, float y) {
        // Distance as a fraction of the radius: solid up to 0.35, half at 0.675, gone at 1, so the
        // corners stay clear.
        const float d = std::hypot(x - r, y - r) / r;
        return white(1.0f - smoothstep(0.35f, 1.0f, d));
    });
}

TexturePtr disc(int size) {
    const float r = static_cast<float>(size) * 0.5f;
    // The radius is one pixel short of the edge so that the soft rim is not cut off. For size 64
    // the circle's radius is 31, and the outermost pixel centres, about 31.5 away, come out clear.
    return paint(size, size,
                 [&](float x, float y) { return white(coverage(std::hypot(x - r, y - r) - (r - 1.0f))); });
}

TexturePtr ring(int size, float thickness) {
    const float r = static_cast<float>(size) * 0.5f;
    // Centre line of the band, whose outer edge keeps a one-pixel margin. Size 64 and thickness 6
    // give 28, so the band runs from radius 25 to 31.
    const float mid = r - 1.0f - thickness * 0.5f;
    return paint(size, size, [&](float x, float y) {
        return white(coverage(std::fabs(std::hypot(x - r, y - r) - mid) - thickness * 0.5f));
    });
}

TexturePtr roundedRect(int width, int height, float radius) {
    const float hw = static_cast<float>(width) * 0.5f;
    const float hh = static_cast<float>(height) * 0.5f;
    return paint(width, height, [&](float x, float y) {
        // qx and qy measure how far the point lies beyond an inner box that is smaller by the
        // radius and a one-pixel margin; growing that box by the radius rounds its corners. With
        // width 100 and radius 20 the inner half width is 29 and the edge falls 49 from the
        // centre. The radius must leave the inner box a size.
        const float qx = std::fabs(x - hw) - (hw - radius - 1.0f);
        const float qy = std::fabs(y - hh) - (hh - radius - 1.0f);
        // Beyond a corner both parts are positive and hypot gives the round; along a side only one
        // counts. The `inside` term keeps the distance negative within the box.
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float inside = std::min(std::max(qx, qy), 0.0f);
        return white(coverage(outside + inside - radius));
    });
}

TexturePtr roundedOutline(int size, float radius, float thickness) {
    return roundedOutline(size, size, radius, thickness);
}

TexturePtr roundedOutline(int width, int height, float radius, float thickness) {
    const float halfW = static_cast<float>(width) * 0.5f;
    const float halfH = static_cast<float>(height) * 0.5f;
    return paint(width, height, [&](float x, float y) {
        const float qx = std::fabs(x - halfW) - (halfW - radius - 1.0f);
        const float qy = std::fabs(y - halfH) - (halfH - radius - 1.0f);
        const float d =
            std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
        // Keeps the band where d lies between -thickness and 0, so the line grows inwards and its
        // outer contour matches roundedRect. With thickness 4, d = -2 is the middle and d = 0 and
        // d = -4 are the edges.
        return white(coverage(std::fabs(d + thickness * 0.5f) - thickness * 0.5f));
    });
}

TexturePtr cloud(int width, int height, unsigned seed) {
    struct Puff {
        float x, y, r;
    };
    Hash hash(seed);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    std::vector<Puff> puffs;
    // A flat-bottomed row of puffs with a couple of taller ones in the middle.
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // Near 0.26 for the outer puffs and 0.97 for the middle two, which makes the middle ones
        // larger and lifts them higher. Before the random factor, their radii are about 0.25 and
        // 0.39 of the height.
        const float bump = std::sin(t * kPi);
        const float r = h * (0.2f + 0.2f * bump) * hash.range(0.85f, 1.1f);
        puffs.push_back({w * (0.12f + 0.76f * t), h * 0.32f + r * 0.55f * bump, r});
    }
    return paint(width, height, [&](float x, float y) {
        float d = 1e9f;
        // The nearest puff wins, which merges the circles into one outline; the max that follows
        // cuts it flat.
        for (const Puff& p : puffs) d = std::min(d, std::hypot(x - p.x, y - p.y) - p.r);
        // A flat base: nothing below a fifth of the height.
        d = std::max(d, h * 0.16f - y);
        const float a = smoothstep(1.5f, -1.5f, d);
        const float shade = 0.8f + 0.2f * smoothstep(h * 0.18f, h * 0.6f, y);
        // Red and green are held a little under blue, which gives the shaded base its cool tint.
        return Color(shade * 0.97f, shade * 0.98f, shade, a);
    });
}

TexturePtr splash(int size, unsigned seed) {
    Hash hash(seed);
    const float c = static_cast<float>(size) * 0.5f;
    const float body = static_cast<float>(size) * 0.3f;
    std::array<float, 5> amp{};
    std::array<float, 5> phase{};
    for (std::size_t i = 0; i < amp.size(); ++i) {
        // Amplitudes and phases are drawn in turn, before the drops; that order is part of what a
        // seed means.
        amp[i] = hash.range(0.02f, 0.09f);
        phase[i] = hash.range(0.0f, 2.0f * kPi);
    }
    struct Drop {
        float x, y, r;
    };
    std::vector<Drop> drops;
    for (int i = 0; i < 8; ++i) {
        const float a = hash.range(0.0f, 2.0f * kPi);
        const float dist = body * hash.range(1.25f, 1.55f);
        drops.push_back({c + std::cos(a) * dist, c + std::sin(a) * dist, body * hash.range(0.08f, 0.17f)});
    }
    return paint(size, size, [&](float x, float y) {
        const float angle = std::atan2(y - c, x - c);
        float rim = 1.0f;
        for (std::size_t i = 0; i < amp.size(); ++i) {
            // The waves run 3, 5, 7, 9 and 11 times round. Whole numbers are needed for the rim to
            // join up where atan2 jumps from pi to -pi. Five amplitudes below 0.09 keep the rim
            // factor within 0.55 to 1.45.
            rim += amp[i] * std::sin(angle * static_cast<float>(3 + 2 * i) + phase[i]);
        }
        float d = std::hypot(x - c, y - c) - body * rim;
        for (const Drop& drop : drops) d = std::min(d, std::hypot(x - drop.x, y - drop.y) - drop.r);
        return white(smoothstep(1.0f, -1.0f, d));
    });
}

TexturePtr initialMask(int size, int border) {
    const auto s = static_cast<float>(size);
    const auto b = static_cast<float>(border);
    return paint(size, size, [&](float x, float y) {
        // Centres lie on halves, so a border of 2 takes exactly the pixels at 0.5 and 1.5, and as
        // many on the other sides, with no soft edge.
        const bool frame = x < b || y < b || x > s - b || y > s - b;
        return frame ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0);
    });
}

TexturePtr crosshair(int size) {
    const float r = static_cast<float>(size) * 0.5f;
    return paint(size, size, [&](float x, float y) {
        const float dx = x - r;
        const float dy = y - r;
        const float dist = std::hypot(dx, dy);
        float d = std::fabs(dist - r * 0.62f) - r * 0.07f;  // the ring
        // Taking the smaller and larger of |dx| and |dy| folds the four arms into one, so a single
        // bar test draws all the ticks.
        const float tick = std::min(std::fabs(dx), std::fabs(dy)) - r * 0.05f;
        const float along = std::max(std::fabs(dx), std::fabs(dy));
        // The bar is limited to 0.42 to 0.95 of the radius, so it crosses the ring but stops short
        // of the dot.
        d = std::min(d, std::max(tick, std::max(r * 0.42f - along, along - r * 0.95f)));
        d = std::min(d, dist - r * 0.09f);  // the centre dot
        // A dark outline keeps it readable on light paint.
        const float inner = coverage(d);
        const float outline = coverage(d - r * 0.07f);
        // Pixels touched by the shape are white and the rest black; only the alpha then shows the
        // outline, up to 0.55 and 0.07 of the radius wide.
        const float shade = inner > 0.0f ? 1.0f : 0.0f;
        return Color(shade, shade, shade, std::max(inner, outline * 0.55f));
    });
}

TexturePtr hand(int size) {
    const auto s = static_cast<float>(size);
    return paint(size, size, [&](float x, float y) {
        // Palm (a rounded box), index finger up, thumb to the left.
        const float palm =
            std::max(std::fabs(x - s * 0.55f) - s * 0.2f, std::fabs(y - s * 0.3f) - s * 0.17f) - s * 0.06f;
        const float finger = segmentDistance(x, y, s * 0.44f, s * 0.42f, s * 0.44f, s * 0.86f) - s * 0.075f;
        const float thumb = segmentDistance(x, y, s * 0.36f, s * 0.34f, s * 0.2f, s * 0.5f) - s * 0.065f;
        const float d = std::min({palm, finger, thumb});
        const float fill = coverage(d);
        const float edge = coverage(d - s * 0.03f);
        // Past the half-covered contour the colour drops to dark grey, while `edge` carries the
        // alpha on for another 3% of the size as a rim.
        const float v = fill > 0.5f ? 1.0f : 0.25f;
        return Color(v, v, v, std::max(fill, edge));
    });
}

TexturePtr playIcon(int size) {
    const auto s = static_cast<float>(size);
    return paint(size, size, [&](float x, float y) {
        // Inside the triangle (0.32, 0.22) (0.32, 0.78) (0.78, 0.5).
        const float u = x / s;
        const float v = y / s;
        const float left = 0.32f - u;
        // The half height shrinks from 0.28 at the left side to 0 at the tip, u = 0.78. A point is
        // inside only when all three values are negative, hence the max below.
        const float upper = (v - 0.5f) - (0.78f - u) * (0.28f / 0.46f);
        const float lower = (0.5f - v) - (0.78f - u) * (0.28f / 0.46f);
        return white(coverage(std::max({left, upper, lower}) * s));
    });
}

TexturePtr homeIcon(int size) {
    const auto s = static_cast<float>(size);
    return paint(size, size, [&](float x, float y) {
        const float u = x / s;
        const float v = y / s;
        const float house = std::max(std::fabs(u - 0.5f) - 0.22f, std::fabs(v - 0.38f) - 0.17f);
        // At its base, v = 0.52, the roof reaches 0.28 to each side against the walls' 0.22,
        // leaving eaves. The walls end at 0.55, so the two parts overlap without a seam.
        const float roof = std::max(v - 0.8f + std::fabs(u - 0.5f), 0.52f - v);
        const float door = std::max(std::fabs(u - 0.5f) - 0.06f, std::fabs(v - 0.32f) - 0.11f);
        // Taking the max with the negated door cuts it out as a transparent hole.
        const float d = std::max(std::min(house, roof), -door);
        return white(coverage(d * s));
    });
}

TexturePtr retryIcon(int size) {
    const float r = static_cast<float>(size) * 0.5f;
    // A ring with a gap at the upper right and an arrow head at the gap's lower end, pointing
    // round the ring.
    const float gapFrom = 0.2f;
    const float gapTo = 1.3f;
    const float radius = r * 0.5f;
    const engine::Vec2 tip{r + radius * std::cos(gapFrom), r + radius * std::sin(gapFrom)};
    const engine::Vec2 along{std::sin(gapFrom), -std::cos(gapFrom)};  // clockwise tangent
    const engine::Vec2 across{std::cos(gapFrom), std::sin(gapFrom)};
    const engine::Vec2 a = tip + along * (r * 0.28f);
    const engine::Vec2 b = tip - along * (r * 0.06f) + across * (r * 0.24f);
    const engine::Vec2 c = tip - along * (r * 0.06f) - across * (r * 0.24f);
    // The sign of this cross product tells on which side of the line from p to q the point t lies.
    auto side = [](engine::Vec2 p, engine::Vec2 q, engine::Vec2 t) {
        return (q.x - p.x) * (t.y - p.y) - (q.y - p.y) * (t.x - p.x);
    };
    return paint(size, size, [&](float x, float y) {
        const float dx = x - r;
        const float dy = y - r;
        const float angle = std::atan2(dy, dx);
        float d = std::fabs(std::hypot(dx, dy) - radius) - r * 0.1f;
        // The gap lies inside atan2's range of -pi to pi, so a plain comparison needs no wrapping.
        // The huge distance makes coverage zero there.
        if (angle > gapFrom && angle < gapTo) d = 1e9f;
        const engine::Vec2 t{x, y};
        const float s1 = side(a, b, t);
        const float s2 = side(b, c, t);
        const float s3 = side(c, a, t);
        // Equal signs on all three sides mean inside; accepting both signs makes the corners'
        // winding irrelevant.
        const bool inHead = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
        return white(inHead ? 1.0f : coverage(d));
    });
}

TexturePtr videoIcon(int size) {
    const auto s = static_cast<float>(size);
    return paint(size, size, [&](float x, float y) {
        const float u = x / s;
        const float v = y / s;
        const float frame = std::max(std::fabs(u - 0.5f) - 0.38f, std::fabs(v - 0.5f) - 0.28f);
        const float left = 0.42f - u;
        const float upper = (v - 0.5f) - (0.66f - u) * (0.16f / 0.24f);
        const float lower = (0.5f - v) - (0.66f - u) * (0.16f / 0.24f);
        const float play = std::max({left, upper, lower});
        // The play mark is cut out of the solid frame, so the background shows through it.
        return white(coverage(std::max(frame, -play) * s));
    });
}

// Takes only the alpha of each picture: the background's shape is filled with `color`, and the
// icon is laid over it in white. Neither texture may be null. When the sizes differ, the
// background itself comes back, uncoloured and not copied.
TexturePtr onBackground(const TexturePtr& background, const Color& color, const TexturePtr& icon) {
    const int w = background->width();
    const int h = background->height();
    if (icon->width() != w || icon->height() != h) return background;
    const std::vector<Color>& back = background->getPixels();
    const std::vector<Color>& front = icon->getPixels();
    return paint(w, h, [&](float x, float y) {
        // Casting drops the half of the pixel centre, which recovers the whole column and row.
        const auto i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        const float a = front[i].a;
        const Color under(color.r, color.g, color.b, back[i].a * color.a);
        // Moves each channel towards white by the icon's alpha: 0.3 under an alpha of 0.5 becomes
        // 0.65.
        return Color(under.r * (1.0f - a) + a, under.g * (1.0f - a) + a, under.b * (1.0f - a) + a,
                     std::max(under.a, a));
    });
}

TexturePtr bird(int size) {
    const auto s = static_cast<float>(size);
    return paint(size, size, [&](float x, float y) {
        // Dividing x by 1.6 stretches the circle into an ellipse, 0.128 of the size to each side
        // and 0.08 up and down.
        const float body = std::hypot((x - s * 0.5f) / 1.6f, y - s * 0.45f) - s * 0.08f;
        const float leftWing = segmentDistance(x, y, s * 0.08f, s * 0.62f, s * 0.46f, s * 0.46f) - s * 0.05f;
        const float rightWing = segmentDistance(x, y, s * 0.92f, s * 0.62f, s * 0.54f, s * 0.46f) - s * 0.05f;
        const float d = std::min({body, leftWing, rightWing});
        return Color(0.18f, 0.2f, 0.26f, coverage(d));
    });
}

}  // namespace app::art

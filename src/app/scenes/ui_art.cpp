/*
 * Draws the interface pictures in code and hands them out as sprites by name. A request enters
 * through sprite(), which tries the packaged sprite first for names that may have one, and
 * otherwise goes to generated(). That looks the name up in a table of drawing functions, runs the
 * match, turns the picture into a texture and keeps the sprite in a map that lasts for the run.
 * The drawing functions paint in layers, so the order of their calls decides what covers what.
 * Their y axis points up: larger y is nearer the top.
 */
#include "app/scenes/ui_art.h"

#include "app/scenes/picture.h"
#include "gameplay/assets/asset_loader.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace app::art {
namespace {

using engine::Color;
using engine::Vec2;

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// The sign of amount picks black or white and its size is the share of the way there: -0.3 takes a
// channel of 1.0 down to 0.7. The target carries c's own alpha, so the blend leaves transparency
// alone.
Color shade(const Color& c, float amount) {
    const Color towards = amount < 0 ? Color(0, 0, 0, c.a) : Color(1, 1, 1, c.a);
    return Color::lerp(c, towards, std::abs(amount));
}

// A fixed sequence of numbers in 0..1, so the generated pictures are the same every run.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state_(seed) {}
    float next() {
        // Unsigned arithmetic wraps at 32 bits by definition, which keeps the sequence the same on
        // every platform.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the quotient stays below 1. The low 8 bits are
        // dropped because they vary least in this kind of generator.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float between(float a, float b) { return a + (b - a) * next(); }

private:
    std::uint32_t state_;
};

const Color kPalette[] = {kCoral, kYellow, kTeal, kBlue, kPurple, kPink, kGreen, kOrange};

// The menu's sky: blue at the top through lilac to peach, soft light patches and flecks of paint.
Picture menuBackground() {
    Picture p(360, 640);
    const Color top{0.36f, 0.58f, 0.98f, 1};
    const Color middle{0.62f, 0.56f, 0.95f, 1};
    const Color bottom{1.00f, 0.74f, 0.68f, 1};
    // Two blends that meet at the middle colour: v = 0.75 lies halfway from middle to top, v =
    // 0.25 halfway from bottom to middle.
    p.fill([&](float, float v) {
        return v > 0.5f ? Color::lerp(middle, top, (v - 0.5f) * 2.0f) : Color::lerp(bottom, middle, v * 2.0f);
    });
    Sequence s(7);
    for (int i = 0; i < 9; ++i) {
        // Braces evaluate left to right, so x takes the first number and y the second. One draw
        // more or less here shifts everything drawn after it. Centres may lie 40 pixels outside,
        // which lets patches run off the edges.
        const Vec2 c{s.between(-40, 400), s.between(-40, 680)};
        p.disc(c, s.between(50, 120), Color(1, 1, 1, s.between(0.06f, 0.12f)), 30.0f);
    }
    for (int i = 0; i < 36; ++i) {
        const Vec2 c{s.between(0, 360), s.between(0, 640)};
        // The 8 must match the number of colours in kPalette.
        const Color paint = kPalette[i % 8];
        const float r = s.between(1.5f, 5.0f);
        p.disc(c, r, withAlpha(paint, 0.5f));
        // A couple of drops fly off each fleck, the way paint lands.
        for (int k = 0; k < 2; ++k) {
            const float angle = s.between(0, 6.283f);
            // At the largest fleck, r = 5, a drop of radius 1.75 sits at least 7 from the centre,
            // so its outline still clears the fleck by 0.25.
            p.disc(c + Vec2(std::cos(angle), std::sin(angle)) * (r + s.between(2, 6)), r * 0.35f,
                   withAlpha(paint, 0.45f));
        }
    }
    return p;
}

// A paint splat: a blob of overlapping discs with droplets around it.
void splat(Picture& p, Vec2 centre, float size, const Color& paint, std::uint32_t seed) {
    Sequence s(seed);
    // The darker disc goes first and a little lower. The main disc then covers all but a rim at
    // the bottom, about 5.5 pixels deep for a size of 78.
    p.disc(centre + Vec2(0, -size * 0.05f), size * 1.02f, shade(paint, -0.35f));
    p.disc(centre, size, paint);
    for (int i = 0; i < 7; ++i) {
        // Seven steps of 0.9 radians make 6.3, about a full turn. The jitter stays under one step,
        // so the lobes keep their order around the blob.
        const float angle = static_cast<float>(i) * 0.9f + s.between(0, 0.6f);
        const Vec2 dir{std::cos(angle), std::sin(angle)};
        // A lobe's centre lies inside the main disc, so it always joins the blob, and it reaches
        // at most 0.8 + 0.5 = 1.3 sizes out. The droplet below starts no nearer than 1.2 - 0.14 =
        // 1.06, just past the disc.
        p.disc(centre + dir * size * s.between(0.55f, 0.8f), size * s.between(0.35f, 0.5f), paint);
        p.disc(centre + dir * size * s.between(1.2f, 1.5f), size * s.between(0.08f, 0.14f), paint);
    }
    p.disc(centre + Vec2(-size * 0.3f, size * 0.35f), size * 0.16f, Color(1, 1, 1, 0.6f), 3.0f);
}

Picture logo() {
    Picture p(320, 320, withAlpha(kCoral, 0));
    splat(p, {220, 225}, 62, kYellow, 11);
    splat(p, {96, 100}, 58, kTeal, 23);
    splat(p, {160, 160}, 78, kCoral, 5);
    return p;
}

// A raised key: a coloured rounded square over its darker edge, with a white icon drawn on it.
Picture key(int size, const Color& color, const std::function<void(Picture&, float)>& icon) {
    const float s = static_cast<float>(size);
    Picture p(size, size, color);
    // The edge starts 0.06 of the size below the face drawn next; on a 128 pixel key that leaves a
    // dark lip of about 7.7 pixels.
    p.roundedRect({s * 0.06f, s * 0.02f}, {s * 0.94f, s * 0.9f}, s * 0.2f, shade(color, -0.3f));
    p.roundedRect({s * 0.06f, s * 0.08f}, {s * 0.94f, s * 0.94f}, s * 0.2f, color);
    p.roundedRect({s * 0.12f, s * 0.5f}, {s * 0.88f, s * 0.9f}, s * 0.16f, Color(1, 1, 1, 0.12f));
    // The icon comes last to lie on top of the face, and gets the size so that it can place its
    // points as fractions of it.
    icon(p, s);
    return p;
}

// Two strokes that share the tip. The tip's height of 0.51 is the middle of the key's face, which
// runs from 0.08 to 0.94.
void chevron(Picture& p, float s, bool left) {
    const float tip = left ? 0.36f : 0.62f;
    const float back = left ? 0.6f : 0.38f;
    p.segment({s * back, s * 0.72f}, {s * tip, s * 0.51f}, s * 0.1f, Color::white());
    p.segment({s * tip, s * 0.51f}, {s * back, s * 0.30f}, s * 0.1f, Color::white());
}

Picture songButton() {
    const float w = 600, h = 160, inset = h * 0.05f;
    Picture p(600, 160, withAlpha(kInk, 0));
    const Vec2 min{inset, inset * 1.4f};
    const Vec2 max{w - inset, h - inset * 0.6f};
    p.roundedRect(min + Vec2(0, -inset * 0.8f), max + Vec2(0, -inset * 0.8f), h * 0.18f,
                  withAlpha(kInk, 0.25f), inset);
    p.roundedRect(min, max, h * 0.18f, Color::white());
    const float slot = h * kThumbnailSize;
    // With h = 160 the slot is 128 high and starts at 80 + 3.2 - 64 = 19.2. Its centre, 83.2, is
    // also that of the card, which runs from 11.2 to 155.2, so a change to the insets needs a new
    // kThumbnailRise.
    const float slotBottom = h * 0.5f + h * kThumbnailRise - slot * 0.5f;
    p.roundedRect({h * kThumbnailLeft, slotBottom}, {h * kThumbnailLeft + slot, slotBottom + slot}, h * 0.1f,
                  Color(0.9f, 0.9f, 0.92f, 1));
    p.roundedFrame(min, max, h * 0.18f, 1.5f, Color(0.78f, 0.79f, 0.84f, 1));
    p.roundedRect({w - inset - h * 0.08f, min.y}, max, h * 0.18f, kTeal);
    // Square corners over the left half of the teal strip give it a straight inner edge, while the
    // right half keeps its rounding.
    p.roundedRect({w - inset - h * 0.08f, min.y}, {w - inset - h * 0.04f, max.y}, 0, kTeal);
    return p;
}

Picture thumbnailFrame() {
    Picture p(144, 144);
    p.fill([](float u, float v) {
        const Vec2 q{u * 144.0f, v * 144.0f};
        const float outer = Picture::roundedRectDistance(q, {0, 0}, {144, 144}, 20);
        const float inner = Picture::roundedRectDistance(q, {8, 8}, {136, 136}, 14.4f);
        // Both distances are in pixels and negative inside their shape. The first factor fades out
        // beyond the outer edge, the second within the inner one, each over one pixel. Midway in
        // the border the distances are -4 and 4 and alpha is 1; at the centre the second factor is
        // 0. The border of 8 in 144 must agree with kFrameBorder.
        const float a = std::clamp(0.5f - outer, 0.0f, 1.0f) * std::clamp(0.5f + inner, 0.0f, 1.0f);
        return Color(1, 1, 1, a);
    });
    return p;
}

Picture overlay() {
    Picture p(128, 128, withAlpha(kInk, 0));
    p.roundedRect({0, 0}, {128, 128}, 20, withAlpha(kInk, 0.6f));
    return p;
}

Picture adMarker() {
    Picture p(96, 96, kOrange);
    p.roundedRect({6, 10}, {90, 86}, 16, shade(kOrange, -0.3f));
    p.roundedRect({6, 14}, {90, 90}, 16, kOrange);
    p.roundedRect({18, 32}, {64, 72}, 8, Color::white());
    p.triangle({34, 41}, {34, 63}, {52, 52}, shade(kOrange, -0.2f));
    // The wedge points at the white body and leaves a gap of 2 pixels, so together they read as a
    // video camera.
    p.triangle({66, 52}, {80, 64}, {80, 40}, Color::white());
    return p;
}

Picture doneBadge() {
    Picture p(48, 48, kGreen);
    p.disc({24, 24}, 22, Color::white());
    p.disc({24, 24}, 19, kGreen);
    p.segment({14, 25}, {21, 17}, 5, Color::white());
    p.segment({21, 17}, {34, 32}, 5, Color::white());
    return p;
}

Picture panel() {
    Picture p(480, 400, withAlpha(kInk, 0));
    p.roundedRect({12, 12}, {468, 388}, 36, withAlpha(kInk, 0.85f));
    p.roundedFrame({22, 22}, {458, 378}, 29, 6, Color(1, 1, 1, 0.22f));
    return p;
}

Picture barTrack() {
    Picture p(420, 28);
    // A radius of 13 is half the bar's height of 26, which makes its ends half circles.
    p.roundedRect({1, 1}, {419, 27}, 13, Color::white());
    return p;
}

Picture paintDrop() {
    Picture p(64, 64);
    p.disc({32, 26}, 22, Color::white());
    // The base corners are about 21.1 from the disc's centre, inside its radius of 22, so no
    // corner sticks out where the point joins.
    p.triangle({12.5f, 34}, {51.5f, 34}, {32, 62}, Color::white());
    return p;
}

// Holds functions, not pictures, so nothing is drawn until its name is asked for.
const std::map<std::string, std::function<Picture()>>& generators() {
    static const std::map<std::string, std::function<Picture()>> table{
        {kMenuBackground, menuBackground},
        {kLogo, logo},
        {kSongButton, songButton},
        {kThumbnailFrame, thumbnailFrame},
        {kOverlay, overlay},
        {kAdMarker, adMarker},
        {kPlayButton,
         [] {
             return key(128, kGreen, [](Picture& p, float s) {
                 // The corners average to about (0.51, 0.51), which puts the triangle's weight at
                 // the middle of the key's face.
                 p.triangle({s * 0.4f, s * 0.3f}, {s * 0.4f, s * 0.72f}, {s * 0.72f, s * 0.51f},
                            Color::white());
             });
         }},
        {kBackButton, [] { return key(128, kCoral, [](Picture& p, float s) { chevron(p, s, true); }); }},
        {kPreviousButton, [] { return key(128, kTeal, [](Picture& p, float s) { chevron(p, s, true); }); }},
        {kNextButton, [] { return key(128, kTeal, [](Picture& p, float s) { chevron(p, s, false); }); }},
        {kCloseButton,
         [] {
             return key(96, kCoral, [](Picture& p, float s) {
                 p.segment({s * 0.33f, s * 0.33f}, {s * 0.67f, s * 0.69f}, s * 0.1f, Color::white());
                 p.segment({s * 0.33f, s * 0.69f}, {s * 0.67f, s * 0.33f}, s * 0.1f, Color::white());
             });
         }},
        {kPanel, panel},
        {kBarTrack, barTrack},
        {kPaintDrop, paintDrop},
        {kDoneBadge, doneBadge},
    };
    return table;
}

}  // namespace

std::shared_ptr<engine::Sprite> generated(const std::string& name) {
    // Made once per run; the pictures do not depend on the engine.
    static std::map<std::string, std::shared_ptr<engine::Sprite>> made;
    // Every caller asking for the same name shares one sprite, and the map keeps it alive. An
    // unknown name is not stored and gives null each time.
    if (auto it = made.find(name); it != made.end()) return it->second;
    const auto& table = generators();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    auto texture = it->second().toTexture();
    const engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    auto result = engine::Sprite::create(texture, whole, {0.5f, 0.5f});
    made.emplace(name, result);
    return result;
}

std::shared_ptr<engine::Sprite> sprite(const std::string& name) {
    // The pictures only this file makes are never packaged: looking them up would report a
    // missing resource on every run.
    for (const char* own : {kMenuBackground, kBarTrack, kPaintDrop, kDoneBadge}) {
        if (name == own) return generated(name);
    }
    if (auto packaged = AssetLoader::createSpriteFromAssetName(name)) return packaged;
    return generated(name);
}

}  // namespace app::art

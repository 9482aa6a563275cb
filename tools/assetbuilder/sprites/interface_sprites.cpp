// Drawings of the interface sprites, made for every size class: round-cornered buttons with an
// icon, the joystick, the cross-hair, the advertisement marker, overlay and panel, the logo
// emblem, the song button's card and the thumbnail frame.
#include "assetbuilder/shapes/splash_shape.h"
#include "assetbuilder/sprites/icons.h"
#include "assetbuilder/sprites/sprite_drawers.h"
#include "assetbuilder/sprites/sprite_style.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace assets::sprites {

namespace {

using namespace style;
using draw::Affine;
using draw::polar;

constexpr double kPi = std::numbers::pi;

// Only an empty option gives the fallback; "0" counts as a value. std::stod throws on text that
// doesn't start with a number and ignores what follows one, so "8px" reads as 8.
double optionNumber(const SpriteLook& s, const std::string& key, double fallback) {
    const std::string text = s.option(key);
    return text.empty() ? fallback : std::stod(text);
}

// A raised, round-cornered key: a soft shadow, a darker lip below, a face lit from above, a
// sheen on its upper half. Returns the face's rectangle (x, y, w, h) for the content.
struct Face {
    double x, y, w, h;
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

Face raisedKey(Canvas& c, double w, double h, Rgba color, double radius) {
    // For a 100 x 100 key, inset and lip are both 6, so the face spans 6 to 94 across and 3.6 to
    // 85.6 down. The lip is the same shape 6 lower, ending at 91.6, which leaves 8.4 below it for
    // the shadow. The face must be filled after the lip, as it hides all but that lower edge.
    const double inset = std::min(w, h) * 0.06, lip = std::min(w, h) * 0.06;
    const Face face{inset, inset * 0.6, w - 2 * inset, h - 2 * inset - lip};
    const Path lipShape = roundedRect(face.x, face.y + lip, face.w, face.h, radius);
    const Path faceShape = roundedRect(face.x, face.y, face.w, face.h, radius);
    dropShadow(c, lipShape, {0, lip * 0.5}, lip * 0.6, 0.35f);
    c.fill(lipShape, shade(color, -0.35f));
    c.fill(faceShape, vertical(face.y, face.y + face.h, shade(color, 0.18f), shade(color, -0.06f)));
    sheen(c, faceShape, ellipse({face.x + face.w / 2, face.y - face.h * 0.1}, face.w * 0.62, face.h * 0.45),
          0.18f);
    // Below a shorter side of about 83 units the 1.2% width would drop under 1, so it is held at 1
    // to keep the outline visible.
    c.stroke(faceShape, std::max(1.0, std::min(w, h) * 0.012), shade(color, -0.25f).withAlpha(0.6f));
    return face;
}

void drawButton(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    const Rgba color = p[s.option("color", "green")];
    const Face face = raisedKey(c, w, h, color, std::min(w, h) * 0.24);
    // Sized from the face and not the whole sprite, so the icon stays clear of the lip: a 100 x
    // 100 button has a face 82 high and an icon box of about 56.
    const double iconSize = std::min(face.w, face.h) * 0.68;
    const Vec2 m = face.centre();
    // The icon sits on a shadow of the key's own darker colour, for depth.
    drawIcon(c, s.option("icon", "play"), m + Vec2{0, iconSize * 0.04}, iconSize, shade(color, -0.4f));
    drawIcon(c, s.option("icon", "play"), m, iconSize, p["white"]);
}

void drawJoystickBackground(Canvas& c, const SpriteLook& s, const Palette& p) {
    const Vec2 m = {s.width / 2.0, s.height / 2.0};
    // The margin is a fixed 4 units and doesn't grow with the sprite, so the shorter side must be
    // more than 8 for a positive radius.
    const double r = std::min(s.width, s.height) / 2.0 - 4;
    const Rgba ink = p["ink"], white = p["white"];
    c.fill(circle(m, r),
           Paint::radial(
               m, r, {{0, ink.withAlpha(0.2f)}, {0.85f, ink.withAlpha(0.38f)}, {1, ink.withAlpha(0.45f)}}));
    // Covers 0.945 r to 0.995 r, which keeps the white rim just inside the disc's edge.
    c.stroke(circle(m, r - r * 0.03), r * 0.05, white.withAlpha(0.75f));
    c.stroke(circle(m, r * 0.5), r * 0.025, white.withAlpha(0.3f));
    // One arrow is defined pointing up and turned about the centre in quarter turns. Its fill and
    // its corner-softening stroke are joined before painting, since at 0.8 opacity their overlap
    // would otherwise show as a brighter band.
    for (int i = 0; i < 4; ++i) {
        const Affine turn = Affine::rotate(i * kPi / 2, m);
        const Path arrow = polygon(
            {{m.x, m.y - r * 0.86}, {m.x + r * 0.13, m.y - r * 0.7}, {m.x - r * 0.13, m.y - r * 0.7}});
        Coverage cov = c.coverageOf(arrow.transformed(turn));
        cov.unite(c.strokeCoverageOf(arrow.transformed(turn), r * 0.04));
        c.paint(cov, white.withAlpha(0.8f));
    }
}

void drawJoystickHandle(Canvas& c, const SpriteLook& s, const Palette& p) {
    const Vec2 m = {s.width / 2.0, s.height / 2.0};
    // The radius is 42% of the shorter side; the 8% left around the knob is where half of the
    // outline and the shadow go.
    const double r = std::min(s.width, s.height) / 2.0 - std::min(s.width, s.height) * 0.08;
    const Rgba color = p[s.option("color", "coral")];
    const Path knob = circle(m, r);
    dropShadow(c, knob, {0, r * 0.1}, r * 0.12, 0.4f);
    // The gradient's centre sits up and to the left, about 0.46 r from the knob's centre. The
    // farthest point of the knob is then 1.46 r away, so a radius of 1.5 r spans all of it.
    c.fill(knob, Paint::radial(m + Vec2{-r * 0.3, -r * 0.35}, r * 1.5,
                               {{0, shade(color, 0.35f)}, {0.6f, color}, {1, shade(color, -0.3f)}}));
    c.stroke(circle(m, r * 0.62), r * 0.06, shade(color, -0.2f).withAlpha(0.5f));
    c.fill(ellipse(m + Vec2{-r * 0.28, -r * 0.42}, r * 0.34, r * 0.18, -0.5), Rgba{1, 1, 1, 0.55f});
    c.stroke(knob, std::max(1.0, r * 0.05), shade(color, -0.4f));
}

void drawCrosshair(Canvas& c, const SpriteLook& s, const Palette& p) {
    const Vec2 m = {s.width / 2.0, s.height / 2.0};
    const double size = std::min(s.width, s.height);
    const Rgba ink = p["ink"], white = p["white"];
    const double r = size * 0.3, line = size * 0.06;
    Path ticks;
    for (int i = 0; i < 4; ++i) {
        const Vec2 d = polar(i * kPi / 2);
        // Each tick runs from 0.16 to 0.44 of the size and so crosses the ring at 0.3. At size
        // 100, half of the rim's stroke width added to the outer end gives 44 + 5.25 = 49.25,
        // still within the half side of 50.
        ticks.moveTo(m + d * (size * 0.16)).lineTo(m + d * (size * 0.44));
    }
    // A dark rim under the white keeps it visible on light and dark paintings alike.
    Coverage rim = c.strokeCoverageOf(circle(m, r), line + size * 0.045);
    rim.unite(c.strokeCoverageOf(ticks, line + size * 0.045));
    rim.unite(c.coverageOf(circle(m, size * 0.065)));
    c.paint(rim, ink.withAlpha(0.85f));
    Coverage core = c.strokeCoverageOf(circle(m, r), line);
    core.unite(c.strokeCoverageOf(ticks, line));
    core.unite(c.coverageOf(circle(m, size * 0.04)));
    c.paint(core, white);
}

void drawAdMarker(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    const Rgba color = p[s.option("color", "orange")], white = p["white"], ink = p["ink"];
    const Path badge = roundedRect(w * 0.06, h * 0.14, w * 0.88, h * 0.66, w * 0.16);
    dropShadow(c, badge, {0, h * 0.05}, h * 0.04, 0.35f);
    c.fill(badge, vertical(h * 0.14, h * 0.8, shade(color, 0.2f), shade(color, -0.12f)));
    c.stroke(badge, w * 0.025, shade(color, -0.35f));
    // A little screen with a play sign: "watch a video".
    const Path screen = roundedRect(w * 0.16, h * 0.24, w * 0.5, h * 0.44, w * 0.07);
    c.fill(screen, white);
    // The middle of the screen: 0.16 + 0.5 / 2 = 0.41 of the width and 0.24 + 0.44 / 2 = 0.46 of
    // the height. The flap is centred on the same height.
    const Vec2 sm = {w * 0.41, h * 0.46};
    Coverage play = c.coverageOf(
        polygon({sm + Vec2{-w * 0.08, -h * 0.11}, sm + Vec2{w * 0.12, 0}, sm + Vec2{-w * 0.08, h * 0.11}}));
    c.paint(play, shade(color, -0.2f));
    // The camera's lens flap on the right.
    const Path flap =
        polygon({{w * 0.7, h * 0.38}, {w * 0.86, h * 0.28}, {w * 0.86, h * 0.64}, {w * 0.7, h * 0.54}});
    Coverage flapCov = c.coverageOf(flap);
    flapCov.unite(c.strokeCoverageOf(flap, w * 0.04));
    c.paint(flapCov, white);
    c.stroke(badge, w * 0.01, ink.withAlpha(0.3f));
}

void drawOverlay(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    const Rgba color = p[s.option("color", "ink")];
    // `alpha` is an opacity from 0 to 1, and `corner` is a fraction of the shorter side, not a
    // length: the default 0.16 rounds a 200 x 100 overlay by 16 units.
    const double alpha = optionNumber(s, "alpha", 0.6);
    c.fill(roundedRect(0, 0, w, h, std::min(w, h) * optionNumber(s, "corner", 0.16)),
           color.withAlpha(static_cast<float>(alpha)));
}

void drawPanel(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height, r = std::min(w, h) * 0.09, inset = std::min(w, h) * 0.025;
    const Rgba color = p[s.option("color", "ink")];
    const Path panel = roundedRect(inset, inset, w - 2 * inset, h - 2 * inset, r);
    c.fill(panel, vertical(0, h, color.withAlpha(0.82f), shade(color, -0.2f).withAlpha(0.88f)));
    // With a shorter side of 400 the inset is 10 and this line covers 17 to 23 units from the
    // sprite's edge, so a band of panel colour stays visible outside it.
    c.stroke(roundedRect(inset * 2, inset * 2, w - 4 * inset, h - 4 * inset, r * 0.8), inset * 0.6,
             Rgba{1, 1, 1, 0.22f});
}

void drawLogo(Canvas& c, const SpriteLook& s, const Palette& p) {
    // Three overlapping paint splats with a highlight each, like fresh paint thrown on a canvas.
    const double size = std::min(s.width, s.height);
    // `scale`, `x` and `y` are fractions of the logo's side. Of the recipe's values only the seed
    // differs between blots, so it alone sets their outlines apart.
    struct Blot {
        std::uint64_t seed;
        const char* color;
        double scale, x, y;
    };
    const Blot blots[] = {
        {11, "yellow", 0.5, 0.69, 0.3}, {23, "teal", 0.46, 0.3, 0.7}, {5, "coral", 0.62, 0.5, 0.5}};
    // Array order is stacking order: coral comes last and lies on top. Each blot is finished,
    // shadow included, before the next, so its shadow falls on the blots beneath.
    for (const Blot& b : blots) {
        shapes::SplashRecipe recipe;
        recipe.seed = b.seed;
        recipe.bodyRadius = 80;
        recipe.fingers = 7;
        recipe.droplets = 6;
        recipe.streaks = 2;
        const double scale = size * b.scale / 256;
        // Read from right to left: the outline's point (128, 128) moves to the origin, is scaled
        // there, then lands on the blot's position. For coral at size 512 the scale is 0.62 * 512
        // / 256 = 1.24 and the position is (256, 256).
        const Affine place =
            Affine::translate(size * b.x, size * b.y) * Affine::scale(scale) * Affine::translate(-128, -128);
        const Path splat = shapes::splashOutline(recipe).transformed(place);
        const Rgba color = p[b.color];
        dropShadow(c, splat, {0, size * 0.012}, size * 0.01, 0.25f);
        // Stroked before the fill, which then covers the inner half, so only the outer half of the
        // width shows as a contour.
        c.stroke(splat, size * 0.016, shade(color, -0.35f));
        c.fill(splat,
               Paint::radial({size * b.x - size * b.scale * 0.15, size * b.y - size * b.scale * 0.2},
                             size * b.scale * 0.6, {{0, shade(color, 0.25f)}, {1, shade(color, -0.08f)}}));
        c.fill(ellipse({size * b.x - size * b.scale * 0.12, size * b.y - size * b.scale * 0.14},
                       size * b.scale * 0.1, size * b.scale * 0.05, -0.6),
               Rgba{1, 1, 1, 0.7f});
    }
}

void drawSongButton(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height, inset = h * 0.05;
    const Rgba card = p["white"], accent = p[s.option("color", "teal")];
    const Path shape = roundedRect(inset, inset * 0.6, w - 2 * inset, h - 2 * inset, h * 0.18);
    dropShadow(c, shape, {0, inset * 0.8}, inset * 0.8, 0.3f);
    c.fill(shape, vertical(0, h, card, shade(card, -0.06f)));
    // The thumbnail's place on the left and an accent strip on the right edge.
    const double slot = h - 4 * inset;
    c.fill(roundedRect(inset * 2, inset * 1.6, slot, slot, h * 0.1), shade(card, -0.1f));
    // The accent rectangle runs on to the sprite's edge, and the clip trims it to the card's
    // rounded corners. The clip must be lifted before the outline, or the outline's outer half
    // would be cut away.
    c.clipToPath(shape);
    c.fill(Path().rect(w - inset - h * 0.08, 0, h * 0.08 + inset, h), accent);
    c.resetClip();
    c.stroke(shape, std::max(1.0, h * 0.012), shade(card, -0.22f));
}

void drawThumbnailFrame(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    // In sprite units, unlike the corner radii, which follow the shorter side. Twice the border
    // must stay below both width and height for an opening to remain.
    const double border = optionNumber(s, "border", 8);
    const Rgba color = p[s.option("color", "white")];
    const Path outer = roundedRect(0, 0, w, h, std::min(w, h) * 0.14);
    const Path inner = roundedRect(border, border, w - 2 * border, h - 2 * border, std::min(w, h) * 0.1);
    Coverage ring = c.coverageOf(outer);
    ring.subtract(c.coverageOf(inner));
    c.paint(ring, vertical(0, h, color, shade(color, -0.12f)));
    c.stroke(outer, std::max(1.0, border * 0.15), shade(color, -0.3f));
    c.stroke(inner, std::max(1.0, border * 0.15), shade(color, -0.3f));
    // Must come last: the inner outline straddles the opening's edge, and this removes the half
    // that spills inside, 0.6 units at the default border, leaving the opening transparent.
    c.erase(c.coverageOf(inner));
}

}  // namespace

const std::map<std::string, Drawer>& interfaceDrawers() {
    // Built on the first call and kept until the program ends, so drawerFor can search it by
    // pointer. The keys are the sprite kinds, and a new drawing can only be reached once it is
    // listed here.
    static const std::map<std::string, Drawer> drawers = {
        {"button", drawButton},
        {"joystick_background", drawJoystickBackground},
        {"joystick_handle", drawJoystickHandle},
        {"crosshair", drawCrosshair},
        {"ad_marker", drawAdMarker},
        {"overlay", drawOverlay},
        {"panel", drawPanel},
        {"logo", drawLogo},
        {"song_button", drawSongButton},
        {"thumbnail_frame", drawThumbnailFrame},
    };
    return drawers;
}

}  // namespace assets::sprites

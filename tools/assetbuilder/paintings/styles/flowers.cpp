// A still life of flowers: a bouquet in a vase on a table before a softly lit wall, the
// blooms in the palette's accents with leaves between them.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

#include <algorithm>
#include <vector>

namespace paintings {

namespace {

struct Bloom {
    float u;
    float v;
    float radius;
    int colour;  // accent index, or 3 for the light colour
    int petals;
    float turn;
};

void paintRoom(Image& image, const Palette& pal, float tableV, float lightU, std::uint32_t seed) {
    shadeRect(image, 0.0f, 0.0f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        if (v < tableV) {
            // Wall: lit from one side, mottled plaster.
            const float lit =
                std::exp(-std::pow((u - lightU) * 1.6f, 2.0f) - std::pow((v - 0.3f) * 1.5f, 2.0f));
            Rgb wall = mix(mix(pal.skyTop, pal.shadow, 0.45f), mix(pal.far, pal.glow, 0.35f), lit);
            wall = wall * (0.94f + 0.12f * fbm(u * 6.0f, v * 6.0f, 3, seed));
            c = wall;
        } else {
            // Table top receding, then its front edge in shadow.
            const float t = (v - tableV) / (1.0f - tableV);
            // Warm wood, tinted by the palette's darks.
            const Rgb wood = mix(hex("#8a5a34"), pal.shadow, 0.25f);
            Rgb top = mix(mix(wood, pal.glow, 0.25f), wood * 0.8f, t);
            // Low frequency along u and high along v stretches the noise into level wood grain.
            top = top * (0.92f + 0.16f * fbm(u * 3.0f, v * 40.0f, 3, seed + 1u));
            // A hard cut, not a blend, makes the front edge; with the default table at 0.72 it
            // falls at v = 0.72 + 0.28 * 0.72, about 0.92.
            if (t > 0.72f) top = mix(top, pal.shadow, 0.55f);
            c = top;
        }
    });
}

void paintVase(Image& image, const Palette& pal, float u, float baseV, float height, Rgb glaze) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float w = height * 0.42f;
    shadeRect(image, u - w * 1.2f, baseV - height * 1.05f, u + w * 1.2f, baseV + soft,
              [&](float x, float y, Rgb& c) {
                  const float t = (baseV - y) / height;  // 0 at the foot, 1 at the lip
                  if (t < 0.0f || t > 1.0f) return;
                  // Body swells low and narrows to a neck, flaring at the lip.
                  const float profile = 0.55f + 0.45f * std::sin(std::min(1.0f, t * 1.5f) * 3.14159f) -
                                        0.25f * t + 0.25f * smoothstep(0.85f, 1.0f, t);
                  // The profile gives 0.55 at the foot, about 0.92 a third of the way up, 0.34 at
                  // t = 0.85 where the flare begins, and 0.55 again at the lip.
                  const float half = w * profile;
                  const float d = std::fabs(x - u) - half;
                  const float cover = coverageOf(d, soft);
                  if (cover <= 0.0f) return;
                  // Runs from -1 at the left wall to 1 at the right; the lower limit on half
                  // guards the division.
                  const float side = (x - u) / std::max(half, 1e-4f);
                  Rgb body = mix(glaze, glaze * 0.45f, smoothstep(-0.6f, 1.0f, side));
                  // A narrow highlight centred at side -0.45, gone 0.25 to either side; squaring
                  // it tightens the bright core.
                  body = mix(
                      body, pal.light,
                      std::pow(std::clamp(1.0f - std::fabs(side + 0.45f) * 4.0f, 0.0f, 1.0f), 2.0f) * 0.7f);
                  blend(c, body, cover);
              });
    // Its shadow on the table.
    shadeRect(image, u - w * 0.5f, baseV - 0.01f, u + w * 2.5f, baseV + 0.03f, [&](float x, float y, Rgb& c) {
        // The ellipse stretches from u - 0.5 w to u + 2.3 w, so the shadow falls mostly to the
        // right of the vase.
        const float d = ellipseDistance(x, y, u + w * 0.9f, baseV + 0.005f, w * 1.4f, 0.012f);
        blend(c, c * 0.6f, coverageOf(d, 0.02f) * 0.7f);
    });
}

void paintBloom(Image& image, const Palette& pal, const Bloom& b) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const Rgb petal = b.colour < 3 ? pal.accents[static_cast<std::size_t>(b.colour)] : pal.light;
    // An accent 1 bloom gets its heart from the near colour, since the usual heart is mixed from
    // that same accent and would hardly show.
    const Rgb heart = b.colour == 1 ? pal.near : mix(pal.accents[1], pal.glow, 0.3f);
    const float reach = b.radius * 1.3f;
    shadeRect(image, b.u - reach, b.v - reach, b.u + reach, b.v + reach, [&](float x, float y, Rgb& c) {
        const float dx = x - b.u;
        const float dy = y - b.v;
        const float r = std::hypot(dx, dy) / b.radius;
        const float a = std::atan2(dy, dx) + b.turn;
        // Half the petal count goes into the cosine because fabs doubles its peaks: 5 petals give
        // |cos(2.5 a)|, with five peaks per turn. fabs also hides the jump of atan2 at pi when the
        // count is odd.
        const float lobe = 0.7f + 0.3f * std::fabs(std::cos(a * static_cast<float>(b.petals) * 0.5f));
        // Back to picture units, because soft is measured in them while r is a share of the
        // radius.
        const float d = (r - lobe) * b.radius;
        const float cover = coverageOf(d, soft);
        if (cover <= 0.0f) return;
        // Petals darken toward the heart and catch light on the upper left.
        Rgb col = mix(petal * 0.7f, mix(petal, pal.light, 0.3f), std::clamp(r / lobe, 0.0f, 1.0f));
        col = mix(col, col * 0.75f, std::clamp((dx + dy) / b.radius * 0.5f, 0.0f, 1.0f));
        blend(c, col, cover);
        blend(c, heart, coverageOf((r - 0.22f) * b.radius, soft));
    });
}

// (u, v) is the stalk end and the leaf grows from it along the angle; a reach of 0.6 lengths holds
// it in whatever direction, as its ends lie 0.5 from the centre.
void paintLeaf(Image& image, Rgb colour, float u, float v, float length, float angle) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float ex = u + std::cos(angle) * length;
    const float ey = v + std::sin(angle) * length;
    const float cx = (u + ex) * 0.5f;
    const float cy = (v + ey) * 0.5f;
    const float reach = length * 0.6f;
    shadeRect(image, cx - reach, cy - reach, cx + reach, cy + reach, [&](float x, float y, Rgb& c) {
        // Distance along and across the leaf's axis: a lens shape.
        const float ax = (x - u) * std::cos(angle) + (y - v) * std::sin(angle);
        const float ay = -(x - u) * std::sin(angle) + (y - v) * std::cos(angle);
        const float t = ax / length;
        if (t < 0.0f || t > 1.0f) return;
        const float half = length * 0.22f * std::sin(t * 3.14159f);
        const float d = std::fabs(ay) - half;
        // The two halves get different shades, and the step between them reads as the midrib.
        blend(c, ay < 0 ? colour : colour * 0.75f, coverageOf(d, soft));
    });
}

}  // namespace

Scene paintFlowers(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float tableV = p.number("table", 0.72f);
    const float vaseU = p.number("vase", 0.5f);
    paintRoom(img, pal, tableV, p.number("light", 0.3f), ctx.seed());
    const float vaseBase = tableV + 0.1f;
    const float vaseHeight = p.number("vaseHeight", 0.28f);
    const Rgb glaze = p.text("glaze", "water") == "accent" ? pal.accents[2] : pal.water;
    // By default the vase stands at 0.82 with its lip at 0.54, which puts the bunch's centre at
    // 0.42.
    const float bunchV = vaseBase - vaseHeight - 0.12f;
    const float spread = p.number("spread", 0.32f);
    std::vector<Bloom> blooms;
    const int count = static_cast<int>(p.number("blooms", 18.0f));
    for (int i = 0; i < count; ++i) {
        // Angles from -pi to 0 keep the blooms in the upper half of an ellipse, fanned above the
        // vase, and the square root spreads them evenly over it.
        const float a = ctx.rng.range(-3.14159f, 0.0f);
        const float r = std::sqrt(ctx.rng.uniform());
        // Braces evaluate their items left to right, so the random draws keep a fixed order;
        // turning this into a constructor call with parentheses would lose that.
        blooms.push_back({vaseU + std::cos(a) * spread * r * 1.1f,
                          bunchV + std::sin(a) * spread * 0.9f * r + 0.05f, ctx.rng.range(0.045f, 0.08f),
                          ctx.rng.below(4), 5 + ctx.rng.below(4), ctx.rng.range(0.0f, 3.0f)});
    }
    // Leaves and stems first, behind the blooms.
    for (int i = 0; i < count + 6; ++i) {
        const float a = ctx.rng.range(-3.0f, -0.1f);
        const float r = ctx.rng.range(0.1f, 1.0f) * spread;
        paintLeaf(img, ctx.rng.chance(0.5f) ? pal.mid : pal.near, vaseU + std::cos(a) * r * 0.5f,
                  bunchV + 0.1f + std::sin(a) * r * 0.5f, ctx.rng.range(0.08f, 0.15f),
                  a + ctx.rng.range(-0.6f, 0.6f));
    }
    // Painted between leaves and blooms: it hides the stems behind it, and blooms can hang over
    // its lip.
    paintVase(img, pal, vaseU, vaseBase, vaseHeight, glaze);
    // Larger blooms last, so they come forward.
    std::sort(blooms.begin(), blooms.end(),
              [](const Bloom& a, const Bloom& b) { return a.radius < b.radius; });
    for (const Bloom& b : blooms) paintBloom(img, pal, b);
    // A fallen bloom on the table.
    if (p.flag("fallen", true)) {
        // Smaller than the bunch's blooms, whose radius starts at 0.045, and painted last so that
        // nothing covers it.
        paintBloom(img, pal, {vaseU + 0.24f, tableV + 0.12f, 0.035f, 0, 6, 0.4f});
    }
    scene.flow.fill([&](float u, float v) {
        if (v > tableV) return 0.0f;
        const float dx = u - vaseU;
        const float dy = v - bunchV;
        if (std::hypot(dx, dy) < spread * 1.3f) return std::atan2(dy, dx);  // radiating from the bunch
        return 0.8f + 0.3f * u;                                             // diagonal hatching on the wall
    });
    scene.flow.wobble(0.3f, 4.0f, ctx.seed());
    scene.edgeAlign = 0.8f;
    return scene;
}

}  // namespace paintings

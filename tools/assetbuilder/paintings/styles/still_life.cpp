// A still life of fruit: a bowl and fruit on a white cloth before a dark drapery, a jug behind,
// all lit from the upper left.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

// Sets every pixel without reading the old colour, so it must be the first step; anything painted
// earlier would be lost.
void paintDrapeAndCloth(Image& image, const Palette& pal, float tableV, std::uint32_t seed) {
    shadeRect(image, 0.0f, 0.0f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        if (v < tableV) {
            // Hanging folds: vertical waves, lit toward the left.
            const float fold = 0.5f + 0.5f * std::sin(u * 22.0f + fbm(u * 2.0f, v * 3.0f, 3, seed) * 5.0f);
            // The weight stays between 0.35 in a furrow and 0.95 on a fold at the left edge; at
            // the right edge a fold reaches only 0.45.
            Rgb drape = mix(pal.shadow, mix(pal.accents[2], pal.far, 0.4f), 0.35f + 0.5f * fold * (1.2f - u));
            c = drape;
        } else {
            // The cloth: creases across, shadowed under the table's front.
            const float t = (v - tableV) / (1.0f - tableV);
            const float crease = fbm(u * 4.0f, v * 9.0f, 4, seed + 1u);
            Rgb cloth = mix(pal.light, mix(pal.cloud, pal.skyTop, 0.35f), smoothstep(0.45f, 0.75f, crease));
            // Darkens toward the viewer: at the bottom edge the cloth keeps 1 - 0.3 * 0.6 = 82 %
            // of its brightness.
            cloth = mix(cloth, cloth * 0.7f, t * 0.6f);
            c = cloth;
        }
    });
}

// (u, v) is the middle of the rim and w half its width; the bowl is half as deep as w.
void paintBowl(Image& image, const Palette& pal, float u, float v, float w, Rgb glaze) {
    const float soft = 1.5f / static_cast<float>(image.width());
    shadeRect(image, u - w, v - w * 0.2f, u + w, v + w * 0.55f, [&](float x, float y, Rgb& c) {
        // Lower half of an ellipse below the rim.
        const float dx = (x - u) / w;
        const float dy = (y - v) / (w * 0.5f);
        // The first term is the ellipse, scaled back from its unit circle to picture units; v - y
        // is positive above the rim and cuts off the upper half there.
        const float d = std::max((std::sqrt(dx * dx + dy * dy) - 1.0f) * w * 0.5f, (v - y));
        const float cover = coverageOf(d, soft);
        if (cover <= 0.0f) return;
        Rgb body = mix(glaze * 1.1f, glaze * 0.45f, smoothstep(-0.8f, 1.0f, dx));
        // A soft upright highlight centred at dx = -0.5, which fades to nothing at -0.7 and -0.3.
        body = mix(body, pal.light,
                   std::pow(std::clamp(1.0f - std::fabs(dx + 0.5f) * 5.0f, 0.0f, 1.0f), 2.0f) * 0.5f);
        // The lit side is the glaze times 1.1, which can pass 1, so the colour is clamped before
        // blending.
        blend(c, clamp01(body), cover);
    });
}

void paintJug(Image& image, const Palette& pal, float u, float baseV, float height) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float w = height * 0.3f;
    // The area is wider on the left because the handle reaches about 1.56 w from the middle.
    shadeRect(image, u - w * 2.0f, baseV - height, u + w * 1.5f, baseV, [&](float x, float y, Rgb& c) {
        const float t = (baseV - y) / height;
        // The outline swells and narrows again: half the width is 0.75 w at the foot, about 1.0 w
        // at mid-height and about 0.66 w at the mouth.
        const float half = w * (0.75f + 0.35f * std::sin(t * 3.14159f * 0.9f) - 0.2f * t);
        const float body = std::max(std::fabs(x - u) - half, std::max(-t, t - 1.0f) * height);
        // Handle: a ring on the left.
        const float ring = std::fabs(ellipseDistance(x, y, u - half * 1.05f, baseV - height * 0.6f, w * 0.45f,
                                                     height * 0.22f)) -
                           w * 0.08f;
        // The minimum joins handle and body into one shape, so no seam shows between them. On the
        // right, 1.0 stands for far outside and leaves the body alone to decide.
        const float d = std::min(body, x < u ? ring : 1.0f);
        const float side = (x - u) / std::max(half, 1e-4f);
        Rgb glaze = mix(pal.far, pal.mid, 0.4f);
        glaze = mix(mix(glaze, pal.light, 0.35f), glaze * 0.5f, smoothstep(-0.7f, 1.0f, side));
        blend(c, glaze, coverageOf(d, soft));
    });
}

// A piece of fruit: a ball with a dimple, a stem and now and then a leaf.
void paintFruit(Image& image, const Palette& pal, float u, float v, float r, Rgb colour, float variety) {
    // The ball comes first, since dimple, stem and leaf are blended onto it.
    paintSphere(image, u, v, r, colour, pal.light, pal.shadow);
    const float soft = 1.5f / static_cast<float>(image.width());
    // A variety from 0 to 1 tilts the stem by up to a quarter of the radius either way. Leaves
    // appear only above 0.5, where the stem leans right, so they always hang on that side.
    const float lean = (variety - 0.5f) * r * 0.5f;
    shadeRect(image, u - r, v - r * 1.5f, u + r, v - r * 0.5f, [&](float x, float y, Rgb& c) {
        const float dimple = ellipseDistance(x, y, u, v - r * 0.78f, r * 0.22f, r * 0.08f);
        blend(c, colour * 0.55f, coverageOf(dimple, soft) * 0.8f);
        const float stem = capsuleDistance(x, y, u, v - r * 0.8f, u + lean, v - r * 1.3f, r * 0.06f);
        blend(c, mix(pal.shadow, pal.near, 0.5f), coverageOf(stem, soft));
        if (variety > 0.5f) {
            const float leaf =
                ellipseDistance(x, y, u + lean + r * 0.3f, v - r * 1.15f, r * 0.32f, r * 0.12f);
            blend(c, greenestOf(pal), coverageOf(leaf, soft));
        }
    });
}

}  // namespace

// Works from the back to the front: drape and cloth, jug, heaped fruit, bowl, then the grapes and
// the single fruit.
Scene paintStillLife(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float tableV = p.number("table", 0.56f);
    paintDrapeAndCloth(img, pal, tableV, ctx.seed());
    const float jugU = p.number("jug", 0.72f);
    // A position of 0 or less leaves the jug out. Its foot is 0.06 below the table's edge, so it
    // stands on the cloth and not on the drape.
    if (jugU > 0.0f) paintJug(img, pal, jugU, tableV + 0.06f, 0.34f);

    const float bowlU = p.number("bowl", 0.42f);
    const float bowlV = tableV + 0.16f;
    const float bowlW = 0.24f;
    // Fruit heaped in the bowl: back row first.
    const int fruit = static_cast<int>(p.number("fruit", 7.0f));
    for (int i = 0; i < fruit; ++i) {
        // Spreads the fruit evenly from 0 to 1; a single one goes in the middle, which also avoids
        // dividing by zero.
        const float t = fruit > 1 ? static_cast<float>(i) / static_cast<float>(fruit - 1) : 0.5f;
        const float row = i % 2 == 0 ? 0.0f : 1.0f;
        // With the default bowl the centres run from 0.252 to 0.588, give or take the 0.02 of
        // jitter. Adding or reordering random draws in this loop changes every later fruit.
        const float u = bowlU - bowlW * 0.7f + bowlW * 1.4f * t + ctx.rng.range(-0.02f, 0.02f);
        // Even numbers sit 0.05 higher than odd ones, and the sine lifts the middle of the heap by
        // up to 0.04 more.
        const float v = bowlV - 0.05f - 0.05f * (1.0f - row) - 0.04f * std::sin(t * 3.14159f);
        const float r = ctx.rng.range(0.055f, 0.075f);
        const Rgb colour = pal.accents[static_cast<std::size_t>(ctx.rng.below(3))];
        paintFruit(img, pal, u, v, r, colour, ctx.rng.uniform());
    }
    // Has to follow the fruit: the rim at bowlV - 0.02 lies below all their centres, so the front
    // of the bowl hides the lower parts and they seem to lie inside.
    paintBowl(img, pal, bowlU, bowlV - 0.02f, bowlW, pal.water);
    // Grapes spilling onto the cloth and a lone fruit in front.
    const float grapesU = bowlU + bowlW * 0.95f;
    for (int i = 0; i < 11; ++i) {
        // Whole-number division gives rows of 4, 4 and 3 grapes. Each row shifts by half a
        // spacing, 0.014, and a radius of 0.017 at a spacing of 0.028 makes neighbours overlap.
        const float row = static_cast<float>(i / 4);
        paintSphere(img, grapesU + (static_cast<float>(i % 4) - 1.5f + row * 0.5f) * 0.028f,
                    bowlV + 0.06f + row * 0.03f, 0.017f, mix(pal.accents[2], pal.shadow, 0.2f), pal.light,
                    pal.shadow);
    }
    paintFruit(img, pal, bowlU - bowlW * 1.05f, bowlV + 0.1f, 0.06f, pal.accents[0], 0.3f);
    // 1.5708 is a quarter turn, in line with the hanging folds, and it varies by up to 0.15 either
    // way across the picture; the cloth gets 0.
    scene.flow.fill([&](float u, float v) { return v < tableV ? 1.5708f + (u - 0.5f) * 0.3f : 0.0f; });
    scene.flow.wobble(0.25f, 4.0f, ctx.seed());
    scene.edgeAlign = 0.85f;
    return scene;
}

}  // namespace paintings

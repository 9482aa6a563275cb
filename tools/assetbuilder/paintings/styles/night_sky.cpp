// A night: a sky of swirling light around a glowing moon and stars, dark hills with a village
// whose windows are lit, and a tall tree standing against the sky.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

#include <vector>

namespace paintings {

namespace {

// Paints a night from back to front: swirling sky, stars, moon, two ridges, a village and a tall
// tree. The list of swirls is used twice, first to wind bands of light through the sky and later
// to turn the brush strokes round the same centres, so the two agree. The swirls are drawn from
// ctx.rng, while the houses vary by hashes of a seed and their number.
struct Swirl {
    float u;
    float v;
    float radius;
};

// The sky's bands of light wind around the swirls.
void paintNightSky(Image& image, const Palette& pal, float horizon, const std::vector<Swirl>& swirls,
                   std::uint32_t seed) {
    // The sky runs 0.05 past the horizon so that no gap is left behind the ridges painted later; t
    // is clamped to stay at 1 there.
    shadeRect(image, 0.0f, 0.0f, 1.0f, horizon + 0.05f, [&](float u, float v, Rgb& c) {
        const float t = std::clamp(v / horizon, 0.0f, 1.0f);
        Rgb sky = mix(pal.skyTop, pal.skyLow, t * t);
        float band = 0.0f;
        for (const Swirl& s : swirls) {
            const float d = std::hypot(u - s.u, v - s.v) / s.radius;
            // d is in swirl radii. At 2 the falloff is about 0.04, so stopping here leaves little
            // visible step.
            if (d > 2.0f) continue;
            const float a = std::atan2(v - s.v, u - s.u);
            // Adding a to d * 9 turns rings into a spiral. The factor on a has to be a whole
            // number, or the jump of atan2 between pi and -pi would show as a seam.
            band += std::exp(-d * d * 0.8f) * (0.5f + 0.5f * std::sin(d * 9.0f + a * 1.0f));
        }
        // Long streams of light across the sky.
        const float stream = fbm(u * 2.0f, v * 7.0f, 4, seed);
        band += smoothstep(0.55f, 0.75f, stream) * 0.6f;
        // The cap lets the night colour show through: a band of 1.22 or more gives the full 0.55.
        sky = mix(sky, mix(pal.cloud, pal.light, 0.3f), std::min(0.55f, band * 0.45f));
        // Some streams carry the warm colour of the stars.
        sky = mix(sky, pal.accents[2], smoothstep(0.6f, 0.8f, fbm(u * 3.0f, v * 5.0f, 3, seed + 4u)) * 0.45f);
        c = sky;
    });
}

void paintVillage(Image& image, const Palette& pal, float ground, float from, float to, std::uint32_t seed) {
    const int houses = 7;
    for (int i = 0; i < houses; ++i) {
        // The number after i selects a separate hash for place, width, height and ground, so a
        // change to one leaves the others as they were.
        const float u = from + (to - from) * (static_cast<float>(i) + hashUnit(i, 1, seed) * 0.6f) / houses;
        const float w = 0.045f + 0.025f * hashUnit(i, 2, seed);
        const float h = 0.03f + 0.02f * hashUnit(i, 3, seed);
        const float v = ground + 0.01f * hashUnit(i, 4, seed);
        paintHouse(image, u, v, w, h, mix(pal.accents[1], pal.far, 0.55f),
                   mix(pal.accents[1], pal.shadow, 0.6f), mix(pal.accents[0], pal.glow, 0.4f));
    }
    // A church spire among the houses.
    const float su = from + (to - from) * 0.45f;
    const float soft = 1.5f / static_cast<float>(image.width());
    shadeRect(image, su - 0.03f, ground - 0.16f, su + 0.03f, ground + 0.01f, [&](float x, float y, Rgb& c) {
        // The spire's foot is slightly wider than the body, 0.014 against 0.012 each side, and min
        // joins the two into one silhouette.
        const float body = boxDistance(x, y, su - 0.012f, ground - 0.08f, su + 0.012f, ground + 0.01f);
        const float spire = triangleDistance(x, y, su - 0.014f, ground - 0.08f, su + 0.014f, ground - 0.08f,
                                             su, ground - 0.16f);
        blend(c, mix(pal.near, pal.shadow, 0.3f), coverageOf(std::min(body, spire), soft));
    });
}

}  // namespace

Scene paintNightSky(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float horizon = p.number("horizon", 0.66f);
    const std::pair<float, float> moonPoint = p.point("moon", {0.8f, 0.16f});
    const float moonU = moonPoint.first;
    const float moonV = moonPoint.second;
    std::vector<Swirl> swirls;
    const int count = static_cast<int>(p.number("swirls", 2.0f));
    for (int i = 0; i < count; ++i) {
        // Braces evaluate left to right, so u, v and radius take their draws in a fixed order.
        swirls.push_back({0.25f + 0.5f * ctx.rng.uniform(), 0.2f + 0.25f * ctx.rng.uniform(),
                          0.1f + 0.06f * ctx.rng.uniform()});
    }
    const std::uint32_t skySeed = ctx.seed();
    paintNightSky(img, pal, horizon, swirls, skySeed);
    paintStars(img, horizon - 0.05f, static_cast<int>(p.number("stars", 14.0f)), pal.glow, pal.accents[0],
               ctx.seed());
    // The moon: a crescent with a wide halo.
    const float moonR = p.number("moonSize", 0.05f);
    paintSun(img, moonU, moonV, moonR, pal.glow, 1.0f);
    const float soft = 1.5f / static_cast<float>(img.width());
    shadeRect(img, moonU - moonR, moonV - moonR, moonU + moonR, moonV + moonR, [&](float u, float v, Rgb& c) {
        // The tinted circle is 0.8 of the moon's size and shifted right and up. Its left edge
        // stops 0.35 radii left of the moon's centre, which leaves the crescent on that side.
        const float inner = circleDistance(u, v, moonU + moonR * 0.45f, moonV - moonR * 0.25f, moonR * 0.8f);
        blend(c, mix(pal.accents[0], pal.glow, 0.5f), coverageOf(inner, soft) * 0.6f);
    });

    const std::uint32_t hillSeed = ctx.seed();
    for (int i = 0; i < 2; ++i) {
        RidgeSpec r;
        r.base = horizon - 0.04f + 0.06f * static_cast<float>(i);
        r.amplitude = 0.05f - 0.015f * static_cast<float>(i);
        r.frequency = 2.5f + 1.5f * static_cast<float>(i);
        // Hills keep some green in the moonlight.
        const Rgb green = mix(pal.mid, pal.accents[2], 0.35f);
        r.top = i == 0 ? mix(pal.far, pal.skyLow, 0.2f) : green;
        // The far ridge ends in the green the near one starts with, so the two run together.
        r.bottom = i == 0 ? green : pal.near;
        r.depth = 0.25f;
        r.seed = hillSeed + static_cast<std::uint32_t>(i);
        paintRidge(img, r);
    }
    const float villageFrom = p.number("villageFrom", 0.3f);
    paintVillage(img, pal, horizon + 0.075f, villageFrom, villageFrom + 0.4f, ctx.seed());
    const float treeU = p.number("tree", 0.14f);
    // The base at 1.02 lies just below the picture, so the tree's foot is out of frame.
    paintCypress(img, treeU, 1.02f, 0.72f, mix(pal.near, pal.shadow, 0.4f), pal.mid, ctx.seed());

    // Strokes wind around the swirls and the moon; the land is painted flatter.
    scene.flow.fill([&](float u, float v) {
        float angle = 0.1f * std::sin(v * 12.0f);
        float best = 1e9f;
        auto consider = [&](float cu, float cv, float radius) {
            const float d = std::hypot(u - cu, v - cv) / radius;
            // Distance counts in radii, so a large swirl can win over a small one with a nearer
            // centre; beyond 2.2 the plain sky angle stays. Straight right of a centre atan2 is 0,
            // giving 1.5708, an upright stroke.
            if (d < 2.2f && d < best) {
                best = d;
                angle = std::atan2(v - cv, u - cu) + 1.5708f;  // tangent to the circle
            }
        };
        for (const Swirl& s : swirls) consider(s.u, s.v, s.radius);
        consider(moonU, moonV, moonR * 2.5f);
        // Comes last so that a swirl reaching below the horizon cannot turn the strokes on the
        // land.
        if (v > horizon) angle = 0.05f;
        return angle;
    });
    scene.flow.wobble(0.2f, 5.0f, ctx.seed());
    scene.edgeAlign = 0.5f;
    scene.paint.curvature = 0.35f;
    scene.paint.layers[0].maxLength = 6.0f;
    return scene;
}

}  // namespace paintings

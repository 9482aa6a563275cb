// Mountains: snow-capped peaks above a still lake that mirrors them, a shore of dark pines in
// front.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

// Height of a range at u: a few triangular peaks with rough flanks (v coordinates).
float rangeAt(float u, float base, float height, int peaks, std::uint32_t seed) {
    float top = base;
    for (int i = 0; i < peaks; ++i) {
        const float pu =
            (static_cast<float>(i) + 0.2f + 0.6f * hashUnit(i, 1, seed)) / static_cast<float>(peaks);
        const float ph = height * (0.55f + 0.45f * hashUnit(i, 2, seed));
        const float slope = 1.1f + 0.9f * hashUnit(i, 3, seed);
        top = std::min(top, base - ph + std::fabs(u - pu) * slope * height * 2.2f);
    }
    // Shoulders and notches along the flanks, and finer rock on top of them.
    const float rough = (fbm1(u * 7.0f, 3, seed + 9u) - 0.5f) * height * 0.3f +
                        (fbm1(u * 30.0f, 2, seed + 11u) - 0.5f) * height * 0.06f;
    return top + rough;
}

// A range of peaks: rock lit on the side facing the light, snow above the snow line, and the
// light's own colour on the sunlit snow.
void paintRange(Image& image, const Palette& pal, float base, float height, int peaks, float haze,
                float snowLine, float lightU, std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    shadeRect(image, 0.0f, base - height * 1.1f, 1.0f, base + 0.3f, [&](float u, float v, Rgb& c) {
        const float line = rangeAt(u, base, height, peaks, seed);
        const float cover = coverageOf(line - v, soft);
        if (cover <= 0.0f) return;
        const float e = 0.015f;  // wide enough that faces turn gradually at the crests
        const float slope =
            (rangeAt(u + e, base, height, peaks, seed) - rangeAt(u - e, base, height, peaks, seed)) /
            (2.0f * e);
        // A face whose ridge rises toward the light faces it.
        const float facing = std::clamp(0.5f + (u < lightU ? slope : -slope) * 0.8f, 0.0f, 1.0f);
        const float gully = fbm(u * 30.0f, v * 8.0f, 3, seed + 3u);
        Rgb rock =
            mix(mix(pal.far, pal.shadow, 0.55f), mix(pal.far, pal.light, 0.2f), facing * 0.8f + gully * 0.2f);
        const float snowAt = base - height * snowLine + (gully - 0.5f) * height * 0.4f;
        const float snow = smoothstep(snowAt + 0.01f, snowAt - 0.01f, v) * (0.35f + 0.65f * facing);
        const Rgb lit = mix(pal.light, pal.glow, 0.5f);
        rock = mix(rock, mix(mix(pal.skyTop, pal.light, 0.45f), lit, facing), snow);
        rock = mix(rock, pal.skyLow, haze);
        blend(c, rock, cover);
    });
}

}  // namespace

Scene paintMountains(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float lake = p.number("lake", 0.62f);
    const std::pair<float, float> sunPoint = p.point("sun", {0.25f, 0.18f});
    const float sunU = sunPoint.first;
    const float sunV = sunPoint.second;
    SkySpec sky;
    sky.horizon = lake;
    sky.sunU = sunU;
    sky.sunV = sunV;
    sky.glow = p.number("glow", 0.4f);
    sky.clouds = p.number("clouds", 0.35f);
    sky.seed = ctx.seed();
    paintSky(img, pal, sky);
    if (p.flag("showSun", false)) paintSun(img, sunU, sunV, 0.04f, pal.glow, 0.6f);
    const float peak = p.number("peaks", 0.28f);
    paintRange(img, pal, lake - 0.05f, peak, 3, 0.3f, 0.6f, sunU, ctx.seed());
    paintRange(img, pal, lake - 0.01f, peak * 0.5f, 5, 0.08f, 0.85f, sunU, ctx.seed());
    // Wooded foothills down to the water.
    RidgeSpec hills;
    hills.base = lake;
    hills.amplitude = 0.025f;
    hills.frequency = 5.0f;
    hills.top = mix(pal.mid, pal.near, 0.5f);
    hills.bottom = pal.near;
    hills.depth = 0.03f;
    hills.texture = 0.2f;
    hills.seed = ctx.seed();
    paintRidge(img, hills);
    paintWater(img, lake + 0.01f, pal.water, sunU, pal.light, p.number("calm", 0.85f), ctx.seed());
    // The near shore with a stand of pines on one side.
    const bool left = p.text("pines", "right") == "left";
    RidgeSpec shore;
    shore.base = 0.87f;
    shore.amplitude = 0.04f;
    shore.frequency = 2.0f;
    shore.top = pal.near;
    shore.bottom = pal.shadow;
    shore.depth = 0.1f;
    shore.seed = ctx.seed();
    paintRidge(img, shore);
    // A cabin by the water and a few trees turning colour along the shore.
    const float cabinU = left ? 0.78f : 0.2f;
    paintHouse(img, cabinU, 0.89f, 0.09f, 0.055f, pal.accents[0], pal.shadow,
               mix(pal.glow, pal.accents[1], 0.5f));
    for (int i = 0; i < 4; ++i) {
        const float x = (left ? 0.55f : 0.3f) + 0.12f * static_cast<float>(i) + ctx.rng.range(-0.02f, 0.02f);
        paintRoundTree(img, x, 0.9f, ctx.rng.range(0.03f, 0.05f),
                       pal.accents[static_cast<std::size_t>(1 + i % 2)], pal.glow, pal.shadow, ctx.seed());
    }
    const int pines = static_cast<int>(p.number("pineCount", 5.0f));
    for (int i = 0; i < pines; ++i) {
        const float x = (left ? 0.02f : 0.72f) + 0.26f * ctx.rng.uniform();
        const float h = ctx.rng.range(0.22f, 0.42f);
        paintPine(img, x, 0.92f, h, mix(greenestOf(pal), pal.shadow, 0.5f), greenestOf(pal), ctx.seed());
    }
    scene.flow.fill([&](float u, float v) {
        if (v > lake) return 0.0f;
        return v < lake - peak * 1.2f ? 0.1f : 0.9f * (u < 0.5f ? 1.0f : -1.0f);
    });
    scene.flow.wobble(0.2f, 4.0f, ctx.seed());
    scene.edgeAlign = 0.85f;
    return scene;
}

}  // namespace paintings

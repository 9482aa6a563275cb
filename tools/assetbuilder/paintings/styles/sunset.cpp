// A sunset: a great sun sinking toward the sea, bands of cloud lit from below in warm colours,
// its path of light on the water, and palms in silhouette on a spit of land.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

Scene paintSunset(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float horizon = p.number("horizon", 0.6f);
    const float sunU = p.number("sunU", 0.55f);
    const float sunR = p.number("sunSize", 0.09f);
    const float sunV = horizon - sunR * p.number("sunHeight", 0.7f);
    const std::uint32_t skySeed = ctx.seed();
    // The sky: from the zenith's colour through the accents to the glow at the horizon.
    shadeRect(img, 0.0f, 0.0f, 1.0f, horizon + 0.01f, [&](float u, float v, Rgb& c) {
        const float t = std::pow(v / horizon, 1.4f);  // the zenith's colour holds longer
        // Zenith, then the warm accent, then the glow low down.
        const Rgb middle = mix(pal.skyTop, pal.accents[0], 0.55f);
        Rgb sky = t < 0.5f ? mix(pal.skyTop, middle, t * 2.0f)
                           : mix(middle, mix(pal.accents[0], pal.glow, 0.4f), (t - 0.5f) * 2.0f);
        sky = mix(sky, pal.glow, std::exp(-std::hypot((u - sunU) * 0.7f, v - sunV) * 5.0f) * 0.9f);
        // Long banded clouds, dark with bright undersides.
        const float band = fbm(u * 2.0f, v * 14.0f, 4, skySeed);
        const float cloud = smoothstep(0.55f, 0.65f, band) * smoothstep(0.1f, 0.4f, t);
        const float under =
            smoothstep(0.5f, 0.7f, fbm(u * 2.0f, (v + 0.012f) * 14.0f, 4, skySeed)) - cloud * 0.5f;
        Rgb dark = mix(pal.skyTop, pal.shadow, 0.3f);
        sky = mix(sky, dark, cloud * 0.75f);
        sky = mix(sky, mix(pal.accents[1], pal.cloud, 0.4f),
                  std::clamp(under, 0.0f, 1.0f) * 0.6f * (1.0f - t * 0.3f));
        c = sky;
    });
    paintSun(img, sunU, sunV, sunR, pal.glow, 0.9f);
    // The horizon cuts the sun's disc.
    paintWater(img, horizon, mix(pal.water, pal.skyTop, 0.3f), sunU, pal.glow, p.number("calm", 0.6f),
               ctx.seed());
    // A spit of land with palms, from one side.
    const bool left = p.text("land", "right") == "left";
    const float soft = 1.5f / static_cast<float>(img.width());
    const std::uint32_t landSeed = ctx.seed();
    const Rgb silhouette = mix(pal.shadow, pal.skyTop, 0.2f);
    shadeRect(img, 0.0f, horizon - 0.05f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float x = left ? u : 1.0f - u;
        const float top = horizon + 0.02f + 0.25f * smoothstep(0.0f, 0.55f, x) - 0.05f * (1.0f - x) +
                          (fbm1(u * 8.0f, 3, landSeed) - 0.5f) * 0.02f;
        blend(c, silhouette, coverageOf(top - v, soft));
    });
    const int palms = static_cast<int>(p.number("palms", 3.0f));
    for (int i = 0; i < palms; ++i) {
        const float x = 0.05f + 0.18f * static_cast<float>(i) + ctx.rng.range(-0.02f, 0.02f);
        const float u = left ? x : 1.0f - x;
        const float base = horizon + 0.03f + 0.25f * smoothstep(0.0f, 0.55f, x) - 0.05f * (1.0f - x);
        const float h = ctx.rng.range(0.3f, 0.5f);
        paintPalm(img, u, base + 0.01f, h, (left ? 1.0f : -1.0f) * ctx.rng.range(0.04f, 0.12f), silhouette,
                  silhouette, ctx.seed());
    }
    scene.flow.fill([](float, float) { return 0.0f; });
    scene.flow.wobble(0.15f, 3.0f, ctx.seed());
    scene.edgeAlign = 0.6f;
    return scene;
}

}  // namespace paintings

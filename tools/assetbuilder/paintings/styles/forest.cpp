// A forest interior: tall trunks at many depths, light breaking through the canopy in shafts
// onto a path that leads into the bright distance.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

Scene paintForest(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float soft = 1.5f / static_cast<float>(img.width());
    const float ground = p.number("ground", 0.62f);
    const std::pair<float, float> lightPoint = p.point("light", {0.55f, 0.42f});
    const float lightU = lightPoint.first;
    const float lightV = lightPoint.second;
    const std::uint32_t airSeed = ctx.seed();
    // The air: bright where the light is, deep green toward the edges and up in the canopy.
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float d = std::hypot((u - lightU) * 1.2f, v - lightV);
        Rgb air =
            mix(mix(pal.glow, pal.skyLow, 0.4f), mix(pal.mid, pal.near, 0.5f), smoothstep(0.0f, 0.5f, d));
        // Sky shows through the canopy high up.
        air = mix(air, pal.skyTop, smoothstep(0.45f, 0.1f, v) * 0.45f * smoothstep(0.5f, 0.2f, d));
        const float leaves = fbm(u * 8.0f, v * 8.0f, 4, airSeed);
        air = mix(air, mix(pal.near, pal.mid, leaves),
                  smoothstep(0.35f, 0.0f, v) * 0.9f * smoothstep(0.35f, 0.6f, leaves + (0.3f - v)));
        if (v > ground) {
            const float t = (v - ground) / (1.0f - ground);
            air = mix(mix(mix(pal.mid, pal.accents[1], 0.2f), pal.glow, 0.3f * (1.0f - t)), pal.near, t);
            air = air * (0.9f + 0.2f * fbm(u * 12.0f, v * 20.0f, 3, airSeed + 1u));
        }
        c = air;
    });
    // The path: narrowing toward the light.
    shadeRect(img, 0.0f, ground, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float t = (v - ground) / (1.0f - ground);
        const float centre = lightU + (0.5f - lightU) * t + std::sin(t * 4.0f) * 0.05f;
        const float half = 0.01f + 0.22f * t * t;
        const float d = std::fabs(u - centre) - half;
        blend(c, mix(mix(pal.light, pal.glow, 0.4f), pal.far, t * 0.6f), coverageOf(d, 0.02f));
    });
    // Trunks from far (thin, pale) to near (thick, dark).
    const int trunks = static_cast<int>(p.number("trunks", 14.0f));
    for (int i = 0; i < trunks; ++i) {
        const float depth = static_cast<float>(i) / static_cast<float>(trunks - 1);
        float u = ctx.rng.uniform();
        if (std::fabs(u - lightU) < 0.06f * (1.0f - depth)) u += 0.12f;  // keep the light open
        const float w = 0.006f + 0.04f * depth * depth;
        const float foot = ground + 0.02f + depth * 0.3f;
        const Rgb bark = mix(mix(pal.mid, pal.skyLow, 0.45f), mix(pal.shadow, pal.near, 0.4f), depth);
        const std::uint32_t barkSeed = ctx.seed();
        shadeRect(img, u - w * 2.0f, 0.0f, u + w * 2.0f, foot, [&](float x, float y, Rgb& c) {
            const float wobble = (fbm1(y * 4.0f, 2, barkSeed) - 0.5f) * 0.02f;
            const float d = std::fabs(x - u - wobble) - w * (1.0f + 0.3f * smoothstep(foot - 0.05f, foot, y));
            const float side = std::clamp((x - u - wobble) / w * 0.5f + 0.5f, 0.0f, 1.0f);
            const bool lit = (u < lightU);  // the side toward the light catches it
            const Rgb col = mix(bark * 1.25f, bark * 0.7f, lit ? side : 1.0f - side);
            blend(c, clamp01(col), coverageOf(d, soft));
        });
    }
    // Shafts of light slanting down from the canopy.
    const int shafts = static_cast<int>(p.number("shafts", 4.0f));
    for (int i = 0; i < shafts; ++i) {
        const float top = lightU - 0.25f + 0.5f * ctx.rng.uniform();
        const float width = ctx.rng.range(0.02f, 0.05f);
        shadeAll(img, [&](float u, float v, Rgb& c) {
            const float x = top + (v * 0.35f);
            const float d = std::fabs(u - x) / width;
            blend(c, pal.glow,
                  std::exp(-d * d) * 0.35f * smoothstep(0.0f, 0.2f, v) * smoothstep(1.0f, ground, v));
        });
    }
    // Ferns and flowers at the foot of the trees.
    const std::uint32_t fernSeed = ctx.seed();
    shadeRect(img, 0.0f, ground, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float n = fbm(u * 25.0f, v * 18.0f, 3, fernSeed);
        const float edge = std::fabs(u - 0.5f) * 1.5f;
        blend(c, mix(pal.near, pal.mid, n), smoothstep(0.55f, 0.7f, n + edge * 0.2f) * 0.9f);
        // Flowers in two of the accents, thicker toward the sides.
        const float bloom = smoothstep(0.74f, 0.8f, fbm(u * 40.0f, v * 30.0f, 2, fernSeed + 2u)) *
                            smoothstep(0.15f, 0.5f, edge);
        const bool second = fbm(u * 5.0f, v * 5.0f, 2, fernSeed + 3u) > 0.5f;
        blend(c, second ? pal.accents[1] : pal.accents[0], bloom);
    });
    scene.flow.fill([&](float, float v) { return v < ground ? 1.5708f : 0.05f; });
    scene.flow.wobble(0.25f, 5.0f, ctx.seed());
    scene.edgeAlign = 0.8f;
    return scene;
}

}  // namespace paintings

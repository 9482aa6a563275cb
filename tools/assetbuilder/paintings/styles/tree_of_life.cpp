// A lone tree in silhouette before a huge setting sun, its branches spread wide and its roots
// reaching into the hill, birds crossing the disc.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

#include <vector>

namespace paintings {

namespace {

// Paints a backlit tree as one merged dark shape. A recursive walk fills a list of thick segments,
// trunk first, and the roots join the same list. The last shading pass measures each pixel against
// the whole list and the hill. Sky and sun are laid down earlier, so the silhouette covers them.
struct Twig {
    float u0, v0, u1, v1, r;
};

// v grows downwards, hence the minus before the sine. The segment is stored before the depth test,
// so depth 0 still adds a twig: a start at depth 6 gives 2^7 - 1 = 127 segments.
void grow(std::vector<Twig>& twigs, float u, float v, float angle, float length, float r, int depth, Rng& rng) {
    const float u1 = u + std::cos(angle) * length;
    const float v1 = v - std::sin(angle) * length;
    twigs.push_back({u, v, u1, v1, r});
    if (depth == 0) return;
    for (int k = 0; k < 2; ++k) {
        const float turn = (k == 0 ? 1.0f : -1.0f) * rng.range(0.3f, 0.6f);
        grow(twigs, u1, v1, angle + turn, length * rng.range(0.65f, 0.8f), r * 0.68f, depth - 1, rng);
    }
}

}  // namespace

Scene paintTreeOfLife(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    shadeAll(img, [&](float, float v, Rgb& c) { c = mix(pal.skyTop, mix(pal.accents[0], pal.skyLow, 0.4f), v); });
    paintSun(img, 0.5f, 0.5f, 0.3f, mix(pal.glow, pal.accents[1], 0.3f), 0.4f);
    std::vector<Twig> twigs;
    grow(twigs, 0.5f, 0.78f, 1.5707963f, 0.18f, 0.025f, 6, ctx.rng);
    for (int k = 0; k < 5; ++k) {
        const float a = -0.4f - 0.55f * static_cast<float>(k);
        twigs.push_back({0.5f, 0.78f, 0.5f + std::cos(a) * 0.2f, 0.78f - std::sin(a) * 0.1f, 0.01f});
    }
    const Rgb dark = mix(pal.shadow, pal.skyTop, 0.1f);
    shadeAll(img, [&](float u, float v, Rgb& c) {
        // The smallest signed distance is the union of hill and twigs, so a single blend covers
        // overlaps without seams.
        float d = circleDistance(u, v, 0.5f, 1.55f, 0.8f);
        for (const Twig& t : twigs) d = std::min(d, capsuleDistance(u, v, t.u0, t.v0, t.u1, t.v1, t.r));
        blend(c, dark, coverageOf(d, soft));
    });
    steadyStrokes(scene, ctx, 0.0f, 0.3f);
    circlingStrokes(scene, ctx, 0.5f, 0.5f);
    return scene;
}

}  // namespace paintings

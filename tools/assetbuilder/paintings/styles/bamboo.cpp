// A bamboo grove in mist: tall jointed stalks at several depths, fading into the light, and
// sprays of narrow leaves.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// A grove is painted from a misty gradient forward in three layers, each nearer one thicker, more
// crowded and less fogged. Every stalk is followed at once by its three leaves, so stalks drawn
// later pass in front of them. Loose petals come after the whole grove and lie over everything.
Scene paintBamboo(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const Rgb leaf = greenestOf(pal);
    shadeAll(img, [&](float, float v, Rgb& c) { c = mix(mix(pal.light, pal.skyLow, 0.5f), mix(pal.near, leaf, 0.5f), v); });
    for (int layer = 0; layer < 3; ++layer) {
        // Fog falls from 0.3 through 0.15 to 0 while the layers hold 5, 7 and 9 stalks.
        const float fog = 0.3f - 0.15f * static_cast<float>(layer);
        const Rgb stalk = mix(mix(leaf, pal.accents[1], 0.1f * static_cast<float>(layer)), pal.light, fog);
        const int n = 5 + layer * 2;
        for (int i = 0; i < n; ++i) {
            const float u0 = ctx.rng.range(0.0f, 1.0f);
            const float w = 0.008f + 0.01f * static_cast<float>(layer) + ctx.rng.range(0.0f, 0.006f);
            const float lean = ctx.rng.range(-0.05f, 0.05f);
            const float joint = ctx.rng.range(0.1f, 0.16f);
            shadeRect(img, u0 - 0.1f, 0.0f, u0 + 0.1f, 1.0f, [&](float u, float v, Rgb& c) {
                // The lean is zero at the bottom edge and full at the top. The largest lean of
                // 0.05 plus the largest half-width of 0.034 still fits the 0.1 margin of the
                // rectangle.
                const float x = u - u0 - lean * (1.0f - v);
                // A band 0.008 tall marks each joint. The added 10 makes the starting phase depend
                // on the joint length, so joints on different stalks don't all line up from the
                // top.
                const float ring = std::fabs(std::fmod(v + 10.0f, joint) - joint * 0.5f) < 0.004f ? 0.25f : 0.0f;
                // The left side goes negative and is clamped to no shadow below, while a joint
                // adds 0.25 and still shows faintly at the left edge as 0.05.
                const float shade = std::clamp(x / w, -1.0f, 1.0f) * 0.2f + ring;
                blend(c, mix(stalk, pal.shadow, std::max(0.0f, shade)), coverageOf(std::fabs(x) - w, soft));
            });
            for (int k = 0; k < 3; ++k) {
                const float lv = ctx.rng.range(0.1f, 0.7f);
                // The same lean formula as for the stalk, solved for its middle, so the leaf grows
                // out of the stalk at height lv.
                const float lu = u0 + lean * (1.0f - lv);
                const float dir = ctx.rng.chance(0.5f) ? 1.0f : -1.0f;
                const float len = 0.05f + 0.02f * static_cast<float>(layer);
                shadeRect(img, lu - len * 1.2f, lv - len, lu + len * 1.2f, lv + len, [&](float u, float v, Rgb& c) {
                    // Runs from 0 at the stalk to 1 at the tip. Multiplying by dir lets one
                    // formula serve leaves on both sides.
                    const float t = (u - lu) * dir / len;
                    if (t < 0.0f || t > 1.0f) return;
                    const float mid = lv + t * len * 0.4f;
                    // The half-thickness follows a sine that is zero at both ends, so the leaf is
                    // pointed at stalk and tip and widest in the middle.
                    blend(c, mix(stalk, leaf, 0.4f), coverageOf(std::fabs(v - mid) - 0.008f * std::sin(t * 3.14159f), soft));
                });
            }
        }
    }
    // Blossoms of a plum tree drifting through the grove.
    for (int i = 0; i < 30; ++i) {
        const float u0 = ctx.rng.uniform();
        const float v0 = ctx.rng.range(0.05f, 0.95f);
        const float r = ctx.rng.range(0.006f, 0.014f);
        const Rgb petal = i % 2 ? pal.accents[0] : pal.accents[2];
        shadeRect(img, u0 - r, v0 - r, u0 + r, v0 + r,
                  [&](float u, float v, Rgb& c) { blend(c, petal, coverageOf(circleDistance(u, v, u0, v0, r), soft)); });
    }
    steadyStrokes(scene, ctx, 1.5707963f, 0.2f);
    return scene;
}

}  // namespace paintings

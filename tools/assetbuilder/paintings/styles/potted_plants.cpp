// Potted plants in a row on a sunny window shelf: terracotta pots, a cactus, a fern, a flowering
// geranium, the window frame behind.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Shades a window with its shelf across the whole canvas, then adds four pots from left to right,
// each inside its own small rectangle. The loop index picks the plant: two upright ellipses, a fan
// of fronds, or a lobed bush, which gets blossoms at index 2 alone. Every shape is a distance that
// is negative inside, and coverageOf turns it into a soft mask for blend. Within a pot the order
// is plant, blossoms, then clay, so the pot hides the plant's lower end. Near-vertical strokes
// finish the scene.
Scene paintPottedPlants(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float shelf = 0.72f;
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(pal.skyLow, pal.skyTop, 1.0f - v);
        const bool frame = std::fabs(u - 0.5f) < 0.015f || std::fabs(v - 0.35f) < 0.015f || u < 0.04f || u > 0.96f || v < 0.04f;
        if (frame) c = mix(pal.light, pal.far, 0.2f);
        // Comes after the frame test so that the shelf replaces the upright bars below v = 0.72.
        if (v > shelf) c = mix(mix(pal.far, pal.shadow, 0.3f), pal.shadow, (v - shelf) * 2.0f);
    });
    const Rgb leaf = greenestOf(pal);
    const Rgb clay = mix(pal.accents[0], pal.far, 0.4f);
    for (int i = 0; i < 4; ++i) {
        // Centres fall at 0.15, 0.38, 0.61 and 0.84.
        const float cu = 0.15f + 0.23f * static_cast<float>(i);
        const float w = 0.07f;
        shadeRect(img, cu - 0.12f, 0.25f, cu + 0.12f, shelf + 0.01f, [&](float u, float v, Rgb& c) {
            const float t = (v - (shelf - 0.12f)) / 0.12f;
            // The larger of the side distance and the top or bottom distance is negative only
            // where a pixel lies within both limits.
            const float pot = std::max(std::fabs(u - cu) - w * (0.8f + 0.2f * t), std::max(shelf - 0.12f - v, v - shelf));
            // Each pot its own plant.
            float plant = 1.0f;
            const float top = shelf - 0.12f;
            if (i == 0) plant = std::min(ellipseDistance(u, v, cu, top - 0.1f, 0.035f, 0.11f), ellipseDistance(u, v, cu + 0.05f, top - 0.08f, 0.02f, 0.05f));
            if (i == 1) {
                for (int k = -3; k <= 3; ++k) {
                    const float a = static_cast<float>(k) * 0.35f;
                    // Seven fronds share one root; k = 3 leans 1.05 radians to the right and k = 0
                    // stands upright.
                    plant = std::min(plant, capsuleDistance(u, v, cu, top, cu + std::sin(a) * 0.15f, top - std::cos(a) * 0.15f, 0.012f));
                }
            }
            // The sine shifts the edge by up to 0.01 in nine lobes. A whole number of lobes keeps
            // the outline unbroken where atan2 jumps from pi to -pi.
            if (i >= 2) plant = circleDistance(u, v, cu, top - 0.07f, 0.08f) + 0.01f * std::sin(std::atan2(v - top, u - cu) * 9.0f);
            blend(c, mix(leaf, pal.shadow, u > cu ? 0.25f : 0.0f), coverageOf(plant, soft));
            if (i == 2) {
                for (int k = 0; k < 5; ++k) {
                    const float fu = cu + 0.05f * std::cos(static_cast<float>(k) * 1.3f);
                    const float fv = top - 0.09f + 0.04f * std::sin(static_cast<float>(k) * 1.3f);
                    blend(c, pal.accents[2], coverageOf(circleDistance(u, v, fu, fv, 0.018f), soft));
                }
            }
            blend(c, mix(clay, pal.shadow, u > cu ? 0.3f : 0.0f), coverageOf(pot, soft));
        });
    }
    steadyStrokes(scene, ctx, 1.5707963f, 0.3f);
    return scene;
}

}  // namespace paintings

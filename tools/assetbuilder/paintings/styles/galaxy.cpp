// A spiral galaxy in deep space: two arms of stars wound around a bright core, distant stars.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Computes the galaxy per pixel in one pass: cloudy background, dusty spiral arms, bright patches
// in them, and the core on top. Stars are scattered over the result, and the strokes circle the
// same centre as the spiral.
Scene paintGalaxy(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const std::uint32_t seed = ctx.seed();
    const float cu = ctx.params.number("centreU", 0.52f);
    const float cv = ctx.params.number("centreV", 0.48f);
    const float tilt = 0.55f;
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(pal.shadow, mix(pal.skyTop, pal.shadow, 0.6f), fbm(u * 3.0f, v * 3.0f, 3, seed));
        const float x = u - cu;
        // Dividing by the tilt flattens the disc: 0.11 above the centre counts as far out as 0.2
        // beside it.
        const float y = (v - cv) / tilt;
        const float r = std::hypot(x, y);
        const float a = std::atan2(y, x);
        // The angle shifts with the logarithm of the radius, which winds the arms; the factor 2
        // gives two of them. The added 0.02 avoids log(0) at the centre.
        const float arm = std::cos(2.0f * (a - std::log(r + 0.02f) * 2.6f));
        const float dust = fbm(u * 14.0f, v * 14.0f, 3, seed + 1);
        // Clamping drops the gaps between the arms, where the cosine is negative, and the cube
        // narrows what is left: 0.5 becomes 0.125.
        const float density = std::pow(std::max(0.0f, arm), 3.0f) * std::exp(-r * 4.5f) * (0.6f + 0.8f * dust);
        blend(c, mix(pal.water, pal.accents[2], dust), std::min(1.0f, density * 1.8f));
        blend(c, pal.accents[0], std::min(1.0f, density * 0.9f) * smoothstep(0.5f, 0.7f, dust));
        blend(c, mix(pal.glow, pal.light, 0.5f), std::exp(-r * 18.0f));
    });
    paintStars(img, 1.0f, 70, pal.light, pal.glow, ctx.seed());
    circlingStrokes(scene, ctx, cu, cv);
    return scene;
}

}  // namespace paintings

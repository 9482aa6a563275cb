/*
 * Paints landscape pieces onto an Image in unit coordinates, with u running right and v running
 * down. The painters limit their work to a rectangle with shadeRect, whose callback typically
 * measures a distance to a shape's edge, negative inside, turns it into cover with coverageOf and
 * blends a colour by that amount. Pieces go over what is already there, so callers paint from back
 * to front, and paintWater must follow whatever it is to mirror. Variation comes from the seeds
 * passed in, not from stored state.
 */
#include "assetbuilder/paintings/scenery.h"

#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/flow_field.h"
#include "assetbuilder/paintings/noise.h"

#include <cmath>

namespace paintings {

void paintSky(Image& image, const Palette& pal, const SkySpec& sky) {
    // The floor of 0.05 keeps the division by horizon below finite.
    const float horizon = std::max(0.05f, sky.horizon);
    shadeRect(image, 0.0f, 0.0f, 1.0f, horizon + 0.02f, [&](float u, float v, Rgb& c) {
        // The power below 1 brings the low colour in early: halfway down to the horizon t is
        // already about 0.57.
        const float t = std::pow(std::clamp(v / horizon, 0.0f, 1.0f), 0.8f);
        Rgb sky0 = mix(pal.skyTop, pal.skyLow, t);
        const float d = std::hypot((u - sky.sunU) * 0.8f, v - sky.sunV);
        // glow sets both strength and spread. At 0.5 the warmth is 0.5 at the sun and drops to
        // about 0.18 at distance 0.295; at 0 there is none.
        const float warm = std::exp(-d / (0.12f + 0.35f * sky.glow)) * sky.glow;
        sky0 = mix(sky0, pal.glow, std::min(0.85f, warm));
        // Clouds: stretched noise, denser toward the horizon, lit on the side facing the light.
        const float scale = 3.0f / sky.cloudScale;
        // v is scaled 2.6 times more than u, which flattens the clouds into wide shapes.
        // cloudScale divides, so it must not be zero.
        const float n = fbm(u * scale, v * scale * 2.6f, 5, sky.seed);
        // More clouds lower both thresholds: the edge runs from 0.62 to 0.78 at clouds 0 and from
        // 0.32 to 0.58 at clouds 1. The t term adds up to 0.08 near the horizon.
        const float cover = smoothstep(0.62f - 0.3f * sky.clouds, 0.78f - 0.2f * sky.clouds, n + 0.08f * t);
        const float lit = fbm(u * scale + 0.03f, (v - 0.02f) * scale * 2.6f, 4, sky.seed);
        // Compares the noise here with a sample slightly right and up, as a cheap slope. Equal
        // values give 0.5, a difference of 0.05 gives 0.8, and from about 0.083 the cloud is fully
        // lit.
        const float light = std::clamp(0.5f + (n - lit) * 6.0f, 0.0f, 1.0f);
        Rgb cloud = mix(mix(pal.cloud, pal.skyTop, 0.35f), mix(pal.cloud, pal.glow, warm * 0.8f), light);
        blend(sky0, cloud, cover * 0.9f);
        c = sky0;
    });
}

void paintSun(Image& image, float u, float v, float radius, Rgb colour, float halo) {
    // The rectangle has to grow with the halo: at halo 0.5 it reaches four radii from the centre,
    // where only about 4 % of the glow is left.
    const float reach = radius * (1.0f + 6.0f * halo);
    const float soft = 2.0f / static_cast<float>(image.width());
    shadeRect(image, u - reach, v - reach, u + reach, v + reach, [&](float x, float y, Rgb& c) {
        const float d = circleDistance(x, y, u, v, radius);
        // Clamping d at 0 keeps the halo at full strength under the disc; outside it falls to 1/e
        // over 1.5 radii. The radius divides, so it must be above zero.
        const float glow = halo * std::exp(-std::max(0.0f, d) / (radius * 1.5f));
        blend(c, colour, glow * 0.6f);
        blend(c, colour, coverageOf(d, soft));
    });
}

// Smaller v is higher, so the noise is subtracted from base. For noise from 0 to 1, rolling hills
// stay within one amplitude of base, while jagged peaks rise up to 1.06 amplitudes above it and
// dip 0.8 below.
float ridgeAt(float u, float base, float amplitude, float frequency, std::uint32_t seed, bool jagged) {
    if (jagged) {
        // Ridged noise: sharp peaks, several octaves.
        float sum = 0.0f;
        float a = 0.6f;
        float f = frequency;
        for (int i = 0; i < 5; ++i) {
            const float n =
                valueNoise(u * f, 0.37f * static_cast<float>(i), seed + static_cast<std::uint32_t>(i));
            // The fold turns noise 0.5 into a sharp crest of 1 and both extremes into 0. The five
            // weights add up to 1.1625.
            sum += a * (1.0f - std::fabs(2.0f * n - 1.0f));
            a *= 0.5f;
            f *= 2.1f;
        }
        return base - amplitude * (sum - 0.5f) * 1.6f;
    }
    return base - amplitude * (fbm1(u * frequency, 4, seed) - 0.5f) * 2.0f;
}

void paintRidge(Image& image, const RidgeSpec& r) {
    const float soft = 1.5f / static_cast<float>(image.width());
    // The top edge must clear the highest peak. With base 0.6 and amplitude 0.08 a jagged line
    // peaks near 0.515 and the rectangle starts at 0.456.
    shadeRect(image, 0.0f, r.base - r.amplitude * 1.8f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float line = ridgeAt(u, r.base, r.amplitude, r.frequency, r.seed, r.jagged);
        // line - v is negative below the ridge, so the land fills everything down to the bottom of
        // the picture.
        const float cover = coverageOf(line - v, soft);
        if (cover <= 0.0f) return;
        // depth divides, so it must be above zero. At depth 0.3, a point 0.15 below the line is
        // halfway between top and bottom.
        const float t = std::clamp((v - line) / r.depth, 0.0f, 1.0f);
        Rgb land = mix(r.top, r.bottom, t);
        const float n = fbm(u * 9.0f, v * 14.0f, 3, r.seed + 7u) - 0.5f;
        // With texture 0.08 the brightness varies between 0.92 and 1.08 for noise from 0 to 1. The
        // shifted seed keeps the mottling from following the ridge line.
        land = clamp01(land * (1.0f + r.texture * 2.0f * n));
        blend(c, land, cover);
    });
}

void paintWater(Image& image, float horizon, Rgb water, float sunU, Rgb glitter, float calm,
                std::uint32_t seed) {
    const Image above = image;  // mirror from an unchanged copy
    shadeRect(image, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float depth = (v - horizon) / std::max(0.05f, 1.0f - horizon);
        // Ripples grow toward the viewer; waves are long horizontal bands.
        const float wave = fbm(u * 6.0f, v * 60.0f / (0.3f + depth), 3, seed) - 0.5f;
        // calm scales the ripple but never removes it over the range 0 to 1: the factor goes from
        // 1.2 down to 0.2.
        const float ripple = wave * (0.004f + 0.05f * depth) * (1.2f - calm);
        // With horizon 0.6, water at v 0.8 shows the picture at 0.42 before the ripple. The clamp
        // keeps the ripple from fetching colours below the horizon.
        const float mirrorV = std::clamp(horizon - (v - horizon) * 0.9f + ripple, 0.0f, horizon);
        const Rgb mirrored = above.sample(std::clamp(u + ripple * 0.3f, 0.0f, 1.0f), mirrorV);
        // The water's own colour takes over toward the viewer, from 35 % at the horizon to 75 % at
        // the bottom edge.
        Rgb w = mix(mirrored, water, 0.35f + 0.4f * depth);
        w = w * (1.0f + wave * 0.35f);
        // Glitter: bright dashes under the light, widening toward the viewer.
        const float width = 0.03f + 0.12f * depth;
        // A bell curve around sunU: one width away the path is down to about 0.37. The width grows
        // from 0.03 to 0.15, and the spark threshold then breaks the path into dashes.
        const float path = std::exp(-std::pow((u - sunU) / width, 2.0f));
        const float spark =
            smoothstep(0.55f, 0.75f, fbm(u * 40.0f, v * 220.0f / (0.4f + depth), 2, seed + 3u));
        blend(w, glitter, path * spark * 0.9f);
        c = clamp01(w);
    });
}

void paintRoundTree(Image& image, float u, float v, float crown, Rgb foliage, Rgb light, Rgb trunk,
                    std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    // v is the foot of the trunk, and the crown's centre sits 1.6 crown radii above it. The trunk
    // runs up to that centre, so the crown must be painted second to hide its upper end.
    const float cy = v - crown * 1.6f;
    const float trunkWidth = crown * 0.12f;
    shadeRect(image, u - trunkWidth * 2, cy, u + trunkWidth * 2, v + soft, [&](float x, float y, Rgb& c) {
        // The trunk's radius tapers from 1.2 times trunkWidth at the foot to 0.7 at the crown's
        // centre.
        const float d = capsuleDistance(x, y, u, v, u + crown * 0.05f, cy,
                                        trunkWidth * (0.7f + 0.5f * (y - cy) / (v - cy)));
        blend(c, mix(trunk, trunk * 0.6f, smoothstep(u - trunkWidth, u + trunkWidth, x)),
              coverageOf(d, soft));
    });
    const float reach = crown * 1.35f;
    shadeRect(image, u - reach, cy - reach, u + reach, cy + reach, [&](float x, float y, Rgb& c) {
        // A lumpy crown: a disc whose edge the noise pushes in and out.
        const float dx = (x - u) / crown;
        const float dy = (y - cy) / (crown * 0.9f);
        const float r = std::sqrt(dx * dx + dy * dy);
        const float lump = fbm(x / crown * 2.2f, y / crown * 2.2f, 4, seed) - 0.5f;
        // r has no unit, so the result is scaled by crown to match soft. A lump of 0.2 moves the
        // edge out by 0.11 crown radii; the largest, 0.5, moves it 0.275, which the 1.35 reach
        // still holds.
        const float d = (r - 1.0f - lump * 0.55f) * crown;
        const float cover = coverageOf(d, soft);
        if (cover <= 0.0f) return;
        // Lit from the upper left, with clumps.
        const float side = std::clamp(0.5f - 0.5f * (dx + dy) * 0.7f + lump * 0.8f, 0.0f, 1.0f);
        Rgb leaf = mix(foliage * 0.55f, mix(foliage, light, 0.45f), side);
        blend(c, leaf, cover);
    });
}

void paintPine(Image& image, float u, float v, float height, Rgb colour, Rgb light, std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float halfBase = height * 0.22f;
    shadeRect(image, u - halfBase * 1.2f, v - height, u + halfBase * 1.2f, v + soft,
              [&](float x, float y, Rgb& c) {
                  const float t = (v - y) / height;  // 0 at the foot, 1 at the top
                  if (t < 0.0f || t > 1.0f) return;
                  // Tiers: the half width saw-tooths as it narrows.
                  const float tiers = 6.0f;
                  // Within each of the six tiers the factor falls from 1 to 0.55 going up, then
                  // jumps back to 1, which gives the stepped outline. At t 0.5 a new tier begins,
                  // so the half width is half of halfBase before the jag.
                  const float tooth = 1.0f - (t * tiers - std::floor(t * tiers)) * 0.45f;
                  const float jag = (valueNoise(y * 300.0f, x * 3.0f, seed) - 0.5f) * 0.25f;
                  const float half = halfBase * (1.0f - t) * (tooth + jag);
                  // The minimum width leaves a thin spike at the top, where the tiers shrink to
                  // nothing.
                  const float d = std::fabs(x - u) - std::max(half, height * 0.012f);
                  const float cover = coverageOf(d, soft);
                  if (cover <= 0.0f) return;
                  // Runs from 1 at the left edge to 0 at the right. The floor of 1e-4 avoids
                  // dividing by zero at the tip.
                  const float side = std::clamp((u - x) / std::max(half, 1e-4f) * 0.5f + 0.5f, 0.0f, 1.0f);
                  blend(c, mix(colour * 0.75f, mix(colour, light, 0.35f), side), cover);
              });
}

void paintCypress(Image& image, float u, float v, float height, Rgb colour, Rgb light, std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float halfWidth = height * 0.1f;
    shadeRect(image, u - halfWidth * 1.5f, v - height, u + halfWidth * 1.5f, v + soft,
              [&](float x, float y, Rgb& c) {
                  const float t = (v - y) / height;
                  if (t < 0.0f || t > 1.0f) return;
                  // At the foot the sine is about 0.25; it peaks near t 0.37 and returns to zero
                  // at t 0.8, above which the half width is practically nothing. A change to 1.15
                  // or 0.08 therefore moves the visible tip.
                  const float profile =
                      std::sin(std::min(1.0f, t * 1.15f + 0.08f) * 3.14159f) * std::pow(1.0f - t, 0.35f);
                  // The raggedness is multiplied by the profile below, so it fades with the width
                  // and cannot fray the narrow ends.
                  const float flame = (fbm(y * 40.0f, x * 10.0f, 3, seed) - 0.5f) * 0.5f;
                  const float half = halfWidth * (profile + flame * profile);
                  const float d = std::fabs(x - u) - half;
                  const float cover = coverageOf(d, soft);
                  if (cover <= 0.0f) return;
                  const float side = std::clamp((u - x) / std::max(half, 1e-4f) * 0.5f + 0.5f, 0.0f, 1.0f);
                  // Squaring side leaves the centre line at a quarter of the light instead of
                  // half, so most of the tree stays dark.
                  blend(c, mix(colour * 0.7f, mix(colour, light, 0.3f), side * side), cover);
              });
}

void paintHouse(Image& image, float u, float v, float width, float height, Rgb wall, Rgb roof, Rgb window) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float top = v - height;
    // height covers the walls alone; the roof adds 0.6 of it, so the house stands 1.6 heights
    // tall.
    const float roofTop = top - height * 0.6f;
    shadeRect(image, u - width * 0.6f, roofTop, u + width * 0.6f, v, [&](float x, float y, Rgb& c) {
        const float body = boxDistance(x, y, u - width * 0.5f, top, u + width * 0.5f, v);
        blend(c, mix(wall, wall * 0.7f, smoothstep(u - width * 0.5f, u + width * 0.5f, x) * 0.6f),
              coverageOf(body, soft));
        // The eaves overhang each wall by 0.08 of the width. The roof's base sits soft below the
        // wall top, so the two soft edges overlap instead of letting the background through.
        const float roofD =
            triangleDistance(x, y, u - width * 0.58f, top + soft, u + width * 0.58f, top + soft, u, roofTop);
        blend(c, mix(roof, roof * 0.65f, (x > u) ? 1.0f : 0.0f), coverageOf(roofD, soft));
        // The smaller of two distances is the distance to either shape, so one blend paints both
        // windows.
        const float win = std::min(boxDistance(x, y, u - width * 0.32f, top + height * 0.25f,
                                               u - width * 0.1f, top + height * 0.55f),
                                   boxDistance(x, y, u + width * 0.1f, top + height * 0.25f,
                                               u + width * 0.32f, top + height * 0.55f));
        blend(c, window, coverageOf(win, soft));
    });
}

void paintPalm(Image& image, float u, float v, float height, float lean, Rgb trunk, Rgb frond,
               std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float topU = u + lean;
    const float topV = v - height;
    // The trunk bends: a quadratic curve from the foot to the crown.
    auto trunkAt = [&](float t) {
        // The sideways shift grows with the square of the height: halfway up, the trunk has moved
        // only a quarter of lean, so it leaves the ground upright.
        const float bend = t * t;
        return Vec2{u + (topU - u) * bend, v + (topV - v) * t};
    };
    const float width = height * 0.035f;
    shadeRect(image, std::min(u, topU) - width * 3, topV, std::max(u, topU) + width * 3, v + soft,
              [&](float x, float y, Rgb& c) {
                  // The trunk's v is linear in t, so t can be recovered from y directly without
                  // solving the curve.
                  const float t = std::clamp((v - y) / height, 0.0f, 1.0f);
                  const Vec2 p = trunkAt(t);
                  const float w = width * (1.0f - 0.4f * t);
                  const float d = std::fabs(x - p.x) - w;
                  const float ring = 0.85f + 0.15f * std::sin(t * 90.0f);
                  blend(c, trunk * ring, coverageOf(d, soft));
              });
    // Fronds: curved capsules from the crown, drooping outward.
    const int fronds = 9;
    for (int f = 0; f < fronds; ++f) {
        // Negative angles point up. The fronds fan from just above the right-hand horizontal,
        // through straight up at f 4, to just above the left, each turned by up to 0.15 radians.
        const float angle = -3.14159f * (0.05f + 0.9f * static_cast<float>(f) / (fronds - 1)) +
                            (hashUnit(f, 1, seed) - 0.5f) * 0.3f;
        const float reach = height * (0.32f + 0.12f * hashUnit(f, 2, seed));
        const int pieces = 6;
        Vec2 prev{topU, topV};
        for (int k = 1; k <= pieces; ++k) {
            const float t = static_cast<float>(k) / pieces;
            // The droop grows with the square of t and beats the rise toward the tip. The upright
            // frond climbs 0.15 of reach at its middle and ends back at the crown's height.
            const float droop = t * t * reach * 0.6f;
            const Vec2 next{topU + std::cos(angle) * reach * t,
                            topV + std::sin(angle) * reach * t * 0.6f + droop};
            // Adding soft keeps the narrowing tip from getting thinner than the edge softness.
            const float w = height * 0.03f * (1.0f - 0.8f * t) + soft;
            shadeRect(image, std::min(prev.x, next.x) - w * 2, std::min(prev.y, next.y) - w * 2,
                      std::max(prev.x, next.x) + w * 2, std::max(prev.y, next.y) + w * 2,
                      [&](float x, float y, Rgb& c) {
                          const float d = capsuleDistance(x, y, prev.x, prev.y, next.x, next.y, w);
                          blend(c, mix(frond, frond * 0.6f, t), coverageOf(d, soft));
                      });
            // Each piece starts where the last one ended, and the rounded capsule ends close the
            // joints.
            prev = next;
        }
    }
}

void paintBoat(Image& image, float u, float v, float length, Rgb hull, Rgb sail, Rgb mast, bool sailing) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float half = length * 0.5f;
    const float depth = length * 0.16f;
    shadeRect(
        image, u - half * 1.1f, v - length * 1.3f, u + half * 1.1f, v + depth, [&](float x, float y, Rgb& c) {
            // Hull: a trapezoid, wider at the deck, with a light stripe.
            const float t = std::clamp((y - (v - depth * 0.5f)) / (depth * 1.5f), 0.0f, 1.0f);
            const float halfAt = half * (1.0f - 0.25f * t);
            // The largest of the distances is negative only where the point is inside the sides,
            // the deck and the keel together.
            const float hullD =
                std::max(std::fabs(x - u) - halfAt, std::max((v - depth * 0.5f) - y, y - (v + depth)));
            Rgb body = t < 0.15f ? mix(hull, Rgb{1, 1, 1}, 0.6f) : mix(hull, hull * 0.6f, t);
            blend(c, body, coverageOf(hullD, soft));
            if (sailing) {
                const float mastD =
                    capsuleDistance(x, y, u, v - depth * 0.5f, u, v - length * 1.2f, length * 0.012f);
                blend(c, mast, coverageOf(mastD, soft));
                // The mainsail stands to the right and the jib to the left, each 0.02 lengths off
                // centre. The mast's radius is 0.012, so it stays visible between them.
                const float mainD =
                    triangleDistance(x, y, u + length * 0.02f, v - length * 1.15f, u + length * 0.02f,
                                     v - depth * 0.9f, u + half * 0.85f, v - depth * 0.9f);
                const float jibD =
                    triangleDistance(x, y, u - length * 0.02f, v - length * 1.05f, u - length * 0.02f,
                                     v - depth * 0.9f, u - half * 0.8f, v - depth * 0.9f);
                const float shade = smoothstep(u - half, u + half, x);
                blend(c, mix(sail, sail * 0.78f, shade), coverageOf(std::min(mainD, jibD), soft));
            } else {
                // Without sails, the sail colour paints the cabin instead, and a shorter mast
                // stands to its right.
                const float cabinD =
                    boxDistance(x, y, u - half * 0.35f, v - depth * 1.6f, u + half * 0.15f, v - depth * 0.5f);
                blend(c, mix(sail, sail * 0.8f, smoothstep(u - half * 0.35f, u + half * 0.15f, x)),
                      coverageOf(cabinD, soft));
                const float mastD = capsuleDistance(x, y, u + half * 0.3f, v - depth * 0.5f, u + half * 0.3f,
                                                    v - length * 0.7f, length * 0.01f);
                blend(c, mast, coverageOf(mastD, soft));
            }
        });
}

void paintSphere(Image& image, float u, float v, float radius, Rgb colour, Rgb light, Rgb shade) {
    const float soft = 1.5f / static_cast<float>(image.width());
    shadeRect(image, u - radius * 1.1f, v - radius * 1.1f, u + radius * 1.1f, v + radius * 1.1f,
              [&](float x, float y, Rgb& c) {
                  const float d = circleDistance(x, y, u, v, radius);
                  const float cover = coverageOf(d, soft);
                  if (cover <= 0.0f) return;
                  const float dx = (x - u) / radius;
                  const float dy = (y - v) / radius;
                  // Height of a unit ball's surface above the picture plane; the max avoids the
                  // root of a negative number in the soft rim.
                  const float nz = std::sqrt(std::max(0.0f, 1.0f - dx * dx - dy * dy));
                  // Light from the upper left and in front.
                  const float lambert = std::clamp(-0.55f * dx - 0.6f * dy + 0.6f * nz, 0.0f, 1.0f);
                  // Even unlit parts lie 35 % of the way from shade to colour, so the dark side
                  // keeps some of the ball's hue.
                  Rgb body = mix(mix(shade, colour, 0.35f), colour, lambert);
                  // The highlight is centred at -0.38, -0.42 and vanishes about 0.38 radii from
                  // there; squaring concentrates it.
                  const float glint = std::pow(
                      std::clamp(1.0f - std::hypot(dx + 0.38f, dy + 0.42f) * 2.6f, 0.0f, 1.0f), 2.0f);
                  body = mix(body, light, glint * 0.85f);
                  // Reflected light on the lower rim.
                  body = mix(body, colour,
                             smoothstep(0.7f, 1.0f, std::hypot(dx, dy)) * 0.25f * smoothstep(0.0f, 0.6f, dy));
                  blend(c, body, cover);
              });
}

void paintStars(Image& image, float horizon, int count, Rgb colour, Rgb tint, std::uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        // Each star draws on its index and the seed, not on count, so a larger count adds stars
        // without moving the earlier ones.
        const float u = hashUnit(i, 11, seed);
        const float v = hashUnit(i, 12, seed) * horizon * 0.95f;
        // The cube makes most stars small: a draw of 0.5 gives 0.00275, against a largest size of
        // 0.008.
        const float size = 0.002f + 0.006f * std::pow(hashUnit(i, 13, seed), 3.0f);
        const Rgb star = mix(colour, tint, hashUnit(i, 14, seed));
        paintSun(image, u, v, size, star, 0.5f);
    }
}

}  // namespace paintings

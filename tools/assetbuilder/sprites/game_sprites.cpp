// Drawings of the game scene's sprites: cloud, paint ball, cannon barrel and base, the cannon's
// character, a bird, the locator, the pointing hand, confetti, the canvas frame and easel, and
// particle textures. Sprites that the game tints (cloud, ball, droplet, spark) are white or grey.
#include "assetbuilder/sprites/sprite_drawers.h"
#include "assetbuilder/sprites/sprite_style.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace assets::sprites {

namespace {

using namespace style;
using draw::Affine;
using draw::polar;

// Angles in these drawings are in radians, and y grows downwards, so -kPi / 2 points up and kPi /
// 2 points down.
constexpr double kPi = std::numbers::pi;

// --- cloud: white body, softly shaded underneath, opaque everywhere inside --------------------
void drawCloud(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    // Puffs laid out on a 256 x 160 design, stretched to the sprite's size.
    c.setTransform(c.transform() * Affine::scale(w / 256, h / 160));
    // Coordinates are in the 256 x 160 design, because the scale above already applies.
    Path body;
    body.circle({72, 96}, 44)
        .circle({124, 70}, 56)
        .circle({180, 86}, 46)
        .circle({214, 112}, 32)
        .circle({44, 116}, 30)
        .roundedRect(34, 92, 196, 54, 27);
    const Rgba white = p["white"], shadow = p["cloudShade"];
    // A faint soft halo keeps the edge soft without making the body translucent.
    c.paint(c.coverageOf(body).blurred(2.0 * c.transform().lengthScale()), white.withAlpha(0.6f));
    // The gradient spans the body exactly: 14 is the top of the tallest puff (70 - 56) and 146 the
    // bottom of the long bar (92 + 54). Moving the puffs means moving these limits.
    c.fill(body, vertical(14, 146, white, shadow));
    // Light on the upper puffs.
    Path glow;
    // The glow's blur is multiplied by the transform's length scale, as the halo's is, so the
    // softness grows with the sprite.
    glow.circle({118, 58}, 34).circle({70, 86}, 24).circle({176, 76}, 26);
    // The blurred glow spreads past the puffs, and the clip stops it from lightening the area
    // around the cloud.
    c.clipToPath(body);
    c.paint(c.coverageOf(glow).blurred(10 * c.transform().lengthScale()), white.withAlpha(0.9f));
    c.resetClip();
}

// --- paint ball: a grey-shaded sphere, tinted by the ball's colour --------------------------
void drawPaintBall(Canvas& c, const SpriteLook& s, const Palette&) {
    // Leaves 4 units free on the shorter side for the outline: a 128 x 128 sprite gets a radius of
    // 60.
    const double r = std::min(s.width, s.height) / 2.0 - 4;
    const Vec2 centre = {s.width / 2.0, s.height / 2.0};
    const Path ball = circle(centre, r);
    // The light sits up and left of the centre, about 0.53 r away. The far rim is thus about 1.53
    // r from it, and the gradient's radius of 1.55 r just covers the whole ball.
    const Vec2 light = centre + Vec2{-r * 0.35, -r * 0.4};
    c.fill(ball, Paint::radial(light, r * 1.55,
                               {{0, Rgba{1, 1, 1, 1}},
                                {0.55f, Rgba{0.86f, 0.87f, 0.89f, 1}},
                                {1, Rgba{0.52f, 0.54f, 0.58f, 1}}}));
    // Bounce light on the lower rim and a crisp highlight.
    c.clipToPath(ball);
    // This ellipse reaches down to 1.05 r, past the ball's edge, and its blur goes further still,
    // so it needs the clip.
    c.paint(c.coverageOf(ellipse(centre + Vec2{r * 0.25, r * 0.75}, r * 0.7, r * 0.3))
                .blurred(r * 0.12 * c.transform().lengthScale()),
            Rgba{1, 1, 1, 0.25f});
    // The outline below is centred on the ball's edge and would lose its outer half under the
    // clip.
    c.resetClip();
    c.fill(ellipse(centre + Vec2{-r * 0.33, -r * 0.42}, r * 0.26, r * 0.17, -0.6), Rgba{1, 1, 1, 0.95f});
    // Small balls keep a visible outline: r = 60 gives 2.4, while r = 30 would give 1.2 and is
    // raised to 1.5.
    c.stroke(ball, std::max(1.5, r * 0.04), Rgba{0.35f, 0.37f, 0.42f, 0.6f});
}

// --- cannon barrel: pointing up, muzzle at the top, pivot at the centre of the lower end ------
void drawCannonBarrel(Canvas& c, const SpriteLook& s, const Palette& p) {
    // All positions are shares of the sprite's size, so the barrel stretches with it; only the
    // line widths are fixed numbers.
    const double w = s.width, h = s.height;
    // The option picks the palette entry for the stripe only; the metal and the ink stay the same
    // for each barrel.
    const Rgba metal = p["steel"], dark = p["ink"], band = p[s.option("color", "coral")];
    // The brightest stop lies left of the middle with dark stops at both sides, which makes the
    // flat shape read as a round tube lit from the left.
    const Paint cylinder = Paint::linear(
        {w * 0.2, 0}, {w * 0.8, 0},
        {{0, shade(metal, -0.35f)}, {0.35f, shade(metal, 0.35f)}, {0.55f, metal}, {1, shade(metal, -0.45f)}});
    // Drawn before the muzzle, which reaches down to 0.18 h and so hides the tube's top edge at
    // 0.12 h.
    const Path tube = roundedRect(w * 0.24, h * 0.12, w * 0.52, h * 0.84, w * 0.2);
    outlined(c, tube, cylinder, dark, 3);
    const Path muzzle = roundedRect(w * 0.14, h * 0.04, w * 0.72, h * 0.14, w * 0.08);
    outlined(c, muzzle,
             Paint::linear({w * 0.14, 0}, {w * 0.86, 0},
                           {{0, shade(metal, -0.4f)}, {0.35f, shade(metal, 0.3f)}, {1, shade(metal, -0.5f)}}),
             dark, 3);
    // Shares the tube's left edge and width, 0.24 w and 0.52 w, so the band ends where the tube
    // does; change them together.
    const Path stripe = Path().rect(w * 0.24, h * 0.5, w * 0.52, h * 0.08);
    c.fill(stripe,
           Paint::linear({w * 0.24, 0}, {w * 0.76, 0},
                         {{0, shade(band, -0.25f)}, {0.4f, shade(band, 0.2f)}, {1, shade(band, -0.3f)}}));
    // The two lines follow the stripe's top at 0.5 h and its bottom at 0.58 h.
    c.stroke(polyline({{w * 0.24, h * 0.5}, {w * 0.76, h * 0.5}}), 2, dark.withAlpha(0.5f));
    c.stroke(polyline({{w * 0.24, h * 0.58}, {w * 0.76, h * 0.58}}), 2, dark.withAlpha(0.5f));
    // Shine along the tube.
    c.fill(roundedRect(w * 0.36, h * 0.2, w * 0.07, h * 0.26, w * 0.035), Rgba{1, 1, 1, 0.45f});
}

// --- cannon base: a carriage on two wheels ---------------------------------------------------
void drawWheel(Canvas& c, Vec2 centre, double r, const Palette& p) {
    // Sizes are shares of the radius, except for the outline widths.
    const Rgba wood = p["wood"], dark = p["ink"];
    outlined(c, circle(centre, r),
             Paint::radial(centre + Vec2{-r * 0.3, -r * 0.3}, r * 1.4,
                           {{0, shade(wood, 0.25f)}, {1, shade(wood, -0.3f)}}),
             dark, 3);
    c.stroke(circle(centre, r * 0.72), r * 0.12, shade(wood, -0.35f));
    // Six spokes 60 degrees apart; the added 0.3 radians, about 17 degrees, keeps them from lying
    // level.
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 + 0.3;
        c.stroke(polyline({centre + polar(a, r * 0.2), centre + polar(a, r * 0.72)}), r * 0.12,
                 shade(wood, -0.35f));
    }
    // Comes last because the hub's radius of 0.22 r covers the spokes' inner ends at 0.2 r.
    outlined(c, circle(centre, r * 0.22), p["steel"], dark, 2);
}

void drawCannonBase(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    const Rgba body = p[s.option("color", "teal")], dark = p["ink"];
    // Sides slope from a base 0.76 w wide up to a curved top 0.52 w wide, symmetrical about the
    // middle.
    const Path carriage = Path()
                              .moveTo({w * 0.12, h * 0.78})
                              .lineTo({w * 0.24, h * 0.22})
                              .quadTo({w * 0.5, h * 0.08}, {w * 0.76, h * 0.22})
                              .lineTo({w * 0.88, h * 0.78})
                              .close();
    // The shadow goes down first so that the carriage covers all of it but the offset edge.
    dropShadow(c, carriage, {0, 4}, 4, 0.25f);
    outlined(c, carriage, vertical(h * 0.1, h * 0.8, shade(body, 0.2f), shade(body, -0.2f)), dark, 3);
    // The socket the barrel stands in.
    outlined(c, ellipse({w * 0.5, h * 0.26}, w * 0.16, h * 0.1), shade(p["steel"], -0.3f), dark, 2);
    c.fill(ellipse({w * 0.5, h * 0.5}, w * 0.26, h * 0.06), Rgba{1, 1, 1, 0.18f});
    // The wheels stand 4 units above the sprite's bottom, which leaves room for their outline: h =
    // 100 gives radius 20, centre at 76 and lower edge at 96. They are drawn last and cover the
    // carriage's lower corners.
    const double r = h * 0.2;
    drawWheel(c, {w * 0.24, h - r - 4}, r, p);
    drawWheel(c, {w * 0.76, h - r - 4}, r, p);
}

// --- the cannon's character: a small painter with a beret -----------------------------------
void drawCharacter(Canvas& c, const SpriteLook& s, const Palette& p) {
    // All coordinates below belong to a 160 x 192 design, stretched to the sprite's size.
    c.setTransform(c.transform() * Affine::scale(s.width / 160.0, s.height / 192.0));
    // The option colours the smock and sleeves only. The parts are painted from back to front, so
    // each later one hides the joins of those before it; changing the order would expose the arms'
    // ends and the neck.
    const Rgba ink = p["ink"], skin = p["skin"], suit = p[s.option("color", "teal")], beret = p["coral"];
    const double line = 3;
    // Feet and legs.
    outlined(c, ellipse({64, 180}, 16, 8), shade(ink, 0.15f), ink, line);
    outlined(c, ellipse({96, 180}, 16, 8), shade(ink, 0.15f), ink, line);
    // Arms behind the smock, the right one lifted as if cheering.
    outlined(c, ellipse({44, 140}, 10, 22, 0.5), suit, ink, line);
    outlined(c, ellipse({118, 126}, 10, 22, -0.9), suit, ink, line);
    // Body: a rounded smock.
    const Path smock = Path()
                           .moveTo({50, 112})
                           .quadTo({80, 100}, {110, 112})
                           .quadTo({126, 150}, {118, 172})
                           .quadTo({80, 182}, {42, 172})
                           .quadTo({34, 150}, {50, 112})
                           .close();
    outlined(c, smock, vertical(104, 178, shade(suit, 0.15f), shade(suit, -0.15f)), ink, line);
    // Paint dabs on the smock.
    c.fill(circle({68, 150}, 5), p["yellow"]);
    // Nothing clips the dabs, so they have to stay within the smock's outline when either is
    // moved.
    c.fill(circle({96, 160}, 4), p["coral"]);
    c.fill(circle({88, 140}, 3.5), p["white"]);
    // Hands.
    outlined(c, circle({34, 157}, 8), skin, ink, line);
    // The hands cover the ends of the arm ellipses, the lifted one 47 units higher than the other,
    // so a moved arm needs its hand moved too.
    outlined(c, circle({134, 110}, 8), skin, ink, line);
    // Head.
    const Path head = circle({80, 74}, 42);
    // The gradient's centre is about 18 units up and left of the head's centre. Added to the
    // head's radius of 42 that makes 60, so the darkest tone falls on the far rim.
    outlined(c, head, Paint::radial({68, 60}, 60, {{0, shade(skin, 0.15f)}, {1, shade(skin, -0.08f)}}), ink,
             line);
    // Beret with a little stem.
    const Path hat = ellipse({76, 38}, 44, 18, -0.12);
    outlined(c, hat, vertical(20, 56, shade(beret, 0.15f), shade(beret, -0.15f)), ink, line);
    // The stem reaches down to y = 24 and the beret's top is near 20, so the two overlap and no
    // gap shows.
    outlined(c, circle({80, 18}, 6), shade(beret, -0.1f), ink, 2);
    // Face: eyes with glints, rosy cheeks, a smile.
    for (double x : {64.0, 96.0}) {
        // The eyes lie 16 units either side of the head's middle at x = 80, while both glints
        // shift the same way, as one light source would make them.
        c.fill(ellipse({x, 76}, 6.5, 8.5), ink);
        c.fill(circle({x + 2, 73}, 2.6), Rgba{1, 1, 1, 1});
    }
    c.fill(ellipse({52, 92}, 8, 5), p["coral"].withAlpha(0.35f));
    c.fill(ellipse({108, 92}, 8, 5), p["coral"].withAlpha(0.35f));
    // From 45 to 135 degrees with y pointing down, the arc runs through the bottom of its circle
    // at y = 100, which makes it a smile and not a frown.
    c.stroke(Path().arc({80, 88}, 12, 0.25 * kPi, 0.75 * kPi), 3.5, ink);
}

// --- bird: a round little bird flying towards +x; "facing": "left" mirrors it ------------------
void drawBirdRight(Canvas& c, const SpriteLook& s, const Palette& p) {
    // Coordinates belong to a 128 x 96 design with the beak towards larger x; drawBird does any
    // mirroring afterwards.
    c.setTransform(c.transform() * Affine::scale(s.width / 128.0, s.height / 96.0));
    const Rgba ink = p["ink"], body = p[s.option("color", "blue")], beak = p["orange"];
    const double line = 2.5;
    // Tail feathers.
    outlined(c, polygon({{30, 46}, {6, 32}, {10, 50}, {4, 62}, {32, 58}}), shade(body, -0.2f), ink, line);
    // Body and belly.
    const Path torso = ellipse({58, 54}, 34, 25, -0.1);
    outlined(c, torso, vertical(28, 80, shade(body, 0.1f), shade(body, -0.15f)), ink, line);
    // The belly ellipse reaches lower than the torso, to about 86 against 79, and the clip trims
    // it to the torso's curve.
    c.clipToPath(torso);
    c.fill(ellipse({64, 72}, 26, 14, -0.1), shade(body, 0.55f));
    // The head and the parts after it extend beyond the torso, so the clip must end here.
    c.resetClip();
    // Head.
    outlined(c, circle({88, 40}, 20), vertical(20, 60, shade(body, 0.15f), body), ink, line);
    // Beak.
    outlined(c, polygon({{104, 34}, {124, 42}, {104, 48}}), beak, ink, line);
    // Eye.
    c.fill(circle({93, 36}, 5.5), Rgba{1, 1, 1, 1});
    // The pupil sits 2 units nearer the beak than the white of the eye, so the bird looks where it
    // flies.
    c.fill(circle({95, 36}, 3.2), ink);
    c.fill(circle({96, 34.8}, 1.1), Rgba{1, 1, 1, 1});
    // Wing, raised.
    const Path wing = Path().moveTo({44, 50}).quadTo({50, 10}, {80, 14}).quadTo({72, 40}, {64, 56}).close();
    // Painted last so that the wing's root covers the torso's outline.
    outlined(c, wing, vertical(12, 56, shade(body, -0.05f), shade(body, -0.3f)), ink, line);
}

void drawBird(Canvas& c, const SpriteLook& s, const Palette& p) {
    // Only the exact value "right" draws straight onto the canvas; other values take the mirrored
    // path.
    if (s.option("facing", "right") == "right") {
        drawBirdRight(c, s, p);
        return;
    }
    // The left-facing bird is the right-facing one drawn on a second canvas of equal size and
    // flipped as a finished picture, so a change to drawBirdRight shows in both.
    Canvas right(c.width(), c.height());
    // The new canvas needs the caller's transform as well, or the bird would come out at another
    // scale.
    right.setTransform(c.transform());
    drawBirdRight(right, s, p);
    // Replaces the whole canvas, so anything drawn on it earlier is gone.
    c = right.mirroredHorizontally();
}

// --- locator: a ring with four arrows pointing at its centre, the spot -----------------------
void drawLocator(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double size = std::min(s.width, s.height);
    const Vec2 m = {s.width / 2.0, s.height / 2.0};
    const Rgba ink = p["ink"], ring = p[s.option("color", "yellow")];
    // For a size of 100 the ring has radius 26 and width 7. The ink ring beneath is 12 wide,
    // leaving a border of 2.5 on either side.
    const double r = size * 0.26, line = size * 0.07;
    // The wider ink stroke must come first, as the coloured one would otherwise be covered.
    c.stroke(circle(m, r), line + size * 0.05, ink);
    c.stroke(circle(m, r), line, ring);
    // The same layering marks the spot: a dot of ink with a smaller coloured dot on top.
    c.fill(circle(m, size * 0.05), ink);
    c.fill(circle(m, size * 0.03), ring);
    for (int i = 0; i < 4; ++i) {
        // One arrow is defined at the top and turned about the centre in quarter turns.
        const Affine turn = Affine::rotate(i * kPi / 2, m);
        // The tip at 0.34 stays just outside the inked ring, which ends at 0.32, and the base at
        // 0.47 stays inside the sprite's edge at 0.5.
        const Path arrow = polygon({{m.x - size * 0.09, m.y - size * 0.47},
                                    {m.x + size * 0.09, m.y - size * 0.47},
                                    {m.x, m.y - size * 0.34}})
                               .transformed(turn);
        outlined(c, arrow, ring, ink, size * 0.022);
    }
}

// --- hand pointer: a gloved hand pointing up with its index finger (tip near the top centre) ---
void drawHandPointer(Canvas& c, const SpriteLook& s, const Palette& p) {
    c.setTransform(c.transform() * Affine::scale(s.width / 128.0, s.height / 128.0));
    const Rgba ink = p["ink"], glove = p["white"], cuff = p[s.option("color", "coral")];
    const double line = 3;
    // Fingers and palm share one path, so the shadow, the gradient and the outline are each
    // applied once to the whole hand.
    Path hand;
    hand.roundedRect(50, 8, 22, 70, 11);   // index finger
    hand.roundedRect(68, 50, 20, 34, 10);  // middle finger, folded
    hand.roundedRect(84, 56, 18, 30, 9);   // ring finger
    hand.roundedRect(98, 62, 14, 26, 7);   // little finger
    hand.roundedRect(46, 60, 64, 50, 20);  // palm
    // Offset to the right and down, and drawn first so that the hand covers its inner part.
    dropShadow(c, hand, {3, 4}, 3, 0.3f);
    outlined(c, hand, vertical(8, 110, glove, shade(glove, -0.12f)), ink, line);
    // Creases between the folded fingers.
    for (double x : {70.0, 86.0, 100.0}) {
        // Each crease runs down the middle of the overlap between neighbouring fingers: the index
        // ends at 72 and the middle finger starts at 68, hence 70. Moving a finger moves its
        // crease.
        c.stroke(polyline({{x, 66}, {x, 78}}), 2, ink.withAlpha(0.7f));
    }
    // The thumb folded across the palm.
    const Path thumb = polyline({{40, 94}, {66, 80}});
    // The thumb is a thick line stroked twice: 24 wide in ink, then 18 wide in glove colour, which
    // leaves an outline of 3 like the rest of the hand.
    c.stroke(thumb, 18 + 2 * line, ink);
    c.stroke(thumb, 18, vertical(72, 104, glove, shade(glove, -0.1f)));
    // The cuff starts at 104 and the palm ends at 110, so drawing it last hides the wrist's edge.
    outlined(c, roundedRect(52, 104, 56, 18, 6), cuff, ink, line);
}

// --- confetti: small bright pieces in several shapes -----------------------------------------
void drawConfetti(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    const Vec2 m = {w / 2, h / 2};
    const Rgba color = p[s.option("color", "yellow")];
    const std::string shape = s.option("shape", "strip");
    // The gradient runs from corner to corner of the sprite and not of the piece, so the shapes
    // share the same shading.
    const Paint paint = Paint::linear({0, 0}, {w, h}, {{0, shade(color, 0.25f)}, {1, shade(color, -0.15f)}});
    Path piece;
    if (shape == "strip") {
        piece =
            roundedRect(w * 0.38, h * 0.08, w * 0.24, h * 0.84, w * 0.05).transformed(Affine::rotate(0.5, m));
    } else if (shape == "circle") {
        piece = circle(m, w * 0.36);
    } else if (shape == "triangle") {
        piece = polygon({{w * 0.5, h * 0.1}, {w * 0.92, h * 0.86}, {w * 0.08, h * 0.86}});
    } else if (shape == "star") {
        // Ten corners 36 degrees apart, starting straight up, alternate between 0.46 w and 0.2 w
        // from the centre. Both radii use the width, so the star stays regular in a sprite that is
        // not square.
        std::vector<Vec2> pts;
        pts.reserve(10);
        for (int i = 0; i < 10; ++i) {
            pts.push_back(m + polar(-kPi / 2 + i * kPi / 5, (i % 2 ? 0.2 : 0.46) * w));
        }
        piece.polygon(pts);
    } else if (shape == "square") {
        piece = roundedRect(w * 0.2, h * 0.2, w * 0.6, h * 0.6, w * 0.06).transformed(Affine::rotate(0.3, m));
    } else if (shape == "curl") {
        Path wave;
        // One full sine wave in 24 straight segments, from 0.14 w to 0.86 w.
        for (int i = 0; i <= 24; ++i) {
            const double t = i / 24.0;
            wave.lineTo({w * (0.14 + 0.72 * t), h * (0.5 + 0.26 * std::sin(t * 2 * kPi))});
        }
        // The curl is a stroked line and not a filled shape, so it returns before the fill the
        // other shapes share.
        c.stroke(wave, w * 0.16, paint);
        return;
    } else {
        // A misspelt shape fails loudly here instead of giving an empty sprite.
        throw std::runtime_error("confetti shape '" + shape + "' is unknown");
    }
    c.fill(piece, paint);
}

// --- canvas frame: a wooden frame whose opening is exactly `opening` pixels, centred ----------
void drawCanvasFrame(Canvas& c, const SpriteLook& s, const Palette& p) {
    const double w = s.width, h = s.height;
    // std::stod throws when the option does not start with a number.
    const double opening = std::stod(s.option("opening", "512"));
    // Widths of the side bars and of the top and bottom bars: a 640 wide frame around 512 has side
    // bars of 64. The opening has to be smaller than both sides for the bars to exist.
    const double bx = (w - opening) / 2, by = (h - opening) / 2;
    const Rgba wood = p["wood"], ink = p["ink"], gold = p["yellow"];
    // The whole sheet is painted as wood, and the opening is cut out only at the very end.
    c.fill(roundedRect(0, 0, w, h, 6),
           Paint::linear({0, 0}, {w, h}, {{0, shade(wood, 0.2f)}, {1, shade(wood, -0.25f)}}));
    // Bevel: light on the top and left inner slopes, dark on the bottom and right.
    c.fill(polygon({{0, 0}, {w, 0}, {w - bx, by}, {bx, by}}), Rgba{1, 1, 1, 0.18f});
    // The four slopes meet along the diagonals from the outer corners to the opening's corners,
    // like mitred joints.
    c.fill(polygon({{0, 0}, {bx, by}, {bx, h - by}, {0, h}}), Rgba{1, 1, 1, 0.08f});
    c.fill(polygon({{w, 0}, {w, h}, {w - bx, h - by}, {w - bx, by}}), Rgba{0, 0, 0, 0.12f});
    c.fill(polygon({{0, h}, {bx, h - by}, {w - bx, h - by}, {w, h}}), Rgba{0, 0, 0, 0.2f});
    // Wood grain.
    for (int i = 1; i < 4; ++i) {
        // With side bars 64 wide the lines lie 16, 32 and 48 in from each edge. Their ends move
        // inwards by the same amount plus 8, so they stop short of the mitre joint.
        const double k = i / 4.0;
        c.stroke(polyline({{bx * k, bx * k + 8}, {bx * k, h - bx * k - 8}}), 1.2,
                 shade(wood, -0.3f).withAlpha(0.35f));
        c.stroke(polyline({{w - bx * k, bx * k + 8}, {w - bx * k, h - bx * k - 8}}), 1.2,
                 shade(wood, -0.3f).withAlpha(0.35f));
    }
    c.stroke(roundedRect(1.5, 1.5, w - 3, h - 3, 5), 3, ink.withAlpha(0.8f));
    // A thin gilded lip around the opening.
    c.stroke(Path().rect(bx - 3, by - 3, opening + 6, opening + 6), 4, gold);
    // The gold line covers 1 to 5 pixels outside the opening. This ink line covers 4.75 to 6.25,
    // so it slightly overlaps the gold and leaves no wood between them.
    c.stroke(Path().rect(bx - 5.5, by - 5.5, opening + 11, opening + 11), 1.5, ink.withAlpha(0.6f));
    // Last, so that nothing painted before remains in the opening. The gold starts 1 pixel further
    // out and is not cut.
    c.erase(c.coverageOf(Path().rect(bx, by, opening, opening)));
}

// --- easel: two front legs, a back leg, a ledge for the canvas and a top clamp ----------------
void drawEasel(Canvas& c, const SpriteLook& s, const Palette& p) {
    // Coordinates belong to a 640 x 768 design.
    c.setTransform(c.transform() * Affine::scale(s.width / 640.0, s.height / 768.0));
    const Rgba wood = p["wood"], ink = p["ink"];
    const Paint light = vertical(0, 768, shade(wood, 0.15f), shade(wood, -0.1f));
    auto leg = [&](Vec2 top, Vec2 bottom, double width, const Paint& paint) {
        // n is at right angles to the leg and half its width long. The division by the length
        // requires that top and bottom differ.
        const Vec2 d = bottom - top, n = Vec2{-d.y, d.x} * (width / 2 / length(d));
        // The top is 0.7 of the bottom width, so a 34 wide leg tapers to 23.8.
        outlined(c, polygon({top - n * 0.7, top + n * 0.7, bottom + n, bottom - n}), paint, ink, 3);
    };
    // The back leg is darker and drawn first, so the front legs cross over it near the top.
    leg({320, 30}, {320, 756}, 26, vertical(0, 768, shade(wood, -0.35f), shade(wood, -0.5f)));
    // The front legs mirror each other about x = 320: 20 units out at the top and 210 at the foot.
    leg({300, 24}, {110, 756}, 34, light);
    leg({340, 24}, {530, 756}, 34, light);
    outlined(c, roundedRect(120, 600, 400, 30, 8), vertical(600, 630, shade(wood, 0.2f), shade(wood, -0.2f)),
             ink, 3);
    // The lip starts at 622 and the ledge ends at 630, so it covers the ledge's lower edge and
    // juts out 10 units at both sides.
    outlined(c, roundedRect(110, 622, 420, 18, 6), shade(wood, -0.25f), ink, 3);
    // Spans 20 to 50 and so hides the tops of the front legs, which start at 24.
    outlined(c, roundedRect(280, 20, 80, 30, 10), vertical(20, 50, shade(wood, 0.2f), shade(wood, -0.2f)),
             ink, 3);
    // The bolt sits at the clamp's centre, so it has to move with the clamp.
    c.fill(circle({320, 35}, 6), shade(p["steel"], 0.2f));
}

// --- particle textures: a white paint drop and a soft white spark ------------------------------
void drawDroplet(Canvas& c, const SpriteLook& s, const Palette&) {
    const double w = s.width, h = s.height;
    // The outline starts at the tip, runs down the right side, round the bottom and back up the
    // left. The curves' lower ends at 0.84 w and 0.16 w are the arc's ends, 0.5 w plus and minus
    // 0.34 w, so change them together.
    const Path drop = Path()
                          .moveTo({w * 0.5, h * 0.06})
                          .cubicTo({w * 0.62, h * 0.3}, {w * 0.84, h * 0.46}, {w * 0.84, h * 0.64})
                          .arc({w * 0.5, h * 0.64}, w * 0.34, 0, kPi)
                          .cubicTo({w * 0.16, h * 0.46}, {w * 0.38, h * 0.3}, {w * 0.5, h * 0.06})
                          .close();
    c.fill(drop, Rgba{1, 1, 1, 1});
    c.fill(ellipse({w * 0.38, h * 0.62}, w * 0.07, h * 0.11, 0.3), Rgba{0.85f, 0.85f, 0.85f, 1});
}

void drawSpark(Canvas& c, const SpriteLook& s, const Palette&) {
    const Vec2 m = {s.width / 2.0, s.height / 2.0};
    const double r = std::min(s.width, s.height) / 2.0;
    // The glow reaches full transparency exactly at the circle's edge, so no rim shows when the
    // spark is drawn over something.
    c.fill(circle(m, r), Paint::radial(m, r,
                                       {{0, Rgba{1, 1, 1, 1}},
                                        {0.25f, Rgba{1, 1, 1, 0.8f}},
                                        {0.6f, Rgba{1, 1, 1, 0.2f}},
                                        {1, Rgba{1, 1, 1, 0}}}));
    // Each thin ellipse passes through the centre and gives two rays, so four of them, 45 degrees
    // apart, make an eight-pointed star.
    for (int i = 0; i < 4; ++i) {
        const Affine turn = Affine::rotate(i * kPi / 4, m);
        // The paint is centred on the same point as the turn, so it fades alike along every ray.
        c.fill(ellipse(m, r * 0.95, r * 0.06).transformed(turn),
               Paint::radial(m, r * 0.95, {{0, Rgba{1, 1, 1, 0.9f}}, {1, Rgba{1, 1, 1, 0}}}));
    }
}

}  // namespace

// Maps sprite kinds to their drawing functions. Those functions are private to this source file,
// so a new drawer can be reached from elsewhere only once it is listed here. The map is built on
// the first call and lives until the program ends, so the returned reference stays valid.
const std::map<std::string, Drawer>& gameDrawers() {
    static const std::map<std::string, Drawer> drawers = {
        {"cloud", drawCloud},
        {"paint_ball", drawPaintBall},
        {"cannon_barrel", drawCannonBarrel},
        {"cannon_base", drawCannonBase},
        {"character", drawCharacter},
        {"bird", drawBird},
        {"locator", drawLocator},
        {"hand_pointer", drawHandPointer},
        {"confetti", drawConfetti},
        {"canvas_frame", drawCanvasFrame},
        {"easel", drawEasel},
        {"droplet", drawDroplet},
        {"spark", drawSpark},
    };
    return drawers;
}

}  // namespace assets::sprites

// The scene's world: camera, sky and meadow, the canvas on its easel, the cannon with its
// character and ball tank, the confetti and the sound objects.
#include <array>
#include <cmath>
#include <string>

#include "app/scenes/game_scene.h"
#include "app/scenes/game_scene_parts.h"
#include "app/scenes/scene_building.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/particle_system_renderer.h"
#include "engine/audio/audio_module.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "gameplay/assets/main_camera.h"
#include "gameplay/assets/sound_settings.h"
#include "gameplay/chibiman.h"
#include "gameplay/paint_ball.h"

namespace app {
namespace {

using build::Pose;
using engine::Color;
using engine::GameObject;
using engine::PrimitiveShape;
using engine::Vec3;

const Color kWood{0.6f, 0.4f, 0.24f};
const Color kDarkWood{0.43f, 0.27f, 0.15f};
const Color kGold{0.96f, 0.77f, 0.3f};
const Color kCannonBlue{0.2f, 0.28f, 0.5f};
const Color kSkyTop{0.42f, 0.66f, 0.93f};
const Color kHorizon{0.99f, 0.93f, 0.82f};
// The meadow lies well below the canvas, so the easel's legs show under it.
constexpr float kGroundY = -5.0f;
// The flowers are spheres 0.3 high, so raising their centres by half of that, to -4.85, rests them
// on the ground.
constexpr float kFlowerY = kGroundY + 0.15f;

// Relies on build::mesh having added a MeshRenderer: the result of getComponent is used without a
// check. The callers that want the texture's own colours pass white.
GameObject& texturedQuad(const std::string& name, const art::TexturePtr& texture, const Color& color,
                         const Pose& pose) {
    GameObject& o = build::mesh(name, nullptr, PrimitiveShape::Quad, color, pose);
    o.getComponent<engine::MeshRenderer>()->material().setMainTexture(texture);
    return o;
}

GameObject& buildCamera() {
    GameObject& cam = build::object("Main Camera", nullptr, {layout::kCameraPosition, layout::kCameraEuler});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.fieldOfView = layout::kCameraFieldOfView;
    // The farthest backdrop piece, the sky, stands at z 70, well within this distance.
    camera.farClipPlane = 300.0f;
    // The same colour as the upper end of the sky's gradient, so a view past the sky's top edge
    // shows no seam.
    camera.backgroundColor = kSkyTop;
    cam.addComponent<MainCamera>();
    return cam;
}

// Sets the backdrop in layers by depth, with larger z farther off: sky at 70, sun at 68, then
// clouds and hills between 55 and 64. The meadow is a quad laid flat by the 90 degree turn; 100
// long and centred on z 20, it ends at z 70, where the sky stands.
void buildBackdrop(const SceneArt& art) {
    texturedQuad("Sky", art::verticalGradient(4, 128, kHorizon, kSkyTop), Color::white(),
                 {{-0.1f, 16.0f, 70.0f}, {0, 0, 0}, {80.0f, 48.0f, 1.0f}});
    texturedQuad("Sun", art.softDot, Color(1.0f, 0.96f, 0.75f, 0.95f),
                 {{9.0f, 15.5f, 68.0f}, {0, 0, 0}, {9, 9, 1}});
    // Far clouds that never take paint.
    const std::array<Vec3, 3> farClouds{Vec3(-11.0f, 13.0f, 62.0f), Vec3(4.0f, 17.0f, 64.0f),
                                        Vec3(14.0f, 11.0f, 60.0f)};
    for (std::size_t i = 0; i < farClouds.size(); ++i) {
        GameObject& c = build::object("FarCloud" + std::to_string(i), nullptr,
                                      {farClouds[i], {0, 0, 0}, {2.6f, 2.6f, 1}});
        auto& sprite = c.addComponent<engine::SpriteRenderer>();
        // These share art.cloud itself, while the bird templates copy it for each cloud. Sharing
        // works because these objects get neither a collider nor a Cloud component.
        sprite.sprite = art::wholeSprite(art.cloud);
        sprite.color = Color(1, 1, 1, 0.85f);
    }
    // The three hills are flattened spheres sunk so that just their tops show, each cresting at y
    // = 1: here -7 plus half of 16, then -6 plus half of 14, and -6.5 plus half of 15.
    build::mesh("HillsFar", nullptr, PrimitiveShape::Sphere, Color(0.62f, 0.74f, 0.72f),
                {{2.0f, -7.0f, 64.0f}, {0, 0, 0}, {90.0f, 16.0f, 8.0f}});
    build::mesh("HillLeft", nullptr, PrimitiveShape::Sphere, Color(0.5f, 0.7f, 0.5f),
                {{-16.0f, -6.0f, 55.0f}, {0, 0, 0}, {42.0f, 14.0f, 8.0f}});
    build::mesh("HillRight", nullptr, PrimitiveShape::Sphere, Color(0.45f, 0.64f, 0.5f),
                {{18.0f, -6.5f, 57.0f}, {0, 0, 0}, {46.0f, 15.0f, 8.0f}});
    // The meadow: its texture runs from the near edge (bottom) to the far edge (top).
    texturedQuad("Meadow",
                 art::verticalGradient(4, 128, Color(0.38f, 0.62f, 0.3f), Color(0.6f, 0.77f, 0.48f)),
                 Color::white(), {{-0.1f, kGroundY, 20.0f}, {90.0f, 0, 0}, {120.0f, 100.0f, 1.0f}});
    // Flowers and paint pots in the grass around the easel.
    const std::array<Color, 4> petals{Color(0.95f, 0.35f, 0.4f), Color(1.0f, 0.85f, 0.3f),
                                      Color(0.7f, 0.5f, 0.95f), Color(1.0f, 1.0f, 1.0f)};
    const std::array<Vec3, 6> flowers{Vec3(-8.5f, kFlowerY, 15.0f), Vec3(-7.2f, kFlowerY, 13.0f),
                                      Vec3(7.4f, kFlowerY, 14.0f),  Vec3(8.8f, kFlowerY, 16.0f),
                                      Vec3(-4.0f, kFlowerY, 10.0f), Vec3(4.6f, kFlowerY, 9.0f)};
    for (std::size_t i = 0; i < flowers.size(); ++i) {
        // Six flowers share four colours, so the index wraps: flowers 4 and 5 take the colours of
        // 0 and 1.
        build::mesh("Flower" + std::to_string(i), nullptr, PrimitiveShape::Sphere, petals[i % petals.size()],
                    {flowers[i], {0, 0, 0}, {0.45f, 0.3f, 0.45f}});
    }
    const std::array<Color, 3> pots{Color(0.9f, 0.25f, 0.3f), Color(0.25f, 0.55f, 0.9f),
                                    Color(1.0f, 0.8f, 0.25f)};
    for (std::size_t i = 0; i < pots.size(); ++i) {
        // The pots stand in a slanting row, each 0.8 further right and 0.5 nearer than the one
        // before: the third is 8.2 to the right of the canvas's centre, at z 15.8.
        const float x = layout::kCanvasCenter.x + 6.6f + static_cast<float>(i) * 0.8f;
        build::mesh(
            "PaintPot" + std::to_string(i), nullptr, PrimitiveShape::Cylinder, pots[i],
            {{x, kGroundY + 0.3f, 16.8f - static_cast<float>(i) * 0.5f}, {0, 0, 0}, {0.6f, 0.6f, 0.6f}});
    }
    // The knoll the cannon stands on.
    build::mesh("Knoll", nullptr, PrimitiveShape::Sphere, Color(0.4f, 0.64f, 0.32f),
                {{-0.1f, -1.6f, -2.2f}, {0, 0, 0}, {9.5f, 5.0f, 6.5f}});
}

// A sprite's size comes from its texture, at 100 pixels to a unit, times the scale in `pose`. The
// size sums of the callers below rest on that, and on the sprite being centred on its object.
GameObject& spriteObject(const std::string& name, GameObject* parent, const art::TexturePtr& texture,
                         const Pose& pose, const Color& color = Color::white()) {
    GameObject& o = build::object(name, parent, pose);
    auto& sprite = o.addComponent<engine::SpriteRenderer>();
    sprite.sprite = art::wholeSprite(texture);
    sprite.color = color;
    return o;
}

// A wooden easel and frame drawn in boxes, for content without the easel pictures.
void buildBoxEasel() {
    const Vec3 c = layout::kCanvasCenter;
    const float half = layout::kCanvasSize * 0.5f;
    // The legs tilt 8 degrees in opposite directions, so they lean towards each other at the top.
    build::mesh("EaselLegLeft", nullptr, PrimitiveShape::Cube, kWood,
                {{c.x - half + 1.2f, 2.9f, c.z + 0.45f}, {0, 0, -8.0f}, {0.32f, 12.4f, 0.3f}});
    build::mesh("EaselLegRight", nullptr, PrimitiveShape::Cube, kWood,
                {{c.x + half - 1.2f, 2.9f, c.z + 0.45f}, {0, 0, 8.0f}, {0.32f, 12.4f, 0.3f}});
    build::mesh("EaselTop", nullptr, PrimitiveShape::Cube, kWood,
                {{c.x, c.y + half + 0.7f, c.z + 0.3f}, {0, 0, 0}, {2.2f, 0.4f, 0.34f}});
    // Each bar is centred half its thickness outside the canvas edge, so its inner side meets that
    // edge. The top and bottom bars are longer by two thicknesses to fill the corners; the side
    // bars are just as long as the canvas, so the bars don't overlap.
    const float frame = 0.36f;
    const float frameZ = c.z + 0.05f;
    build::mesh("FrameTop", nullptr, PrimitiveShape::Cube, kWood,
                {{c.x, c.y + half + frame * 0.5f, frameZ},
                 {0, 0, 0},
                 {layout::kCanvasSize + 2 * frame, frame, 0.4f}});
    build::mesh("FrameBottom", nullptr, PrimitiveShape::Cube, kWood,
                {{c.x, c.y - half - frame * 0.5f, frameZ},
                 {0, 0, 0},
                 {layout::kCanvasSize + 2 * frame, frame, 0.4f}});
    build::mesh("FrameLeft", nullptr, PrimitiveShape::Cube, kWood,
                {{c.x - half - frame * 0.5f, c.y, frameZ}, {0, 0, 0}, {frame, layout::kCanvasSize, 0.4f}});
    build::mesh("FrameRight", nullptr, PrimitiveShape::Cube, kWood,
                {{c.x + half + frame * 0.5f, c.y, frameZ}, {0, 0, 0}, {frame, layout::kCanvasSize, 0.4f}});
    // The extra 0.14 is half the ledge's 0.28 height, so its upper face touches the underside of
    // the frame. It is deeper than the frame and shifted nearer, so it juts out towards the
    // player.
    build::mesh("Ledge", nullptr, PrimitiveShape::Cube, kDarkWood,
                {{c.x, c.y - half - frame - 0.14f, c.z - 0.25f},
                 {0, 0, 0},
                 {layout::kCanvasSize + 1.6f, 0.28f, 1.0f}});
}

// Builds the stand first, then three layers on the same centre: the canvas, the painting and the
// mask that uncovers it. The pointers left in `w` are how the rest of the scene reaches them.
void buildEasel(WorldParts& w, const SceneArt& art) {
    const Vec3 c = layout::kCanvasCenter;
    // Both pictures are needed, since the easel's scale is worked out from the frame's height. If
    // either one is missing, the box easel stands in for both.
    if (art.easel && art.frame) {
        // The frame's opening is its texture less 64 px; it is scaled so the opening is the canvas.
        const float frameScale = layout::kCanvasSize * 100.0f / static_cast<float>(art.frame->width() - 64);
        // Half the frame's height in units: pixels times scale over 100, halved. A picture 800 px
        // high at scale 0.5 gives 2.
        const float frameHalf = static_cast<float>(art.frame->height()) * frameScale / 200.0f;
        // The easel's ledge (at 168 of its 768 px from the bottom) carries the frame; its clamp
        // holds the frame's top.
        const float sy = (2.0f * frameHalf) * 100.0f / (0.72f * static_cast<float>(art.easel->height()));
        // The easel is stretched 1.3 times wider than its own proportions; the height is fixed by
        // the frame, the width isn't.
        const float sx = sy * 1.3f;
        // The height of the ledge above the easel's foot. For 768 px at sy 1 the easel is 7.68
        // high, the ledge is at 1.69 and half the height is 3.84, so the easel's centre goes 2.15
        // above the frame's lower edge.
        const float ledge = 0.22f * static_cast<float>(art.easel->height()) * sy / 100.0f;
        const float easelHalf = static_cast<float>(art.easel->height()) * sy / 200.0f;
        spriteObject("Easel", nullptr, art.easel,
                     {{c.x, c.y - frameHalf - ledge + easelHalf, c.z + 0.3f}, {0, 0, 0}, {sx, sy, 1.0f}});
        // The depths decide what covers what: the frame is 0.06 nearer than the canvas and so
        // overlaps its edge, while the easel stands 0.3 behind.
        spriteObject("CanvasFrame", nullptr, art.frame,
                     {{c.x, c.y, c.z - 0.06f}, {0, 0, 0}, {frameScale, frameScale, 1.0f}});
    } else {
        buildBoxEasel();
    }

    // The canvas. Its renderer's bounds are the canvas the aiming measures: exactly the painting.
    GameObject& surface =
        build::mesh("DrawingSurface", nullptr, PrimitiveShape::Quad, Color(0.99f, 0.98f, 0.95f),
                    {c, {0, 0, 0}, {layout::kCanvasSize, layout::kCanvasSize, 1.0f}});
    auto& collider = surface.addComponent<engine::BoxCollider>();
    // The size is in local units and is multiplied by the object's scale, so 1 by 1 covers the
    // whole canvas whatever kCanvasSize is.
    collider.size = {1.0f, 1.0f, 0.1f};
    w.drawingSurface = &surface;

    // The painting shows only where the mask is covered; same place and size as the canvas.
    GameObject& painting =
        build::object("Painting", nullptr, {c, {0, 0, 0}, {layout::kCanvasScale, layout::kCanvasScale, 1.0f}});
    // The renderer gets no sprite here; the object is passed on in w.mainImage without a picture.
    painting.addComponent<engine::SpriteRenderer>().maskInteraction =
        engine::SpriteMaskInteraction::VisibleInsideMask;
    w.mainImage = &painting;

    // The mask has a scale constant of its own. It must cover the same square as the painting, or
    // a splash would uncover a part of the picture other than the one that was hit.
    GameObject& maskObject = build::object("PaintingMask", nullptr,
                                           {c, {0, 0, 0}, {layout::kMaskScale, layout::kMaskScale, 1.0f}});
    w.spriteMask = &maskObject.addComponent<engine::SpriteMask>();
    auto& mask = maskObject.addComponent<MaskTexture>();
    mask.initial_mask = art.initialMask;
    mask.splashes = art.splashes;
    w.maskTexture = &mask;
}

// Gives `o` a particle system and its renderer, and returns the system for the caller to set up.
// The white tint leaves the texture's colours as they are. A caller that needs the renderer
// fetches it from the object, as buildConfetti does.
engine::ParticleSystem& addParticles(GameObject& o, const art::TexturePtr& texture, engine::BlendMode blend) {
    auto& particles = o.addComponent<engine::ParticleSystem>();
    auto& renderer = o.addComponent<engine::ParticleSystemRenderer>();
    renderer.material().tintProperty = engine::ParticleSystemRenderer::kTintProperty;
    renderer.material().setColor(engine::ParticleSystemRenderer::kTintProperty, Color::white());
    renderer.material().setMainTexture(texture);
    renderer.material().blend = blend;
    return particles;
}

// The painter in primitives, for content without his picture; he faces the player.
GameObject& buildBoxPainter() {
    // The figure's front is its local +z side, where the eyes are; the half turn points it at the
    // camera.
    GameObject& painter = build::object("Chibiman", nullptr, {{1.75f, 0.85f, -2.7f}, {0, 180.0f, 0}});
    // The hop clip moves the child named "Figure", so this name and level must stay the same here
    // and in the picture version. Moving the child leaves the root's place and turn alone.
    GameObject& figure = build::object("Figure", &painter);
    const Color smock(0.96f, 0.95f, 0.9f);
    build::mesh("Legs", &figure, PrimitiveShape::Cylinder, Color(0.22f, 0.26f, 0.4f),
                {{0, 0.2f, 0}, {0, 0, 0}, {0.5f, 0.4f, 0.42f}});
    build::mesh("Smock", &figure, PrimitiveShape::Cylinder, smock,
                {{0, 0.65f, 0}, {0, 0, 0}, {0.74f, 0.5f, 0.64f}});
    build::mesh("Head", &figure, PrimitiveShape::Sphere, Color(0.99f, 0.84f, 0.72f),
                {{0, 1.28f, 0}, {0, 0, 0}, {0.8f, 0.78f, 0.78f}});
    build::mesh("Beret", &figure, PrimitiveShape::Sphere, Color(0.86f, 0.22f, 0.27f),
                {{0.06f, 1.62f, 0}, {0, 0, -8.0f}, {0.82f, 0.24f, 0.82f}});
    // Runs for -1 and +1, which mirrors the eye about the middle of the face.
    for (int side = -1; side <= 1; side += 2) {
        const auto s = static_cast<float>(side);
        build::mesh("Eye", &figure, PrimitiveShape::Sphere, Color(0.1f, 0.1f, 0.14f),
                    {{0.15f * s, 1.33f, 0.36f}, {0, 0, 0}, {0.1f, 0.12f, 0.06f}});
    }
    return painter;
}

// Builds the carriage, the barrel, the muzzle burst and the painter, then ties them together
// through the Chibiman component, which receives the burst and the recoil animator. The order
// matters: those two must exist before they are handed over at the end.
void buildCannon(WorldParts& w, const SceneArt& art) {
    if (art.cannonBase) {
        // The carriage picture faces the player; the barrel comes out of its socket at the top.
        const float scale = 1.5f;
        // Half the picture's height in units. A 400 px picture gives 3, so its centre goes 2.85
        // below the pivot and its top edge ends 0.15 above it, behind the barrel.
        const float half = static_cast<float>(art.cannonBase->height()) * scale / 200.0f;
        spriteObject(
            "Cannon", nullptr, art.cannonBase,
            {{layout::kBarrelPivot.x, layout::kBarrelPivot.y - half + 0.15f, layout::kBarrelPivot.z + 0.1f},
             {0, 0, 0},
             {scale, scale, 1.0f}});
    } else {
        GameObject& cart =
            build::object("Cannon", nullptr, {{layout::kBarrelPivot.x, 0.0f, layout::kBarrelPivot.z}});
        build::mesh("Cart", &cart, PrimitiveShape::Cube, kDarkWood,
                    {{0, 2.15f, 0}, {0, 0, 0}, {1.4f, 0.6f, 2.0f}});
        for (int side = -1; side <= 1; side += 2) {
            const auto s = static_cast<float>(side);
            // A cylinder's axis is its local y; the 90 degree turn about z lays it along x, like
            // an axle, so 1.5 is the wheel's diameter and 0.22 its thickness.
            build::mesh(side < 0 ? "WheelLeft" : "WheelRight", &cart, PrimitiveShape::Cylinder, kWood,
                        {{0.88f * s, 1.75f, -0.1f}, {0, 0, 90.0f}, {1.5f, 0.22f, 1.5f}});
        }
    }

    // The barrel turns about its pivot; the recoil moves its parts back along the bore.
    // At rest it points up at the canvas's centre.
    GameObject& barrel =
        build::object("CannonBarrel", nullptr, {layout::kBarrelPivot, {-layout::kBarrelRestPitch, 0, 0}});
    GameObject& recoil = build::object("Recoil", &barrel);
    // The 90 degree turn about x lays the cylinder along the bore, which is the barrel's local z.
    // The y scale, 1.5, is therefore the tube's length. The two rings are turned the same way.
    build::mesh("Tube", &recoil, PrimitiveShape::Cylinder, kCannonBlue,
                {{0, 0, 0}, {90.0f, 0, 0}, {0.75f, 1.5f, 0.75f}});
    build::mesh("MouthRing", &recoil, PrimitiveShape::Cylinder, kGold,
                {{0, 0, 0.68f}, {90.0f, 0, 0}, {0.92f, 0.16f, 0.92f}});
    build::mesh("BackRing", &recoil, PrimitiveShape::Cylinder, kGold,
                {{0, 0, -0.5f}, {90.0f, 0, 0}, {0.86f, 0.14f, 0.86f}});
    build::mesh("Breech", &recoil, PrimitiveShape::Sphere, kCannonBlue,
                {{0, 0, -0.78f}, {0, 0, 0}, {0.62f, 0.62f, 0.62f}});
    // A sharp kick and a slower return: 0.3 back within 0.04 s, then 0.16 s to come forward. It
    // ends at 0, so the next shot starts from the rest position.
    auto kick = build::clip("Recoil", 0.2f, engine::WrapMode::Once);
    kick->addFloatTrack({"Recoil", engine::AnimatedProperty::LocalPositionZ},
                        {{0.0f, 0.0f}, {0.04f, -0.3f}, {0.2f, 0.0f}});
    auto& backfire = build::triggeredAnimator(barrel, "shoot", "Recoil", kick);
    w.cannonBarrel = &barrel;

    // The muzzle burst, tinted with each ball's colour.
    GameObject& flash = build::object("MuzzleFlash", &barrel, {{0, 0, 0.85f}});
    auto& burst = addParticles(flash, art.spark, engine::BlendMode::Alpha);
    // Stays quiet until played. With no steady rate, one play gives the ten sparks of the burst
    // and then ends.
    burst.playOnAwake = false;
    burst.looping = false;
    burst.duration = 0.2f;
    burst.rateOverTime = 0.0f;
    burst.bursts = {{0.0f, 10}};
    burst.startLifetime = {0.15f, 0.3f};
    burst.startSpeed = {2.0f, 4.0f};
    burst.startSize = {0.15f, 0.32f};
    burst.shape = engine::ParticleShape::Cone;
    burst.shapeRadius = 0.2f;
    burst.coneAngle = 30.0f;
    burst.coneDirection = {0, 0, 1};
    // Sparks already in the air don't swing along when the barrel turns.
    burst.simulationSpace = engine::SimulationSpace::World;

    // The painter who works the cannon, facing the player; the aiming turns him.
    GameObject* painter = nullptr;
    if (art.character) {
        // The picture is centred on its object, while the parts of the box painter rise from his
        // feet, so this root is placed higher, at 1.85 instead of 0.85. It needs no half turn, as
        // the sprite already faces the camera.
        painter = &build::object("Chibiman", nullptr, {{1.95f, 1.85f, -2.8f}});
        GameObject& figure = build::object("Figure", painter);
        spriteObject("Picture", &figure, art.character, {{0, 0, 0}, {0, 0, 0}, {1.25f, 1.25f, 1.0f}});
    } else {
        painter = &buildBoxPainter();
    }
    // He is squashed to 0.86 of his height at 0.06 s while rising to 0.12 at 0.09 s. Both tracks
    // end where they began, so hops don't add up to a drift.
    auto hop = build::clip("Hop", 0.18f, engine::WrapMode::Once);
    hop->addFloatTrack({"Figure", engine::AnimatedProperty::LocalScaleY},
                       {{0.0f, 1.0f}, {0.06f, 0.86f}, {0.18f, 1.0f}});
    hop->addFloatTrack({"Figure", engine::AnimatedProperty::LocalPositionY},
                       {{0.0f, 0.0f}, {0.09f, 0.12f}, {0.18f, 0.0f}});
    // The trigger has the same name as the barrel's, but it belongs to a separate animator, so
    // each of the two has to be triggered.
    build::triggeredAnimator(*painter, "shoot", "Hop", hop);
    auto& chibiman = painter->addComponent<Chibiman>();
    chibiman.shootParticleSystem = &flash;
    chibiman.backfireAnimator = &backfire;
    w.chibiman = painter;
}

void buildBallTank(WorldParts& w, const SceneArt& art) {
    const Vec3 at{-2.95f, 0.5f, -2.55f};
    // Base, lid and glass are objects of their own and not children of "BallTank", which keeps
    // that object's child list to balls. The glass spans 0.1 to 1.9 above `at`, between the top of
    // the base and the underside of the lid at 1.92.
    build::mesh("BallTankBase", nullptr, PrimitiveShape::Cube, kDarkWood,
                {at, {0, 0, 0}, {1.55f, 0.2f, 1.1f}});
    build::mesh("BallTankLid", nullptr, PrimitiveShape::Cube, kGold,
                {at + Vec3(0, 2.0f, 0), {0, 0, 0}, {1.55f, 0.16f, 1.1f}});
    GameObject& glass =
        build::mesh("BallTankGlass", nullptr, PrimitiveShape::Cube, Color(0.82f, 0.93f, 1.0f, 0.28f),
                    {at + Vec3(0, 1.0f, 0), {0, 0, 0}, {1.4f, 1.8f, 1.0f}});
    glass.getComponent<engine::MeshRenderer>()->sortingOrder = 1;  // drawn over the balls inside

    // Every direct child is a ball; they keep these colours when the painting has no small copy.
    GameObject& tank = build::object("BallTank", nullptr, {at});
    const std::array<Color, 5> palette{Color(0.95f, 0.3f, 0.35f), Color(1.0f, 0.75f, 0.2f),
                                       Color(0.3f, 0.7f, 0.4f), Color(0.3f, 0.5f, 0.95f),
                                       Color(0.7f, 0.4f, 0.9f)};
    int n = 0;
    for (int row = 0; row < 4; ++row) {
        // Three rows of three and a top row of two make 11 balls.
        const int across = row == 3 ? 2 : 3;
        for (int col = 0; col < across; ++col) {
            // Centres the row on the tank: three balls lie at -0.42, 0 and 0.42, two at -0.21 and
            // 0.21.
            const float x = (static_cast<float>(col) - static_cast<float>(across - 1) * 0.5f) * 0.42f;
            // Rows are 0.4 apart, less than a ball's 0.42 diameter. Shifting them forwards and
            // back in turn leaves about 0.47 between the centres of balls one above the other, so
            // they don't cut into each other.
            const float z = (row % 2 == 0 ? -0.12f : 0.12f);
            const Pose pose{{x, 0.32f + 0.4f * static_cast<float>(row), z}, {0, 0, 0}, {0.42f, 0.42f, 0.42f}};
            // `n` runs on across the rows, so the five colours repeat from ball 5.
            const Color color = palette[static_cast<std::size_t>(n) % palette.size()];
            const std::string name = "PaintBall" + std::to_string(n);
            GameObject* ball = nullptr;
            if (art.paintBall) {
                // The picture is 128 px: at 0.42 units it is scaled to a 0.42-unit ball.
                Pose sprite = pose;
                // For 128 px this gives about 0.328, and 128 px at that scale is 0.42 units. Other
                // picture sizes come out at the same ball size.
                sprite.scale = Vec3(0.42f * 100.0f / static_cast<float>(art.paintBall->width()));
                ball = &spriteObject(name, &tank, art.paintBall, sprite);
                ball->getComponent<engine::SpriteRenderer>()->material().setColor("_Color", color);
            } else {
                ball = &build::mesh(name, &tank, PrimitiveShape::Sphere, color, pose);
            }
            // Fetched through the base class, so this one line serves both the sprite and the
            // sphere.
            ball->getComponent<engine::Renderer>()->material().emissionProperty = "_EmissiveColor";
            ball->addComponent<PaintBall>();
            ++n;
        }
    }
    w.paintBallTank = &tank;
}

// Four sprays at the canvas's corners, 0.8 outside its sides. The left ones lean right and the
// right ones lean left, so the confetti cross in front of the painting.
void buildConfetti(WorldParts& w, const SceneArt& art) {
    struct Spray {
        Vec3 position;
        Vec3 direction;
        Color low;
        Color high;
    };
    const Vec3 c = layout::kCanvasCenter;
    const float half = layout::kCanvasSize * 0.5f;
    const std::array<Spray, 4> sprays{{
        {{c.x - half - 0.8f, c.y - half, 17.2f},
         {0.3f, 1.0f, 0.0f},
         Color(1.0f, 0.25f, 0.3f),
         Color(1.0f, 0.85f, 0.2f)},
        {{c.x + half + 0.8f, c.y - half, 17.2f},
         {-0.3f, 1.0f, 0.0f},
         Color(0.2f, 0.5f, 1.0f),
         Color(0.3f, 0.95f, 0.9f)},
        {{c.x - half - 0.8f, c.y + half, 17.2f},
         {0.6f, 0.7f, 0.0f},
         Color(0.3f, 0.9f, 0.35f),
         Color(1.0f, 0.95f, 0.3f)},
        {{c.x + half + 0.8f, c.y + half, 17.2f},
         {-0.6f, 0.7f, 0.0f},
         Color(0.95f, 0.3f, 0.9f),
         Color(1.0f, 0.6f, 0.2f)},
    }};
    // The same index picks the spray, its texture and its place in w.confetti, so the three must
    // keep matching lengths. The object names count from 1.
    for (std::size_t i = 0; i < sprays.size(); ++i) {
        GameObject& o =
            build::object("ConfettiParticleSystem" + std::to_string(i + 1), nullptr, {sprays[i].position});
        auto& p = addParticles(o, art.confetti[i], engine::BlendMode::Alpha);
        // The confetti fly in front of the canvas, its frame and the clouds, but a burst spread
        // high up has its centre as far off as the canvas: drawn after them whatever the spread.
        o.getComponent<engine::ParticleSystemRenderer>()->sortingFudge = -4.0f;
        p.duration = 2.0f;
        p.looping = true;
        p.playOnAwake = true;
        p.startLifetime = {2.2f, 3.2f};
        p.startSpeed = {7.0f, 11.0f};
        p.startSize = {0.16f, 0.3f};
        p.startColor = {sprays[i].low, sprays[i].high};
        p.gravityModifier = 0.55f;
        p.rateOverTime = 18.0f;
        p.bursts = {{0.0f, 45}};
        p.shape = engine::ParticleShape::Cone;
        p.shapeRadius = 0.4f;
        p.coneAngle = 22.0f;
        p.coneDirection = sprays[i].direction;
        p.simulationSpace = engine::SimulationSpace::World;
        // Room to spare: two bursts alive together make 90, and 18 a second over the longest life
        // of 3.2 s adds about 58, some 148 in all.
        p.maxParticles = 400;
        // Switched off once fully set up. With playOnAwake set, switching the object on is what
        // starts the spray.
        o.setActive(false);
        w.confetti[i] = &o;
    }
}

// A sound object: switched on, it plays its clip once.
GameObject* soundObject(const std::string& name, const std::string& clip) {
    GameObject& o = build::object(name, nullptr);
    auto& source = o.addComponent<engine::AudioSource>();
    o.addComponent<SoundChannel>().kind = SoundKind::Effects;
    // The name is completed to a path without a file extension: "success" becomes "Audio/success".
    source.clip = engine::AudioModule::loadClip("Audio/" + clip);
    source.playOnAwake = true;
    o.setActive(false);
    return &o;
}

// The music differs from the four effects: its object stays on, it has no clip yet and it doesn't
// start by itself. Hence w.music holds the source to be controlled, while the effects are kept as
// objects to switch on.
void buildSounds(WorldParts& w) {
    GameObject& music = build::object("Music", nullptr);
    auto& source = music.addComponent<engine::AudioSource>();
    music.addComponent<SoundChannel>().kind = SoundKind::Music;
    source.playOnAwake = false;
    w.music = &source;
    w.successSound = soundObject("SuccessSound", "success");
    w.failureSound = soundObject("FailureSound", "failure");
    w.dropSound = soundObject("DropSound", "drop");
    w.fireworksSound = soundObject("FireworksSound", "fireworks");
}

}  // namespace

// Each builder fills its own fields of `w` and none reads what another wrote; the backdrop leaves
// nothing there. A new part that others must reach needs a field set in its builder.
WorldParts buildWorld(const SceneArt& art) {
    WorldParts w;
    w.camera = &buildCamera();
    buildBackdrop(art);
    buildEasel(w, art);
    buildCannon(w, art);
    buildBallTank(w, art);
    buildConfetti(w, art);
    buildSounds(w);
    return w;
}

}  // namespace app

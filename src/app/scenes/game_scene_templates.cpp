// The object templates of the game scene: the paint ball in flight, the splash burst, the locator
// and the two kinds of clouds that birds carry across the scene.
#include <string>

#include "app/scenes/game_scene.h"
#include "app/scenes/game_scene_parts.h"
#include "app/scenes/lifetime.h"
#include "app/scenes/scene_building.h"
#include "app/scenes/shot_statistics.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/particle_system_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/bullet.h"
#include "gameplay/cloud.h"
#include "gameplay/splash_particles.h"

namespace app {
namespace {

using build::Pose;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

// The factory may run long after this function has returned, so it captures `tally` by value
// instead of the `statistics` parameter. The balls it builds thus report to the same counters.
engine::ObjectTemplate bulletTemplate(ShotStatistics& statistics) {
    const engine::Ref<ShotStatistics> tally = &statistics;
    return {"Bullet", [tally]() -> GameObject& {
                const float d = layout::kBallDiameter;
                GameObject& ball = build::mesh("Bullet", nullptr, engine::PrimitiveShape::Sphere,
                                               Color::white(), {{0, 0, 0}, {0, 0, 0}, {d, d, d}});
                auto& body = ball.addComponent<engine::Rigidbody>();
                // Without gravity the ball isn't pulled off its line of flight, so aiming needs no
                // allowance for a drop.
                body.useGravity = false;
                auto& collider = ball.addComponent<engine::SphereCollider>();
                collider.layer = layout::kBallLayer;
                ball.addComponent<Bullet>();
                ball.addComponent<ShotReporter>().statistics = tally;
                ball.addComponent<Lifetime>().seconds = layout::kBallLifetime;
                return ball;
            }};
}

// A single puff of droplets. The factory captures a copy of the texture pointer and no reference
// to `art`.
engine::ObjectTemplate splashParticlesTemplate(const SceneArt& art) {
    const art::TexturePtr dot = art.droplet;
    return {"SplashParticles", [dot]() -> GameObject& {
                GameObject& o = build::object("SplashParticles", nullptr);
                auto& p = o.addComponent<engine::ParticleSystem>();
                p.playOnAwake = true;
                p.looping = false;
                p.duration = 0.8f;
                // No steady stream: the 16 droplets come from the burst at time 0. The
                // longest-lived lasts 0.7 s, so the last is gone before the 0.8 s duration ends.
                p.rateOverTime = 0.0f;
                p.bursts = {{0.0f, 16}};
                p.startLifetime = {0.35f, 0.7f};
                p.startSpeed = {2.5f, 6.0f};
                p.startSize = {0.2f, 0.45f};
                p.gravityModifier = 0.6f;
                // Towards the camera: the canvas is right behind.
                p.shape = engine::ParticleShape::Cone;
                p.coneDirection = {0, 0, -1};
                p.coneAngle = 70.0f;
                p.shapeRadius = 0.15f;
                p.simulationSpace = engine::SimulationSpace::World;
                auto& renderer = o.addComponent<engine::ParticleSystemRenderer>();
                renderer.material().tintProperty = engine::ParticleSystemRenderer::kTintProperty;
                renderer.material().setColor(engine::ParticleSystemRenderer::kTintProperty, Color::white());
                renderer.material().setMainTexture(dot);
                o.addComponent<SplashParticles>();
                return o;
            }};
}

// A marker of two sprites under one root: the halo pulses while the core keeps its size. Moving
// the root moves both, as the clip touches just the halo's scale.
engine::ObjectTemplate locatorTemplate(const SceneArt& art) {
    const art::TexturePtr ring = art.locator;
    const art::TexturePtr dot = art.softDot;
    return {"Locator", [ring, dot]() -> GameObject& {
                GameObject& o = build::object("Locator", nullptr, {{0, 0, layout::kLocatorZ}});
                GameObject& halo = build::object("Halo", &o, {{0, 0, 0}, {0, 0, 0}, {1.2f, 1.2f, 1.0f}});
                auto& haloSprite = halo.addComponent<engine::SpriteRenderer>();
                haloSprite.sprite = art::wholeSprite(ring);
                haloSprite.color = Color(1.0f, 0.3f, 0.4f, 0.95f);
                // Smaller z is nearer the camera, so the 0.01 step puts the core in front of the
                // halo.
                GameObject& core = build::object("Core", &o, {{0, 0, -0.01f}, {0, 0, 0}, {0.5f, 0.5f, 1.0f}});
                auto& coreSprite = core.addComponent<engine::SpriteRenderer>();
                coreSprite.sprite = art::wholeSprite(dot);
                coreSprite.color = Color(1.0f, 0.9f, 0.3f, 0.9f);
                // The loop ends on the scale it starts with, 1.1, so it repeats without a jump;
                // the peak of 1.5 comes halfway, at 0.4 s. The track finds its target by name, so
                // "Halo" must match the child built above.
                auto pulse = build::clip("Pulse", 0.8f, engine::WrapMode::Loop);
                pulse->addVectorTrack({"Halo", engine::AnimatedProperty::LocalScale},
                                      {{0.0f, Vec3(1.1f, 1.1f, 1.0f)},
                                       {0.4f, Vec3(1.5f, 1.5f, 1.0f)},
                                       {0.8f, Vec3(1.1f, 1.1f, 1.0f)}},
                                      engine::Interpolation::EaseInOut);
                build::playingAnimator(o, "Pulse", pulse);
                return o;
            }};
}

// A cloud carried by two birds from one side of the scene to the other. `direction` is +1 for left
// to right. The root takes the level's height; its own clip moves only its x.
engine::ObjectTemplate birdTemplate(const std::string& name, float direction, const SceneArt& art) {
    const art::TexturePtr cloudTexture = art.cloud;
    const art::TexturePtr birdTexture = direction > 0.0f ? art.birdLeftToRight : art.birdRightToLeft;
    const std::vector<art::TexturePtr> splashes = art.cloudSplashes;
    // `[=]` copies the name, the direction, the texture pointers and the splash list into the
    // factory; `art` isn't used inside and so isn't captured.
    return {
        name, [=]() -> GameObject& {
            // Direction +1 starts at -kCloudStartX, on the left; -1 starts at +kCloudStartX, on
            // the right.
            const float startX = -direction * layout::kCloudStartX;
            GameObject& root = build::object(
                name, nullptr,
                {{startX, 0, layout::kCloudZ}, {0, 0, 0}, {layout::kCloudScale, layout::kCloudScale, 1.0f}});

            // Every cloud paints a copy of its own, so a new cloud comes in clean.
            GameObject& sprite = build::object("CloudSprite", &root);
            auto& renderer = sprite.addComponent<engine::SpriteRenderer>();
            renderer.sprite = art::wholeSprite(art::copyOf(cloudTexture));
            auto& box = sprite.addComponent<engine::BoxCollider>();
            if (cloudTexture) {
                // Pixels become local units, then the box is cut to 90% of the width and 70% of
                // the height, so a shot at the picture's outer margin passes by. With no texture
                // the box keeps its default size.
                box.size = {static_cast<float>(cloudTexture->width()) / Cloud::kPixelsPerUnit * 0.9f,
                            static_cast<float>(cloudTexture->height()) / Cloud::kPixelsPerUnit * 0.7f, 0.4f};
            }

            // The flock flies ahead of the cloud: for +1 it is 1.5 local units to the right, for
            // -1 as far to the left. BirdB is a further 0.8 ahead and 0.3 higher than BirdA.
            GameObject& flock = build::object("Birds", &root, {{direction * 1.5f, 1.2f, -0.05f}});
            for (int i = 0; i < 2; ++i) {
                const float offset = static_cast<float>(i) * 0.8f;
                GameObject& bird = build::object(
                    i == 0 ? "BirdA" : "BirdB", &flock,
                    {{direction * offset, 0.3f * static_cast<float>(i), 0}, {0, 0, 0}, {0.7f, 0.7f, 1.0f}});
                auto& b = bird.addComponent<engine::SpriteRenderer>();
                b.sprite = art::wholeSprite(birdTexture);
                b.flipX = direction < 0.0f;
            }
            // Ping-pong plays the 0.35 s clip forwards, then backwards: a full wingbeat takes 0.7
            // s. BirdA shrinks from 0.7 to 0.3 while BirdB grows from 0.35 to 0.7, so the two beat
            // in opposite time.
            auto flap = build::clip("Flap", 0.35f, engine::WrapMode::PingPong);
            flap->addFloatTrack({"BirdA", engine::AnimatedProperty::LocalScaleY},
                                {{0.0f, 0.7f}, {0.35f, 0.3f}});
            flap->addFloatTrack({"BirdB", engine::AnimatedProperty::LocalScaleY},
                                {{0.0f, 0.35f}, {0.35f, 0.7f}});
            // This animator sits on the flock, so its tracks name direct children, and the
            // flapping runs apart from the root's flight.
            build::playingAnimator(flock, "Flap", flap);

            auto& cloud = root.addComponent<Cloud>();
            cloud.spriteObject = &sprite;
            cloud.splashes = splashes;

            auto flight = build::clip("Flight", layout::kCloudFlightSeconds, engine::WrapMode::Once);
            flight->addFloatTrack({"", engine::AnimatedProperty::LocalPositionX},
                                  {{0.0f, startX}, {layout::kCloudFlightSeconds, -startX}});
            // The event lies on the clip's last moment, when the cloud has reached -startX on the
            // far side. It is bound by this string, so a handler that is renamed must be renamed
            // here too.
            flight->addEvent(layout::kCloudFlightSeconds, "onAnimationComplete");
            build::playingAnimator(root, "Flight", flight);
            return root;
        }};
}

}  // namespace

// Makes the recipes; no scene object is built until a template's factory runs. The two bird
// templates share one recipe, mirrored by the sign of the direction.
Templates makeTemplates(const SceneArt& art, ShotStatistics& statistics) {
    Templates t;
    t.bullet = bulletTemplate(statistics);
    t.splashParticles = splashParticlesTemplate(art);
    t.locator = locatorTemplate(art);
    t.birdLR = birdTemplate("BirdLR", 1.0f, art);
    t.birdRL = birdTemplate("BirdRL", -1.0f, art);
    return t;
}

}  // namespace app

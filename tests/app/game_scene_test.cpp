// The assembled game scene: every reference the level and its aiming need, a layout in which the
// canvas is in view ahead of the barrel and the painting, its mask and the canvas coincide, and
// the templates, sounds and animations the level drives.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/particle_system_renderer.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/catalog/song_button.h"
#include "gameplay/bullet.h"
#include "gameplay/chibiman.h"
#include "gameplay/cloud.h"
#include "gameplay/paint_ball.h"
#include "gameplay/splash_particles.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class GameSceneTest : public sctest::AppTest {};

TEST_F(GameSceneTest, EveryReferenceOfTheLevelIsSet) {
    GameViewController& l = startScene();
    // Each reference is turned into a truth value next to its name, so one run lists all that are
    // unset instead of stopping at the first. A reference added to the level has to be added here
    // by hand.
    const std::vector<std::pair<const char*, bool>> references{
        {"lightSource", bool(l.lightSource)},
        {"maskTexture", bool(l.maskTexture)},
        {"spriteMask", bool(l.spriteMask)},
        {"mainImage", bool(l.mainImage)},
        {"percentCoveredText", bool(l.percentCoveredText)},
        {"joystick", bool(l.joystick)},
        {"crosshair", bool(l.crosshair)},
        {"chibiman", bool(l.chibiman)},
        {"bulletTemplate", bool(l.bulletTemplate)},
        {"splashParticlesTemplate", bool(l.splashParticlesTemplate)},
        {"locatorTemplate", bool(l.locatorTemplate)},
        {"birdLRTemplate", bool(l.birdLRTemplate)},
        {"birdRLTemplate", bool(l.birdRLTemplate)},
        {"inputManager", bool(l.inputManager)},
        {"musicSource", bool(l.musicSource)},
        {"paintBallTank", bool(l.paintBallTank)},
        {"confettiParticleSystem1", bool(l.confettiParticleSystem1)},
        {"confettiParticleSystem2", bool(l.confettiParticleSystem2)},
        {"confettiParticleSystem3", bool(l.confettiParticleSystem3)},
        {"confettiParticleSystem4", bool(l.confettiParticleSystem4)},
        {"instructionsPanel", bool(l.instructionsPanel)},
        {"instructionsImage", bool(l.instructionsImage)},
        {"instructionsHand", bool(l.instructionsHand)},
        {"successSound", bool(l.successSound)},
        {"failureSound", bool(l.failureSound)},
        {"dropSound", bool(l.dropSound)},
        {"fireworksSound", bool(l.fireworksSound)},
        {"scoreOverlay", bool(l.scoreOverlay)},
        {"homeButton", bool(l.homeButton)},
        {"retryButton", bool(l.retryButton)},
        {"resultButton", bool(l.resultButton)},
        {"nextSongButton", bool(l.nextSongButton)},
        {"nextSongLabel", bool(l.nextSongLabel)},
    };
    for (const auto& [name, set] : references) EXPECT_TRUE(set) << name << " should be set by the scene";

    // The aiming holds references of its own, apart from the level's, even where the names match,
    // as with the joystick and the chibiman.
    const GameInputManager& aiming = *l.inputManager.get();
    const std::vector<std::pair<const char*, bool>> aimingReferences{
        {"camera", bool(aiming.camera)},
        {"joystick", bool(aiming.joystick)},
        {"drawingSurface", bool(aiming.drawingSurface)},
        {"cannonBarrel", bool(aiming.cannonBarrel)},
        {"crossHair", bool(aiming.crossHair)},
        {"canvas", bool(aiming.canvas)},
        {"chibiman", bool(aiming.chibiman)},
    };
    for (const auto& [name, set] : aimingReferences)
        EXPECT_TRUE(set) << "aiming's " << name << " should be set";
}

TEST_F(GameSceneTest, ReferencedObjectsCarryWhatTheLevelUses) {
    GameViewController& l = startScene();
    // One frame lets the scene's components start before they are looked at.
    frames(1);
    EXPECT_NE(l.lightSource->getComponent<engine::Animator>(), nullptr)
        << "the light source dims by its animator";
    // This reference is to the text component, so its object has to be asked for the animator; the
    // light source and the panel are referenced as objects.
    EXPECT_NE(l.percentCoveredText->gameObject().getComponent<engine::Animator>(), nullptr);
    EXPECT_NE(l.instructionsPanel->getComponent<engine::Animator>(), nullptr);
    EXPECT_NE(l.chibiman->getComponent<Chibiman>(), nullptr);
    EXPECT_NE(l.chibiman->getComponent<engine::Animator>(), nullptr);
    EXPECT_NE(l.mainImage->getComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(l.homeButton->getComponent<engine::Button>(), nullptr);
    EXPECT_NE(l.retryButton->getComponent<engine::Button>(), nullptr);
    // The argument includes children that are switched off, which matters because the result
    // button itself starts switched off, as checked below.
    EXPECT_NE(l.resultButton->getComponentInChildren<engine::Text>(true), nullptr);
    EXPECT_NE(l.nextSongButton->getComponent<SongButton>(), nullptr);
    EXPECT_NE(l.nextSongButton->getComponent<engine::Animator>(), nullptr);
    EXPECT_NE(l.nextSongButton->getComponentInChildren<engine::Button>(true), nullptr);
    // Without a ball in the tank the loop below would check nothing and still pass.
    ASSERT_GT(l.paintBallTank->transform().childCount(), 0);
    for (engine::Transform* child : l.paintBallTank->transform().children()) {
        EXPECT_NE(child->gameObject().getComponent<PaintBall>(), nullptr) << child->gameObject().name();
    }
    // The result screen waits switched off; the sounds and confetti wait switched off.
    for (const auto* part :
         {&l.scoreOverlay, &l.homeButton, &l.retryButton, &l.resultButton, &l.nextSongButton,
          &l.nextSongLabel, &l.successSound, &l.failureSound, &l.dropSound, &l.fireworksSound,
          &l.confettiParticleSystem1, &l.confettiParticleSystem2, &l.confettiParticleSystem3,
          &l.confettiParticleSystem4}) {
        // The result screen's six parts, the four sounds and the four confetti systems share one
        // reference type, so one loop over their addresses covers all 14.
        EXPECT_FALSE(part->get()->activeSelf()) << part->get()->name() << " should start switched off";
    }
    // The level plays these by switching their objects on, which works only with both halves of
    // the rule: off at the start, as checked above, and set to play on waking.
    for (const auto* sound : {&l.successSound, &l.failureSound, &l.dropSound, &l.fireworksSound}) {
        const auto* source = sound->get()->getComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr) << sound->get()->name();
        EXPECT_TRUE(source->playOnAwake) << sound->get()->name() << " plays when switched on";
    }
    EXPECT_FALSE(l.musicSource->playOnAwake) << "the music starts with the first touch";
}

// The aiming maps fractions of the canvas's renderer bounds onto the mask, and the painting shows
// through the mask: all three must cover the same rectangle.
TEST_F(GameSceneTest, PaintingMaskAndCanvasCoincide) {
    GameViewController& l = startScene();
    frames(1);
    const auto* surface = l.inputManager->drawingSurface->getComponent<engine::Renderer>();
    const auto* painting = l.mainImage->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(surface, nullptr);
    // Both parts are needed: the painting's bounds are compared below, and they mean nothing
    // without a sprite.
    ASSERT_TRUE(painting && painting->sprite) << "the level shows its 1024-pixel painting";
    ASSERT_TRUE(l.spriteMask->sprite) << "the level gives the mask its sprite";
    // The canvas is the measure for the other two, since the aiming works in fractions of its
    // bounds. On a canvas 10 wide, a mask 9 wide would put a splash aimed at the right edge half a
    // unit off.
    const engine::Bounds canvas = surface->bounds();
    for (const auto& [name, bounds] :
         {std::pair{"painting", painting->bounds()}, std::pair{"mask", l.spriteMask->bounds()}}) {
        EXPECT_NEAR(bounds.center.x, canvas.center.x, 1e-4f) << name;
        EXPECT_NEAR(bounds.center.y, canvas.center.y, 1e-4f) << name;
        EXPECT_NEAR(bounds.size.x, canvas.size.x, 1e-4f) << name;
        EXPECT_NEAR(bounds.size.y, canvas.size.y, 1e-4f) << name;
        // Depth gets a wider tolerance than the other axes, so the layers may lie slightly in
        // front of one another.
        EXPECT_NEAR(bounds.center.z, canvas.center.z, 0.1f) << name << " lies on the canvas";
    }
    // The comparisons above are relative and would pass if all three had the same wrong size; this
    // ties them to the layout.
    EXPECT_FLOAT_EQ(canvas.size.x, app::layout::kCanvasSize);
    EXPECT_FLOAT_EQ(canvas.size.y, app::layout::kCanvasSize);
}

TEST_F(GameSceneTest, CanvasIsInViewAheadOfTheRestingBarrel) {
    GameViewController& l = startScene();
    frames(1);
    const GameInputManager& aiming = *l.inputManager.get();
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The corners below are checked for this shape of screen, 0.5625 wide for each unit of height;
    // a narrower one shows less at the sides.
    EXPECT_NEAR(camera->aspect(), 9.0f / 16.0f, 1e-3f) << "a portrait screen";
    const Vec3 c = aiming.canvasCenter;
    const float hw = aiming.canvasWidth * 0.5f;
    const float hh = aiming.canvasHeight * 0.5f;
    // The canvas is a flat rectangle, so when its four corners are in view everything between them
    // is too.
    for (const Vec3& corner :
         {c + Vec3(-hw, -hh, 0), c + Vec3(hw, -hh, 0), c + Vec3(-hw, hh, 0), c + Vec3(hw, hh, 0)}) {
        // Viewport positions run from 0 to 1 across the screen. The depth must be checked as well,
        // because a point behind the camera can also come out between 0 and 1.
        const Vec3 v = camera->worldToViewportPoint(corner);
        EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0)
            << "canvas corner " << engine::toText(corner) << " at viewport " << engine::toText(v);
    }
    // The unturned barrel aims at the canvas's centre: it rests tilted up (the canvas stands high
    // so the flying props are in reach), not turned sideways.
    frames(2);  // the aim of a physics step
    const Vec3 rest = aiming.restingBarrelEulerAngles;
    // Angles are read from 0 to 360, so an upward tilt, which is negative, appears as 360 less the
    // pitch: a tilt of 10 degrees reads 350.
    EXPECT_NEAR(rest.x, 360.0f - app::layout::kBarrelRestPitch, 1e-3f);
    EXPECT_NEAR(rest.y, 0.0f, 1e-3f);
    EXPECT_GT(aiming.barrelToCanvasDistance, 8.0f);
    const Vec3 d = aiming.getCurrentAimingDirection();
    // Follows the aim from the muzzle to the canvas's plane: the bracket is the distance along the
    // aim at which z equals the canvas's. With the muzzle at z 0, the canvas at z 20 and d.z 0.8
    // that is 25 units. A straight line is right because the balls fly without gravity.
    const Vec3 landing = app::layout::kMuzzle + d * ((c.z - app::layout::kMuzzle.z) / d.z);
    // Sideways, anywhere on the canvas will do.
    EXPECT_LT(std::fabs(landing.x - c.x), hw) << "a ball at rest lands on the canvas";
    // Upwards the limit is a twentieth of half the height, 0.25 on a canvas 10 high, so a changed
    // canvas height or muzzle needs a matching rest pitch.
    EXPECT_LT(std::fabs(landing.y - c.y), hh * 0.05f) << "near its centre";
    // Clouds sent at the lowest height of each kind cross the view, in front of the canvas.
    for (float height : {5.0f, 12.0f}) {
        // Taken at the canvas's middle in x, so this tells whether the height is in view, not
        // where the flight begins or ends.
        const Vec3 v = camera->worldToViewportPoint({c.x, height, app::layout::kCloudZ});
        EXPECT_TRUE(v.y > 0 && v.y < 1) << "a cloud at height " << height << " shows at viewport y " << v.y;
    }
    // With the next line this puts the clouds between the muzzle and the canvas, where a ball on
    // its way can meet them.
    EXPECT_LT(app::layout::kCloudZ, c.z);
    EXPECT_GT(app::layout::kCloudZ, app::layout::kMuzzle.z);
}

TEST_F(GameSceneTest, CloudTemplatesCrossTheSceneAndRemoveThemselves) {
    GameViewController& l = startScene();
    frames(1);
    // The last value is the sign of the flight along x, so that one set of checks serves both
    // birds.
    for (const auto& [name, bird, direction] :
         {std::tuple{"birdLR", &l.birdLRTemplate, 1.0f}, std::tuple{"birdRL", &l.birdRLTemplate, -1.0f}}) {
        GameObject* prop = bird->instantiate();
        ASSERT_NE(prop, nullptr) << name;
        // The reference turns false once the object is destroyed, while the plain pointer would
        // dangle; after the flight only the reference may be asked.
        const engine::Ref<GameObject> ref = prop;
        ASSERT_NE(prop->getComponent<Cloud>(), nullptr) << name << " carries a Cloud";
        const auto* box = prop->getComponentInChildren<engine::BoxCollider>();
        // The collider sits exactly one level below the Cloud. Another object put between them
        // would break the step from the touched object to its parent.
        ASSERT_NE(box, nullptr) << name << " has a collider below its Cloud";
        EXPECT_EQ(box->gameObject().transform().parent(), &prop->transform())
            << name << ": the touched object's parent must carry the Cloud";
        // Read before the move, so that x and z stay the template's own and only the height
        // changes.
        const Vec3 start = prop->transform().position();
        prop->transform().setPosition({start.x, 7.0f, start.z});  // as the level does
        seconds(2.0f);
        ASSERT_TRUE(ref) << name;
        const Vec3 flying = prop->transform().position();
        // The sign makes progress positive for both: a bird going from x 10 to x 4 with direction
        // -1 has come 6 units its way.
        EXPECT_GT((flying.x - start.x) * direction, 1.0f) << name << " flies its way";
        // Compared with the height that was set, so the flight must leave y alone; one that wrote
        // the whole position would put the bird back at the template's height.
        EXPECT_FLOAT_EQ(flying.y, 7.0f) << name << " keeps the height the level gave it";
        EXPECT_FLOAT_EQ(flying.z, start.z);
        // Comes on top of the two seconds already flown, which leaves that much to spare for the
        // removal.
        seconds(app::layout::kCloudFlightSeconds);
        EXPECT_FALSE(ref) << name << " removes itself at the end of its flight";
    }
}

TEST_F(GameSceneTest, BallTemplateFliesWithoutGravityAndExpires) {
    GameViewController& l = startScene();
    frames(1);
    // High above the scene, so that nothing is in the way.
    GameObject* ball = l.bulletTemplate.instantiate({0, 30, 0});
    ASSERT_NE(ball, nullptr);
    // Tells later whether the ball still exists, without touching the pointer to it.
    const engine::Ref<GameObject> ref = ball;
    auto* body = ball->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    EXPECT_NE(ball->getComponent<engine::SphereCollider>(), nullptr);
    EXPECT_NE(ball->getComponent<Bullet>(), nullptr);
    ASSERT_NE(ball->getComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(ball->getComponent<engine::MeshRenderer>()->shape(), engine::PrimitiveShape::Sphere);
    // The canvas lies towards larger z, so this sends the ball backwards and its end can only come
    // from its lifetime, not from a hit.
    body->setVelocity({0, 0, -70});  // away from everything
    seconds(1.0f);
    // Stops here if the ball is already gone, because the next line uses the plain pointer.
    ASSERT_TRUE(ref);
    // Under ordinary gravity of 9.81 the ball would have dropped about 4.9 units in this second.
    EXPECT_NEAR(ball->transform().position().y, 30.0f, 1e-3f) << "no gravity";
    // The full lifetime is added to the second already flown, so the ball is past its end by one
    // second.
    seconds(app::layout::kBallLifetime);
    EXPECT_FALSE(ref) << "a ball that flies past everything is removed";
}

TEST_F(GameSceneTest, SplashBurstTakesTheTintAndVanishes) {
    GameViewController& l = startScene();
    frames(1);
    GameObject* burst = l.splashParticlesTemplate.instantiate({0, 0, 18});
    ASSERT_NE(burst, nullptr);
    const engine::Ref<GameObject> ref = burst;
    EXPECT_NE(burst->getComponent<SplashParticles>(), nullptr);
    // Looked for among the children too, and also where they are switched off, so the renderer
    // need not sit on the burst's own object.
    auto* renderer = burst->getComponentInChildren<engine::ParticleSystemRenderer>(true);
    ASSERT_NE(renderer, nullptr);
    // The tint reaches the particles through a property found by name, so the material has to use
    // the name the renderer defines.
    EXPECT_EQ(renderer->material().tintProperty, engine::ParticleSystemRenderer::kTintProperty);
    EXPECT_TRUE(renderer->material().hasProperty("_TintColor")) << "the burst's material has \"_TintColor\"";
    const auto* particles = burst->getComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // No frame has run since the burst was made, so the particles must already come with the
    // instantiation.
    EXPECT_GT(particles->particleCount(), 0) << "the burst comes out at once";
    // The limit for the whole burst: its last particle must have gone and the object been removed
    // within 1.5 s.
    seconds(1.5f);
    EXPECT_FALSE(ref) << "the burst removes itself once its particles are gone";
}

TEST_F(GameSceneTest, AnimatorsAnswerTheLevelsTriggers) {
    GameViewController& l = startScene();
    frames(1);
    auto* dim = l.lightSource->getComponent<engine::Animator>();
    const auto* overlay = l.lightSource->getComponent<engine::Image>();
    ASSERT_TRUE(dim && overlay);
    // The overlay starts fully transparent, so the darkness measured later comes from the trigger.
    EXPECT_FLOAT_EQ(overlay->color.a, 0.0f);
    // Only set here; it plays during the same 1.5 s as the percentage's move below.
    dim->setTrigger("dim");

    auto* percentage = l.percentCoveredText->gameObject().getComponent<engine::Animator>();
    ASSERT_NE(percentage, nullptr);
    // Read before the trigger, as the place from which the move is measured.
    const Vec3 top = l.percentCoveredText->transform().localPosition();
    percentage->setTrigger("animateCenterAndPulse");
    seconds(1.5f);
    EXPECT_GT(overlay->color.a, 0.2f) << "\"dim\" darkens the scene";
    EXPECT_LT(l.percentCoveredText->transform().localPosition().y, top.y - 100.0f)
        << "the percentage moves onto the result card";
    // The move has ended by now and gone over into the pulse by itself, without a second trigger.
    EXPECT_EQ(percentage->currentStateName(), "Pulse");

    // Sent while the text is pulsing, so this also shows that the animator can leave that state
    // for the plain centred one.
    percentage->setTrigger("animateCenter");
    seconds(1.0f);
    EXPECT_EQ(percentage->currentStateName(), "Center");
    for (const auto& [object, trigger] :
         {std::pair{&l.chibiman, "shoot"}, std::pair{&l.instructionsPanel, "endOfGame"},
          std::pair{&l.nextSongButton, "click"}}) {
        auto* animator = object->get()->getComponent<engine::Animator>();
        // The state is compared only with what it was before, so renaming a state does not break
        // this check, but a trigger the animator does not know does.
        const std::string before = animator->currentStateName();
        animator->setTrigger(trigger);
        // The next-song button starts switched off. Its trigger is set first and has to last until
        // the object is on and its animator runs.
        object->get()->setActive(true);
        frames(2);
        EXPECT_NE(animator->currentStateName(), before)
            << object->get()->name() << " takes \"" << trigger << "\"";
    }
}

}  // namespace

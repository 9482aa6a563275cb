// The pilot with a cloud held still right on the straight path to the middle of the canvas: a
// ball aimed there would paint the cloud, yet every ball the pilot fires flies around it to the
// canvas; once it is put aside the painting is finished.
#include <string>

#include "app/pilot/autoplay_pilot.h"
#include "app/scenes/game_scene.h"
#include "app/scenes/shot_statistics.h"
#include "app_fixture.h"
#include "engine/animation/animator.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/bullet.h"
#include "gameplay/game_input_manager.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class PilotCloudTest : public sctest::AppTest {
protected:
    app::AutoplayPilot& pilot() {
        GameObject* o = GameObject::find("AutoplayPilot");
        if (!o || !o->getComponent<app::AutoplayPilot>()) throw std::runtime_error("no pilot in the scene");
        return *o->getComponent<app::AutoplayPilot>();
    }
    const app::ShotStatistics& shots() { return *level().gameObject().getComponent<app::ShotStatistics>(); }
    // The ball's straight flight with the joystick at rest, as the level fires it.
    Vec3 centreShot() { return level().inputManager->aimingDirectionFor(0.0f, 0.0f) * 70.0f; }
    // A cloud held still where that flight crosses the clouds' depth.
    engine::Ref<GameObject> holdCloudOnThePath() {
        GameObject* cloud = level().birdRLTemplate.instantiate();
        if (!cloud) throw std::runtime_error("no cloud template");
        for (auto* animator : cloud->getComponentsInChildren<engine::Animator>()) animator->setEnabled(false);
        const Vec3 v = centreShot();
        const Vec3& from = app::layout::kMuzzle;
        const float t = (app::layout::kCloudZ - from.z) / v.z;
        cloud->transform().setPosition({from.x + v.x * t, from.y + v.y * t, app::layout::kCloudZ});
        return cloud;
    }
    // Fires one ball along the centre flight, as the level does, and waits for it to land.
    void fireAtTheCentre() {
        GameObject* ball = level().bulletTemplate.instantiate(app::layout::kMuzzle);
        ASSERT_NE(ball, nullptr);
        const engine::Ref<GameObject> ref = ball;
        ball->getComponent<Bullet>()->gameDelegate = &level();
        ball->getComponent<engine::Rigidbody>()->setVelocity(centreShot());
        ASSERT_TRUE(engine().runUntil([&] { return !ref; }, 120)) << "the ball lands";
    }
};

TEST_F(PilotCloudTest, ThePilotSteersItsBallsAroundACloudInTheirPath) {
    startScene(true);
    frames(2);
    ASSERT_FALSE(level().instructionsMode) << "the pilot started the song";
    const engine::Ref<GameObject> cloud = holdCloudOnThePath();
    frames(1);
    ASSERT_EQ(pilot().clouds().flyers().size(), 1u) << "the pilot sees the cloud";
    EXPECT_TRUE(pilot().clouds().blocks({app::layout::kMuzzle, centreShot(), 0.0f, 0.0}))
        << "the flight to the middle of the canvas crosses it";

    // The thumb rests at the middle when the first ball is due: the pilot must move it.
    ASSERT_TRUE(engine().runUntil([&] { return level().currentShootingNote >= 1; }, 60 * 2));
    EXPECT_GT(pilot().detours(), 0) << "the first ball's aim was moved off the cloud";
    EXPECT_FALSE(pilot().clouds().blocks({app::layout::kMuzzle, level().inputManager->getCurrentAimingDirection() * 70.0f, 0.0f, 0.0}))
        << "and it flew clear";

    // Held there for a third of the song (while other places are left to paint), then put aside.
    const int heldFor = static_cast<int>(level().notes->size()) / 3;
    ASSERT_TRUE(engine().runUntil([&] { return level().currentShootingNote >= heldFor; }, 60 * 5));
    // The balls on their way then may still meet it.
    frames(30);
    EXPECT_EQ(shots().cloudHits, 0) << "no ball of the pilot's painted the cloud";
    ASSERT_TRUE(cloud) << "the cloud was held there all along";
    const Vec3 onThePath = cloud->transform().position();
    cloud->transform().setPosition(onThePath + Vec3(100.0f, 0.0f, 0.0f));

    ASSERT_TRUE(engine().runUntil([&] { return level().audioFinished; }, 60 * 10));
    const int fired = level().currentShootingNote;
    EXPECT_EQ(fired, pilot().ballsPlanned()) << "the pilot planned every ball";
    EXPECT_EQ(shots().canvasHits, fired) << "every one of its balls landed on the canvas";
    EXPECT_TRUE(level().imageFinished) << "and the painting is finished";

    // Where the cloud was held, a ball fired straight at the middle does paint it.
    cloud->transform().setPosition(onThePath);
    fireAtTheCentre();
    EXPECT_EQ(shots().cloudHits, 1);
}

}  // namespace

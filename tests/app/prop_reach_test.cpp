// The flying props at every height the level sends them (5 to 12 units for one kind, 12 to 19
// for the other) cross the view in front of the canvas, and a ball aimed at the canvas can hit
// each of them: balls fired at each height paint the cloud there.
#include <cmath>
#include <string>

#include "app/scenes/game_scene.h"
#include "app/scenes/shot_statistics.h"
#include "app_fixture.h"
#include "engine/animation/animator.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/fixed_joystick.h"
#include "gameplay/bullet.h"
#include "gameplay/cloud.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

class PropReachTest : public sctest::AppTest {
protected:
    engine::InputModule& input() { return engine().module<engine::InputModule>(); }
    // Aims through a click on the canvas at (0.5, v) of its height.
    void aimAt(float v) {
        const engine::Rect area = level().joystick->getComponent<engine::FixedJoystick>()->aimArea();
        const Vec2 p{area.x + area.width * 0.5f, area.y + area.height * v};
        input().pressTouch(0, p);
        frames(2);
        input().releaseTouch(0, p);
        frames(2);
    }
    // Where the ball of the current aim crosses the depth `z`.
    float ballHeightAt(float z) {
        const Vec3 d = level().inputManager->getCurrentAimingDirection();
        return app::layout::kMuzzle.y + d.y * (z - app::layout::kMuzzle.z) / d.z;
    }
    // Aims the ball as close to `height` at the clouds' depth as a click on the canvas can;
    // returns the height it then passes there.
    float aimFor(float height) {
        float low = 0.0f;
        float high = 1.0f;
        for (int i = 0; i < 14; ++i) {
            const float mid = (low + high) * 0.5f;
            aimAt(mid);
            (ballHeightAt(app::layout::kCloudZ) < height ? low : high) = mid;
        }
        aimAt((low + high) * 0.5f);
        return ballHeightAt(app::layout::kCloudZ);
    }
    int cloudHits() { return level().gameObject().getComponent<app::ShotStatistics>()->cloudHits; }
    // Fires one ball as the level does and waits for it to land.
    void fire() {
        GameObject* ball = level().bulletTemplate.instantiate(app::layout::kMuzzle);
        ASSERT_NE(ball, nullptr);
        const engine::Ref<GameObject> ref = ball;
        ball->getComponent<Bullet>()->gameDelegate = &level();
        ball->getComponent<engine::Rigidbody>()->setVelocity(level().inputManager->getCurrentAimingDirection() * 70.0f);
        ASSERT_TRUE(engine().runUntil([&] { return !ref; }, 120)) << "the ball lands";
    }
};

TEST_F(PropReachTest, BallsReachThePropsAtEveryHeight) {
    startScene();
    frames(2);
    // The level itself waits: only the balls fired here fly.
    level().setEnabled(false);
    struct Kind {
        const char* name;
        engine::ObjectTemplate* prop;
        float lowest;
    };
    const Kind kinds[] = {{"left to right", &level().birdLRTemplate, 12.0f},
                          {"right to left", &level().birdRLTemplate, 5.0f}};
    for (const Kind& kind : kinds) {
        for (int k = 0; k < 8; ++k) {
            const float height = kind.lowest + static_cast<float>(k);
            SCOPED_TRACE(std::string(kind.name) + " at height " + std::to_string(height));
            GameObject* prop = kind.prop->instantiate();
            ASSERT_NE(prop, nullptr);
            const engine::Ref<GameObject> ref = prop;
            // Held still where the ball's path crosses its flight.
            for (auto* animator : prop->getComponentsInChildren<engine::Animator>()) animator->setEnabled(false);
            const Vec3 at{app::layout::kMuzzle.x, height, prop->transform().position().z};
            prop->transform().setPosition(at);
            const Vec3 view = engine::Camera::main()->worldToViewportPoint(at);
            EXPECT_TRUE(view.x > 0 && view.x < 1 && view.y > 0 && view.y < 1) << "in view at " << engine::toText(view);
            const float passes = aimFor(height);
            const auto* box = prop->getComponentInChildren<engine::BoxCollider>();
            const float reach = box->size.y * 0.5f * box->transform().lossyScale().y;
            EXPECT_LT(std::fabs(passes - height), reach) << "a ball aimed at the canvas passes through the cloud";
            const int before = cloudHits();
            fire();
            EXPECT_EQ(cloudHits(), before + 1) << "and paints the cloud";
            if (GameObject* p = ref.get()) p->destroy();
            frames(1);
        }
    }
}

}  // namespace

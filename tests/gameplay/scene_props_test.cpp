// Balloon, Target and TemporarySplash: the props that the scene drives through controls and
// animation events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/balloon.h"
#include "gameplay/balloon_color.h"
#include "gameplay/target.h"
#include "gameplay/temporary_splash.h"
#include "prop_test_support.h"

namespace {

using engine::Animator;
using engine::GameObject;

// Idle until "explode", then a one-shot burst that ends with `endEvent`.
void explodingStates(Animator& animator, const std::string& endEvent) {
    // Idle has no clip, so no event can fire and the prop stays until the trigger is set.
    animator.addState("Idle", nullptr);
    animator.addState("Explode", sctest::endingClip(endEvent));
    // The transition starts from any state, so the trigger works without naming the state the
    // animator is in.
    animator.addAnyStateTransition("explode", "Explode");
}

class ScenePropsTest : public sctest::PropTest {
protected:
    // Assembles a balloon with two child renderers. The three pointers are assigned inside the
    // builder because build() calls endBuild() only after it returns, so the balloon's fields are
    // filled before its behaviour is created. The returned reference is valid only while the
    // object lives; tests that outlast the balloon hold a Ref.
    Balloon& makeBalloon() {
        GameObject& root = build([&]() -> GameObject& {
            GameObject& o = GameObject::create("Balloon");
            auto& animator = o.addComponent<Animator>();
            explodingStates(animator, "onExplodeAnimationComplete");
            GameObject& sphere = GameObject::create("Sphere");
            sphere.transform().setParent(&o.transform());
            sphere.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
            GameObject& tip = GameObject::create("Tip");
            tip.transform().setParent(&o.transform());
            tip.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cube);
            auto& balloon = o.addComponent<Balloon>();
            balloon.animator = &animator;
            balloon.sphere = &sphere;
            balloon.tip = &tip;
            return o;
        });
        return *root.getComponent<Balloon>();
    }
    // An empty `states` gives the standard Idle and Explode pair. A caller that passes its own
    // function replaces that pair entirely, so such a target has no "explode" transition unless
    // the function adds one.
    Target& makeTarget(std::function<void(Animator&)> states = nullptr) {
        GameObject& root = build([&]() -> GameObject& {
            GameObject& o = GameObject::create("Target");
            auto& animator = o.addComponent<Animator>();
            if (states) {
                states(animator);
            } else {
                explodingStates(animator, "onExplodeAnimationComplete");
            }
            o.addComponent<Target>().animator = &animator;
            return o;
        });
        return *root.getComponent<Target>();
    }
    // Without `fade` the object gets no Animator, so its end event has to be sent by hand. The
    // shapes are moved out of the by-value parameter, which is fine because build() runs the
    // builder exactly once.
    TemporarySplash& makeSplash(std::vector<std::shared_ptr<engine::Texture2D>> shapes,
                                std::shared_ptr<engine::AnimationClip> fade = nullptr) {
        GameObject& root = build([&]() -> GameObject& {
            GameObject& o = GameObject::create("TemporarySplash");
            o.addComponent<engine::SpriteRenderer>();
            if (fade) o.addComponent<Animator>().addState("FadeOut", fade);
            o.addComponent<TemporarySplash>().splashes = std::move(shapes);
            return o;
        });
        return *root.getComponent<TemporarySplash>();
    }
};

// Pins the numbers behind the names, so inserting or reordering enumerators fails here even where
// code using the names still compiles.
TEST_F(ScenePropsTest, BalloonColorValues) {
    EXPECT_EQ(static_cast<int>(BalloonColor::RED), 0);
    EXPECT_EQ(static_cast<int>(BalloonColor::GREEN), 1);
    EXPECT_EQ(static_cast<int>(BalloonColor::BLUE), 2);
}

TEST_F(ScenePropsTest, BalloonStartsWhole) {
    Balloon& balloon = makeBalloon();
    EXPECT_FALSE(balloon.exploded);
    EXPECT_EQ(balloon.color, BalloonColor::RED);
}

TEST_F(ScenePropsTest, BalloonExplodesAndGoesAwayAtTheEndOfItsBurst) {
    Balloon& balloon = makeBalloon();
    // The Ref turns false once the object is destroyed, which makes it the one thing still usable
    // after the last step; `balloon` itself would dangle by then.
    const engine::Ref<GameObject> object = &balloon.gameObject();
    step(0.25f);
    balloon.explode();
    EXPECT_TRUE(balloon.exploded);
    // explode() sets the flag and the trigger at once, but the animator acts on the trigger in the
    // next frame. That frame enters Explode and plays 0.25 s of the 0.5 s clip, and the following
    // one reaches 0.5 s, where the end event fires.
    EXPECT_TRUE(balloon.animator->isTriggerSet("explode"));
    step(0.25f);
    EXPECT_EQ(balloon.animator->currentStateName(), "Explode");
    ASSERT_TRUE(object) << "the burst plays first";
    step(0.25f);
    EXPECT_FALSE(object) << "onExplodeAnimationComplete destroys the balloon";
}

TEST_F(ScenePropsTest, BalloonUpdateMaterialGivesSphereAndTipTheMaterial) {
    Balloon& balloon = makeBalloon();
    auto mat = std::make_shared<engine::Material>("BalloonGreen");
    balloon.updateMaterial(mat);
    auto* sphere = balloon.sphere->getComponent<engine::Renderer>();
    auto* tip = balloon.tip->getComponent<engine::Renderer>();
    // Addresses are compared, not contents: both renderers must hold the very material passed in,
    // so a copy with equal values would fail.
    EXPECT_EQ(&sphere->material(), mat.get());
    EXPECT_EQ(&tip->material(), mat.get());
}

TEST_F(ScenePropsTest, TargetExplodesAndGoesAwayAtTheEndOfItsBurst) {
    Target& target = makeTarget();
    const engine::Ref<GameObject> object = &target.gameObject();
    EXPECT_FALSE(target.exploded);
    target.explode();
    EXPECT_TRUE(target.exploded);
    EXPECT_TRUE(target.animator->isTriggerSet("explode"));
    step(0.25f);  // the burst starts and plays this whole frame
    EXPECT_EQ(target.animator->currentStateName(), "Explode");
    ASSERT_TRUE(object);
    step(0.25f);
    EXPECT_FALSE(object) << "onExplodeAnimationComplete destroys the target";
}

// Remove is the sole state and no trigger is set, so the clip runs from the first step. Two steps
// of 0.25 s reach the event at 0.5 s.
TEST_F(ScenePropsTest, TargetGoesAwayAtTheEndOfItsRemoval) {
    Target& target = makeTarget(
        [](Animator& a) { a.addState("Remove", sctest::endingClip("onRemoveAnimationComplete")); });
    const engine::Ref<GameObject> object = &target.gameObject();
    step(0.25f);
    ASSERT_TRUE(object);
    EXPECT_FALSE(target.exploded) << "removal is not a burst";
    step(0.25f);
    EXPECT_FALSE(object) << "onRemoveAnimationComplete destroys the target";
}

// One event sent to one kind of prop; `destroys` says whether the object must then be marked for
// destruction.
struct EndEventCase {
    const char* prop;
    const char* event;
    bool destroys;
};

// Sends the events straight to onAnimationEvent, with no clip or frame involved. A target reacts
// to two end events, a balloon and a splash to one each, and other names must leave the object
// alone.
TEST_F(ScenePropsTest, OnlyTheirOwnEndEventsRemoveTheProps) {
    const EndEventCase cases[] = {
        {"Balloon", "onExplodeAnimationComplete", true}, {"Balloon", "onRemoveAnimationComplete", false},
        {"Balloon", "onFadeOutComplete", false},         {"Target", "onExplodeAnimationComplete", true},
        {"Target", "onRemoveAnimationComplete", true},   {"Target", "onAnimationComplete", false},
        {"TemporarySplash", "onFadeOutComplete", true},  {"TemporarySplash", "onAnimationComplete", false},
    };
    for (const EndEventCase& c : cases) {
        engine::Behaviour* prop = nullptr;
        const std::string kind = c.prop;
        // A new prop is built for every case, so a prop already marked for destruction cannot
        // influence the next one.
        if (kind == "Balloon") prop = &makeBalloon();
        if (kind == "Target") prop = &makeTarget();
        if (kind == "TemporarySplash") prop = &makeSplash({});
        ASSERT_NE(prop, nullptr);
        prop->onAnimationEvent(c.event);
        // No frame runs between the event and this check, so the object can still be asked whether
        // it is being destroyed.
        EXPECT_EQ(prop->gameObject().isBeingDestroyed(), c.destroys) << c.prop << " on " << c.event;
    }
}

TEST_F(ScenePropsTest, TemporarySplashGoesAwayAtTheEndOfItsFadeOut) {
    TemporarySplash& splash = makeSplash({}, sctest::endingClip("onFadeOutComplete", 0.5f));
    const engine::Ref<GameObject> object = &splash.gameObject();
    step(0.25f);
    ASSERT_TRUE(object);
    step(0.25f);
    EXPECT_FALSE(object);
}

TEST_F(ScenePropsTest, SetSplashIndexShowsTheWholeShapeCentred) {
    auto small = sctest::flatTexture(40, 30, {1, 1, 1, 1});
    auto large = sctest::flatTexture(120, 80, {1, 0, 0, 1});
    TemporarySplash& splash = makeSplash({small, large});
    auto* renderer = splash.gameObject().getComponent<engine::SpriteRenderer>();
    splash.setSplashIndex(1);
    ASSERT_TRUE(renderer->sprite);
    EXPECT_EQ(renderer->sprite->texture(), large);
    EXPECT_EQ(renderer->sprite->rect(), (engine::Rect{0, 0, 120, 80})) << "the whole texture";
    EXPECT_EQ(renderer->sprite->pivot(), glm::vec2(0.5f, 0.5f)) << "pivot at the centre";
    // Going back to index 0 shows that a later call replaces the sprite, with a rect that follows
    // the new texture's size, 40 by 30 instead of 120 by 80.
    splash.setSplashIndex(0);
    EXPECT_EQ(renderer->sprite->texture(), small);
    EXPECT_EQ(renderer->sprite->rect(), (engine::Rect{0, 0, 40, 30}));
}

TEST_F(ScenePropsTest, SetSplashIndexOutsideTheListChangesNothing) {
    auto shape = sctest::flatTexture(40, 30, {1, 1, 1, 1});
    // Three entries make 0 to 2 the valid indices, and the last entry is null so that an index
    // inside the list can also have no shape.
    TemporarySplash& splash = makeSplash({shape, shape, nullptr});
    auto* renderer = splash.gameObject().getComponent<engine::SpriteRenderer>();
    splash.setSplashIndex(1);
    // The sprite pointer is kept, so the checks below fail even if a call merely rebuilds an equal
    // sprite from the same texture.
    const std::shared_ptr<engine::Sprite> shown = renderer->sprite;
    ASSERT_TRUE(shown);
    for (int index : {-1, 3, 4, 1000}) {
        splash.setSplashIndex(index);
        EXPECT_EQ(renderer->sprite, shown) << "index " << index << " is outside the list of 3";
    }
    splash.setSplashIndex(2);
    EXPECT_EQ(renderer->sprite, shown) << "a missing shape shows nothing new";
}

}  // namespace

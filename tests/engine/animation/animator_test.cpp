/*
 * Drives animators through whole engine frames and reads the outcome from the state name, the play
 * time, the object's position and a journal of received events. A typical test describes its
 * states in a lambda given to makeAnimator, steps the engine by frames of 0.25 s, and sets
 * triggers or switches state between steps. Those take effect within the next update, so most
 * checks come after a step. Clips made by rampClip write their own time into x, which lets a
 * position check stand in for a check of the time within the clip.
 */
#include "engine/animation/animator.h"
#include "animation_test_support.h"
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Animator;
using engine::GameObject;
using engine::WrapMode;

using Journal = std::vector<std::string>;

// Makes a clip with no tracks, for tests that look at events and transitions and need nothing
// written to the object.
std::shared_ptr<AnimationClip> clipOf(const std::string& name, float length, WrapMode mode = WrapMode::Once) {
    return std::make_shared<AnimationClip>(name, length, mode);
}

// x from 0 to `length` over the clip: the state's play time can be read off the position.
std::shared_ptr<AnimationClip> rampClip(const std::string& name, float length,
                                        WrapMode mode = WrapMode::Once) {
    // The slope is 1 whatever the length, so 0.25 s into the clip x is 0.25 for a 0.5 s clip as
    // for a 4 s one. In a looping clip x shows the time within the pass, not the total.
    auto clip = clipOf(name, length, mode);
    clip->addFloatTrack({"", AnimatedProperty::LocalPositionX}, {{0, 0}, {length, length}});
    return clip;
}

class AnimatorTest : public sctest::AnimationTest {
protected:
    // An object with an animator and an event recorder; `setup` adds states and transitions.
    Animator& makeAnimator(const std::function<void(Animator&)>& setup,
                           const std::string& name = "Animated") {
        // The whole object is put together inside build, so its behaviours are created after
        // `setup` has returned. The animator therefore starts with its states, transitions and
        // fields such as speed already in place.
        GameObject& object = build([&]() -> GameObject& {
            GameObject& o = GameObject::create(name);
            setup(o.addComponent<Animator>());
            o.addComponent<sctest::EventRecorder>(&journal);
            return o;
        });
        // The engine owns the animator; the reference holds for as long as the object is not
        // destroyed.
        return *object.getComponent<Animator>();
    }
    float x(const Animator& a) const { return a.transform().localPosition().x; }

    Journal journal;
};

// An idle loop, a one-shot "shoot" from any state that returns to idle at its end.
void shooterStates(Animator& a) {
    // Idle has to be added before Shoot, because the first state added becomes the default.
    a.addState("Idle", rampClip("idle", 1.0f, WrapMode::Loop));
    auto shoot = rampClip("shoot", 0.5f);
    // The event lies at the very end of the clip, at the same moment as the exit transition, so it
    // must be delivered before the state is left.
    shoot->addEvent(0.5f, "onShootComplete");
    a.addState("Shoot", shoot);
    a.addAnyStateTransition("shoot", "Shoot");
    a.addExitTransition("Shoot", "Idle");
}

TEST_F(AnimatorTest, StartsInTheDefaultState) {
    Animator& a = makeAnimator(shooterStates);
    EXPECT_EQ(a.currentStateName(), "Idle") << "the first state added is the default";
    step(0.25f);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(x(a), 0.25f);
}

TEST_F(AnimatorTest, TriggerIsTakenByTheNextUpdateAndConsumed) {
    Animator& a = makeAnimator(shooterStates);
    step(0.25f);
    a.setTrigger("shoot");
    EXPECT_EQ(a.currentStateName(), "Idle") << "setting a trigger does not switch at once";
    EXPECT_TRUE(a.isTriggerSet("shoot"));
    // The trigger is taken before time is added, so this frame's 0.25 s belongs to Shoot. Had Idle
    // played it first, x would be 0.5.
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Shoot");
    EXPECT_FALSE(a.isTriggerSet("shoot")) << "the transition consumed the trigger";
    EXPECT_FLOAT_EQ(x(a), 0.25f) << "the new state played the whole frame";
    // Shoot reaches its 0.5 s end exactly here, and both the event and the return to Idle happen
    // within this one frame.
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Idle") << "the exit transition at the clip's end";
    EXPECT_EQ(journal, Journal{"onShootComplete"});
}

TEST_F(AnimatorTest, AnyStateTriggerRestartsTheCurrentState) {
    Animator& a = makeAnimator(shooterStates);
    a.setTrigger("shoot");
    step(0.25f);
    ASSERT_EQ(a.currentStateName(), "Shoot");
    a.setTrigger("shoot");
    // Without a restart this frame would bring Shoot to 0.5 s, deliver its end event and return to
    // Idle. With it, the state has again played 0.25 s, half of the clip.
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Shoot");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f) << "restarted: 0.25 s into the 0.5 s clip, not at its end";
    EXPECT_TRUE(journal.empty()) << "the first shot never reached its end event";
}

TEST_F(AnimatorTest, TriggerWithoutATransitionHereWaitsForOne) {
    Animator& a = makeAnimator([](Animator& m) {
        m.addState("Hidden", clipOf("hidden", 1.0f));
        m.addState("Shown", clipOf("shown", 1.0f));
        m.addState("Gone", clipOf("gone", 1.0f));
        m.addTransition("Shown", "close", "Gone");
    });
    a.setTrigger("close");
    step(0.25f, 3);
    EXPECT_EQ(a.currentStateName(), "Hidden") << "no transition on \"close\" leaves Hidden";
    EXPECT_TRUE(a.isTriggerSet("close")) << "the trigger waits";
    // play switches state but leaves the waiting trigger set, so the next update finds the
    // transition from Shown and takes it.
    a.play("Shown");
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Gone");
    EXPECT_FALSE(a.isTriggerSet("close"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    Animator& a = makeAnimator(shooterStates);
    a.setTrigger("shoot");
    a.resetTrigger("shoot");
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, OnlyOneTriggeredTransitionPerUpdate) {
    Animator& a = makeAnimator([](Animator& m) {
        m.addState("A", clipOf("a", 1.0f));
        m.addState("B", clipOf("b", 1.0f));
        m.addState("C", clipOf("c", 1.0f));
        // Both transitions listen to the same trigger name. If the trigger outlived the first one,
        // the animator would go on to C, in the same update or in the one after.
        m.addTransition("A", "next", "B");
        m.addTransition("B", "next", "C");
    });
    a.setTrigger("next");
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "B") << "one trigger, one transition";
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "B") << "the trigger was consumed by the first transition";
}

TEST_F(AnimatorTest, UnknownTriggerAndStateAreLogged) {
    // The capture exists before the animator, so warnings logged while the object is built would
    // be counted too. No frame is stepped in this test: the two expected lines come from the calls
    // themselves.
    sctest::WarningCapture warnings;
    Animator& a = makeAnimator(shooterStates);
    a.setTrigger("shot");
    a.setTrigger("shot");
    a.play("Nowhere");
    const auto lines = warnings.lines();
    ASSERT_EQ(lines.size(), 2u) << "a trigger nothing uses is logged once, however often it is set";
    EXPECT_NE(lines[0].find("\"shot\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"Nowhere\""), std::string::npos) << lines[1];
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, EndEventsAreCalledExactlyOnceAndInOrder) {
    Animator& a = makeAnimator([](Animator& m) {
        auto clip = clipOf("fade", 1.0f);
        clip->addEvent(1.0f, "onAnimationComplete");
        clip->addEvent(0.5f, "half");
        clip->addEvent(0.0f, "begin");
        m.addState("Fade", clip);
    });
    // 90 frames make 1.5 s, half a second beyond the clip, which leaves room for a repeated event
    // to show. As 1/60 is not exact in binary, the summed time need not land exactly on 0.5 or
    // 1.0, and the events must still be reached once.
    for (int i = 0; i < 90; ++i) engine().runFrame(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"begin", "half", "onAnimationComplete"}));
    EXPECT_FALSE(a.isPlaying()) << "a Once clip stops at its end";
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, AFrameThatJumpsPastEventsStillFiresThemInOrder) {
    makeAnimator([](Animator& m) {
        auto clip = clipOf("quick", 0.3f);
        clip->addEvent(0.3f, "c");
        clip->addEvent(0.1f, "a");
        clip->addEvent(0.2f, "b");
        m.addState("Quick", clip);
    });
    // One third of a second is longer than the 0.3 s clip, so this single frame covers all three
    // events. They were added as c, a, b, so the expected order can come just from their times.
    step(1.0f / 3.0f);  // the longest frame the clock takes
    EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
    step(1.0f / 3.0f);
    EXPECT_EQ(journal.size(), 3u) << "nothing is reached twice";
}

TEST_F(AnimatorTest, ZeroLengthFrameReachesStartEventsOnce) {
    makeAnimator([](Animator& m) {
        auto clip = clipOf("c", 1.0f);
        clip->addEvent(0.0f, "start");
        m.addState("S", clip);
    });
    // With a time scale of 0 the three updates add no time. The first has to include the start of
    // its range to reach the event at 0, and the later ones have to leave it out, as does the
    // first frame that moves again.
    engine().clock().setTimeScale(0.0f);
    step(0.25f, 3);
    engine().clock().setTimeScale(1.0f);
    step(0.25f);
    EXPECT_EQ(journal, Journal{"start"});
}

TEST_F(AnimatorTest, LoopingClipRepeatsItsEventsEveryPass) {
    Animator& a = makeAnimator([](Animator& m) {
        auto clip = rampClip("spin", 0.5f, WrapMode::Loop);
        clip->addEvent(0.0f, "start");
        clip->addEvent(0.5f, "end");
        m.addState("Spin", clip);
    });
    step(0.25f, 5);  // 1.25 s: passes end at 0.5 and 1.0
    EXPECT_EQ(journal, (Journal{"start", "end", "start", "end", "start"}));
    EXPECT_TRUE(a.isPlaying());
    // normalizedTime goes on counting over the passes: 1.25 s in a 0.5 s clip is 2.5. The position
    // uses the time wrapped into the clip, 0.25 s into the third pass.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.5f);
    EXPECT_FLOAT_EQ(x(a), 0.25f);
}

TEST_F(AnimatorTest, PingPongGoesThereAndBack) {
    Animator& a =
        makeAnimator([](Animator& m) { m.addState("Sway", rampClip("sway", 1.0f, WrapMode::PingPong)); });
    // The way back begins at 1 s, so at 1.5 s the clip time is 2 - 1.5 = 0.5.
    step(0.25f, 6);
    EXPECT_FLOAT_EQ(x(a), 0.5f) << "1.5 s: halfway back";
    step(0.25f, 2);
    EXPECT_FLOAT_EQ(x(a), 0.0f) << "2 s: back at the start";
}

TEST_F(AnimatorTest, OnceStopsWritingWhileClampForeverHoldsThePose) {
    Animator& once = makeAnimator([](Animator& m) { m.addState("S", rampClip("once", 0.5f)); }, "Once");
    Animator& clamp = makeAnimator(
        [](Animator& m) { m.addState("S", rampClip("clamp", 0.5f, WrapMode::ClampForever)); }, "Clamp");
    step(0.25f, 3);
    EXPECT_FLOAT_EQ(x(once), 0.5f);
    EXPECT_FLOAT_EQ(x(clamp), 0.5f);
    // Both objects are moved by hand after their clips have ended, at 0.75 s of play time. What x
    // holds after the next frame tells which animator still writes.
    once.transform().setLocalPosition({9, 0, 0});
    clamp.transform().setLocalPosition({9, 0, 0});
    step(0.25f);
    EXPECT_FLOAT_EQ(x(once), 9.0f) << "an ended Once clip leaves the object to others";
    EXPECT_FLOAT_EQ(x(clamp), 0.5f) << "ClampForever keeps writing its last pose";
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(clamp.isPlaying());
}

TEST_F(AnimatorTest, ExitTransitionCarriesTheRestOfTheFrameIntoTheNextState) {
    Animator& a = makeAnimator([](Animator& m) {
        auto intro = rampClip("intro", 0.5f);
        intro->addEvent(0.5f, "introDone");
        auto idle = rampClip("idle", 1.0f, WrapMode::Loop);
        idle->addEvent(0.0f, "idleStart");
        m.addState("Intro", intro);
        m.addState("Idle", idle);
        m.addExitTransition("Intro", "Idle");
    });
    step(0.25f);
    step(1.0f / 3.0f);  // 0.5833 s: 0.0833 s into Idle
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Intro has 0.25 s left when this frame starts, so Idle receives the frame's length less that.
    // Idle's clip is 1 s long, which makes its normalized time and its x the same number. The
    // tolerance is there because 1/3 is not exact.
    EXPECT_NEAR(a.normalizedTime(), 1.0f / 3.0f - 0.25f, 1e-5f);
    EXPECT_NEAR(x(a), 1.0f / 3.0f - 0.25f, 1e-5f) << "the pose is Idle's at its own play time";
    // Both events fall in the same frame, and the state being left reports its end before the new
    // one reports its start.
    EXPECT_EQ(journal, (Journal{"introDone", "idleStart"}));
}

TEST_F(AnimatorTest, ExitTimeAfterSeveralLoops) {
    Animator& a = makeAnimator([](Animator& m) {
        m.addState("Blink", rampClip("blink", 0.5f, WrapMode::Loop));
        m.addState("Rest", clipOf("rest", 1.0f));
        // The exit time is counted in passes of the clip: 3 x 0.5 s = 1.5 s. A looping clip would
        // otherwise have several ends to choose from.
        m.addExitTransition("Blink", "Rest", 3.0f);
    });
    step(0.25f, 5);
    EXPECT_EQ(a.currentStateName(), "Blink") << "1.25 s: two and a half loops";
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Rest") << "1.5 s: three loops done";
}

TEST_F(AnimatorTest, ValuesAtGivenTimesWithLinearAndStepTracks) {
    Animator& a = makeAnimator([](Animator& m) {
        auto clip = clipOf("c", 1.0f);
        clip->addFloatTrack({"", AnimatedProperty::LocalPositionX}, {{0, 0}, {1, 2}});
        clip->addFloatTrack({"", AnimatedProperty::LocalPositionY}, {{0, 0}, {0.5f, 5}, {1, 7}},
                            engine::Interpolation::Step);
        m.addState("S", clip);
    });
    struct Expect {
        float x;
        float y;
    };
    // x is twice the time, and y changes at the keys at 0.5 and 1 s, taking the new value in the
    // frame that lands on the key. The fifth row is past the end of the Once clip, where the last
    // values remain.
    const Expect expected[] = {{0.5f, 0}, {1.0f, 5}, {1.5f, 5}, {2.0f, 7}, {2.0f, 7}};
    for (int i = 0; i < 5; ++i) {
        step(0.25f);
        const auto p = a.transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, expected[i].x) << "linear x after " << (i + 1) * 0.25f << " s";
        EXPECT_FLOAT_EQ(p.y, expected[i].y) << "stepped y after " << (i + 1) * 0.25f << " s";
    }
}

TEST_F(AnimatorTest, ActiveTrackSwitchesAChildOff) {
    Animator& a = makeAnimator([](Animator& m) {
        auto clip = clipOf("hide", 1.0f);
        clip->addActiveTrack("Hand", {{0, true}, {0.5f, false}});
        m.addState("Hide", clip);
    });
    // The child is created after the animator and its clip, so the path \"Hand\" has to be
    // resolved late enough to find it.
    GameObject& hand = GameObject::create("Hand");
    hand.transform().setParent(&a.transform(), false);
    // Starting from off makes the first key's effect visible; an active child would pass the next
    // check without being written to.
    hand.setActive(false);
    step(0.25f);
    EXPECT_TRUE(hand.activeSelf()) << "the first key switches the child on";
    step(0.25f);
    EXPECT_FALSE(hand.activeSelf()) << "off from 0.5 s";
    EXPECT_TRUE(a.gameObject().activeSelf());
}

TEST_F(AnimatorTest, AnimatorOnAnInactiveObjectDoesNotAdvance) {
    Animator& a = makeAnimator(shooterStates);
    step(0.25f);
    a.gameObject().setActive(false);
    a.setTrigger("shoot");
    step(0.25f, 4);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f) << "no time passed while off";
    // The restart happens within setActive, as the next check reads the play time before a frame
    // is stepped. The reset covers the state and its time but not the triggers, so the one set
    // while off is taken by the following update.
    a.gameObject().setActive(true);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f) << "switched on, it starts over at the default state";
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Shoot") << "the trigger set while off is kept";
}

TEST_F(AnimatorTest, KeepStateOnDisableResumesWhereItStopped) {
    Animator& a = makeAnimator([](Animator& m) {
        m.keepStateOnDisable = true;
        m.addState("Idle", rampClip("idle", 1.0f, WrapMode::Loop));
    });
    step(0.25f);
    a.gameObject().setActive(false);
    a.gameObject().setActive(true);
    step(0.25f);
    // 0.25 s from before the switch plus 0.25 s after it. An animator that started over would show
    // 0.25.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, SpeedsScaleThePlayTime) {
    Animator& a = makeAnimator([](Animator& m) {
        m.speed = 2.0f;
        // The last argument is the state's own speed, which is multiplied by the animator's.
        m.addState("Slow", rampClip("slow", 4.0f, WrapMode::Loop), 0.5f);
    });
    step(0.25f);
    EXPECT_FLOAT_EQ(x(a), 0.25f) << "2 x 0.5 = normal speed";
    a.speed = 0.0f;
    step(0.25f);
    EXPECT_FLOAT_EQ(x(a), 0.25f) << "speed 0 holds";
    a.speed = 4.0f;
    engine().clock().setTimeScale(0.5f);
    step(0.25f);
    // The frame adds 0.25 x 0.5 x 4 x 0.5 = 0.25 s to the 0.25 s already played.
    EXPECT_FLOAT_EQ(x(a), 0.5f) << "scaled game time: 0.25 x 0.5 time scale x 4 x 0.5";
}

TEST_F(AnimatorTest, EventsReachEveryBehaviourOnTheObjectButNotItsChildren) {
    Journal other;
    Animator& a = makeAnimator([](Animator& m) {
        auto clip = clipOf("c", 0.25f);
        clip->addEvent(0.25f, "done");
        m.addState("S", clip);
    });
    // Each recorder writes to a journal of its own, and this one adds a tag, so an event delivered
    // twice or to the child can be traced to its receiver.
    a.gameObject().addComponent<sctest::EventRecorder>(&other, "second");
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&a.transform(), false);
    Journal childJournal;
    child.addComponent<sctest::EventRecorder>(&childJournal);
    step(0.25f);
    EXPECT_EQ(journal, Journal{"done"});
    EXPECT_EQ(other, Journal{"second:done"});
    EXPECT_TRUE(childJournal.empty());
}

TEST_F(AnimatorTest, HandlerThatSwitchesStateSkipsTheRestOfThePass) {
    Animator& a = makeAnimator([](Animator& m) {
        auto clip = clipOf("c", 1.0f);
        clip->addEvent(0.1f, "first");
        clip->addEvent(0.2f, "second");
        m.addState("S", clip);
        m.addState("Other", clipOf("other", 1.0f));
    });
    // The reaction runs after the event is recorded and while the animator is still working
    // through the frame. That frame covers both 0.1 and 0.2 s, so \"second\" was due as well; it
    // is dropped because its state has been left.
    a.gameObject().getComponent<sctest::EventRecorder>()->reaction = [&a](const std::string& e) {
        if (e == "first") a.play("Other");
    };
    step(0.25f);
    EXPECT_EQ(journal, Journal{"first"});
    EXPECT_EQ(a.currentStateName(), "Other");
}

TEST_F(AnimatorTest, EndEventMayDestroyTheObject) {
    Animator& a = makeAnimator([](Animator& m) {
        auto clip = clipOf("c", 0.25f);
        clip->addEvent(0.25f, "onAnimationComplete");
        m.addState("S", clip);
    });
    // After the step the animator reference is no longer valid, so the outcome is checked through
    // this handle, which becomes empty when the object is gone. Destruction waits for the end of
    // the frame, which lets the event call finish on a live object.
    engine::Ref<GameObject> object(&a.gameObject());
    a.gameObject().getComponent<sctest::EventRecorder>()->reaction = [object](const std::string&) {
        object->destroy();
    };
    step(0.25f);
    EXPECT_FALSE(object) << "destroyed at the end of the frame of its end event";
    EXPECT_EQ(journal, Journal{"onAnimationComplete"});
}

TEST_F(AnimatorTest, MissingTargetIsWarnedOnce) {
    sctest::WarningCapture warnings;
    makeAnimator([](Animator& m) {
        // The looping clip applies its track in each of the four frames, so a warning given on
        // every failed write would appear four times.
        auto clip = clipOf("c", 1.0f, WrapMode::Loop);
        clip->addColorTrack({"Body", AnimatedProperty::MaterialColor, "_Color"},
                            {{0, engine::Color::white()}});
        m.addState("S", clip);
    });
    step(0.25f, 4);
    const auto lines = warnings.lines();
    ASSERT_EQ(lines.size(), 1u) << "one warning, not one per frame";
    EXPECT_NE(lines[0].find("\"Body\""), std::string::npos) << lines[0];
}

TEST_F(AnimatorTest, StatesAddedAfterCreationStartOnTheFirstUpdate) {
    GameObject& o = GameObject::create("Late");
    // Outside build the animator is added with no states, so it has no default state to start in
    // at that point. The first update must pick the state up and still play its full 0.25 s.
    auto& a = o.addComponent<Animator>();
    a.addState("S", rampClip("s", 1.0f));
    step(0.25f);
    EXPECT_EQ(a.currentStateName(), "S");
    EXPECT_FLOAT_EQ(x(a), 0.25f);
}

// A fade whose end event loads the next scene, the way the menu flow leaves a scene.
class SceneLoader final : public engine::Behaviour {
public:
    // Read when the event arrives, so it can be set after the component has been added.
    std::string next;
    void onAnimationEvent(const std::string& name) override {
        if (name == "onFadeOutComplete") gameObject().engine().loadScene(next);
    }
};

TEST_F(AnimatorTest, FadeOutTriggerEndsInTheNextScene) {
    int built = 0;
    engine().scenes().add("Next", [&built](engine::Engine&) { ++built; });
    Animator& a = makeAnimator([](Animator& m) {
        // A clip of length 0 serves as a resting state. It has no exit transition, so reaching its
        // end at once leaves the animator in Shown until the trigger comes.
        m.addState("Shown", clipOf("shown", 0.0f));
        auto fade = clipOf("fadeOut", 0.5f);
        fade->addEvent(0.5f, "onFadeOutComplete");
        m.addState("FadeOut", fade);
        m.addAnyStateTransition("fadeOut", "FadeOut");
    });
    a.gameObject().addComponent<SceneLoader>().next = "Next";
    step(0.25f);
    a.setTrigger("fadeOut");
    step(0.25f);
    EXPECT_EQ(built, 0) << "halfway through the fade";
    // The fade reaches 0.5 s here. The scene's build function has run by the time the step
    // returns, so the load requested by the event needs no further frame.
    step(0.25f);
    EXPECT_EQ(built, 1) << "the fade's end loaded the scene";
}

}  // namespace

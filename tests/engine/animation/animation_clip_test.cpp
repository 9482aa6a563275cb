/*
 * Checks what a clip computes from a given time, with no animator involved: sampled track values,
 * the mapping from play time to clip time, the events inside a time range, and the writes made to
 * game objects. The first three need just a clip, so they are plain tests or parameter tables in
 * which a new case is one more row. The writing tests use a fixture with a live engine, because
 * apply looks up objects by path and sets their components. Targets it cannot reach are collected
 * in a list passed by the caller, which those tests check beside the values.
 */
#include "engine/animation/animation_clip.h"
#include "animation_test_support.h"
#include "engine/animation/animation_channels.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Interpolation;
using engine::Vec3;
using engine::WrapMode;

// Collects the names of the events that play time reaches between `from` and `to`, in the order
// reached. Both are play times, so they may lie beyond the clip's length. `to` is included, and
// `from` just when includeFrom is set. The collected pointers refer to events of the clip, so they
// are turned into names here while the clip is certain to exist.
std::vector<std::string> eventNames(const AnimationClip& clip, double from, double to, bool includeFrom) {
    std::vector<const engine::AnimationEvent*> reached;
    clip.eventsBetween(from, to, includeFrom, reached);
    std::vector<std::string> names;
    for (const auto* e : reached) names.push_back(e->name);
    return names;
}

// One row of the sampling table. `expected` is read against the keys set in ValueAtTime: 0 at 0 s,
// 10 at 1 s and 20 at 2 s.
struct SampleCase {
    Interpolation interpolation;
    float time;
    float expected;
};

class TrackSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampling, ValueAtTime) {
    const SampleCase& c = GetParam();
    AnimationClip clip("c", 2.0f);
    // The empty path means the animated object itself rather than a child. The keys rise by 10 per
    // second, so a linear sample is simply ten times the time, held at 0 and 20 outside the keys.
    clip.addFloatTrack({"", AnimatedProperty::LocalPositionX}, {{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}},
                       c.interpolation);
    // A float track returns its value in the x component of the sample.
    EXPECT_NEAR(clip.tracks()[0].sample(c.time).x, c.expected, 1e-5f)
        << "interpolation " << static_cast<int>(c.interpolation) << " at t=" << c.time;
}

// For easing, the row at 0.25 s is the one that tells the curve from a straight line: 3 x 0.0625 -
// 2 x 0.015625 = 0.15625, times 10 gives 1.5625, where linear gives 2.5. At 0.5 s both give 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, TrackSampling,
    ::testing::Values(SampleCase{Interpolation::Linear, -1.0f, 0.0f},  // before the first key
                      SampleCase{Interpolation::Linear, 0.25f, 2.5f},
                      SampleCase{Interpolation::Linear, 1.5f, 15.0f},
                      SampleCase{Interpolation::Linear, 3.0f, 20.0f},  // after the last key
                      SampleCase{Interpolation::Step, 0.99f, 0.0f},
                      SampleCase{Interpolation::Step, 1.0f, 10.0f},  // switches at the key's own time
                      SampleCase{Interpolation::Step, 1.75f, 10.0f},
                      SampleCase{Interpolation::EaseInOut, 0.25f, 1.5625f},  // smoothstep(0.25) = 0.15625
                      SampleCase{Interpolation::EaseInOut, 0.5f, 5.0f},
                      SampleCase{Interpolation::EaseInOut, 1.0f, 10.0f}));

TEST(AnimationTrack, KeysAddedOutOfOrderAreSortedByTime) {
    AnimationClip clip("c", 1.0f);
    // The later key is passed first. Sampling needs the neighbouring keys in time order, so the
    // track has to sort them itself and callers may list them freely.
    clip.addFloatTrack({"", AnimatedProperty::LocalScaleY}, {{1.0f, 4.0f}, {0.0f, 2.0f}});
    EXPECT_FLOAT_EQ(clip.tracks()[0].sample(0.5f).x, 3.0f) << "halfway between 2 (t=0) and 4 (t=1)";
}

struct WrapCase {
    WrapMode mode;
    double playTime;
    float expected;
};

class ClipTime : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClipTime, PlayTimeMapsIntoTheClip) {
    const WrapCase& c = GetParam();
    AnimationClip clip("c", 1.0f, c.mode);
    EXPECT_NEAR(clip.clipTime(c.playTime), c.expected, 1e-6f)
        << "wrap mode " << static_cast<int>(c.mode) << " at play time " << c.playTime;
}

// The clip is 1 s long. PingPong has a period of 2 s: 1.25 is on the way back and gives 2 - 1.25 =
// 0.75, while 2.25 is 0.25 into the next way forward. Once and ClampForever map time alike; they
// differ in whether an animator goes on writing after the end.
INSTANTIATE_TEST_SUITE_P(
    Modes, ClipTime,
    ::testing::Values(WrapCase{WrapMode::Once, 0.5, 0.5f}, WrapCase{WrapMode::Once, 1.5, 1.0f},
                      WrapCase{WrapMode::ClampForever, 7.0, 1.0f}, WrapCase{WrapMode::Loop, 1.25, 0.25f},
                      WrapCase{WrapMode::Loop, 3.5, 0.5f}, WrapCase{WrapMode::PingPong, 0.75, 0.75f},
                      WrapCase{WrapMode::PingPong, 1.25, 0.75f}, WrapCase{WrapMode::PingPong, 2.25, 0.25f}));

TEST(AnimationClipEvents, OnePassReachesEachEventOnceInTimeOrder) {
    AnimationClip clip("c", 1.0f, WrapMode::Once);
    clip.addEvent(1.0f, "end");
    clip.addEvent(0.5f, "half");
    clip.addEvent(0.5f, "halfAgain");
    clip.addEvent(0.0f, "start");
    // A range of zero length still reaches the event at 0 when its start is included. This is how
    // the first update of a state can report a start event before time has moved.
    EXPECT_EQ(eventNames(clip, 0.0, 0.0, true), (std::vector<std::string>{"start"}));
    EXPECT_EQ(eventNames(clip, 0.0, 0.5, false), (std::vector<std::string>{"half", "halfAgain"}))
        << "the start time is excluded; equal times keep the order they were added in";
    // This range begins where the previous one ended. As the start is left out and the end is
    // counted, neighbouring ranges report the events at 0.5 s once between them.
    EXPECT_EQ(eventNames(clip, 0.5, 5.0, false), (std::vector<std::string>{"end"}));
    EXPECT_TRUE(eventNames(clip, 1.0, 5.0, false).empty()) << "a clip that ended reaches nothing more";
}

TEST(AnimationClipEvents, LoopReachesTheEndThenTheNextStart) {
    AnimationClip clip("c", 0.5f, WrapMode::Loop);
    clip.addEvent(0.0f, "start");
    clip.addEvent(0.5f, "end");
    // In a 0.5 s loop the end of one pass and the start of the next share a play time. The range
    // passes 0.5 s and 1.0 s, and each gives \"end\" and then \"start\"; the following end, at 1.5
    // s, is outside.
    EXPECT_EQ(eventNames(clip, 0.25, 1.25, false),
              (std::vector<std::string>{"end", "start", "end", "start"}));
}

TEST(AnimationClipEvents, PingPongCountsTheTurningPointsOnce) {
    AnimationClip clip("c", 1.0f, WrapMode::PingPong);
    clip.addEvent(0.0f, "low");
    clip.addEvent(0.25f, "quarter");
    clip.addEvent(1.0f, "high");
    // Forward 0..1, back 1..2 (the quarter mark at 1.75), forward again from 2.
    EXPECT_EQ(eventNames(clip, 0.0, 2.5, true),
              (std::vector<std::string>{"low", "quarter", "high", "quarter", "low", "quarter"}));
}

TEST(AnimationClipEvents, EventTimesAreClampedToTheClip) {
    AnimationClip clip("c", 1.0f);
    clip.addEvent(3.0f, "late");
    clip.addEvent(-1.0f, "early");
    ASSERT_EQ(clip.events().size(), 2u);
    // The late event was added first but stands second, so the list is in order of the clamped
    // times.
    EXPECT_FLOAT_EQ(clip.events()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(clip.events()[1].time, 1.0f);
}

TEST(AnimationClipTracks, KeysOfTheWrongKindAreRejected) {
    AnimationClip clip("c", 1.0f);
    EXPECT_THROW(clip.addFloatTrack({"", AnimatedProperty::LocalPosition}, {{0, 1}}), std::invalid_argument)
        << "the whole position takes vector keys";
    EXPECT_THROW(clip.addVectorTrack({"", AnimatedProperty::SpriteColor}, {{0, Vec3(1)}}),
                 std::invalid_argument);
    EXPECT_THROW(clip.addColorTrack({"", AnimatedProperty::MaterialColor}, {{0, engine::Color::white()}}),
                 std::invalid_argument)
        << "a material colour track needs the property's name";
    // A rejected track must not be stored before the exception is thrown, or a caller that catches
    // it would keep a half-made track in the clip.
    EXPECT_TRUE(clip.tracks().empty());
}

class ClipApply : public sctest::AnimationTest {};

TEST_F(ClipApply, TracksWriteTheObjectAndChildrenByPath) {
    engine::GameObject& root = engine::GameObject::create("Root");
    engine::GameObject& arm = engine::GameObject::create("Arm");
    engine::GameObject& hand = engine::GameObject::create("Hand");
    arm.transform().setParent(&root.transform(), false);
    hand.transform().setParent(&arm.transform(), false);
    // Non-zero y and z make it visible if the x track wrongly overwrites the whole position.
    hand.transform().setLocalPosition({0, 5, 6});
    auto& sprite = root.addComponent<engine::SpriteRenderer>();
    auto& mesh = arm.addComponent<engine::MeshRenderer>();

    AnimationClip clip("c", 1.0f);
    clip.addFloatTrack({"Arm/Hand", AnimatedProperty::LocalPositionX}, {{0, 0}, {1, 4}});
    clip.addVectorTrack({"", AnimatedProperty::LocalScale}, {{0, Vec3(1)}, {1, Vec3(3)}});
    clip.addVectorTrack({"Arm", AnimatedProperty::LocalEulerAngles}, {{0, Vec3(0)}, {1, Vec3(0, 0, 90)}});
    clip.addFloatTrack({"", AnimatedProperty::SpriteAlpha}, {{0, 1}, {1, 0}});
    clip.addColorTrack({"Arm", AnimatedProperty::MaterialColor, "_Color"},
                       {{0, engine::Color(0, 0, 0, 1)}, {1, engine::Color(1, 0, 0, 1)}});
    std::vector<const engine::AnimationTrack*> missing;
    // Half of the 1 s clip puts each two-key track at its midpoint: x 2 between 0 and 4, scale 2
    // between 1 and 3, an angle of 45 degrees, alpha 0.5 and red 0.5.
    clip.apply(root, 0.5f, &missing);

    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(hand.transform().localPosition(), Vec3(2, 5, 6)) << "only x is animated on the grandchild";
    EXPECT_EQ(root.transform().localScale(), Vec3(2));
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.5f);
    EXPECT_FLOAT_EQ(sprite.color.r, 1.0f) << "an alpha track leaves the colour";
    EXPECT_EQ(mesh.material().getColor("_Color"), engine::Color(0.5f, 0, 0, 1));
}

TEST_F(ClipApply, MissingTargetsAreReportedAndLeftAlone) {
    engine::GameObject& root = engine::GameObject::create("Root");
    AnimationClip clip("c", 1.0f);
    clip.addFloatTrack({"NoSuchChild", AnimatedProperty::LocalPositionX}, {{0, 1}});
    clip.addFloatTrack({"", AnimatedProperty::SpriteAlpha}, {{0, 0.5f}});  // no sprite renderer
    clip.addFloatTrack({"", AnimatedProperty::FloatChannel, "NotRegistered"}, {{0, 1}});
    std::vector<const engine::AnimationTrack*> missing;
    clip.apply(root, 0.0f, &missing);
    EXPECT_EQ(missing.size(), 3u) << "a missing child, a missing renderer and an unknown channel";
    EXPECT_EQ(root.transform().localPosition(), Vec3(0));
}

// A stand-in for an interface component that registers its own animatable values.
class FakeLabel final : public engine::Component {
public:
    // The defaults differ from what the clip writes (alpha 0.25 and blue), so a setter that was
    // not called shows up in the checks.
    float alpha = 1.0f;
    engine::Color color = engine::Color::white();
};

TEST_F(ClipApply, RegisteredChannelsReachTheirComponents) {
    // The setter returns whether it found its component. apply lists the track as missing on
    // false, so a setter that returned true regardless would hide a wrong target.
    engine::AnimationChannels::registerFloat("FakeLabel.alpha", [](engine::GameObject& o, float v) {
        auto* label = o.getComponent<FakeLabel>();
        if (label) label->alpha = v;
        return label != nullptr;
    });
    engine::AnimationChannels::registerColor("FakeLabel.color",
                                             [](engine::GameObject& o, const engine::Color& c) {
                                                 auto* label = o.getComponent<FakeLabel>();
                                                 if (label) label->color = c;
                                                 return label != nullptr;
                                             });
    engine::GameObject& root = engine::GameObject::create("Root");
    auto& label = root.addComponent<FakeLabel>();
    AnimationClip clip("c", 1.0f);
    clip.addFloatTrack({"", AnimatedProperty::FloatChannel, "FakeLabel.alpha"}, {{0, 0}, {1, 1}});
    clip.addColorTrack({"", AnimatedProperty::ColorChannel, "FakeLabel.color"},
                       {{0, engine::Color(0, 0, 1, 1)}, {1, engine::Color(0, 0, 1, 1)}});
    std::vector<const engine::AnimationTrack*> missing;
    clip.apply(root, 0.25f, &missing);
    EXPECT_TRUE(missing.empty());
    EXPECT_FLOAT_EQ(label.alpha, 0.25f);
    EXPECT_EQ(label.color, engine::Color(0, 0, 1, 1));

    engine::GameObject& bare = engine::GameObject::create("Bare");
    // The list is still empty from the first call, so both entries come from this object. The
    // channels are registered here, unlike in the test above; it is the component that is absent.
    clip.apply(bare, 0.25f, &missing);
    EXPECT_EQ(missing.size(), 2u) << "the setters report an object without the component";
    // The channel table is reached through static functions and is not part of this fixture, so
    // the names have to be removed for the tests that follow. The checks above are EXPECTs, which
    // let the test run on to this point after a failure.
    engine::AnimationChannels::unregister("FakeLabel.alpha");
    engine::AnimationChannels::unregister("FakeLabel.color");
    EXPECT_EQ(engine::AnimationChannels::findFloat("FakeLabel.alpha"), nullptr);
}

}  // namespace

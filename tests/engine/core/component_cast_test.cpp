/*
 * Checks that looking up components by type, with failed casts remembered, gives the answers a
 * plain dynamic_cast would. Objects are filled with components that do not match, and the same
 * lookups are repeated over several rounds, so that later rounds run into the failures of the
 * first. Listener stands outside the component classes, which makes finding it a cross cast.
 */
#include "engine/core/behaviour.h"
#include "engine/core/component_cast.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using engine::Behaviour;
using engine::Component;
using engine::GameObject;

struct Listener {
    virtual ~Listener() = default;
    virtual int heard() const = 0;
};

class Plain final : public Behaviour {};
class Base : public Behaviour {};
class Derived final : public Base, public Listener {
public:
    int heard() const override { return 7; }
};

// Many distinct component types, more than the remembered failures have slots, so some share one.
template <int N>
class Numbered final : public Behaviour {};

// The comma fold adds the components in the order of N, from 0 upwards.
template <int... N>
void addNumbered(GameObject& object, std::integer_sequence<int, N...>) {
    (object.addComponent<Numbered<N>>(), ...);
}

class ComponentCastTest : public sctest::EngineTest {};

TEST_F(ComponentCastTest, FindsTheSameComponentsAsDynamicCastWhateverFailedBefore) {
    auto& object = GameObject::create("Casts");
    auto& plain = object.addComponent<Plain>();
    auto& derived = object.addComponent<Derived>();
    for (int round = 0; round < 3; ++round) {  // later rounds meet remembered failures
        SCOPED_TRACE(round);
        EXPECT_EQ(object.getComponent<Plain>(), &plain);
        // plain comes first and is no Base, so the search has to fail once and go on.
        EXPECT_EQ(object.getComponent<Base>(), &derived) << "a base class of a later component";
        EXPECT_EQ(object.getComponent<Derived>(), &derived);
        Listener* listener = object.getComponent<Listener>();
        ASSERT_EQ(listener, static_cast<Listener*>(&derived)) << "a cross cast to an interface";
        EXPECT_EQ(listener->heard(), 7);
        EXPECT_EQ(object.getComponents<Behaviour>().size(), 2u);
        EXPECT_EQ(object.getComponent<Numbered<0>>(), nullptr);
    }
}

TEST_F(ComponentCastTest, TypesSharingAFailureSlotAreToldApart) {
    auto& object = GameObject::create("Many");
    addNumbered(object, std::make_integer_sequence<int, 80>{});
    auto& wanted = object.addComponent<Derived>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // 80 components that are no Listener stand before the match; a failure recorded for one
        // type but read for another could hide it.
        EXPECT_EQ(object.getComponent<Listener>(), static_cast<Listener*>(&wanted));
        EXPECT_NE(object.getComponent<Numbered<79>>(), nullptr);
        EXPECT_NE(object.getComponent<Numbered<3>>(), nullptr);
        EXPECT_EQ(object.getComponents<Listener>().size(), 1u);
        EXPECT_EQ(object.getComponent<Plain>(), nullptr);
    }
}

TEST(ComponentCast, NullStaysNullAndUpcastsNeedNoLookup) {
    Component* none = nullptr;
    EXPECT_EQ(engine::cachedDynamicCast<Plain>(none), nullptr);
    // Component from a Component pointer is the upcast case, where null has to pass through as
    // well.
    EXPECT_EQ(engine::cachedDynamicCast<Component>(none), nullptr);
}

}  // namespace

/*
 * Checks three small engine types that need no running engine: a pair-like tuple, an event and a
 * seeded random generator. The tuple tests fix equality, an exact hash number and the printed
 * form. The event test changes the subscriptions from inside a handler, and the random test draws
 * from two generators in step.
 */
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/tuple.h"

#include <gtest/gtest.h>

namespace {

using engine::Tuple;

TEST(TupleTest, EqualityByItems) {
    using T = Tuple<std::string, float>;
    EXPECT_EQ(T("back", 1.0f), T("back", 1.0f));
    EXPECT_NE(T("back", 1.0f), T("back", 0.75f));
    EXPECT_NE(T("back", 1.0f), T("front", 1.0f));
    // Null on the left, on the right and on both sides are all tried, so a comparison that
    // dereferences one side without looking shows up.
    std::shared_ptr<const T> none1, none2;
    auto some = std::make_shared<const T>("back", 1.0f);
    EXPECT_TRUE(engine::tuplesEqual(none1, none2)) << "two absent tuples are equal";
    EXPECT_FALSE(engine::tuplesEqual(none1, some));
    EXPECT_FALSE(engine::tuplesEqual(some, none1));
}

TEST(TupleTest, HashIsTheDocumentedCombination) {
    Tuple<int, int> t(5, 7);
    // This comes to 9115. Swapped items would give 8993 + 23 * 7 + 5 = 9159, so the order of the
    // items counts.
    EXPECT_EQ(t.GetHashCode(), 8993 + 23 * 5 + 7);
    // Wrapping 32-bit arithmetic, no overflow trap.
    Tuple<int, int> big(0x7fffffff, 0x7fffffff);
    // The sum is made in unsigned numbers, where wrapping is defined, and turned signed at the
    // end. 24 * (2^31 - 1) wraps to -24, which leaves 8969.
    const auto expect = static_cast<std::int32_t>(8993u + 23u * 0x7fffffffu + 0x7fffffffu);
    EXPECT_EQ(big.GetHashCode(), expect);
    EXPECT_EQ((Tuple<std::string, float>("a", 1.0f).GetHashCode()),
              (Tuple<std::string, float>("a", 1.0f).GetHashCode()));
}

TEST(TupleTest, TextForm) {
    EXPECT_EQ((Tuple<std::string, float>("back", 1.0f).ToString()), "Tuple(back, 1)");
    EXPECT_EQ((Tuple<std::string, float>("back", 0.75f).ToString()), "Tuple(back, 0.75)");
}

TEST(EventTest, RaisedInOrderAndSafeToChangeWhileRaising) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the first handler, which reads it by reference during the raise, when the
    // real id is already in place.
    engine::SubscriptionId second = 0;
    ev.subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        ev.unsubscribe(second);
        ev.subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    second = ev.subscribe([&](int v) { calls.push_back("second" + std::to_string(v)); });
    ev.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"})) << "removed during the raise: not called";
    calls.clear();
    // The first handler subscribes another late handler here too, but late2 appears once: a
    // handler added during a raise waits for the next raise.
    ev.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "late2"}));
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    // Each draw from a needs the matching draw from b, or the two sequences fall out of step.
    engine::Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.range(0, 8);
        EXPECT_EQ(x, b.range(0, 8));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 8);
        const float f = a.range(4.0f, 6.0f);
        EXPECT_EQ(f, b.range(4.0f, 6.0f));
        EXPECT_GE(f, 4.0f);
        EXPECT_LE(f, 6.0f);
    }
    EXPECT_EQ(a.range(3, 3), 3) << "an empty range gives its minimum";
}

}  // namespace

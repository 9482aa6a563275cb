/*
 * Covers the engine's variant value and the ordered map that holds such values under text keys.
 * The value test ties each constructor argument to a kind and a printed text. The map test then
 * uses the same printing to compare its whole content, order included, after a run of changes.
 */
#include "engine/core/parameter_map.h"
#include "engine/core/value.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using engine::ParameterMap;
using engine::Value;

TEST(ValueTest, KindsAndTextForms) {
    struct Case {
        Value value;
        Value::Kind kind;
        const char* text;
    };
    // The long negative number is 2^53 + 1 in size, so a detour through double would alter its
    // last digit. None and an empty text print alike and differ only in kind.
    const Case cases[] = {
        {Value(), Value::Kind::None, ""},
        {Value(true), Value::Kind::Boolean, "True"},
        {Value(false), Value::Kind::Boolean, "False"},
        {Value(3), Value::Kind::Int32, "3"},
        {Value(std::int64_t{10}), Value::Kind::Int64, "10"},
        {Value(-9007199254740993LL), Value::Kind::Int64, "-9007199254740993"},
        {Value(0.5f), Value::Kind::Float, "0.5"},
        {Value(0.1f), Value::Kind::Float, "0.1"},
        {Value(2.0), Value::Kind::Double, "2"},
        {Value("Ruby"), Value::Kind::Text, "Ruby"},
        {Value(std::string()), Value::Kind::Text, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.text;
        EXPECT_EQ(engine::toText(c.value), c.text);
    }
    EXPECT_NE(Value(3), Value(std::int64_t{3})) << "a 32-bit and a 64-bit 3 are different values";
    // C++ prefers turning a pointer into bool over building a std::string from it, so a text
    // literal needs its own constructor.
    EXPECT_EQ(Value("3").kind(), Value::Kind::Text) << "a character pointer is a text, never a boolean";
}

TEST(ParameterMapTest, KeepsTheOrderOfFirstAddition) {
    ParameterMap map{{"zeta", 1}, {"alpha", "a"}, {"mid", 0.5f}};
    // The key holds its second place although its value is new.
    map.set("alpha", "b");  // replaced in place
    EXPECT_FALSE(map.add("zeta", 9)) << "add leaves a present key alone";
    map.set("beta", true);
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key + "=" + engine::toText(value));
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta=1", "alpha=b", "mid=0.5", "beta=True"}));
    EXPECT_TRUE(map.erase("alpha"));
    EXPECT_FALSE(map.erase("alpha"));
    // This key came after the erased one, so the lookup catches an erase that leaves later entries
    // out of reach.
    ASSERT_NE(map.find("beta"), nullptr);
    EXPECT_EQ(map.size(), 3u);
    map.clear();
    EXPECT_TRUE(map.empty());
}

}  // namespace

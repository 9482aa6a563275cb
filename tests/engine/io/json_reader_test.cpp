/*
 * Fills C++ records from JSON text and writes them back. A record lists its members in a
 * visitMembers template, and the reader passes a visitor through it that pairs each JSON key with
 * a reference to the member. Two kinds of trouble are kept apart: text that is not a valid JSON
 * object fails as a whole and leaves the record alone, while a value that does not fit its member
 * is noted as a mismatch and the rest is still filled. Tests often compare whole records by their
 * written JSON.
 */
#include "engine/io/json_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

using engine::JsonReader;

struct Inner {
    int level = 1;
    std::string name = "inner";

    // The visitor's type is a template parameter, so one list of members can serve reading and
    // writing. The strings are the JSON keys, and the order of the calls is the order in which the
    // members are written.
    template <class V>
    void visitMembers(V& v) {
        v("level", level);
        v("name", name);
    }
};

// Covers the supported kinds of member, including lists of lists and maps of records. The scalars,
// ints and table start with telling values, so a member that was wrongly reset to zero or emptied
// can be told from one that was kept.
struct Everything {
    bool flag = true;
    int i32 = -5;
    std::int64_t i64 = 1;
    std::uint32_t u32 = 7;
    float f = 0.5f;
    double d = 2.5;
    std::string text = "initial";
    Inner inner;
    std::vector<int> ints{1, 2};
    std::vector<Inner> items;
    std::map<std::string, double> table{{"a", 1.0}};
    std::vector<std::vector<std::string>> grid;
    std::map<std::string, Inner> byName;

    template <class V>
    void visitMembers(V& v) {
        v("flag", flag);
        v("i32", i32);
        v("i64", i64);
        v("u32", u32);
        v("f", f);
        v("d", d);
        v("text", text);
        v("inner", inner);
        v("ints", ints);
        v("items", items);
        v("table", table);
        v("grid", grid);
        v("byName", byName);
    }
};

// The shape of the build-settings record: texts and flags with initial values.
struct BuildSettings {
    std::string android_project_android_name = "BuildGame";
    std::string ios_build_version = "1.0.0";
    std::string ironsrc_android_key;
    bool is_banner_active = true;
    bool enable_log_analytics = true;
    bool enable_gm_tool = false;

    template <class V>
    void visitMembers(V& v) {
        v("android_project_android_name", android_project_android_name);
        v("ios_build_version", ios_build_version);
        v("ironsrc_android_key", ironsrc_android_key);
        v("is_banner_active", is_banner_active);
        v("enable_log_analytics", enable_log_analytics);
        v("enable_gm_tool", enable_gm_tool);
    }
};

// A record that contains itself, so only the reader's depth limit bounds the recursion.
struct Tree {
    int value = 0;
    // A vector may be declared with the type still being defined since C++17, which is what makes
    // this self-containing record possible.
    std::vector<Tree> children;

    template <class V>
    void visitMembers(V& v) {
        v("value", value);
        v("children", children);
    }
};

// Turns a record into text, so two records can be compared without an operator==. It sees only
// members listed in visitMembers, and numbers that JSON cannot hold would look equal because they
// are written as null.
std::string same(const Everything& r) {
    return JsonReader::toJson(r);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(JsonReader, AbsentMembersKeepTheirInitialValues) {
    BuildSettings s;
    // Changed before the fill, to show that an absent member keeps the value it has at that moment
    // and is not reset to the one in its declaration.
    s.ironsrc_android_key = "set before";
    auto result = JsonReader::fillFromJson(R"({"enable_gm_tool": true})", s);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.mismatches.empty()) << joined(result.mismatches);
    EXPECT_TRUE(s.enable_gm_tool);
    EXPECT_EQ(s.android_project_android_name, "BuildGame");
    EXPECT_EQ(s.ios_build_version, "1.0.0");
    EXPECT_EQ(s.ironsrc_android_key, "set before") << "filling overwrites only the members given";
    EXPECT_TRUE(s.is_banner_active);
    EXPECT_TRUE(s.enable_log_analytics);

    Everything e;
    ASSERT_TRUE(JsonReader::fillFromJson("{}", e));
    EXPECT_EQ(same(e), same(Everything{})) << "an empty object must change nothing";
}

TEST(JsonReader, MembersAreSetByNameAndUnknownMembersIgnored) {
    Everything e;
    // The integers sit at the edges of their types. 9007199254740993 is 2^53 + 1, which a double
    // would round to 9007199254740992. In the text, one é arrives as plain UTF-8 and the other as
    // an escape for the reader to decode, since a raw string literal leaves it alone.
    auto result = JsonReader::fillFromJson(R"({
        "unknown": {"deep": [1, 2, 3]},
        "flag": false, "i32": -2147483648, "i64": 9007199254740993, "u32": 4294967295,
        "f": 0.25, "d": -1e300, "text": "héllo \u00e9 \"q\"",
        "inner": {"name": "changed"},
        "ints": [], "items": [{"level": 3}, {"name": "x"}],
        "table": {"b": 2, "c": 0.5}, "grid": [["a", "b"], []],
        "byName": {"one": {"level": 11}}
    })",
                                           e);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.mismatches.empty()) << joined(result.mismatches);
    EXPECT_FALSE(e.flag);
    EXPECT_EQ(e.i32, std::numeric_limits<int>::min());
    EXPECT_EQ(e.i64, 9007199254740993LL) << "64-bit integers must not pass through a double";
    EXPECT_EQ(e.u32, 4294967295u);
    EXPECT_EQ(e.f, 0.25f);
    EXPECT_EQ(e.d, -1e300);
    EXPECT_EQ(e.text, "héllo é \"q\"");
    EXPECT_EQ(e.inner.level, 1) << "a nested record is filled in place, keeping absent members";
    EXPECT_EQ(e.inner.name, "changed");
    EXPECT_TRUE(e.ints.empty()) << "a list is replaced whole";
    ASSERT_EQ(e.items.size(), 2u);
    EXPECT_EQ(e.items[0].level, 3);
    EXPECT_EQ(e.items[0].name, "inner") << "list elements start from the record's initial values";
    EXPECT_EQ(e.items[1].name, "x");
    EXPECT_EQ(e.table, (std::map<std::string, double>{{"b", 2.0}, {"c", 0.5}})) << "a map is replaced whole";
    EXPECT_EQ(e.grid, (std::vector<std::vector<std::string>>{{"a", "b"}, {}}));
    // Checked first, because operator[] on a map would insert a default record under a missing key
    // and hide the failure.
    ASSERT_EQ(e.byName.count("one"), 1u);
    EXPECT_EQ(e.byName["one"].level, 11);
}

TEST(JsonReader, NumbersConvertWhenTheValueFits) {
    struct Case {
        const char* json;
        std::int64_t i64;
        int i32;
        float f;
    };
    // A number is judged by its value and not by how it is written: 3.0 and 1e3 are whole and fit
    // an integer. 1e-50 is too small for a float and becomes 0 without a mismatch. The remaining
    // values are the smallest and largest of their types.
    const Case cases[] = {
        {R"({"i64": 3.0, "i32": 1e3, "f": 3})", 3, 1000, 3.0f},
        {R"({"i64": -9223372036854775808, "i32": -0.0, "f": -2})", std::numeric_limits<std::int64_t>::min(),
         0, -2.0f},
        {R"({"i64": 9223372036854775807, "i32": 2147483647, "f": 1e-50})",
         std::numeric_limits<std::int64_t>::max(), 2147483647, 0.0f},
    };
    for (const auto& c : cases) {
        Everything e;
        auto result = JsonReader::fillFromJson(c.json, e);
        ASSERT_TRUE(result) << c.json << ": " << result.error;
        EXPECT_TRUE(result.mismatches.empty()) << c.json << ": " << joined(result.mismatches);
        EXPECT_EQ(e.i64, c.i64) << c.json;
        EXPECT_EQ(e.i32, c.i32) << c.json;
        EXPECT_EQ(e.f, c.f) << c.json;
    }
}

// Each document holds one value that does not fit its member, plus "text" that does: the unfitting
// member keeps its initial value, the rest is filled, and one mismatch names the place.
TEST(JsonReader, AMemberWhoseValueDoesNotFitKeepsItsInitialValue) {
    struct Case {
        const char* member;
        const char* value;
        const char* place;
    };
    // Range cases lie beyond the member's limit: 3000000000 is above 2147483647, 1e19 is above the
    // 64-bit maximum of about 9.22e18, and 1e300 is above the float maximum of about 3.4e38. In
    // lists and maps, one bad element rejects the whole container: for "[1, \"2\", 3]" ints stays
    // {1, 2}, and the place names the element at fault.
    const Case cases[] = {
        {"flag", "1", "flag:"},
        {"flag", R"("true")", "flag:"},
        {"i32", "2.5", "i32:"},
        {"i32", "3000000000", "i32:"},
        {"i32", R"("5")", "i32:"},
        {"i64", "18446744073709551615", "i64:"},
        {"i64", "1e19", "i64:"},
        {"u32", "-1", "u32:"},
        {"f", "1e300", "f:"},
        {"f", "true", "f:"},
        {"d", R"("2.5")", "d:"},
        {"inner", "[]", "inner:"},
        {"ints", "[1, \"2\", 3]", "ints[1]:"},
        {"ints", "{}", "ints:"},
        {"items", R"([{"level": 4}, {"level": "x"}])", "items[1].level:"},
        {"table", R"({"a": 5, "b": null})", "table[\"b\"]:"},
        {"grid", R"([["a"], [1]])", "grid[1][0]:"},
        {"byName", R"({"k": {"name": 3}})", "byName[\"k\"].name:"},
        {"byName", "7", "byName:"},
    };
    for (const auto& c : cases) {
        // For the row with 2.5 this builds {"i32": 2.5, "text": "changed"}. Because "text" comes
        // after the bad value, its change proves that filling goes on past a mismatch.
        std::string json = std::string("{\"") + c.member + "\": " + c.value + ", \"text\": \"changed\"}";
        Everything e;
        auto result = JsonReader::fillFromJson(json, e);
        ASSERT_TRUE(result) << json << ": a mismatch is not a failed read (" << result.error << ")";
        Everything expected;
        expected.text = "changed";
        EXPECT_EQ(same(e), same(expected)) << json << ": only \"text\" may change";
        ASSERT_EQ(result.mismatches.size(), 1u) << json << ":\n" << joined(result.mismatches);
        // rfind with start position 0 can match only at the beginning, so this is a starts-with
        // test. The colon in the expected place keeps "ints:" from matching a message about
        // "ints[1]:".
        EXPECT_EQ(result.mismatches[0].rfind(c.place, 0), 0u)
            << json << ": expected the mismatch to start with " << c.place << ", got "
            << result.mismatches[0];
    }
}

TEST(JsonReader, AMismatchInsideANestedRecordKeepsOnlyThatMember) {
    Everything e;
    // Unlike a list, a nested record is not given up as a whole: level keeps its 1, while name,
    // which comes after it, is still set.
    auto result = JsonReader::fillFromJson(R"({"inner": {"level": "high", "name": "set"}})", e);
    ASSERT_TRUE(result);
    EXPECT_EQ(e.inner.level, 1);
    EXPECT_EQ(e.inner.name, "set");
    ASSERT_EQ(result.mismatches.size(), 1u);
    EXPECT_EQ(result.mismatches[0], R"(inner.level: expected an integer, found string "high")");
}

TEST(JsonReader, MismatchesAreLoggedAsWarnings) {
    std::vector<engine::LogEntry> seen;
    // The listener writes to the local vector by reference, so it is taken off again right after
    // the fill and before the entries are examined.
    int id = engine::Log::addListener([&](const engine::LogEntry& e) { seen.push_back(e); });
    Everything e;
    ASSERT_TRUE(JsonReader::fillFromJson(R"({"flag": "yes", "i32": 4})", e));
    engine::Log::removeListener(id);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].level, engine::LogLevel::Warning);
    // The logged text is the mismatch itself between a prefix and a suffix. The fitting member i32
    // adds no entry, so exactly one is expected.
    EXPECT_EQ(seen[0].message,
              R"(JSON reader: flag: expected a boolean, found string "yes"; kept the initial value)");
}

TEST(JsonReader, TextThatIsNotAJsonObjectFailsAndLeavesTheRecordAlone) {
    // Some of these hold a usable "text" value before the error, such as the one with trailing
    // words, so the whole text must be parsed before the record is touched. 1e400 is beyond even a
    // double and fails the read, while 1e300 for a float is just a mismatch. The length of 15
    // keeps the raw NUL inside its string.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "not json",
        R"({"text": })",
        R"({"text": "x"} trailing)",
        R"({"text": "x",})",
        "{\"text\": \"\xff\xfe\"}",
        R"({"text": "x" /* comment */})",
        "[1, 2]",
        "null",
        "42",
        R"("a text")",
        R"({"d": 1e400})",
        std::string("{\"text\": \"a\0b\"}", 15),
        std::string(100000, '['),
    };
    for (const auto& text : cases) {
        Everything e;
        auto result = JsonReader::fillFromJson(text, e);
        // The text is cut to 40 characters, so the case of 100000 brackets does not flood the
        // output.
        EXPECT_FALSE(result) << "expected a failed read for: " << text.substr(0, 40);
        EXPECT_FALSE(result.error.empty()) << text.substr(0, 40) << ": expected a reason";
        EXPECT_EQ(same(e), same(Everything{})) << text.substr(0, 40) << ": the record must be untouched";
    }
}

TEST(JsonReader, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // The brackets are balanced, so this is valid JSON and the read succeeds. The first element of
    // ints is a list and not an integer, which gives a single mismatch, and ints keeps its initial
    // contents.
    std::string deepArrays = R"({"ints": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    Everything e;
    auto flat = JsonReader::fillFromJson(deepArrays, e);
    ASSERT_TRUE(flat) << flat.error;
    EXPECT_EQ(e.ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(flat.mismatches.size(), 1u) << joined(flat.mismatches);

    std::string deepTree;
    // A thousand records, each the only child of the one before. The limit is hit far down, and
    // the rejection passes up through the enclosing lists until the outermost children list is
    // given up too. The outermost value is read on its own and changes from 5 to 1.
    for (int i = 0; i < 1000; ++i) deepTree += R"({"value": 1, "children": [)";
    for (int i = 0; i < 1000; ++i) deepTree += "]}";
    Tree tree;
    tree.value = 5;
    auto result = JsonReader::fillFromJson(deepTree, tree);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(tree.value, 1);
    EXPECT_TRUE(tree.children.empty()) << "a list holding a too-deep element keeps its initial contents";
    ASSERT_EQ(result.mismatches.size(), 1u) << joined(result.mismatches);
    EXPECT_NE(result.mismatches[0].find("nested deeper than"), std::string::npos) << result.mismatches[0];

    // The counterpart to the refusal: three levels lie within the limit and are filled down to the
    // innermost value.
    std::string shallowTree = R"({"children": [{"value": 2, "children": [{"value": 3}]}]})";
    Tree small;
    ASSERT_TRUE(JsonReader::fillFromJson(shallowTree, small));
    ASSERT_EQ(small.children.size(), 1u);
    ASSERT_EQ(small.children[0].children.size(), 1u);
    EXPECT_EQ(small.children[0].children[0].value, 3);
}

TEST(JsonReader, WrittenRecordsReadBackTheSame) {
    Everything e;
    // i32 is left at its initial -5, which the check on the start of the text relies on: flag and
    // then i32, as visitMembers lists them.
    e.flag = false;
    e.i64 = std::numeric_limits<std::int64_t>::min();
    e.u32 = 4000000000u;
    e.f = 0.1f;
    e.d = 1.0 / 3.0;
    e.text = "line\nbreak \"quoted\" \u00e9";
    e.inner.level = -9;
    e.items = {Inner{2, "two"}, Inner{}};
    e.table = {{"x", -0.5}};
    e.grid = {{"", "a"}};
    e.byName = {{"k", Inner{8, "eight"}}};

    std::string written = JsonReader::toJson(e);
    EXPECT_EQ(written.rfind(R"({"flag":false,"i32":-5,)", 0), 0u)
        << "expected declaration order: " << written;
    // Widening 0.1f to a double before writing would print 0.10000000149011612, so a float has to
    // be written with its own precision.
    EXPECT_NE(written.find(R"("f":0.1,)"), std::string::npos) << "a float is written in its shortest form";

    Everything back;
    auto result = JsonReader::fillFromJson(written, back);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.mismatches.empty()) << joined(result.mismatches);
    EXPECT_EQ(back.f, 0.1f);
    // Compared exactly and not within a tolerance: the text must carry enough digits to give back
    // the same double.
    EXPECT_EQ(back.d, 1.0 / 3.0);
    // Covers the members that are not checked one by one, since equal text means equal values for
    // what this record holds.
    EXPECT_EQ(JsonReader::toJson(back), written);

    // The second argument is the indent width: members go on lines of their own, two spaces in.
    std::string pretty = JsonReader::toJson(e, 2);
    EXPECT_NE(pretty.find("\n  \"flag\": false,"), std::string::npos) << pretty;
}

TEST(JsonReader, WritingNeverThrowsOnValuesJsonCannotHold) {
    Everything e;
    // JSON has no form for infinity or NaN, so both become null. Such a record does not read back
    // the same, as null does not fit a number.
    e.d = std::numeric_limits<double>::infinity();
    e.f = std::numeric_limits<float>::quiet_NaN();
    // The byte 0xff cannot occur in UTF-8. It is replaced by U+FFFD, the bytes EF BF BD, so the
    // written text stays valid.
    e.text = "bad \xff byte";
    std::string written = JsonReader::toJson(e);
    EXPECT_NE(written.find(R"("d":null)"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("f":null)"), std::string::npos) << written;
    EXPECT_NE(written.find("bad \xEF\xBF\xBD byte"), std::string::npos) << "expected U+FFFD: " << written;
}

TEST(JsonReader, FillsFromAFile) {
    sctest::TempDir dir{"sc-json"};
    BuildSettings s;
    // The file does not exist yet, so this is a failed read whose error names it. The same record
    // is used again below, where the member absent from the file still has its initial value.
    auto missing = JsonReader::fillFromFile(dir.path() / "BuildSetting.json", s);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("BuildSetting.json"), std::string::npos) << missing.error;

    // The stream is a temporary that closes at the end of the statement, so the content is written
    // out before the file is read.
    std::ofstream(dir.path() / "BuildSetting.json")
        << R"({"ironsrc_android_key": "abc123", "enable_log_analytics": false})";
    auto result = JsonReader::fillFromFile(dir.path() / "BuildSetting.json", s);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(s.ironsrc_android_key, "abc123");
    EXPECT_FALSE(s.enable_log_analytics);
    EXPECT_EQ(s.ios_build_version, "1.0.0");
}

}  // namespace

/*
 * Feeds JSON text to the recipe parser and checks both what it accepts and how it refuses. The
 * refusals are table driven: each row holds a broken document and a fragment that must appear in
 * the exception's message, so messages can be reworded around those fragments. The remaining tests
 * read values back from parsed recipes, where an absent parameter yields the caller's default but
 * one of the wrong type throws. Everything runs on text in memory except the last test, which
 * needs a path that does not exist.
 */
#include "assetbuilder/paintings/recipe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using paintings::parseRecipes;

// One row of the refusal table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct BadRecipes {
    const char* name;
    const char* json;
    const char* reason;  // part of the expected message
};

class RecipeErrorTest : public testing::TestWithParam<BadRecipes> {};

// FAIL returns from the test when nothing is thrown. An exception that is not a std::runtime_error
// passes the handler by and is reported by googletest as a failure, so the exception's type is
// checked as well as its text.
TEST_P(RecipeErrorTest, RefusedWithAReason) {
    const BadRecipes& c = GetParam();
    try {
        parseRecipes(c.json);
        FAIL() << "expected the recipes to be refused: " << c.json;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
            << "message \"" << e.what() << "\" should mention \"" << c.reason << "\"";
    }
}

// The rows run from broken syntax through wrong structure to bad values and, last, a repeated
// identifier. Keep one fault in each row, otherwise another check may fire first and give a
// different message. "Painting-12x" shows that the digits must reach the end of the identifier,
// and "Twice" uses two different styles so that the identifier alone makes the duplicate.
INSTANTIATE_TEST_SUITE_P(
    Paintings, RecipeErrorTest,
    testing::Values(
        BadRecipes{"NotJson", "{\"paintings\": [", "not valid JSON"},
        BadRecipes{"NoList", "{\"recipes\": []}", "\"paintings\" array"},
        BadRecipes{"ListNotArray", "{\"paintings\": {}}", "\"paintings\" array"},
        BadRecipes{"EntryNotObject", "{\"paintings\": [3]}", "recipe 0 is not an object"},
        BadRecipes{"NoId", R"({"paintings": [{"style": "city", "palette": "winter"}]})", "\"id\""},
        BadRecipes{"BadId", R"({"paintings": [{"id": "Picture-1", "style": "city", "palette": "winter"}]})",
                   "not Painting-<number>"},
        BadRecipes{"IdWithTail",
                   R"({"paintings": [{"id": "Painting-12x", "style": "city", "palette": "winter"}]})",
                   "not Painting-<number>"},
        BadRecipes{"UnknownStyle",
                   R"({"paintings": [{"id": "Painting-1", "style": "cubism", "palette": "winter"}]})",
                   "unknown style \"cubism\""},
        BadRecipes{"UnknownPalette",
                   R"({"paintings": [{"id": "Painting-1", "style": "city", "palette": "neon"}]})",
                   "unknown palette \"neon\""},
        BadRecipes{
            "ParamsNotObject",
            R"({"paintings": [{"id": "Painting-1", "style": "city", "palette": "winter", "params": 1}]})",
            "\"params\" must be an object"},
        BadRecipes{"Twice", R"({"paintings": [{"id": "Painting-1", "style": "city", "palette": "winter"},
                                              {"id": "Painting-1", "style": "sunset", "palette": "winter"}]})",
                   "Painting-1: listed twice"}),
    [](const testing::TestParamInfo<BadRecipes>& info) { return std::string(info.param.name); });

TEST(RecipeTest, ReadsIdentifierSeedStyleAndPalette) {
    const auto recipes = parseRecipes(R"({"paintings": [
        {"id": "Painting-8792", "style": "landscape", "palette": "summer-day", "params": {"horizon": 0.4}},
        {"id": "Painting-566", "style": "city", "palette": "dusk-rose"}]})");
    // Fatal, because both elements are indexed below.
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_EQ(recipes[0].id, "Painting-8792");
    EXPECT_EQ(recipes[0].seed, 8792u);
    EXPECT_EQ(recipes[0].style, "landscape");
    EXPECT_EQ(recipes[0].palette, "summer-day");
    // The default passed here, 0.9, differs from the stored 0.4, so the check can tell a value
    // that was read from a fallback.
    EXPECT_FLOAT_EQ(recipes[0].params.number("horizon", 0.9f), 0.4f);
    EXPECT_EQ(recipes[1].seed, 566u);
    EXPECT_FLOAT_EQ(recipes[1].params.number("horizon", 0.9f), 0.9f) << "no params: the default is used";
    EXPECT_NE(recipes[0].source, recipes[1].source) << "each recipe keeps its own text for the fingerprint";
}

// "bad" and "short" are present but unusable, and must throw instead of quietly turning into the
// default. Parsing itself succeeds with them in place: types are checked only when a value is
// asked for, since only the caller knows which type it wants.
TEST(RecipeTest, ParamsGiveDefaultsForMissingMembersAndRefuseWrongTypes) {
    const auto recipes =
        parseRecipes(R"({"paintings": [{"id": "Painting-7", "style": "city", "palette": "winter",
        "params": {"n": 2, "t": "house", "f": true, "p": [0.25, 0.75], "bad": "x", "short": [1]}}]})");
    const paintings::Params& p = recipes.at(0).params;
    EXPECT_FLOAT_EQ(p.number("n", 0.0f), 2.0f);
    EXPECT_EQ(p.text("t", "tree"), "house");
    EXPECT_TRUE(p.flag("f", false));
    // Exact comparison works because 0.25 and 0.75 have exact binary representations.
    EXPECT_EQ(p.point("p", {0.0f, 0.0f}), (std::pair<float, float>{0.25f, 0.75f}));
    EXPECT_EQ(p.text("missing", "tree"), "tree");
    EXPECT_FALSE(p.flag("missing", false));
    EXPECT_THROW(p.number("bad", 0.0f), std::runtime_error);
    // A number is not converted: 2 does not count as true, nor does it become the text "2" in the
    // next check.
    EXPECT_THROW(p.flag("n", false), std::runtime_error);
    EXPECT_THROW(p.text("n", ""), std::runtime_error);
    EXPECT_THROW(p.point("short", {0.0f, 0.0f}), std::runtime_error);
    // Called again because EXPECT_THROW does not expose the message. That it throws is already
    // established above, so no FAIL is needed here. The message must name the recipe as well as
    // the parameter, so that the entry can be found in a long file.
    try {
        p.number("bad", 0.0f);
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Painting-7: parameter \"bad\" must be a number"),
                  std::string::npos)
            << e.what();
    }
}

// Zero is a valid seed, distinct from a refusal. The prefix is case sensitive, at least one digit
// is required, and a second hyphen is not read as a minus sign. The last number is above
// 4294967295, the 32-bit limit, and must be refused instead of wrapping round to another
// painting's seed.
TEST(RecipeTest, SeedOfIdentifier) {
    EXPECT_EQ(paintings::seedOfIdentifier("Painting-0"), 0u);
    EXPECT_EQ(paintings::seedOfIdentifier("Painting-32203"), 32203u);
    EXPECT_FALSE(paintings::seedOfIdentifier("Painting-"));
    EXPECT_FALSE(paintings::seedOfIdentifier("Painting--3"));
    EXPECT_FALSE(paintings::seedOfIdentifier("painting-3"));
    EXPECT_FALSE(paintings::seedOfIdentifier("Painting-99999999999"));
}

TEST(RecipeTest, MissingFileIsReported) {
    // A missing file throws; it must not pass for an empty list of recipes.
    EXPECT_THROW(paintings::loadRecipes("/nonexistent/recipes.json"), std::runtime_error);
}

}  // namespace

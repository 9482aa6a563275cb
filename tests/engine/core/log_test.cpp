/*
 * Checks how values turn into text and how a log listener captures lines between being added and
 * being removed.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(TextForm, ValuesReadAsTheSystemWritesThem) {
    struct Case {
        std::string got;
        std::string want;
    };
    // Booleans are capitalised, whole floats lose their decimal point, and 0.1f prints as 0.1
    // although its binary value is not exact.
    const Case cases[] = {
        {engine::toText(true), "True"},  {engine::toText(false), "False"},
        {engine::toText(2.0f), "2"},     {engine::toText(0.5f), "0.5"},
        {engine::toText(143), "143"},    {engine::toText(0.1f), "0.1"},
        {engine::toText(-10.0f), "-10"}, {engine::concat("Number of Notes = ", 100), "Number of Notes = 100"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Log, ListenersCaptureLinesWithTheirLevel) {
    std::vector<engine::LogEntry> seen;
    int id = engine::Log::addListener([&](const engine::LogEntry& e) { seen.push_back(e); });
    engine::Log::warning("Content Load failed");
    engine::Log::removeListener(id);
    // Sent after removal, so the single captured entry must be the warning.
    engine::Log::info("not captured");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(seen[0].message, "Content Load failed");
}

}  // namespace

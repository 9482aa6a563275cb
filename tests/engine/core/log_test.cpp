/*
 * Checks the text that goes through the log: how values are turned into text, what listeners
 * receive, how bytes outside valid UTF-8 are written, and how the log file is rotated. The log's
 * settings are static and shared, so a test that adds a listener, silences stderr or sets a file
 * undoes it at its end.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/file_access.h"
#include "support/temp_dir.h"

namespace {

TEST(TextForm, ValuesReadAsTheSystemWritesThem) {
    struct Case {
        std::string got;
        std::string want;
    };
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
    // Removed before the second line is logged, so a single entry in seen shows that the removal
    // took effect.
    engine::Log::removeListener(id);
    engine::Log::info("not captured");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(seen[0].message, "Content Load failed");
}

TEST(Log, EveryLineIsValidUtf8) {
    struct Case {
        const char* name;
        std::string raw;
        std::string written;
    };
    // Bytes that form no valid UTF-8 are escaped one by one: e2 99 begins a three-byte sequence,
    // and with the third byte missing both are written out as hex text. Newline and tab pass
    // unchanged, while escape, carriage return and zero are escaped although they are valid UTF-8.
    const Case cases[] = {
        {"plain text", "Size Of File: 7429", "Size Of File: 7429"},
        {"well-formed UTF-8 of every length", "\u00e9 \u266b \u97f3 \U0001f3a8",
         "\u00e9 \u266b \u97f3 \U0001f3a8"},
        {"newlines and tabs", "a\n\tb", "a\n\tb"},
        {"a stray continuation byte", "a\x80z", "a\\x80z"},
        {"a cut sequence at the end", "note \xe2\x99", "note \\xe2\\x99"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"terminal controls", "\x1b[2Jgone\r", "\\x1b[2Jgone\\x0d"},
        {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const Case& c : cases) {
        std::string captured;
        const int id = engine::Log::addListener([&](const engine::LogEntry& e) { captured = e.message; });
        engine::Log::error(c.raw);
        engine::Log::removeListener(id);
        EXPECT_EQ(captured, c.written) << c.name;
    }
}

TEST(Log, TheLogFileIsRotatedAndKeepsAFewOldFiles) {
    sctest::TempDir dir("sc-log");
    const std::filesystem::path file = dir.path() / "splashcanvas.log";
    engine::Log::setStderr(false);
    engine::Log::setFile(file);
    const std::string line(1000, 'x');
    // The message text alone fills keptFiles + 2 files, one more than the current file and the
    // kept ones together can hold, so the oldest has to be dropped.
    const auto lines = static_cast<int>((engine::Log::keptFiles + 2) * engine::Log::fileLimit / line.size());
    for (int i = 0; i < lines; ++i) engine::Log::info(line);
    engine::Log::info("the last line");
    engine::Log::setFile({});
    engine::Log::setStderr(true);

    // Number 0 is the current file, without a suffix; the older ones carry their number, from 1 to
    // keptFiles.
    for (int n = 0; n <= engine::Log::keptFiles; ++n) {
        const std::filesystem::path f =
            n == 0 ? file : std::filesystem::path(file.string() + "." + std::to_string(n));
        // Asserted, since file_size throws for a file that is not there.
        ASSERT_TRUE(std::filesystem::exists(f)) << f;
        EXPECT_LE(std::filesystem::file_size(f), engine::Log::fileLimit) << f << " grew past the limit";
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + "." + std::to_string(engine::Log::keptFiles + 1)))
        << "only a few old files are kept";
    const std::string current = engine::FileAccess::readText(file).value_or("");
    EXPECT_NE(current.find("the last line"), std::string::npos) << "new lines go to the current file";
}

}  // namespace

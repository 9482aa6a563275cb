/*
 * Checks the progress output of a build by writing it to a string stream and searching the text.
 * Each run follows the same order: started and finished for each job, then close. The tests cover
 * the choice of style, the line rewritten in place, and the number of lines the log styles print.
 */
#include "assetbuilder/build_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using assets::BuildProgress;

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(BuildProgress, StyleFollowsTheTerminalAndQuietness) {
    // The first argument is quietness, the second whether the output is a terminal.
    EXPECT_EQ(BuildProgress::styleFor(true, true), BuildProgress::Style::InPlace)
        << "a terminal always gets the moving line, quiet or not";
    EXPECT_EQ(BuildProgress::styleFor(false, true), BuildProgress::Style::InPlace);
    EXPECT_EQ(BuildProgress::styleFor(true, false), BuildProgress::Style::EveryTenth);
    EXPECT_EQ(BuildProgress::styleFor(false, false), BuildProgress::Style::EveryJob);
}

TEST(BuildProgress, InPlaceLineNamesTheJobJustStartedAndEndsWithOneNewline) {
    std::ostringstream out;
    BuildProgress progress(out, 2, BuildProgress::Style::InPlace);
    progress.started("Painting-1");
    // The first number counts finished jobs, not started ones: it is 0 while the first job runs
    // and 1 when the second starts.
    EXPECT_NE(out.str().find("[0/2] Painting-1"), std::string::npos)
        << "a started job shows before it is done: " << out.str();
    progress.finished("Painting-1");
    progress.started("Song-2");
    progress.finished("Song-2");
    progress.close();
    const std::string text = out.str();
    EXPECT_NE(text.find("[1/2] Song-2"), std::string::npos) << text;
    EXPECT_NE(text.find("[2/2] Song-2"), std::string::npos) << text;
    EXPECT_EQ(countOf(text, "\n"), 1u) << "the line is rewritten, not scrolled: " << text;
    EXPECT_EQ(text.back(), '\n');
    progress.close();
    EXPECT_EQ(countOf(out.str(), "\n"), 1u) << "closing twice adds nothing";
}

TEST(BuildProgress, LogStylesPrintEveryJobOrEveryTenthAndTheLast) {
    struct Case {
        BuildProgress::Style style;
        std::size_t total;
        std::size_t lines;
    };
    // EveryTenth means each tenth of the total, not each tenth job: 25 jobs give 10 lines, as do
    // 100. With only 3 jobs each one gets its line.
    for (const Case& c : {Case{BuildProgress::Style::EveryJob, 25, 25}, Case{BuildProgress::Style::EveryTenth, 25, 10},
                          Case{BuildProgress::Style::EveryTenth, 3, 3}, Case{BuildProgress::Style::EveryTenth, 100, 10}}) {
        std::ostringstream out;
        BuildProgress progress(out, c.total, c.style);
        for (std::size_t i = 0; i < c.total; ++i) {
            progress.started("job");
            progress.finished("job");
        }
        progress.close();
        const std::string text = out.str();
        EXPECT_EQ(countOf(text, "\n"), c.lines) << c.total << " jobs: " << text;
        EXPECT_EQ(countOf(text, "\r"), 0u) << "no carriage returns in a log";
        EXPECT_NE(text.find("[" + std::to_string(c.total) + "/" + std::to_string(c.total) + "]"), std::string::npos)
            << "the last job is always shown";
    }
}

}  // namespace

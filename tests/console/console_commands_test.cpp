// The console's command parser: picking among commands of one name by their parameters,
// converting typed parameters, and saying clearly why a line did not run.
#include <gtest/gtest.h>

#include "console/console_commands.h"

namespace {

using Tarn::GMConsole::CommandArgument;
using Tarn::GMConsole::ConsoleCommands;
using Tarn::GMConsole::ParameterType;

// Commands that echo what they received, so a test sees which form ran with what.
ConsoleCommands sampleCommands() {
    // The order of the add calls matters: where two forms of one name both accept a line, the one
    // added first runs.
    ConsoleCommands c;
    c.add({"Help", {}, "all", "", [](const auto&) { return std::string("help()"); }});
    // Shares its name with the form above and differs only in taking one parameter, so the number
    // of words typed decides between them.
    c.add({"Help", {{"command", ParameterType::Text}}, "one", "",
           [](const auto& a) { return "help(" + std::get<std::string>(a[0]) + ")"; }});
    // The handler reads the argument as std::int32_t, so the parser has to store exactly that type
    // for an Int32 parameter.
    c.add({"Quality", {{"value", ParameterType::Int32}}, "set", "Params> 0..5",
           [](const auto& a) { return "quality(" + std::to_string(std::get<std::int32_t>(a[0])) + ")"; }});
    // Must be added before the text form. "1.5" converts to both types and runs here, while "fast"
    // fails as a float and falls through to the next form. The other way round, the text form
    // would take both.
    c.add({"Speed", {{"factor", ParameterType::Float}}, "float form", "",
           [](const auto& a) { return "speed(" + std::to_string(std::get<float>(a[0])) + ")"; }});
    c.add({"Speed", {{"name", ParameterType::Text}}, "text form", "",
           [](const auto& a) { return "speed-named(" + std::get<std::string>(a[0]) + ")"; }});
    c.add({"Log", {{"on", ParameterType::Bool}}, "switch", "",
           [](const auto& a) { return std::string(std::get<bool>(a[0]) ? "log(on)" : "log(off)"); }});
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    c.add({"Fail", {}, "throws", "", [](const auto&) -> std::string { throw std::runtime_error("broken"); }});
    return c;
}

TEST(ConsoleCommands, LinesRunTheMatchingFormOrSayWhyNot) {
    struct Case {
        const char* line;
        bool ran;
        const char* reply;  // the whole reply when ran, else a part it must contain
    };
    // The whole-number cases sit on the edges of 32 bits: -2147483648 is the lowest value and
    // 2147483648 is one past the highest. The twenty-digit number does not fit 64 bits either, yet
    // must get the range message and not the "not a whole number" one.
    const Case cases[] = {
        {"Help", true, "help()"},
        {"help Quality", true, "help(Quality)"},  // names ignore letter case
        {"Help \"two words\"", true, "help(two words)"},
        {"Quality 3", true, "quality(3)"},
        {"Quality -2147483648", true, "quality(-2147483648)"},
        {"Quality +7", true, "quality(7)"},
        {"Quality abc", false, "\"abc\" is not a whole number"},
        {"Quality 3.5", false, "\"3.5\" is not a whole number"},
        {"Quality 2147483648", false, "outside the range of a 32-bit whole number"},
        {"Quality 99999999999999999999", false, "outside the range of a 32-bit whole number"},
        {"Quality", false, "Quality does not take 0 parameters; use Quality <value: int>"},
        {"Quality 1 2", false, "does not take 2 parameters"},
        {"Speed 1.5", true, "speed(1.500000)"},  // the first form whose words convert
        {"Speed fast", true, "speed-named(fast)"},
        {"Log on", true, "log(on)"},
        {"Log FALSE", true, "log(off)"},
        {"Log maybe", false, "\"maybe\" is not true or false"},
        {"Teleport 1 2", false, "Unknown command: Teleport"},
        {"Help \"open", false, "A quote is left open"},
        {"Fail", false, "Fail failed: broken"},
    };
    const ConsoleCommands commands = sampleCommands();
    for (const Case& c : cases) {
        // Handler exceptions must come back as a reply: the Fail case throws
        // std::runtime_error("broken") and still expects an outcome with ran false.
        const auto outcome = commands.execute(c.line);
        EXPECT_EQ(outcome.ran, c.ran) << c.line << " -> " << outcome.reply;
        if (c.ran) {
            EXPECT_EQ(outcome.reply, c.reply) << c.line;
        } else {
            EXPECT_NE(outcome.reply.find(c.reply), std::string::npos) << c.line << " -> " << outcome.reply;
        }
    }
}

TEST(ConsoleCommands, HelpListsEveryFormAndOneCommandsDetail) {
    const ConsoleCommands commands = sampleCommands();
    const std::string all = commands.help();
    // A form without parameters goes straight from its name to the dash; one with parameters puts
    // each as <name: type> in between.
    EXPECT_NE(all.find("Help - all"), std::string::npos) << all;
    EXPECT_NE(all.find("Help <command: text> - one"), std::string::npos) << all;
    EXPECT_NE(all.find("Quality <value: int> - set"), std::string::npos) << all;
    // Asked for in lower case although it was added as "Quality", so the lookup must ignore letter
    // case here too.
    const std::string quality = commands.help("quality");
    EXPECT_NE(quality.find("Params> 0..5"), std::string::npos) << quality;
    EXPECT_EQ(quality.find("Help"), std::string::npos) << "only the command asked for: " << quality;
    EXPECT_EQ(commands.help("Nothing"), "No command named Nothing");
}

TEST(ConsoleCommands, CompletionOffersNamesOnce) {
    const ConsoleCommands commands = sampleCommands();
    EXPECT_EQ(commands.complete("sp"), std::vector<std::string>{"Speed"}) << "two forms, one name";
    // An empty start matches everything: seven forms were added under five distinct names.
    EXPECT_EQ(commands.complete("").size(), 5u);
    EXPECT_TRUE(commands.complete("x").empty());
}

}  // namespace
